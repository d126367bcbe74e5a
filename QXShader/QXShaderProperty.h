#pragma once
// QXShaderProperty: the base of every shader property the renderer attaches
// to a geometry. It carries the 64 shader flags, the shared material, the
// alpha, the fade node and the geometry's render passes, which concrete
// properties build for each render mode when the accumulator asks. The
// property owns its two pass lists; iLastRenderPassState is the state key the
// list was built for (INT_MAX: none). Render and loading threads.

#include <climits>
#include <cstdint>
#include <functional>

#include "Platform/Gamebryo/NiShadeProperty.h"

class NiAVObject;
class NiCloningProcess;
class NiGeometry;
class NiTexture;
class QXFadeNode;
class QXLight;
struct QXMembraneRecord;
class QXShader;
class QXShaderAccumulator;
class QXShaderMaterial;
class QXShaderPropertyLightData;
struct QXRenderPass;

class QXShaderProperty : public NiShadeProperty {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  static constexpr int32_t kNoRenderPassState = INT_MAX;
  static constexpr uint32_t kFlagCount = 64;

  // A texture visitor of ForEachTexture: the walk stops when it answers 0 or less.
  class ForEachVisitor {
   public:
    virtual ~ForEachVisitor() = default;
    virtual int32_t Visit(NiTexture* texture) = 0;
  };

  // The name the viewer prints for a flag bit (0-63), else null.
  static const char* GetFlagName(uint32_t bit);

  // Kit operations.
  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;

  // The property's own operations, in slot order.
  virtual QXRenderPass** GetRenderPasses(NiGeometry* geometry, int32_t renderMode,
                                         QXShaderAccumulator* accumulator) = 0;
  virtual QXRenderPass** GetShadowMapPasses(NiGeometry* geometry, int32_t renderMode,
                                            QXShaderAccumulator* accumulator);
  virtual QXRenderPass** GetLocalMapPasses(NiGeometry* geometry, int32_t renderMode,
                                           QXShaderAccumulator* accumulator);
  virtual bool AnswersTrue(int32_t value);
  virtual QXRenderPass* GetExtraPass(NiGeometry* geometry);
  virtual bool CanMerge(const QXShaderProperty* other) const;
  virtual void SetMaterialAlpha(float alpha);
  virtual float GetMaterialAlpha() const;
  virtual int32_t ForEachTexture(ForEachVisitor& visitor);
  virtual void ClearRenderPasses();
  virtual int32_t GetShaderTableIndex() const;
  virtual QXShaderProperty* GetReplacementProperty(NiGeometry* geometry, int32_t value, bool flag);
  virtual NiTexture* GetBaseTexture() const;
  virtual QXRenderPass** GetAuxiliaryPasses(NiGeometry* geometry);
  virtual bool IsNonRefractive() const;
  virtual void PrecacheTextures();
  virtual void CollectTechniques(void* lists, void* techniques, void* flags, NiGeometry* geometry, void* data,
                                 void* extra);
  virtual uint32_t GetUtilityTechnique() const;
  virtual int32_t GetMaterialType() const;

  // Flags. A change of a bit's value resets iLastRenderPassState; a bit of
  // 64 or more asserts "Invalid shader material flag." and reads false.
  void SetFlag(uint32_t bit, bool on);
  bool GetFlag(uint32_t bit) const;
  uint32_t GetFlagWord(uint32_t index) const { return index < 2 ? m_auiFlags[index] : 0; }

  // The shared copy of material from the material cache (null: none); the
  // old material is released to the cache.
  void SetMaterial(const QXShaderMaterial* material, bool unique = false);
  // Takes a reference on material (not through the cache) and releases the old one to the cache.
  void SetMaterialDirect(QXShaderMaterial* material);
  // Replaces the material by a unique copy of it from the cache (so that
  // changing it changes no other property); false, the material kept, when
  // the property has none or the cache is not active.
  bool MakeMaterialUnique();
  QXShaderMaterial* GetMaterial() const { return m_pMaterial; }

  float GetAlpha() const { return m_fAlpha; }
  void SetAlpha(float alpha);
  QXFadeNode* GetFadeNode() const { return m_pFadeNode; }
  // A null fade node asserts "Setting NULL fade node" and is not stored.
  void SetFadeNode(QXFadeNode* fadeNode);
  // Forgets the fade node (the property is then drawn without one).
  void ClearFadeNode() { m_pFadeNode = nullptr; }
  int32_t GetLastRenderPassState() const { return m_iLastRenderPassState; }
  void SetLastRenderPassState(int32_t state) { m_iLastRenderPassState = state; }
  uint32_t GetLastAccumulatedFrame() const { return m_uiLastAccumulatedFrame; }
  void SetLastAccumulatedFrame(uint32_t frame) { m_uiLastAccumulatedFrame = frame; }
  QXShaderPropertyLightData* GetLightData() const { return m_pLightData; }
  QXRenderPass** GetRenderPassList() { return &m_pRenderPassList; }
  QXRenderPass** GetSecondPassList() { return &m_pSecondPassList; }

