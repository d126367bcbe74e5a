#pragma once
// TerrainVisibilityData: which distant-terrain nodes an exterior cell can see
// (sub-record TVDT): a bit per node index, or no bits at all, which sees
// every node. Read from and written back as the sub-record. UI thread only.

#include <cstdint>
#include <memory>

#include "QRNShared/DistantTerrain/VisibilityBits.h"

class QRNFile;
class VLTTerrainNode;

class TerrainVisibilityData {
 public:
  static constexpr uint32_t kTVDT = 0x54445654u;  // "TVDT"

  TerrainVisibilityData() = default;
  explicit TerrainVisibilityData(std::unique_ptr<VisibilityBits> bits) : m_bits(std::move(bits)) {}

  // Reads the file's current sub-record of n bytes as 8 x n bits: (n + 3) / 4
  // words, a short last word padded with zero bytes.
  void Load(QRNFile* file);
  // Appends the TVDT sub-record (its whole words, in the save's byte order);
  // nothing for an empty set.
  void Save() const;

  // True without bits; false for a null node (reported) or an index past the
  // words; otherwise the node's bit.
  bool QVisible(const VLTTerrainNode* node) const;

  uint32_t GetBitCount() const { return m_bits != nullptr ? m_bits->GetBitCapacity() : 0; }
  bool IsBitSet(uint32_t bit) const { return m_bits != nullptr && m_bits->IsSet(bit); }
  const VisibilityBits* GetBits() const { return m_bits.get(); }
  bool operator==(const TerrainVisibilityData& other) const;

 private:
  std::unique_ptr<VisibilityBits> m_bits;
};
