/*
 * Adds one texture, the height map, to what the base lighting material does. FetchTextures takes
 * it from slot 3, and CheckMissingMaps puts a default in its place when it is absent. The
 * overrides for copying, listing, clearing and checking call the base first and then treat the
 * height map.
 */
#include "QXShader/Shaders/QXLightingShaderMaterialParallax.h"

#include <cstring>

#include "Platform/Gamebryo/NiStream.h"
#include "QXMain/MessageHandler.h"

void QXLightingShaderMaterialParallax::CopyFrom(const QXShaderMaterial* other) {
  QXLightingShaderMaterial::CopyFrom(other);
  const auto* source = dynamic_cast<const QXLightingShaderMaterialParallax*>(other);
  // A null source or one of another material class fails the cast, so just the base part is copied
  // and the present height map stays.
  if (source == nullptr) return;
  m_spHeightMap = source->m_spHeightMap;
}

uint32_t QXLightingShaderMaterialParallax::ComputeCRC32(uint32_t seed) const {
  const uint32_t words[1] = {PathCRC(3, false)};
  // The count must match the array; the slot 3 path is the one word this class adds to the hash.
  return HashWithBase(words, 1, seed);
}

void QXLightingShaderMaterialParallax::GetDebugStrings(NiViewerStringsArray* strings) const {
  QXLightingShaderMaterial::GetDebugStrings(strings);
  if (strings == nullptr) return;
  if (m_spHeightMap) strings->push_back(NiGetViewerString("  Height Texture", TextureName(m_spHeightMap).c_str()));
}

void QXLightingShaderMaterialParallax::FetchTextures() {
  QXLightingShaderMaterial::FetchTextures();
  FetchSlot(3, m_spHeightMap);
}

void QXLightingShaderMaterialParallax::ClearTextures() {
  QXLightingShaderMaterial::ClearTextures();
  m_spHeightMap = nullptr;
}

uint32_t QXLightingShaderMaterialParallax::GetTextures(NiTexture** out, uint32_t size) const {
  uint32_t count = QXLightingShaderMaterial::GetTextures(out, size);
  if (out == nullptr) return count;
  // Height map entries follow the base's, since count starts at the base's result; a false from
  // AddTexture ends the loop.
  for (NiTexture* texture : {static_cast<NiTexture*>(m_spHeightMap)})
    if (!AddTexture(texture, out, size, count)) break;
  return count;
}

void QXLightingShaderMaterialParallax::CheckMissingMaps(bool specular, bool rim, bool soft, bool back, bool modelSpaceNormals,
                                                        const char* modelName, const char* geometryName) {
  QXLightingShaderMaterial::CheckMissingMaps(specular, rim, soft, back, modelSpaceNormals, modelName, geometryName);
  DefaultIfMissing(m_spHeightMap, "QXShader_DefHeightMap", "%s : %s is missing a height map", modelName, geometryName);
}
