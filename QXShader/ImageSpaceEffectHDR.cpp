/*
 * Measures the scene's average brightness, adapts to it over time, blurs the bright parts and
 * tone-maps the result. Setup creates the passes and their fixed tap offsets, UpdateParams writes
 * the constants that follow the frame's data, and Render draws in order: down-samples, adaptation,
 * bloom, tone map. The adapted luminance is the one result carried from frame to frame. It lives
 * in a process-wide texture, so Shutdown gives it back and the destructor does not.
 */
#include "QXShader/ImageSpaceEffectHDR.h"

#include <algorithm>
#include <cmath>

#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "QXCore/FrameTimer.h"
#include "QXShader/ImageSpaceData.h"
#include "QXShader/ImageSpaceEffectBlur.h"
#include "QXShader/ImageSpaceEffectFullScreenBlur.h"
#include "QXShader/ImageSpaceManager.h"
#include "QXShader/ImageSpaceShaderParam.h"
#include "QXShader/ImageSpaceTexture.h"
#include "QXShader/QXRenderTargetGroup.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXTextureManager.h"

namespace {

float ColourRange() { return QXShaderManager::GetColorRange(); }
// A range of 0 gives 0 here instead of a division by zero.
float InverseColourRange() { return ColourRange() != 0.0f ? 1.0f / ColourRange() : 0.0f; }
const float* Words() {
  ImageSpaceManager* manager = ImageSpaceManager::GetSingleton();
  // Without a manager the callers read zeros, so they can index the words with no null check.
  static const float kZero[ImageSpaceData::kWordCount] = {};
  return manager != nullptr ? manager->GetData().m_afData : kZero;
}

void PutOffsets(ImageSpaceShaderParam* block, int32_t first, bool four) {
  ImageSpaceEffectFullScreenBlur::PutDownsampleOffsets(block, first, four);
}

// A pool target of w x h for a down-sample level (A16B16G16R16F for 1 x 1).
void BorrowLevel(ImageSpaceTexture& texture, NiDX9Renderer* renderer, uint32_t w, uint32_t h) {
  QXTextureManager* textures = QXShaderManager::GetTextureManager();
  // The texture is left as it was, so a caller sees it empty if it was empty before.
  if (textures == nullptr) return;
  QXTextureManager::Description description;
  description.m_pkRenderer = renderer;
  description.m_uiWidth = w;
  description.m_uiHeight = h;
  description.m_eFormat = w == 1 && h == 1 ? D3DFMT_A16B16G16R16F : D3DFMT_A8R8G8B8;
  description.m_uiPoolFormat = 21;
  description.m_uiFlags = 0x24;
  description.m_uiKind = QXTextureManager::kHDRDownsample;
  QXRenderTargetGroup* target = textures->BorrowFromPool(description);
  texture.SetRenderTarget(target);
  // Only a target that was really obtained is marked as borrowed; a failed borrow leaves nothing
  // to give back.
  texture.SetBorrowed(target != nullptr);
}

}  // namespace

ImageSpaceTexture& ImageSpaceEffectHDR::GetAdaptedLuminance() {
  static ImageSpaceTexture s_adapted;
  return s_adapted;
}

ImageSpaceEffectHDR::ImageSpaceEffectHDR() { SetTextureCount(3); }

ImageSpaceEffectHDR::~ImageSpaceEffectHDR() { DeleteParams(); }

void ImageSpaceEffectHDR::Shutdown() {
  GetAdaptedLuminance().Return();
  GetAdaptedLuminance().Clear();
}

// Rounding up keeps the edge texels and ensures the loop ends. For example 320 x 180 gives 80 x
// 45, 20 x 12, 5 x 3, 2 x 1 and 1 x 1. A start size of 1 x 1 gives an empty list, which Render has
// to allow for.
std::vector<std::pair<uint32_t, uint32_t>> ImageSpaceEffectHDR::GetDownsampleLevels(uint32_t width, uint32_t height) {
  std::vector<std::pair<uint32_t, uint32_t>> levels;
  while (width > 1 || height > 1) {
    width = std::max<uint32_t>((width + 3) / 4, 1);
    height = std::max<uint32_t>((height + 3) / 4, 1);
    levels.emplace_back(width, height);
  }
  return levels;
}

// The result is 1 to 7, so Render's index kBrightPassBlurs + radius - 1 spans seven entries.
// Examples: 0 gives 1, 4.7 gives 4, and 9 gives 7.
int32_t ImageSpaceEffectHDR::GetBloomRadius(float w1) {
  return std::clamp(static_cast<int32_t>(std::trunc(w1)) - 1, 0, 6) + 1;
}

