#pragma once
// WaterMaterialData: the material parameters of the water shader for one
// water type, reference counted so that the water type, a dialog's working
// copy and the water objects that draw it can share one block. The water
// type fills it (colours as red, green, blue in 0..1 and a fourth value);
// the water shader reads it (QXShader/Shaders/Water/Water.md names which
// value feeds which shader constant). Any thread may hold a reference; filling
// happens on the UI thread.

#include "Platform/Gamebryo/NiRefObject.h"

class WaterMaterialData : public NiRefObject {
 public:
  WaterMaterialData() = default;

  // Shallow colour with the sun sparkle power as fourth value.
  float m_shallowColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  // Deep colour with the sun specular magnitude as fourth value.
  float m_deepColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  // Reflection colour with 1.0 as fourth value.
  float m_reflectionColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float m_sunSpecularPower = 0.0f;
  float m_reflectionAmount = 0.0f;
  float m_alpha = 0.0f;  // opacity / 100
  float m_refractionMagnitude = 0.0f;
  float m_noiseFalloff = 1.0f;  // 1 to 8191
  float m_specularAmount = 0.0f;
  float m_sunSparkleMagnitude = 0.0f;
  float m_fresnelAmount = 0.0f;
  float m_reflectionMagnitude = 0.0f;
  float m_displacementValue = 0.0f;  // the block's value at offset 160
  float m_reflectionRadius = 0.0f;
  float m_reflectionBrightness = 0.0f;
  float m_amplitudeScale[3] = {0.0f, 0.0f, 0.0f};
  float m_simulatorDampener = 0.0f;
  float m_underwaterFogFar = 0.0f;
  float m_underwaterFogRange = 0.0f;  // far - near
  float m_underwaterFogAmount = 0.0f;
  float m_aboveWaterFogFar = 1.0f;      // at least 1.0
  float m_aboveWaterFogRange = 0.0f;    // far - near, 0.00001 for an empty range
  float m_aboveWaterFogAmount = 1.0f;   // amount * 4, at least 1.0
  float m_depth[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // reflections, refraction, normals, specular
  float m_uvScale[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // the three layers and 0
  // The scroll offsets of the three normal-map layers as (u, v) pairs: layers
  // 0 and 1 in the first, layer 2 in the second; the water system copies
  // them in each frame.
  float m_normalsScroll0[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float m_normalsScroll1[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
