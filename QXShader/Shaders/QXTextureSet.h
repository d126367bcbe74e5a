#pragma once
// QXTextureSet: the kit object that names the textures of a material by
// slot. Abstract: the shader texture set holds the paths.

#include <cstdint>

#include "Platform/Gamebryo/NiObject.h"
#include "Platform/Gamebryo/NiPointer.h"

class NiTexture;

class QXTextureSet : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // The slot's path, or null for an empty slot or a slot past the set.
  virtual const char* GetTexturePath(uint32_t slot) const = 0;
  // Replaces texture (counted) with the slot's texture, null when there is none.
  virtual void GetTexture(uint32_t slot, NiPointer<NiTexture>& texture) = 0;
  // Stores path in the slot (null or "" empties it).
  virtual void SetTexturePath(uint32_t slot, const char* path) = 0;

 protected:
  QXTextureSet() = default;
};
