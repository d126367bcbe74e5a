#pragma once
// ImageSpaceEffectWorldMap (manager entry 0): the world map shader over the
// frame with the scene depth; active while enabled (no operation here enables it).

#include "QXShader/ImageSpaceEffect.h"
#include "QXShader/ImageSpaceTexture.h"

class ImageSpaceEffectWorldMap : public ImageSpaceEffect {
 public:
  ImageSpaceEffectWorldMap() { SetTextureCount(3); }
  ~ImageSpaceEffectWorldMap() override;

  void Setup(ImageSpaceManager* manager) override;
  void ReturnTextures() override;
  bool UpdateParams(NiDX9Renderer* renderer) override;
  const char* GetName() const override { return "ImageSpaceEffectWorldMap"; }

 private:
  ImageSpaceTexture m_kDepth;
};
