/*
 * Puts decals on scene geometry and looks after them until they fade or are removed. AddDecal
 * walks the target's tree; skinned shapes get their decal built during the walk, while other
 * shapes queue one in m_pending. Update, called once per frame, resets the frame limits, ages
 * placed decals, takes the queue through an optional occlusion query to placement, and tidies the
 * list of decal nodes. A decal is known both to its decal node and, by ID and permanent flag, to
 * QXTempEffect, so removing it means telling both. m_pendingLock guards the queue alone. Cell
 * events start the decals of texture-set references.
 */
#include "QRNShared/misc/VLTDecalManager.h"

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "Platform/D3D9/IDirect3DDevice9.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiRenderTargetGroup.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiGeometryData.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriStrips.h"
#include "QRNShared/ExtraData/ExtraDecalGroup.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/FaceGen/QXFaceGenNiNode.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/ReferenceDecals.h"
#include "QRNShared/TempEffects/QXTempEffectGeometryDecal.h"
#include "QRNShared/TempEffects/QXTempEffectSimpleDecal.h"
#include "QRNShared/misc/VLTDecalNode.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXDebugGeometry.h"
#include "QXMain/QXEffectShaderStep.h"
#include "QXMain/QXModelDB.h"
#include "QXMain/SettingT.h"
#include "QXShader/QXBatchRenderer.h"
#include "QXShader/QXRenderTargetGroup.h"
#include "QXShader/QXShaderAccumulator.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderProperty.h"
#include "QXShader/QXTextureManager.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

using DecalINI = SettingT<INISettingCollection>;
using DecalPref = SettingT<INIPrefSettingCollection>;
DecalINI bDecals(true, "bDecals:Decals");
// Measured from the camera to the decal's origin in AddDecal; beyond it a request is dropped
// unless it is forced or ignores distance.
DecalINI fDecalLOD0(800.0f, "fDecalLOD0:Display");
DecalINI fDecalLifetime(30.0f, "fDecalLifetime:Display");
DecalINI uMaxSkinDecals(35u, "uMaxSkinDecals:Decals");
// Compared with the count of a single skinned decal node, so the limit applies to each parent node
// that carries skinned shapes.
DecalINI uMaxSkinDecalPerActor(20u, "uMaxSkinDecalPerActor:Decals");
// This limit and the next are counted from one Update to the next.
DecalPref iMaxSkinDecalsPerFrame(3, "iMaxSkinDecalsPerFrame:Display");
DecalPref iMaxDecalsPerFrame(10, "iMaxDecalsPerFrame:Display");
DecalINI bDecalOcclusionQuery(true, "bDecalOcclusionQuery:Decals");
DecalINI bAllowDecalsOnAlpha(true, "bAllowDecalsOnAlpha:Decals");
// Lifts the count limits and the spacing test, but not the distance test in AddDecal, which looks
// at its force argument alone.
DecalINI bForceAllDecals(false, "bForceAllDecals:Decals");
DecalINI bProfileDecals(false, "bProfileDecals:Decals");
DecalINI bDebugDecals(false, "bDebugDecals:Decals");
DecalINI bReportFailedDecals(false, "bReportFailedDecals:Decals");
// Only silences debug messages about permanent decals here; the decals are still made.
DecalINI bIgnorePermanentDecals(false, "bIgnorePermanentDecals:Decals");
// The game's switches for skinned decals and for building decals on worker
// threads; the editor builds every decal on the UI thread.
DecalINI bSkinnedDecals(true, "bSkinnedDecals:Decals");
DecalINI bDecalMultithreaded(false, "bDecalMultithreaded:Decals");

// The spray decals' reach and fall (world units) and their debug switch.
constexpr GameSettingTableEntry kDecalGameSettings[] = {
    FloatGameSetting("fSprayDecalsDistance", 64.0f),
    FloatGameSetting("fSprayDecalsGravity", 128.0f),
    IntGameSetting("iSprayDecalsDebug", 0),
};
static_assert(IsGameSettingTableSound(kDecalGameSettings));

constexpr uint32_t kHiddenFlag = 0x1;
constexpr uint32_t kNoDecalsFlag = 0x400;
constexpr uint32_t kNoDecalShaderFlag = 26;
// Returned by AddSimpleDecal in place of an ID when no decal was made.
constexpr uint32_t kRefused = 0xFFFFFFFFu;
// How long the world manager keeps a debug box or the camera's axes (seconds).
constexpr float kDebugLifetime = 30.0f;
// A translucent debug box's shader flag.
constexpr uint32_t kDebugBoxTranslucentShaderFlag = 48;
// The length of each occlusion camera axis drawn (world units).
constexpr float kDebugAxisLength = 50.0f;
constexpr const char* kNPCRootName = "NPC Root [Root]";

// Gives an empty string instead of null, because the result goes straight into strcasecmp and
// "%s".
const char* DecalTargetName(const NiAVObject* object) {
  const char* name = object != nullptr ? static_cast<const char*>(object->GetName()) : nullptr;
  return name != nullptr ? name : "";
}

// A negative preference counts as no decal at all.
uint32_t PerFrameLimit(const DecalPref& setting) { return setting.GetInt() < 0 ? 0u : uint32_t(setting.GetInt()); }

}  // namespace

