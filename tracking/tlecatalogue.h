#pragma once
// The element-set catalogue as text: finding one satellite's two lines in it, and the names of
// the files it is kept in.

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The last catalogue that loaded, also a hand-made fallback.
inline const char *manualCatalogueName()
{
    return "manual.txt";
}

// The copy of a download made at time: its UTC date "yyyyMMdd", the quarter of the day (1 from
// 00:00, 2 from 06:00, 3 from 12:00, 4 from 18:00 UTC) and ".txt": 201912134.txt.
QString datedCatalogueName(const QDateTime &time);

// Where a catalogue loaded from "manual.txt" in dir came from: "cache of yyyy-MM-dd" when it
// equals the newest dated copy with its contents (the last download that loaded), otherwise
// "manual file" (one put there by hand).
QString manualCatalogueSource(const QString &dir, const QByteArray &catalogue);

struct ElementLines
{
    QString first;
    QString second;
};

enum class CatalogueMatch {
    Found,   // the lines pass the validity test
    Missing, // no pair for the number, or an HTML page (a line beginning "<!") came first
    Invalid, // the first pair found fails the validity test
    NoOrbit  // the first pair found passes it, but its elements cannot be an orbit
};

// The element lines of catalogue number satID in a catalogue of two- or three-line sets: a line
// "1 ..." whose columns 2-6 read as satID, followed by a line "2 ..." whose columns 2-6 do too;
// at most 69 characters of each. For NoOrbit, *reason (when given) says why (elementset.h).
CatalogueMatch findElementLines(const QByteArray &catalogue, long satID, ElementLines *lines,
                                QString *reason = nullptr);
