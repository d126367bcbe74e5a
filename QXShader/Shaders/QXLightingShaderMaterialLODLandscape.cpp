/*
 * Holds parent diffuse, parent normal and noise textures plus LOD values on top of the base
 * lighting material. The class has no slot fetch of its own, so the textures are assigned from
 * outside through its public members. Copying shares the textures and duplicates the LOD values;
 * clearing drops the textures and keeps the values.
 */
#include "QXShader/Shaders/QXLightingShaderMaterialLODLandscape.h"

#include <cstring>

#include "Platform/Gamebryo/NiStream.h"
#include "QXMain/MessageHandler.h"

void QXLightingShaderMaterialLODLandscape::CopyFrom(const QXShaderMaterial* other) {
  QXLightingShaderMaterial::CopyFrom(other);
  const auto* source = dynamic_cast<const QXLightingShaderMaterialLODLandscape*>(other);
  if (source == nullptr) return;
  m_spParentDiffuse = source->m_spParentDiffuse;
  m_spParentNormal = source->m_spParentNormal;
  m_spNoiseTexture = source->m_spNoiseTexture;
  std::memcpy(m_afLODValues, source->m_afLODValues, sizeof(m_afLODValues));
}

void QXLightingShaderMaterialLODLandscape::ClearTextures() {
  QXLightingShaderMaterial::ClearTextures();
  m_spParentDiffuse = nullptr;
  m_spParentNormal = nullptr;
  m_spNoiseTexture = nullptr;
}

uint32_t QXLightingShaderMaterialLODLandscape::GetTextures(NiTexture** out, uint32_t size) const {
  uint32_t count = QXLightingShaderMaterial::GetTextures(out, size);
  if (out == nullptr) return count;
  // The noise texture is offered first and the parent normal last, so if AddTexture returns false
  // early, the parent textures are the ones left out.
  for (NiTexture* texture : {static_cast<NiTexture*>(m_spNoiseTexture), static_cast<NiTexture*>(m_spParentDiffuse), static_cast<NiTexture*>(m_spParentNormal)})
    if (!AddTexture(texture, out, size, count)) break;
  return count;
}

void QXLightingShaderMaterialLODLandscape::CheckMissingMaps(bool specular, bool rim, bool soft, bool back, bool modelSpaceNormals,
                                                            const char* modelName, const char* geometryName) {
  QXLightingShaderMaterial::CheckMissingMaps(specular, rim, soft, back, modelSpaceNormals, modelName, geometryName);
  // Of the three added textures, just the noise texture gets a default; null parent textures stay
  // null here.
  DefaultIfMissing(m_spNoiseTexture, "QXShader_DefNormalMap", "%s : %s is missing a noise map", modelName, geometryName);
}
