#pragma once
// Arithmetic in GF(256) with the field polynomial x^8 + x^7 + x^2 + x + 1 (0x187), the field of
// the CCSDS Reed-Solomon code. Elements are bytes; the primitive element alpha is 0x02.

#include <cstdint>

constexpr int GF256_ORDER = 255; // number of non-zero elements; exponents are taken mod 255

struct Gf256Tables
{
    uint8_t exp[2 * GF256_ORDER]; // exp[i] = alpha^i, doubled so that exp[a + b] needs no mod
    uint8_t log[256];             // log[x] for x != 0; log[0] is meaningless
};

// The tables, built on first use.
const Gf256Tables &gf256_tables();

// Product of two elements.
uint8_t gf256_mul(uint8_t a, uint8_t b);

// alpha raised to any (possibly negative) exponent.
uint8_t gf256_pow_alpha(int exponent);
