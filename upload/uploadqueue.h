#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The packets waiting for upload, oldest first, and the files they are kept in. A queue file and
// the rejected-packets file hold one entry a line: the satellite key ("tarn1", "tarnp", "hux1"),
// "|", the packet as upper-case hexadecimal. The texts are kept as Latin-1 bytes: they are
// hexadecimal digits and a few letters, and a backlog of many thousand packets takes half the
// memory it would as UTF-16 text.
//
// Used only in the upload thread; it knows nothing of the server.
class UploadQueue
{
public:
    struct Entry
    {
        QByteArray packet;
        QByteArray satellite;
    };

    // A known satellite key and a packet of upper-case hexadecimal digit pairs: what a queue file
    // line must hold to be read back.
    static bool isWellFormed(const Entry &entry);

    void append(const Entry &entry) { m_entries.append(entry); }
    int size() const { return m_entries.size(); }
    const Entry &at(int index) const { return m_entries.at(index); }
    // Both do nothing for an index outside the queue but log a warning.
    void remove(int index);
    void requeue(int index); // moves the entry to the end

    // Appends every well-formed line of the file. A malformed line is logged with its line number
    // and skipped; *malformedLines (when given) counts them. False when the file cannot be opened.
    bool loadFromFile(const QString &path, int *malformedLines = nullptr);
    // Replaces the file with all entries at once: a reader (or a later start after a crash)
    // finds either the old file or the new one, never a part.
    bool saveToFile(const QString &path) const;
    // Adds entry index as one line at the end of the file.
    bool appendToFile(const QString &path, int index) const;

    // The bulk upload body {"packets":[{"packet":...,"satellite":...},...]}, compact, from the
    // first limit entries; all of them when limit is 0.
    QByteArray toJson(int limit) const;

private:
    QList<Entry> m_entries;
};

// The queue-file line of entry, line end included.
QByteArray queueFileLine(const UploadQueue::Entry &entry);
