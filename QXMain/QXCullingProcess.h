#pragma once
// QXCullingProcess: the engine's culling pass. Over the kit's process it adds
// a culling mode that can force everything visible or invisible, a compound
// frustum (portals and occluders narrowing the camera frustum), a portal
// graph entry (which rooms are visible, through which frustum) and a counted
// accumulator that receives the visible geometry. Multibound nodes, rooms and
// portal nodes change the mode and compound frustum from their visibility
// callbacks and restore them. One thread at a time.

#include <cstdint>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiAccumulator.h"
#include "Platform/Gamebryo/NiCullingProcess.h"
#include "QXCore/QXTScatterTable.h"

class NiNode;
class QXCompoundFrustum;
class QXMultiBoundShape;
class QXOcclusionPlane;
class QXPortalGraphEntry;

class QXCullingProcess : public NiCullingProcess {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // Culling modes (also used by multibound nodes and rooms).
  enum CullingMode : int32_t {
    CULL_NORMAL = 0,        // camera planes and, when present, the compound frustum
    CULL_ALLPASS = 1,       // everything visible
    CULL_ALLFAIL = 2,       // everything culled
    CULL_FRUSTUM_ONLY = 3,  // camera planes only; no compound frustum, rooms or occluders
    CULL_FORCE_TESTS = 4,   // as normal, precomputed visibility ignored, shapes retested
  };

  explicit QXCullingProcess(NiVisibleArray* visibleSet);
  ~QXCullingProcess() override;

  void ProcessObject(NiAVObject* object) override;
  void CullScene(const NiCamera* camera, NiAVObject* scene, NiVisibleArray* visibleSet) override;
  void Append(NiGeometry& geometry) override;

  // Hook of the non-recursive pass for a visible object; empty here.
  virtual void AppendNonRecurse(NiAVObject& object);
  // A multibound shape against the current culling planes (WithinFrustum).
  virtual bool TestMultiBound(const QXMultiBoundShape& shape);
  // Whether an occluder is active for this process's planes and camera position.
  virtual bool TestOcclusionShape(QXOcclusionPlane& occluder);
  // The bound against the active camera planes; clears the planes it passes
  // wholly (callers save and restore the mask).
  virtual bool TestBaseVisibility(const NiBound& bound);

  // Whether CullChildrenInsideShape may stand in for culling a multibound
  // node's children one by one: shape is a box or a sphere (whose containment
  // and plane tests are exact), this is a plain culling process and the mode
  // and compound frustum test nothing else.
  bool CanCullInsideShape(const QXMultiBoundShape& shape) const;
  // Culls node's children under a shape that passed CanCullInsideShape: a
  // child the shape contains passes every plane the shape lies wholly inside
  // of, so only the planes the shape straddles are tested for it (none when
  // the shape is wholly in view: the shape is tested once, not again for each
  // child); the others are culled as usual. Same result as culling each child.
  void CullChildrenInsideShape(NiNode& node, const QXMultiBoundShape& shape);
  // Children ahead of the one being culled whose flags and bound are fetched
  // early (a node's children lie apart in memory).
  static constexpr uint32_t kCullPrefetchDistance = 8;
  static void PrefetchForCulling(const NiAVObject* object) {
    if (object == nullptr) return;
    __builtin_prefetch(object);
    __builtin_prefetch(&object->GetWorldBound());
  }

  // Decides on one object under camera without visiting its subtree; visible
  // objects go to AppendNonRecurse.
  void ProcessNonRecurse(const NiCamera* camera, NiAVObject* object);

  // Counted replacement of the accumulator (null releases it).
  void SetAccumulator(NiAccumulator* accumulator);
  NiAccumulator* GetAccumulator() const { return m_spAccumulator; }

  // The visited set: objects already handed to their visibility callback in this pass.
  void ClearVisitedSet();
  // True when object was not yet visited (it is now).
  bool MarkVisited(NiAVObject* object);
  bool IsVisited(NiAVObject* object) const { return m_kVisited.ContainsKey(object); }

  int32_t GetCullingMode() const { return m_iCullingMode; }
  void SetCullingMode(int32_t mode) { m_iCullingMode = mode; }
  QXCompoundFrustum* GetCompoundFrustum() const { return m_pkCompoundFrustum; }
  void SetCompoundFrustum(QXCompoundFrustum* frustum) { m_pkCompoundFrustum = frustum; }
  QXPortalGraphEntry* GetPortalGraphEntry() const { return m_pkPortalGraphEntry; }
  // Takes ownership of entry (the old one is deleted).
  void SetPortalGraphEntry(QXPortalGraphEntry* entry);
  bool GetRecursive() const { return m_bRecursive; }
  void SetRecursive(bool recursive) { m_bRecursive = recursive; }

  // The byte that marks a pass run as a task of the rendering task thread.
  uint8_t GetTaskFlag() const { return m_ucTaskFlag; }
  void SetTaskFlag(uint8_t flag) { m_ucTaskFlag = flag; }
  // Set: culling uses the kit's full recursive processing.
  uint8_t GetFullProcessing() const { return m_ucFullProcessing; }
  void SetFullProcessing(uint8_t full) { m_ucFullProcessing = full; }
  // Set: fade nodes fade their subtrees with distance in this pass.
  uint8_t GetDistanceFade() const { return m_ucDistanceFade; }
  void SetDistanceFade(uint8_t fade) { m_ucDistanceFade = fade; }

  // Brackets an ordered subtree: its blended passes are kept together by the
  // accumulator (bound: the subtree's world bound; batchMode: filed by
  // technique inside the group). Without an accumulator nothing happens.
  void BeginGroupingAlphas(const NiBound& bound, bool batchMode);
  void EndGroupingAlphas();

  // The process-wide switch that makes every pass ignore compound frustums,
  // room lists and occluders (as in mode 3). Set by the render window.
  static bool CompoundFrustumsDisabled() { return ms_bCompoundFrustumsDisabled; }
  static void SetCompoundFrustumsDisabled(bool disabled) { ms_bCompoundFrustumsDisabled = disabled; }
  // The process-wide state of the render window's non-land culling (Shift+C):
  // true while every kind of object but land is culled. UI thread.
  static bool IsNonLandCulled() { return ms_bNonLandCulled; }
  static void SetNonLandCulled(bool culled) { ms_bNonLandCulled = culled; }

 protected:
  // Whether the compound frustum takes part in this decision.
  bool UseCompoundFrustum() const;
  // Reports a compound frustum pointer that holds the freed-memory fill.
  void CheckCompoundFrustum() const;
  // The shared decision of ProcessObject and ProcessNonRecurse: visible, culled or skipped.
  enum class Decision { Skip, Visible, Culled };
  Decision Decide(NiAVObject& object, bool recursive);

 private:
  QXTScatterTable<NiAVObject*, uint8_t> m_kVisited;
  QXPortalGraphEntry* m_pkPortalGraphEntry = nullptr;
  int32_t m_iCullingMode = CULL_NORMAL;
  QXCompoundFrustum* m_pkCompoundFrustum = nullptr;
  NiAccumulatorPtr m_spAccumulator;
  bool m_bRecursive = true;
  uint8_t m_ucTaskFlag = 0;
  uint8_t m_ucFullProcessing = 0;
  uint8_t m_ucDistanceFade = 1;

  static bool ms_bCompoundFrustumsDisabled;
  static bool ms_bNonLandCulled;
};
