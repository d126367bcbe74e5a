#pragma once
// Blocks of 32-bit words that object records keep in sub-record layout
// (combat style groups, explosion and projectile data): read over the
// block's current values, so a sub-record shorter than its block replaces
// only its leading bytes and a word cut inside keeps the tail of its old
// value, in either byte order. UI thread.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "QRNShared/FormComponents/QRNRecordBuffer.h"

namespace ObjectRecordWords {

constexpr uint32_t kMaxWords = 32;

// Overlays size bytes of data (file order, swapped as the file needs) on
// words[0..count); bytes past count words are ignored.
inline void Overlay(uint32_t* words, uint32_t count, const uint8_t* data, uint32_t size, bool swapped) {
  count = std::min(count, kMaxWords);
  uint8_t image[kMaxWords * 4];
  for (uint32_t i = 0; i < count; ++i) QRNRecordBuffer::PutUInt32(image + 4 * i, words[i], swapped);
  if (data != nullptr) std::memcpy(image, data, std::min(size, count * 4));
  for (uint32_t i = 0; i < count; ++i) words[i] = QRNRecordBuffer::GetUInt32(image + 4 * i, swapped);
}

// The words in file order into out (count x 4 bytes).
inline void Write(const uint32_t* words, uint32_t count, uint8_t* out, bool swapped) {
  for (uint32_t i = 0; i < count; ++i) QRNRecordBuffer::PutUInt32(out + 4 * i, words[i], swapped);
}

}  // namespace ObjectRecordWords
