#pragma once

#include <QRgb>

#include <array>

// The waterfall's colour scale: 504 opaque colours from blue (weakest, index 0) through cyan,
// green and yellow to red (strongest, index 503), read back from a horizontal linear gradient.
class WaterfallColourScale
{
public:
    static constexpr int colourCount = 504;

    WaterfallColourScale();

    // index must lie in 0 .. colourCount - 1.
    QRgb colour(int index) const { return m_colours[static_cast<std::size_t>(index)]; }

    // A position on the scale in colour steps as an index: truncated toward zero, clamped in
    // floating point first so that -inf, +inf and NaN levels give 0, 503 and 0.
    static int indexAt(double position);

private:
    std::array<QRgb, colourCount> m_colours;
};
