#pragma once

#include "devicesimulator.h"

// A Yaesu G-5500 behind its GS-232 style computer controller: commands are text lines ending in
// CR or LF, or only in the one its controller takes (setLineEnding: a GS-232A/B takes CR alone;
// the other byte is then part of the command). "Waaa eee" turns the antenna to azimuth aaa and
// elevation eee (elevation up to 180, past the zenith), "Maaa" the azimuth alone; "C2", "C" and "B"
// read the position back ("+0aaa+0eee",
// "+0aaa", "+0eee"), "S" stops. The antenna is taken to be where it was last sent.
class G5500Simulator : public DeviceSimulator
{
    Q_OBJECT
public:
    explicit G5500Simulator(const QString &portPath, QObject *parent = nullptr);

    // "CR" or "LF" alone ends a command; anything else lets either end it.
    void setLineEnding(const QString &ending);

    int azimuth() const { return m_azimuth; }
    int elevation() const { return m_elevation; }

protected:
    void consume(QByteArray &input) override;

private:
    void handle(const QByteArray &command);
    // Where the first command of input ends, -1 when it has not ended yet.
    int lineEnd(const QByteArray &input) const;

    int m_azimuth = 0;
    int m_elevation = 0;
    QByteArray m_lineEnds = "\r\n";
};
