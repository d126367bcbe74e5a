/*
 * Runs a post-processing effect as a list of passes, each one another effect with its own
 * parameter block. SetPassCount and SetTextureCount make the slots, SetPass and SetLinks describe
 * the graph, and at draw time a pass receives its textures just before it renders. A pass effect
 * can serve several passes and holds its textures itself, so that hand-over is repeated for each
 * pass. Textures and pass effects are plain pointers and are not deleted here.
 */
#include "QXShader/ImageSpaceEffect.h"

#include "QXCore/QXAssert.h"
#include "QXShader/ImageSpaceShaderParam.h"
#include "QXShader/ImageSpaceTexture.h"

namespace {
constexpr const char* kSource = "QXShader\\ImageSpaceEffect";
}

void ImageSpaceEffect::Render(NiGeometry* geometry, NiDX9Renderer* renderer, ImageSpaceShaderParam* parameters,
                              bool endGroup) {
  RenderEnabledPasses(geometry, renderer, parameters, endGroup, nullptr);
}

void ImageSpaceEffect::Setup(ImageSpaceManager*) {}
void ImageSpaceEffect::Shutdown() {}
void ImageSpaceEffect::BorrowTextures(NiDX9Renderer*) {}
void ImageSpaceEffect::ReturnTextures() {}
bool ImageSpaceEffect::IsActive() { return m_bEnabled; }
bool ImageSpaceEffect::UpdateParams(NiDX9Renderer*) { return false; }
const char* ImageSpaceEffect::GetName() const { return "ImageSpaceEffect"; }

void ImageSpaceEffect::SetTextureCount(uint32_t count) { m_kTextures.resize(count, nullptr); }

void ImageSpaceEffect::SetPassCount(uint32_t count) {
  // Shrinking drops block pointers without deleting them, so an effect that owns its blocks calls
  // DeleteParams first.
  m_kPasses.resize(count, nullptr);
  m_kParams.resize(count, nullptr);
  m_kLinks.resize(count);
  m_kOutputs.resize(count, -1);
}

void ImageSpaceEffect::SetPass(uint32_t index, ImageSpaceEffect* effect, ImageSpaceShaderParam* parameters,
                               int32_t outputIndex) {
  QX_ASSERT_FILE(kSource, index < m_kPasses.size(), "Invalid index passed to SetAt()");
  if (index >= m_kPasses.size()) return;
  m_kPasses[index] = effect;
  // A block already stored here is overwritten, not deleted; passing GetParams(index) keeps it.
  m_kParams[index] = parameters;
  m_kOutputs[index] = outputIndex;
}

void ImageSpaceEffect::SetLinks(uint32_t pass, int32_t t1, uint32_t mode1) {
  if (pass < m_kLinks.size()) m_kLinks[pass] = {{t1, mode1}};
}

void ImageSpaceEffect::SetLinks(uint32_t pass, int32_t t1, int32_t t2, uint32_t mode1, uint32_t mode2) {
  if (pass < m_kLinks.size()) m_kLinks[pass] = {{t1, mode1}, {t2, mode2}};
}

void ImageSpaceEffect::SetLinks(uint32_t pass, int32_t t1, int32_t t2, int32_t t3, uint32_t mode1, uint32_t mode2,
                                uint32_t mode3) {
  if (pass < m_kLinks.size()) m_kLinks[pass] = {{t1, mode1}, {t2, mode2}, {t3, mode3}};
}

void ImageSpaceEffect::SetTexture(uint32_t index, ImageSpaceTexture* texture, uint32_t filterMode) {
  if (index >= m_kTextures.size()) return;
  m_kTextures[index] = texture;
  if (texture != nullptr) texture->SetFilterMode(filterMode);
}

void ImageSpaceEffect::SetupPassTextures(uint32_t pass) {
  ImageSpaceEffect* sub = GetPass(pass);
  if (sub == nullptr) return;
  const uint32_t n = sub->GetTextureCount();
  const std::vector<Link>& links = m_kLinks[pass];
  // A link list shorter than the pass effect's inputs leaves the rest alone.
  for (uint32_t k = 1; k < n && k - 1 < links.size(); ++k) {
    // Link 0 feeds texture 1 of the pass effect, since its texture 0 is the output set below.
    const Link& link = links[k - 1];
    // A negative link leaves the pass effect's texture as it was, perhaps from an earlier pass.
    if (link.m_iTexture < 0) continue;
    ImageSpaceTexture* texture = GetTexture(static_cast<uint32_t>(link.m_iTexture));
    sub->m_kTextures[k] = texture;
    // The mode is stored on the texture itself, so it is set again before each pass that links the
    // texture.
    if (texture != nullptr) texture->SetFilterMode(link.m_uiFilterMode);
  }
  if (n > 0) {
    const int32_t output = m_kOutputs[pass];
    ImageSpaceTexture* texture = output >= 0 ? GetTexture(static_cast<uint32_t>(output)) : nullptr;
    sub->m_kTextures[0] = texture;
    if (texture != nullptr) texture->SetFilterMode(0);
  }
}

void ImageSpaceEffect::RenderPass(uint32_t pass, NiGeometry* geometry, NiDX9Renderer* renderer, bool endGroup) {
  ImageSpaceEffect* sub = GetPass(pass);
  QX_ASSERT_FILE(kSource, sub != nullptr, "Null image space pass effect");
  if (sub == nullptr) return;
  SetupPassTextures(pass);
  // Runs before each pass, not once per frame, and after sub was fetched: a SetPass made in it for
  // this same pass changes the block used now, but not the effect drawn now.
  UpdateParams(renderer);
  sub->Render(geometry, renderer, m_kParams[pass], endGroup);
}

void ImageSpaceEffect::RenderEnabledPasses(NiGeometry* geometry, NiDX9Renderer* renderer, ImageSpaceShaderParam*,
                                           bool endGroup, const uint8_t* enabled) {
  BorrowTextures(renderer);
  for (uint32_t pass = 0; pass < m_kPasses.size(); ++pass) {
    // A skipped pass may have no effect set; RenderPass would assert on it.
    if (enabled != nullptr && enabled[pass] == 0) continue;
    RenderPass(pass, geometry, renderer, endGroup);
  }
  ReturnTextures();
}

// Each block must come from new and be held by one pass. Clearing the entry lets Setup and later
// the destructor both call this.
void ImageSpaceEffect::DeleteParams() {
  for (ImageSpaceShaderParam*& block : m_kParams) {
    delete block;
    block = nullptr;
  }
}
