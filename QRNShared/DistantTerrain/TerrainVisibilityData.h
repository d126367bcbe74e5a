#pragma once
// TerrainVisibilityData: the terrain visibility bits of an exterior cell
// (sub-record TVDT): a bit array of (size x 8) bits held as 32-bit words,
// read from and written back as the sub-record. UI thread only.

#include <cstdint>
#include <vector>

class QRNFile;

class TerrainVisibilityData {
 public:
  static constexpr uint32_t kTVDT = 0x54445654u;  // "TVDT"

  // Reads the file's current sub-record: (size / 4) words of (size x 8) bits.
  void Load(QRNFile* file);
  // Appends the TVDT sub-record (its words, in the save's byte order).
  void Save() const;

  uint32_t GetBitCount() const { return m_bitCount; }
  bool IsBitSet(uint32_t bit) const;
  const std::vector<uint32_t>& GetWords() const { return m_words; }
  bool operator==(const TerrainVisibilityData& other) const {
    return m_bitCount == other.m_bitCount && m_words == other.m_words;
  }

 private:
  std::vector<uint32_t> m_words;
  uint32_t m_bitCount = 0;
};
