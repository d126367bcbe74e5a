// libFuzzer target for the wave header reader: every input is read as a
// sound file's header (a copy, since byte-swapped files are converted in
// place). Damaged input must be read within the buffer, never crash.
// WaveHeaderSeeds writes the seed headers.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "QXAudio/XAudio2/WaveHeaderReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  std::vector<uint8_t> buffer(data, data + size);
  uint8_t format[WAVE_FORMAT_BUFFER_SIZE] = {};
  WaveHeaderInfo info;
  info.m_format = format;
  ParseWaveHeader(buffer.data(), uint32_t(buffer.size()), info);
  return 0;
}
