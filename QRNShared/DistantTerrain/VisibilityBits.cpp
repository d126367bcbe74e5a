/*
 * Sizes the word storage for a bit count, then tests, changes and counts bits through GetWords,
 * checking each word index against m_wordCount first.
 */
#include "QRNShared/DistantTerrain/VisibilityBits.h"

#include <bit>

// The sum is taken in 64 bits because count + 31 would wrap for counts near the 32-bit maximum.
VisibilityBits::VisibilityBits(uint32_t count, bool allSet) : m_wordCount(uint32_t((uint64_t(count) + 31) / 32)) {
  const uint32_t fill = allSet ? 0xFFFFFFFFu : 0u;
  if (m_wordCount > 1) {
    m_heap = std::make_unique<uint32_t[]>(m_wordCount);
    for (uint32_t i = 0; i < m_wordCount; ++i) m_heap[i] = fill;
  } else {
    m_inline = fill;
  }
}

bool VisibilityBits::IsSet(uint32_t bit) const {
  return bit / 32 < m_wordCount && (GetWords()[bit / 32] & (1u << (bit % 32))) != 0;
}

void VisibilityBits::Set(uint32_t bit) {
  if (bit / 32 < m_wordCount) GetWords()[bit / 32] |= 1u << (bit % 32);
}

void VisibilityBits::Clear(uint32_t bit) {
  if (bit / 32 < m_wordCount) GetWords()[bit / 32] &= ~(1u << (bit % 32));
}

uint32_t VisibilityBits::CountSet(uint32_t count) const {
  uint32_t set = 0;
  const uint32_t* words = GetWords();
  for (uint32_t word = 0; word < m_wordCount && word * 32 < count; ++word) {
    uint32_t bits = words[word];
    const uint32_t left = count - word * 32;
    // Masks a partly counted word: for count 40, word 1 has left = 8 and mask 0xFF.
    if (left < 32) bits &= (1u << left) - 1;
    set += uint32_t(std::popcount(bits));
  }
  return set;
}