// State of one walk over a target's tree, shared by all levels of the recursion.
struct VLTDecalManager::WalkContext {
  DecalRequest& m_request;
  bool m_force;
  // Settled before the walk starts. TestDecalTarget writes the request's geometry number for each
  // simple decal, so testing that number during the walk would turn an open walk into a numbered
  // one.
  bool m_numbered;
  DecalGroupRecord* m_group;
  // Raised before it is compared, so the first shape is number 1 and 0 can mean that no shape was
  // asked for.
  uint32_t m_geometryNumber = 0;
};

VLTDecalManager::VLTDecalManager() {
  m_pending.SetAllocSize(kPendingReserve);
  m_occlusionAccumulator = new QXShaderAccumulator(kOcclusionCreationType, 1);
  m_occlusionCamera = new NiCamera;
  // The manager listens to both cell sources; ProcessEvent tells them apart by the source pointer
  // it is given.
  AIEventSourceTable::GetCellDecalSource(AIEventSourceTable::kCellDecalEntry).AddEventSink(this);
  AIEventSourceTable::GetCellDecalSource(AIEventSourceTable::kCellDecalRequeueEntry).AddEventSink(this);
}

VLTDecalManager::~VLTDecalManager() {
  // The sinks are removed first, so no cell event can reach the manager while it is being taken
  // apart.
  AIEventSourceTable::GetCellDecalSource(AIEventSourceTable::kCellDecalEntry).UnregisterSink(this);
  AIEventSourceTable::GetCellDecalSource(AIEventSourceTable::kCellDecalRequeueEntry).UnregisterSink(this);
  ClearAll(false);
  m_decalNodes.Clear(true);
  m_pending.Clear(true);
  m_occlusionAccumulator = nullptr;
  m_occlusionCamera = nullptr;
  m_occlusionTarget = nullptr;
}

VLTDecalManager::OcclusionFrustum VLTDecalManager::GetOcclusionFrustum(const DecalRequest& request, float targetScale) {
  // The third column of the orientation is the decal's normal, pointing away from the surface.
  NiPoint3 normal(request.m_orientation.GetEntry(0, 2), request.m_orientation.GetEntry(1, 2),
                  request.m_orientation.GetEntry(2, 2));
  normal.Unitize();
  // A scale of 0 counts as 1, which keeps the divisions below defined.
  const float scale = targetScale != 0.0f ? targetScale : 1.0f;
  OcclusionFrustum frustum;
  frustum.m_position = request.m_origin + normal * kOcclusionCameraDistance;
  frustum.m_near = kOcclusionNear;
  // The camera stands kOcclusionCameraDistance in front of the origin, so adding the depth puts
  // the far plane exactly that depth behind the origin.
  frustum.m_far = request.m_depth + kOcclusionCameraDistance;
  // A width of 64 on a target of scale 2 gives 64 / 2 / 2, so the view runs from -16 to 16.
  frustum.m_left = -request.m_width / 2.0f / scale;
  frustum.m_right = request.m_width / 2.0f / scale;
  frustum.m_top = request.m_height / 2.0f / scale;
  frustum.m_bottom = -request.m_height / 2.0f / scale;
  return frustum;
}

uint32_t VLTDecalManager::GetPendingCount() const {
  std::lock_guard<std::mutex> guard(m_pendingLock);
  return m_pending.GetSize();
}

void VLTDecalManager::AddDecal(DecalRequest& request, bool force, DecalGroupRecord* group) {
  // Each request starts afresh, so its first decal that needs a query will clear the occlusion
  // target.
  m_firstQuery = true;
  if (!bDecals.GetBool() || request.m_target == nullptr) return;
  NiPoint3 camera;
  // Without a camera callback, or when it has no position to give, distance does not matter.
  if (!force && !request.m_ignoreDistance && s_cameraPosition != nullptr && s_cameraPosition(camera)) {
    const float limit = fDecalLOD0.GetFloat();
    // Squares are compared to save the root: at the default 800 the limit is 640000, and a decal
    // 900 units away gives 810000 and is dropped.
    if ((request.m_origin - camera).SqrLength() > limit * limit) return;
  }
  const auto start = std::chrono::steady_clock::now();
  NiNode* node = request.m_target->IsNode();
  // Only a node can be a target; a single geometry handed in gets no decal.
  if (node == nullptr) return;
  const bool debug = bDebugDecals.GetBool();
  if (debug && (!request.m_permanent || !bIgnorePermanentDecals.GetBool())) {
    LogMessage("Decal Instantiated: %s", DecalTargetName(node));
  }
  WalkContext context{request, force || bForceAllDecals.GetBool(), request.m_targetGeometryNumber != 0, group};
  NiPointer<NiNode> held(node);  // the walk replaces the request's target
  Walk(node, context);
  if (bProfileDecals.GetBool()) {
    // Covers the walk with its skinned decals. Queued decals are built later and are not part of
    // this time. The ticks are nanoseconds, so 2500 of them print as 2.5 microseconds.
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const long long ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
    LogMessage("AddDecal: Ticks: %lld, Microseconds: %f", ticks, double(ticks) / 1000.0);
  }
}

// Depth first. False ends the whole walk through all levels, while a skipped object only keeps its
// own subtree out and answers true.
bool VLTDecalManager::Walk(NiAVObject* object, WalkContext& context) {
  const uint32_t result = TestDecalTarget(object, context);
  if (result == kWalkStop) return false;
  if (result == kWalkSkip) return true;
  if (NiNode* node = object->IsNode()) {
    // A copy of the children: decal nodes join the parent as decals are made.
    std::vector<NiPointer<NiAVObject>> children;
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
      if (NiAVObject* child = node->GetAt(i)) children.emplace_back(child);
    }
    for (NiAVObject* child : children) {
      if (!Walk(child, context)) return false;
    }
  }
  return true;
}

