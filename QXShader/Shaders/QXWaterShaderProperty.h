#pragma once
// QXWaterShaderProperty: the shader property of a water surface (shader-table
// entry 17, drawn by QXWaterShader). The water system makes one per water
// object and fills its water flags, stencil mask, water plane and the four
// shared records (reflection, displacement, normal maps, material); the
// property turns flags and frame state into a main pass, optionally a
// stencil pass, and a specular pass with up to six point lights. Streamed in
// model files as "QXWaterShaderProperty": the base block, then the 4-byte
// water flags. Built on the loading thread, passes built and drawn on the
// render thread.

#include <cstdint>
#include <set>

#include "Platform/Gamebryo/NiPlane.h"
#include "QXShader/QXShaderProperty.h"
#include "QXShader/QXShaderPropertyLightData.h"
#include "QXShader/Shaders/WaterDisplacementData.h"
#include "QXShader/Shaders/WaterMaterialData.h"
#include "QXShader/Shaders/WaterNormalsData.h"
#include "QXShader/Shaders/WaterReflectionData.h"

class QXWaterShaderProperty : public QXShaderProperty {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // Water flag bits.
  static constexpr uint32_t kFlagDisplacement = 1u << 0, kFlagLOD = 1u << 1, kFlagDepth = 1u << 2,
                            kFlagUnderwater = 1u << 5, kFlagReflections = 1u << 6, kFlagRefractions = 1u << 7,
                            kFlagObjectUVs = 1u << 8, kFlagVertexAlphaDepth = 1u << 9, kFlagCubeMap = 1u << 14;
  static constexpr uint32_t kMaxSpecularLights = 7;

  QXWaterShaderProperty();
  ~QXWaterShaderProperty() override;
  // The model stream's factory (memory context 58).
  static NiObject* Create();

  // Kit operations.
  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;

  // Shader property operations.
  QXRenderPass** GetRenderPasses(NiGeometry* geometry, int32_t renderMode, QXShaderAccumulator* accumulator) override;
  QXRenderPass** GetShadowMapPasses(NiGeometry*, int32_t, QXShaderAccumulator*) override { return nullptr; }
  // Render modes 18 and 19: the LOD pass list with one pass of key 0x1202 (0x1203 with vertex colours).
  QXRenderPass** GetLocalMapPasses(NiGeometry* geometry, int32_t renderMode, QXShaderAccumulator* accumulator) override;
  // The three normal maps, then the displacement and reflection render
  // textures; the first answer of 0 or less, else 1.
  int32_t ForEachTexture(ForEachVisitor& visitor) override;
  // The LOD pass list and the stencil template, then the base's list.
  void ClearRenderPasses() override;
  int32_t GetShaderTableIndex() const override { return 17; }

  // Every water key the editor's model test precompiles ("water.fxpl").
  static void CollectAllTechniques(std::set<uint32_t>& keys);

  // A change of a flag rebuilds the passes.
  void SetWaterFlag(uint32_t bit, bool on);
  bool GetWaterFlag(uint32_t bit) const { return bit < 32 && (m_uiWaterFlags & (1u << bit)) != 0; }
  uint32_t GetWaterFlags() const { return m_uiWaterFlags; }
  uint32_t GetStencilMask() const { return m_uiStencilMask; }
  void SetStencilMask(uint32_t mask) { m_uiStencilMask = mask; }
  const NiPlane& GetWaterPlane() const { return m_kWaterPlane; }
  void SetWaterPlane(const NiPlane& plane) { m_kWaterPlane = plane; }
  // The shared records (counted; null: none).
  WaterReflectionData* GetReflectionData() const { return m_spReflectionData; }
  void SetReflectionData(WaterReflectionData* data) { m_spReflectionData = data; }
  // Cube-map reflection asked for and the reflection is no planar one.
  bool SamplesCubeMap() const {
    return (m_uiWaterFlags & kFlagCubeMap) != 0 && (m_spReflectionData == nullptr || !m_spReflectionData->m_bPlanar);
  }
  WaterDisplacementData* GetDisplacementData() const { return m_spDisplacementData; }
  void SetDisplacementData(WaterDisplacementData* data) { m_spDisplacementData = data; }
  WaterNormalsData* GetNormalsData() const { return m_spNormalsData; }
  void SetNormalsData(WaterNormalsData* data) { m_spNormalsData = data; }
  WaterMaterialData* GetMaterialData() const { return m_spMaterialData; }
  void SetMaterialData(WaterMaterialData* data) { m_spMaterialData = data; }
  QXRenderPass** GetLODPassList() { return &m_pLODPassList; }

  // The main pass's key for the flags and the process-wide switches (interior).
  uint32_t ComputeMainKey() const;

 private:
  QXRenderPass** GetUtilityWaterPass(NiGeometry* geometry);
  QXRenderPass** GetLODPass(NiGeometry* geometry, uint32_t key);
  void FreeStencilPass();

  uint32_t m_uiWaterFlags = 0;
  uint32_t m_uiStencilMask = 0;
  NiPlane m_kWaterPlane;
  WaterReflectionDataPtr m_spReflectionData;
  WaterDisplacementDataPtr m_spDisplacementData;
  WaterNormalsDataPtr m_spNormalsData;
  NiPointer<WaterMaterialData> m_spMaterialData;
  QXRenderPass* m_pStencilPass = nullptr;
  QXRenderPass* m_pLODPassList = nullptr;
  QXShaderPropertyLightData m_kLightData;
};

using QXWaterShaderPropertyPtr = NiPointer<QXWaterShaderProperty>;