  // Pass list operations.
  // Appends a new pass; more than 4 lights asserts "Out of range error in the lights." and keeps 4.
  static QXRenderPass* AddRenderPass(QXRenderPass** head, QXShader* shader, QXShaderProperty* property,
                                     NiGeometry* geometry, uint32_t technique, uint32_t lightCount,
                                     QXLight* light0 = nullptr, QXLight* light1 = nullptr,
                                     QXLight* light2 = nullptr, QXLight* light3 = nullptr);
  // Refills pass (type 0, fade 0, LOD 3) or, when null, appends a new one without lights.
  static QXRenderPass* SetRenderPass(QXRenderPass** head, QXRenderPass* pass, QXShader* shader,
                                     QXShaderProperty* property, NiGeometry* geometry, uint32_t technique);
  static void TakeFirstPass(QXRenderPass** head, QXRenderPass** destination);
  static void FreeRenderPasses(QXRenderPass** head);
  // Frees every pass after pass (which becomes the last); null frees the whole list.
  static void FreeRenderPassesAfter(QXRenderPass** head, QXRenderPass* pass);
  static int32_t CountRenderPasses(QXRenderPass* const* head);

  // The utility pass (depth, debug) in the second list.
  QXRenderPass** GetUtilityPass(NiGeometry* geometry);
  // The debug view pass (view modes 1-9), or null for another solo fade node.
  QXRenderPass** GetDebugViewPass(NiGeometry* geometry, int32_t viewMode);
  // 0: nothing; 0xFFFF clears the light data's shadow-accumulation word;
  // otherwise ORs the value in (0x4000 or more asserts). Nothing without light data.
  void SetShadowAccumFlags(uint32_t value);

  // Every geometry under node with a shader property (only lighting
  // properties when lightingOnly) takes the flag; true when one was visited.
  static bool SetShaderFlagOnSubtree(NiAVObject* node, uint32_t bit, bool on, bool lightingOnly);
  static void SetFadeNodeOnSubtree(NiAVObject* node, QXFadeNode* fadeNode);
  // Every shader property under node takes fade as its alpha (the sky fades its statics).
  static void SetFadeOnSubtree(NiAVObject* node, float fade);

  // False when light does not light landscape and the property has flag 14 or 46.
  bool AcceptsLight(const QXLight* light) const;

 protected:
  QXShaderProperty();
  ~QXShaderProperty() override;
  // The kit's copy, the flags, the material (unique when the source has a
  // controller or its material is unique), the alpha; the clone's state key reset.
  void CopyCloneFields(QXShaderProperty* clone, NiCloningProcess& process);
  // Points the property at its light data (owned by the concrete property; null: none).
  void SetLightData(QXShaderPropertyLightData* data) { m_pLightData = data; }
  // Sets all 64 flags at once (a stream block's two words); the state key is reset.
  void SetFlagWords(uint32_t low, uint32_t high);
  // Reads the kit's shade-property part, the two flag words and the
  // texture-coordinate offset and scale of a block into material (both its pairs).
  void LoadBlockStart(NiStream& stream, QXShaderMaterial& material);

 private:
  float m_fAlpha = 1.0f;
  int32_t m_iLastRenderPassState = kNoRenderPassState;
  uint32_t m_auiFlags[2] = {0, 0};
  QXRenderPass* m_pRenderPassList = nullptr;
  QXRenderPass* m_pSecondPassList = nullptr;
  QXFadeNode* m_pFadeNode = nullptr;
  QXShaderPropertyLightData* m_pLightData = nullptr;
  QXShaderMaterial* m_pMaterial = nullptr;
  uint32_t m_uiLastAccumulatedFrame = 0;
 public:
  // The auxiliary (membrane) record (held: one reference; null: none). A
  // new record takes a reference, the old one is released, and the passes are rebuilt.
  QXMembraneRecord* GetMembraneRecord() const { return m_pMembraneRecord; }
  void SetMembraneRecord(QXMembraneRecord* record);

 private:
  QXMembraneRecord* m_pMembraneRecord = nullptr;

 public:
  // Called after geometry's directional-material projection or material
  // changed: the passes are rebuilt for the new state on the next draw.
  virtual void UpdateForGeometry(NiGeometry* geometry);
  // Every shader property under node updates itself for its geometry (after
  // a directional material was applied to the subtree).
  static void RefreshSubtree(NiAVObject* node);
};

using QXShaderPropertyPtr = NiPointer<QXShaderProperty>;

// Calls visit for every geometry at or below object, depth first.
void ForEachGeometry(NiAVObject* object, const std::function<void(NiGeometry*)>& visit);
