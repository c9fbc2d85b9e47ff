/*
 * Builds test AO-40 frames from a data block. The data is split into Reed-Solomon codewords, their
 * bytes are scrambled with the CCSDS scrambler and convolutionally encoded at rate 1/2, and the
 * resulting symbols are placed at their channel positions around the synchronisation bits. The
 * long format interleaves two codewords byte by byte. The short format carries one codeword behind
 * its sync symbols. The generator polynomial is built on the first rs_ccsds_encode call and kept
 * in a static for later calls.
 */
#include "ao40_encoder.h"

#include "ccsds_scrambler.h"
#include "gf256.h"
#include "viterbi27_branch.h"

namespace {

// Generator polynomial coefficients g[0..32], g[32] = 1, as products of (x - root_k).
std::vector<uint8_t> generatorPolynomial()
{
    std::vector<uint8_t> g(RS_CCSDS_PARITY_BYTES + 1, 0);
    g[0] = 1;
    // Each pass multiplies g by (x + root), since subtraction in GF(2^8) is XOR. Walking i
    // downwards means g[i - 1] still holds the previous coefficient when g[i] is updated.
    for (int k = 0; k < RS_CCSDS_PARITY_BYTES; k++) {
        const uint8_t root = gf256_pow_alpha(rs_ccsds_root_exponent(k));
        for (int i = k + 1; i > 0; i--)
            g[i] = g[i - 1] ^ gf256_mul(g[i], root);
        g[0] = gf256_mul(g[0], root);
    }
    return g;
}

std::vector<uint8_t> scrambledStream(std::vector<uint8_t> bytes)
{
    ccsds_scramble(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

Ao40Codeword codewordOf(const std::vector<uint8_t> &data)
{
    // The data bytes come first. Resizing zero-fills the tail, and the 32 parity bytes are then
    // written after RS_CCSDS_DATA_BYTES.
    Ao40Codeword codeword(data);
    codeword.resize(RS_CCSDS_CODEWORD_BYTES);
    rs_ccsds_encode(data.data(), RS_CCSDS_DATA_BYTES, codeword.data() + RS_CCSDS_DATA_BYTES);
    return codeword;
}

} // namespace

void rs_ccsds_encode(const uint8_t *data, int length, uint8_t parity[RS_CCSDS_PARITY_BYTES])
{
    static const std::vector<uint8_t> g = generatorPolynomial();
    // remainder[0] holds the coefficient of x^31.
    uint8_t remainder[RS_CCSDS_PARITY_BYTES] = {};
    // This is long division of data(x)·x^32 by g, done as a shift register. Each byte is added to
    // the top coefficient, the register shifts down one place, and feedback times g is added in.
    // After the last byte the register holds the remainder, which is the parity.
    for (int i = 0; i < length; i++) {
        const uint8_t feedback = data[i] ^ remainder[0];
        for (int j = 0; j < RS_CCSDS_PARITY_BYTES - 1; j++)
            remainder[j] = remainder[j + 1] ^ gf256_mul(feedback, g[RS_CCSDS_PARITY_BYTES - 1 - j]);
        remainder[RS_CCSDS_PARITY_BYTES - 1] = gf256_mul(feedback, g[0]);
    }
    for (int j = 0; j < RS_CCSDS_PARITY_BYTES; j++)
        parity[j] = remainder[j];
}

std::vector<uint8_t> conv27_encode(const std::vector<uint8_t> &bytes)
{
    std::vector<uint8_t> symbols;
    unsigned reg = 0;
    // push shifts the new bit into bit 0 of the 7-bit register. It emits the parity of taps 0x4F
    // and the inverted parity of taps 0x6D. For example, a first bit 1 gives reg = 1 and emits the
    // symbols 1 and 0.
    const auto push = [&](unsigned bit) {
        reg = (reg << 1 | bit) & 0x7F;
        symbols.push_back(static_cast<uint8_t>(viterbi27_parity(reg & 0x4F)));
        symbols.push_back(static_cast<uint8_t>(viterbi27_parity(reg & 0x6D) ^ 1));
    };
    for (uint8_t byte : bytes) {
        for (int b = 7; b >= 0; b--)
            push(byte >> b & 1);
    }
    // The six zero bits push every data bit out of the low six register bits, so encoding ends
    // with those bits clear.
    for (int i = 0; i < VITERBI27_TAIL_BITS; i++)
        push(0);
    return symbols;
}

std::vector<Ao40Codeword> ao40_codewords(const std::vector<uint8_t> &data)
{
    std::vector<uint8_t> half[AO40_CODEWORDS];
    for (int i = 0; i < AO40_DATA_BYTES; i++)
        half[i % AO40_CODEWORDS].push_back(data[i]);
    return {codewordOf(half[0]), codewordOf(half[1])};
}

std::vector<uint8_t> ao40_channel_bits(const std::vector<Ao40Codeword> &codewords,
                                       const std::vector<uint8_t> &sync)
{
    std::vector<uint8_t> interleaved;
    // Channel byte j is byte j / 2 of codeword j % 2, so the order is A0, B0, A1, B1 and so on.
    for (int j = 0; j < AO40_SCRAMBLED_BYTES; j++)
        interleaved.push_back(codewords[j % AO40_CODEWORDS][j / AO40_CODEWORDS]);
    const std::vector<uint8_t> code = conv27_encode(scrambledStream(interleaved));

    std::vector<uint8_t> bits(AO40_SYMBOLS, 0);
    // Each row starts with its sync bit at column 0. The code symbols go to the positions that
    // ao40_channel_index maps them to.
    for (int row = 0; row < AO40_ROWS; row++)
        bits[AO40_COLUMNS * row] = sync[row];
    for (int i = 0; i < AO40_CODE_SYMBOLS; i++)
        bits[ao40_channel_index(i)] = code[i];
    return bits;
}

std::vector<Ao40Codeword> ao40short_codewords(const std::vector<uint8_t> &data)
{
    return {codewordOf(data)};
}

std::vector<uint8_t> ao40short_channel_bits(const std::vector<Ao40Codeword> &codewords,
                                            const std::vector<uint8_t> &sync)
{
    // The sync symbols and code symbols form one sequence, and each element is placed by
    // ao40short_channel_index. Positions that no element reaches stay 0.
    std::vector<uint8_t> column(sync.begin(), sync.begin() + AO40SHORT_SYNC_SYMBOLS);
    const std::vector<uint8_t> code = conv27_encode(scrambledStream(codewords[0]));
    column.insert(column.end(), code.begin(), code.end());

    std::vector<uint8_t> bits(AO40SHORT_SYMBOLS, 0);
    for (std::size_t i = 0; i < column.size(); i++)
        bits[ao40short_channel_index(static_cast<int>(i))] = column[i];
    return bits;
}

std::vector<uint8_t> symbols_from_bits(const std::vector<uint8_t> &bits)
{
    std::vector<uint8_t> symbols;
    for (uint8_t bit : bits)
        symbols.push_back(bit ? 255 : 0);
    return symbols;
}
