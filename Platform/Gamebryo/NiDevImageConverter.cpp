/*
 * Turns an image file into NiPixelData. A stream is first gathered into one byte vector; then the
 * readers are asked in the order they were added, and the first that recognises the bytes settles
 * the result. The DDS reader parses the file, checks that the new pixel data has the same layout
 * and copies it level by level for each face. Failures return null and leave their reason in
 * SetLastError.
 */
#include "Platform/Gamebryo/NiDevImageConverter.h"

#include <cstring>
#include <memory>
#include <vector>

#include "Platform/D3D9/D3D9Format.h"
#include "Platform/D3D9/DDSFile.h"
#include "Platform/Gamebryo/NiBinaryStream.h"

namespace {

// Builds the value byte by byte, lowest byte first, so neither the host's byte order nor the
// alignment of p matters: the bytes 7C 00 00 00 give 124.
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// DDS files: 2D textures and cube maps with their mip chains.
class NiDDSReader : public NiDevImageConverter::ImageReader {
 public:
  bool CanRead(const uint8_t* data, size_t size) const override {
    return size >= 4 && ReadU32(data) == DDS_MAGIC;
  }

  NiPixelData* Read(const uint8_t* data, size_t size, const char*& reason) const override {
    DDSImage image;
    if (DDSFile::Parse(data, size, &image) != D3D_OK) {
      reason = Diagnose(data, size);
      return nullptr;
    }
    if (image.type == D3DRTYPE_VOLUMETEXTURE) {
      reason = "volume textures are not supported";
      return nullptr;
    }
    // Held by a unique_ptr so that the early returns below free it; release() hands it to the
    // caller on success.
    std::unique_ptr<NiPixelData> pixels(
        new NiPixelData(image.width, image.height, image.format, image.levels, image.faces));
    // The level counts must agree, because the loops below index the pixel data by the file's
    // level numbers.
    if (!pixels->IsValid() || pixels->GetNumMipmapLevels() != image.levels) {
      reason = "unsupported format";
      return nullptr;
    }
    for (UINT face = 0; face < image.faces; ++face) {
      for (UINT level = 0; level < image.levels; ++level) {
        // The copy writes LevelSize bytes into a level of GetSizeInBytes bytes, so any difference
        // has to stop it.
        if (pixels->GetSizeInBytes(level) != image.LevelSize(level)) {
          reason = "unsupported format";
          return nullptr;
        }
        std::memcpy(pixels->GetPixels(level, face), image.LevelData(face, level), image.LevelSize(level));
      }
    }
    return pixels.release();
  }

 private:
  // Why the parser refused the file, looking at the same fields it checks.
  static const char* Diagnose(const uint8_t* data, size_t size) {
    if (size < 4 || ReadU32(data) != DDS_MAGIC) return "bad magic";
    // The header follows the 4 magic bytes: with its 124 bytes the file needs at least 128. The
    // field reads below, up to header + 103, rely on this test.
    if (size < 4 + DDS_HEADER_SIZE) return "the header is truncated";
    const uint8_t* header = data + 4;
    if (ReadU32(header) != DDS_HEADER_SIZE || ReadU32(header + 72) != DDS_PIXELFORMAT_SIZE) return "bad header";
    const D3DFORMAT format =
        D3D9Format::FromDDSPixelFormat(ReadU32(header + 76), ReadU32(header + 80), ReadU32(header + 84),
                                       ReadU32(header + 88), ReadU32(header + 92), ReadU32(header + 96),
                                       ReadU32(header + 100));
    if (format == D3DFMT_UNKNOWN) return "unsupported format";
    return "the sizes do not match the data";
  }
};

}  // namespace

NiDevImageConverter::NiDevImageConverter() { AddReader(new NiDDSReader); }

NiDevImageConverter::~NiDevImageConverter() = default;

void NiDevImageConverter::AddReader(ImageReader* reader) {
  if (reader != nullptr) m_readers.emplace_back(reader);
}

NiPixelData* NiDevImageConverter::ReadImage(NiBinaryStream& stream) {
  if (!stream.IsValid()) {
    SetLastError("the file cannot be opened");
    return nullptr;
  }
  std::vector<uint8_t> bytes;
  // On the heap: the I/O worker's stack is small.
  std::vector<uint8_t> chunk(kFileBufferSize);
  for (;;) {
    const uint32_t read = stream.Read(chunk.data(), kFileBufferSize);
    if (read == 0) break;
    // Tested before the append, so bytes never grows past the limit; a file of exactly
    // kMaxFileSize bytes is still accepted.
    if (bytes.size() + read > kMaxFileSize) {
      SetLastError("the file is too large");
      return nullptr;
    }
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + read);
  }
  return ReadImageFromMemory(bytes.data(), bytes.size());
}

NiPixelData* NiDevImageConverter::ReadImageFromMemory(const uint8_t* data, size_t size) {
  if (data == nullptr || size == 0) {
    SetLastError("the file is empty");
    return nullptr;
  }
  for (const std::unique_ptr<ImageReader>& reader : m_readers) {
    // Once a reader claims the bytes its answer is final: if its Read fails, later readers are not
    // tried.
    if (!reader->CanRead(data, size)) continue;
    // Stands as the error text when a reader fails without setting a reason of its own.
    const char* reason = "unreadable image";
    NiPixelData* pixels = reader->Read(data, size, reason);
    SetLastError(pixels != nullptr ? "" : reason);
    return pixels;
  }
  SetLastError("bad magic");
  return nullptr;
}
