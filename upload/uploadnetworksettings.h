#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStringList>

// How the upload client talks to the community server beyond its address: the certificate
// authorities it trusts besides the system's (a station behind its own CA, the tests' loopback
// server), and its time limits. Certificate checks are always made; nothing here turns them off.
struct UploadNetworkSettings
{
    QList<QSslCertificate> extraCaCertificates;
    int replyTimeoutMs = 7000; // a login or bulk request still unanswered then is aborted
    int settleDelayMs = 200;   // from a handled reply to the state it leads to
    qint64 replySizeLimitBytes = 1 << 20; // a longer reply body is aborted as a failure
    // After a bulk request that failed or took no packet, automatic uploads wait this long,
    // twice as long after each further one, at most the limit; a bulk reply that took packets
    // ends the wait.
    int automaticUploadFirstWaitMs = 30 * 1000;
    int automaticUploadWaitLimitMs = 10 * 60 * 1000;
};

// The certificates of the PEM files at paths. Empty, with the reason in *error, as soon as a file
// cannot be read or holds no certificate.
QList<QSslCertificate> readCaCertificates(const QStringList &paths, QString *error);

// The TLS configuration of every request: the system's authorities, and extra ones when given.
QSslConfiguration uploadSslConfiguration(const QList<QSslCertificate> &extraCaCertificates);
