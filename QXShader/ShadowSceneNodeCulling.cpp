// ShadowSceneNode, culling: the node's children culled through the rooms and
// portals its culling process sees, the walk through portals that decides
// which rooms those are, the rooms and geometry each light reaches, and the
// move to another portal graph.

#include "QXShader/ShadowSceneNode.h"

#include <atomic>

#include "Platform/Gamebryo/NiCamera.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXMain/QXCompoundFrustum.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXGeometryListCullingProcess.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXMain/QXMultiBoundShape.h"
#include "QXMain/QXOcclusionShape.h"
#include "QXMain/QXParabolicCullingProcess.h"
#include "QXMain/QXPortal.h"
#include "QXMain/QXPortalGraph.h"
#include "QXMain/QXPortalSharedNode.h"
#include "QXShader/QXLightLists.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderUtil.h"
#include "QXShader/QXShadowLight.h"

namespace {

// Bit 0 of the object flags hides an object from its parent's culling. OnVisible borrows it for
// the length of one cull, so each object it sets the bit on must get its former state back before
// the method ends.
constexpr uint32_t kHiddenBit = 1u << 0;
constexpr float kDebugFogStart = 220000.0f;
constexpr float kDebugFogEnd = 880000.0f;
constexpr uint32_t kBrightLightViewFlags = 4;
constexpr int kLightContext = 29;
// The pass counter multibound nodes are stamped with (culling threads).
std::atomic<uint32_t> s_multiBoundPass{0};

bool IsHidden(const NiAVObject* object) { return (object->GetFlags() & kHiddenBit) != 0; }

// Changes bit 0 alone and keeps the other flags: flags of 6 become 7 when hidden and 6 again when
// shown.
void SetHidden(NiAVObject* object, bool hidden) {
  object->SetFlags(hidden ? object->GetFlags() | kHiddenBit : object->GetFlags() & ~kHiddenBit);
}

// The frustum the entry holds for key, or a fresh one from the pool stored for it; reset to camera.
QXCompoundFrustum* FrustumFor(QXPortalGraphEntry& entry, const NiNode* key, const NiCamera* camera) {
  // The key is a room or a portal's shared node. A frustum already stored for it is reused and
  // wiped by the reset below, so call this only when its operations are to be built anew. Null
  // comes back when the pool gives none, and then nothing is stored.
  QXCompoundFrustum* frustum = entry.LookupRoomFrustum(key);
  if (frustum == nullptr) {
    frustum = QXCompoundFrustum::Acquire();
    if (frustum == nullptr) return nullptr;
    entry.SetRoomFrustum(key, frustum);
  }
  frustum->Reset(camera);
  frustum->SetVisible(false);
  return frustum;
}

// Stores an empty frustum for key unless the entry has one.
void MarkPassed(QXPortalGraphEntry& entry, const NiNode* key) {
  // Unlike FrustumFor this leaves an existing frustum untouched. The mere presence of the entry is
  // the mark: TraversePortals skips a portal whose shared node already has a frustum. A portal
  // without a shared node passes null and is ignored.
  if (key == nullptr || entry.LookupRoomFrustum(key) != nullptr) return;
  QXCompoundFrustum* frustum = QXCompoundFrustum::Acquire();
  if (frustum == nullptr) return;
  frustum->Reset();
  frustum->SetVisible(false);
  entry.SetRoomFrustum(key, frustum);
}

// Ready for evaluation: empty groups dropped, jumps threaded (an empty list needs neither).
void Optimise(QXCompoundFrustum* frustum) {
  // The prethreaded check makes repeated calls harmless, so callers needn't track whether a list
  // was already prepared. Empty groups are dropped first, so that jumps are threaded over the list
  // in its final shape.
  if (frustum == nullptr || frustum->GetOpCount() == 0 || frustum->IsPrethreaded()) return;
  frustum->RemoveEmptyGroups();
  frustum->Prethread();
}

bool HasRooms(const QXPortalGraph* graph) { return graph != nullptr && graph->GetRoomCount() > 0; }

// The process's visibility test of a bound, its plane mask left as it was.
bool PassesVisibility(QXCullingProcess& process, const NiAVObject& object) {
  NiFrustumPlanes& planes = process.GetFrustumPlanes();
  const uint32_t saved = planes.GetActivePlaneState();
  const bool visible = object.GetAlwaysDraw() || process.TestBaseVisibility(object.GetWorldBound());
  planes.SetActivePlaneState(saved);
  return visible;
}

// A new walk evaluates every occluder again for its own camera: a state (and
// the occlusion volume built with it) kept from an earlier camera position
// would hide what that position could not see.
void ResetOccluderStates(QXPortalGraph& graph) {
  // Occluders live in two places, the graph's own list and a list per room, and a walk may start
  // from either, so both are reset.
  for (uint32_t i = 0; i < graph.GetOccluderCount(); ++i) {
    if (QXOcclusionShape* shape = graph.GetOccluder(i)) shape->SetState(QXOcclusionShape::STATE_UNTESTED);
  }
  for (uint32_t r = 0; r < graph.GetRoomCount(); ++r) {
    QXMultiBoundRoom* room = graph.GetRoom(r);
    if (room == nullptr) continue;
    for (uint32_t i = 0; i < room->GetOccluderCount(); ++i) {
      if (QXOcclusionShape* shape = room->GetOccluder(i)) shape->SetState(QXOcclusionShape::STATE_UNTESTED);
    }
  }
}

}  // namespace

