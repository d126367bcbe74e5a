/*
 * Adds an inner-layer texture, an environment map and mask, and five numeric parameters to the
 * base lighting material. It calls the base lighting material directly and handles its environment
 * members itself, so changes to the environment-map material do not carry over. Textures are
 * fetched, cleared, checked and listed separately from the numbers, which go through the stream
 * after the base data. Loading also has to cope with older files that lack the last number.
 */
#include "QXShader/Shaders/QXLightingShaderMaterialMultiLayerParallax.h"

#include <cstring>

#include "Platform/Gamebryo/NiStream.h"
#include "QXMain/MessageHandler.h"

void QXLightingShaderMaterialMultiLayerParallax::CopyFrom(const QXShaderMaterial* other) {
  QXLightingShaderMaterial::CopyFrom(other);
  // An environment-map material fails this cast, so its map, mask and scale are not carried over,
  // although the members have the same names.
  const auto* source = dynamic_cast<const QXLightingShaderMaterialMultiLayerParallax*>(other);
  if (source == nullptr) return;
  m_spLayerTexture = source->m_spLayerTexture;
  m_spEnvironmentMap = source->m_spEnvironmentMap;
  m_spEnvironmentMask = source->m_spEnvironmentMask;
  m_fLayerThickness = source->m_fLayerThickness;
  m_fRefractionScale = source->m_fRefractionScale;
  m_fInnerLayerUScale = source->m_fInnerLayerUScale;
  m_fInnerLayerVScale = source->m_fInnerLayerVScale;
  m_fEnvironmentScale = source->m_fEnvironmentScale;
}

// The five numeric parameters are hashed beside the texture paths, so materials that differ just
// in, say, layer thickness supply different words. A new word needs both the array size and the
// count passed to HashWithBase raised from 8.
uint32_t QXLightingShaderMaterialMultiLayerParallax::ComputeCRC32(uint32_t seed) const {
  const uint32_t words[8] = {PathCRC(3, false), PathCRC(4, false), PathCRC(5, false), QXFloatWord(m_fLayerThickness), QXFloatWord(m_fRefractionScale), QXFloatWord(m_fInnerLayerUScale), QXFloatWord(m_fInnerLayerVScale), QXFloatWord(m_fEnvironmentScale)};
  return HashWithBase(words, 8, seed);
}

void QXLightingShaderMaterialMultiLayerParallax::GetDebugStrings(NiViewerStringsArray* strings) const {
  QXLightingShaderMaterial::GetDebugStrings(strings);
  if (strings == nullptr) return;
  if (m_spLayerTexture) strings->push_back(NiGetViewerString("  Layer Texture", TextureName(m_spLayerTexture).c_str()));
  if (m_spEnvironmentMap) strings->push_back(NiGetViewerString("  Envmap Texture", TextureName(m_spEnvironmentMap).c_str()));
  if (m_spEnvironmentMask) strings->push_back(NiGetViewerString("  Envmap Mask Texture", TextureName(m_spEnvironmentMask).c_str()));
  // The numbers are listed even when the textures are null, whereas a null texture gets no line.
  strings->push_back(NiGetViewerString("\tParallaxLayerThickness", m_fLayerThickness));
  strings->push_back(NiGetViewerString("\tParallaxRefractionScale", m_fRefractionScale));
  strings->push_back(NiGetViewerString("\tParallaxInnerLayerUScale", m_fInnerLayerUScale));
  strings->push_back(NiGetViewerString("\tParallaxInnerLayerVScale", m_fInnerLayerVScale));
  strings->push_back(NiGetViewerString("\tEnvmap Scale", m_fEnvironmentScale));
}

void QXLightingShaderMaterialMultiLayerParallax::FetchTextures() {
  QXLightingShaderMaterial::FetchTextures();
  FetchSlot(6, m_spLayerTexture);
  FetchSlot(4, m_spEnvironmentMap);
  FetchSlot(5, m_spEnvironmentMask);
}

void QXLightingShaderMaterialMultiLayerParallax::ClearTextures() {
  QXLightingShaderMaterial::ClearTextures();
  m_spLayerTexture = nullptr;
  m_spEnvironmentMap = nullptr;
  m_spEnvironmentMask = nullptr;
}

uint32_t QXLightingShaderMaterialMultiLayerParallax::GetTextures(NiTexture** out, uint32_t size) const {
  uint32_t count = QXLightingShaderMaterial::GetTextures(out, size);
  if (out == nullptr) return count;
  // The raw pointers are offered as inner layer, environment map, then mask. Once AddTexture
  // returns false the rest are skipped, and the count reached so far is returned.
  for (NiTexture* texture : {static_cast<NiTexture*>(m_spLayerTexture), static_cast<NiTexture*>(m_spEnvironmentMap), static_cast<NiTexture*>(m_spEnvironmentMask)})
    if (!AddTexture(texture, out, size, count)) break;
  return count;
}

void QXLightingShaderMaterialMultiLayerParallax::CheckMissingMaps(bool specular, bool rim, bool soft, bool back, bool modelSpaceNormals,
                                                                  const char* modelName, const char* geometryName) {
  QXLightingShaderMaterial::CheckMissingMaps(specular, rim, soft, back, modelSpaceNormals, modelName, geometryName);
  DefaultIfMissing(m_spLayerTexture, "QXShader_DefNormalMap", "%s : %s is missing an inner-layer map", modelName, geometryName);
  // The environment mask has no such call, so a null mask passes without a message.
  DefaultIfMissing(m_spEnvironmentMap, "QXShader_DefEnvCubeMap", "%s : %s is missing an environment map", modelName, geometryName);
}

void QXLightingShaderMaterialMultiLayerParallax::SaveToStream(NiStream& stream) const {
  QXLightingShaderMaterial::SaveToStream(stream);
  // The five values have no names or tags written here, so their position alone identifies them.
  // LoadFromStream must read them in the same order, with the environment scale last.
  stream.Write(m_fLayerThickness);
  stream.Write(m_fRefractionScale);
  stream.Write(m_fInnerLayerUScale);
  stream.Write(m_fInnerLayerVScale);
  stream.Write(m_fEnvironmentScale);
}

void QXLightingShaderMaterialMultiLayerParallax::LoadFromStream(NiStream& stream) {
  QXLightingShaderMaterial::LoadFromStream(stream);
  stream.Read(m_fLayerThickness);
  stream.Read(m_fRefractionScale);
  stream.Read(m_fInnerLayerUScale);
  stream.Read(m_fInnerLayerVScale);
  // Files before studio version 75 end before the environment scale.
  m_fEnvironmentScale = 0.0f;
  // For an older file the read is skipped and the scale stays at the 0 set just above, not at a
  // value left in the object. Reading regardless would take the next bytes of the stream as the
  // scale and shift what is read after it. A file exactly at the threshold version does include
  // the value.
  if (stream.GetEngineVersion() >= kEnvironmentScaleVersion) stream.Read(m_fEnvironmentScale);
}
