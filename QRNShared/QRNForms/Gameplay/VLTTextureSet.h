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

class NiGeometry;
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

  // The shader step of a model texture swap (the hook QRNModelTextureSwap
  // calls): geometry whose shader property is a lighting (or grass) property
  // takes the textures of textureSet. A property that other geometry holds
  // too (clones share their properties) is first replaced by a copy of its
  // own, and a shared material by a unique one, so that only this geometry
  // changes; then the material takes the set's shader texture set, reloads
  // its textures and the property is set up again for the geometry. False
  // (nothing changed) for null arguments, a form that is no VLTTextureSet
  // or another property. Whichever thread attaches the model.
  static bool RetextureGeometry(NiGeometry* geometry, QRNForm* textureSet);
};