using QXLightLists::AddOnce;
using QXLightLists::RemoveValue;

// --- Culling ------------------------------------------------------------------------------

void ShadowSceneNode::PrepareCulling(NiCullingProcess& process) {
  // The debug geometry is child 0.
  if (m_spDebugGeometry == nullptr) {
    m_spDebugGeometry = new NiNode;
    m_spDebugGeometry->SetName("Debug Geometry");
    m_spDebugGeometry->SetAppCulled(true);
    SetAt(0, m_spDebugGeometry);
  }
  // A process of another type is reported but not refused. From here on culling may be null, which
  // is why its uses below are guarded and OnVisible falls back to plain node culling.
  auto* culling = NiDynamicCast<QXCullingProcess>(&process);
  if (culling == nullptr) {
    QX_REPORT("ShadowSceneNode : invalid CullingProcess");
  } else {
    QXPortalGraphEntry* entry = culling->GetPortalGraphEntry();
    QXCompoundFrustum* outside = entry != nullptr ? &entry->GetOutsideFrustum() : nullptr;
    Optimise(outside);
    culling->SetCompoundFrustum(outside);
  }
  // A detached debug camera culls in place of the process's camera; the main
  // camera's frustum is drawn with debug flag bit 0.
  UpdateDebugCamera(process);
  // This has to come before SetCamera below, while the process still holds its own camera. The
  // detached camera is preferred when there is one.
  if ((m_uiDebugFlags & 1u) != 0) {
    const NiCamera* shown = m_spDebugCamera != nullptr ? m_spDebugCamera.operator->() : process.GetCamera();
    if (shown != nullptr) DrawCameraFrustum(shown, "Main Camera Frustum");
  }
  // Debug views keep the fog out of the way.
  if (m_uiDebugFlags != 0 && m_spFogProperty != nullptr) {
    m_spFogProperty->SetStartDistance(kDebugFogStart);
    m_spFogProperty->SetEndDistance(kDebugFogEnd);
  }
  // Taken before the detached camera replaces it. OnVisible calls RestoreCullingCamera on each way
  // out, and the shader manager is given this camera further down.
  m_pSavedCullingCamera = process.GetCamera();
  if (m_spDebugCamera != nullptr) process.SetCamera(m_spDebugCamera);
  // The per-cull work of the shader utilities, then the pass starts.
  QXShaderUtil::RefreshAttachedObjects();
  if (culling != nullptr) culling->ClearVisitedSet();
  // The new number is what UpdateMultiBoundNodeVisibility stamps on nodes. Relaxed order is
  // enough, since the increment is atomic and no other data is published through the counter.
  s_multiBoundPass.fetch_add(1, std::memory_order_relaxed);
  // The shaders draw from the camera the frame renders with, not the detached one.
  QXShaderManager::SetCurrentCamera(m_pSavedCullingCamera != nullptr ? m_pSavedCullingCamera : process.GetCamera());
  QXShaderManager::SetCurrentSceneIndex(m_ucSceneIndex);
  // While the bright-light switch is on the view flags are forced to 4, put back at the first cull after.
  if (QXShaderManager::GetBrightLight()) {
    // A saved value of -1 means nothing is saved. With flags of 2, the first bright cull saves 2
    // and forces 4; the next finds 2 saved and doesn't overwrite it with 4; the first cull after
    // the switch goes off sets 2 again and returns the saved value to -1.
    if (m_iSavedViewFlags == -1) m_iSavedViewFlags = QXShaderManager::GetViewFlags();
    QXShaderManager::SetViewFlags(kBrightLightViewFlags);
  } else if (m_iSavedViewFlags != -1) {
    QXShaderManager::SetViewFlags(static_cast<uint32_t>(m_iSavedViewFlags));
    m_iSavedViewFlags = -1;
  }
}

