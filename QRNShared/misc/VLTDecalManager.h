#pragma once
// VLTDecalManager: receives decal requests, finds the triangle geometry of the
// hit object that may carry a decal, applies the limits (per frame, in total,
// per actor, the spacing between decals and the distance from the render
// window's camera) and makes the decals: simple decals on ordinary geometry,
// placed from a pending list once per frame, and geometry decals on skinned
// geometry, placed at once. Decals hang under decal nodes beside the
// geometry they decorate. It also places the decals of a loaded cell's
// texture-set references when the cell sends its decal event. One instance,
// made at start-up and destroyed at shutdown; the render window updates it
// once per frame. UI thread (the pending list has a lock of its own).

#include <cstdint>
#include <mutex>

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/AI/AIEventSourceTable.h"
#include "QRNShared/misc/DecalRequest.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTEventSink.h"
#include "QXCore/QXTSingleton.h"

struct DecalGroupRecord;
class QXRenderTargetGroup;
class QXShaderAccumulator;
class QXTempEffectSimpleDecal;
class VLTDecalNode;

class VLTDecalManager : public QXTSingletonSDM<VLTDecalManager>, public QXTEventSink<CellDecalEvent> {
 public:
  // TestDecalTarget's answers: go into the children, stop the walk, skip the subtree.
  enum WalkResult : uint32_t { kWalkContinue = 0, kWalkStop = 1, kWalkSkip = 2 };
  static constexpr uint32_t kOcclusionTriangles = 1000;
  static constexpr uint32_t kPendingReserve = 256;
  static constexpr uint32_t kTidyPerFrame = 16;

  VLTDecalManager();
  ~VLTDecalManager() override;

  // Where the occlusion camera of a decal stands (50 units out along the
  // decal's normal) and its orthographic frustum, for a target of that scale.
  struct OcclusionFrustum {
    NiPoint3 m_position;
    float m_near = 0.0f, m_far = 0.0f, m_left = 0.0f, m_right = 0.0f, m_top = 0.0f, m_bottom = 0.0f;
  };
  static constexpr float kOcclusionCameraDistance = 50.0f;
  static constexpr float kOcclusionNear = 0.1f;
  // The texture manager's target kind the queries draw into, the
  // accumulator's batch creation type and its render mode.
  static constexpr uint32_t kOcclusionTargetKind = 31;
  static constexpr int32_t kOcclusionCreationType = 99;
  static constexpr int32_t kOcclusionRenderMode = 27;
  static OcclusionFrustum GetOcclusionFrustum(const DecalRequest& request, float targetScale);

  // The render window camera's world position; false when there is none (no
  // distance limit then). Installed by the editor's start-up.
  using CameraPositionFunction = bool (*)(NiPoint3& position);
  static void SetCameraPositionFunction(CameraPositionFunction function) { s_cameraPosition = function; }
  // Whether the render window shows decals; texture-set references place
  // none while it answers false. Installed by the editor's start-up.
  using ShowDecalsFunction = bool (*)();
  static void SetShowDecalsFunction(ShowDecalsFunction function) { s_showDecals = function; }

  // Places the decals the request may make on its target (see the walk);
  // every simple decal made is listed in group when given.
  void AddDecal(DecalRequest& request, bool force, DecalGroupRecord* group);
  // Once per frame: zeroes the per-frame counts, ages the placed decals by
  // seconds, places the pending decals, drops the nodes that left the scene
  // (a few a frame).
  void Update(float seconds = 0.0f);
  // A decal past its lifetime fades out over this many seconds, then goes;
  // permanent decals never age.
  static constexpr float kFadeSeconds = 1.0f;
  // Places every pending decal at once, without occlusion queries.
  void FlushPending();
  // Drops every decal (keepPermanent: all but the permanent simple decals,
  // and the nodes left empty) and the pending ones; zeroes the counts.
  void ClearAll(bool keepPermanent);
  // Removes the decal of that identifier from its node; true when removed.
  bool RemoveDecal(uint32_t id, bool permanent);
  // The first child of node that is a decal node of that kind, or null.
  VLTDecalNode* GetDecalNode(NiNode* node, bool skinned) const;
  // A new decal node, attached under parent (first free slot) when given.
  VLTDecalNode* NewDecalNode(NiNode* parent, bool skinned);

  // A loaded cell's decal event: its texture-set references place their
  // decals (unless the render window hides them): all of them the first
  // time after a load, those without a decal group when queued again.
  QXEventResult ProcessEvent(const CellDecalEvent* event, QXTEventSource<CellDecalEvent>* source) override;

