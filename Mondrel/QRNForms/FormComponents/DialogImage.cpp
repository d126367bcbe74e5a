/*
 * Turns an image file or pixel data into one memory block that Windows can draw directly as a
 * device-independent bitmap. Load finds the file, applies the size and mipmap rules to what the
 * image converter read, and hands the decompressed pixels to SetFromPixelData; when that leaves
 * the image empty and the found name contains ".jpg", LoadPicture tries OLE instead. Both routes
 * get their block from Allocate, which writes the header that Draw later passes to GDI. An image
 * is empty exactly when it has no block, and Load starts by clearing, so an early return leaves
 * nothing old behind.
 */
#include "Mondrel/QRNForms/FormComponents/DialogImage.h"

#include <cstring>
#include <new>
#include <vector>

#include "Platform/Gamebryo/NiImageConverter.h"
#include "Platform/Gamebryo/NiPixelData.h"
#include "Platform/Ole/OlePicture.h"
#include "QXMain/MessageHandler.h"
#include "QXResource/FileFinder.h"
#include "QXShader/DecompressTexturePixels.h"
#include "QXSystem/QXFile.h"

#include "Platform/Win32/Win32Crt.h"

namespace {

constexpr uint32_t kReadBufferSize = 0x10000;

// Where a channel sits in a pixel of a format, read as a little-endian word.
struct ChannelLayout {
  // A mask isolates a channel in the pixel word and the shift brings it down to 0 to 255. With
  // D3DFMT_A8R8G8B8, the word 0x80FF4020 gives red 0xFF, green 0x40, blue 0x20 and alpha 0x80. A
  // zero alpha mask makes alpha read as 0.
  uint32_t mask[4];  // red, green, blue, alpha
  uint32_t shift[4];
  uint32_t bytesPerPixel;
};

bool LayoutOf(D3DFORMAT format, ChannelLayout& layout) {
  switch (format) {
    case D3DFMT_A8B8G8R8:  // bytes red, green, blue, alpha
      layout = {{0xFFu, 0xFF00u, 0xFF0000u, 0xFF000000u}, {0, 8, 16, 24}, 4};
      return true;
    case D3DFMT_A8R8G8B8:
      layout = {{0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u}, {16, 8, 0, 24}, 4};
      return true;
    case D3DFMT_X8R8G8B8:
      layout = {{0xFF0000u, 0xFF00u, 0xFFu, 0}, {16, 8, 0, 0}, 4};
      return true;
    case D3DFMT_R8G8B8:
      layout = {{0xFF0000u, 0xFF00u, 0xFFu, 0}, {16, 8, 0, 0}, 3};
      return true;
    default:
      return false;
  }
}

bool EndsWithBackslash(const char* path) {
  const size_t length = std::strlen(path);
  return length != 0 && path[length - 1] == '\\';
}

// Matches the extension anywhere in the path and in any case, so "a.JPG" and "a.jpg.bak" both
// count.
bool ContainsJpg(const char* path) {
  for (const char* p = path; *p != '\0'; ++p) {
    if (_strnicmp(p, ".jpg", 4) == 0) return true;
  }
  return false;
}

}  // namespace

DialogImage::~DialogImage() = default;

void DialogImage::Clear() {
  m_block.reset();
  m_width = m_height = 0;
}

bool DialogImage::Allocate(uint32_t width, uint32_t height) {
  Clear();
  // The side limit also bounds the byte count: 8192 x 8192 x 4 is 268435456, so the sum below fits
  // size_t even when that has 32 bits.
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return false;
  // The pixels start right after the 40-byte header, so the 4 further bytes of kBlockExtra lie
  // unused and zeroed at the end. They keep the block at least as large as a BITMAPINFO, the type
  // Draw casts it to.
  const size_t bytes = kBlockExtra + size_t(width) * height * 4;
  m_block.reset(new (std::nothrow) uint8_t[bytes]);
  if (m_block == nullptr) return false;
  std::memset(m_block.get(), 0, bytes);
  BITMAPINFOHEADER header = {};
  header.biSize = kHeaderSize;
  header.biWidth = LONG(width);
  header.biHeight = -LONG(height);  // rows run top-down
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  static_assert(sizeof(BITMAPINFOHEADER) == kHeaderSize, "the header is 40 bytes");
  std::memcpy(m_block.get(), &header, kHeaderSize);
  m_width = width;
  m_height = height;
  return true;
}

