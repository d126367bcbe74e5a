#pragma once
// TextureAtlas2D: a two-dimensional atlas (kind 2) of the atlas builder,
// made for a first texture and then asked to take further ones. Its texture
// lives in system memory with the dynamic usage.

#include "QXMain/NVTextureAtlas/TextureObject.h"

#include <memory>

class AtlasOptions;
class Packer;

class TextureAtlas2D : public TextureObject {
 public:
  // Names the atlas "<-o><number>.dds", creates its texture in the first
  // texture's format at the size the options and the device allow, and
  // inserts the first texture. Failures go to standard error; the object
  // exists in every case (without a texture it refuses every texture).
  TextureAtlas2D(TextureObject* first, const AtlasOptions& options, int32_t number);
  ~TextureAtlas2D() override;

  D3DFORMAT GetFormat() const override;
  uint32_t GetTexelCount() const override;
  uint32_t GetWidth() const override;
  uint32_t GetHeight() const override;
  bool Insert(TextureObject* texture) override;
  // Halves width and height while the halves cut off hold no texture.
  void Shrink() override;
  // Writes the atlas as a DDS file under its name.
  HRESULT Save() override;

  int32_t GetNumber() const { return m_number; }
  IDirect3DTexture9* GetAtlasTexture() const { return m_atlasTexture; }
  const Packer* GetPacker() const { return m_packer.get(); }

 private:
  int32_t m_number;
  IDirect3DTexture9* m_atlasTexture = nullptr;
  std::unique_ptr<Packer> m_packer;
};