  uint32_t GetFrameDecalCount() const { return m_frameDecals; }
  uint32_t GetFrameSkinnedDecalCount() const { return m_frameSkinnedDecals; }
  uint32_t GetPlacedDecalCount() const { return m_placedDecals; }
  uint32_t GetPlacedSkinnedDecalCount() const { return m_placedSkinnedDecals; }
  uint32_t GetPendingCount() const;
  uint32_t GetDecalNodeCount() const { return m_decalNodes.GetSize(); }
  // A placed decal went (its destruction): the placed count falls by one.
  void NoteDecalGone() {
    if (m_placedDecals > 0) --m_placedDecals;
  }
  // A geometry decal was placed, or went after its fade: the skinned count follows.
  void NoteSkinDecalPlaced() { ++m_placedSkinnedDecals; }
  void NoteSkinDecalGone() {
    if (m_placedSkinnedDecals > 0) --m_placedSkinnedDecals;
  }
  // Debug flags: a debug box for every decal placed, a translucent one, the
  // occlusion camera's axes, and boxes also for the decals that failed.
  static constexpr uint32_t kDebugBox = 0x1;
  static constexpr uint32_t kDebugTranslucentBox = 0x2;
  static constexpr uint32_t kDebugCameraAxes = 0x4;
  static constexpr uint32_t kDebugFailedBoxes = 0x10;
  uint32_t GetDebugFlags() const { return m_debugFlags; }
  void SetDebugFlags(uint32_t flags) { m_debugFlags = flags; }
  // The model of the debug boxes, loaded on first use.
  static constexpr const char* kDebugBoxModel = "Meshes\\Decals\\DebugDecalBox.NIF";
  // A copy of the debug box model for decal: its "DebugDecalBox:0" child's
  // vertices scaled by (width, height, 2 x depth) and coloured, at the
  // decal's origin turned by its orientation, blended (translucent: shader
  // flag 48 too) and prepared; handed to the world manager for 30 seconds
  // when there is one. The copy (counted for the caller), or null without the model. UI thread.
  NiPointer<NiNode> DrawDebugBox(const QXTempEffectSimpleDecal* decal, const NiColorA& colour, bool translucent);

 private:
  struct WalkContext;

  uint32_t TestDecalTarget(NiAVObject* object, WalkContext& context);
  bool Walk(NiAVObject* object, WalkContext& context);
  // The simple decal's identifier, or 0xFFFFFFFF when refused.
  uint32_t AddSimpleDecal(DecalRequest& request, bool force);
  // The decal's identifier goes into the group, when given, so that the
  // group's removal takes the geometry decal too.
  bool AddSkinnedDecal(DecalRequest& request, DecalGroupRecord* group = nullptr);
  // Moves every pending decal on: a decal on large geometry issues its
  // occlusion query in one frame and is placed (seen) or dropped (hidden)
  // in a later one, when the answer is in; the others are placed at once.
  void ProcessPending();
  // Draws the decal's target from the decal's side through a new query;
  // false when no query could be drawn (no renderer, target or query).
  bool IssueOcclusionQuery(QXTempEffectSimpleDecal* decal);
  // Places a decal that passed (or needed no) query; false when nothing of
  // its target lay in its box (the decal is then let go).
  bool PlaceDecal(QXTempEffectSimpleDecal* decal);
  // The debug boxes the flags ask for: green for a decal placed, red for
  // one that failed (with kDebugFailedBoxes).
  void DrawDebugBoxes(const QXTempEffectSimpleDecal* decal, bool placed);
  void TidyDecalNodes();
  void AgeDecals(float seconds);

  inline static CameraPositionFunction s_cameraPosition = nullptr;
  inline static ShowDecalsFunction s_showDecals = nullptr;

  uint32_t m_debugFlags = 0;
  uint32_t m_frameDecals = 0;
  uint32_t m_frameSkinnedDecals = 0;
  uint32_t m_placedDecals = 0;
  uint32_t m_placedSkinnedDecals = 0;
  bool m_firstQuery = false;
  mutable std::mutex m_pendingLock;
  QXTArray<NiPointer<QXTempEffectSimpleDecal>> m_pending;
  QXTArray<NiPointer<VLTDecalNode>> m_decalNodes;
  uint32_t m_tidyPosition = 0;
  NiPointer<QXShaderAccumulator> m_occlusionAccumulator;
  NiPointer<NiCamera> m_occlusionCamera;
  NiPointer<QXRenderTargetGroup> m_occlusionTarget;  // made on the first query
  NiPointer<NiNode> m_debugBoxModel;                 // loaded on the first debug box
};
