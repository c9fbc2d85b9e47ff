#pragma once
// The stand-in community server with a certificate authority made for the test program, a scratch
// folder, and one account.

#include "communityserver.h"
#include "testcertificateauthority.h"

#include <QTemporaryDir>

// One authority for a whole test program: making one takes three runs of openssl.
inline TestCertificateAuthority &sharedTestAuthority()
{
    static QTemporaryDir dir;
    static TestCertificateAuthority authority(dir.path(), QStringLiteral("community"));
    return authority;
}

struct StandInServer
{
    static constexpr const char *username = "ground-station-7";
    static constexpr const char *password = "s3cr3t pässword:with colon";

    QTemporaryDir dir;
    TestCertificateAuthority &authority = sharedTestAuthority();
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
