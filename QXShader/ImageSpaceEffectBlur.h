#pragma once
// ImageSpaceEffectBlur: a separable Gaussian blur of radius 1-7 in two
// passes (vertical into texture 2, horizontal into texture 0), with an
// optional bright pass on the first. Texture 1 is the input, texture 2 the
// intermediate, texture 0 the output and, with the bright pass, texture 3
// the average luminance; the caller provides all of them. The blur reads the
// process-wide blur amount R (set by the effect that runs it): radius r
// blends the weight rows max(r - 1, 1) and min(r, 7) by 1 - (r - R).

#include <cstdint>

#include "QXShader/ImageSpaceEffect.h"

class ImageSpaceEffectBlur : public ImageSpaceEffect {
 public:
  static constexpr int32_t kMaxRadius = 7;
  static constexpr uint32_t kTaps = 15;

  ImageSpaceEffectBlur() = default;
  ~ImageSpaceEffectBlur() override;

  // 1-7; another radius is asserted and stored, and Setup then makes no passes.
  void SetBlurRadius(int32_t radius);
  void SetBrightPass(bool brightPass) { m_bBrightPass = brightPass; }
  void SetHDR(bool hdr) { m_bHDR = hdr; }
  int32_t GetBlurRadius() const { return m_iRadius; }
  bool IsBrightPass() const { return m_bBrightPass; }
  bool IsHDR() const { return m_bHDR; }

  void Setup(ImageSpaceManager* manager) override;
  bool UpdateParams(NiDX9Renderer* renderer) override;

  // Row r (1-7) of the weight table: taps -7..7, a Gaussian of standard
  // deviation r/2 over -r..r normalised to sum 1, 0 elsewhere.
  static const float* GetWeightRow(int32_t row);
  // The 15 weights the blur uses for radius r at blur amount R.
  static void GetWeights(int32_t radius, float amount, float out[kTaps]);

  // Process-wide values: the blur amount R; the bloom threshold and scale of the bright pass.
  static float GetBlurAmount();
  static void SetBlurAmount(float amount);
  static float GetBloomThreshold();
  static float GetBloomScale();
  static void SetBloom(float threshold, float scale);

 private:
  int32_t m_iRadius = -1;
  bool m_bBrightPass = false;
  bool m_bHDR = true;
};
