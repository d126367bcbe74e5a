#pragma once
// VLTTextureSet: the texture set form (type 7) as far as the land textures and
// the landscape tool windows use it: its eight texture paths (slot 0 the
// diffuse map, slot 1 the normal map), relative to "Data\Textures\". The
// record's own sub-records are still kept and written back by the
// placeholder it derives from. UI thread only.

#include <cstdint>
#include <string>

#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class QXShaderTextureSet;

class VLTTextureSet : public QRNPlaceholderForm {
 public:
  static constexpr uint32_t kSlotCount = 8;

  VLTTextureSet() : QRNPlaceholderForm(kFormTypeTXST) {}

  // The path of a slot ("" for an empty slot or a slot past 7).
  const char* GetTexturePath(uint32_t slot) const { return slot < kSlotCount ? m_paths[slot].c_str() : ""; }
  // Stores a slot's path (null empties it); slots past 7 are ignored.
  void SetTexturePath(uint32_t slot, const char* path) {
    if (slot < kSlotCount) m_paths[slot] = path != nullptr ? path : "";
  }

 private:
  std::string m_paths[kSlotCount];

 public:
  // A new shader texture set holding "Data\Textures\" + the path of each
  // non-empty slot, made in memory context 97.
  NiPointer<QXShaderTextureSet> CreateShaderTextureSet() const;
};