// Culls in one of three ways: the alternative root while frozen, all children as a plain node when
// there is no graph or no suitable process, or through the portal graph. The last relies on the
// entry's visible rooms and frustums being filled beforehand by a portal walk, as it starts none
// itself.
void ShadowSceneNode::OnVisible(NiCullingProcess& process) {
  PrepareCulling(process);
  // While a freeze is requested or in force the alternative root stands in for this node's
  // children, and neither the graph nor the hiding below is touched.
  if ((QXShaderManager::GetFreezeRequested() || QXShaderManager::GetFrozen()) && m_spAlternativeRoot != nullptr) {
    m_spAlternativeRoot->OnVisible(process);
    RestoreCullingCamera(process);
    return;
  }
  auto* culling = NiDynamicCast<QXCullingProcess>(&process);
  QXPortalGraph* graph = m_pPortalGraph;
  if (graph == nullptr || culling == nullptr) {
    NiNode::OnVisible(process);
    RestoreCullingCamera(process);
    return;
  }
  QXPortalGraphEntry* entry = culling->GetPortalGraphEntry();
  const int32_t mode = culling->GetCullingMode();
  // A missing entry counts as all rooms, and that keeps the later code valid: the entry is
  // dereferenced only where allRooms is false.
  const bool allRooms = entry == nullptr || mode == QXCullingProcess::CULL_ALLPASS ||
                        mode == QXCullingProcess::CULL_FRUSTUM_ONLY || QXCullingProcess::CompoundFrustumsDisabled();
  const bool everything = allRooms || entry->m_bEverythingVisible;
  // What is culled on its own below stays out of the children's culling,
  // hidden meanwhile with its former state kept: the always-render children,
  // the portals' shared nodes and, in the portal path, the rooms.
  const uint32_t alwaysCount = graph->GetAlwaysRenderCount();
  // Two parallel arrays: wasHidden[i] is the former state of held[i]. They must grow together,
  // which is why only the hide lambda adds to them.
  QXTArray<NiAVObject*, QXScrapArrayAllocator> held(alwaysCount + graph->GetRoomCount() * 4 + 8);
  QXTArray<uint8_t, QXScrapArrayAllocator> wasHidden(alwaysCount + graph->GetRoomCount() * 4 + 8);
  auto hide = [&](NiAVObject* object) {
    // A shared node can be met from the rooms on both sides of its portal. Without the Contains
    // test the second visit would record the bit set by the first as the former state, and the
    // node would stay hidden after the cull.
    if (object == nullptr || held.Contains(object)) return;
    held.Add(object);
    wasHidden.Add(IsHidden(object) ? 1 : 0);
    SetHidden(object, true);
  };
  for (uint32_t i = 0; i < alwaysCount; ++i) hide(graph->GetAlwaysRenderObject(i));
  // The always-render objects end here in the arrays. The size is read back rather than taken from
  // alwaysCount because hide drops nulls and duplicates: three listed objects with one null give
  // 2.
  const uint32_t firstOther = held.GetSize();
  // The loop runs one step past the last room, and that step, with a null room, stands for the
  // outside. With two rooms, 0 and 1 are rooms and 2 is the outside. A null slot within the list
  // is skipped so that it isn't taken for the outside.
  for (uint32_t r = 0; r <= graph->GetRoomCount(); ++r) {
    QXMultiBoundRoom* room = r < graph->GetRoomCount() ? graph->GetRoom(r) : nullptr;
    if (r < graph->GetRoomCount() && room == nullptr) continue;
    const uint32_t portals = room != nullptr ? room->GetPortalCount() : graph->GetOutsidePortalCount();
    for (uint32_t p = 0; p < portals; ++p) {
      QXPortal* portal = room != nullptr ? room->GetPortal(p) : graph->GetOutsidePortal(p);
      if (portal != nullptr) hide(portal->GetSharedNode());
    }
    if (!everything) hide(room);
  }
  // A room's shared nodes, through the portals the process can see.
  auto cullSharedNodes = [&](QXMultiBoundRoom* room, bool buildFrustums) {
    const uint32_t portals = room != nullptr ? room->GetPortalCount() : graph->GetOutsidePortalCount();
    for (uint32_t p = 0; p < portals; ++p) {
      QXPortal* portal = room != nullptr ? room->GetPortal(p) : graph->GetOutsidePortal(p);
      QXPortalSharedNode* shared = portal != nullptr ? portal->GetSharedNode() : nullptr;
      // The visited set, cleared in PrepareCulling, keeps a node reached from both of its rooms
      // from being culled twice. A node is marked only after it passes the visibility test.
      if (shared == nullptr || culling->IsVisited(shared) || !PassesVisibility(*culling, *shared)) continue;
      culling->MarkVisited(shared);
      if (buildFrustums) BuildSharedNodeFrustum(*culling, portal);
      shared->OnVisible(process);
    }
  };
  // The rooms were not hidden on this path, so the plain node culling reaches them as ordinary
  // children. Only the shared nodes and always-render objects still need culling of their own.
  if (everything) {
    NiNode::OnVisible(process);
    // With allRooms set the entry may be null, so the rooms come from the graph; otherwise the
    // entry's visible list is used.
    const uint32_t listed = allRooms ? graph->GetRoomCount() : entry->GetVisibleRoomCount();
    for (uint32_t r = 0; r < listed; ++r) {
      auto* room = allRooms ? graph->GetRoom(r) : static_cast<QXMultiBoundRoom*>(entry->GetVisibleRoom(r));
      if (room != nullptr) cullSharedNodes(room, false);
    }
    // Then the outside and its portals.
    cullSharedNodes(nullptr, false);
  } else {
    for (uint32_t r = 0; r < entry->GetVisibleRoomCount(); ++r) {
      auto* room = static_cast<QXMultiBoundRoom*>(entry->GetVisibleRoom(r));
      if (room == nullptr) continue;
      // Called directly: hiding only stops the parent's culling.
      room->OnVisible(process);
      cullSharedNodes(room, true);
    }
    // The remaining children belong to no room, so they are culled against the outside frustum
    // instead of one in use while the rooms were culled. Children below the first index are left
    // out on this path.
    culling->SetCompoundFrustum(&entry->GetOutsideFrustum());
    for (uint32_t i = kFirstPortalPathChild; i < GetArrayCount(); ++i) process.Cull(GetAt(i));
  }
  // Needed on both paths. A room or shared node left hidden here would be recorded as hidden by
  // the next cull and never come back.
  for (uint32_t i = firstOther; i < held.GetSize(); ++i) SetHidden(held[i], wasHidden[i] != 0);
  // The always-render children that were shown are shown again and culled.
  for (uint32_t i = 0; i < firstOther; ++i) {
    if (wasHidden[i] != 0) continue;
    SetHidden(held[i], false);
    process.Cull(held[i]);
  }
  RestoreCullingCamera(process);
}

