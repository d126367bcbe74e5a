/*
 * Reads uncompressed colour, uncompressed grey and run-length colour TGA data into top-down
 * A8R8G8B8 texels. Parse checks the header, decodes into a buffer in file order, then moves or
 * flips that into the image. The image is written only after every check has passed, so a failure
 * leaves it untouched.
 */
#include "Platform/D3D9/TGAFile.h"

#include <algorithm>

namespace {

constexpr size_t kHeaderSize = 18;

// Little-endian whatever the host: bytes 0x00 0x01 give 256.
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// One stored pixel (blue, green, red[, alpha], or grey) as A8R8G8B8.
uint32_t Texel(const uint8_t* p, UINT bytesPerPixel) {
  // Grey fills all three colour channels: 0x80 becomes 0xFF808080.
  if (bytesPerPixel == 1) return 0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[0]) << 8) | p[0];
  const uint32_t alpha = bytesPerPixel == 4 ? p[3] : 0xFFu;
  return (alpha << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

}  // namespace

bool TGAFile::LooksLikeTGA(const uint8_t* data, size_t size) {
  if (data == nullptr || size < kHeaderSize) return false;
  if (size >= 4 && data[0] == 'D' && data[1] == 'D' && data[2] == 'S' && data[3] == ' ') return false;
  const uint8_t type = data[2];
  // TGA has no signature at its start, so the header fields decide: no colour map, and type 2
  // (colour), 3 (grey) or 10 (run-length colour).
  return data[1] == 0 && (type == 2 || type == 3 || type == 10);
}

HRESULT TGAFile::Parse(const uint8_t* data, size_t size, TGAImage* image) {
  if (data == nullptr || image == nullptr) return D3DERR_INVALIDCALL;
  if (!LooksLikeTGA(data, size)) return D3DXERR_INVALIDDATA;
  const uint8_t idLength = data[0];
  const uint8_t type = data[2];
  const UINT width = Read16(data + 12);
  const UINT height = Read16(data + 14);
  const uint8_t bits = data[16];
  const uint8_t descriptor = data[17];
  const bool grey = type == 3;
  if (grey ? bits != 8 : (bits != 24 && bits != 32)) return D3DXERR_INVALIDDATA;
  if (width == 0 || height == 0 || width > kMaxSize || height > kMaxSize) return D3DXERR_INVALIDDATA;
  if ((descriptor & 0x10) != 0) return D3DXERR_INVALIDDATA;  // right-to-left rows
  const bool topDown = (descriptor & 0x20) != 0;
  const UINT bytesPerPixel = bits / 8u;

  size_t at = kHeaderSize + idLength;
  // Keeps at within size, so that size - at below cannot wrap.
  if (at > size) return D3DXERR_INVALIDDATA;
  const size_t count = static_cast<size_t>(width) * height;
  std::vector<uint32_t> stored(count);  // in file order
  if (type == 10) {
    size_t done = 0;
    while (done < count) {
      if (at >= size) return D3DXERR_INVALIDDATA;
      const uint8_t packet = data[at++];
      // The low seven bits hold the length minus one: 0x83 repeats one texel 4 times, 0x02 is
      // followed by 3 separate texels. Runs are counted against the whole image, so a packet may
      // cross a row end.
      const size_t run = (packet & 0x7Fu) + 1u;
      if (run > count - done) return D3DXERR_INVALIDDATA;
      if ((packet & 0x80u) != 0) {
        if (size - at < bytesPerPixel) return D3DXERR_INVALIDDATA;
        const uint32_t texel = Texel(data + at, bytesPerPixel);
        at += bytesPerPixel;
        for (size_t i = 0; i < run; ++i) stored[done++] = texel;
      } else {
        // Dividing the bytes left avoids a product that could overflow.
        if ((size - at) / bytesPerPixel < run) return D3DXERR_INVALIDDATA;
        for (size_t i = 0; i < run; ++i, at += bytesPerPixel) stored[done++] = Texel(data + at, bytesPerPixel);
      }
    }
  } else {
    if ((size - at) / bytesPerPixel < count) return D3DXERR_INVALIDDATA;
    for (size_t i = 0; i < count; ++i, at += bytesPerPixel) stored[i] = Texel(data + at, bytesPerPixel);
  }

  image->width = width;
  image->height = height;
  // Grey and 24-bit files store no alpha, so their 0xFF filler is marked as unused by the X8
  // format.
  image->format = bits == 32 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  if (topDown) {
    image->texels = std::move(stored);
  } else {
    image->texels.assign(count, 0);
    // File rows run bottom to top: with height 4, stored row 0 lands in row 3.
    for (UINT row = 0; row < height; ++row)
      std::copy(stored.begin() + static_cast<ptrdiff_t>(row) * width,
                stored.begin() + static_cast<ptrdiff_t>(row + 1) * width,
                image->texels.begin() + static_cast<ptrdiff_t>(height - 1 - row) * width);
  }
  return D3D_OK;
}
