// tarngnd-txsim: writes a recording of what a satellite sends, for replay and tests.

#include "downlinkfiles.h"
#include "fsktransmitter.h"
#include "txfiles.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>

namespace {

// Printed as is by --help. Nothing ties it to the defaults in Options and TxSettings, so a changed
// default has to be changed here by hand too.
const char USAGE[] =
    "Usage: tarngnd-txsim --out FILE [options] [HEX ...]\n"
    "Writes what the satellite sends for each packet (given as hexadecimal, '-' reads one packet\n"
    "per line from standard input): a sync frame at 1250 bit/s announcing rate and mode, a gap,\n"
    "then the coded frame at that rate; two-tone continuous-phase FSK with white Gaussian noise.\n"
    "\n"
    "  --out FILE          output file\n"
    "  --format F          wav (16-bit PCM mono 44100 Hz, tones around 1500 Hz),\n"
    "                      cu8 (unsigned 8-bit I/Q, 250000 samples/s, default), cf32, or hex:\n"
    "                      the frames as hexadecimal lines for tarngnd-cli decode (with --mode\n"
    "                      raw the packets themselves, for decode --manual)\n"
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
    "\n"
    "Files and spectra (256-byte packets: the mode defaults to ao40), sent after one sync frame:\n"
    "  --file PATH         send the file at PATH as file download packets of 217 bytes each\n"
    "  --file-name NAME    the name it is sent under (default: PATH's name, at most 10 bytes)\n"
    "  --file-type T       its file type: 1 text, 20 custom (default), 21 spectrum,\n"
    "                      22 measurement, 255 file table\n"
    "  --spectrum PATH     send the bytes of PATH as a live spectrum measurement, one amplitude\n"
    "                      byte ((dBm + 131) x 2) per step, in spectrum packets of 224 points\n"
    "  --download NAME     with --spectrum: send the measurement as a spectrum file named NAME\n"
    "  --start-freq HZ     first frequency (default 460000000)\n"
    "  --step HZ           frequency step (default 9600)\n"
    "  --rbw N             resolution-bandwidth setting (default 8)\n"
    "  --measurement-id N  measurement id (default 1)\n"
    "  --timestamp S       seconds since 1970 of the file or measurement (default: now)\n"
    "  --skip LIST         leave out these packets (comma-separated, counted from 0)\n"
    "  --help              this text\n";

// Two hex digits per byte. Text that is empty or has an odd length is rejected before any parsing,
// so "ABC" fails whole rather than dropping its last digit.
bool parseHex(const std::string &text, std::vector<uint8_t> *bytes)
{
    if (text.empty() || text.size() % 2 != 0)
        return false;
    // Cleared only after the length check. A packet rejected for its length leaves *bytes as it
    // was.
    bytes->clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        char *end = nullptr;
        const std::string pair = text.substr(i, 2);
        const long value = std::strtol(pair.c_str(), &end, 16);
        // strtol stops at the first character that is not a hex digit. Requiring it to stop
        // exactly two characters in rejects pairs such as "G1" or "1G".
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
    // Rejects empty text and trailing characters ("3dB"). It also rejects "inf" and "nan", so
    // --ebn0 can only set a finite value; the default infinity, meaning no noise, is reachable
    // only by leaving the option out.
    return !text.empty() && *end == '\0' && std::isfinite(*value);
}

int fail(const std::string &message)
{
    std::cerr << "tarngnd-txsim: " << message << "\n";
    // Returns the exit status, so main can write "return fail(...)".
    return 1;
}

// Every numeric option is kept as a double, because setNumeric parses them all the same way.
// Integer fields are checked and cast later: by inRange in contentPackets, or by truncation for
// rate and randomCount.
struct Options
{
    TxSettings settings;
    std::string out;
    std::string format = "cu8";
    std::string mode;
    double rate = 1250;
    double randomCount = 0;
    std::vector<std::string> hex;
    std::string filePath;
    std::string fileName;
    double fileType = TX_FILE_CUSTOM;
    std::string spectrumPath;
    std::string downloadName;
    double startFrequency = 460000000;
    double step = 9600;
    double rbw = 8;
    double measurementId = 1;
    // Read once when Options is constructed, so a file or measurement without --timestamp is
    // stamped with the start time of the run.
    double timestamp = static_cast<double>(std::time(nullptr));
    std::set<size_t> skip;
};

// Numeric options: name and the field they set.
bool setNumeric(Options &o, const std::string &name, double value)
{
    // Each table entry points straight at the field it sets. Adding a numeric option only needs a
    // row here and a line in USAGE.
    TxSettings &s = o.settings;
    const struct
    {
        const char *name;
        double *field;
    } doubles[] = {{"--ebn0", &s.ebN0Db},
                   {"--offset", &s.offsetHz},
                   {"--doppler", &s.dopplerHzPerSecond},
                   {"--index", &s.modulationIndex},
                   {"--gap", &s.syncGapSeconds},
                   {"--packet-gap", &s.packetGapSeconds},
                   {"--lead", &s.leadSeconds},
                   {"--trail", &s.trailSeconds},
                   {"--rate", &o.rate},
                   {"--random", &o.randomCount},
                   {"--file-type", &o.fileType},
                   {"--start-freq", &o.startFrequency},
                   {"--step", &o.step},
                   {"--rbw", &o.rbw},
                   {"--measurement-id", &o.measurementId},
                   {"--timestamp", &o.timestamp}};
    for (const auto &d : doubles) {
        if (name == d.name) {
            *d.field = value;
            return true;
        }
    }
    // The two options outside the table take integer fields. A negative value makes the call
    // return false, so main reports it as a bad value.
    if (name == "--preamble") {
        s.preambleBytes = static_cast<int>(value);
        return value >= 0;
    }
    if (name == "--seed") {
        s.seed = static_cast<uint64_t>(value);
        return value >= 0;
    }
    // An unknown option name also lands here, which is how main's final else reports unrecognised
    // options.
    return false;
}

bool readFile(const std::string &path, std::vector<uint8_t> *bytes)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes. An empty file succeeds with empty *bytes.
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // False when the file could not be opened or a read failed.
    return !in.bad() && in.is_open();
}

