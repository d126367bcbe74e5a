/*
 * Adds a tint colour to the base lighting material and carries it through copying, hashing, debug
 * text and streaming. The tint follows the base data in the stream, so save and load must keep the
 * same order.
 */
#include "QXShader/Shaders/QXLightingShaderMaterialHair.h"

#include <cstring>

#include "Platform/Gamebryo/NiStream.h"
#include "QXMain/MessageHandler.h"

void QXLightingShaderMaterialHair::CopyFrom(const QXShaderMaterial* other) {
  QXLightingShaderMaterial::CopyFrom(other);
  const auto* source = dynamic_cast<const QXLightingShaderMaterialHair*>(other);
  // A source that is not a hair material leaves the present tint unchanged.
  if (source == nullptr) return;
  std::memcpy(m_afTintColor, source->m_afTintColor, sizeof(m_afTintColor));
}

uint32_t QXLightingShaderMaterialHair::ComputeCRC32(uint32_t seed) const {
  const uint32_t words[3] = {QXFloatWord(m_afTintColor[0]), QXFloatWord(m_afTintColor[1]), QXFloatWord(m_afTintColor[2])};
  return HashWithBase(words, 3, seed);
}

void QXLightingShaderMaterialHair::GetDebugStrings(NiViewerStringsArray* strings) const {
  QXLightingShaderMaterial::GetDebugStrings(strings);
  if (strings == nullptr) return;
  // Printed whatever its value: a tint of 1, 0.5 and 0.25 gives "Tint Color = (1, 0.5, 0.25)".
  strings->push_back(NiFormatViewerString("  Tint Color = (%g, %g, %g)", m_afTintColor[0], m_afTintColor[1], m_afTintColor[2]));
}

void QXLightingShaderMaterialHair::SaveToStream(NiStream& stream) const {
  QXLightingShaderMaterial::SaveToStream(stream);
  for (float value : m_afTintColor) stream.Write(value);
}

void QXLightingShaderMaterialHair::LoadFromStream(NiStream& stream) {
  QXLightingShaderMaterial::LoadFromStream(stream);
  for (float& value : m_afTintColor) stream.Read(value);
}
