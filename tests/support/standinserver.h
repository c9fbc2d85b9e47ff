#pragma once
// The stand-in community server with a certificate authority of its own made for the test, in a
// scratch folder, and one account.

#include "communityserver.h"
#include "testcertificateauthority.h"

#include <QTemporaryDir>

struct StandInServer
{
    static constexpr const char *username = "ground-station-7";
    static constexpr const char *password = "s3cr3t pässword:with colon";

    QTemporaryDir dir;
    TestCertificateAuthority authority{dir.path(), QStringLiteral("community")};
    CommunityServer server{authority.serverCertificate(), authority.serverKey()};

    // False with the reason on standard error when the certificates or the port failed.
    bool start()
    {
        if (!authority.isValid()) {
            qWarning("%s", qPrintable(authority.error()));
            return false;
        }
        server.addAccount(QString::fromUtf8(username), QString::fromUtf8(password));
        return server.listenOnLoopback();
    }
};
