/*
 * Tests the object that switches the ground station between satellites. The first choice of a
 * satellite emits five signals in one fixed order, choosing it again emits nothing, and a change
 * to UNSET is refused with a warning while the current satellite stays. SignalLog turns every
 * signal into a line of text in arrival order, so that a test compares the whole sequence against
 * one list; changeTo maps an enum value to the matching change slot. The last test reads the
 * description list that the changer publishes for every satellite.
 */
#include "satellitechanger.h"

#include <QtTest>

using Satellites = SatelliteChanger::Satellites;
// Registered so that QTest::addColumn and QFETCH can carry the enum in data rows.
Q_DECLARE_METATYPE(Satellites)

namespace {

// Records every signal of a satellite changer, in the order they arrive.
struct SignalLog
{
    QStringList entries;

    // Only signals emitted after construction are recorded, which is why reselectionIsSilent
    // builds the log after the first change.
    explicit SignalLog(SatelliteChanger &changer)
    {
        QObject::connect(&changer, &SatelliteChanger::satelliteChanged,
                         [this] { entries << QStringLiteral("satelliteChanged"); });
        QObject::connect(&changer, &SatelliteChanger::newBaseFrequency, [this](unsigned long hz) {
            entries << QStringLiteral("newBaseFrequency %1").arg(hz);
        });
        QObject::connect(&changer, &SatelliteChanger::newFilePrefix, [this](const QString &prefix) {
            entries << QStringLiteral("newFilePrefix ") + prefix;
        });
        QObject::connect(&changer, &SatelliteChanger::newSpectrumTitle,
                         [this](const QString &name) {
                             entries << QStringLiteral("newSpectrumTitle ") + name;
                         });
        QObject::connect(&changer, &SatelliteChanger::newSatellite, [this](Satellites satellite) {
            // The enum goes out as its number, so the rows read newSatellite 0 for TARN1, 1 for
            // TARNP and 2 for HUX1.
            entries << QStringLiteral("newSatellite %1").arg(static_cast<int>(satellite));
        });
    }
};

// The data rows hold only the three real satellites, so the UNSET branch is reached only if a row
// is wrong.
void changeTo(SatelliteChanger &changer, Satellites satellite)
{
    switch (satellite) {
    case Satellites::TARN1:
        changer.changeToTARN1();
        break;
    case Satellites::TARNP:
        changer.changeToTARNP();
        break;
    case Satellites::HUX1:
        changer.changeToHUX1();
        break;
    case Satellites::UNSET:
        QFAIL("there is no way back to UNSET");
    }
}

} // namespace

class SatelliteChangerTest : public QObject
{
    Q_OBJECT

private slots:
    void startsUnsetReadingAsTarn1()
    {
        SatelliteChanger changer;
        QCOMPARE(changer.satellite(), Satellites::UNSET);
        // The number is pinned as well, because changingBackToUnsetIsRefused expects it inside the
        // warning text.
        QCOMPARE(static_cast<int>(changer.satellite()), 322);
        QCOMPARE(changer.property("satelliteName").toString(), QStringLiteral("TARN-1"));
    }

    void firstSelectionAnnouncesEverythingInOrder_data()
    {
        QTest::addColumn<Satellites>("satellite");
        QTest::addColumn<QStringList>("expected");
        // The expected order is the change itself, then the base frequency in Hz, file prefix,
        // spectrum title and finally the enum number.
        QTest::newRow("TARN-1") << Satellites::TARN1
                                << QStringList{"satelliteChanged", "newBaseFrequency 437345000",
                                               "newFilePrefix tarn1", "newSpectrumTitle TARN-1",
                                               "newSatellite 0"};
        QTest::newRow("TARN-P") << Satellites::TARNP
                                << QStringList{"satelliteChanged", "newBaseFrequency 437150000",
                                               "newFilePrefix tarnp", "newSpectrumTitle TARN-P",
                                               "newSatellite 1"};
        QTest::newRow("HUX-1") << Satellites::HUX1
                               << QStringList{"satelliteChanged", "newBaseFrequency 437175000",
                                              "newFilePrefix hux1", "newSpectrumTitle HUX-1",
                                              "newSatellite 2"};
    }

    void firstSelectionAnnouncesEverythingInOrder()
    {
        QFETCH(Satellites, satellite);
        QFETCH(QStringList, expected);
        SatelliteChanger changer;
        SignalLog log(changer);
        changeTo(changer, satellite);
        QCOMPARE(log.entries, expected);
        QCOMPARE(changer.satellite(), satellite);
        // The name is taken from the fourth entry: "newSpectrumTitle HUX-1" split at the space
        // gives HUX-1, so the spectrum title and satelliteName must agree.
        QCOMPARE(changer.satelliteName(), expected.at(3).section(QLatin1Char(' '), 1));
    }

    void reselectionIsSilent()
    {
        SatelliteChanger changer;
        changer.changeToHUX1();
        SignalLog log(changer);
        // The same satellite again emits nothing, while a different one afterwards emits all five
        // signals.
        changer.changeToHUX1();
        QVERIFY(log.entries.isEmpty());
        changer.changeToTARN1();
        QCOMPARE(log.entries.size(), 5);
    }

    void changingBackToUnsetIsRefused()
    {
        SatelliteChanger changer;
        changer.changeToTARNP();
        SignalLog log(changer);
        // The expected warning must be registered before the call that prints it.
        QTest::ignoreMessage(QtWarningMsg, "There is no satellite 322 to change to");
        changer.changeTo(Satellites::UNSET);
        QVERIFY(log.entries.isEmpty());
        QCOMPARE(changer.satellite(), Satellites::TARNP);
    }

    // What the user interface reads: the combo's rows, the views' folders, the slots of the last
    // telemetry and the artwork behind the packet table.
    void publishesEverySatellitesDescriptionInNumberOrder()
    {
        // A fresh, still unset changer is used, so the descriptions cannot depend on which
        // satellite is selected.
        const QVariantList satellites = SatelliteChanger().property("satellites").toList();
        QCOMPARE(satellites.size(), 3);
        const QVariantList fourKinds{1, 2, 3, 4};
        // Frequencies are written as doubles because QVariant comparison also checks the type;
        // HUX-1 adds telemetry kind 131 and has no packet table art.
        const QList<QVariantMap> expected{
            {{"satellite", 0}, {"name", "TARN-1"}, {"prefix", "tarn1"}, {"viewFolder", "tarn1"},
             {"baseFrequency", 437345000.0}, {"telemetryKinds", fourKinds},
             {"packetTableArt", true}},
            {{"satellite", 1}, {"name", "TARN-P"}, {"prefix", "tarnp"}, {"viewFolder", "tarnp"},
             {"baseFrequency", 437150000.0}, {"telemetryKinds", fourKinds},
             {"packetTableArt", true}},
            {{"satellite", 2}, {"name", "HUX-1"}, {"prefix", "hux1"}, {"viewFolder", "hux1"},
             {"baseFrequency", 437175000.0}, {"telemetryKinds", fourKinds + QVariantList{131}},
             {"packetTableArt", false}}};
        // Bounded by the size already checked to be 3, so expected.at(i) stays in range.
        for (int i = 0; i < satellites.size(); ++i)
            QCOMPARE(satellites.at(i).toMap(), expected.at(i));
    }
};

QTEST_GUILESS_MAIN(SatelliteChangerTest)
#include "tst_satellitechanger.moc"
