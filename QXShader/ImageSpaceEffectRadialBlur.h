#pragma once
// ImageSpaceEffectRadialBlur (manager entry 5): blurs towards a centre with
// 2, 6 or 10 steps ("iRadialBlurLevel:Imagespace" 0-2), active while the
// frame's radial blur strength (word 26) is above 0 and
// "bDoRadialBlur:Imagespace" is on.

#include "QXShader/ImageSpaceEffect.h"

class ImageSpaceEffectRadialBlur : public ImageSpaceEffect {
 public:
  ImageSpaceEffectRadialBlur() { SetTextureCount(2); }
  ~ImageSpaceEffectRadialBlur() override;

  void Setup(ImageSpaceManager* manager) override;
  bool IsActive() override;
  bool UpdateParams(NiDX9Renderer* renderer) override;
  const char* GetName() const override { return "ImageSpaceEffectRadialBlur"; }
};
