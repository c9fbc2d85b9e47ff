/*
 * Builds GF(256) exponent and logarithm tables once and uses them for products and powers of
 * alpha.
 */
#include "gf256.h"

namespace {

constexpr unsigned FIELD_POLYNOMIAL = 0x187;

Gf256Tables buildTables()
{
    Gf256Tables t{};
    unsigned x = 1;
    for (int i = 0; i < GF256_ORDER; i++) {
        t.exp[i] = static_cast<uint8_t>(x);
        t.exp[i + GF256_ORDER] = static_cast<uint8_t>(x);
        t.log[x] = static_cast<uint8_t>(i);
        // Multiplying by alpha is a left shift. A carry into bit 8 is cleared with 0x187, so 0x80
        // becomes 0x100 ^ 0x187 = 0x87.
        x <<= 1;
        if (x & 0x100)
            x ^= FIELD_POLYNOMIAL;
    }
    return t;
}

} // namespace

const Gf256Tables &gf256_tables()
{
    static const Gf256Tables tables = buildTables();
    return tables;
}

uint8_t gf256_mul(uint8_t a, uint8_t b)
{
    if (a == 0 || b == 0)
        return 0;
    const Gf256Tables &t = gf256_tables();
    return t.exp[t.log[a] + t.log[b]];
}

uint8_t gf256_pow_alpha(int exponent)
{
    // Folds any exponent into 0..254: -1 gives ((-1 % 255) + 255) % 255 = 254.
    const int reduced = ((exponent % GF256_ORDER) + GF256_ORDER) % GF256_ORDER;
    return gf256_tables().exp[reduced];
}
