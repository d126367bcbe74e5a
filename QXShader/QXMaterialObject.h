#pragma once
// QXMaterialObject: the engine side of a directional material (a second
// texture layer, such as snow or moss, laid over the faces of a model that
// look towards a direction and blended by a falloff). It holds the
// material's values and the scene-graph properties (shader and alpha) that
// draw it.
//
// The first twelve 32-bit words (falloff scale to flags) are the material
// form's 48-byte DATA block, in field order. The renderer reads the values
// through the getters below: the projection vector is the direction the
// material comes from, the falloff scale and bias are values 0 and 1, the
// material and noise UV scales the projection's and the falloff's scales,
// the normal dampener the extra value; flag bit 0 (single pass) means the
// material is drawn from shader values rather than projected.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiProperty.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"

class QXMultiIndexTriShape;

class QXMaterialObject {
 public:
  static constexpr uint32_t kFlagSinglePass = 0x1;
  static constexpr uint32_t kDataWordCount = 12;

  QXMaterialObject() = default;
  // Releases every property of the list.
  virtual ~QXMaterialObject();
  QXMaterialObject(const QXMaterialObject&) = delete;
  QXMaterialObject& operator=(const QXMaterialObject&) = delete;

  float m_falloffScale = 0.4f;
  float m_falloffBias = 0.4f;
  float m_noiseUVScale = 512.0f;
  float m_materialUVScale = 512.0f;
  NiPoint3 m_projectionVector{0.0f, 0.0f, -1.0f};
  float m_normalDampener = 1.0f;
  float m_singlePassColor[3] = {0.0f, 0.0f, 0.0f};
  uint32_t m_materialFlags = 0;

  // The twelve DATA words in order (floats as their bits), and back.
  void GetDataWords(uint32_t (&words)[kDataWordCount]) const;
  void SetDataWords(const uint32_t (&words)[kDataWordCount]);

  // The direction the material comes from (the projection vector).
  const NiPoint3& GetDirection() const { return m_projectionVector; }
  void SetDirection(const NiPoint3& direction) { m_projectionVector = direction; }
  // The falloff scale (0) and bias (1), handed to the shaders unchanged.
  float GetValue(uint32_t index) const { return index == 0 ? m_falloffScale : index == 1 ? m_falloffBias : 0.0f; }
  void SetValue(uint32_t index, float value) {
    if (index == 0) m_falloffScale = value;
    if (index == 1) m_falloffBias = value;
  }
  // The material UV scale (world units per texture repeat); the shaders take its reciprocal.
  float GetScale() const { return m_materialUVScale; }
  void SetScale(float scale) { m_materialUVScale = scale; }
  // The noise UV scale, how fast the layer breaks up; the shaders take its reciprocal.
  float GetFalloff() const { return m_noiseUVScale; }
  void SetFalloff(float falloff) { m_noiseUVScale = falloff; }
  // The normal dampener, handed to the shaders unchanged.
  float GetExtraValue() const { return m_normalDampener; }
  void SetExtraValue(float value) { m_normalDampener = value; }

  // Readies the properties before the renderer uses them; the owner of a
  // material that keeps them in another form makes them here. Nothing to do
  // for a material that holds its properties already.
  virtual void EnsureProperties() {}

  // The material's properties, each holding one reference.
  void AddProperty(NiProperty* property);
  void ClearProperties() { m_properties.clear(); }
  uint32_t GetPropertyCount() const { return static_cast<uint32_t>(m_properties.size()); }
  NiProperty* GetProperty(uint32_t index) const {
    return index < m_properties.size() ? m_properties[index] : nullptr;
  }
  const std::vector<NiPointer<NiProperty>>& GetProperties() const { return m_properties; }
  void SetProperties(const std::vector<NiPointer<NiProperty>>& properties) { m_properties = properties; }
  // The renderer's view: property index as a lighting shader property, or
  // null for another kind (an alpha property).
  void AddShaderProperty(QXLightingShaderProperty* property) { AddProperty(property); }
  uint32_t GetShaderPropertyCount() const { return GetPropertyCount(); }
  QXLightingShaderProperty* GetShaderProperty(uint32_t index) const {
    return NiDynamicCast<QXLightingShaderProperty>(GetProperty(index));
  }

  // Single pass (flag bit 0): drawn from its own shader values (the models'
  // shaders take them) rather than projected onto a model's geometry.
  bool HasShaderData() const { return (m_materialFlags & kFlagSinglePass) != 0; }
  void SetHasShaderData(bool hasShaderData) {
    m_materialFlags = hasShaderData ? (m_materialFlags | kFlagSinglePass) : (m_materialFlags & ~kFlagSinglePass);
  }

  // Forgets what an earlier application left on shape (its directional-material property).
  void ResetShapeState(QXMultiIndexTriShape* shape) const;

 private:
  std::vector<NiPointer<NiProperty>> m_properties;
};
