#pragma once
// VisibilityBits: a fixed-size bit array over the distant-terrain node
// indices. Bit i is bit (i mod 32) of word (i / 32); a set of one word keeps
// it inline, larger sets keep their words on the heap.

#include <cstdint>
#include <memory>

class VisibilityBits {
 public:
  // (count + 31) / 32 words, every bit set (allSet) or clear.
  VisibilityBits(uint32_t count, bool allSet);
  VisibilityBits(const VisibilityBits&) = delete;
  VisibilityBits& operator=(const VisibilityBits&) = delete;

  uint32_t GetWordCount() const { return m_wordCount; }
  // The bits the words hold (32 per word).
  uint32_t GetBitCapacity() const { return m_wordCount * 32; }
  bool IsInline() const { return m_heap == nullptr; }
  const uint32_t* GetWords() const { return m_heap != nullptr ? m_heap.get() : &m_inline; }
  uint32_t* GetWords() { return m_heap != nullptr ? m_heap.get() : &m_inline; }

  // Bits past the words read clear and are not written.
  bool IsSet(uint32_t bit) const;
  void Set(uint32_t bit);
  void Clear(uint32_t bit);
  // The set bits among the first count.
  uint32_t CountSet(uint32_t count) const;

 private:
  uint32_t m_wordCount;
  uint32_t m_inline = 0;
  std::unique_ptr<uint32_t[]> m_heap;
};