bool parseSkipList(const std::string &text, std::set<size_t> *skip)
{
    std::istringstream items(text);
    // Each comma-separated item must be a number. An empty item, as in "1,,2" or a trailing comma,
    // fails in parseNumber and rejects the whole list.
    for (std::string item; std::getline(items, item, ',');) {
        double index = 0;
        if (!parseNumber(item, &index) || index < 0)
            return false;
        // Fractions are truncated ("2.7" skips packet 2). Repeated numbers simply collapse in the
        // set.
        skip->insert(static_cast<size_t>(index));
    }
    return true;
}

// A whole number from 0 to highest.
bool inRange(double value, double highest)
{
    // The floor comparison rejects fractions, so 8.5 for --rbw fails rather than being truncated
    // to 8.
    return value >= 0 && value <= highest && value == std::floor(value);
}

// The decoded packets of --file or --spectrum; empty with *error set when they cannot be made.
std::vector<std::vector<uint8_t>> contentPackets(const Options &o, std::string *error)
{
    // Every field is checked, even those the chosen content does not use, because the defaults all
    // lie within range. Each upper bound is the largest value of the integer field it is cast into
    // below.
    if (!inRange(o.fileType, 255) || !inRange(o.startFrequency, 4294967295.0) ||
        !inRange(o.step, 4294967295.0) || !inRange(o.rbw, 255) ||
        !inRange(o.measurementId, 65535) || !inRange(o.timestamp, 4294967295.0)) {
        *error = "--file-type, --rbw, --measurement-id, --start-freq, --step and --timestamp take "
                 "whole numbers within their field";
        return {};
    }
    const auto timestamp = static_cast<uint32_t>(o.timestamp);
    if (!o.filePath.empty()) {
        TxFile file;
        file.type = static_cast<int>(o.fileType);
        file.timestamp = timestamp;
        file.name =
            o.fileName.empty() ? o.filePath.substr(o.filePath.find_last_of('/') + 1) : o.fileName;
        if (!readFile(o.filePath, &file.bytes)) {
            *error = "cannot read " + o.filePath;
            return {};
        }
        // An empty result with *error set is passed straight up; main treats an empty vector as
        // failure.
        return txFileDownloadPackets(file, error);
    }
    TxSpectrum spectrum;
    spectrum.timestamp = timestamp;
    spectrum.startFrequencyHz = static_cast<uint32_t>(o.startFrequency);
    spectrum.stepSizeHz = static_cast<uint32_t>(o.step);
    spectrum.rbw = static_cast<uint8_t>(o.rbw);
    spectrum.measurementId = static_cast<uint16_t>(o.measurementId);
    if (!readFile(o.spectrumPath, &spectrum.amplitudes)) {
        *error = "cannot read " + o.spectrumPath;
        return {};
    }
    // Without --download the measurement goes out as live spectrum packets. With it, the same
    // measurement is serialised by txSpectrumFile and sent as a spectrum-type file download.
    if (o.downloadName.empty())
        return txSpectrumPackets(spectrum, error);
    TxFile file;
    file.name = o.downloadName;
    file.type = TX_FILE_SPECTRUM;
    file.timestamp = timestamp;
    file.bytes = txSpectrumFile(spectrum);
    return txFileDownloadPackets(file, error);
}

