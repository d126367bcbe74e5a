#pragma once
// QXEffectShaderProperty: the shader property of effect-drawn geometry
// (shader-table entry 1, effect material). Here the default property that
// the renderer gives a geometry without one (depth test and write on) and
// that debug and editor geometry carries: one effect pass whose technique
// bits follow the geometry (vertex colours, skinning), drawn blended when
// the geometry's alpha property blends. Without the effect shader in the
// table it has no passes.

#include "QXShader/QXShaderProperty.h"

class QXEffectShaderProperty : public QXShaderProperty {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  static constexpr uint32_t kFirstTechnique = 0x4000002Cu;

  QXEffectShaderProperty() = default;
  // A new property with the given flags set and the default effect material.
  static QXEffectShaderProperty* CreateDefault(const uint32_t* flags, uint32_t flagCount);

  NiObject* CreateClone(NiCloningProcess& process) override;
  QXRenderPass** GetRenderPasses(NiGeometry* geometry, int32_t renderMode, QXShaderAccumulator* accumulator) override;
  int32_t GetShaderTableIndex() const override { return 1; }
  int32_t GetMaterialType() const override { return 1; }

  // The technique bits of the pass for geometry.
  uint32_t GetTechniqueBits(NiGeometry* geometry) const;

  // The external emittance colour (null: none).
  void SetExternalEmittance(const float* colour);
  const float* GetExternalEmittance() const { return m_bHasEmittance ? m_afEmittance : nullptr; }

 private:
  float m_afEmittance[3] = {0.0f, 0.0f, 0.0f};
  bool m_bHasEmittance = false;
};