// The rate is the share covered in 1/30 second. With rate 0.1, one step of 1/30 gives 0.1, and two
// steps of 1/60 give about 0.051 each, which together cover the same 0.1. A rate above 1 would
// make the base of the power negative.
float ImageSpaceEffectHDR::GetAdaptationFactor(float rate, float dt) {
  return 1.0f - std::pow(1.0f - rate, 30.0f * dt);
}

void ImageSpaceEffectHDR::Setup(ImageSpaceManager* manager) {
  if (manager == nullptr) return;
  DeleteParams();
  SetPassCount(10);
  SetTextureCount(3);
  const bool four = ImageSpaceManager::IsFloatFilteringSupported();
  auto pass = [&](uint32_t index, int32_t entry) {
    SetPass(index, manager->GetEffect(entry), manager->CreateParams(entry), -1);
    return GetParams(index);
  };
  pass(7, ImageSpaceManager::kCopyShader);
  // Offsets start at constant 2 because draw fills constants 0 and 1 with the colour range and the
  // texel size. Pass 9 keeps its blend factors in 2 and its texel size in 3, so its offsets start
  // at 4. Changing one of these positions means changing the matching call in Render or
  // UpdateParams.
  PutOffsets(pass(4, four ? 49 : 48), 2, four);
  PutOffsets(pass(5, four ? 51 : 48), 2, four);
  PutOffsets(pass(6, 50), 2, false);
  PutOffsets(pass(9, 55), 4, false);
  pass(2, 46);
  pass(3, 47);
}

bool ImageSpaceEffectHDR::UpdateParams(NiDX9Renderer*) {
  // Dropping the kept luminance before Render looks at it makes the down-sample loop run through
  // to 1 x 1, and that average is then used unblended.
  if (ImageSpaceManager::GetNoAdaptation()) {
    GetAdaptedLuminance().Return();
    GetAdaptedLuminance().Clear();
  }
  if (GetPassCount() < 10) return true;
  const float* w = Words();
  const float c = ColourRange(), inverse = InverseColourRange();
  // Render picks its pass with the same test on word 20, so the constants reach the block that is
  // drawn with.
  ImageSpaceShaderParam* toneMap = GetParams(GetToneMapPass(w[20]));
  if (toneMap != nullptr) {
    toneMap->SetPixelConstant(0, c, inverse, 0, 0);
    toneMap->SetPixelConstant(1, w[4], w[5] * w[5], 0, 0);
    toneMap->SetPixelConstant(2, w[9], 0, w[11], w[10]);
    toneMap->SetPixelConstant(3, w[13], w[14], w[15], w[12]);
    if (w[20] > 0.0f) toneMap->SetPixelConstant(4, w[21], w[22], w[23], w[20]);
  }
  if (ImageSpaceShaderParam* adapt = GetParams(9)) {
    const float dt = GetFrameTimer().GetFrameTime();
    const float rate = w[0] / 100.0f;
    // The second rate is the first divided by word 8: words 5 and 2 give 0.05 and 0.025. A zero
    // word 8 gives rate 0 and so a blend factor of 0.
    const float second = w[8] != 0.0f ? w[0] / (100.0f * w[8]) : 0.0f;
    adapt->SetPixelConstant(0, c, inverse, 0, 0);
    adapt->SetPixelConstant(2, 0, 0, GetAdaptationFactor(rate, dt), GetAdaptationFactor(second, dt));
  }
  return true;
}

