#pragma once
// ImageSpaceEffectRefraction (manager entry 2): bends the frame through a
// refraction normal texture with the manager's tint. Active only while a
// refraction texture is set; Render clears it, so it must be set again for
// each frame that wants refraction.

#include "QXShader/ImageSpaceEffect.h"
#include "QXShader/ImageSpaceTexture.h"

class ImageSpaceEffectRefraction : public ImageSpaceEffect {
 public:
  ImageSpaceEffectRefraction() { SetTextureCount(3); }
  ~ImageSpaceEffectRefraction() override;

  void Render(NiGeometry* geometry, NiDX9Renderer* renderer, ImageSpaceShaderParam* parameters, bool endGroup) override;
  void Setup(ImageSpaceManager* manager) override;
  bool IsActive() override { return !m_kRefractionTexture.IsEmpty(); }
  bool UpdateParams(NiDX9Renderer* renderer) override;
  const char* GetName() const override { return "ImageSpaceEffectRefraction"; }

  ImageSpaceTexture& GetRefractionTexture() { return m_kRefractionTexture; }

 private:
  ImageSpaceTexture m_kRefractionTexture;
};
