#pragma once

#include <QObject>
#include <QString>

class UploadController;

// The headless upload: logs in, then uploads batch after batch while packets remain (the settings
// page's automatic rule with a threshold of one packet), printing "Pending packets: N" on standard
// error whenever the count changes. It finishes with 0 once it is logged in and the queue is empty,
// with 1 at the first failure: invalid credentials, a server that is down, a time-out, any other
// failed request (TLS among them), or a bulk request after which no packet left the queue.
class UploadRun : public QObject
{
    Q_OBJECT
public:
    explicit UploadRun(UploadController *uploader, QObject *parent = nullptr);

    void start(const QString &username, const QString &password);

signals:
    void finished(int exitStatus);

private:
    // How much a reason says: a report of what failed says more than a failed request's text.
    enum class Weight { Text = 1, Report = 2 };

    void step();
    void bulkRequestChanged();
    void printPending();
    void fail(const QString &reason, Weight weight);
    void finish(int exitStatus);

    UploadController *m_uploader;
    int m_remainingAtRequest = 0;
    bool m_printed = false;
    bool m_failing = false;
    bool m_done = false;
    QString m_reason;
    Weight m_weight = Weight::Text;
};
