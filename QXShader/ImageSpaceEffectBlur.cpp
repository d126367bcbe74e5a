/*
 * Builds and feeds a two-pass blur: Setup picks the shaders for the radius and makes a parameter
 * block for each pass, and UpdateParams fills the blocks with tap offsets and weights. The radius,
 * bright-pass and HDR choices must be made before Setup, which picks shaders and sizes blocks from
 * them. The blur amount and bloom values are shared by all blur objects, so they must be set
 * before the blur that needs them renders.
 */
#include "QXShader/ImageSpaceEffectBlur.h"

#include <algorithm>
#include <cmath>

#include "QXCore/QXAssert.h"
#include "QXShader/ImageSpaceManager.h"
#include "QXShader/ImageSpaceShaderParam.h"
#include "QXShader/ImageSpaceTexture.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderUtil.h"

namespace {

constexpr const char* kSource = "QXShader\\ImageSpaceEffectBlur";

float s_blurAmount = 0.0f;
float s_bloomThreshold = 0.0f;
float s_bloomScale = 0.0f;

// GetWeights indexes the shared kernel table with these constants, so the sizes must agree.
static_assert(ImageSpaceEffectBlur::kTaps == QXShaderUtil::kBlurKernelTaps);
static_assert(ImageSpaceEffectBlur::kMaxRadius == QXShaderUtil::kBlurKernelRows);

bool RadiusValid(int32_t r) { return r >= 1 && r <= ImageSpaceEffectBlur::kMaxRadius; }

ImageSpaceShaderParam* NewBlock(ImageSpaceManager* manager, int32_t entry) {
  auto* block = new ImageSpaceShaderParam;
  if (manager != nullptr) manager->SizeParams(entry, block);
  return block;
}

}  // namespace

ImageSpaceEffectBlur::~ImageSpaceEffectBlur() { DeleteParams(); }

void ImageSpaceEffectBlur::SetBlurRadius(int32_t radius) {
  QX_ASSERT_FILE(kSource, RadiusValid(radius), "Blur radius must be 1 to 7");
  m_iRadius = radius;
}

void ImageSpaceEffectBlur::Setup(ImageSpaceManager* manager) {
  // A radius outside the table would choose shaders past the blur rows: no passes then.
  QX_ASSERT_FILE(kSource, RadiusValid(m_iRadius), "Blur radius must be 1 to 7");
  if (!RadiusValid(m_iRadius) || manager == nullptr) {
    SetPassCount(0);
    return;
  }
  const int32_t r = m_iRadius;
  // Frees the blocks of an earlier Setup before their pointers are overwritten below.
  DeleteParams();
  SetPassCount(2);
  SetTextureCount(m_bBrightPass ? 4 : 3);
  // Each shader family is a run of entries in radius order, with radius 1 first.
  const int32_t plain = (m_bHDR ? ImageSpaceManager::kBlurShaders : ImageSpaceManager::kNonHDRBlurShaders) + r - 1;
  const int32_t first = m_bBrightPass ? ImageSpaceManager::kBrightPassBlurShaders + r - 1 : plain;
  SetPass(0, manager->GetEffect(first), NewBlock(manager, first), 2);
  if (m_bBrightPass) SetLinks(0, 1, 3, 0, 0);
  else SetLinks(0, 1, 0);
  SetPass(1, manager->GetEffect(plain), NewBlock(manager, plain), 0);
  SetLinks(1, 2, 0);
}

const float* ImageSpaceEffectBlur::GetWeightRow(int32_t row) {
  return QXShaderUtil::GetBlurKernelRow(row);
}

void ImageSpaceEffectBlur::GetWeights(int32_t radius, float amount, float out[kTaps]) {
  // Radius 3 at amount 2.5 gives t = 0.5, halfway between rows 2 and 3; amount 3 gives 1, row 3
  // alone.
  float t = 1.0f - (float(radius) - amount);
  // A full step below the radius counts as the radius itself: radius 3 at amount 2 uses row 3, not
  // row 2.
  if (t == 0.0f) t = 1.0f;
  QX_ASSERT_FILE(kSource, t >= 0.0f && t <= 1.0f, "Blur amount out of range for the radius");
  // Keeps the blend between the two rows: radius 3 at amount 5 would give t = 3.
  t = std::clamp(t, 0.0f, 1.0f);
  const float* low = GetWeightRow(std::max(radius - 1, 1));
  const float* high = GetWeightRow(std::min(radius, kMaxRadius));
  for (uint32_t i = 0; i < kTaps; ++i) out[i] = low[i] + t * (high[i] - low[i]);
}

bool ImageSpaceEffectBlur::UpdateParams(NiDX9Renderer*) {
  if (!RadiusValid(m_iRadius) || GetPassCount() < 2) return false;
  const int32_t r = m_iRadius;
  ImageSpaceTexture* input = GetTexture(1);
  ImageSpaceTexture* intermediate = GetTexture(2);
  // Each pass steps by the texels of the texture it reads: the horizontal one reads the
  // intermediate, the vertical one the input. A missing or empty texture counts as size 1, which
  // avoids a division by zero.
  const float w = intermediate != nullptr && intermediate->GetWidth() > 0 ? float(intermediate->GetWidth()) : 1.0f;
  const float h = input != nullptr && input->GetHeight() > 0 ? float(input->GetHeight()) : 1.0f;
  const float c = QXShaderManager::GetColorRange();
  const float inverseC = c != 0.0f ? 1.0f / c : 0.0f;
  float weights[kTaps];
  GetWeights(r, s_blurAmount, weights);
  ImageSpaceShaderParam* vertical = GetParams(0);
  ImageSpaceShaderParam* horizontal = GetParams(1);
  int32_t first = 0;
  if (m_bBrightPass) {
    vertical->SetPixelConstant(0, s_bloomThreshold, s_bloomScale, 0, 0);
    // The bright-pass values take constant 0 and move the rest of the vertical block up by one.
    first = 1;
  }
  vertical->SetPixelConstant(first, 0, 1.0f / h, c, inverseC);
  horizontal->SetPixelConstant(0, 1.0f / w, 0, c, inverseC);
  // Radius 3 runs i from 4 to 10, giving offsets -3 to 3 in seven constants packed from 1 (from 2
  // after a bright pass). The zero weights outside the radius are not sent.
  for (int32_t i = 7 - r, k = 0; i <= 7 + r; ++i, ++k) {
    const float offset = float(i - 7);
    vertical->SetPixelConstant(first + 1 + k, 0, offset / h, weights[i], 0);
    horizontal->SetPixelConstant(1 + k, offset / w, 0, weights[i], 0);
  }
  return false;
}

float ImageSpaceEffectBlur::GetBlurAmount() { return s_blurAmount; }
void ImageSpaceEffectBlur::SetBlurAmount(float amount) { s_blurAmount = amount; }
float ImageSpaceEffectBlur::GetBloomThreshold() { return s_bloomThreshold; }
float ImageSpaceEffectBlur::GetBloomScale() { return s_bloomScale; }
void ImageSpaceEffectBlur::SetBloom(float threshold, float scale) {
  s_bloomThreshold = threshold;
  s_bloomScale = scale;
}