// Decides about one object and places its decal when it is a suitable shape. kWalkSkip leaves out
// the subtree, kWalkContinue goes on, and kWalkStop ends the request.
uint32_t VLTDecalManager::TestDecalTarget(NiAVObject* object, WalkContext& context) {
  // Existing decal nodes are among the skipped objects, so decals are not laid on other decals.
  if ((object->GetFlags() & (kHiddenFlag | kNoDecalsFlag)) != 0 || strcasecmp(DecalTargetName(object), kNPCRootName) == 0 ||
      NiDynamicCast<VLTDecalNode>(object) != nullptr || NiDynamicCast<QXFaceGenNiNode>(object) != nullptr) {
    return kWalkSkip;
  }
  if (NiDynamicCast<NiTriShape>(object) == nullptr && NiDynamicCast<NiTriStrips>(object) == nullptr) return kWalkContinue;
  auto* geometry = static_cast<NiGeometry*>(object);
  // Counted before the shader and alpha tests, so a shape that refuses decals still uses up a
  // number: after two such shapes the next one is number 3. Shapes in skipped subtrees are not
  // counted.
  ++context.m_geometryNumber;
  DecalRequest& request = context.m_request;
  if (context.m_numbered && context.m_geometryNumber != request.m_targetGeometryNumber) return kWalkContinue;
  if (const auto* shader = NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty());
      shader != nullptr && shader->GetFlag(kNoDecalShaderFlag)) {
    return kWalkContinue;
  }
  // Shapes that blend, or have flag 0x200 set on their alpha property, take decals only while
  // bAllowDecalsOnAlpha is on.
  if (const auto* alpha = NiDynamicCast<NiAlphaProperty>(geometry->GetProperty(NiProperty::ALPHA));
      alpha != nullptr && (alpha->GetAlphaBlending() || (alpha->GetFlags() & 0x200) != 0) &&
      !bAllowDecalsOnAlpha.GetBool()) {
    return kWalkContinue;
  }
  // From here on the request names the shape instead of the node given to AddDecal; both add
  // functions read it from there.
  request.m_target = geometry;
  const bool debug = bDebugDecals.GetBool();
  if (geometry->GetSkinInstance() != nullptr) {
    // A full limit ends the walk for every remaining shape, including those without a skin.
    if (m_placedSkinnedDecals >= uMaxSkinDecals.GetUnsigned() && !context.m_force) {
      if (debug) {
        ReportWarning(WarningCategory::Performance, "Reached Max Skin Decal Limit of (%d)! : %d",
                      int(uMaxSkinDecals.GetUnsigned()), int(m_placedSkinnedDecals));
      }
      return kWalkStop;
    }
    // A preference of -1 becomes a limit of 0, so even the first skinned decal is turned away
    // unless forced.
    if (m_frameSkinnedDecals >= PerFrameLimit(iMaxSkinDecalsPerFrame) && !context.m_force) {
      if (debug) {
        ReportWarning(WarningCategory::Performance,
                      "Reached Max Skin Decal Per Frame Limit of (%d). Ignoring decal placement.",
                      iMaxSkinDecalsPerFrame.GetInt());
      }
      return kWalkStop;
    }
    // A skinned shape that gets no decal does not end the walk, unlike a refused simple decal
    // below.
    if (AddSkinnedDecal(request, context.m_group)) {
      ++m_frameSkinnedDecals;
      if (debug && !context.m_force) LogMessage("Skinned decal count this frame: #%d", int(m_frameSkinnedDecals));
    }
    return kWalkContinue;
  }
  if (m_frameDecals >= PerFrameLimit(iMaxDecalsPerFrame) && !context.m_force) {
    if (debug) {
      ReportWarning(WarningCategory::Performance, "Reached Max Non-Skinned Decal Limit Per Frame. Not adding decal.");
    }
    return kWalkStop;
  }
  // Must be set before the decal is made from the request, so that the decal's request names this
  // very shape.
  request.m_targetGeometryNumber = context.m_geometryNumber;
  const uint32_t id = AddSimpleDecal(request, context.m_force);
  // A refusal, for instance because another decal lies too close, also ends the walk for the
  // shapes after this one.
  if (id == kRefused) return kWalkStop;
  // Simple and skinned IDs go into separate lists, since skinned decals are tracked as not
  // permanent whatever the request says.
  if (context.m_group != nullptr) context.m_group->m_decalIDs.Add(id);
  ++m_frameDecals;
  if (debug && !context.m_force) {
    LogMessage("Non-Skinned decal count this frame: #%d ('%s')", int(m_frameDecals), DecalTargetName(geometry));
  }
  return kWalkContinue;
}