// Builds the frustum for a shared node that stands between two rooms: whatever either visible side
// can see. The result is stored in the entry under the shared node and also returned; null means
// there is no entry, no shared node or no frustum to be had.
QXCompoundFrustum* ShadowSceneNode::BuildSharedNodeFrustum(QXCullingProcess& process, QXPortal* portal) {
  QXPortalGraphEntry* entry = process.GetPortalGraphEntry();
  QXPortalSharedNode* shared = portal != nullptr ? portal->GetSharedNode() : nullptr;
  if (entry == nullptr || shared == nullptr) return nullptr;
  QXCompoundFrustum* frustum = FrustumFor(*entry, shared, process.GetCamera());
  if (frustum == nullptr) return nullptr;
  QXCompoundFrustum* sides[2] = {};
  bool seen[2] = {};
  bool empty = false;
  // A null room on a side means the outside, whose frustum and visible flag sit in the entry
  // itself. A room without a stored frustum was not reached and counts as unseen.
  for (uint32_t side = 0; side < 2; ++side) {
    QXMultiBoundRoom* room = portal->GetRoom(side);
    if (room == nullptr) {
      sides[side] = &entry->GetOutsideFrustum();
      seen[side] = entry->m_bOutsideVisible;
    } else {
      sides[side] = entry->LookupRoomFrustum(room);
      seen[side] = sides[side] != nullptr && sides[side]->IsVisible();
    }
    // A visible side with no operations is limited by the camera alone. If side 0 has 6 operations
    // and side 1 is visible with none, appending only side 0 would hide things side 1 can see, so
    // the list is left empty.
    if (sides[side] != nullptr && seen[side] && sides[side]->GetOpCount() == 0) empty = true;
  }
  // A side seen through nothing but the camera leaves the camera frustum alone.
  if (!empty) {
    // An any-group passes what either side passes. Appending the two lists without the group would
    // demand both and cut away what is seen from one side only.
    if (seen[0] && seen[1]) {
      frustum->BeginAnyGroup();
      frustum->Append(*sides[0]);
      frustum->Append(*sides[1]);
      frustum->EndGroup();
    } else if (seen[0] || seen[1]) {
      frustum->Append(*sides[seen[0] ? 0 : 1]);
    }
  }
  // An empty list alone is ambiguous, since it stands both for the full camera view and for no
  // side seen. This flag tells the two apart.
  frustum->SetVisible(seen[0] || seen[1]);
  Optimise(frustum);
  return frustum;
}

