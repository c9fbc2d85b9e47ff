#pragma once

#include "clioptions.h"
#include "decoderchain.h"
#include "packetrowwriter.h"
#include "satellitechanger.h"
#include "uploadcontroller.h"

#include <memory>

// The decoder of a headless command, wired as at start-up: its thread, the satellite changer
// (whose prefix the log follows) and the chosen satellite, every packet row written as a JSON line
// on standard output, and every accepted packet queued for upload in the working folder's
// "pending_uploads" by the program's upload client and kept in its telemetry history, as the
// program keeps it. Without a chosen satellite the decoder builds
// no packets, only sync frames; the command says so on standard error.
class CliDecoder
{
public:
    CliDecoder(const char *command, const WorkFolders &folders,
               const SatelliteSelection &selectSatellite);
    // Returns once the packets the decoder has handed on are in the upload queue file.
    ~CliDecoder();

    CliDecoder(const CliDecoder &) = delete;
    CliDecoder &operator=(const CliDecoder &) = delete;

    // Lives in the decoder thread: reach it through signals and queued calls only.
    PacketDecoder *decoder() const { return m_chain.decoder(); }
    SatelliteChanger &satelliteChanger() { return m_satelliteChanger; }

private:
    SatelliteChanger m_satelliteChanger;
    DecoderChain m_chain;
    PacketRowWriter m_rowWriter;
    std::unique_ptr<UploadController> m_uploader;
};