// Makes and tracks a decal but builds no geometry; that happens when ProcessPending or
// FlushPending reaches it in the queue.
uint32_t VLTDecalManager::AddSimpleDecal(DecalRequest& request, bool force) {
  auto* geometry = NiDynamicCast<NiGeometry>(static_cast<NiAVObject*>(request.m_target));
  NiNode* parent = request.m_target->GetParent();
  if (parent == nullptr || geometry == nullptr) return kRefused;
  VLTDecalNode* node = GetDecalNode(parent, false);
  // Without a decal node under this parent there are no neighbours to compare with, so the spacing
  // test is skipped.
  if (!force && node != nullptr && request.m_placementRadius > 0.0f) {
    const float width = std::max(request.m_width, request.m_height);
    for (uint32_t i = node->GetDecalCount(); i > 0; --i) {
      auto* other = dynamic_cast<QXTempEffectSimpleDecal*>(node->GetDecalAt(i - 1));
      if (other == nullptr) {
        ReportAssertionFailure("QRN Shared\\Misc\\VLTDecalManager", __LINE__, "Decal is not a Simple Decal.");
        continue;
      }
      const float distance = (request.m_origin - other->GetOrigin()).SqrLength();
      const float spacing = width + other->GetWidth();
      // A larger placement radius allows closer decals. A 20 by 30 decal beside one of width 34
      // has a spacing of 64; with radius 4, 4096 / 4 is 1024, so it is refused at a distance of up
      // to 32 units.
      if (spacing * spacing / request.m_placementRadius >= distance) return kRefused;
    }
  }
  NiPointer<QXTempEffectSimpleDecal> decal = new QXTempEffectSimpleDecal(node, fDecalLifetime.GetFloat(), request);
  const uint32_t id = decal->GetID();
  // The permanent flag given here is needed again in Find and Release, together with the ID.
  QXTempEffect::Track(decal, request.m_permanent);
  // Large geometry is tested for visibility first (the query clears its
  // target for the first decal of a request only).
  const auto* shape = NiDynamicCast<NiTriBasedGeom>(geometry);
  if (shape != nullptr && shape->GetTriangleCount() > kOcclusionTriangles && bDecalOcclusionQuery.GetBool() &&
      request.m_useOcclusionQuery) {
    decal->SetNeedsQuery(true);
    // The decal carries the flag itself, because its query is drawn later in ProcessPending, when
    // m_firstQuery may already belong to another request.
    decal->SetFirstQuery(m_firstQuery);
    m_firstQuery = false;
  }
  std::lock_guard<std::mutex> guard(m_pendingLock);
  m_pending.Add(decal);
  return id;
}

// Builds the decal at once instead of queueing it. True means that the work was done or started,
// which is what the frame limit counts, and not that something became visible.
bool VLTDecalManager::AddSkinnedDecal(DecalRequest& request, DecalGroupRecord* group) {
  auto* geometry = NiDynamicCast<NiGeometry>(static_cast<NiAVObject*>(request.m_target));
  NiNode* parent = geometry != nullptr ? geometry->GetParent() : nullptr;
  if (parent == nullptr) return false;
  VLTDecalNode* node = GetDecalNode(parent, true);
  // The node has to exist before the decal is built, because its count is tested and the decal is
  // given it.
  if (node == nullptr) node = NewDecalNode(parent, true);
  // Applies to forced decals as well, since force is not passed to this function.
  if (node->GetDecalCount() >= uMaxSkinDecalPerActor.GetUnsigned()) return false;
  NiPointer<QXTempEffectGeometryDecal> decal = new QXTempEffectGeometryDecal(geometry, fDecalLifetime.GetFloat(), request);
  decal->SetDecalNode(node);
  decal->Initialize();
  // Tracking keeps the decal alive after this function returns, while its task is still running.
  if (decal->HasPendingTask()) {
    // Built on the model loader's thread and attached when the task is done.
    QXTempEffect::Track(decal, false);
    if (group != nullptr) group->m_skinnedDecalIDs.Add(decal->GetID());
    return true;
  }
  // An unchanged counter after Attach is the sign that no geometry was added. Such a decal is
  // neither tracked nor listed in the group.
  const uint32_t placedBefore = m_placedSkinnedDecals;
  decal->Attach();
  if (m_placedSkinnedDecals == placedBefore) return true;  // nothing of it lay on the decal
  QXTempEffect::Track(decal, false);
  if (group != nullptr) group->m_skinnedDecalIDs.Add(decal->GetID());
  if (bDebugDecals.GetBool()) LogMessage("Placing Skin Decal #%d on %s", int(m_placedSkinnedDecals), DecalTargetName(geometry));
  return true;
}

// Ageing comes before placing, so a decal placed in this frame does not lose lifetime in it. With
// 0 seconds nothing ages, but queued decals still move on.
void VLTDecalManager::Update(float seconds) {
  m_frameDecals = 0;
  m_frameSkinnedDecals = 0;
  if (seconds > 0.0f) AgeDecals(seconds);
  ProcessPending();
  TidyDecalNodes();
}

// Places the queue immediately: a decal still waiting for its query gives the query up and counts
// as visible.
void VLTDecalManager::FlushPending() {
  // Held while decals are placed. The mutex is not recursive, so nothing called from PlaceDecal
  // may come back to a function that locks it, such as AddDecal, RemoveDecal or GetPendingCount.
  std::lock_guard<std::mutex> guard(m_pendingLock);
  for (uint32_t i = 0; i < m_pending.GetSize(); ++i) {
    QXTempEffectSimpleDecal* decal = m_pending[i];
    if (decal->GetState() == QXTempEffectSimpleDecal::kStateFailed) {
      QXTempEffect::Release(decal->GetID(), decal->IsPermanent());
      continue;
    }
    decal->GetQuery().Release();
    decal->SetState(QXTempEffectSimpleDecal::kStateBuild);
    PlaceDecal(decal);
  }
  m_pending.Clear(false);
}

