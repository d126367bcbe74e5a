#pragma once
// QXShadowLight: the base of the lights that cast shadows through shadow
// maps. It adds to QXLight the number of shadow maps the light renders, the
// light's channel in the deferred shadow mask (255: none) and its shadow
// bias. Its geometry is gathered by its shadow-map culling, never through
// AddGeometry. The shadow-map records and their rendering come with the
// shadow-map renderer; until then a light only counts its maps.

#include <cstdint>

#include "Platform/Gamebryo/NiAVObject.h"
#include "QXShader/QXLight.h"

class QXShadowLight : public QXLight {
 public:
  static constexpr uint32_t kNoMaskIndex = 255;

  bool IsShadowLight() const override { return true; }
  // Kinds.
  virtual bool IsFrustumLight() const { return false; }
  virtual bool IsDirectionalLight() const { return false; }
  virtual bool IsParabolicLight() const { return false; }
  virtual bool IsDualParabolic() const { return false; }
  virtual bool IsNonFrustumShadowLight() const { return false; }
  // Number of shadow maps the light renders.
  virtual void SetShadowMapCount(uint32_t count) { m_uiShadowMapCount = count; }
  // Gives the light's shadow maps back to the render-target pool (after a
  // device reset); the light holds none yet.
  virtual void ReleaseShadowMaps() {}
  // The shadow map of a cascade split (0 for a single map).
  virtual uint32_t GetShadowMapIndex(uint32_t split) const;
  uint32_t GetShadowMapCount() const { return m_uiShadowMapCount; }

  // The light's deferred shadow-mask channel, 255 when it has none.
  uint32_t GetMaskIndex() const { return m_uiMaskIndex; }
  void SetMaskIndex(uint32_t index) { m_uiMaskIndex = index; }
  float GetShadowBias() const { return m_fShadowBias; }
  void SetShadowBias(float bias) { m_fShadowBias = bias; }

  // The shadow bias scale ("fShadowBiasScale:Display").
  static float GetShadowBiasScale();

 protected:
  QXShadowLight();

 private:
  uint32_t m_uiShadowMapCount = 0;
  uint32_t m_uiMaskIndex = kNoMaskIndex;
  float m_fShadowBias = 1.0f;

 public:
  // Objects a shadow render draws instead of the scene (counted): what the
  // light reaches through rooms and portals. Emptied with the light.
  QXTArray<NiAVObjectPtr>& GetExtraRenderList() { return m_kExtraRenderList; }

 private:
  QXTArray<NiAVObjectPtr> m_kExtraRenderList;
};

using QXShadowLightPtr = NiPointer<QXShadowLight>;
