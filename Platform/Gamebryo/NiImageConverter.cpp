/*
 * Opens an image file at the first search path candidate that gives a valid file, passes the
 * stream to the virtual ReadImage, and converts pixel data by way of 32-bit texels. The base
 * ReadImage just records a failure, so a derived converter has to supply the formats. The
 * process-wide converter is guarded by a mutex, while the failure reason is kept per thread and
 * needs no lock.
 */
#include "Platform/Gamebryo/NiImageConverter.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/D3D9/D3D9Format.h"
#include "Platform/Gamebryo/NiDevImageConverter.h"
#include "Platform/Gamebryo/NiFile.h"
#include "Platform/Gamebryo/NiSearchPath.h"

namespace {

std::mutex g_converterLock;
std::unique_ptr<NiImageConverter> g_converter;
thread_local std::string t_lastError;

}  // namespace

NiPixelData* NiImageConverter::ReadImageFile(const char* fileName) {
  if (fileName == nullptr) {
    SetLastError("no file name");
    return nullptr;
  }
  // The candidates of the installed search path, in turn.
  std::unique_ptr<NiSearchPath> search(NiSearchPath::Create());
  search->SetFilePath(fileName);
  std::unique_ptr<NiFile> file;
  char candidate[NiSearchPath::kMaxPath];
  // Validity is tested before the next path is fetched, so the search stops at the first candidate
  // that opens.
  while ((!file || !file->IsValid()) && search->GetNextSearchPath(candidate)) {
    file.reset(NiFile::GetFile(candidate, NiFile::READ_ONLY, kFileBufferSize));
  }
  if (!file || !file->IsValid()) {
    SetLastError("the file cannot be opened");
    return nullptr;
  }
  // The file closes when this method returns, so a reader must not keep the stream.
  return ReadImage(*file);
}

NiPixelData* NiImageConverter::ReadImage(NiBinaryStream&) {
  SetLastError("no image reader");
  return nullptr;
}

// Each level of each face is decoded to 0xAARRGGBB texels and then written in the target format.
// Any failure gives null and frees the partial result; the last error is left alone.
NiPixelData* NiImageConverter::ConvertPixelData(const NiPixelData& source, D3DFORMAT format) {
  const D3DFORMAT from = source.GetPixelFormat();
  if (!source.IsValid() || !D3D9Format::CanDecode(from)) return nullptr;
  // RGBA32 skips the encoder test because the byte loop below writes it.
  if (format != NiPixelData::kRGBA32 && !D3D9Format::CanEncode(format)) return nullptr;
  // A new object carries no reference until the caller takes one.
  std::unique_ptr<NiPixelData> result(new NiPixelData(source.GetWidth(), source.GetHeight(), format,
                                                      source.GetNumMipmapLevels(), source.GetNumFaces()));
  if (!result->IsValid()) return nullptr;
  std::vector<uint32_t> texels;
  for (uint32_t face = 0; face < source.GetNumFaces(); ++face) {
    for (uint32_t level = 0; level < source.GetNumMipmapLevels(); ++level) {
      const uint32_t width = source.GetWidth(level);
      const uint32_t height = source.GetHeight(level);
      texels.assign(static_cast<size_t>(width) * height, 0);
      if (!D3D9Format::Decode(from, source.GetPixels(level, face), D3D9Format::RowPitch(from, width), width, height,
                              texels.data())) {
        return nullptr;
      }
      uint8_t* destination = result->GetPixels(level, face);
      if (format == NiPixelData::kRGBA32) {
        // 0xAARRGGBB to the bytes R, G, B, A.
        for (size_t i = 0; i < texels.size(); ++i) {
          // Texel 0x80FF4020 becomes the bytes FF, 40, 20, 80.
          destination[i * 4 + 0] = static_cast<uint8_t>(texels[i] >> 16);
          destination[i * 4 + 1] = static_cast<uint8_t>(texels[i] >> 8);
          destination[i * 4 + 2] = static_cast<uint8_t>(texels[i]);
          destination[i * 4 + 3] = static_cast<uint8_t>(texels[i] >> 24);
        }
      } else if (!D3D9Format::Encode(format, texels.data(), width, height, destination,
                                     D3D9Format::RowPitch(format, width))) {
        return nullptr;
      }
    }
  }
  return result.release();
}

// The converter stays owned here; the pointer is good until SetImageConverter replaces it and
// deletes the old one.
NiImageConverter* NiImageConverter::GetImageConverter() {
  std::lock_guard<std::mutex> guard(g_converterLock);
  if (!g_converter) g_converter = std::make_unique<NiDevImageConverter>();
  return g_converter.get();
}

void NiImageConverter::SetImageConverter(NiImageConverter* converter) {
  std::lock_guard<std::mutex> guard(g_converterLock);
  // Null empties the slot, and the next GetImageConverter fills it again.
  g_converter.reset(converter);
}

// The text belongs to the calling thread and holds until that thread's next SetLastError.
const char* NiImageConverter::GetLastError() { return t_lastError.c_str(); }

void NiImageConverter::SetLastError(const char* reason) { t_lastError = reason != nullptr ? reason : ""; }