// Walks breadth first from start, where null is the outside, through the portals that can be seen.
// The results land in the process's entry: the visible room list, a frustum per room reached, and
// the outside flags. A simple walk only finds which rooms are reached and builds no operations or
// occluders.
void ShadowSceneNode::TraversePortals(QXMultiBoundRoom* start, QXCullingProcess& process, NiFrustumPlanes& planes,
                                      bool reset, bool simple) {
  QXPortalGraphEntry* entry = process.GetPortalGraphEntry();
  QXPortalGraph* graph = m_pPortalGraph;
  if (entry == nullptr || graph == nullptr) return;
  const NiCamera* camera = process.GetCamera();
  // Passing reset as false adds to an earlier walk: its visible rooms and occluder states stay.
  // CollectLightGeometry uses this when a light's point lies in more than one room.
  if (reset) {
    entry->m_bEverythingVisible = false;
    entry->ClearVisibleRooms();
    ResetOccluderStates(*graph);
  }
  QXCompoundFrustum& outside = entry->GetOutsideFrustum();
  outside.Reset(camera);
  outside.SetVisible(start == nullptr);
  entry->m_bOutsideVisible = start == nullptr;
  // The start's frustum: the camera's, narrowed by the occluders it sees.
  QXCompoundFrustum* startFrustum = start != nullptr ? FrustumFor(*entry, start, camera) : &outside;
  if (startFrustum == nullptr) return;
  startFrustum->SetVisible(true);
  if (!simple) {
    bool first = true;
    const uint32_t occluders = start != nullptr ? start->GetOccluderCount() : graph->GetOccluderCount();
    for (uint32_t i = 0; i < occluders; ++i) {
      QXOcclusionShape* shape = start != nullptr ? start->GetOccluder(i) : graph->GetOccluder(i);
      startFrustum->AddOcclusionShapeIfBaseVisible(shape, planes, first);
    }
    // The flag is still true when no occluder was added, and then there is no open group to end.
    if (!first) startFrustum->EndGroup();
  }
  // The queue is read by index while it grows. A null element stands for the outside, so it must
  // not be dropped as invalid.
  QXTArray<QXMultiBoundRoom*, QXScrapArrayAllocator> queue(graph->GetRoomCount() + 1);
  QXTArray<QXPortal*, QXScrapArrayAllocator> passed(16);
  queue.Add(start);
  for (uint32_t next = 0; next < queue.GetSize(); ++next) {
    QXMultiBoundRoom* room = queue[next];
    QXCompoundFrustum* current = nullptr;
    if (room != nullptr) {
      entry->AddVisibleRoom(room);
      current = entry->LookupRoomFrustum(room);
    } else {
      // Reaching the outside, or starting there, switches OnVisible to its path that culls all
      // children and makes CollectLightGeometry add child 8.
      entry->m_bEverythingVisible = true;
      current = &outside;
    }
    // Done before the portal loop, as IsShapeVisible evaluates this list and Append copies from
    // it.
    Optimise(current);
    const uint32_t portals = room != nullptr ? room->GetPortalCount() : graph->GetOutsidePortalCount();
    for (uint32_t p = 0; p < portals; ++p) {
      QXPortal* portal = room != nullptr ? room->GetPortal(p) : graph->GetOutsidePortal(p);
      // This ends the walk in graphs with loops. A portal is passed once and adds one element, so
      // with 5 portals the queue never exceeds 6.
      if (portal == nullptr || passed.Contains(portal)) continue;
      QXPortalSharedNode* shared = portal->GetSharedNode();
      if (shared != nullptr && entry->LookupRoomFrustum(shared) != nullptr) continue;
      // Only portals the frustum so far can see through.
      const bool inView = portal->ComputeEdgeFlags(planes);
      // The two kinds of walk differ here. A full walk needs the portal in view and visible
      // through the current frustum. A simple walk drops a portal only if it is out of view and
      // the current frustum isn't marked visible. Since FrustumFor marks new frustums as not
      // visible, a simple walk takes the start's portals freely and needs those further on to be
      // in view.
      if (current != nullptr && !current->IsVisible() && !inView) continue;
      if (!simple && (!inView || (current != nullptr && !current->IsShapeVisible(*portal)))) continue;
      QXMultiBoundRoom* first = portal->GetRoom(0);
      QXMultiBoundRoom* second = portal->GetRoom(1);
      // The same room on both sides, or the outside on both, leads nowhere new.
      if (first == second) continue;
      QXMultiBoundRoom* other = first == room ? second : first;
      passed.Add(portal);
      if (other != nullptr || room != nullptr) queue.Add(other);
      if (simple) {
        // The frustum stays empty here. Its presence is the proof that the room was reached, which
        // CollectLightGeometry looks up afterwards.
        if (other != nullptr && entry->LookupRoomFrustum(other) == nullptr) FrustumFor(*entry, other, camera);
      } else {
        QXCompoundFrustum* through = other != nullptr ? FrustumFor(*entry, other, camera) : &outside;
        if (through != nullptr) {
          // A room's frustum was reset by FrustumFor, but the outside frustum didn't pass through
          // it and needs its own reset before the group is added.
          if (other == nullptr) through->Reset(camera);
          // The frustum so far and the portal's own planes; a long list is not carried on.
          through->BeginAllGroup();
          // Leaving out a long list only loosens the test: the room beyond may show more than
          // needed but loses nothing that is visible, and the lists can't grow without bound along
          // a chain of portals.
          if (current != nullptr && current->GetOpCount() <= kMaxPropagatedOperations) through->Append(*current);
          through->AddPortalFrustum(*portal);
          through->EndGroup();
          const uint8_t* clip = portal->GetEdgeOutsideFlags();
          const bool clear = clip[0] == 0 && clip[1] == 0 && clip[2] == 0 && clip[3] == 0;
          // Visibility carries on from the current frustum. Failing that, it holds only if the
          // current list is empty and none of the four edge flags is set: flags of 0, 0, 1, 0
          // leave the far side not visible.
          through->SetVisible(current == nullptr || current->IsVisible() || (current->GetOpCount() == 0 && clear));
          if (other == nullptr) entry->m_bOutsideVisible = true;
        }
      }
      MarkPassed(*entry, shared);
    }
  }
}

