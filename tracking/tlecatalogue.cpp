/*
 * Searches catalogue text for one satellite's pair of element lines, and names the files the
 * catalogue is kept in. findElementLines splits the text into rows and looks for a line-1 and
 * line-2 pair with the same catalogue number. It then passes the pair through OrbitPredictor's
 * validity check and elementSetOrbitProblem before reporting Found. datedCatalogueName and
 * manualCatalogueSource share one naming scheme: eight date digits, one quarter digit from 1 to 4,
 * then ".txt".
 */
#include "tlecatalogue.h"

#include "elementset.h"
#include "orbitpredictor.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QRegularExpression>

#include <algorithm>

namespace {

bool isLineOf(const QByteArray &line, char lineNumber, long satID)
{
    // The size test comes before line[1] is read, so an empty or one-character row is rejected
    // without indexing past its end.
    return line.size() > 1 && line[0] == lineNumber && line[1] == ' ' &&
           elementLineCatalogueNumber(line.toStdString()) == satID;
}

QString elementLine(const QByteArray &line)
{
    // Cuts each row to elementLineLength characters; a shorter row is kept whole, since left()
    // then returns the entire array.
    return QString::fromLatin1(line.left(static_cast<int>(elementLineLength)));
}

} // namespace

QString datedCatalogueName(const QDateTime &time)
{
    const QDateTime utc = time.toUTC();
    // Example: 13:30 UTC on 13 Dec 2019 gives 13 / 6 = 2, plus 1 is quarter 3, so "201912133.txt".
    // Hours 0 to 23 always give a quarter from 1 to 4.
    return utc.toString(QStringLiteral("yyyyMMdd")) + QString::number(utc.time().hour() / 6 + 1) +
           QStringLiteral(".txt");
}

QString manualCatalogueSource(const QString &dir, const QByteArray &catalogue)
{
    // Only names in the form datedCatalogueName writes can match, so "manual.txt" and other text
    // files are passed over.
    static const QRegularExpression datedName(QStringLiteral("^(\\d{8})[1-4]\\.txt$"));
    QStringList names = QDir(dir).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    // Dated names begin with yyyyMMdd and then the quarter, so ascending name order is time order;
    // reversing it puts the newest copy first.
    std::reverse(names.begin(), names.end()); // newest first
    for (const QString &name : names) {
        const QRegularExpressionMatch match = datedName.match(name);
        QFile copy(QDir(dir).filePath(name));
        // The size is compared first, so files of another length are never opened or read.
        if (!match.hasMatch() || copy.size() != catalogue.size() ||
            !copy.open(QIODevice::ReadOnly) || copy.readAll() != catalogue)
            continue;
        const QDate date = QDate::fromString(match.captured(1), QStringLiteral("yyyyMMdd"));
        // Eight digits can still form an impossible date such as 20191399; QDate rejects it and
        // the search moves on to the next file.
        if (date.isValid())
            return QStringLiteral("cache of ") + date.toString(Qt::ISODate);
    }
    return QStringLiteral("manual file");
}

CatalogueMatch findElementLines(const QByteArray &catalogue, long satID, ElementLines *lines,
                                QString *reason)
{
    // The text is split on '\n' and any trailing '\r' is dropped, so catalogues with CRLF line
    // ends match like LF ones.
    QList<QByteArray> rows = catalogue.split('\n');
    for (QByteArray &row : rows) {
        if (row.endsWith('\r'))
            row.chop(1);
    }
    for (int i = 0; i < rows.size(); i++) {
        // A row starting "<!" marks an HTML page rather than a catalogue; the search stops there
        // even if a matching pair would follow.
        if (rows[i].startsWith("<!"))
            return CatalogueMatch::Missing;
        if (!isLineOf(rows[i], '1', satID))
            continue;
        if (i + 1 < rows.size() && isLineOf(rows[i + 1], '2', satID)) {
            lines->first = elementLine(rows[i]);
            lines->second = elementLine(rows[i + 1]);
            // Only the first matching pair is judged: Invalid and NoOrbit both return without
            // looking for a later pair.
            if (!OrbitPredictor::checkElementLines(lines->first, lines->second))
                return CatalogueMatch::Invalid;
            const std::string problem = elementSetOrbitProblem(
                parseElementLines(lines->first.toStdString(), lines->second.toStdString()));
            if (problem.empty())
                return CatalogueMatch::Found;
            qWarning("The element set of %ld is no orbit: %s", satID, problem.c_str());
            if (reason)
                *reason = QString::fromStdString(problem);
            return CatalogueMatch::NoOrbit;
        }
        i++; // the line after a lone first line is not looked at again
    }
    return CatalogueMatch::Missing;
}
