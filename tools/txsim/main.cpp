// tarngnd-txsim: writes a recording of what a satellite sends, for replay and tests.

#include "fsktransmitter.h"
#include "txfiles.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

namespace {

const char USAGE[] =
    "Usage: tarngnd-txsim --out FILE [options] [HEX ...]\n"
    "Writes what the satellite sends for each packet (given as hexadecimal, '-' reads one packet\n"
    "per line from standard input): a sync frame at 1250 bit/s announcing rate and mode, a gap,\n"
    "then the coded frame at that rate; two-tone continuous-phase FSK with white Gaussian noise.\n"
    "\n"
    "  --out FILE          output file\n"
    "  --format F          wav (16-bit PCM mono 44100 Hz, tones around 1500 Hz),\n"
    "                      cu8 (unsigned 8-bit I/Q, 250000 samples/s, default) or cf32\n"
    "  --mode M            ao40short (default), ao40, ra128, ra256, ra512, ra1024, ra2048, or raw\n"
    "                      (the bytes as given, without sync frame)\n"
    "  --rate BPS          data rate of the coded frame: 500, 1250 (default), 2500, 5000, 12500,\n"
    "                      25000, 50000 or 125000\n"
    "  --random N          add N packets of random bytes of the mode's size\n"
    "  --ebn0 DB           Eb/N0 of the coded frame per channel bit (default: no noise)\n"
    "  --offset HZ         carrier offset (default 0)\n"
    "  --doppler HZ_PER_S  linear drift of the offset (default 0)\n"
    "  --index H           tone spacing / data rate (default 1)\n"
    "  --gap S             seconds from a sync frame to its coded frame (default 0.6)\n"
    "  --packet-gap S      seconds from a coded frame to the next packet (default 0.6)\n"
    "  --lead S            seconds of noise before the first burst (default 0.2)\n"
    "  --trail S           seconds of noise after the last burst (default 0.2)\n"
    "  --preamble BYTES    alternating bytes before each sync word (default 16)\n"
    "  --seed N            noise and random packet seed (default 1)\n"
    "  --help              this text\n";

bool parseHex(const std::string &text, std::vector<uint8_t> *bytes)
{
    if (text.empty() || text.size() % 2 != 0)
        return false;
    bytes->clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        char *end = nullptr;
        const std::string pair = text.substr(i, 2);
        const long value = std::strtol(pair.c_str(), &end, 16);
        if (end != pair.c_str() + 2)
            return false;
        bytes->push_back(static_cast<uint8_t>(value));
    }
    return true;
}

bool parseNumber(const std::string &text, double *value)
{
    char *end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && std::isfinite(*value);
}

int fail(const std::string &message)
{
    std::cerr << "tarngnd-txsim: " << message << "\n";
    return 1;
}

struct Options
{
    TxSettings settings;
    std::string out;
    std::string format = "cu8";
    std::string mode = "ao40short";
    double rate = 1250;
    double randomCount = 0;
    std::vector<std::string> hex;
};

// Numeric options: name and the field they set.
bool setNumeric(Options &o, const std::string &name, double value)
{
    TxSettings &s = o.settings;
    const struct
    {
        const char *name;
        double *field;
    } doubles[] = {{"--ebn0", &s.ebN0Db},          {"--offset", &s.offsetHz},
                   {"--doppler", &s.dopplerHzPerSecond}, {"--index", &s.modulationIndex},
                   {"--gap", &s.syncGapSeconds},   {"--packet-gap", &s.packetGapSeconds},
                   {"--lead", &s.leadSeconds},     {"--trail", &s.trailSeconds},
                   {"--rate", &o.rate},            {"--random", &o.randomCount}};
    for (const auto &d : doubles) {
        if (name == d.name) {
            *d.field = value;
            return true;
        }
    }
    if (name == "--preamble") {
        s.preambleBytes = static_cast<int>(value);
        return value >= 0;
    }
    if (name == "--seed") {
        s.seed = static_cast<uint64_t>(value);
        return value >= 0;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::cout << USAGE;
            return 0;
        }
        if (arg.rfind("--", 0) != 0) {
            o.hex.push_back(arg);
            continue;
        }
        if (i + 1 >= argc)
            return fail("option " + arg + " needs a value (see --help)");
        const std::string value = argv[++i];
        double number = 0;
        if (arg == "--out")
            o.out = value;
        else if (arg == "--format")
            o.format = value;
        else if (arg == "--mode")
            o.mode = value;
        else if (!parseNumber(value, &number) || !setNumeric(o, arg, number))
            return fail("bad option or value: " + arg + " " + value + " (see --help)");
    }
    if (o.out.empty())
        return fail("--out FILE is required (see --help)");
    if (o.format != "wav" && o.format != "cu8" && o.format != "cf32")
        return fail("unknown format " + o.format);
    const TxModeInfo *mode = txModeByName(o.mode);
    if (!mode)
        return fail("unknown mode " + o.mode);
    o.settings.output = o.format == "wav" ? TxOutput::Audio : TxOutput::Iq;

    std::vector<TxPacket> packets;
    const int rate = static_cast<int>(o.rate);
    for (const std::string &text : o.hex) {
        std::vector<std::string> lines;
        if (text == "-")
            for (std::string line; std::getline(std::cin, line);)
                lines.push_back(line);
        else
            lines.push_back(text);
        for (const std::string &line : lines) {
            std::vector<uint8_t> bytes;
            if (!parseHex(line, &bytes))
                return fail("not a hexadecimal packet: " + line);
            packets.push_back({mode, rate, bytes});
        }
    }
    std::mt19937 rng(static_cast<uint32_t>(o.settings.seed));
    const size_t randomBytes = mode->dataBytes > 0 ? static_cast<size_t>(mode->dataBytes) : 64;
    for (int n = 0; n < static_cast<int>(o.randomCount); n++) {
        std::vector<uint8_t> bytes(randomBytes);
        for (uint8_t &b : bytes)
            b = static_cast<uint8_t>(rng());
        packets.push_back({mode, rate, bytes});
    }
    if (packets.empty())
        return fail("no packets given (see --help)");

    std::string error;
    const TxPlan plan = txPlan(packets, o.settings, &error);
    if (plan.bursts.empty())
        return fail(error);
    const TxSignal signal = txRender(plan, o.settings);
    bool written = false;
    if (o.format == "wav") {
        written = txWriteWav(o.out, txAudioSamples(signal), &error);
    } else if (o.format == "cu8") {
        const std::vector<uint8_t> iq = txIqU8Samples(signal);
        written = txWriteRaw(o.out, iq.data(), iq.size(), &error);
    } else {
        const std::vector<float> iq = txIqF32Samples(signal);
        written = txWriteRaw(o.out, iq.data(), iq.size() * sizeof(float), &error);
    }
    if (!written)
        return fail(error);
    for (const TxBurst &b : plan.bursts)
        std::fprintf(stderr, "%s %zu bytes at %d bit/s: %.6f .. %.6f s\n",
                     b.isSyncFrame ? "sync frame" : "frame", b.frame.size(), b.dataRate,
                     b.startSeconds, b.endSeconds());
    std::fprintf(stderr, "%.6f s written to %s\n", plan.durationSeconds, o.out.c_str());
    return 0;
}
