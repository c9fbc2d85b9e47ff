/*
 * Keeps Qt log messages in memory while an instance lives. The constructor stores the object in a
 * static slot and then installs a static handler, which appends each message's type and text to
 * that object's list under its mutex. The readers filter that list by type under the same lock,
 * and the destructor puts the earlier handler back.
 */
#pragma once

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QStringList>

// Collects the messages of qDebug/qInfo/qWarning (from any thread) while it lives, instead of
// printing them; the handler it replaced comes back when it goes.
class MessageCapture
{
public:
    MessageCapture()
    {
        // The slot is filled before the handler is installed, so a message arriving right after
        // installation already finds this object.
        current() = this;
        m_previous = qInstallMessageHandler(&MessageCapture::handle);
    }
    ~MessageCapture()
    {
        // The earlier handler is restored before the slot is cleared, so this object's handler
        // never runs with a null slot.
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    QStringList messages(QtMsgType type) const
    {
        QMutexLocker lock(&m_mutex);
        QStringList texts;
        for (const auto &message : m_messages) {
            if (message.first == type)
                texts << message.second;
        }
        return texts;
    }
    QStringList warnings() const { return messages(QtWarningMsg); }
    QStringList infos() const { return messages(QtInfoMsg); }

    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_messages.clear();
    }

private:
    static MessageCapture *&current()
    {
        // A function-local static is the one slot shared by the static handler and every instance.
        static MessageCapture *capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        MessageCapture *capture = current();
        // Messages can come from any thread, so appends take the same lock as messages(); that is
        // why m_mutex is mutable.
        QMutexLocker lock(&capture->m_mutex);
        capture->m_messages.append({type, text});
    }

    mutable QMutex m_mutex;
    QList<QPair<QtMsgType, QString>> m_messages;
    QtMessageHandler m_previous = nullptr;
};
