#pragma once
// QXGrassShaderProperty: the shader property of grass geometry (shader-table
// entry 2). A lighting property whose single pass is drawn by the grass
// shader, with the technique its "vertex lighting" (42), "fit slope" (44)
// and "billboard" (45) flags choose, and whose extra pass draws the grass
// into depth. The grass manager builds one per grass model from the model's
// lighting property; loaded from model files as "QXGrassShaderProperty"
// (the shader-property block: kit data, flags, texture-coordinate offset
// and scale). Render thread once attached.

#include <cstdint>

#include "QXShader/QXShaderPropertyLightData.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXSystem/QXFixedString.h"

class QXGrassShaderProperty : public QXLightingShaderProperty {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // The techniques the flags choose.
  static constexpr uint32_t kVertexLit = 0x4A800031u;
  static constexpr uint32_t kFragmentLit = 0x4A800030u;
  static constexpr uint32_t kFragmentLitSlope = 0x4A800032u;
  static constexpr uint32_t kVertexLitSlope = 0x4A800033u;
  static constexpr uint32_t kFragmentLitBillboard = 0x4A800040u;
  static constexpr uint32_t kFragmentLitSlopeBillboard = 0x4A800041u;

  // The lighting base's defaults with a unique copy of its material (memory context 30).
  QXGrassShaderProperty();
  // One for a grass model: the lighting property's texture set and clamp
  // mode, and its flag 36.
  explicit QXGrassShaderProperty(const QXLightingShaderProperty* source);
  ~QXGrassShaderProperty() override;
  // The model stream's factory (memory context 58).
  static NiObject* Create();

  // Kit operations.
  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  void PostLinkObject(NiStream& stream) override;
  // True only for the same object.
  bool IsEqual(NiObject* other) override { return other == this; }
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  bool SetupGeometry(NiGeometry*) override { return true; }

  // Shader property operations.
  // One grass pass (none for another solo fade node and the shadow-map
  // modes 12-17), built once per render state.
  QXRenderPass** GetRenderPasses(NiGeometry* geometry, int32_t renderMode, QXShaderAccumulator* accumulator) override;
  // The depth pass (0x4A80005C), made on the first call and kept.
  QXRenderPass* GetExtraPass(NiGeometry* geometry) override;
  QXShaderProperty* GetReplacementProperty(NiGeometry*, int32_t, bool) override { return nullptr; }
  int32_t GetShaderTableIndex() const override { return 2; }

  // The technique of the flags.
  uint32_t GetTechniqueFromFlags() const;

  // The clamp mode of the source lighting material (the grass manager copies it).
  uint32_t GetSourceClampValue() const { return m_uiSourceClampValue; }
  // Stores the value; answers the value stored.
  uint32_t SetSourceClampValue(uint32_t value) { return m_uiSourceClampValue = value; }
  // The factor of the wind phase (the grass form's wind speed).
  float GetWindSpeedFactor() const { return m_fWindSpeedFactor; }
  void SetWindSpeedFactor(float factor) { m_fWindSpeedFactor = factor; }
  // The base texture's path (slot 0 of the texture set the property was built from).
  const QXFixedString& GetBaseTexturePath() const { return m_kBaseTexturePath; }
  void SetBaseTexturePath(const char* path) { m_kBaseTexturePath = path; }

 private:
  QXFixedString m_kBaseTexturePath;
  uint32_t m_uiSourceClampValue = 0;
  float m_fWindSpeedFactor = 0.0f;
  QXRenderPass* m_pExtraPass = nullptr;
  bool m_bExtraPassMade = false;
  QXShaderPropertyLightData m_kGrassLightData;
};

using QXGrassShaderPropertyPtr = NiPointer<QXGrassShaderProperty>;