// --- Multibounds ----------------------------------------------------------------------------

void ShadowSceneNode::ComputeMultiBoundVisibility(QXMultiBoundShape& shape, const NiPoint3& point,
                                                  QXCullingProcess& process) {
  // In these modes occlusion isn't used, so the shape is set visible even if an earlier test had
  // hidden it.
  const int32_t mode = process.GetCullingMode();
  if (mode == QXCullingProcess::CULL_ALLPASS || mode == QXCullingProcess::CULL_FRUSTUM_ONLY ||
      QXCullingProcess::CompoundFrustumsDisabled()) {
    shape.SetCullResult(QXMultiBoundShape::CULL_VISIBLE);
    return;
  }
  // A result stands until the shape is set back to untested, so later calls return at once, even
  // with another point.
  if (shape.GetCullResult() != QXMultiBoundShape::CULL_UNTESTED) return;
  NiFrustumPlanes& planes = process.GetFrustumPlanes();
  const uint32_t saved = planes.GetActivePlaneState();
  // The test may switch off planes in the active mask, hence the save and restore around it; a
  // changed mask would affect the next object tested.
  const bool within = shape.WithinFrustum(planes);
  planes.SetActivePlaneState(saved);
  uint32_t result = within ? QXMultiBoundShape::CULL_VISIBLE : QXMultiBoundShape::CULL_HIDDEN;
  if (within && m_pPortalGraph != nullptr) {
    for (uint32_t i = 0; i < m_pPortalGraph->GetOccluderCount(); ++i) {
      QXOcclusionShape* occluder = m_pPortalGraph->GetOccluder(i);
      // Only occluders already found active take part; untested ones are not evaluated here. One
      // occluder that hides the shape settles the result.
      if (occluder == nullptr || occluder->GetState() != QXOcclusionShape::STATE_ACTIVE) continue;
      if (!shape.TestOccluder(point, process, occluder)) {
        result = QXMultiBoundShape::CULL_HIDDEN;
        break;
      }
    }
  }
  shape.SetCullResult(result);
}

void ShadowSceneNode::UpdateMultiBoundNodeVisibility(QXMultiBoundNode& node, const NiPoint3& point,
                                                     QXCullingProcess& process) {
  if (QXMultiBoundShape* shape = node.GetShape()) ComputeMultiBoundVisibility(*shape, point, process);
  // The stamp is set for a node without a shape too, and also when the shape's earlier result was
  // kept.
  node.SetFrameStamp(static_cast<float>(s_multiBoundPass.load(std::memory_order_relaxed)));
}

// --- Light geometry ---------------------------------------------------------------------------

