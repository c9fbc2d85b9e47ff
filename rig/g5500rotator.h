#pragma once

#include "rotator.h"

// Yaesu G-5500 azimuth-elevation rotator through a GS-232 style controller: one position command
// "Waaa eee" (LF) a tracking tick; parking is a position command too. Writes a command every
// 10 ms and reads nothing back.
class G5500Rotator : public Rotator
{
    Q_OBJECT
public:
    explicit G5500Rotator(PredicterController *predicterController, QObject *parent = nullptr);

    static constexpr int intervalMs = 10;

public slots:
    void setPosition(int az, int el) override;
    void configurePort(int baudRate) override;
    void initialSetup() override;
    void park() override;
};
