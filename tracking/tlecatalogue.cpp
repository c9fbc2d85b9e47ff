#include "tlecatalogue.h"

#include "elementset.h"
#include "orbitpredictor.h"

#include <QList>

namespace {

bool isLineOf(const QByteArray &line, char lineNumber, long satID)
{
    return line.size() > 1 && line[0] == lineNumber && line[1] == ' ' &&
           elementLineCatalogueNumber(line.toStdString()) == satID;
}

QString elementLine(const QByteArray &line)
{
    return QString::fromLatin1(line.left(static_cast<int>(elementLineLength)));
}

} // namespace

QString datedCatalogueName(const QDateTime &time)
{
    const QDateTime utc = time.toUTC();
    return utc.toString(QStringLiteral("yyyyMMdd")) + QString::number(utc.time().hour() / 6 + 1) +
           QStringLiteral(".txt");
}

CatalogueMatch findElementLines(const QByteArray &catalogue, long satID, ElementLines *lines,
                                QString *reason)
{
    QList<QByteArray> rows = catalogue.split('\n');
    for (QByteArray &row : rows) {
        if (row.endsWith('\r'))
            row.chop(1);
    }
    for (int i = 0; i < rows.size(); i++) {
        if (rows[i].startsWith("<!"))
            return CatalogueMatch::Missing;
        if (!isLineOf(rows[i], '1', satID))
            continue;
        if (i + 1 < rows.size() && isLineOf(rows[i + 1], '2', satID)) {
            lines->first = elementLine(rows[i]);
            lines->second = elementLine(rows[i + 1]);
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
