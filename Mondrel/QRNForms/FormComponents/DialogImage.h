#pragma once
// DialogImage: a texture or icon shown in an owner-drawn dialog item. It is
// loaded from the data folder through the kit's image converter (DDS) or the
// OLE picture loader (JPEG), checked against a size rule and for mipmaps,
// and kept as one block: a 40-byte bitmap information header (top-down,
// 32 bits per pixel) followed by the pixels as blue, green, red, alpha bytes.
// UI thread only.

#include <cstdint>
#include <memory>

#include "Platform/Win32/Win32User.h"

class NiPixelData;

class DialogImage {
 public:
  DialogImage() = default;
  ~DialogImage();
  DialogImage(const DialogImage&) = delete;
  DialogImage& operator=(const DialogImage&) = delete;

  // Largest side accepted (pixels); a larger picture is refused before its block is allocated.
  static constexpr uint32_t kMaxSide = 8192;
  static constexpr uint32_t kHeaderSize = 40;
  static constexpr uint32_t kBlockExtra = 44;

  // Fills the image from the file at path (a leading "Data\" is dropped).
  // sizeRule -N demands exactly N x N pixels, N at most N x N, 0 anything;
  // rejectMipmaps refuses images with more than one level; greyFromAlpha
  // shows an image of one colour as the grey levels of its alpha. Every
  // refusal leaves the image empty, with a TEXTURES warning. Returns *this.
  DialogImage& Load(const char* path, int32_t sizeRule, bool rejectMipmaps, bool greyFromAlpha);
  // Fills the image from pixel data (converted to 32-bit RGBA); name is the
  // file named in the warning when it cannot be converted (image unchanged then).
  void SetFromPixelData(const NiPixelData& data, bool swapRedBlue, bool greyFromAlpha, const char* name = "");
  // Stretches the pixels into the record's rectangle (colour-on-colour, SRCCOPY).
  void Draw(const DRAWITEMSTRUCT& item) const;

  bool IsEmpty() const { return m_block == nullptr; }
  uint32_t GetWidth() const { return m_width; }
  uint32_t GetHeight() const { return m_height; }
  // The header, then the pixels (null when empty).
  const uint8_t* GetBlock() const { return m_block.get(); }
  // One pixel as 0xAARRGGBB (0 out of range or when empty).
  uint32_t GetPixel(uint32_t x, uint32_t y) const;

 private:
  void Clear();
  // A new block with its header for width x height; false (image empty) when it cannot be had.
  bool Allocate(uint32_t width, uint32_t height);
  uint8_t* Pixels() { return m_block.get() + kHeaderSize; }
  // The JPEG path of Load.
  void LoadPicture(const char* foundPath);

  std::unique_ptr<uint8_t[]> m_block;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
};