// Takes each queued decal as far through its states as it can go. One that needs a query goes from
// new to queried in its first call and back into the queue; once its answer is there, a later call
// places or drops it. One without a query is placed in its first call.
void VLTDecalManager::ProcessPending() {
  using Decal = QXTempEffectSimpleDecal;
  const bool debug = bDebugDecals.GetBool();
  // Held for the whole pass, so the same rule applies as in FlushPending.
  std::lock_guard<std::mutex> guard(m_pendingLock);
  // A copy: the decals still waiting for their answer go back into the list.
  std::vector<NiPointer<Decal>> pending;
  for (uint32_t i = 0; i < m_pending.GetSize(); ++i) pending.emplace_back(m_pending[i]);
  m_pending.Clear(false);
  for (Decal* decal : pending) {
    if (decal->GetState() == Decal::kStateNew) {
      decal->SetState(decal->NeedsQuery() ? Decal::kStateQuery : Decal::kStateBuild);
    }
    if (decal->GetState() == Decal::kStateQuery) {
      // A decal whose query cannot be drawn is placed without one.
      decal->SetState(IssueOcclusionQuery(decal) ? Decal::kStateQueried : Decal::kStateBuild);
      if (decal->GetState() == Decal::kStateQueried) {
        m_pending.Add(decal);
        // The answer is not asked for in the call that drew the query, which leaves the graphics
        // card time to finish.
        continue;
      }
    }
    if (decal->GetState() == Decal::kStateQueried) {
      uint32_t pixels = 0;
      // No answer yet: the decal stays in the queried state and is asked again in the next call.
      if (!decal->GetQuery().GetResult(pixels, false)) {
        m_pending.Add(decal);
        continue;
      }
      decal->GetQuery().Release();
      const char* name = DecalTargetName(decal->GetTarget());
      // A single pixel drawn is enough to keep the decal.
      if (pixels != 0) {
        if (debug && (!decal->IsPermanent() || !bIgnorePermanentDecals.GetBool())) {
          LogMessage("Decal Succeeded Occlusion Query : %s", name);
        }
        decal->SetState(Decal::kStateBuild);
      } else {
        if (debug && bReportFailedDecals.GetBool()) LogMessage("Decal Failed Occlusion Query : %s", name);
        decal->SetState(Decal::kStateFailed);
      }
    }
    if (decal->GetState() == Decal::kStateBuild) {
      PlaceDecal(decal);
    } else {
      // Hidden from its own side: the decal is dropped.
      QXTempEffect::Release(decal->GetID(), decal->IsPermanent());
    }
  }
}

