#pragma once
// Reproducible random test data for the FEC tests.

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

inline std::vector<uint8_t> random_bytes(std::mt19937 &rng, size_t count, int maxValue = 255)
{
    std::uniform_int_distribution<int> byte(0, maxValue);
    std::vector<uint8_t> bytes(count);
    for (uint8_t &b : bytes)
        b = static_cast<uint8_t>(byte(rng));
    return bytes;
}

// Distinct positions in 0..size-1, `count` of them.
inline std::vector<size_t> random_positions(std::mt19937 &rng, size_t size, size_t count)
{
    std::vector<size_t> all(size);
    for (size_t i = 0; i < size; i++)
        all[i] = i;
    std::shuffle(all.begin(), all.end(), rng);
    all.resize(count);
    return all;
}
