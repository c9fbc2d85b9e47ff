/*
 * Builds the waterfall's colour table once, by painting an eight-stop horizontal gradient into a
 * one-pixel-high image and reading each pixel back, and turns a position on the scale into a valid
 * table index.
 */
#include "waterfallcolourscale.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

WaterfallColourScale::WaterfallColourScale()
{
    static const QRgb stops[] = {qRgb(0, 0, 255),   qRgb(0, 128, 255), qRgb(0, 255, 255),
                                 qRgb(0, 255, 128), qRgb(0, 255, 0),   qRgb(255, 255, 0),
                                 qRgb(255, 128, 0), qRgb(255, 0, 0)};
    // With eight stops lastStop is 7, so stop k sits at k/7 along the gradient; for example k = 3
    // lands at about 0.43 of the width.
    constexpr int lastStop = int(sizeof stops / sizeof stops[0]) - 1;
    QLinearGradient gradient(0, 0, colourCount, 0);
    for (int k = 0; k <= lastStop; ++k)
        gradient.setColorAt(double(k) / lastStop, QColor(stops[k]));

    QImage strip(colourCount, 1, QImage::Format_RGB32);
    QPainter painter(&strip);
    painter.fillRect(strip.rect(), gradient);
    painter.end();
    for (int x = 0; x < colourCount; ++x)
        m_colours[static_cast<std::size_t>(x)] = strip.pixel(x, 0) | 0xff000000u;
}

int WaterfallColourScale::indexAt(double position)
{
    if (!(position >= 0)) // also NaN
        return 0;
    if (position >= colourCount)
        return colourCount - 1;
    return static_cast<int>(position);
}
