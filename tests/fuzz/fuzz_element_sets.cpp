// Fuzz entry for element sets and the orbit set-up that follows them. The first byte chooses:
// even, the rest is a catalogue searched for the catalogue number of its first "1 " line (the
// tracking controller's way in, with the validity test); odd, the next 69 bytes and the 69 after
// them are the two lines, read without the test. Elements that can be an orbit are then set up
// and searched as tracking does, from their epoch plus up to 64 days (the second byte): every
// search must end.

#include "fuzzinput.h"
#include "orbitalelements.h"
#include "passpredictor.h"
#include "tlecatalogue.h"

#include <string>

namespace {

long firstCatalogueNumber(const QByteArray &catalogue)
{
    for (const QByteArray &row : catalogue.split('\n')) {
        if (row.startsWith("1 "))
            return elementLineCatalogueNumber(row.toStdString());
    }
    return 25544;
}

void setUpAndSearch(const ElementSet &set, double daysAfterEpoch)
{
    if (!elementSetOrbitProblem(set).empty())
        return;
    PassPredictor predictor;
    predictor.setObserver(47.48675, -19.04804, 120);
    predictor.loadElements(set);
    const double now =
        epochJulianDate(prepareElements(set)) - julianDateOfDayZero + daysAfterEpoch;
    if (predictor.satelliteStatus(now) != satelliteMayRise)
        return;
    predictor.computeAt(now);
    predictor.findLos(predictor.findAos(now));
    predictor.passes(now, 3, 2);
    predictor.passAzimuths(now);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSetUp();
    FuzzInput input(data, size);
    const bool asCatalogue = input.byte() % 2 == 0;
    const double daysAfterEpoch = input.byte() / 4.0;
    if (asCatalogue) {
        const QByteArray catalogue = input.rest();
        ElementLines lines;
        if (findElementLines(catalogue, firstCatalogueNumber(catalogue), &lines) ==
            CatalogueMatch::Found)
            setUpAndSearch(
                parseElementLines(lines.first.toStdString(), lines.second.toStdString()),
                daysAfterEpoch);
    } else {
        const std::string first = input.bytes(elementLineLength).toStdString();
        const std::string second = input.bytes(elementLineLength).toStdString();
        setUpAndSearch(parseElementLines(first, second), daysAfterEpoch);
    }
    return 0;
}
