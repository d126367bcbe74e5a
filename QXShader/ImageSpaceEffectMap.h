#pragma once
// ImageSpaceEffectMap (manager entry 8): the map shader over the frame;
// active while the map shader (entry 38) is enabled. Outside the chain.

#include "QXShader/ImageSpaceEffect.h"

class ImageSpaceEffectMap : public ImageSpaceEffect {
 public:
  ImageSpaceEffectMap() { SetTextureCount(2); }
  ~ImageSpaceEffectMap() override;

  void Setup(ImageSpaceManager* manager) override;
  bool IsActive() override;
  bool UpdateParams(NiDX9Renderer* renderer) override;
  const char* GetName() const override { return "ImageSpaceEffectMap"; }
};