uint32_t DialogImage::GetPixel(uint32_t x, uint32_t y) const {
  if (m_block == nullptr || x >= m_width || y >= m_height) return 0;
  // Rows have no padding, as 32-bit pixels are already aligned. In an image 4 pixels wide, pixel
  // (1, 2) lies at 40 + (2 * 4 + 1) * 4 = 76.
  const uint8_t* p = m_block.get() + kHeaderSize + (size_t(y) * m_width + x) * 4;
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

DialogImage& DialogImage::Load(const char* path, int32_t sizeRule, bool rejectMipmaps, bool greyFromAlpha) {
  Clear();
  if (path == nullptr || path[0] == '\0' || EndsWithBackslash(path)) return *this;
  // The prefix is compared without regard to case. The search, the reading and the warnings below
  // all use the shortened path.
  if (_strnicmp(path, "Data\\", 5) == 0) path += 5;

  FileFinder* finder = FileFinder::GetCurrent();
  char found[QXFile::kMaxPath] = {};
  if (finder == nullptr || finder->FindFile(path, found, 0, FileFinder::kAllTypes) == FileFinder::kNotFound) {
    ReportWarning(WarningCategory::Textures, "Icon file \"%s\" not found.", path);
    return *this;
  }
  NiPixelDataPtr data(NiImageConverter::GetImageConverter()->ReadImageFile(path));
  if (data != nullptr && data->IsValid()) {
    const int32_t width = int32_t(data->GetWidth()), height = int32_t(data->GetHeight());
    // With sizeRule -64 only 64 x 64 passes and 128 x 64 is refused; with 64, an image of 32 x 64
    // passes too.
    if (sizeRule < 0 && (width != -sizeRule || height != -sizeRule)) {
      ReportWarning(WarningCategory::Textures, "Icon/Texture file '%s' (%dx%d) incorrect size. Image must be %dx%d.",
                    path, width, height, -sizeRule, -sizeRule);
      return *this;
    }
    if (sizeRule > 0 && (width > sizeRule || height > sizeRule)) {
      ReportWarning(WarningCategory::Textures,
                    "Icon/Texture file '%s' (%dx%d) incorrect size. Image must be %dx%d or less.", path, width, height,
                    sizeRule, sizeRule);
      return *this;
    }
    if (rejectMipmaps && data->GetNumMipmapLevels() > 1) {
      ReportWarning(WarningCategory::Textures, "Icon/Texture file '%s' has %d mipmaps but it shouldn't have any.", path,
                    int(data->GetNumMipmapLevels()));
      return *this;
    }
    NiPixelDataPtr plain = DecompressTexturePixels(data);
    if (plain != nullptr) SetFromPixelData(*plain, false, greyFromAlpha, path);
  }
  // LoadPicture gives its own warning when it fails, which is why the check below leaves out JPEG
  // names: one failure is reported once.
  if (IsEmpty() && ContainsJpg(found)) LoadPicture(path);
  // A file that is found but reads as no picture at all.
  if (IsEmpty() && (data == nullptr || !data->IsValid()) && !ContainsJpg(found)) {
    ReportWarning(WarningCategory::Textures, "Could not convert icon file \"%s\" to RGBA32.", path);
  }
  return *this;
}

// Each step runs only when the one before it succeeded, and otherwise leaves its handle or pointer
// null. The cleanup at the end can then release whatever was obtained, from any point of failure.
void DialogImage::LoadPicture(const char* path) {
  std::unique_ptr<QXFile> file = FileFinder::OpenFileCallback(path, 0, kReadBufferSize, FileFinder::kAllTypes);
  const uint32_t size = file != nullptr && file->IsGood() ? file->GetFileSize() : 0;
  // CreateStreamOnHGlobal needs movable memory, so the block must be locked to be filled and
  // unlocked before the stream uses it.
  HGLOBAL memory = size != 0 ? GlobalAlloc(GMEM_MOVEABLE, size) : nullptr;
  void* bytes = memory != nullptr ? GlobalLock(memory) : nullptr;
  const bool read = bytes != nullptr && file->Read(bytes, size) == size;
  if (memory != nullptr) GlobalUnlock(memory);
  IStream* stream = nullptr;
  IPicture* picture = nullptr;
  HBITMAP bitmap = nullptr;
  if (read && SUCCEEDED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
    // Passing TRUE gave the memory to the stream. When creating the stream fails, the pointer
    // stays set and GlobalFree below releases the memory.
    memory = nullptr;  // the stream frees it
    if (SUCCEEDED(OleLoadPicture(stream, LONG(size), FALSE, IID_IPicture, reinterpret_cast<void**>(&picture)))) {
      picture->get_Handle(&bitmap);
    }
  }
  HDC dc = bitmap != nullptr ? CreateCompatibleDC(nullptr) : nullptr;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = kHeaderSize;
  // With no buffer and a zero bit count, GetDIBits only fills in the header, which tells the size
  // and depth before anything is allocated.
  if (dc != nullptr && GetDIBits(dc, bitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS) != 0) {
    const LONG width = info.bmiHeader.biWidth;
    const LONG height = info.bmiHeader.biHeight < 0 ? -info.bmiHeader.biHeight : info.bmiHeader.biHeight;
    // Only 32-bit pictures fill the block's pixel layout; the size is checked before the block.
    if (width > 0 && info.bmiHeader.biBitCount == 32 && Allocate(uint32_t(width), uint32_t(height))) {
      // The block's header replaces the queried one, so its negative height makes GDI deliver the
      // rows top-down, the order GetPixel and Draw rely on.
      std::memcpy(&info.bmiHeader, m_block.get(), kHeaderSize);
      // GetDIBits returns the number of rows copied; a partial picture is dropped as a whole.
      if (GetDIBits(dc, bitmap, 0, UINT(height), Pixels(), &info, DIB_RGB_COLORS) != int(height)) Clear();
    }
  }
  // Released only now because the bitmap belongs to the picture and had to last through both
  // GetDIBits calls.
  if (dc != nullptr) DeleteDC(dc);
  if (picture != nullptr) picture->Release();  // releases the bitmap
  if (stream != nullptr) stream->Release();
  if (memory != nullptr) GlobalFree(memory);
  if (IsEmpty()) ReportWarning(WarningCategory::Textures, "Could not convert icon file \"%s\" to RGBA32.", path);
}

void DialogImage::SetFromPixelData(const NiPixelData& data, bool swapRedBlue, bool greyFromAlpha, const char* name) {
  NiPixelDataPtr rgba(NiImageConverter::GetImageConverter()->ConvertPixelData(data, NiPixelData::kRGBA32));
  ChannelLayout layout;
  if (rgba == nullptr || !rgba->IsValid() || !LayoutOf(rgba->GetPixelFormat(), layout)) {
    ReportWarning(WarningCategory::Textures, "Could not convert icon file \"%s\" to RGBA32.", name ? name : "");
    return;
  }
  if (layout.bytesPerPixel != 3 && layout.bytesPerPixel != 4) return;
  const uint32_t width = rgba->GetWidth(), height = rgba->GetHeight();
  // From here on the former image is gone, as Allocate clears it even when it fails.
  if (!Allocate(width, height)) return;
  const uint8_t* source = rgba->GetPixels();
  const size_t count = size_t(width) * height;
  const uint32_t step = layout.bytesPerPixel;
  // Reads the source as one run of pixels without row padding: with 3 bytes per pixel, pixel 5
  // starts at byte 15 and the top byte of the word stays 0.
  auto word = [&](size_t i) {
    const uint8_t* p = source + i * step;
    uint32_t w = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    if (step == 4) w |= uint32_t(p[3]) << 24;
    return w;
  };
  auto channel = [&](uint32_t w, int c) { return uint8_t((w & layout.mask[c]) >> layout.shift[c]); };
  uint8_t* out = Pixels();
  // Compares red, green and blue with the first pixel and stops at the first difference; alpha is
  // ignored. An image of a single pixel counts as one colour.
  if (greyFromAlpha && step == 4) {
    const uint32_t first = word(0);
    bool oneColour = true;
    for (size_t i = 1; oneColour && i < count; ++i) {
      const uint32_t w = word(i);
      for (int c = 0; c < 3; ++c) oneColour = oneColour && channel(w, c) == channel(first, c);
    }
    if (oneColour) {
      for (size_t i = 0; i < count; ++i) {
        const uint8_t alpha = channel(word(i), 3);
        // Alpha 0x40 becomes the opaque grey 40 40 40 FF, so a shape stored only in the alpha
        // channel becomes visible.
        out[i * 4 + 0] = out[i * 4 + 1] = out[i * 4 + 2] = alpha;
        out[i * 4 + 3] = 0xFF;
      }
      return;
    }
  }
  for (size_t i = 0; i < count; ++i) {
    const uint32_t w = word(i);
    // The block stores blue first, while channel 0 is red, hence index 2 here. swapRedBlue
    // exchanges the two for sources whose channels are the other way round.
    out[i * 4 + 0] = channel(w, swapRedBlue ? 0 : 2);
    out[i * 4 + 1] = channel(w, 1);
    out[i * 4 + 2] = channel(w, swapRedBlue ? 2 : 0);
    out[i * 4 + 3] = step == 4 ? channel(w, 3) : 0;
  }
}

void DialogImage::Draw(const DRAWITEMSTRUCT& item) const {
  if (m_block == nullptr || item.hDC == nullptr) return;
  // COLORONCOLOR drops surplus rows and columns when shrinking instead of combining their bits.
  SetStretchBltMode(item.hDC, COLORONCOLOR);
  StretchDIBits(item.hDC, item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom, 0, 0,
                int(m_width), int(m_height), m_block.get() + kHeaderSize,
                reinterpret_cast<const BITMAPINFO*>(m_block.get()), DIB_RGB_COLORS, SRCCOPY);
}
