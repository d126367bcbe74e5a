#pragma once
// TextureObject: a texture of the atlas builder. This class is the source
// texture (kind 1), loaded from a file through D3DX and placed into an atlas;
// TextureAtlas2D and TextureAtlasVolume derive from it for the atlases.
// Errors go to standard error, as for a command-line tool.

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3DX9.h"

#include <cstdint>
#include <string>

class AtlasOptions;

class TextureObject {
 public:
  enum class Kind : int32_t { Source = 1, Atlas2D = 2, AtlasVolume = 3 };

  // Where a texture's texels lie in the atlas, as fractions of its size.
  struct Coordinates {
    float uOffset = 0.0f;
    float vOffset = 0.0f;
    float uScale = 0.0f;
    float vScale = 0.0f;
  };

  // A source texture of fileName on device (not loaded yet). The device is
  // not referenced: it must outlive the object.
  TextureObject(IDirect3DDevice9* device, const char* fileName);
  virtual ~TextureObject();
  TextureObject(const TextureObject&) = delete;
  TextureObject& operator=(const TextureObject&) = delete;

  // The D3DFORMAT of level 0; D3DFMT_UNKNOWN without a texture.
  virtual D3DFORMAT GetFormat() const;
  // Whether a texture of this format can go into this object (sources and
  // two-dimensional atlases: the two-dimensional atlas formats).
  virtual bool IsFormatAccepted(D3DFORMAT format) const;
  virtual uint32_t GetTexelCount() const;
  virtual uint32_t GetWidth() const;
  virtual uint32_t GetHeight() const;
  // Atlas operations; a source texture takes nothing, shrinks nothing and saves nothing.
  virtual bool Insert(TextureObject* texture);
  virtual void Shrink();
  virtual HRESULT Save();

  // Loads the file, scaled so that neither side exceeds maximumDimension
  // (aspect kept), as A8R8G8B8 with a full mip chain in system memory.
  // 0 on success, else the failure's result code.
  [[nodiscard]] HRESULT Load(int32_t maximumDimension);
  // Records where the texture was put (texels; slice of a volume atlas).
  void SetPlace(TextureObject* atlas, int32_t x, int32_t y, int32_t width, int32_t height, int32_t slice);
  // Texture coordinates of the texture's place, half-texel inset with "-halftexel".
  Coordinates GetAtlasCoordinates(const AtlasOptions& options) const;

  IDirect3DDevice9* GetDevice() const { return m_device; }
  const char* GetFileName() const { return m_fileName.c_str(); }
  Kind GetKind() const { return m_kind; }
  // The loaded source texture (null before Load or after a failed one). Not a new reference.
  IDirect3DTexture9* GetTexture() const { return m_texture; }
  TextureObject* GetAtlas() const { return m_atlas; }
  int32_t GetX() const { return m_x; }
  int32_t GetY() const { return m_y; }
  int32_t GetPlacedWidth() const { return m_placedWidth; }
  int32_t GetPlacedHeight() const { return m_placedHeight; }
  int32_t GetSlice() const { return m_slice; }

  // Formats that two-dimensional atlases take.
  static bool IsAtlas2DFormat(D3DFORMAT format);
  // Bits per texel of a format (0 for one not known to the atlas builder).
  static uint32_t GetBitsPerTexel(D3DFORMAT format);
  static bool IsBlockFormat(D3DFORMAT format);
  // Copies a width x height texel region between two locked levels, row by
  // row (rows of 4 x 4 blocks for DXT formats), each side with its own pitch.
  static void CopyTexels(const D3DLOCKED_RECT& source, const D3DLOCKED_RECT& destination, D3DFORMAT format,
                         uint32_t width, uint32_t height);

 protected:
  TextureObject(IDirect3DDevice9* device, Kind kind);
  void SetFileName(std::string fileName) { m_fileName = std::move(fileName); }

 private:
  IDirect3DDevice9* m_device;
  std::string m_fileName;
  Kind m_kind;
  IDirect3DTexture9* m_texture = nullptr;
  TextureObject* m_atlas = nullptr;
  int32_t m_x = 0;
  int32_t m_y = 0;
  int32_t m_placedWidth = 0;
  int32_t m_placedHeight = 0;
  int32_t m_slice = 0;
};
