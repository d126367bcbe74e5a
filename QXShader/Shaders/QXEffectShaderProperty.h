#pragma once
// QXEffectShaderProperty: the shader property of everything drawn as an
// effect (shader-table entry 1, effect material): spell and fire meshes,
// glows, decals, sky objects, particles, and every geometry that reaches the
// renderer without a property of its own (depth test and write on). Its
// flags, material, geometry and alpha property make one effect technique
// (bits of QXEffectShader); GetRenderPasses builds the effect pass from it.
// Streamed in model files as "QXEffectShaderProperty": after the base block
// (flags, texture-coordinate offset and scale) the base texture name, the
// clamp word, the falloff, base colour, colour scale, soft depth and the
// greyscale texture name. Loaded on the model's loading thread, prepared and
// drawn on the render thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "QXShader/QXShaderProperty.h"
#include "QXShader/QXShaderPropertyLightData.h"

class NiAlphaProperty;
class NiParticlesData;
class QXEffectShaderMaterial;

class QXEffectShaderProperty : public QXShaderProperty {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  static constexpr uint32_t kFirstTechnique = 0x4000002Cu;
  // At most the sun and four point lights reach an effect-lit pass.
  static constexpr uint32_t kMaxPassLights = 5;

  // The default effect material (shared), flags 31 and 32 on, no external emittance.
  QXEffectShaderProperty();
  // Frees the light data record when there is one.
  ~QXEffectShaderProperty() override;
  // The model stream's factory; null (reported) when the allocation fails.
  static NiObject* Create();
  // A new property with the given flags set as well (callers building debug and editor geometry).
  static QXEffectShaderProperty* CreateDefault(const uint32_t* flags, uint32_t flagCount);

  // Kit operations.
  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // Vertex colours turn flag 37 on, flag 62 makes the light data; a missing
  // texture is reported (TEXTURES) and replaced by the default normal map. True.
  bool SetupGeometry(NiGeometry* geometry) override;

  // Shader property operations.
  QXRenderPass** GetRenderPasses(NiGeometry* geometry, int32_t renderMode, QXShaderAccumulator* accumulator) override;
  // The base colour's alpha; values below 0 become 0.
  void SetMaterialAlpha(float alpha) override;
  float GetMaterialAlpha() const override;
  // The base texture, then (when the visitor answers 1) the greyscale texture.
  int32_t ForEachTexture(ForEachVisitor& visitor) override;
  int32_t GetShaderTableIndex() const override { return 1; }
  NiTexture* GetBaseTexture() const override;
  int32_t GetMaterialType() const override { return 1; }

  // The effect material, or null.
  QXEffectShaderMaterial* GetEffectMaterial() const;
  // The technique bits (ID less kFirstTechnique) for geometry with its alpha property (may be null).
  uint32_t ComputeTechnique(NiGeometry* geometry, NiAlphaProperty* alpha) const;
  // The bits of ComputeTechnique, then without LIGHTING and without SOFT when set, each its own entry.
  void CollectTechniqueBits(NiGeometry* geometry, NiAlphaProperty* alpha, std::vector<uint32_t>& list) const;
  // Appends the technique bits every model may need (the data handler's model test precompiles them).
  static void AddPrecacheTechniques(std::vector<uint32_t>& list);
  // Every effect property under node takes a unique material whose base
  // colour alpha is alpha (the sky fades its objects); the number changed.
  static int32_t SetAlphaOnSubtree(NiAVObject* node, float alpha);

  // The external emittance colour (three floats, not owned; null: none):
  // null sets flag 62 ("effect lighting"), a colour clears it.
  void SetExternalEmittance(const float* colour);
  const float* GetExternalEmittance() const { return m_pfExternalEmittance; }

  // The particle data of geometry when geometry is a particle system whose
  // data has a sub-texture offset table (count above 0), else null.
  static NiParticlesData* GetSubTextureAtlasData(NiGeometry* geometry);

 protected:
  // The base's copy; a clone of a property with light data gets an empty record of its own.
  void CopyCloneFields(QXEffectShaderProperty* clone, NiCloningProcess& process);

 private:
  const float* m_pfExternalEmittance = nullptr;
  std::unique_ptr<QXShaderPropertyLightData> m_pLightData;
  // Loading: the material read from the block until the link shares it.
  std::unique_ptr<QXEffectShaderMaterial> m_pLoadingMaterial;
};

using QXEffectShaderPropertyPtr = NiPointer<QXEffectShaderProperty>;
