#pragma once
// QXShaderAccumulator: collects, for one camera and one render mode, the
// render passes of every visible geometry and draws them in a fixed order.
// The culling process hands it each visible geometry (RegisterObject); the
// render mode's accumulate entry asks the geometry's shader property for its
// passes and files each in the calling thread's batch renderer (technique
// batches, pass groups 0-19 or the transparent list); the finish draws
// groups and technique ranges in the mode's order. Passes stay owned by
// their properties. One accumulator may be fed by two rendering threads,
// each into its own batch renderer; the finish runs on one thread.

#include <cstdint>

#include "Gamebryo/CoreLibs/NiMain/NiAlphaAccumulator.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiTexture.h"

class NiDX9RenderState;
class NiGeometry;
class NiNode;
class QXBatchRenderer;
class QXOcclusionQuery;
class QXShaderProperty;
class ShadowSceneNode;
struct QXRenderPass;

class QXShaderAccumulator : public NiAlphaAccumulator {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  static constexpr uint32_t kQueryRecordCount = 11;

  // creationType: the batch renderers' creation type (99 main); rendererCount 1 or 2.
  QXShaderAccumulator(int32_t creationType, uint32_t rendererCount);
  // An accumulator that measures how much of a geometry is hidden, for at
  // most passCapacity geometries between resets (the sun's query: 100).
  static constexpr uint32_t kSunQueryPasses = 100;
  explicit QXShaderAccumulator(uint32_t passCapacity);
  ~QXShaderAccumulator() override;

  // Kit operations: begin (a camera must be given), end (both finish halves), register.
  void StartAccumulating(const NiCamera* camera) override;
  void FinishAccumulating() override;
  bool RegisterObject(NiGeometry* geometry) override;
  void BeginGroupingAlphas(const NiBound& bound, bool batchMode) override;
  void EndGroupingAlphas() override;

  // The finish halves (drawTransparent: draw the transparent passes in the first).
  virtual void FinishBeforeDepthResolve(bool drawTransparent);
  virtual void FinishAfterDepthResolve(bool drawTransparent);

  // Files one pass for the calling thread by pass type (the main rule's table).
  void FilePass(QXRenderPass* pass);
  // The pass group a pass type files into (-1: the technique batches, -2: transparent).
  static int32_t GetGroupForPassType(uint8_t passType, bool* atFront);

  bool HasPassesInRange(uint32_t lowest, uint32_t highest) const;
  void ClearGroup(uint32_t group);
  void RenderGroup(uint32_t group, uint32_t flag);
  // Draws the batch renderers' technique batches from lowest to highest,
  // smallest technique first, then the smaller sub-list, then the later
  // renderer; group >= 0 walks that group's batches and clears the group.
  void RenderBatches(uint32_t lowest, uint32_t highest, uint32_t flag, int32_t group);
  void ClearAll(bool force);
  void ResetStatistics();
  void ClearItemList();
  void DrawTransparentPasses();

  // The hidden-part measure: Reset forgets what was drawn; RenderGeometry
  // draws geometry for camera twice through occlusion queries, with and
  // without the depth test, and adds its pixels to the counts; the result
  // R is the hidden fraction of the pixels drawn without the depth test
  // (1 when nothing of it lay on screen, 0 while no query could be drawn).
  void Reset();
  void RenderGeometry(NiGeometry* geometry, const NiCamera* camera);
  float GetResultValue() const;
  // The counts as a query run leaves them (for checks).
  void AddQueryPixels(uint32_t visible, uint32_t total);
  uint32_t GetPassCapacity() const { return m_uiPassCapacity; }
  uint32_t GetPassesRendered() const { return m_uiPassesRendered; }

  // Occlusion queries (records 0-2): issued with a temporary pass of utility descriptor 2.
  void IssueOcclusionQuery(NiGeometry* geometry, uint32_t index, const NiCamera* camera);
  void CollectOcclusionQueries();
  void ReleaseOcclusionQueries();
  // The poll result of one record as the collection applies it (for checks).
  void ApplyOcclusionResult(uint32_t index, uint32_t pixels);

  // The calling thread's batch renderer (index by its render index).
  QXBatchRenderer* GetBatchRenderer(uint32_t index = 0) const { return index < m_uiRendererCount ? m_apRenderers[index] : nullptr; }
  QXBatchRenderer* GetThreadBatchRenderer() const;
  uint32_t GetBatchRendererCount() const { return m_uiRendererCount; }

  int32_t GetRenderMode() const { return m_iRenderMode; }
  void SetRenderMode(int32_t mode) { m_iRenderMode = mode; }
  void SetShadowAccumArguments(uint32_t first, uint32_t second) {
    m_auiShadowAccumArguments[0] = first;
    m_auiShadowAccumArguments[1] = second;
  }
  // The group index (0) and accumulation bit (1) of a shadow map's accumulator.
  uint32_t GetShadowAccumArgument(uint32_t index) const { return m_auiShadowAccumArguments[index < 2 ? index : 0]; }

  struct QueryRecord {
    QXOcclusionQuery* m_pQuery = nullptr;
    float m_fVisibility = 1.0f;
    int32_t m_iPixelCount = 0;
    int32_t m_iReserved = -1;
    bool m_bBusy = false;
  };
  struct Statistics {
    uint32_t m_uiPropertiesAsked = 0;
    uint32_t m_uiTrianglesDrawn = 0;
    uint32_t m_uiPassesRegistered = 0;
    uint32_t m_uiTrianglesAccumulated = 0;
    uint32_t m_uiPassBytes = 0;
    uint32_t m_uiSkinnedTriangles = 0;
    uint32_t m_uiTreeAnimTriangles = 0;
    uint32_t m_uiAlphaTriangles = 0;
    uint32_t m_uiTwoGroupTriangles = 0;
  };
  const Statistics& GetStatistics() const { return m_kStatistics; }
  const QueryRecord& GetQueryRecord(uint32_t index) const { return m_akQueries[index < kQueryRecordCount ? index : 0]; }
  float GetVisibility() const { return m_fVisibility; }
  int32_t GetOcclusionPixelCount() const { return m_iOcclusionPixels; }
  bool GetQueriesPending() const { return m_bQueriesPending; }

