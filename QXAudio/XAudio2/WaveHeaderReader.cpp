/*
 * Walks the chunks of a RIFF sound file in memory and records where the format, samples, seek
 * table and first loop lie. ParseWaveHeader takes the byte order from the first four bytes and
 * converts a reversed file during the same walk. The format chunk passes through
 * IsSupportedWaveFormat and SwapWaveFormat into the caller's buffer. The data chunk relies on that
 * copy for its tag and sample width, so the format must come first.
 */
#include "QXAudio/XAudio2/WaveHeaderReader.h"

#include <algorithm>
#include <cstring>

namespace {

// Assembled byte by byte, so the address needs no alignment and the result is the same on any
// host: bytes 10 00 00 00 (hex) read as 16.
uint32_t WaveReadU32(const uint8_t* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

uint16_t WaveReadU16(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }

void WaveReverse16(uint8_t* at) { std::swap(at[0], at[1]); }

void WaveReverse32(uint8_t* at) {
  std::swap(at[0], at[3]);
  std::swap(at[1], at[2]);
}

bool WaveChunkIs(const uint8_t* at, const char* id) { return std::memcmp(at, id, 4) == 0; }

// The base fields every format starts with: tag, channels, samples per
// second, average bytes per second, block align, bits per sample.
void WaveSwapBaseFields(uint8_t* contents) {
  WaveReverse16(contents);
  WaveReverse16(contents + 2);
  WaveReverse32(contents + 4);
  WaveReverse32(contents + 8);
  WaveReverse16(contents + 12);
  WaveReverse16(contents + 14);
}

}  // namespace

// The sizes admitted here guarantee that SwapWaveFormat finds every field it converts: 16 bytes
// for PCM, 32 for the extensible layout, 52 for XMA2.
bool IsSupportedWaveFormat(uint16_t tag, uint32_t chunkSize) {
  if (chunkSize < 14) return false;
  switch (tag) {
    case WAVE_FORMAT_PCM:
      return chunkSize >= 16;
    case WAVE_FORMAT_WMAUDIO2:
      return chunkSize == 18 || chunkSize == 40;
    case WAVE_FORMAT_XMA2:
      return chunkSize == 52;
    case WAVE_FORMAT_EXTENSIBLE:
      return chunkSize >= 40;
    default:
      return false;
  }
}

void SwapWaveFormat(uint16_t tag, uint8_t* contents, uint32_t chunkSize) {
  if (!contents) return;
  const bool extensibleLayout = tag == WAVE_FORMAT_EXTENSIBLE || (tag == WAVE_FORMAT_WMAUDIO2 && chunkSize == 40);
  if (tag == WAVE_FORMAT_PCM) {
    WaveSwapBaseFields(contents);
  } else if (tag == WAVE_FORMAT_WMAUDIO2 && chunkSize == 18) {
    WaveSwapBaseFields(contents);
    WaveReverse16(contents + 16);
  } else if (extensibleLayout) {
    WaveSwapBaseFields(contents);
    WaveReverse16(contents + 16);  // extra size
    WaveReverse16(contents + 18);  // valid bits per sample
    WaveReverse32(contents + 20);  // channel mask
    WaveReverse32(contents + 24);  // sub-format GUID: its u32 and two u16; the last eight bytes stay
    WaveReverse16(contents + 28);
    WaveReverse16(contents + 30);
  } else if (tag == WAVE_FORMAT_XMA2) {
    WaveSwapBaseFields(contents);
    WaveReverse16(contents + 16);  // extra size
    WaveReverse16(contents + 18);  // stream count
    for (uint32_t field = 0; field < 7; ++field) WaveReverse32(contents + 20 + 4 * field);
    // Loop count and encoder version at 48 and 49 are single bytes.
    WaveReverse16(contents + 50);  // block count
  }
}

void SwapSampleData(uint8_t* samples, uint32_t size, uint32_t bitsPerSample) {
  if (!samples || size == 0 || bitsPerSample < 16) return;
  if (bitsPerSample == 16) {
    for (uint32_t at = 0; at + 2 <= size; at += 2) WaveReverse16(samples + at);
  } else if (bitsPerSample == 32) {
    for (uint32_t at = 0; at + 4 <= size; at += 4) WaveReverse32(samples + at);
  }
}

void ParseWaveHeader(uint8_t* buffer, uint32_t size, WaveHeaderInfo& info) {
  if (!buffer || size <= 46 || !info.m_format) return;

  const bool swapped = WaveChunkIs(buffer, "FFIR");
  if (swapped) {
    info.m_flags |= WAVE_HEADER_SWAPPED;
    // Tag, size and form type are stored as reversed 32-bit words; the comparison with WAVE or
    // XWMA below needs them turned back.
    WaveReverse32(buffer);
    WaveReverse32(buffer + 4);
    WaveReverse32(buffer + 8);
  } else {
    info.m_flags &= ~uint32_t(WAVE_HEADER_SWAPPED);
  }

  auto invalid = [&info] { info.m_flags &= ~uint32_t(WAVE_HEADER_VALID); };

  if (WaveChunkIs(buffer + 8, "WAVE") || WaveChunkIs(buffer + 8, "XWMA")) {
    // Offsets are 64-bit so that no chunk size can wrap them; every access
    // below is checked against the bytes left in the buffer.
    uint64_t chunk = 12;
    // At least one byte must follow the chunk header, so the subtraction that yields left cannot
    // go below zero.
    while (chunk + 8 < size) {
      uint8_t* header = buffer + chunk;
      if (swapped) {
        WaveReverse32(header);
        WaveReverse32(header + 4);
      }
      const uint32_t chunkSize = WaveReadU32(header + 4);
      const uint64_t contentsOffset = chunk + 8;
      uint8_t* contents = header + 8;
      const uint64_t left = size - contentsOffset;

      if (WaveChunkIs(header, "fmt ")) {
        const uint32_t used = std::min<uint32_t>(chunkSize, WAVE_FORMAT_BUFFER_SIZE);
        // The tag takes two bytes even when the chunk claims fewer, hence the minimum of 2.
        if (left < std::max<uint32_t>(used, 2)) return invalid();
        uint16_t tag = WaveReadU16(contents);
        // The layout to convert depends on the tag, so the tag is turned round in a local while
        // the contents are still reversed.
        if (swapped) tag = uint16_t(tag << 8 | tag >> 8);
        if (!IsSupportedWaveFormat(tag, chunkSize)) return invalid();
        if (swapped) SwapWaveFormat(tag, contents, chunkSize);
        std::memcpy(info.m_format, contents, used);
        // A 16-byte PCM format gets 36 zero bytes here, so nothing from an earlier use of the
        // buffer remains.
        std::memset(info.m_format + used, 0, WAVE_FORMAT_BUFFER_SIZE - used);
        info.m_flags |= WAVE_HEADER_FORMAT_READ;
      } else if (WaveChunkIs(header, "data")) {
        if (!(info.m_flags & WAVE_HEADER_FORMAT_READ)) return invalid();
        info.m_dataOffset = uint32_t(contentsOffset);
        info.m_dataSize = chunkSize;
        const uint16_t tag = WaveReadU16(info.m_format);
        // XMA2 and WMA data is compressed, not a row of plain samples, so its bytes stay; the
        // sample width comes from the already converted format copy.
        if (swapped && tag != WAVE_FORMAT_XMA2 && tag != WAVE_FORMAT_WMAUDIO2) {
          // Only the samples inside the buffer are converted.
          SwapSampleData(contents, uint32_t(std::min<uint64_t>(chunkSize, left)), WaveReadU16(info.m_format + 14));
        }
      } else if (WaveChunkIs(header, "smpl")) {
        if (left < 32) return invalid();
        uint32_t loopCount = WaveReadU32(contents + 28);
        if (swapped) {
          uint8_t copy[4];
          std::memcpy(copy, contents + 28, 4);
          WaveReverse32(copy);
          loopCount = WaveReadU32(copy);
        }
        if (loopCount != 0) {
          // The first loop record begins at 36, with its start at 44 and its end at 48, so 52
          // bytes are needed.
          if (left < 52) return invalid();
          if (swapped) {
            WaveReverse32(contents + 44);
            WaveReverse32(contents + 48);
          }
          info.m_loopStart = WaveReadU32(contents + 44);
          info.m_loopEnd = WaveReadU32(contents + 48);
          info.m_flags |= WAVE_HEADER_LOOP_READ;
        }
      } else if (WaveChunkIs(header, "dpds")) {
        info.m_seekTableOffset = uint32_t(contentsOffset);
        info.m_seekTableCount = chunkSize / 4;
        if (swapped) {
          // The count may reach past the buffer; only whole entries inside it are converted, so
          // 100 claimed entries with 42 bytes left convert 10.
          const uint64_t inside = std::min<uint64_t>(info.m_seekTableCount, left / 4);
          for (uint64_t entry = 0; entry < inside; ++entry) WaveReverse32(contents + 4 * entry);
        }
      }
      // No pad byte follows a chunk of odd size.
      chunk = contentsOffset + chunkSize;
    }
  }

  const uint16_t tag = WaveReadU16(info.m_format);
  // Decided after the walk, so the seek table may stand before or after the data. An xWMA file
  // without one, or a file with an empty data chunk, is not valid.
  const bool valid = (info.m_flags & WAVE_HEADER_FORMAT_READ) && info.m_dataSize != 0 &&
                     (tag != WAVE_FORMAT_WMAUDIO2 || info.m_seekTableCount != 0);
  if (valid)
    info.m_flags |= WAVE_HEADER_VALID;
  else
    invalid();
}
