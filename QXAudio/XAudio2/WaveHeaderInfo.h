#pragma once
// WaveHeaderInfo: what the wave header reader found in a sound file's RIFF
// header (sample format, where the samples are, the xWMA seek table, the
// first sampler loop). Offsets count from the start of the file's buffer.

#include <cstdint>

// Flags of WaveHeaderInfo::m_flags.
enum WaveHeaderFlags : uint32_t {
  WAVE_HEADER_VALID = 1,        // a format, samples and (xWMA) a seek table were found
  WAVE_HEADER_FORMAT_READ = 2,  // m_format holds a "fmt " chunk
  WAVE_HEADER_LOOP_READ = 4,    // m_loopStart / m_loopEnd hold a "smpl" loop
  WAVE_HEADER_SWAPPED = 8,      // the file was in the opposite byte order (now converted)
};

// Size of the format buffer the caller hands in: the largest format read.
constexpr uint32_t WAVE_FORMAT_BUFFER_SIZE = 52;

struct WaveHeaderInfo {
  // Caller-owned buffer of WAVE_FORMAT_BUFFER_SIZE bytes: the "fmt " chunk's
  // contents, cut or filled with zero bytes to that size.
  uint8_t* m_format = nullptr;
  uint32_t m_dataOffset = 0;       // offset of the "data" chunk's contents
  uint32_t m_dataSize = 0;         // size of the "data" chunk's contents in bytes (as the file says)
  uint32_t m_seekTableOffset = 0;  // offset of the "dpds" chunk's contents
  uint32_t m_seekTableCount = 0;   // 32-bit entries of the "dpds" chunk (as the file says)
  uint32_t m_loopStart = 0;        // first "smpl" loop's start
  uint32_t m_loopEnd = 0;          // first "smpl" loop's end
  uint32_t m_flags = 0;            // WaveHeaderFlags
};
