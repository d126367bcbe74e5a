/*
 * Manages a landscape material made of up to five diffuse and normal layers, a blend texture and a
 * noise texture. The layer count limits which layers are checked and listed, while copying and
 * clearing go through the full arrays. Each method handles the base lighting material first.
 */
#include "QXShader/Shaders/QXLightingShaderMaterialLandscape.h"

#include <cstdio>
#include <cstring>

#include "QXMain/MessageHandler.h"
#include "QXShader/QXShaderManager.h"

void QXLightingShaderMaterialLandscape::CopyFrom(const QXShaderMaterial* other) {
  QXLightingShaderMaterial::CopyFrom(other);
  const auto* source = dynamic_cast<const QXLightingShaderMaterialLandscape*>(other);
  if (source == nullptr) return;
  m_uiLayerCount = source->m_uiLayerCount;
  // Copies all five entries whatever the count, so textures left from an earlier, larger set are
  // overwritten too.
  for (uint32_t i = 0; i < kLayerCount; ++i) {
    m_aspDiffuseLayers[i] = source->m_aspDiffuseLayers[i];
    m_aspNormalLayers[i] = source->m_aspNormalLayers[i];
  }
  m_spBlendTexture = source->m_spBlendTexture;
  m_spNoiseTexture = source->m_spNoiseTexture;
  std::memcpy(m_afBlendValues, source->m_afBlendValues, sizeof(m_afBlendValues));
  std::memcpy(m_afLODValues, source->m_afLODValues, sizeof(m_afLODValues));
}

void QXLightingShaderMaterialLandscape::ClearTextures() {
  QXLightingShaderMaterial::ClearTextures();
  // The layer count is not reset, so GetTextures and CheckMissingMaps still visit that many
  // entries afterwards.
  for (uint32_t i = 0; i < kLayerCount; ++i) {
    m_aspDiffuseLayers[i] = nullptr;
    m_aspNormalLayers[i] = nullptr;
  }
  m_spBlendTexture = nullptr;
  m_spNoiseTexture = nullptr;
}

void QXLightingShaderMaterialLandscape::CheckMissingMaps(bool specular, bool rim, bool soft, bool back,
                                                         bool modelSpaceNormals, const char* modelName,
                                                         const char* geometryName) {
  QXLightingShaderMaterial::CheckMissingMaps(specular, rim, soft, back, modelSpaceNormals, modelName, geometryName);
  DefaultIfMissing(m_spNoiseTexture, "QXShader_DefNormalMap", "%s : %s is missing a noise map", modelName,
                   geometryName);
  // Keeps the index inside the arrays if the public count is set too high: 7 becomes 5, and 3
  // stays 3.
  const uint32_t layers = m_uiLayerCount < kLayerCount ? m_uiLayerCount : kLayerCount;
  for (uint32_t i = 0; i < layers; ++i) {
    char diffuse[96], normal[96];
    // The doubled percent signs survive this first formatting as plain %s for the names. For layer
    // 2 the buffer holds "%s : %s is missing diffuse map 2", which then serves as the message
    // format.
    std::snprintf(diffuse, sizeof(diffuse), "%%s : %%s is missing diffuse map %u", i);
    std::snprintf(normal, sizeof(normal), "%%s : %%s is missing normal map %u", i);
    DefaultIfMissing(m_aspDiffuseLayers[i], "QXShader_DefNormalMap", diffuse, modelName, geometryName);
    DefaultIfMissing(m_aspNormalLayers[i], "QXShader_DefNormalMap", normal, modelName, geometryName);
  }
}

uint32_t QXLightingShaderMaterialLandscape::GetTextures(NiTexture** out, uint32_t size) const {
  uint32_t count = QXLightingShaderMaterial::GetTextures(out, size);
  if (out == nullptr) return count;
  const uint32_t layers = m_uiLayerCount < kLayerCount ? m_uiLayerCount : kLayerCount;
  for (uint32_t i = 0; i < layers; ++i) {
    // Layers go out in pairs, diffuse before normal, and the first refusal ends the listing. With
    // two layers the order is diffuse 0, normal 0, diffuse 1, normal 1, blend, noise.
    if (!AddTexture(m_aspDiffuseLayers[i], out, size, count) || !AddTexture(m_aspNormalLayers[i], out, size, count))
      return count;
  }
  if (AddTexture(m_spBlendTexture, out, size, count)) AddTexture(m_spNoiseTexture, out, size, count);
  return count;
}
