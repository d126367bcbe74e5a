#pragma once
// The wave header reader: reads the RIFF header of a sound file in memory
// ("WAVE" with PCM, extensible or XMA2 formats; "XWMA") and converts a file
// of the opposite byte order ("FFIR") in place, so that the buffer reads as
// a little-endian file afterwards. Free functions without state; any thread.

#include <cstdint>

#include "QXAudio/XAudio2/WaveHeaderInfo.h"

// Format tags of the wave format registry that the reader knows.
constexpr uint16_t WAVE_FORMAT_PCM = 1;
constexpr uint16_t WAVE_FORMAT_WMAUDIO2 = 0x161;
constexpr uint16_t WAVE_FORMAT_XMA2 = 0x166;
constexpr uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

// Reads the header in buffer[0, size) into info (not cleared first: start
// from a zeroed record). Buffers of 46 bytes or less leave info untouched.
// Every access stays inside the buffer; the data chunk's offset and size are
// recorded as the file says (its samples may run past a header-sized buffer).
// Callers test WAVE_HEADER_VALID.
void ParseWaveHeader(uint8_t* buffer, uint32_t size, WaveHeaderInfo& info);

// Whether a "fmt " chunk of chunkSize bytes with this tag can be read.
bool IsSupportedWaveFormat(uint16_t tag, uint32_t chunkSize);

// Converts a format chunk's fields in place from the opposite byte order;
// contents must hold the tag's layout (at most 52 bytes are touched).
void SwapWaveFormat(uint16_t tag, uint8_t* contents, uint32_t chunkSize);

// Converts 16- or 32-bit samples in place from the opposite byte order;
// other widths (24 bits for example) are left as they are.
void SwapSampleData(uint8_t* samples, uint32_t size, uint32_t bitsPerSample);
