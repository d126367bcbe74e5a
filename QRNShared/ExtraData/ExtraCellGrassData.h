#pragma once
// ExtraCellGrassData (extra type 169): the grass a cell contributes to, one
// entry per grass geometry, owned. Two extras never count as different; a
// copy of a cell does not take them (the grass manager builds them per cell).

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"
#include "QXCore/QXTArray.h"
#include "QXMain/QXMultiStreamInstanceTriShape.h"
#include "QXSystem/QXFixedString.h"

// Which grass geometry: the grass form and the block of 12 x 12 cells it
// covers, block X in the low 16 bits and block Y in the high 16 bits.
struct GrassGeometryKey {
  uint32_t m_formID = 0;
  uint32_t m_blocks = 0;
  bool operator==(const GrassGeometryKey& other) const {
    return m_formID == other.m_formID && m_blocks == other.m_blocks;
  }
};

struct CellGrassEntry {
  GrassGeometryKey m_key;
  // The model's full path, beginning "meshes\".
  QXFixedString m_modelPath;
  // The instanced geometry (counted).
  NiPointer<QXMultiStreamInstanceTriShape> m_geometry;
  // The instance groups this cell added to the geometry.
  QXTArray<uint32_t> m_groupIndices;
};

class ExtraCellGrassData : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraCellGrassData;
  ExtraCellGrassData() : QXExtraData(kExtraCellGrassData) {}

  // Takes ownership; returns the entry.
  CellGrassEntry* AddEntry(std::unique_ptr<CellGrassEntry> entry) {
    if (entry == nullptr) return nullptr;
    m_entries.push_back(std::move(entry));
    return m_entries.back().get();
  }
  uint32_t GetCount() const { return uint32_t(m_entries.size()); }
  CellGrassEntry* GetEntry(uint32_t index) const { return index < m_entries.size() ? m_entries[index].get() : nullptr; }
  // The first entry of that grass form, or null.
  CellGrassEntry* FindByFormID(uint32_t formID) const {
    for (const std::unique_ptr<CellGrassEntry>& entry : m_entries) {
      if (entry->m_key.m_formID == formID) return entry.get();
    }
    return nullptr;
  }

 private:
  std::vector<std::unique_ptr<CellGrassEntry>> m_entries;
};
