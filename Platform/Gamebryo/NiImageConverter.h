#pragma once
// NiImageConverter: reads image files into pixel data and converts pixel
// data between formats. The kit keeps one process-wide converter (the device
// converter, NiDevImageConverter, unless another is installed). Files are
// opened through the kit's file factory (NiFile::GetFile) with 32,768-byte
// buffers, at the candidates of the kit's search path (NiSearchPath) in turn. A failed read leaves a short reason for the calling thread.

#include <cstdint>

#include "Platform/D3D9/D3D9Types.h"
#include "Platform/Gamebryo/NiPixelData.h"

class NiBinaryStream;

class NiImageConverter {
 public:
  static constexpr uint32_t kFileBufferSize = 32768;

  NiImageConverter() = default;
  virtual ~NiImageConverter() = default;
  NiImageConverter(const NiImageConverter&) = delete;
  NiImageConverter& operator=(const NiImageConverter&) = delete;

  // The image of a file (opened through the kit's file factory), or null.
  virtual NiPixelData* ReadImageFile(const char* fileName);
  // The image read from stream's current position to its end, or null.
  // The base reads no formats.
  virtual NiPixelData* ReadImage(NiBinaryStream& stream);
  // A copy of source in format (RGBA32 or any format the layer can write),
  // every level and face converted; null when it cannot be converted.
  virtual NiPixelData* ConvertPixelData(const NiPixelData& source, D3DFORMAT format);

  // The process-wide converter (a device converter made on first use).
  static NiImageConverter* GetImageConverter();
  // Installs converter (owned from now on; null: back to the device converter).
  static void SetImageConverter(NiImageConverter* converter);

  // Why the calling thread's last read failed ("" after a good read).
  static const char* GetLastError();

 protected:
  static void SetLastError(const char* reason);
};
