#pragma once
// QRNImagePreview: the picture a dialog's picture control shows for an image
// file (the top level of a DDS: 32-bit colour or DXT1/3/5), kept as 32-bit
// BGRA rows, top row first, and stretched into the control when drawn.
// UI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Win32/Win32User.h"

class QRNImagePreview {
 public:
  // The picture of the file at path (a data path, found as the data files
  // are). maxSize 0 accepts any size, otherwise an image larger in either
  // direction is refused; checkMipmaps refuses images with mipmaps;
  // alphaRule shows an image whose pixels all have one colour as the grey
  // levels of its alpha channel. Null, with an EDITOR warning, for a
  // missing, unreadable or refused file.
  static std::unique_ptr<QRNImagePreview> Create(const char* path, int32_t maxSize, bool checkMipmaps,
                                                 bool alphaRule);

  uint32_t GetWidth() const { return m_width; }
  uint32_t GetHeight() const { return m_height; }
  // BGRA words (blue in the low byte), m_width per row, top row first.
  const std::vector<uint32_t>& GetPixels() const { return m_pixels; }
  // Stretches the picture into rect (colour-on-colour stretching).
  void Draw(HDC dc, const RECT& rect) const;

 private:
  QRNImagePreview() = default;

  uint32_t m_width = 0;
  uint32_t m_height = 0;
  std::vector<uint32_t> m_pixels;
};
