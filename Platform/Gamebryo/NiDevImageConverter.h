#pragma once
// NiDevImageConverter: the kit's device image converter. It keeps a list of
// image readers, asks each whether it knows the file's first bytes and lets
// the first that does decode it. The one reader here reads DDS files
// (2D and cube maps with their mip chains, through the D3D9 layer's DDS
// parser); volume textures are not images it reads.

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Gamebryo/NiImageConverter.h"

class NiDevImageConverter : public NiImageConverter {
 public:
  // One image format.
  class ImageReader {
   public:
    ImageReader() = default;
    virtual ~ImageReader() = default;
    ImageReader(const ImageReader&) = delete;
    ImageReader& operator=(const ImageReader&) = delete;
    // Whether the file's first bytes (size of them) are this reader's format.
    virtual bool CanRead(const uint8_t* data, size_t size) const = 0;
    // The image, or null with the reason in reason.
    virtual NiPixelData* Read(const uint8_t* data, size_t size, const char*& reason) const = 0;
  };

  // Largest file read into memory (bytes); a longer stream is refused.
  static constexpr uint32_t kMaxFileSize = 0x10000000u;

  // With the DDS reader.
  NiDevImageConverter();
  ~NiDevImageConverter() override;

  NiPixelData* ReadImage(NiBinaryStream& stream) override;
  // Reads an image from memory.
  NiPixelData* ReadImageFromMemory(const uint8_t* data, size_t size);
  // Appends a reader (owned).
  void AddReader(ImageReader* reader);
  uint32_t GetReaderCount() const { return static_cast<uint32_t>(m_readers.size()); }

 private:
  std::vector<std::unique_ptr<ImageReader>> m_readers;
};
