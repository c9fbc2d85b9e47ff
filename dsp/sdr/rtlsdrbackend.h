/*
 * Declares the backend that lists and opens real dongles; each opened device forwards directly to
 * librtlsdr.
 */
#pragma once
// The attached RTL-SDR dongles through librtlsdr.

#include "sdrdevice.h"

class RtlSdrBackend : public SdrBackend
{
public:
    int deviceCount() override;
    QString deviceName(int index) override;
    void usbStrings(int index, QString *manufacturer, QString *product, QString *serial) override;
    std::unique_ptr<SdrDevice> open(int index) override;
};
