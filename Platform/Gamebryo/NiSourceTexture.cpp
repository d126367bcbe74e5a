/*
 * Builds textures from a resource stream or from ready pixel data, and turns them into renderer
 * data. The two creation functions fill in preferences, source and name, then call
 * CreateRendererData while the preload switch is on; with the switch off, that call is left for
 * later. CreateRendererData first makes sure the image is read through LoadPixelDataFromStream,
 * then asks the renderer, if there is one. The preload switch and the count of living textures are
 * process-wide atomics.
 */
#include "Platform/Gamebryo/NiSourceTexture.h"

#include <atomic>
#include <memory>
#include <string>

#include "Platform/Gamebryo/NiAssert.h"
#include "Platform/Gamebryo/NiBinaryStream.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiImageConverter.h"
#include "Platform/Gamebryo/NiTextureHandler.h"

namespace {

std::atomic<bool> g_preload{true};
std::atomic<uint32_t> g_sourceTextures{0};

}  // namespace

const NiRTTI NiSourceTexture::ms_RTTI("NiSourceTexture", &NiTexture::ms_RTTI);

// Derived textures such as cube maps pass through here too, so they are part of the count.
NiSourceTexture::NiSourceTexture() { g_sourceTextures.fetch_add(1); }

NiSourceTexture::~NiSourceTexture() {
  // The renderer data is let go first, while the pixel data and the stream are still held.
  SetRendererData(nullptr);
  m_spSrcPixelData = nullptr;
  m_spPersistentSrcPixelData = nullptr;
  m_spResourceStream = nullptr;
  g_sourceTextures.fetch_sub(1);
}

void NiSourceTexture::SetUsePreloading(bool preload) { g_preload.store(preload); }

bool NiSourceTexture::GetUsePreloading() { return g_preload.load(); }

uint32_t NiSourceTexture::GetSourceTextureCount() { return g_sourceTextures.load(); }

bool NiSourceTexture::HasDDXExtension(const char* fileName) {
  if (fileName == nullptr) return false;
  // Ends at the last dot, so "sky.old.DDX" is judged by "DDX".
  const char* dot = nullptr;
  for (const char* c = fileName; *c != '\0'; ++c) {
    if (*c == '.') dot = c;
  }
  if (dot == nullptr) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // The tests run left to right and stop at the first mismatch, so a short ending such as ".d"
  // stops at its terminating zero and nothing past it is read. The last test refuses longer
  // endings such as ".ddxx".
  return lower(dot[1]) == 'd' && lower(dot[2]) == 'd' && lower(dot[3]) == 'x' && dot[4] == '\0';
}

bool NiSourceTexture::SetNameAndFlags(const char* fileName, bool ddx) {
  if (fileName != nullptr) {
    m_kFilename = fileName;
    // A given name decides by its extension alone; the ddx argument has no say on this path.
    if (HasDDXExtension(fileName)) m_ucFlags |= kDDXFlag;
    return true;
  }
  if (ddx) m_ucFlags |= kDDXFlag;
  if (m_spResourceStream) {
    // The stream's name is a fallback, so m_spResourceStream has to be set before this method is
    // called.
    const std::string name = m_spResourceStream->GetName();
    if (!name.empty()) m_kFilename = name.c_str();
  }
  if (!m_kFilename.Exists()) {
    NI_ASSERT_MSG(false, "Requires name");
    return false;
  }
  return true;
}

NiSourceTexture* NiSourceTexture::CreateFromStream(NiResourceStream* stream, const char* fileName,
                                                   const FormatPrefs& prefs, bool isStatic, bool ddx) {
  if (stream == nullptr) return nullptr;
  // Owned here until release, so a failure below deletes the half-made texture.
  std::unique_ptr<NiSourceTexture> texture(new NiSourceTexture);
  texture->m_kFormatPrefs = prefs;
  if (isStatic) texture->m_ucFlags |= kStaticFlag;
  texture->m_spResourceStream = stream;
  // The result is not looked at: a texture that ends without a name is still created.
  texture->SetNameAndFlags(fileName, ddx);
  if (GetUsePreloading() && !texture->CreateRendererData()) return nullptr;
  return texture.release();
}

NiSourceTexture* NiSourceTexture::CreateFromPixelData(NiPixelData* pixels, const char* fileName,
                                                      const FormatPrefs& prefs) {
  if (pixels == nullptr) return nullptr;
  // Held before anything can fail, so that pixel data made for this call goes with the texture.
  NiPixelDataPtr held(pixels);
  std::unique_ptr<NiSourceTexture> texture(new NiSourceTexture);
  texture->m_kFormatPrefs = prefs;
  texture->m_spSrcPixelData = pixels;
  // Skipped without a name, because with no stream to take one from SetNameAndFlags would end in
  // its "Requires name" assertion.
  if (fileName != nullptr) texture->SetNameAndFlags(fileName, false);
  if (GetUsePreloading() && !texture->CreateRendererData()) return nullptr;
  return texture.release();
}

NiPointer<NiTexture> NiSourceTexture::Create(const char* fileName) {
  NiPointer<NiTexture> texture;
  NiTextureHandler* handler = NiTextureHandler::GetInstance();
  // The pointer is filled in by the handler; with no handler or a null name it is returned empty.
  if (handler != nullptr && fileName != nullptr) handler->DemandTexture(fileName, texture, true, false, 0, false);
  return texture;
}

bool NiSourceTexture::LoadPixelDataFromStream() {
  if (m_spSrcPixelData) return true;
  if (!m_spResourceStream) return false;
  std::unique_ptr<NiBinaryStream> binary(m_spResourceStream->OpenBinaryStream(false));
  if (!binary || !binary->IsValid()) return false;
  NiPixelData* pixels = NiImageConverter::GetImageConverter()->ReadImage(*binary);
  if (pixels == nullptr) return false;
  // The stream stays held after the read, and a failed read leaves the pixel data null, so the
  // call can be repeated.
  m_spSrcPixelData = pixels;
  return true;
}

bool NiSourceTexture::CreateRendererData() {
  if (GetRendererData() != nullptr) return true;
  // Reading comes before the renderer is looked up, so success without a renderer still means that
  // the pixel data is there.
  if (!LoadPixelDataFromStream()) return false;
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  return renderer == nullptr || renderer->CreateSourceTextureRendererData(this);
}

uint32_t NiSourceTexture::GetWidth() const {
  // The renderer data's size takes precedence over the source image's; with neither the answer is
  // 0, as for a texture still waiting for its first read.
  if (GetRendererData() != nullptr) return GetRendererData()->GetWidth();
  return m_spSrcPixelData ? m_spSrcPixelData->GetWidth() : 0;
}

uint32_t NiSourceTexture::GetHeight() const {
  if (GetRendererData() != nullptr) return GetRendererData()->GetHeight();
  return m_spSrcPixelData ? m_spSrcPixelData->GetHeight() : 0;
}
