/*
 * Adds a single glow-map texture to the base lighting material. FetchTextures fills it from slot
 * 2, CheckMissingMaps covers the case where it is empty, and ClearTextures drops it. The base
 * version runs first in these methods, so the glow map comes after the base textures in
 * GetTextures.
 */
#include "QXShader/Shaders/QXLightingShaderMaterialGlowmap.h"

#include <cstring>

#include "Platform/Gamebryo/NiStream.h"
#include "QXMain/MessageHandler.h"

void QXLightingShaderMaterialGlowmap::CopyFrom(const QXShaderMaterial* other) {
  QXLightingShaderMaterial::CopyFrom(other);
  const auto* source = dynamic_cast<const QXLightingShaderMaterialGlowmap*>(other);
  // A source of another material type leaves the current glow map in place; only the base part has
  // been copied.
  if (source == nullptr) return;
  m_spGlowMap = source->m_spGlowMap;
}

uint32_t QXLightingShaderMaterialGlowmap::ComputeCRC32(uint32_t seed) const {
  // The slot number must stay the same as in FetchTextures, or the hash would follow a different
  // texture path from the one loaded.
  const uint32_t words[1] = {PathCRC(2, false)};
  return HashWithBase(words, 1, seed);
}

void QXLightingShaderMaterialGlowmap::GetDebugStrings(NiViewerStringsArray* strings) const {
  QXLightingShaderMaterial::GetDebugStrings(strings);
  if (strings == nullptr) return;
  if (m_spGlowMap) strings->push_back(NiGetViewerString("  Glow Texture", TextureName(m_spGlowMap).c_str()));
}

void QXLightingShaderMaterialGlowmap::FetchTextures() {
  QXLightingShaderMaterial::FetchTextures();
  FetchSlot(2, m_spGlowMap);
}

void QXLightingShaderMaterialGlowmap::ClearTextures() {
  QXLightingShaderMaterial::ClearTextures();
  m_spGlowMap = nullptr;
}

uint32_t QXLightingShaderMaterialGlowmap::GetTextures(NiTexture** out, uint32_t size) const {
  uint32_t count = QXLightingShaderMaterial::GetTextures(out, size);
  // A null array gives the base's count, without the glow map.
  if (out == nullptr) return count;
  for (NiTexture* texture : {static_cast<NiTexture*>(m_spGlowMap)})
    if (!AddTexture(texture, out, size, count)) break;
  return count;
}

void QXLightingShaderMaterialGlowmap::CheckMissingMaps(bool specular, bool rim, bool soft, bool back, bool modelSpaceNormals,
                                                       const char* modelName, const char* geometryName) {
  QXLightingShaderMaterial::CheckMissingMaps(specular, rim, soft, back, modelSpaceNormals, modelName, geometryName);
  DefaultIfMissing(m_spGlowMap, "QXShader_DefGlowMap", "%s : %s is missing a glow map", modelName, geometryName);
}
