/*
 * Adds tint, detail and sub-surface tint textures to the base lighting material. FetchTextures
 * fills the three pointers from their slots, CheckMissingMaps covers those left empty, and
 * ClearTextures drops them. The class overrides no stream method, so it adds no data of its own to
 * a saved block.
 */
#include "QXShader/Shaders/QXLightingShaderMaterialFace.h"

#include <cstring>

#include "Platform/Gamebryo/NiStream.h"
#include "QXMain/MessageHandler.h"

void QXLightingShaderMaterialFace::CopyFrom(const QXShaderMaterial* other) {
  QXLightingShaderMaterial::CopyFrom(other);
  const auto* source = dynamic_cast<const QXLightingShaderMaterialFace*>(other);
  if (source == nullptr) return;
  // Smart pointers are assigned, not textures duplicated, so both materials then refer to the same
  // texture objects.
  m_spTintTexture = source->m_spTintTexture;
  m_spDetailTexture = source->m_spDetailTexture;
  m_spSubSurfaceTintTexture = source->m_spSubSurfaceTintTexture;
}

uint32_t QXLightingShaderMaterialFace::ComputeCRC32(uint32_t seed) const {
  // These are the slots FetchTextures reads, so a slot changed there must change here too. The
  // words are taken by slot number and not from the texture pointers.
  const uint32_t words[3] = {PathCRC(2, false), PathCRC(6, false), PathCRC(3, false)};
  return HashWithBase(words, 3, seed);
}

void QXLightingShaderMaterialFace::GetDebugStrings(NiViewerStringsArray* strings) const {
  QXLightingShaderMaterial::GetDebugStrings(strings);
  if (strings == nullptr) return;
  if (m_spTintTexture) strings->push_back(NiGetViewerString("  Tint Texture", TextureName(m_spTintTexture).c_str()));
  if (m_spDetailTexture) strings->push_back(NiGetViewerString("  Detail Texture", TextureName(m_spDetailTexture).c_str()));
  if (m_spSubSurfaceTintTexture) strings->push_back(NiGetViewerString("  SubSurface Tint Texture", TextureName(m_spSubSurfaceTintTexture).c_str()));
}

void QXLightingShaderMaterialFace::FetchTextures() {
  QXLightingShaderMaterial::FetchTextures();
  FetchSlot(6, m_spTintTexture);
  FetchSlot(3, m_spDetailTexture);
  FetchSlot(2, m_spSubSurfaceTintTexture);
}

void QXLightingShaderMaterialFace::ClearTextures() {
  QXLightingShaderMaterial::ClearTextures();
  m_spTintTexture = nullptr;
  m_spDetailTexture = nullptr;
  m_spSubSurfaceTintTexture = nullptr;
}

uint32_t QXLightingShaderMaterialFace::GetTextures(NiTexture** out, uint32_t size) const {
  uint32_t count = QXLightingShaderMaterial::GetTextures(out, size);
  if (out == nullptr) return count;
  // The casts make a list of raw pointers, so walking it creates no further smart pointers. A
  // false result from AddTexture ends the walk, which makes the order matter: the sub-surface tint
  // is the first to be left out.
  for (NiTexture* texture : {static_cast<NiTexture*>(m_spTintTexture), static_cast<NiTexture*>(m_spDetailTexture), static_cast<NiTexture*>(m_spSubSurfaceTintTexture)})
    if (!AddTexture(texture, out, size, count)) break;
  return count;
}

void QXLightingShaderMaterialFace::CheckMissingMaps(bool specular, bool rim, bool soft, bool back, bool modelSpaceNormals,
                                                    const char* modelName, const char* geometryName) {
  QXLightingShaderMaterial::CheckMissingMaps(specular, rim, soft, back, modelSpaceNormals, modelName, geometryName);
  // All three face maps have a default, and the messages take the model name before the geometry
  // name.
  DefaultIfMissing(m_spSubSurfaceTintTexture, "QXShader_DefHeightMap", "%s : %s is missing a skin sub surface tint map", modelName, geometryName);
  DefaultIfMissing(m_spTintTexture, "QXShader_DefFacegenEGTMap", "%s : %s is missing a facegen tint map", modelName, geometryName);
  DefaultIfMissing(m_spDetailTexture, "QXShader_DefFacegenDetailMap", "%s : %s is missing a facegen detail map", modelName, geometryName);
}
