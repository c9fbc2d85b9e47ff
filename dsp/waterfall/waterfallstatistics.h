#pragma once

#include <array>

// The adaptive colour range of the waterfall: running means of the per-spectrum minimum and
// maximum level (dB) over the last 30 spectra. Spectra whose extremes are not finite (a bin of
// amplitude 0 gives -inf) leave the means as they are.
class WaterfallStatistics
{
public:
    static constexpr int historyLength = 30;

    // Takes one spectrum's extremes; false (nothing changed) when either is not finite.
    bool add(float minimum, float maximum);
    // Forgets every spectrum; both means become 0.
    void reset();

    float minValue() const { return m_minValue; }
    float maxValue() const { return m_maxValue; }
    int historyCount() const { return m_historyCount; }

private:
    std::array<float, historyLength> m_minHistory{};
    std::array<float, historyLength> m_maxHistory{};
    int m_oldest = 0; // ring position of the oldest pair once the histories are full
    int m_historyCount = 0;
    float m_minSum = 0;
    float m_maxSum = 0;
    float m_minValue = 0;
    float m_maxValue = 0;
};
