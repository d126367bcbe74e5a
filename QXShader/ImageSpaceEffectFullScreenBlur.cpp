/*
 * Blurs the whole frame by the largest blur amount the modifiers gave (word 24). Setup lays out
 * ten passes: a down-sample, blurs of radius 1 to 7, a final pass to the output and a plain copy.
 * Render runs the few that GetPassOrder picks for the amount. The amount also becomes the
 * process-wide blur amount, from which the chosen blur blends its weights. Below 1 the blurred
 * image is mixed over a sharp copy, so the effect fades in from 0.
 */
#include "QXShader/ImageSpaceEffectFullScreenBlur.h"

#include <algorithm>
#include <cmath>

#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiRenderTargetGroup.h"
#include "QXShader/ImageSpaceData.h"
#include "QXShader/ImageSpaceEffectBlur.h"
#include "QXShader/ImageSpaceManager.h"
#include "QXShader/ImageSpaceShaderParam.h"
#include "QXShader/QXImagespaceShader.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXTextureManager.h"

namespace {

// Each tap is x, y, weight, 0; the weights sum to 1, which keeps the brightness.
const float kFourTaps[4][4] = {{-1, -1, 0.25f, 0}, {1, -1, 0.25f, 0}, {1, 1, 0.25f, 0}, {-1, 1, 0.25f, 0}};

struct SixteenTaps {
  float m_taps[16][4];
  SixteenTaps() {
    const float steps[4] = {-1.5f, -0.5f, 0.5f, 1.5f};
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        float* tap = m_taps[y * 4 + x];
        // x runs fastest, so tap 5 is (-0.5, -0.5). Sixteen weights of 0.0625 sum to 1.
        tap[0] = steps[x], tap[1] = steps[y], tap[2] = 0.0625f, tap[3] = 0.0f;
      }
  }
};

float Amount() {
  ImageSpaceManager* manager = ImageSpaceManager::GetSingleton();
  return manager != nullptr ? manager->GetData().m_afData[24] : 0.0f;
}

void SetState(D3DRENDERSTATETYPE state, uint32_t value) { QXImagespaceShader::SetRenderState(state, value); }

}  // namespace

const float (*ImageSpaceEffectFullScreenBlur::GetFourTapOffsets())[4] { return kFourTaps; }

const float (*ImageSpaceEffectFullScreenBlur::GetSixteenTapOffsets())[4] {
  static const SixteenTaps s_taps;
  return s_taps.m_taps;
}

void ImageSpaceEffectFullScreenBlur::PutDownsampleOffsets(ImageSpaceShaderParam* block, int32_t first, bool four) {
  if (block == nullptr) return;
  // The size is in bytes: a tap is one constant of four floats, so 64 bytes fill four constants
  // and 256 fill sixteen, from first on.
  block->SetPixelConstants(first, four ? &GetFourTapOffsets()[0][0] : &GetSixteenTapOffsets()[0][0],
                           (four ? 4 : 16) * 16);
}

ImageSpaceEffectFullScreenBlur::ImageSpaceEffectFullScreenBlur() { SetTextureCount(4); }

ImageSpaceEffectFullScreenBlur::~ImageSpaceEffectFullScreenBlur() {
  DeleteParams();
  for (ImageSpaceTexture& texture : m_kTextures) texture.Return();
}

void ImageSpaceEffectFullScreenBlur::Setup(ImageSpaceManager* manager) {
  if (manager == nullptr) return;
  DeleteParams();
  SetPassCount(10);
  const bool four = ImageSpaceManager::IsFloatFilteringSupported();
  const int32_t downSample = four ? 49 : 48;
  // Passes 0 and 8 need separate blocks: UpdateParams writes different texel sizes to them, and
  // DeleteParams deletes each entry.
  auto block = [&]() {
    ImageSpaceShaderParam* params = manager->CreateParams(downSample);
    PutDownsampleOffsets(params, 2, four);
    return params;
  };
  SetPass(0, manager->GetEffect(downSample), block(), 2);
  SetLinks(0, 1, 1);
  for (uint32_t k = 1; k <= 7; ++k) {
    // Pass k is the blur of radius k. It reads and writes texture 2, with texture 3 between its
    // two steps.
    SetPass(k, manager->GetEffect(static_cast<int32_t>(8 + k)), nullptr, 2);
    SetLinks(k, 2, 3, 0, 0);
  }
  SetPass(8, manager->GetEffect(downSample), block(), 0);
  SetLinks(8, 2, 1);
  SetPass(9, manager->GetEffect(ImageSpaceManager::kCopyShader), nullptr, 0);
  SetLinks(9, 1, 0);
}

