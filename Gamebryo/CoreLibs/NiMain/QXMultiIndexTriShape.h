#pragma once
// QXMultiIndexTriShape: a triangle shape that can also draw a second,
// smaller list of its triangles (an additional triangle list kept in its
// QXMultiIndexTriShapeData) instead of its own list. The directional
// material converter builds these at run time from loaded shapes; they are
// never stored in model files.

#include <cstdint>

#include "Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShapeData.h"
#include "Platform/Gamebryo/NiProperty.h"
#include "Platform/Gamebryo/NiTriShape.h"

class QXFadeNode;
class QXShaderProperty;

class QXMultiIndexTriShape : public NiTriShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  QXMultiIndexTriShape() = default;
  // A shape with source's members and a multi-index data wrapping source's data.
  explicit QXMultiIndexTriShape(NiTriShape* source);
  // Gives up the selected entry's reference.
  ~QXMultiIndexTriShape() override;

  // The kit geometry's query for multi-index shapes.
  virtual QXMultiIndexTriShape* AsMultiIndexTriShape() { return this; }

  // Adds indexBuffer under key to the data and selects that entry (one reference).
  void SetAdditionalTriList(uint32_t key, uint32_t triangleCount, IDirect3DIndexBuffer9* indexBuffer);
  // Gives up the selected entry's reference; nothing is selected afterwards.
  void ClearAdditionalTriList();
  int32_t GetAdditionalTriListIndex() const { return m_iAdditionalIndex; }
  // The selected entry's buffer and triangle count (null and 0 when none is selected).
  IDirect3DIndexBuffer9* GetAdditionalIndexBuffer() const;
  uint32_t GetAdditionalTriangleCount() const;
  QXMultiIndexTriShapeData* GetMultiIndexData() const;

  bool GetDrawAdditional() const { return m_bDrawAdditional; }
  // When set, the shape's draw draws the additional triangles instead of its own list.
  void SetDrawAdditional(bool draw) { m_bDrawAdditional = draw; }
  // Four parameters of the additional draw.
  float GetAdditionalParameter(uint32_t index) const { return index < 4 ? m_afAdditionalParameters[index] : 0.0f; }
  void SetAdditionalParameter(uint32_t index, float value) {
    if (index < 4) m_afAdditionalParameters[index] = value;
  }

  NiObject* CreateClone(NiCloningProcess& process) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;

 protected:
  // The kit's tri-shape copy plus the selected entry (one more reference) and the parameters.
  void CopyMembers(QXMultiIndexTriShape* clone, NiCloningProcess& process);
  // Copies source's scene-object and geometry members into this shape and wraps its data.
  void TakeMembersOf(NiTriShape* source);

 private:
  // The multi-index data this shape made or shares (valid while it is the model data).
  QXMultiIndexTriShapeData* m_pkMultiData = nullptr;
  int32_t m_iAdditionalIndex = -1;
  bool m_bDrawAdditional = false;
  float m_afAdditionalParameters[4] = {0.0f, 0.0f, 0.0f, 0.0f};

 public:
  // The directional material's data kept with the shape: the 4 x 4 model-to-
  // material projection (row vectors, 64 bytes) and six material values
  // (kThresholdValue holds the selection threshold the conversion stored).
  static constexpr uint32_t kMaterialValueCount = 6;
  static constexpr uint32_t kThresholdValue = 5;
  const float* GetMaterialProjection() const { return &m_afMaterialProjection[0][0]; }
  // Copies 16 floats (row-major).
  void SetMaterialProjection(const float* projection);
  bool HasMaterialProjection() const { return m_bHasMaterialProjection; }
  float GetMaterialValue(uint32_t index) const { return index < kMaterialValueCount ? m_afMaterialValues[index] : 0.0f; }
  void SetMaterialValue(uint32_t index, float value) {
    if (index < kMaterialValueCount) m_afMaterialValues[index] = value;
  }
  // The shader property that draws the directional material over the shape
  // (the additional shader property; one reference held; null: none).
  NiProperty* GetDirectionalMaterialProperty() const { return m_spDirectionalMaterialProperty; }
  void SetDirectionalMaterialProperty(NiProperty* property) { m_spDirectionalMaterialProperty = property; }
  // The shape's own copy of a directional material's property (nothing for
  // null or a property that is not exactly a lighting property): a clone with
  // a unique copy of its material; when the shape's own shader property is a
  // lighting property, the clone takes its flags 5 and 8 as flags 37 and 40,
  // its normal map and its membrane record. The clone is set up for the shape
  // and replaces its additional property; a shape that already has one
  // asserts first. Defined with the shader library (QXMultiIndexTriShapeMaterial.cpp).
  void CloneAdditionalShaderProperty(QXShaderProperty* property);
  // The additional property's fade node, when the shape has that property
  // (null asserts "Setting NULL fade node" and is stored all the same).
  void SetAdditionalPropertyFadeNode(QXFadeNode* fadeNode);

 protected:
  // The material data for a clone (the additional property stays with this shape).
  void CopyMaterialMembers(QXMultiIndexTriShape* clone) const;

 private:
  float m_afMaterialProjection[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  bool m_bHasMaterialProjection = false;
  float m_afMaterialValues[kMaterialValueCount] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  NiPointer<NiProperty> m_spDirectionalMaterialProperty;
};

using QXMultiIndexTriShapePtr = NiPointer<QXMultiIndexTriShape>;
