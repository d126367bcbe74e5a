/*
 * Converts a directional material between its named fields and a flat array of twelve 32-bit
 * words, and manages its list of counted properties. GetDataWords and SetDataWords must keep the
 * same field order, or a round trip would swap values.
 */
#include "QXShader/QXMaterialObject.h"

#include <bit>

#include "Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShape.h"

QXMaterialObject::~QXMaterialObject() { m_properties.clear(); }

void QXMaterialObject::GetDataWords(uint32_t (&words)[kDataWordCount]) const {
  const float values[kDataWordCount - 1] = {m_falloffScale,       m_falloffBias,        m_noiseUVScale,
                                            m_materialUVScale,    m_projectionVector.x, m_projectionVector.y,
                                            m_projectionVector.z, m_normalDampener,     m_singlePassColor[0],
                                            m_singlePassColor[1], m_singlePassColor[2]};
  // Stops after index 10, the last float; word 11 holds the integer flags and is copied
  // separately. The bits are kept rather than the number converted, so 1.0f becomes 0x3F800000.
  for (uint32_t i = 0; i + 1 < kDataWordCount; ++i) words[i] = std::bit_cast<uint32_t>(values[i]);
  words[kDataWordCount - 1] = m_materialFlags;
}

void QXMaterialObject::SetDataWords(const uint32_t (&words)[kDataWordCount]) {
  const auto value = [&](uint32_t i) { return std::bit_cast<float>(words[i]); };
  m_falloffScale = value(0);
  m_falloffBias = value(1);
  m_noiseUVScale = value(2);
  m_materialUVScale = value(3);
  m_projectionVector = NiPoint3(value(4), value(5), value(6));
  m_normalDampener = value(7);
  for (uint32_t i = 0; i < 3; ++i) m_singlePassColor[i] = value(8 + i);
  m_materialFlags = words[kDataWordCount - 1];
}

void QXMaterialObject::AddProperty(NiProperty* property) {
  // Null is dropped and takes up no index; a property added twice is listed twice.
  if (property) m_properties.emplace_back(property);
}

void QXMaterialObject::ResetShapeState(QXMultiIndexTriShape* shape) const {
  if (shape) shape->SetDirectionalMaterialProperty(nullptr);
}
