#pragma once
// Branch symbols of the K = 7 code, shared by every kernel. For the butterfly of old states i and
// i + 32 (i = 0..31), the transitions i -> 2i and i + 32 -> 2i + 1 expect the symbol pair
// (expected0[i], expected1[i]); the two crossed transitions expect its complement.

#include <array>
#include <cstdint>

constexpr int VITERBI27_BUTTERFLIES = 32;
constexpr uint32_t VITERBI27_START_METRIC = 63; // every state but 0 at the start
constexpr uint32_t VITERBI27_MAX_BRANCH = 510;  // branch metric of a pair that disagrees fully

constexpr unsigned viterbi27_parity(unsigned x)
{
    unsigned p = 0;
    for (; x; x >>= 1)
        p ^= x & 1;
    return p;
}

constexpr std::array<uint8_t, VITERBI27_BUTTERFLIES> viterbi27_expected(unsigned polynomial,
                                                                        unsigned inverted)
{
    std::array<uint8_t, VITERBI27_BUTTERFLIES> expected{};
    for (unsigned i = 0; i < VITERBI27_BUTTERFLIES; i++)
        expected[i] = (viterbi27_parity(2 * i & polynomial) ^ inverted) ? 255 : 0;
    return expected;
}

constexpr std::array<uint8_t, VITERBI27_BUTTERFLIES> VITERBI27_EXPECTED0 =
    viterbi27_expected(0x4F, 0);
constexpr std::array<uint8_t, VITERBI27_BUTTERFLIES> VITERBI27_EXPECTED1 =
    viterbi27_expected(0x6D, 1);
