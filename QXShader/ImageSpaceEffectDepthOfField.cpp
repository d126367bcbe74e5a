/*
 * Blurs a down-sampled copy of the frame and combines it with the sharp image and the depth
 * texture. Pass 0 down-samples the input into texture 2, pass 1 blurs that texture in place with
 * texture 3 as its intermediate, and pass 2 writes the combination to the output. Setup builds
 * this graph with default choices; UpdateParams, which runs inside each pass, swaps in the blur
 * and final shader that the frame's flags word asks for. The intermediates are borrowed for the
 * length of one Render.
 */
#include "QXShader/ImageSpaceEffectDepthOfField.h"

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiRenderTargetGroup.h"
#include "QXShader/ImageSpaceData.h"
#include "QXShader/ImageSpaceEffectBlur.h"
#include "QXShader/ImageSpaceManager.h"
#include "QXShader/ImageSpaceShaderParam.h"
#include "QXShader/ImageSpaceTexture.h"
#include "QXShader/QXRenderTargetGroup.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXTextureManager.h"
#include <cmath>

#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QXShader/ImageSpaceEffectFullScreenBlur.h"

namespace {
using INI = SettingT<INISettingCollection>;
using Pref = SettingT<INIPrefSettingCollection>;
Pref bDoDepthOfField(true, "bDoDepthOfField:Imagespace");
INI fRenderDepthMaxDepth(10000.0f, "fRenderDepthMaxDepth:Imagespace");
}  // namespace

ImageSpaceEffectDepthOfField::~ImageSpaceEffectDepthOfField() {
  DeleteParams();
  ReturnTextures();
}

ImageSpaceEffectDepthOfField::Choice ImageSpaceEffectDepthOfField::Choose(float flagsWord) {
  // The float holds a bit field: 30 is binary 11110, so mode 2, the flag set and radius 3, which
  // picks entry 42 with near off and far on.
  const int32_t flags = static_cast<int32_t>(std::trunc(flagsWord));
  Choice choice{};
  choice.m_iMode = flags & 3;
  choice.m_iRadius = flags >> 3;
  if (choice.m_iRadius == 0) choice.m_iRadius = 3;
  // A radius past the blur table would name another entry.
  if (choice.m_iRadius > ImageSpaceEffectBlur::kMaxRadius) choice.m_iRadius = ImageSpaceEffectBlur::kMaxRadius;
  // A negative word shifts to a negative radius.
  if (choice.m_iRadius < 1) choice.m_iRadius = 1;
  choice.m_iShaderEntry = choice.m_iMode == 2 ? 42 : 41;
  choice.m_bFlag = (flags & 4) != 0;
  choice.m_fNearOn = choice.m_iMode == 0 || choice.m_iMode == 1 ? 1.0f : 0.0f;
  choice.m_fFarOn = choice.m_iMode == 0 || choice.m_iMode == 2 ? 1.0f : 0.0f;
  return choice;
}

void ImageSpaceEffectDepthOfField::Setup(ImageSpaceManager* manager) {
  if (manager == nullptr) return;
  DeleteParams();
  // Pass 3 stays without an effect; m_aucPassEnabled skips it.
  SetPassCount(4);
  SetTextureCount(6);
  const bool four = ImageSpaceManager::IsFloatFilteringSupported();
  const int32_t downSample = four ? 49 : 48;
  ImageSpaceShaderParam* block = manager->CreateParams(downSample);
  // The tap offsets start at constant 2 because UpdateParams writes constants 0 and 1 of this
  // block.
  ImageSpaceEffectFullScreenBlur::PutDownsampleOffsets(block, 2, four);
  SetPass(0, manager->GetEffect(downSample), block, 2);
  SetLinks(0, 1, 1);
  // Entry 11 is the blur of radius 3 (8 + radius) and stands until UpdateParams sets the frame's
  // radius. Texture 2 can be both input and output because the blur's first pass writes to texture
  // 3.
  SetPass(1, manager->GetEffect(11), nullptr, 2);
  SetLinks(1, 2, 3, 0, 0);
  SetPass(2, manager->GetEffect(41), manager->CreateParams(41), 0);
  SetLinks(2, 1, 2, 4, 0, 1, 0);
}

