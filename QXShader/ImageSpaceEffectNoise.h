#pragma once
// ImageSpaceEffectNoise (manager entry 31): a scrolling noise normal map
// made from a noise source (texture 1) in two passes through a noise buffer
// (kind 30), driven by the process-wide noise record. No caller runs this
// entry yet (the water system fills the record).

#include <cstdint>

#include "QXShader/ImageSpaceEffect.h"
#include "QXShader/ImageSpaceTexture.h"

class ImageSpaceEffectNoise : public ImageSpaceEffect {
 public:
  struct Inputs {
    float m_fNoiseScale = 0.0f;
    float m_afScroll[3][2] = {};
    float m_afTextureScale[3] = {};
    float m_afAmplitude[3] = {};
  };
  static Inputs& GetInputs();
  static ImageSpaceEffectNoise* GetInstance();

  ImageSpaceEffectNoise();
  ~ImageSpaceEffectNoise() override;

  void Render(NiGeometry* geometry, NiDX9Renderer* renderer, ImageSpaceShaderParam* parameters, bool endGroup) override;
  void Setup(ImageSpaceManager* manager) override;
  bool IsActive() override { return true; }
  bool UpdateParams(NiDX9Renderer* renderer) override;
  const char* GetName() const override { return "ImageSpaceEffectNoise"; }

  // Rotates the reference permutation by the seed's offset: (seed * 1402024253 + 586950981) >> 24.
  void Reseed(uint32_t seed);
  static uint32_t GetSeedOffset(uint32_t seed);
  const uint8_t* GetPermutation() const { return m_aucPermutation; }

 private:
  void SetConstants(ImageSpaceShaderParam* block) const;

  ImageSpaceTexture m_kTextures[4];
  uint8_t m_aucPermutation[512];
  bool m_bSeeded = false;
};