// One line of hexadecimal per frame the plan sends.
bool writeHexFrames(const std::string &path, const TxPlan &plan, std::string *error)
{
    std::ofstream out(path);
    // Two hex digits plus the terminating zero snprintf writes.
    char digits[3];
    // Sync frames get a line too, so the file holds every frame in the order it is sent, not only
    // the packets' coded frames.
    for (const TxBurst &burst : plan.bursts) {
        for (const uint8_t byte : burst.frame) {
            std::snprintf(digits, sizeof digits, "%02X", byte);
            out << digits;
        }
        out << '\n';
    }
    // Closing first flushes the buffer. The state check after it then catches a file that could
    // not be opened as well as a failed write.
    out.close();
    if (!out) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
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
        // Anything not starting with "--" is a packet, including "-" for standard input. --help is
        // checked first because it is the only option without a value.
        if (arg.rfind("--", 0) != 0) {
            o.hex.push_back(arg);
            continue;
        }
        if (i + 1 >= argc)
            return fail("option " + arg + " needs a value (see --help)");
        // Every other option consumes the next argument as its value, even one that itself starts
        // with "--".
        const std::string value = argv[++i];
        double number = 0;
        if (arg == "--out")
            o.out = value;
        else if (arg == "--format")
            o.format = value;
        else if (arg == "--mode")
            o.mode = value;
        else if (arg == "--file")
            o.filePath = value;
        else if (arg == "--file-name")
            o.fileName = value;
        else if (arg == "--spectrum")
            o.spectrumPath = value;
        else if (arg == "--download")
            o.downloadName = value;
        else if (arg == "--skip") {
            if (!parseSkipList(value, &o.skip))
                return fail("--skip takes packet numbers separated by commas, not " + value);
        } else if (!parseNumber(value, &number) || !setNumeric(o, arg, number))
            return fail("bad option or value: " + arg + " " + value + " (see --help)");
    }
    if (o.out.empty())
        return fail("--out FILE is required (see --help)");
    // Checked after parsing, so the last --format given wins.
    if (o.format != "wav" && o.format != "cu8" && o.format != "cf32" && o.format != "hex")
        return fail("unknown format " + o.format);
    const bool sendsContent = !o.filePath.empty() || !o.spectrumPath.empty();
    if (!o.filePath.empty() && !o.spectrumPath.empty())
        return fail("give --file or --spectrum, not both");
    // File and spectrum packets are 256 bytes, so their default mode is ao40 rather than
    // ao40short.
    if (o.mode.empty())
        o.mode = sendsContent ? "ao40" : "ao40short";
    const TxModeInfo *mode = txModeByName(o.mode);
    if (!mode)
        return fail("unknown mode " + o.mode);
    // Only wav renders audio. hex keeps the IQ setting but never reaches txRender.
    o.settings.output = o.format == "wav" ? TxOutput::Audio : TxOutput::Iq;

    std::vector<TxPacket> packets;
    const int rate = static_cast<int>(o.rate);
    for (const std::string &text : o.hex) {
        std::vector<std::string> lines;
        // "-" reads standard input to its end, so a second "-" contributes no packets.
        if (text == "-")
            for (std::string line; std::getline(std::cin, line);)
                lines.push_back(line);
        else
            lines.push_back(text);
        for (const std::string &line : lines) {
            std::vector<uint8_t> bytes;
            // An empty line fails in parseHex, so a blank line in the input stops the run.
            if (!parseHex(line, &bytes))
                return fail("not a hexadecimal packet: " + line);
            // Command-line and random packets keep announced = true, so each gets its own sync
            // frame.
            packets.push_back({mode, rate, bytes});
        }
    }
    std::string error;
    if (sendsContent) {
        const std::vector<std::vector<uint8_t>> content = contentPackets(o, &error);
        if (content.empty())
            return fail(error);
        // One transmission: a sync frame, then the parts one after the other.
        bool first = true;
        for (size_t i = 0; i < content.size(); i++) {
            if (!o.skip.count(i)) {
                // Packets go in a fixed order: the hex packets, then the file or spectrum parts,
                // then the random packets.
                packets.push_back({mode, rate, content[i], first});
                first = false;
            }
        }
    }
    // The same seed drives these bytes and, through TxSettings, the noise. Only its low 32 bits
    // reach mt19937 here.
    std::mt19937 rng(static_cast<uint32_t>(o.settings.seed));
    // A mode with no fixed data size (dataBytes of 0 or less) gets random packets of 64 bytes.
    const size_t randomBytes = mode->dataBytes > 0 ? static_cast<size_t>(mode->dataBytes) : 64;
    for (int n = 0; n < static_cast<int>(o.randomCount); n++) {
        std::vector<uint8_t> bytes(randomBytes);
        for (uint8_t &b : bytes)
            b = static_cast<uint8_t>(rng());
        packets.push_back({mode, rate, bytes});
    }
    if (packets.empty())
        return fail("no packets given (see --help)");

    const TxPlan plan = txPlan(packets, o.settings, &error);
    // txPlan reports failure as an empty plan with error set.
    if (plan.bursts.empty())
        return fail(error);
    // The hex format is written from the plan alone; no signal is rendered.
    if (o.format == "hex")
        return writeHexFrames(o.out, plan, &error) ? 0 : fail(error);
    const TxSignal signal = txRender(plan, o.settings);
    bool written = false;
    if (o.format == "wav") {
        written = txWriteWav(o.out, txAudioSamples(signal), &error);
    } else if (o.format == "cu8") {
        const std::vector<uint8_t> iq = txIqU8Samples(signal);
        written = txWriteRaw(o.out, iq.data(), iq.size(), &error);
    } else {
        const std::vector<float> iq = txIqF32Samples(signal);
        // txWriteRaw takes a byte count, so the float count is scaled by sizeof(float).
        written = txWriteRaw(o.out, iq.data(), iq.size() * sizeof(float), &error);
    }
    if (!written)
        return fail(error);
    // The burst timetable goes to standard error after the file is written, where a test can
    // compare decode times against it.
    for (const TxBurst &b : plan.bursts)
        std::fprintf(stderr, "%s %zu bytes at %d bit/s: %.6f .. %.6f s\n",
                     b.isSyncFrame ? "sync frame" : "frame", b.frame.size(), b.dataRate,
                     b.startSeconds, b.endSeconds());
    std::fprintf(stderr, "%.6f s written to %s\n", plan.durationSeconds, o.out.c_str());
    return 0;
}
