#pragma once
// ImageSpaceEffectGetHit (manager entry 7): double vision while the frame's
// double-vision strength (word 25) is above 0: a copy, twice the radius-2
// blur, then the double-vision shader over the input.

#include "QXShader/ImageSpaceEffect.h"
#include "QXShader/ImageSpaceTexture.h"

class ImageSpaceEffectGetHit : public ImageSpaceEffect {
 public:
  ImageSpaceEffectGetHit() { SetTextureCount(4); }
  ~ImageSpaceEffectGetHit() override;

  void Setup(ImageSpaceManager* manager) override;
  void BorrowTextures(NiDX9Renderer* renderer) override;
  void ReturnTextures() override;
  bool IsActive() override;
  bool UpdateParams(NiDX9Renderer* renderer) override;
  const char* GetName() const override { return "ImageSpaceEffectGetHit"; }

 private:
  ImageSpaceTexture m_kTextures[2];
};
