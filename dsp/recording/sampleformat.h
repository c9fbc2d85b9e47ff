#pragma once
// The sample layouts of recordings: complex (I/Q pairs) for the SDR path, real for sound.

#include <QString>

#include <cstddef>
#include <optional>

enum class SampleFormat { Cu8, Ci8, Ci16Le, Cf32Le, Ru8, Ri8, Ri16Le, Rf32Le };

// The SigMF datatype name ("cu8", "ci16_le", "rf32_le", ...).
QString sampleFormatName(SampleFormat format);
// The format of a SigMF datatype name; none for a layout this reader does not take.
std::optional<SampleFormat> sampleFormatFromName(const QString &name);
// The complex format of the tool's --format option (cu8, cs8, cs16, cf32); none for another.
std::optional<SampleFormat> sampleFormatFromOption(const QString &option);
// The datatypes sampleFormatFromName takes, for error texts.
QString supportedSampleFormatNames();

bool isComplexFormat(SampleFormat format);
// Bytes of one sample of one channel, and of one frame (an I/Q pair or one real value).
int bytesPerValue(SampleFormat format);
int bytesPerFrame(SampleFormat format);

// Turns count little-endian values into floats: integers scaled to -1 .. 1 (unsigned ones
// centred on 128), floats as they are.
void valuesToFloats(SampleFormat format, const char *bytes, std::size_t count, float *out);