void ImageSpaceEffectDepthOfField::BorrowTextures(NiDX9Renderer*) {
  // This m_kTextures is the class's own array of holders and hides the base's private pointer list
  // of that name; holder k goes into slot k + 1.
  m_kTextures[1].Borrow(QXTextureManager::kDOFBlur);
  m_kTextures[2].Borrow(QXTextureManager::kDOFBlurSwap);
  m_kTextures[3].SetTexture(QXShaderManager::GetDepthTexture());
  SetTexture(2, &m_kTextures[1], 0);
  SetTexture(3, &m_kTextures[2], 0);
  SetTexture(4, &m_kTextures[3], 0);
}

void ImageSpaceEffectDepthOfField::ReturnTextures() {
  m_kTextures[1].Return();
  m_kTextures[2].Return();
  // The depth texture was set, not borrowed, so it is cleared instead of returned.
  m_kTextures[3].Clear();
  SetTexture(2, nullptr, 0);
  SetTexture(3, nullptr, 0);
  SetTexture(4, nullptr, 0);
}

bool ImageSpaceEffectDepthOfField::IsActive() {
  ImageSpaceManager* manager = ImageSpaceManager::GetSingleton();
  return manager != nullptr && manager->GetData().m_afData[33] > 0.0f && bDoDepthOfField.GetBool() &&
         QXShaderManager::GetDepthTexture() != nullptr;
}

bool ImageSpaceEffectDepthOfField::UpdateParams(NiDX9Renderer*) {
  ImageSpaceManager* manager = ImageSpaceManager::GetSingleton();
  if (manager == nullptr || GetPassCount() < 4) return true;
  const float* w = manager->GetData().m_afData;
  const NiCamera* camera = QXShaderManager::GetCurrentCamera();
  const float nearDistance = camera != nullptr ? camera->GetViewFrustum().m_fNear : 1.0f;
  const float farDistance = camera != nullptr ? camera->GetViewFrustum().m_fFar : 1.0f;
  const float f = w[34], d = w[35];
  const Choice choice = Choose(w[36]);
  if (ImageSpaceShaderParam* block = GetParams(2)) {
    // The first two values both come to d: f = 500 and d = 200 give 200, 200, 500 and the maximum
    // depth.
    block->SetPixelConstant(0, f - (f - d), (f + d) - f, f, fRenderDepthMaxDepth.GetFloat());
    block->SetPixelConstant(1, w[33], choice.m_fNearOn, choice.m_fFarOn, choice.m_bFlag ? 1.0f : 0.0f);
    block->SetPixelConstant(2, -100000000.0f, nearDistance, farDistance - nearDistance, farDistance * nearDistance);
  }
  if (ImageSpaceShaderParam* block = GetParams(0)) {
    ImageSpaceTexture* input = GetTexture(1);
    const float c = QXShaderManager::GetColorRange();
    block->SetPixelConstant(0, c, c != 0.0f ? 1.0f / c : 0.0f, 0, 0);
    if (input != nullptr && input->GetWidth() > 0 && input->GetHeight() > 0)
      block->SetPixelConstant(1, 1.0f / float(input->GetWidth()), 1.0f / float(input->GetHeight()), 0, 0);
  }
  // A whole radius as the amount makes the blend factor 1 in GetWeights, so the blur uses that
  // radius's row alone.
  ImageSpaceEffectBlur::SetBlurAmount(static_cast<float>(choice.m_iRadius));
  // This already happens during pass 0, before passes 1 and 2 are fetched, so they draw with this
  // frame's choice. Handing GetParams(2) back keeps the existing block.
  SetPass(1, manager->GetEffect(8 + choice.m_iRadius), nullptr, 2);
  SetPass(2, manager->GetEffect(choice.m_iShaderEntry), GetParams(2), 0);
  return true;
}

void ImageSpaceEffectDepthOfField::Render(NiGeometry* geometry, NiDX9Renderer* renderer,
                                          ImageSpaceShaderParam* parameters, bool endGroup) {
  RenderEnabledPasses(geometry, renderer, parameters, endGroup, m_aucPassEnabled);
}
