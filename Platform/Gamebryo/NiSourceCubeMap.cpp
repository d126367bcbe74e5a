/*
 * Makes cube maps from one image and serves that image to all six faces. CreateFromStream either
 * reads the pixels at once or keeps the stream, in which case LoadFaces reads them later.
 * CreateRendererData hands the map to the renderer, or falls back to LoadFaces when there is none.
 * Both loading paths go through ReadImage and end in the pixel data that GetFaceIndex consults.
 */
#include "Platform/Gamebryo/NiSourceCubeMap.h"

#include <memory>

#include "Platform/Gamebryo/NiBinaryStream.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiImageConverter.h"

const NiRTTI NiSourceCubeMap::ms_RTTI("NiSourceCubeMap", &NiSourceTexture::ms_RTTI);

namespace {

// The image of a stream, read through a binary stream made on it.
NiPixelData* ReadImage(NiResourceStream* stream, bool ownBuffer) {
  // The flag is passed on to OpenBinaryStream: creation passes false, LoadFaces passes true. The
  // binary stream is deleted on return, after the image has been read.
  std::unique_ptr<NiBinaryStream> binary(stream->OpenBinaryStream(ownBuffer));
  if (!binary || !binary->IsValid()) return nullptr;
  return NiImageConverter::GetImageConverter()->ReadImage(*binary);
}

}  // namespace

NiSourceCubeMap* NiSourceCubeMap::CreateFromStream(const char* fileName, NiResourceStream* stream,
                                                   NiDX9Renderer* renderer, const FormatPrefs& prefs, bool isStatic,
                                                   bool loadNow) {
  if (stream == nullptr) return nullptr;
  std::unique_ptr<NiSourceCubeMap> map(new NiSourceCubeMap);
  map->m_kFormatPrefs = prefs;
  // The base class reads this same bit as its ddx mark, so the name below is assigned directly and
  // not through SetNameAndFlags, which would set the bit for a ".ddx" name.
  if (isStatic) map->m_ucFlags |= kCubeStaticFlag;
  if (fileName != nullptr) map->m_kFilename = fileName;
  // A static map keeps its stream even when loadNow is set.
  if (!isStatic && loadNow) {
    NiPixelData* pixels = ReadImage(stream, false);
    if (pixels == nullptr) return nullptr;
    map->m_spSrcPixelData = pixels;
  } else {
    map->m_spResourceStream = stream;
  }
  if (renderer != nullptr && !renderer->CreateCubeMapRendererData(map.get())) return nullptr;
  return map.release();
}

uint32_t NiSourceCubeMap::GetFaceIndex(uint32_t face) const {
  // With six-face pixel data, face 4 gives 4; with a one-face image, with no image yet, or for
  // face 6 and above, the answer is 0.
  return m_spSrcPixelData && m_spSrcPixelData->GetNumFaces() == kFaceCount && face < kFaceCount ? face : 0;
}

bool NiSourceCubeMap::LoadFaces() {
  if (m_spSrcPixelData) return true;
  if (!m_spResourceStream) return false;
  NiPixelData* pixels = ReadImage(m_spResourceStream, true);
  if (pixels == nullptr) return false;
  // Assigned only after a successful read, so a failed attempt leaves the map as it was and a
  // later call tries again.
  m_spSrcPixelData = pixels;
  return true;
}

bool NiSourceCubeMap::CreateRendererData() {
  if (GetRendererData() != nullptr) return true;
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  if (renderer == nullptr) return LoadFaces();
  return renderer->CreateCubeMapRendererData(this);
}