// Draws the target's geometry as seen from in front of the decal and lets the device count the
// pixels. The count is read later in ProcessPending. False means that no query is running, and the
// caller then places the decal untested.
bool VLTDecalManager::IssueOcclusionQuery(QXTempEffectSimpleDecal* decal) {
  auto* geometry = NiDynamicCast<NiGeometry>(decal->GetTarget());
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  QXTextureManager* pool = QXShaderManager::GetTextureManager();
  IDirect3DDevice9* device = renderer != nullptr ? renderer->GetD3DDevice() : nullptr;
  if (geometry == nullptr || device == nullptr || pool == nullptr) return false;
  const DecalRequest& request = decal->GetRequest();
  // The camera's view is as wide and high as the decal, divided by the target's world scale.
  const OcclusionFrustum frustum = GetOcclusionFrustum(request, geometry->GetWorldScale());
  // The camera looks back along the decal's normal, its up the decal's height axis.
  NiPoint3 view(-request.m_orientation.GetEntry(0, 2), -request.m_orientation.GetEntry(1, 2),
                -request.m_orientation.GetEntry(2, 2));
  view.Unitize();
  NiPoint3 up(request.m_orientation.GetEntry(0, 1), request.m_orientation.GetEntry(1, 1),
              request.m_orientation.GetEntry(2, 1));
  up.Unitize();
  // With an identity orientation view is (0, 0, -1) and up is (0, 1, 0), so this gives (1, 0, 0).
  const NiPoint3 right = view.Cross(up);
  NiMatrix3 rotation;
  // Fills the columns in the order a Gamebryo camera expects: view direction, up, right.
  for (int row = 0; row < 3; ++row) {
    rotation.SetEntry(row, 0, (&view.x)[row]);
    rotation.SetEntry(row, 1, (&up.x)[row]);
    rotation.SetEntry(row, 2, (&right.x)[row]);
  }
  NiCamera* camera = m_occlusionCamera;
  camera->SetTranslate(frustum.m_position);
  camera->SetRotate(rotation);
  // The last argument makes the frustum orthographic, so its sides are plain lengths that do not
  // grow with distance.
  camera->SetViewFrustum(NiFrustum(frustum.m_left, frustum.m_right, frustum.m_top, frustum.m_bottom, frustum.m_near,
                                   frustum.m_far, true));
  // Refreshes the camera's world transform, which the renderer reads further down.
  camera->Update(0.0f);
  if ((m_debugFlags & kDebugCameraAxes) != 0) {
    // The camera's three axes (view, up, right) as red, green and blue lines.
    const NiPoint3 axes[3] = {view, up, right};
    const NiColorA colours[3] = {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
    QRN* world = QRN::GetSingletonOrNull();
    for (int axis = 0; axis < 3 && world != nullptr; ++axis) {
      NiPointer<NiLines> line = CreateLineGeometry(frustum.m_position, colours[axis],
                                                   frustum.m_position + axes[axis] * kDebugAxisLength, colours[axis], true);
      if (line != nullptr) world->AttachTemporaryNode(line, kDebugLifetime);
    }
  }
  if (bDebugDecals.GetBool()) {
    LogMessage("Issuing Occlusion Query: %s", DecalTargetName(geometry));
    LogMessage("Origin: (%.2f, %.2f, %.2f)", request.m_origin.x, request.m_origin.y, request.m_origin.z);
    LogMessage("Direction: (%.2f, %.2f, %.2f)", view.x, view.y, view.z);
    LogMessage("Frustum: Near=0.1f, Far=%.2f, Left=%.2f, Right=%.2f, Top=%.2f, Bottom=%.2f )", frustum.m_far,
               frustum.m_left, frustum.m_right, frustum.m_top, frustum.m_bottom);
  }
  QXOcclusionQuery& query = decal->GetQuery();
  query.CreateQuery(device);
  if (!query.HasQuery()) return false;
  // Made on first need and shared by all queries. If creation fails, the next decal tries again.
  if (m_occlusionTarget == nullptr) {
    QXTextureManager::Description description;
    if (pool->DescribeKind(renderer, kOcclusionTargetKind, 0, &description)) {
      m_occlusionTarget = pool->CreateRenderedTexture(description);
    }
  }
  NiRenderTargetGroup* buffer = m_occlusionTarget != nullptr ? m_occlusionTarget->GetCurrentBuffer() : nullptr;
  if (buffer == nullptr) {
    // Every failure after CreateQuery releases the query, so a decal placed untested does not keep
    // one.
    query.Release();
    return false;
  }
  // Only the first such decal of a request clears the target.
  if (!renderer->BeginUsingRenderTargetGroup(buffer, decal->HasFirstQuery() ? NiRenderTargetGroup::CLEAR_ALL : 0)) {
    query.Release();
    return false;
  }
  // The current camera is shared with the rest of the rendering and has to be put back after the
  // draw.
  const NiCamera* previousCamera = QXShaderManager::GetCurrentCamera();
  renderer->SetCameraData(camera);
  QXShaderManager::SetCurrentCamera(camera);
  QXShaderAccumulator* accumulator = m_occlusionAccumulator;
  accumulator->m_pShadowSceneNode = ShadowSceneNode::Get(0);
  accumulator->SetRenderMode(kOcclusionRenderMode);
  NiPointer<QXCullingProcess> culler = new QXCullingProcess(nullptr);
  culler->SetCamera(camera);
  culler->SetAccumulator(accumulator);
  // Only drawing between Begin and End is counted, so accumulating, culling and finishing all lie
  // in between. If Begin fails the draw still runs through and is cleaned up, but the query is
  // released and the answer is false.
  const bool begun = query.Begin();
  accumulator->StartAccumulating(camera);
  culler->CullScene(camera, geometry, nullptr);
  accumulator->FinishAccumulating();
  QXBatchRenderer::EndCurrentTechnique();
  if (begun) query.End();
  // The culler and the accumulator let go of this geometry before the next query uses the shared
  // accumulator.
  culler->SetAccumulator(nullptr);
  accumulator->ClearAll(true);
  renderer->EndUsingRenderTargetGroup();
  QXShaderManager::SetCurrentCamera(previousCamera);
  if (previousCamera != nullptr) renderer->SetCameraData(previousCamera);
  if (!begun) query.Release();
  return begun;
}

// Builds and attaches one decal. Both callers hold m_pendingLock and have taken the decal out of
// the queue or clear the queue afterwards.
bool VLTDecalManager::PlaceDecal(QXTempEffectSimpleDecal* decal) {
  decal->Initialize();
  decal->SetState(QXTempEffectSimpleDecal::kStateAttach);
  decal->Attach();
  // Attach reports nothing itself, so success is read from the decal: it needs both a geometry and
  // a decal node.
  if (decal->GetGeometry() == nullptr || decal->GetDecalNode() == nullptr) {
    // Nothing of the target lay in its box: the decal is dropped.
    DrawDebugBoxes(decal, false);
    QXTempEffect::Release(decal->GetID(), decal->IsPermanent());
    return false;
  }
  ++m_placedDecals;
  if (bDebugDecals.GetBool()) {
    LogMessage("Placing non-skinned decal #%d with %d vertices: %s", int(m_placedDecals), int(decal->GetVertexCount()),
               DecalTargetName(decal->GetTarget()));
  }
  DrawDebugBoxes(decal, true);
  return true;
}

void VLTDecalManager::DrawDebugBoxes(const QXTempEffectSimpleDecal* decal, bool placed) {
  // Boxes of failed decals need kDebugFailedBoxes in addition to the flag for the kind of box.
  if (!placed && (m_debugFlags & kDebugFailedBoxes) == 0) return;
  // Placed decals show green boxes, failed ones red.
  const float green = placed ? 1.0f : 0.0f;
  const float red = placed ? 0.0f : 1.0f;
  if ((m_debugFlags & kDebugBox) != 0) DrawDebugBox(decal, NiColorA(red, green, 0.0f, 1.0f), false);
  if ((m_debugFlags & kDebugTranslucentBox) != 0) DrawDebugBox(decal, NiColorA(red, green, 0.0f, 0.25f), true);
}

// Adds a copy of the box model to the world, stretched to the decal's size. Null when the model,
// its shape or its vertices are not to be had.
NiPointer<NiNode> VLTDecalManager::DrawDebugBox(const QXTempEffectSimpleDecal* decal, const NiColorA& colour, bool translucent) {
  if (decal == nullptr) return nullptr;
  // Loaded once and kept; after a failed load the next box tries again.
  if (m_debugBoxModel == nullptr && QXModelDB::GetSingleton() != nullptr) {
    NiPointer<NiNode> model;
    if (QXModelDB::Demand(kDebugBoxModel, model, QXModelDB::Parameters()) == QXResource::kResultSuccess &&
        model != nullptr) {
      model->SetName("Debug Decal Box");
      m_debugBoxModel = model;
    }
  }
  if (m_debugBoxModel == nullptr) return nullptr;
  NiPointer<NiNode> box = NiDynamicCast<NiNode>(m_debugBoxModel->CloneWithDefaultProcess());
  auto* shape = box != nullptr ? NiDynamicCast<NiGeometry>(box->GetObjectByName(NiFixedString("DebugDecalBox:0")))
                               : nullptr;
  NiGeometryData* shared = shape != nullptr ? shape->GetModelData() : nullptr;
  if (shared == nullptr || shared->GetVertices() == nullptr) return nullptr;
  // The box's own vertex data: the model's stays as loaded for the next box.
  NiPointer<NiGeometryData> data = NiDynamicCast<NiGeometryData>(shared->CloneWithDefaultProcess());
  if (data == nullptr) return nullptr;
  shape->SetModelData(data);
  const DecalRequest& request = decal->GetRequest();
  const uint16_t count = data->GetVertexCount();
  const NiGeometryData& source = *data;
  const uint16_t sets = source.GetTextureSets();
  // The arrays are copied out first because SetData writes to the same object they are read from.
  // The colours are new, one per vertex.
  std::vector<NiColorA> colours(count, colour);
  std::vector<NiPoint3> points(source.GetVertices(), source.GetVertices() + count);
  // The depth counts in both directions from the origin, hence the factor 2: a vertex at z 0.5
  // with a depth of 16 lands at 16.
  for (NiPoint3& p : points) p = NiPoint3(p.x * request.m_width, p.y * request.m_height, p.z * 2.0f * request.m_depth);
  std::vector<NiPoint3> normals;
  if (source.GetNormals() != nullptr) normals.assign(source.GetNormals(), source.GetNormals() + count);
  std::vector<NiPoint2> textures;
  // The sets lie one after another, so two sets of 24 vertices make 48 entries.
  if (sets != 0) textures.assign(source.GetTextureSet(0), source.GetTextureSet(0) + size_t(sets) * count);
  data->SetData(count, points.data(), normals.empty() ? nullptr : normals.data(), colours.data(),
                textures.empty() ? nullptr : textures.data(), sets);
  box->SetTranslate(request.m_origin);
  box->SetRotate(request.m_orientation);
  auto* alpha = new NiAlphaProperty();
  alpha->SetAlphaBlending(true);
  shape->AttachProperty(alpha);
  QXEffectShaderStep::AssignEffectShader(shape);
  if (translucent) {
    if (auto* property = NiDynamicCast<QXShaderProperty>(shape->GetShaderProperty())) property->SetFlag(kDebugBoxTranslucentShaderFlag, true);
  }
  QXEffectShaderStep::PrepareObject(box);
  box->Update(0.0f);
  // Without a world the box is still returned, but it hangs nowhere and lives only as long as the
  // caller holds it.
  if (QRN* world = QRN::GetSingletonOrNull()) world->AttachTemporaryNode(box, kDebugLifetime);
  return box;
}

void VLTDecalManager::AgeDecals(float seconds) {
  for (uint32_t n = 0; n < m_decalNodes.GetSize(); ++n) {
    // Keeps the node alive while its decals are updated and removed.
    NiPointer<VLTDecalNode> node = m_decalNodes[n];
    // Runs backwards, so removing a decal does not shift those still to be visited.
    for (uint32_t i = node->GetDecalCount(); i > 0; --i) {
      if (i > node->GetDecalCount()) continue;  // an update took others with it
      NiPointer<QXTempEffect> decal = node->GetDecalAt(i - 1);
      auto* simple = dynamic_cast<QXTempEffectSimpleDecal*>(static_cast<QXTempEffect*>(decal));
      // Permanent simple decals never age here; skinned ones always do.
      if (simple != nullptr && simple->IsPermanent()) continue;
      // Each decal fades itself out after its lifetime and says when it is gone.
      if (decal->Update(seconds)) continue;
      // The node lets go first, then the tracker. The flag is false because permanent simple
      // decals were skipped above, and the local pointer keeps the decal valid for GetID.
      node->RemoveDecalAndGeometry(decal);
      QXTempEffect::Release(decal->GetID(), false);
    }
  }
}

// Looks at no more than kTidyPerFrame nodes per call and carries on from m_tidyPosition next time,
// so a long list is spread over several frames. A node without a parent has left the scene and is
// dropped.
void VLTDecalManager::TidyDecalNodes() {
  for (uint32_t looked = 0; looked < kTidyPerFrame && m_decalNodes.GetSize() != 0; ++looked) {
    if (m_tidyPosition >= m_decalNodes.GetSize()) m_tidyPosition = 0;
    if (m_decalNodes[m_tidyPosition]->GetParent() == nullptr) {
      // The position stays, because the next node has moved into this place.
      m_decalNodes.RemoveRange(m_tidyPosition, 1);
    } else {
      ++m_tidyPosition;
    }
  }
}

void VLTDecalManager::ClearAll(bool keepPermanent) {
  m_frameDecals = 0;
  m_frameSkinnedDecals = 0;
  m_placedDecals = 0;
  m_placedSkinnedDecals = 0;
  // A copy: detaching drops the list's nodes.
  std::vector<NiPointer<VLTDecalNode>> nodes;
  for (uint32_t i = 0; i < m_decalNodes.GetSize(); ++i) nodes.push_back(m_decalNodes[i]);
  for (VLTDecalNode* node : nodes) {
    if (keepPermanent) {
      node->RemoveDecals(nullptr);
      // A node that still holds decals after this is kept in the scene and in the list.
      if (node->GetDecalCount() != 0) continue;
    }
    if (NiNode* parent = node->GetParent()) parent->DetachChild(node);
  }
  if (!keepPermanent) {
    m_decalNodes.Clear(false);
  } else {
    // Backwards again, since removing an entry shifts the ones behind it.
    for (uint32_t i = m_decalNodes.GetSize(); i > 0; --i) {
      if (m_decalNodes[i - 1]->GetDecalCount() == 0) m_decalNodes.RemoveRange(i - 1, 1);
    }
  }
  std::lock_guard<std::mutex> guard(m_pendingLock);
  // Queued decals are dropped in both modes, permanent ones included.
  for (uint32_t i = 0; i < m_pending.GetSize(); ++i) {
    QXTempEffect::Release(m_pending[i]->GetID(), m_pending[i]->IsPermanent());
  }
  m_pending.Clear(false);
}

// The flag must be the one the decal was tracked with, or Find will not see it. False means that
// nothing was released.
bool VLTDecalManager::RemoveDecal(uint32_t id, bool permanent) {
  NiPointer<QXTempEffect> effect = QXTempEffect::Find(id, permanent);
  if (effect == nullptr) return false;
  VLTDecalNode* node = nullptr;
  if (auto* simple = dynamic_cast<QXTempEffectSimpleDecal*>(static_cast<QXTempEffect*>(effect))) {
    node = simple->GetDecalNode();
    if (node == nullptr) {
      // Still pending: it leaves the list unplaced.
      std::lock_guard<std::mutex> guard(m_pendingLock);
      for (uint32_t i = 0; i < m_pending.GetSize(); ++i) {
        if (m_pending[i] == simple) {
          m_pending.RemoveRange(i, 1);
          QXTempEffect::Release(id, permanent);
          return true;
        }
      }
    }
  } else if (auto* skinned = dynamic_cast<QXTempEffectGeometryDecal*>(static_cast<QXTempEffect*>(effect))) {
    node = skinned->GetDecalNode();
  }
  // Reached for an effect that is no decal, or a decal that is neither on a node nor queued.
  if (node == nullptr) return false;
  // A decal placed in an earlier load's scene names a node that went with
  // that scene (the list holds every live node): only the effect is left.
  bool live = false;
  // Compares addresses only. The node may no longer exist, so it must not be used until it has
  // been found in the list.
  for (uint32_t i = 0; i < m_decalNodes.GetSize() && !live; ++i) live = m_decalNodes[i] == node;
  if (live && !node->RemoveDecalAndGeometry(effect)) return false;
  QXTempEffect::Release(id, permanent);
  return true;
}

// Looks at direct children only. Skinned and simple decals live on separate nodes, so the flag has
// to match as well.
VLTDecalNode* VLTDecalManager::GetDecalNode(NiNode* node, bool skinned) const {
  if (node == nullptr) return nullptr;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    auto* decalNode = NiDynamicCast<VLTDecalNode>(node->GetAt(i));
    if (decalNode != nullptr && decalNode->IsSkinned() == skinned) return decalNode;
  }
  return nullptr;
}

