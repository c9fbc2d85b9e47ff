#pragma once

#include "workfolders.h"

#include <memory>

class HistoryWriter;
class PacketDecoder;
class QThread;
class SatelliteChanger;
class SpectrumReceiver;

// The packet decoder in its thread, following the satellite selection, and the spectrum receiver
// it feeds: created as start-up does it (decoderThread first, then the spectrum receiver in the
// creating thread, then the decoder, which moves into its thread), with the satellite changer's
// prefix and satellite connected to both, and the telemetry history writer, which takes the
// decoder's rows in a thread of its own. Shared by the program's start-up graph and the headless
// tool, so both run the same objects with the same connections. Destruction lets the decoder
// finish what was handed to it before, then ends the thread, which destroys the decoder, and
// waits for it; the spectrum receiver then takes what the decoder sent it last.
class DecoderChain
{
public:
    // historyPath: the telemetry history database the decoder's rows go to; empty for none.
    DecoderChain(const WorkFolders &folders, SatelliteChanger &satelliteChanger,
                 const QString &historyPath = QString());
    ~DecoderChain();

    DecoderChain(const DecoderChain &) = delete;
    DecoderChain &operator=(const DecoderChain &) = delete;

    // Lives in the decoder thread: reach it through signals and queued calls only.
    PacketDecoder *decoder() const { return m_decoder; }
    SpectrumReceiver *spectrumReceiver() const { return m_spectrumReceiver.get(); }

private:
    std::unique_ptr<QThread> m_decoderThread;
    std::unique_ptr<SpectrumReceiver> m_spectrumReceiver;
    PacketDecoder *m_decoder; // destroyed by its thread as that thread finishes
    // Destroyed first, once the decoder has finished: it writes the decoder's last rows.
    std::unique_ptr<HistoryWriter> m_historyWriter;
};
