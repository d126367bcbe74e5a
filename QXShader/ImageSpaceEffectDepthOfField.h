#pragma once
// ImageSpaceEffectDepthOfField (manager entry 4): down-sample, blur and
// the depth-of-field (or distant-blur) shader, active while the frame's
// strength (word 33) is above 0, "bDoDepthOfField:Imagespace" is on and a
// depth texture exists. Word 36 holds its flags: bits 0-1 the mode (2: the
// distant blur), bit 2 a flag, bits 3 and up the blur radius (0: 3).

#include <cstdint>

#include "QXShader/ImageSpaceEffect.h"
#include "QXShader/ImageSpaceTexture.h"

class ImageSpaceEffectDepthOfField : public ImageSpaceEffect {
 public:
  ImageSpaceEffectDepthOfField() { SetTextureCount(6); }
  ~ImageSpaceEffectDepthOfField() override;

  void Render(NiGeometry* geometry, NiDX9Renderer* renderer, ImageSpaceShaderParam* parameters, bool endGroup) override;
  void Setup(ImageSpaceManager* manager) override;
  void BorrowTextures(NiDX9Renderer* renderer) override;
  void ReturnTextures() override;
  bool IsActive() override;
  bool UpdateParams(NiDX9Renderer* renderer) override;
  const char* GetName() const override { return "ImageSpaceEffectDepthOfField"; }

  // What the flags word chooses.
  struct Choice {
    int32_t m_iMode;          // flags & 3
    int32_t m_iRadius;        // flags >> 3, 3 when 0
    int32_t m_iShaderEntry;   // 42 (distant blur) for mode 2, else 41
    bool m_bFlag;             // bit 2
    float m_fNearOn, m_fFarOn;  // "params2" y and z
  };
  static Choice Choose(float flagsWord);

 private:
  uint8_t m_aucPassEnabled[4] = {1, 1, 1, 0};
  ImageSpaceTexture m_kTextures[4];  // a spare, the two intermediates, the depth holder
};
