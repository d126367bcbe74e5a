#pragma once
// ImageSpaceEffectHDR (manager entry 1, always active): eye adaptation,
// bloom and tone mapping. The HDR scene (texture 1) is down-sampled into a
// kind-1 target L and then by quarters to 1 x 1 (the average luminance); the
// adapted luminance follows it frame-rate independently (or is each frame's
// own average while the no-adaptation switch is on); the bright-pass blur
// makes the bloom in L; the tone-map pass writes texture 0 from the bloom,
// the scene and the adapted luminance.

#include <cstdint>
#include <utility>
#include <vector>

#include "QXShader/ImageSpaceEffect.h"

class ImageSpaceTexture;

class ImageSpaceEffectHDR : public ImageSpaceEffect {
 public:
  ImageSpaceEffectHDR();
  ~ImageSpaceEffectHDR() override;

  void Render(NiGeometry* geometry, NiDX9Renderer* renderer, ImageSpaceShaderParam* parameters, bool endGroup) override;
  void Setup(ImageSpaceManager* manager) override;
  // Returns and clears the adapted luminance.
  void Shutdown() override;
  bool IsActive() override { return true; }
  bool UpdateParams(NiDX9Renderer* renderer) override;
  const char* GetName() const override { return "ImageSpaceEffectHDR"; }

  // The sizes the loop down-samples to from w x h: quarters (rounded up, at least 1) until 1 x 1.
  static std::vector<std::pair<uint32_t, uint32_t>> GetDownsampleLevels(uint32_t width, uint32_t height);
  // The bloom blur radius of word 1: trunc(w1) - 1 clamped to 0-6, plus 1.
  static int32_t GetBloomRadius(float w1);
  // The per-frame blend factor 1 - (1 - rate)^(30 dt).
  static float GetAdaptationFactor(float rate, float dt);
  // The process-wide adapted luminance (a 1 x 1 target kept across frames).
  static ImageSpaceTexture& GetAdaptedLuminance();
  // The pass of the tone map: 3 (fading) when w20 > 0, else 2.
  static uint32_t GetToneMapPass(float w20) { return w20 > 0.0f ? 3 : 2; }
};
