#pragma once
// QXEffectShaderMaterial: the effect material (type 1): besides the base's
// texture-coordinate values, the view-angle falloff (cosines of the start and
// stop angles, start and stop opacities), the base colour and its scale, the
// base and greyscale-palette textures with their names, the soft-depth
// distance, the texture clamp mode and the lighting influence. Shared through
// the material cache by its key, which leaves the texture references out; its
// shared default is made by QXShaderSDM.

#include <cstddef>
#include <cstdint>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTexture.h"
#include "QXShader/QXShaderMaterial.h"
#include "QXSystem/QXFixedString.h"

class QXEffectShaderMaterial : public QXShaderMaterial {
 public:
  // Clamp modes: clamp U and V, clamp U tile V, tile U clamp V, tile both.
  static constexpr uint8_t kClampBoth = 0;
  static constexpr uint8_t kTileBoth = 3;

  QXEffectShaderMaterial() = default;
  // Releases both textures and names.
  ~QXEffectShaderMaterial() override;

  QXShaderMaterial* Create() const override { return new QXEffectShaderMaterial; }
  // The base values, both textures (counted), the falloff, soft depth, base
  // colour and scale, both names, clamp mode and lighting influence.
  void CopyFrom(const QXShaderMaterial* other) override;
  // The base comparison, then every value but the texture references (names by identity).
  bool IsEqual(const QXShaderMaterial* other) const override;
  // The CRC-32 of the 56-byte key record (see the .cpp); the seed enters through the base's CRC-32 only.
  uint32_t ComputeCRC32(uint32_t seed) const override;
  const QXShaderMaterial* GetDefaultMaterial() const override { return ms_pDefault; }
  int32_t GetFeature() const override { return 0; }
  int32_t GetType() const override { return 1; }
  // "QXEffectShaderMaterial: " + the base text + the effect text + "\n" to the debugger output.
  void PrintDebug() const override;

  // Appends the effect text ("Falloff ... Clamp %d ") to buffer (size bytes).
  void GetDebugText(char* buffer, size_t size) const;
  // The 56 bytes ComputeCRC32 hashes.
  void FillKeyBytes(uint8_t out[56], uint32_t seed) const;

  // Whether the base texture is named or set (the property's TEXTURE bits).
  bool HasBaseTexture() const { return m_kBaseTextureName.GetLength() > 0 || m_spBaseTexture != nullptr; }
  bool HasGrayscaleName() const { return m_kGrayscaleTextureName.GetLength() > 0; }

  static void CreateDefault();
  static void ReleaseDefault();
  static const QXShaderMaterial* GetDefault() { return ms_pDefault; }

  float m_fFalloffStartAngle = 0.0f;  // a cosine
  float m_fFalloffStopAngle = 0.0f;   // a cosine
  float m_fFalloffStartOpacity = 0.0f;
  float m_fFalloffStopOpacity = 0.0f;
  float m_afBaseColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  NiPointer<NiTexture> m_spBaseTexture;
  NiPointer<NiTexture> m_spGrayscaleTexture;  // the palette looked up by the texel's grey value
  float m_fSoftFalloffDepth = 100.0f;
  float m_fBaseColorScale = 1.0f;
  QXFixedString m_kBaseTextureName;
  QXFixedString m_kGrayscaleTextureName;
  uint8_t m_ucTextureClampMode = kTileBoth;
  uint8_t m_ucLightingInfluence = 255;

 private:
  static const QXShaderMaterial* ms_pDefault;
};
