/*
 * Adds a height map and two floats to the base lighting material. The texture comes from slot 3
 * through FetchTextures, while the floats travel in the stream behind the base's values. All three
 * enter the copy and the hash, so a new field here has to be added to CopyFrom, ComputeCRC32 and
 * both stream methods together.
 */
#include "QXShader/Shaders/QXLightingShaderMaterialParallaxOcc.h"

#include <cstring>

#include "Platform/Gamebryo/NiStream.h"
#include "QXMain/MessageHandler.h"

void QXLightingShaderMaterialParallaxOcc::CopyFrom(const QXShaderMaterial* other) {
  QXLightingShaderMaterial::CopyFrom(other);
  const auto* source = dynamic_cast<const QXLightingShaderMaterialParallaxOcc*>(other);
  // A source of another class, or null, ends the copy here with the height map and both floats
  // unchanged.
  if (source == nullptr) return;
  m_spHeightMap = source->m_spHeightMap;
  m_fMaxPasses = source->m_fMaxPasses;
  m_fScale = source->m_fScale;
}

uint32_t QXLightingShaderMaterialParallaxOcc::ComputeCRC32(uint32_t seed) const {
  // Two materials with the same height map but a different scale pass different words to the hash;
  // the count of 3 below must grow with this array.
  const uint32_t words[3] = {PathCRC(3, false), QXFloatWord(m_fMaxPasses), QXFloatWord(m_fScale)};
  return HashWithBase(words, 3, seed);
}

void QXLightingShaderMaterialParallaxOcc::GetDebugStrings(NiViewerStringsArray* strings) const {
  QXLightingShaderMaterial::GetDebugStrings(strings);
  if (strings == nullptr) return;
  if (m_spHeightMap) strings->push_back(NiGetViewerString("  Height Texture", TextureName(m_spHeightMap).c_str()));
  strings->push_back(NiGetViewerString("  Max Passes", m_fMaxPasses));
  strings->push_back(NiGetViewerString("  Scale", m_fScale));
}

void QXLightingShaderMaterialParallaxOcc::FetchTextures() {
  QXLightingShaderMaterial::FetchTextures();
  FetchSlot(3, m_spHeightMap);
}

void QXLightingShaderMaterialParallaxOcc::ClearTextures() {
  QXLightingShaderMaterial::ClearTextures();
  m_spHeightMap = nullptr;
}

uint32_t QXLightingShaderMaterialParallaxOcc::GetTextures(NiTexture** out, uint32_t size) const {
  uint32_t count = QXLightingShaderMaterial::GetTextures(out, size);
  if (out == nullptr) return count;
  for (NiTexture* texture : {static_cast<NiTexture*>(m_spHeightMap)})
    if (!AddTexture(texture, out, size, count)) break;
  return count;
}

void QXLightingShaderMaterialParallaxOcc::CheckMissingMaps(bool specular, bool rim, bool soft, bool back, bool modelSpaceNormals,
                                                           const char* modelName, const char* geometryName) {
  QXLightingShaderMaterial::CheckMissingMaps(specular, rim, soft, back, modelSpaceNormals, modelName, geometryName);
  // Runs after the base's own checks; both names go into the warning text.
  DefaultIfMissing(m_spHeightMap, "QXShader_DefHeightMap", "%s : %s is missing a height map", modelName, geometryName);
}

void QXLightingShaderMaterialParallaxOcc::SaveToStream(NiStream& stream) const {
  QXLightingShaderMaterial::SaveToStream(stream);
  // Passes before scale, behind the base's values: LoadFromStream reads in this same order, and a
  // swap on one side would exchange the two values.
  stream.Write(m_fMaxPasses);
  stream.Write(m_fScale);
}

void QXLightingShaderMaterialParallaxOcc::LoadFromStream(NiStream& stream) {
  QXLightingShaderMaterial::LoadFromStream(stream);
  stream.Read(m_fMaxPasses);
  stream.Read(m_fScale);
}
