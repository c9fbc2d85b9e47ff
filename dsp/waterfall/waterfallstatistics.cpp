/*
 * Keeps running sums over a ring of the last 30 minimum and maximum pairs, so each add updates
 * both means without summing the history again.
 */
#include "waterfallstatistics.h"

#include <cmath>

bool WaterfallStatistics::add(float minimum, float maximum)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return false;
    std::size_t slot;
    if (m_historyCount < historyLength) {
        // While filling, pairs take slots 0 to 29 in order and the divisor grows with them.
        slot = static_cast<std::size_t>(m_historyCount++);
    } else {
        // Once the ring is full, the oldest pair leaves the sums before its slot is reused; the
        // 31st add takes slot 0 and moves m_oldest to 1.
        slot = static_cast<std::size_t>(m_oldest);
        m_minSum -= m_minHistory[slot];
        m_maxSum -= m_maxHistory[slot];
        m_oldest = (m_oldest + 1) % historyLength;
    }
    m_minHistory[slot] = minimum;
    m_maxHistory[slot] = maximum;
    m_minSum += minimum;
    m_maxSum += maximum;
    m_minValue = m_minSum / static_cast<float>(m_historyCount);
    m_maxValue = m_maxSum / static_cast<float>(m_historyCount);
    return true;
}

void WaterfallStatistics::reset()
{
    *this = WaterfallStatistics();
}
