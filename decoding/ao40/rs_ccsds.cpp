/*
 * Corrects a shortened Reed-Solomon codeword in place in four steps: syndromes, a Berlekamp-Massey
 * error locator, a Chien search for its roots, and Forney error values. Positions are counted in
 * the full-length word, whose first RS_CCSDS_PADDING bytes are absent and so act as zeros. The
 * result is the number of bytes changed, 0 when every syndrome is zero, or -1 when the word cannot
 * be corrected.
 */
#include "rs_ccsds.h"

#include "gf256.h"

namespace {

struct Polynomial
{
    uint8_t coef[RS_CCSDS_PARITY_BYTES + 1]; // coef[i] multiplies x^i
    int degree;
};

// Evaluates the received word at every generator root; false when all syndromes are zero.
bool computeSyndromes(const uint8_t *codeword, uint8_t syndromes[RS_CCSDS_PARITY_BYTES])
{
    const Gf256Tables &gf = gf256_tables();
    int rootLog[RS_CCSDS_PARITY_BYTES];
    for (int k = 0; k < RS_CCSDS_PARITY_BYTES; k++) {
        rootLog[k] = rs_ccsds_root_exponent(k);
        syndromes[k] = 0;
    }
    for (int i = 0; i < RS_CCSDS_CODEWORD_BYTES; i++) {
        for (int k = 0; k < RS_CCSDS_PARITY_BYTES; k++) {
            const uint8_t s = syndromes[k];
            // Horner's rule per root: S_k becomes S_k times the root, plus the byte, multiplied
            // through the logs. A zero S_k bypasses the tables, because log[0] is meaningless.
            syndromes[k] = (s ? gf.exp[gf.log[s] + rootLog[k]] : 0) ^ codeword[i];
        }
    }
    uint8_t any = 0;
    for (int k = 0; k < RS_CCSDS_PARITY_BYTES; k++)
        any |= syndromes[k];
    return any != 0;
}

// Berlekamp-Massey: the shortest error locator Lambda(x) with Lambda(0) = 1 that generates the
// syndrome sequence.
Polynomial errorLocator(const uint8_t *syndromes)
{
    Polynomial lambda{}, previous{};
    lambda.coef[0] = previous.coef[0] = 1;
    // length is the register length L. shift is the power of x that multiplies previous in the
    // next update.
    int length = 0, shift = 1;
    uint8_t previousDiscrepancy = 1;
    for (int r = 0; r < RS_CCSDS_PARITY_BYTES; r++) {
        uint8_t discrepancy = syndromes[r];
        for (int i = 1; i <= length; i++)
            discrepancy ^= gf256_mul(lambda.coef[i], syndromes[r - i]);
        if (discrepancy == 0) {
            shift++;
            continue;
        }
        const Polynomial before = lambda;
        // This is discrepancy divided by previousDiscrepancy. The divisor is never zero, since it
        // starts at 1 and only takes non-zero discrepancies.
        const uint8_t scale = gf256_mul(discrepancy, gf256_pow_alpha(
                                  -gf256_tables().log[previousDiscrepancy]));
        // Subtracts scale * x^shift * previous. Terms above x^RS_CCSDS_PARITY_BYTES fall outside
        // coef and are dropped.
        for (int i = 0; i + shift <= RS_CCSDS_PARITY_BYTES; i++)
            lambda.coef[i + shift] ^= gf256_mul(scale, previous.coef[i]);
        // When 2L <= r, L grows to r + 1 - L and the locator from before this step becomes
        // previous.
        if (2 * length <= r) {
            length = r + 1 - length;
            previous = before;
            previousDiscrepancy = discrepancy;
            shift = 1;
        } else {
            shift++;
        }
    }
    // Because coef[0] is 1, a degree of 0 means no error positions were found.
    lambda.degree = 0;
    for (int i = RS_CCSDS_PARITY_BYTES; i > 0; i--) {
        if (lambda.coef[i]) {
            lambda.degree = i;
            break;
        }
    }
    return lambda;
}

uint8_t evaluate(const uint8_t *coef, int degree, int xLog)
{
    uint8_t sum = 0;
    for (int i = degree; i >= 0; i--)
        sum = gf256_mul(sum, gf256_pow_alpha(xLog)) ^ coef[i];
    return sum;
}

// alpha-exponent of the locator X = gamma^(power) of full-word position `location` (0 = first
// transmitted byte, i.e. the highest power of x).
int locatorLog(int location)
{
    // Position 0, the first byte sent, maps to exponent (RS_CCSDS_FULL_LENGTH - 1) *
    // RS_CCSDS_ROOT_STEP mod 255.
    return (RS_CCSDS_FULL_LENGTH - 1 - location) * RS_CCSDS_ROOT_STEP % GF256_ORDER;
}

// Chien search over all 255 positions; the count of positions found.
int findErrorLocations(const Polynomial &lambda, int locations[RS_CCSDS_MAX_ERRORS])
{
    int found = 0;
    // Stops once degree roots are found. A smaller count means Lambda has roots outside the word's
    // positions.
    for (int location = 0; location < RS_CCSDS_FULL_LENGTH && found < lambda.degree; location++) {
        if (evaluate(lambda.coef, lambda.degree, -locatorLog(location)) == 0)
            locations[found++] = location;
    }
    return found;
}

// Forney: error value at a located position, Y = X^(1 - b) Omega(X^-1) / Lambda'(X^-1).
uint8_t errorValue(const Polynomial &lambda, const Polynomial &omega, int location)
{
    const int xLog = locatorLog(location);
    uint8_t derivative = 0;
    // In characteristic 2 the formal derivative keeps only odd terms, and each coefficient times
    // x^(i-1) is evaluated at X^-1.
    for (int i = 1; i <= lambda.degree; i += 2)
        derivative ^= gf256_mul(lambda.coef[i], gf256_pow_alpha(-xLog * (i - 1)));
    // A zero result reaches rs_ccsds_decode as a zero value, which makes the word uncorrectable.
    if (derivative == 0)
        return 0;
    const uint8_t numerator = evaluate(omega.coef, omega.degree, -xLog);
    return gf256_mul(gf256_mul(numerator, gf256_pow_alpha(xLog * (1 - RS_CCSDS_FIRST_ROOT))),
                     gf256_pow_alpha(-gf256_tables().log[derivative]));
}

Polynomial errorEvaluator(const uint8_t *syndromes, const Polynomial &lambda)
{
    Polynomial omega{};
    // Omega = S(x) * Lambda(x) mod x^RS_CCSDS_PARITY_BYTES. Setting the degree to the maximum is
    // harmless, because leading zero coefficients add nothing.
    for (int i = 0; i < RS_CCSDS_PARITY_BYTES; i++) {
        for (int j = 0; j <= lambda.degree && j <= i; j++)
            omega.coef[i] ^= gf256_mul(syndromes[i - j], lambda.coef[j]);
    }
    omega.degree = RS_CCSDS_PARITY_BYTES - 1;
    return omega;
}

} // namespace

