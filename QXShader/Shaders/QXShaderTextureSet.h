#pragma once
// QXShaderTextureSet: the nine texture paths lighting materials take their
// textures from (0 diffuse, 1 normal, 2 soft/rim/glow map, 3 height or
// detail, 4 environment map, 5 environment mask, 6 tint or layer, 7 specular
// or back-light mask, 8 unused here). Stored in model files as
// "QXShaderTextureSet": a u32 count, then that many strings of the stream's
// string table. Counted kit object; loading threads and the render thread.

#include "QXShader/Shaders/QXTextureSet.h"

#include "Platform/Gamebryo/NiFixedString.h"

class QXShaderTextureSet : public QXTextureSet {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  static constexpr uint32_t kSlotCount = 9;

  // A new empty set, in memory context 58 (also the model stream's factory).
  static QXShaderTextureSet* Create();
  static NiObject* CreateObject();

  const char* GetTexturePath(uint32_t slot) const override;
  // Through QXShaderManager::GetTexture (demand, mipmaps required; kind 1 for
  // slot 4); a path without a texture warns (TEXTURES) "Texture Set missing texture %s.".
  void GetTexture(uint32_t slot, NiPointer<NiTexture>& texture) override;
  void SetTexturePath(uint32_t slot, const char* path) override;

  // Kit stream: a stored count above nine reads nine slots, drops the rest
  // and warns (MODELS) naming the file; a count past the block is corrupt.
  void LoadBinary(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;

 private:
  NiFixedString m_akPaths[kSlotCount];
};

using QXShaderTextureSetPtr = NiPointer<QXShaderTextureSet>;
