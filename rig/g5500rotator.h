#pragma once

#include "rotator.h"

// Yaesu G-5500 azimuth-elevation rotator through a GS-232 style controller: one position command
// "Waaa eee" a tracking tick; parking is a position command too. Commands end in LF, or in CR as
// GS-232A/B controllers require (lineEnding, set before a start). Writes a command every 10 ms
// and reads nothing back.
class G5500Rotator : public Rotator
{
    Q_OBJECT
    // "LF" or "CR"; any other text is taken as "LF".
    Q_PROPERTY(QString lineEnding READ lineEnding WRITE setLineEnding NOTIFY lineEndingChanged)
public:
    explicit G5500Rotator(PredicterController *predicterController, QObject *parent = nullptr);

    static constexpr int intervalMs = 10;

    QString lineEnding() const;
    void setLineEnding(const QString &ending);

signals:
    void lineEndingChanged();

public slots:
    void setPosition(int az, int el) override;
    void configurePort(int baudRate) override;
    void initialSetup() override;
    void park() override;

private:
    bool m_carriageReturn = false;
};