VLTDecalNode* VLTDecalManager::NewDecalNode(NiNode* parent, bool skinned) {
  NiPointer<VLTDecalNode> node = new VLTDecalNode(skinned);
  if (parent != nullptr) parent->AttachChild(node, true);
  node->Update(0.0f);
  // The list is what ageing, tidying and ClearAll go through, and RemoveDecal treats a node
  // missing from it as gone. It also keeps the node alive once the local pointer is released.
  m_decalNodes.Add(node);
  return node;
}

QXEventResult VLTDecalManager::ProcessEvent(const CellDecalEvent* event, QXTEventSource<CellDecalEvent>* source) {
  if (event == nullptr || event->m_cell == nullptr) return QXEventResult::Continue;
  // Without a callback, decals count as shown.
  if (s_showDecals != nullptr && !s_showDecals()) return QXEventResult::Continue;
  // The first queueing after a load places every texture-set reference's
  // decals anew (a group kept from an earlier load names decals that went
  // with that load's scene); a later one those without a decal group. A
  // reference's marker need not have loaded: the probe needs only its place.
  const bool fresh = source == &AIEventSourceTable::GetCellDecalSource(AIEventSourceTable::kCellDecalEntry);
  QRNObjectCELL* cell = event->m_cell;
  std::vector<QRNObjectREFR*> references;
  for (uint32_t i = 0; i < cell->GetReferenceCount(); ++i) {
    QRNObjectREFR* reference = cell->GetReferenceAt(i);
    const QRNForm* base = reference != nullptr ? reference->GetBaseObject() : nullptr;
    // Only references placed from a texture set and not deleted carry decals of their own.
    if (base == nullptr || base->GetFormType() != kFormTypeTXST || reference->IsDeleted()) continue;
    // Clearing the group makes the next test succeed, so a first queueing collects all of these
    // references.
    if (fresh) reference->ClearDecalGroup();
    if (reference->GetDecalGroup() == nullptr) references.push_back(reference);
  }
  // Applied after the loop, so decals are not made while the cell's references are still being
  // read.
  for (QRNObjectREFR* reference : references) ReferenceDecals::Apply(reference);
  return QXEventResult::Continue;
}

std::span<const GameSettingTableEntry> DecalGameSettings() { return kDecalGameSettings; }