void ImageSpaceEffectHDR::Render(NiGeometry* geometry, NiDX9Renderer* renderer, ImageSpaceShaderParam*,
                                 bool endGroup) {
  // UpdateParams returns true on every path, so the flag stays set and the constants are renewed
  // at each Render.
  if (m_bUpdateParams) m_bUpdateParams = UpdateParams(renderer);
  if (GetPassCount() < 10) return;
  const bool four = ImageSpaceManager::IsFloatFilteringSupported();
  const float c = ColourRange(), inverse = InverseColourRange();
  ImageSpaceTexture& adapted = GetAdaptedLuminance();
  ImageSpaceTexture* input = GetTexture(1);
  // Draws pass p from source into target, with its block's scale constant.
  auto draw = [&](uint32_t p, ImageSpaceTexture* source, ImageSpaceTexture* target, uint32_t filter,
                  int32_t scaleConstant) {
    ImageSpaceEffect* sub = GetPass(p);
    if (sub == nullptr) return;
    ImageSpaceShaderParam* block = GetParams(p);
    // A missing or empty source counts as size 1, which keeps the texel size finite.
    const float sw = source != nullptr && source->GetWidth() > 0 ? float(source->GetWidth()) : 1.0f;
    const float sh = source != nullptr && source->GetHeight() > 0 ? float(source->GetHeight()) : 1.0f;
    if (block != nullptr) {
      block->SetPixelConstant(0, c, inverse, 0, 0);
      block->SetPixelConstant(scaleConstant, 1.0f / sw, 1.0f / sh, 0, 0);
    }
    sub->SetTexture(0, target, 0);
    sub->SetTexture(1, source, filter);
    // The adaptation pass also reads the previous luminance, while its target is a different
    // texture.
    if (p == 9) sub->SetTexture(2, &adapted, 0);
    sub->Render(geometry, renderer, block, endGroup);
    // The slots must not keep these pointers, since several of the textures are locals that end
    // with this call.
    for (uint32_t t = 0; t < sub->GetTextureCount(); ++t) sub->SetTexture(t, nullptr, 0);
  };
  // The first down-sample into L.
  ImageSpaceTexture large;
  large.Borrow(QXTextureManager::kHDRDownsample);
  if (large.IsEmpty() || input == nullptr) return;
  draw(4, input, &large, four ? 1 : 0, 1);
  // Quarters down to 1 x 1.
  ImageSpaceTexture levels[2];
  // The two level textures take turns as source and target; current is the last one written.
  ImageSpaceTexture* current = &large;
  int which = 0;
  bool first = true;
  bool stoppedForAdaptation = false;
  ImageSpaceTexture* next = nullptr;
  for (const auto& [w, h] : GetDownsampleLevels(large.GetWidth(), large.GetHeight())) {
    next = &levels[which];
    which ^= 1;
    BorrowLevel(*next, renderer, w, h);
    // With an earlier luminance at hand the 1 x 1 target is borrowed but not drawn here. Pass 9
    // fills it below, doing the last reduction and the blend in one draw.
    if (!adapted.IsEmpty() && w == 1 && h == 1) {
      stoppedForAdaptation = true;
      break;
    }
    draw(first ? 5 : 6, current, next, first && four ? 1 : 0, 1);
    first = false;
    // The spent level goes back at once, as its slot is borrowed into again two steps later. The
    // large target is kept for the bloom.
    if (current != &large) current->Return();
    current = next;
  }
  // The adapted luminance.
  if (!stoppedForAdaptation) {
    // If the large target is itself 1 x 1 there were no levels, and the adapted luminance stays
    // unchanged.
    if (current != &large) {
      adapted.Return();
      adapted.Clear();
      adapted = *current;  // the duty to return moves with it
      // Clear without Return: the target now belongs to the adapted luminance and must not go back
      // to the pool from here.
      current->Clear();
    }
  } else {
    draw(9, current, next, 0, 3);
    if (current != &large) current->Return();
    // The old luminance may go back only now, because the draw above still read it.
    adapted.Return();
    adapted.Clear();
    adapted = *next;
    next->Clear();
  }
  // Bloom: the bright-pass blur of L in place, B its intermediate.
  ImageSpaceTexture swap;
  swap.Borrow(QXTextureManager::kHDRBlurSwap);
  const float* words = Words();
  const int32_t radius = GetBloomRadius(words[1]);
  ImageSpaceEffectBlur::SetBloom(words[2], words[3]);
  ImageSpaceEffectBlur::SetBlurAmount(static_cast<float>(radius));
  ImageSpaceManager* manager = ImageSpaceManager::GetSingleton();
  ImageSpaceEffect* bloom = manager != nullptr ? manager->GetEffect(ImageSpaceManager::kBrightPassBlurs + radius - 1) : nullptr;
  if (bloom != nullptr && !swap.IsEmpty()) {
    // The large target is both output and input, so the blur needs the swap texture; without one
    // the bloom is skipped and the tone map gets the unblurred down-sample.
    bloom->SetTexture(0, &large, 0);
    bloom->SetTexture(1, &large, 0);
    bloom->SetTexture(2, &swap, 0);
    bloom->SetTexture(3, &adapted, 0);
    bloom->Render(geometry, renderer, nullptr, endGroup);
    for (uint32_t t = 0; t < bloom->GetTextureCount(); ++t) bloom->SetTexture(t, nullptr, 0);
  }
  // Tone map: "Image" the bloom, "Blend" the scene, "Avg" the adapted luminance.
  const uint32_t toneMapPass = GetToneMapPass(words[20]);
  if (ImageSpaceEffect* toneMap = GetPass(toneMapPass)) {
    toneMap->SetTexture(0, GetTexture(0), 0);
    toneMap->SetTexture(1, &large, four ? 1 : 0);
    toneMap->SetTexture(2, input, 0);
    toneMap->SetTexture(3, &adapted, 0);
    toneMap->Render(geometry, renderer, GetParams(toneMapPass), endGroup);
    for (uint32_t t = 0; t < toneMap->GetTextureCount(); ++t) toneMap->SetTexture(t, nullptr, 0);
  }
  // Returned last, since the tone map reads the bloom from it.
  large.Return();
  swap.Return();
}
