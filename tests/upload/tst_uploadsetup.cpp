/*
 * Tests the upload wiring. The default API base must match the build's TARN_DEFAULT_API, and a
 * controller built from WorkFolders must keep its queue file in the pendingUploads folder. Extra
 * CA certificates named in TARNGND_UPLOAD_CA_CERTS must be loaded into the network settings and
 * reach a login against a StandInServer.
 */
#include "messagecapture.h"
#include "standinserver.h"
#include "uploadsetup.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

class UploadSetupTest : public QObject
{
    Q_OBJECT

private slots:
    void defaultServerIsTheBuildsHostOnPort8080()
    {
        QCOMPARE(defaultUploadApiBase().toString(), QStringLiteral(TARN_DEFAULT_API));
    }

    void queueGoesToTheWorkFoldersPendingUploads()
    {
        QTemporaryDir dir;
        WorkFolders folders;
        folders.pendingUploads = dir.path() + "/pending_uploads/";
        QVERIFY(QDir().mkpath(folders.pendingUploads));
        const auto uploader = createUploadController(folders);
        QCOMPARE(uploader->remainingPackets(), 0);
        uploader->newPacket("0A0B", SatelliteChanger::Satellites::HUX1);
        // The count is polled because it may change only after newPacket returns.
        QTRY_COMPARE(uploader->remainingPackets(), 1);
        // Exactly one file matches six characters followed by "_upload_queue.txt".
        QCOMPARE(QDir(folders.pendingUploads).entryList({"??????_upload_queue.txt"}).size(), 1);
    }

    // The program trusts the authorities the environment names, and logs the files it cannot use.
    void environmentNamesTheAuthoritiesTrusted()
    {
        StandInServer standIn;
        QVERIFY(standIn.start());
        const QString missing = standIn.dir.filePath("missing.pem");
        // A colon-separated list. The missing file must be reported and skipped, and the real CA
        // file must still load.
        qputenv("TARNGND_UPLOAD_CA_CERTS",
                (missing + ':' + standIn.authority.caPath()).toLocal8Bit());
        MessageCapture capture;
        const UploadNetworkSettings network = uploadNetworkSettingsFromEnvironment();
        // Unset straight away so later tests do not see the variable.
        qunsetenv("TARNGND_UPLOAD_CA_CERTS");
        QCOMPARE(network.extraCaCertificates, standIn.authority.caCertificates());
        QCOMPARE(capture.warnings().size(), 1);
        QVERIFY2(
            capture.warnings().first().startsWith("TARNGND_UPLOAD_CA_CERTS: left out " + missing),
            qPrintable(capture.warnings().first()));

        QTemporaryDir dir;
        WorkFolders folders;
        folders.pendingUploads = dir.path() + '/';
        const auto uploader = createUploadController(folders, network, standIn.server.apiBase());
        uploader->login(StandInServer::username, QString::fromUtf8(StandInServer::password));
        QTRY_VERIFY(uploader->loggedIn());
    }

    void withoutTheVariableOnlyTheSystemsAuthoritiesAreTrusted()
    {
        // Unset first so a value from the surrounding environment cannot affect the result.
        qunsetenv("TARNGND_UPLOAD_CA_CERTS");
        QVERIFY(uploadNetworkSettingsFromEnvironment().extraCaCertificates.isEmpty());
    }
};

QTEST_GUILESS_MAIN(UploadSetupTest)
#include "tst_uploadsetup.moc"
