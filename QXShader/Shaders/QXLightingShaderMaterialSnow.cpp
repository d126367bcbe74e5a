/*
 * Adds four floats to the base lighting material and carries them through copy, hash, debug text
 * and stream. There are no textures of its own, so the base's texture handling applies as it is.
 * The stream holds the four values in index order after the base's.
 */
#include "QXShader/Shaders/QXLightingShaderMaterialSnow.h"

#include <cstring>

#include "Platform/Gamebryo/NiStream.h"
#include "QXMain/MessageHandler.h"

void QXLightingShaderMaterialSnow::CopyFrom(const QXShaderMaterial* other) {
  QXLightingShaderMaterial::CopyFrom(other);
  const auto* source = dynamic_cast<const QXLightingShaderMaterialSnow*>(other);
  if (source == nullptr) return;
  // The sizeof covers all four floats (16 bytes) because the member is an array; with a pointer
  // member it would give the pointer's size.
  std::memcpy(m_afSparkleParams, source->m_afSparkleParams, sizeof(m_afSparkleParams));
}

uint32_t QXLightingShaderMaterialSnow::ComputeCRC32(uint32_t seed) const {
  const uint32_t words[4] = {QXFloatWord(m_afSparkleParams[0]), QXFloatWord(m_afSparkleParams[1]), QXFloatWord(m_afSparkleParams[2]), QXFloatWord(m_afSparkleParams[3])};
  return HashWithBase(words, 4, seed);
}

void QXLightingShaderMaterialSnow::GetDebugStrings(NiViewerStringsArray* strings) const {
  QXLightingShaderMaterial::GetDebugStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(NiFormatViewerString("  Sparkle Params = (%g, %g, %g, %g)", m_afSparkleParams[0], m_afSparkleParams[1], m_afSparkleParams[2], m_afSparkleParams[3]));
}

void QXLightingShaderMaterialSnow::SaveToStream(NiStream& stream) const {
  QXLightingShaderMaterial::SaveToStream(stream);
  for (float value : m_afSparkleParams) stream.Write(value);
}

void QXLightingShaderMaterialSnow::LoadFromStream(NiStream& stream) {
  QXLightingShaderMaterial::LoadFromStream(stream);
  // The reference is needed: a plain float would read into a loop copy and leave the member
  // unchanged.
  for (float& value : m_afSparkleParams) stream.Read(value);
}
