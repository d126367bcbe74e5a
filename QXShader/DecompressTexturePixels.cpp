/*
 * Turns DXT pixel data into A8R8G8B8 through the image converter and passes other formats through
 * unchanged.
 */
#include "QXShader/DecompressTexturePixels.h"

#include "Platform/Gamebryo/NiImageConverter.h"

namespace {

bool IsCompressed(D3DFORMAT format) {
  return format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 || format == D3DFMT_DXT4 ||
         format == D3DFMT_DXT5;
}

}  // namespace

NiPixelDataPtr DecompressTexturePixels(NiPixelData* data) {
  if (data == nullptr || !data->IsValid()) return nullptr;
  // No copy is made here: the result shares the caller's object, so writing to one changes both.
  if (!IsCompressed(data->GetPixelFormat())) return NiPixelDataPtr(data);
  return NiPixelDataPtr(NiImageConverter::GetImageConverter()->ConvertPixelData(*data, D3DFMT_A8R8G8B8));
}