void ShadowSceneNode::CollectLightGeometry(QXLight* light, QXTArray<NiAVObjectPtr>* collector, bool dynamicOnly) {
  // Finds what a light reaches by one of three routes: its restricting node, the rooms of the
  // portal graph, or fixed children when there are no rooms. With a collector the objects are
  // listed there; without one their geometry is added to the light. The room route also links
  // lights with rooms and portals, which SetPortalGraph later undoes.
  if (light == nullptr || light->GetLight() == nullptr) return;
  NiLight* kitLight = light->GetLight();
  const bool plain = !light->IsShadowLight();
  // The fence must go in before any geometry is added, since RemoveUnusedGeom at the end uses it
  // to tell what this run did not reach.
  if (plain) light->InsertUnusedFence();
  // The list holds what the light reaches now (no shadow render empties it yet).
  if (collector != nullptr) collector->Clear(false);
  // The light's own culling process, at the light with its radius.
  QXParabolicCullingProcess* culling = light->GetCullingProcess();
  // The process is made on the first run and kept by the light; later runs only move its camera.
  if (culling == nullptr) {
    MemoryContextTracker context(kLightContext, true, __FILE__, __LINE__);
    NiPointer<QXParabolicCullingProcess> fresh = new QXParabolicCullingProcess;
    fresh->SetPortalGraphEntry(new QXPortalGraphEntry);
    NiPointer<NiCamera> camera = new NiCamera;
    camera->SetTranslate(kitLight->GetWorldTranslate());
    camera->Update(0.0f);
    fresh->SetCamera(camera, light->GetRadius(), true);
    light->SetCullingProcess(fresh);
    // A plain pointer outlives the local smart pointer here, so the code below depends on the
    // light holding the process.
    culling = fresh;
  } else if (const NiCamera* held = culling->GetCamera()) {
    // The camera is the process's own (it holds it).
    auto* camera = const_cast<NiCamera*>(held);
    camera->SetTranslate(kitLight->GetWorldTranslate());
    camera->Update(0.0f);
    culling->SetCamera(camera, light->GetRadius(), false);
  }
  auto addObject = [&](NiAVObject* object) {
    if (object == nullptr) return;
    if (collector != nullptr) {
      collector->Add(NiAVObjectPtr(object));
    } else {
      light->AddGeometryForObject(object, nullptr, dynamicOnly);
    }
  };
  if (NiAVObject* restricting = light->GetRestrictingNode()) {
    // A restricted light reaches that subtree only.
    addObject(restricting);
  } else if (HasRooms(m_pPortalGraph)) {
    QXPortalGraph* graph = m_pPortalGraph;
    QXPortalGraphEntry* entry = culling->GetPortalGraphEntry();
    auto* camera = const_cast<NiCamera*>(culling->GetCamera());
    if (camera != nullptr) {
      // Rotation matters only on this route, where the camera's direction helps to place the point
      // that picks the start room.
      camera->SetRotate(kitLight->GetWorldRotate());
      camera->Update(0.0f);
      culling->SetCamera(camera, light->GetRadius(), false);
    }
    // The entry lives on between runs, so the frustums and rooms of the last run have to go first;
    // a leftover frustum would make a room look reached.
    entry->Clear();
    entry->ClearVisibleRooms();
    if (light->IsPortalStrict()) {
      if (!entry->IsFor(graph)) {
        m_kGraphHolder.m_pkGraph = graph;
        entry->SetGraph(&m_kGraphHolder);
        entry->SetOwnerID(graph->GetOwnerID());
      }
      NiPoint3 point = kitLight->GetWorldTranslate();
      // The point lies on the near plane instead of at the light: a camera at (0,0,0) facing
      // (1,0,0) with a near distance of 5 gives (5,0,0). Without a camera the light's own position
      // serves.
      if (camera != nullptr) point = camera->GetWorldLocation() + camera->GetWorldDirection() * camera->GetViewFrustum().m_fNear;
      NiFrustumPlanes& planes = culling->GetFrustumPlanes();
      // Only shadow lights get the full walk with occluders and portal planes; for other lights it
      // is enough to know which rooms are reached.
      const bool simple = plain;
      auto* remembered = static_cast<QXMultiBoundRoom*>(entry->GetStartRoom());
      bool traversed = false;
      if (remembered != nullptr && remembered->ContainsPoint(point)) {
        TraversePortals(remembered, *culling, planes, true, simple);
        traversed = true;
      }
      for (uint32_t i = 0; i < graph->GetRoomCount(); ++i) {
        QXMultiBoundRoom* room = graph->GetRoom(i);
        if (room == nullptr || room == remembered || !room->ContainsPoint(point)) continue;
        // Rooms may overlap. If the point is in A and B, the walk from A resets the entry and the
        // one from B adds to it, so both sets of rooms are kept.
        TraversePortals(room, *culling, planes, !traversed, simple);
        traversed = true;
        if (remembered == nullptr) remembered = room;
      }
      // A point in no room is outside, and the walk starts there.
      if (!traversed) TraversePortals(nullptr, *culling, planes, true, simple);
      entry->SetStartRoom(remembered);
      for (uint32_t i = 0; i < graph->GetRoomCount(); ++i) {
        QXMultiBoundRoom* room = graph->GetRoom(i);
        // A room the walks did not reach has no frustum, so a link to it from an earlier run is
        // removed.
        if (room != nullptr && entry->LookupRoomFrustum(room) == nullptr) light->RemoveFromRoom(entry, room);
      }
    } else {
      entry->m_bEverythingVisible = true;
      m_kGraphHolder.m_pkGraph = graph;
      entry->SetGraph(&m_kGraphHolder);
      // Without portal strictness portals are ignored: a room is lit if it isn't wholly outside
      // the light's sphere, even when no opening leads to it.
      const NiBound sphere(light->GetTestPosition(), light->GetRadius());
      for (uint32_t i = 0; i < graph->GetRoomCount(); ++i) {
        QXMultiBoundRoom* room = graph->GetRoom(i);
        if (room == nullptr) continue;
        if (room->TestSphere(sphere) != QXMultiBoundShape::OUTSIDE) {
          light->AddToRoom(entry, room, true);
        } else {
          light->RemoveFromRoom(entry, room);
        }
      }
    }
    // The list covers this run only. It keeps a shared node that borders two lit rooms from having
    // its geometry added twice.
    light->GetVisitedSharedNodes().Clear(false);
    for (uint32_t r = 0; r < entry->GetVisibleRoomCount(); ++r) {
      auto* room = static_cast<QXMultiBoundRoom*>(entry->GetVisibleRoom(r));
      if (room == nullptr) continue;
      if (light->IsPortalStrict() && entry->LookupRoomFrustum(room) == nullptr) {
        QX_REPORT("Room was added to visible room list, but does not have any visibility in the portal graph entry.");
        continue;
      }
      if (collector == nullptr) {
        if (light->IsPortalStrict()) {
          light->AddGeometryIfVisible(room, culling, dynamicOnly);
        } else {
          light->AddGeometryForObject(room, nullptr, dynamicOnly);
        }
      } else {
        collector->Add(NiAVObjectPtr(room));
      }
      // The link is kept on both sides, and AddOnce prevents duplicates when the same light is
      // collected again.
      AddOnce(light->GetRooms(), room);
      AddOnce(room->GetLights(), light);
      for (uint32_t p = 0; p < room->GetPortalCount(); ++p) {
        QXPortal* portal = room->GetPortal(p);
        QXPortalSharedNode* shared = portal != nullptr ? portal->GetSharedNode() : nullptr;
        if (shared == nullptr) continue;
        AddOnce(shared->GetLights(), light);
        AddOnce(light->GetPortals(), portal);
        if (collector != nullptr) {
          BuildSharedNodeFrustum(*culling, portal);
          collector->Add(NiAVObjectPtr(shared));
        } else if (!light->GetVisitedSharedNodes().Contains(static_cast<NiNode*>(shared))) {
          if (light->IsPortalStrict()) {
            light->AddGeometryIfVisible(shared, culling, dynamicOnly);
          } else {
            light->AddGeometryForObject(shared, nullptr, dynamicOnly);
          }
          light->GetVisitedSharedNodes().Add(shared);
        }
      }
    }
    // The outside is seen: child 8 of the node (the graph keeps no list of objects outside its rooms).
    if (entry->m_bEverythingVisible && GetArrayCount() > 8) addObject(GetAt(8));
    for (uint32_t i = 0; i < graph->GetAlwaysRenderCount(); ++i) addObject(graph->GetAlwaysRenderObject(i));
  } else {
    // Without rooms: children 4 and 8 of the main node, every child of
    // another node, and the graph's always-render objects that hang nowhere.
    if (QXShaderManager::GetShadowSceneNode(0) == this) {
      for (uint32_t index : {4u, 8u}) {
        NiAVObject* child = GetAt(index);
        if (child != nullptr && child->IsNode() != nullptr) addObject(child);
      }
    } else {
      for (uint32_t i = 0; i < GetArrayCount(); ++i) addObject(GetAt(i));
    }
    if (m_pPortalGraph != nullptr) {
      for (uint32_t i = 0; i < m_pPortalGraph->GetAlwaysRenderCount(); ++i) {
        NiAVObject* object = m_pPortalGraph->GetAlwaysRenderObject(i);
        if (object != nullptr && object->GetParent() == nullptr) addObject(object);
      }
    }
  }
  // What is still behind the fence is no longer reached.
  if (plain) light->RemoveUnusedGeom();
}