void ImageSpaceEffectFullScreenBlur::BorrowTextures(NiDX9Renderer*) {
  // Both textures are held at once, since the blur reads one while it writes the other.
  m_kTextures[0].Borrow(QXTextureManager::kBlurFullBuffer);
  m_kTextures[1].Borrow(QXTextureManager::kBlurFullBuffer);
  SetTexture(2, &m_kTextures[0], 0);
  SetTexture(3, &m_kTextures[1], 0);
}

void ImageSpaceEffectFullScreenBlur::ReturnTextures() {
  m_kTextures[0].Return();
  m_kTextures[1].Return();
  SetTexture(2, nullptr, 0);
  SetTexture(3, nullptr, 0);
}

bool ImageSpaceEffectFullScreenBlur::IsActive() { return Amount() > 0.0f; }

bool ImageSpaceEffectFullScreenBlur::UpdateParams(NiDX9Renderer*) {
  if (GetPassCount() < 10) return false;
  const float c = QXShaderManager::GetColorRange();
  const float inverseC = c != 0.0f ? 1.0f / c : 0.0f;
  const float amount = Amount();
  ImageSpaceTexture* input = GetTexture(1);
  if (ImageSpaceShaderParam* first = GetParams(0)) {
    const float w = input != nullptr && input->GetWidth() > 0 ? float(input->GetWidth()) : 1.0f;
    const float h = input != nullptr && input->GetHeight() > 0 ? float(input->GetHeight()) : 1.0f;
    first->SetPixelConstant(0, c, inverseC, 0, 0);
    first->SetPixelConstant(1, 1.0f / w, 1.0f / h, 0, 0);
  }
  // The last pass steps by the texels of the target it draws to; with no output buffer the size
  // comes from the current group, or else the default one.
  if (ImageSpaceShaderParam* last = GetParams(8)) {
    uint32_t w = 0, h = 0;
    ImageSpaceTexture* output = GetTexture(0);
    if (output != nullptr && output->GetRenderTarget() != nullptr && output->GetRenderTarget()->GetCurrentBuffer()) {
      w = output->GetRenderTarget()->GetCurrentBuffer()->GetWidth();
      h = output->GetRenderTarget()->GetCurrentBuffer()->GetHeight();
    } else if (NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer()) {
      NiRenderTargetGroup* group = renderer->GetCurrentRenderTargetGroup();
      if (group == nullptr) group = renderer->GetDefaultRenderTargetGroup();
      if (group != nullptr) w = group->GetWidth(), h = group->GetHeight();
    }
    last->SetPixelConstant(0, c, inverseC, 0, 0);
    // The third value is the blend alpha, at most 1. An unknown size gives a step of 0 instead of
    // a division by zero.
    last->SetPixelConstant(1, w > 0 ? 1.0f / float(w) : 0.0f, h > 0 ? 1.0f / float(h) : 0.0f, std::min(amount, 1.0f), 0);
  }
  // Set from pass 0 on, so the blur pass that follows reads this frame's amount.
  ImageSpaceEffectBlur::SetBlurAmount(amount);
  return false;
}

// An amount of 2.5 gives passes 0, 3, 8; an amount of 0.4 gives 0, 1, 9, 8.
std::vector<uint32_t> ImageSpaceEffectFullScreenBlur::GetPassOrder(float amount, bool* blended) {
  std::vector<uint32_t> passes{0};
  // Rounding up picks the radius just above the amount: 2.5 takes radius 3, and GetWeights then
  // blends rows 2 and 3 by half, so the blur grows without jumps.
  const float level = std::ceil(amount);
  if (level >= 1.0f && level <= 7.0f) passes.push_back(static_cast<uint32_t>(level));
  *blended = amount < 1.0f;
  // The copy must come before pass 8, which is blended over it.
  if (*blended) passes.push_back(9);
  passes.push_back(8);
  return passes;
}

void ImageSpaceEffectFullScreenBlur::Render(NiGeometry* geometry, NiDX9Renderer* renderer, ImageSpaceShaderParam*,
                                            bool endGroup) {
  // The pass numbers below need all ten passes. Leaving before BorrowTextures means there is
  // nothing to give back.
  if (GetPassCount() < 10) return;
  BorrowTextures(renderer);
  bool blended = false;
  for (uint32_t pass : GetPassOrder(Amount(), &blended)) {
    // An alpha of 0.4 shows 40% blur and 60% copy. Blending is switched on this late so that the
    // copy itself is drawn without it.
    if (pass == 8 && blended) {
      // The blurred image over the copy, with the amount as its alpha.
      SetState(D3DRS_ALPHABLENDENABLE, 1);
      SetState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
      SetState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    RenderPass(pass, geometry, renderer, endGroup);
  }
  // Later draws would otherwise inherit the blending.
  if (blended) SetState(D3DRS_ALPHABLENDENABLE, 0);
  ReturnTextures();
}
