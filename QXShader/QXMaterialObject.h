#pragma once
// QXMaterialObject: the shader side of a directional material (a second
// texture layer, such as snow, laid over the faces of a model that look
// towards a direction). It holds the direction, the material's values and
// the lighting shader properties that draw it over converted shapes.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"

class QXMultiIndexTriShape;

class QXMaterialObject {
 public:
  QXMaterialObject() = default;
  // Releases every shader property of the list.
  virtual ~QXMaterialObject();
  QXMaterialObject(const QXMaterialObject&) = delete;
  QXMaterialObject& operator=(const QXMaterialObject&) = delete;

  // The direction the material comes from (world space, unit length).
  const NiPoint3& GetDirection() const { return m_kDirection; }
  void SetDirection(const NiPoint3& direction) { m_kDirection = direction; }
  // The two values handed to the shaders unchanged (index 0 or 1).
  float GetValue(uint32_t index) const { return index < 2 ? m_afValues[index] : 0.0f; }
  void SetValue(uint32_t index, float value) {
    if (index < 2) m_afValues[index] = value;
  }
  // The projection's scale (world units per texture repeat); the shaders take its reciprocal.
  float GetScale() const { return m_fScale; }
  void SetScale(float scale) { m_fScale = scale; }
  // How fast the layer fades away from the direction; the shaders take its reciprocal.
  float GetFalloff() const { return m_fFalloff; }
  void SetFalloff(float falloff) { m_fFalloff = falloff; }
  // One more value handed to the shaders unchanged.
  float GetExtraValue() const { return m_fExtraValue; }
  void SetExtraValue(float value) { m_fExtraValue = value; }

  // Readies the shader properties before the renderer uses them; the owner
  // of a material that keeps them in another form makes them here. Nothing
  // to do for a material that holds its properties already.
  virtual void EnsureProperties() {}

  // The lighting properties that draw the material (each holds one reference).
  void AddShaderProperty(QXLightingShaderProperty* property);
  uint32_t GetShaderPropertyCount() const { return static_cast<uint32_t>(m_kShaderProperties.size()); }
  QXLightingShaderProperty* GetShaderProperty(uint32_t index) const {
    return index < m_kShaderProperties.size() ? m_kShaderProperties[index] : nullptr;
  }

  // Whether the material is drawn from its own shader values (the models'
  // shaders take them) rather than projected onto a model's geometry.
  bool HasShaderData() const { return m_bHasShaderData; }
  void SetHasShaderData(bool hasShaderData) { m_bHasShaderData = hasShaderData; }

  // Forgets what an earlier application left on shape (its directional-material property).
  void ResetShapeState(QXMultiIndexTriShape* shape) const;

 private:
  NiPoint3 m_kDirection{0.0f, 0.0f, 1.0f};
  float m_afValues[2] = {0.0f, 0.0f};
  float m_fScale = 1.0f;
  float m_fFalloff = 1.0f;
  float m_fExtraValue = 0.0f;
  bool m_bHasShaderData = false;
  std::vector<NiPointer<QXLightingShaderProperty>> m_kShaderProperties;
};
