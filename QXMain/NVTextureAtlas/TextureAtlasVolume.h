#pragma once
// TextureAtlasVolume: a volume atlas (kind 3) of the atlas builder whose
// slices each hold one source texture of the first texture's size (top
// level only).

#include "QXMain/NVTextureAtlas/TextureObject.h"

#include <memory>

class AtlasOptions;
class Packer;

class TextureAtlasVolume : public TextureObject {
 public:
  // As TextureAtlas2D, with the first texture's width and height and the
  // depth the options and the device allow.
  TextureAtlasVolume(TextureObject* first, const AtlasOptions& options, int32_t number);
  ~TextureAtlasVolume() override;

  D3DFORMAT GetFormat() const override;
  bool IsFormatAccepted(D3DFORMAT format) const override;
  uint32_t GetTexelCount() const override;
  uint32_t GetWidth() const override;
  uint32_t GetHeight() const override;
  uint32_t GetDepth() const;
  bool Insert(TextureObject* texture) override;
  // Cuts the depth to the used slices, rounded up to a power of two.
  void Shrink() override;
  HRESULT Save() override;

  int32_t GetNumber() const { return m_number; }
  IDirect3DVolumeTexture9* GetAtlasTexture() const { return m_atlasTexture; }
  const Packer* GetPacker() const { return m_packer.get(); }
  // The result of the last Shrink (D3D_OK when it had nothing to do).
  HRESULT GetShrinkResult() const { return m_shrinkResult; }

 private:
  int32_t m_number;
  IDirect3DVolumeTexture9* m_atlasTexture = nullptr;
  std::unique_ptr<Packer> m_packer;
  HRESULT m_shrinkResult = D3D_OK;
};