int rs_ccsds_decode(uint8_t codeword[RS_CCSDS_CODEWORD_BYTES])
{
    uint8_t syndromes[RS_CCSDS_PARITY_BYTES];
    if (!computeSyndromes(codeword, syndromes))
        return 0;

    const Polynomial lambda = errorLocator(syndromes);
    if (lambda.degree == 0 || lambda.degree > RS_CCSDS_MAX_ERRORS)
        return -1;
    int locations[RS_CCSDS_MAX_ERRORS];
    if (findErrorLocations(lambda, locations) != lambda.degree)
        return -1;
    for (int i = 0; i < lambda.degree; i++) {
        // A position below RS_CCSDS_PADDING lies in the absent zero bytes, so the word is
        // inconsistent.
        if (locations[i] < RS_CCSDS_PADDING)
            return -1;
    }

    const Polynomial omega = errorEvaluator(syndromes, lambda);
    uint8_t values[RS_CCSDS_MAX_ERRORS];
    for (int i = 0; i < lambda.degree; i++) {
        values[i] = errorValue(lambda, omega, locations[i]);
        // A real error must flip some bits, so a zero value cannot belong to a located error.
        if (values[i] == 0)
            return -1;
    }
    for (int i = 0; i < lambda.degree; i++)
        codeword[locations[i] - RS_CCSDS_PADDING] ^= values[i];
    return lambda.degree;
}
