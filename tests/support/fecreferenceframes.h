#pragma once
// Known-answer frames of the FEC codes, read from the files that tools/fecvectors writes (the
// format is described in tools/fecvectors/vectorfile.py): frames encoded independently of the
// decoders and of the test encoders, with what each must decode to.

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct ReferenceFrame
{
    std::string name;
    std::vector<int> errors; // per codeword, -1 uncorrectable; empty for a code without counts
    std::vector<uint8_t> data;
    std::vector<uint8_t> channel; // the frame as received, in byte order on the air
};

inline void appendHex(const std::string &hex, std::vector<uint8_t> &bytes)
{
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
}

// Every frame of the file, in order; none when the file cannot be read.
inline std::vector<ReferenceFrame> readReferenceFrames(const std::string &path)
{
    std::vector<ReferenceFrame> frames;
    std::ifstream file(path);
    std::vector<uint8_t> *field = nullptr;
    for (std::string line; std::getline(file, line);) {
        std::istringstream words(line);
        std::string keyword;
        if (line.empty() || line[0] == '#' || !(words >> keyword))
            continue;
        if (keyword == "frame") {
            frames.emplace_back();
            std::getline(words >> std::ws, frames.back().name);
            field = nullptr;
        } else if (frames.empty()) {
            continue;
        } else if (keyword == "errors") {
            for (int count; words >> count;)
                frames.back().errors.push_back(count);
            field = nullptr;
        } else if (keyword == "data") {
            field = &frames.back().data;
        } else if (keyword == "channel") {
            field = &frames.back().channel;
        } else if (field) {
            appendHex(keyword, *field);
        }
    }
    return frames;
}