// --- Moving to another graph ------------------------------------------------------------------

void ShadowSceneNode::SetPortalGraph(QXPortalGraph* graph) {
  // Setting the current graph again does nothing and keeps the lights. For a new one the old
  // graph's links are cut first, then the lights are removed and the queued removals processed,
  // and only then does the pointer change, so those steps still run with the old graph in place.
  if (graph == m_pPortalGraph) return;
  {
    // Both locks are held for the block only and are released before RemoveAllLights. Code that
    // needs both must take them in this order, or two threads could each wait for the other.
    QXSpinLockGuard lightsGuard(&m_kLightsLock);
    QXSpinLockGuard geometryGuard(&m_kGeometryLock);
    m_bAccepting = false;
    m_kQueuedAdditions.Clear(false);
    m_kQueuedRemovals.Clear(false);
    m_kDirtyLights.Clear(false);
    m_kRelightList.Clear(false);
    m_kDynamicRelightList.Clear(false);
    m_kDetachList.Clear(false);
    if (QXPortalGraph* old = m_pPortalGraph) {
      for (uint32_t i = 0; i < old->GetRoomCount(); ++i) {
        QXMultiBoundRoom* room = old->GetRoom(i);
        if (room == nullptr) continue;
        // The loop changes each light's list of rooms, not the list it walks, so the iteration
        // stays valid. The room's own list is cleared once the loop is done.
        for (QXLight* light : room->GetLights()) {
          if (light != nullptr) RemoveValue(light->GetRooms(), room);
        }
        room->GetLights().Clear(true);
        for (uint32_t p = 0; p < room->GetPortalCount(); ++p) {
          QXPortal* portal = room->GetPortal(p);
          QXPortalSharedNode* shared = portal != nullptr ? portal->GetSharedNode() : nullptr;
          if (shared == nullptr) continue;
          for (QXLight* light : shared->GetLights()) {
            if (light != nullptr) RemoveValue(light->GetPortals(), portal);
          }
          shared->GetLights().Clear(true);
        }
      }
      while (old->GetOccluderCount() > 0) old->RemoveOccluder(old->GetOccluder(old->GetOccluderCount() - 1));
    }
    m_bAccepting = true;
  }
  RemoveAllLights();
  UpdateLighting(nullptr);
  ProcessQueuedRemovals();
  SetPortalGraphPointer(graph);
}
