/*
 * Extends the base lighting material with an environment map, a mask and a scale. The methods run
 * the base version first and then deal with the added members, except ComputeCRC32, which hands
 * its words to HashWithBase. The two textures come from slots 4 and 5, while the scale is the one
 * value this class adds to the stream. The eye material builds on these methods, so a change here
 * reaches it too.
 */
#include "QXShader/Shaders/QXLightingShaderMaterialEnvmap.h"

#include <cstring>

#include "Platform/Gamebryo/NiStream.h"
#include "QXMain/MessageHandler.h"

void QXLightingShaderMaterialEnvmap::CopyFrom(const QXShaderMaterial* other) {
  QXLightingShaderMaterial::CopyFrom(other);
  // The cast yields null for a null pointer or an unrelated material type, and then just the base
  // part is copied. An eye material passes, since it derives from this class.
  const auto* source = dynamic_cast<const QXLightingShaderMaterialEnvmap*>(other);
  if (source == nullptr) return;
  m_spEnvironmentMap = source->m_spEnvironmentMap;
  m_spEnvironmentMask = source->m_spEnvironmentMask;
  m_fEnvironmentScale = source->m_fEnvironmentScale;
}

uint32_t QXLightingShaderMaterialEnvmap::ComputeCRC32(uint32_t seed) const {
  const uint32_t words[3] = {PathCRC(4, false), PathCRC(5, false), QXFloatWord(m_fEnvironmentScale)};
  return HashWithBase(words, 3, seed);
}

void QXLightingShaderMaterialEnvmap::GetDebugStrings(NiViewerStringsArray* strings) const {
  QXLightingShaderMaterial::GetDebugStrings(strings);
  if (strings == nullptr) return;
  if (m_spEnvironmentMap) strings->push_back(NiGetViewerString("  Envmap Texture", TextureName(m_spEnvironmentMap).c_str()));
  if (m_spEnvironmentMask) strings->push_back(NiGetViewerString("  Envmap Mask Texture", TextureName(m_spEnvironmentMask).c_str()));
  strings->push_back(NiGetViewerString("  Envmap Scale", m_fEnvironmentScale));
}

void QXLightingShaderMaterialEnvmap::FetchTextures() {
  QXLightingShaderMaterial::FetchTextures();
  FetchSlot(4, m_spEnvironmentMap);
  FetchSlot(5, m_spEnvironmentMask);
}

void QXLightingShaderMaterialEnvmap::ClearTextures() {
  QXLightingShaderMaterial::ClearTextures();
  m_spEnvironmentMap = nullptr;
  m_spEnvironmentMask = nullptr;
}

uint32_t QXLightingShaderMaterialEnvmap::GetTextures(NiTexture** out, uint32_t size) const {
  uint32_t count = QXLightingShaderMaterial::GetTextures(out, size);
  // With a null array the result is the base's count alone; the map and mask are not added to it.
  if (out == nullptr) return count;
  for (NiTexture* texture : {static_cast<NiTexture*>(m_spEnvironmentMap), static_cast<NiTexture*>(m_spEnvironmentMask)})
    if (!AddTexture(texture, out, size, count)) break;
  return count;
}

void QXLightingShaderMaterialEnvmap::CheckMissingMaps(bool specular, bool rim, bool soft, bool back, bool modelSpaceNormals,
                                                      const char* modelName, const char* geometryName) {
  QXLightingShaderMaterial::CheckMissingMaps(specular, rim, soft, back, modelSpaceNormals, modelName, geometryName);
  // The two names fill the format in order, as in "house : door is missing an environment map". A
  // null mask gets no default and no message here.
  DefaultIfMissing(m_spEnvironmentMap, "QXShader_DefEnvCubeMap", "%s : %s is missing an environment map", modelName, geometryName);
}

void QXLightingShaderMaterialEnvmap::SaveToStream(NiStream& stream) const {
  QXLightingShaderMaterial::SaveToStream(stream);
  stream.Write(m_fEnvironmentScale);
}

void QXLightingShaderMaterialEnvmap::LoadFromStream(NiStream& stream) {
  QXLightingShaderMaterial::LoadFromStream(stream);
  stream.Read(m_fEnvironmentScale);
}
