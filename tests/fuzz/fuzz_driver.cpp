// A plain driver for the fuzz entries where libFuzzer is not used: it feeds every file named on
// the command line (every file in a folder named), then reproducible random inputs of every length from 0 to --max-length in
// steps of --step, then, for each length of --lengths L1,L2,... (the sizes an entry's decoder
// takes, where most of its code runs), --per-length random inputs of that length.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

std::vector<size_t> lengthList(const char *text)
{
    std::vector<size_t> lengths;
    for (char *end = nullptr; *text; text = *end ? end + 1 : end)
        lengths.push_back(std::strtoul(text, &end, 10));
    return lengths;
}

void feedFile(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> input((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(input.data(), input.size());
}

// The files of a corpus folder, or the file itself.
size_t feedPath(const std::filesystem::path &path)
{
    if (!std::filesystem::is_directory(path)) {
        feedFile(path);
        return 1;
    }
    size_t count = 0;
    for (const auto &entry : std::filesystem::directory_iterator(path)) {
        if (entry.is_regular_file()) {
            feedFile(entry.path());
            count++;
        }
    }
    return count;
}

void feedRandom(std::mt19937 &rng, size_t length, std::vector<uint8_t> &input)
{
    input.resize(length);
    for (uint8_t &byte : input)
        byte = static_cast<uint8_t>(rng());
    LLVMFuzzerTestOneInput(input.data(), input.size());
}

} // namespace

int main(int argc, char **argv)
{
    size_t maxLength = 4096, step = 1, perLength = 32;
    std::vector<size_t> lengths;
    size_t files = 0;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--max-length") == 0 && i + 1 < argc) {
            maxLength = std::strtoul(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--step") == 0 && i + 1 < argc) {
            step = std::max<size_t>(1, std::strtoul(argv[++i], nullptr, 10));
        } else if (std::strcmp(argv[i], "--lengths") == 0 && i + 1 < argc) {
            lengths = lengthList(argv[++i]);
        } else if (std::strcmp(argv[i], "--per-length") == 0 && i + 1 < argc) {
            perLength = std::strtoul(argv[++i], nullptr, 10);
        } else {
            files += feedPath(argv[i]);
        }
    }
    std::printf("%zu corpus inputs: no crash\n", files);
    std::mt19937 rng(2024);
    std::vector<uint8_t> input;
    size_t count = 0;
    for (size_t length = 0; length <= maxLength; length += step, count++)
        feedRandom(rng, length, input);
    std::printf("%zu random inputs up to %zu bytes: no crash\n", count, maxLength);
    for (size_t length : lengths) {
        for (size_t i = 0; i < perLength; i++)
            feedRandom(rng, length, input);
    }
    if (!lengths.empty())
        std::printf("%zu random inputs of each of %zu lengths: no crash\n", perLength,
                    lengths.size());
    return 0;
}