  // Switches (see the render modes).
  bool m_bDepthTextureOn = false;
  bool m_bExtraPassesOn = false;
  bool m_bExtraPassAltGroup = false;
  bool m_bWaterReflectionView = false;
  bool m_bSkipGrassShadows = false;
  bool m_bEarlyTransparency = false;
  bool m_bDecalsOn = true;
  bool m_bDeferredShadows = false;
  float m_afSilhouetteColor[4] = {0.3f, 0.3f, 0.3f, 1.0f};
  ShadowSceneNode* m_pShadowSceneNode = nullptr;

  // The render-mode rules, installed in the manager's tables.
  static void AccumulateMain(QXShaderAccumulator* accumulator, NiGeometry* geometry, QXShaderProperty* property);
  static void AccumulateShadowMap(QXShaderAccumulator* accumulator, NiGeometry* geometry, QXShaderProperty* property);
  static void AccumulateLocalMap(QXShaderAccumulator* accumulator, NiGeometry* geometry, QXShaderProperty* property);
  static void AccumulateCollect(QXShaderAccumulator* accumulator, NiGeometry* geometry, QXShaderProperty* property);
  static void AccumulateKitList(QXShaderAccumulator* accumulator, NiGeometry* geometry, QXShaderProperty* property);
  static void AccumulateTechnique(QXShaderAccumulator* accumulator, NiGeometry* geometry, QXShaderProperty* property);
  static void AccumulateAuxiliary(QXShaderAccumulator* accumulator, NiGeometry* geometry, QXShaderProperty* property);
  static void AccumulateTwoGroup(QXShaderAccumulator* accumulator, NiGeometry* geometry, QXShaderProperty* property);
  static void FinishMain(QXShaderAccumulator* accumulator, bool drawTransparent);
  static void FinishMode22(QXShaderAccumulator* accumulator, bool drawTransparent);
  static void FinishShadowMap(QXShaderAccumulator* accumulator, bool drawTransparent);
  static void FinishCollect(QXShaderAccumulator* accumulator, bool drawTransparent);
  static void FinishClearOnly(QXShaderAccumulator* accumulator, bool drawTransparent);
  static void FinishTwoGroup(QXShaderAccumulator* accumulator, bool drawTransparent);
  // Fills both of the manager's tables (modes 0-27).
  static void FillRenderModeTables();

 private:
  void CountPass(const QXRenderPass* pass);
  void FinishMainFirstHalf(bool drawTransparent);
  void FinishMainSecondHalf();
  void DrawDecals();
  void DrawHeldDecalGroup();
  void DrawColorWriteGroups();
  void RenderGroupWithAnisotropy(uint32_t group, uint32_t anisotropy);
  // The passes of the geometry's linked object's property (given the in-use
  // byte of the geometry's own light data): type 11 at the front of group 2,
  // or with localMap at the front of their technique batches.
  // Clears the stencil (every bit writable) before the water's stencil passes mark their water.
  void PrepareWaterStencil();
  void AccumulateLinkedObject(NiGeometry* geometry, bool inUse, bool localMap);
  // Without INTZ: the extra-pass groups drawn into the scene depth target
  // (which the depth texture then is) inside their own render target group.
  void DrawDepthByExtraPasses();
  static constexpr uint32_t kFarDepthColour = 0xFFFFFFFFu;
  // The main shadow scene node's debug entries, each geometry through its
  // own passes with depth test and writes from its flags 31 and 32.
  void DrawDebugGeometry();

  Statistics m_kStatistics;
  QueryRecord m_akQueries[kQueryRecordCount];
  uint32_t m_uiPassCapacity = 0;
  uint32_t m_uiPassesRendered = 0;
  uint64_t m_ulVisiblePixels = 0;
  uint64_t m_ulTotalPixels = 0;
  int32_t m_iOcclusionPixels = 0;
  bool m_bQueriesPending = false;
  float m_fVisibility = 1.0f;
  QXBatchRenderer* m_apRenderers[2] = {nullptr, nullptr};
  uint32_t m_uiRendererCount = 1;
  int32_t m_iRenderMode = 0;
  uint32_t m_auiShadowAccumArguments[2] = {0, 0};
  const NiCamera* m_pkCamera = nullptr;

 public:
  // The camera of the accumulation under way (null outside one).
  const NiCamera* GetAccumulationCamera() const { return m_pkCamera; }

  // The world position of the camera the passes are drawn for (the cube-map
  // camera sets it to its own before it accumulates a face).
  NiPoint3 m_kCameraPosition = NiPoint3(0.0f, 0.0f, 0.0f);

  // The shadow debug view's camera stands this far above the frame's camera
  // and sees this far to each side (times the aspect ratio across).
  static constexpr float kDebugViewHeight = 3000.0f;

  // The refraction target the water passes sample (held; null: none), set
  // by the owner of a view that has one.
  NiTexture* GetRefractionTarget() const { return m_spRefractionTarget; }
  void SetRefractionTarget(NiTexture* texture) { m_spRefractionTarget = texture; }

 private:
  // Each debug entry's geometry through its own passes, with its own depth test and writes.
  void DrawDebugEntries(NiNode* debug, NiDX9RenderState* state);

  NiTexturePtr m_spRefractionTarget;
};

using QXShaderAccumulatorPtr = NiPointer<QXShaderAccumulator>;
