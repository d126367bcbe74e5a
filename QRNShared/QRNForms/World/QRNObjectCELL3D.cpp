// A loaded cell's 3D: the root with its nine children, the load states of
// attaching and detaching with the attach/detach events, the clearing of
// the loaded state, the per-frame update and the viewing position of a cell
// (see QRNObjectCELL.h).

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "Platform/Win32/Win32Time.h"
#include "QXAnimation/QXhkbGraphUpdateJobs.h"
#include "QRNShared/AI/AIEventSourceTable.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraTeleport.h"
#include "QRNShared/FileIO/ICellAttachDetachEventSource.h"
#include "QRNShared/FileIO/ModelLoader.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "Platform/Gamebryo/NiLight.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/World/CellReferencePoints.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/ReferenceEditorVisibility.h"
#include "QRNShared/Pathfinding/Obstacle/NavMeshObstacleManager.h"
#include "QRNShared/QRNForms/World/VLTLoadedReferenceCollection.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXPerformanceCounter.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXMultiBoundShape.h"
#include "QXMain/QXPortalGraph.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

// Node flags every node of the tree gets, and the flag some of them add.
constexpr uint32_t kTreeNodeFlags = 0x2800;
constexpr uint32_t kNoShadowFlag = 0x800000;
// The worldspace flag that culls its exterior through a portal graph.
constexpr uint32_t kWorldSpacePortalFlag = 0x40;
constexpr float kCellSize = 4096.0f;
constexpr float kHalfCell = 2048.0f;

struct NodeKind {
  const char* m_name;
  bool m_noShadow;  // gets flag 0x800000
};

// The root's nine children, in order.
constexpr NodeKind kChildKinds[QRNObjectCELL::kChildNodeCount] = {
    {"ActorNode", true},           {"MarkerNode", true},    {"LandNode", false},
    {"StaticNode", false},         {"DynamicNode", false},  {"OcclusionPlane Node", true},
    {"Portal Node", false},        {"MultiBoundNode Node", false}, {"Collision Node", true}};
constexpr const char* kMarkerChildNames[2] = {"LightMarker Node", "SoundMarker Node"};
constexpr const char* kEditorChildNames[3] = {"EditorStaticNode", "EditorDynamicNode", "EditorWaterNode"};

// A child node of the tree with its name, flags and hidden state.
NiNode* MakeTreeNode(const char* name, uint32_t kind, bool noShadow) {
  auto* node = new NiNode();
  node->SetName(name);
  node->SetFlags(kTreeNodeFlags | (noShadow ? kNoShadowFlag : 0u));
  node->SetScale(1.0f);
  node->SetAppCulled((QRN::GetHiddenNodeTypeMask() & QRNObjectCELL::GetHiddenKindBit(kind)) != 0);
  return node;
}

bool IsBase(const QRNObjectREFR* reference, BuiltInForm which) {
  return reference != nullptr && reference->GetBaseObject() != nullptr &&
         reference->GetBaseObject() == QRNBuiltInForms::Get(which);
}

bool IsCullingMarker(const QRNObjectREFR* reference) {
  return IsBase(reference, BuiltInForm::RoomMarker) || IsBase(reference, BuiltInForm::PortalMarker) ||
         IsBase(reference, BuiltInForm::MultiBoundMarker);
}

bool HasBaseType(const QRNObjectREFR* reference, uint8_t type) {
  return reference->GetBaseObject() != nullptr && reference->GetBaseObject()->GetFormType() == type;
}

// Whether the cell's worldspace culls its exterior through a portal graph.
bool UsesWorldPortals(const QRNObjectCELL* cell) {
  const QRNWorldSpace* world = cell->IsInterior() ? nullptr : cell->GetWorldSpace();
  return world != nullptr && (world->GetWorldSpaceFlags() & kWorldSpacePortalFlag) != 0;
}

}  // namespace

uint32_t QRNObjectCELL::GetHiddenKindBit(uint32_t kind) {
  if (kind == kDynamicNode || kind > 13) return 0;
  return 1u << kind;
}

void QRNObjectCELL::CreateLoadedData() {
  if (m_loadedData != nullptr) return;
  m_loadedData = std::make_unique<LoadedCellData>();
  __atomic_store_n(&m_queuedReferences, 0, __ATOMIC_SEQ_CST);
  __atomic_store_n(&m_criticalQueuedReferences, 0, __ATOMIC_SEQ_CST);
  m_pendingCount = 0;
  m_expiry = 0xFFFFFFFFu;
  __atomic_store_n(&m_hasLoadedData, true, __ATOMIC_SEQ_CST);
}

void QRNObjectCELL::BuildCellTree() {
  // The root: a multibound node whose box covers the cell and its margins.
  const float originX = IsInterior() ? 0.0f : float(GetGridX()) * kCellSize;
  const float originY = IsInterior() ? 0.0f : float(GetGridY()) * kCellSize;
  NiPointer<QXMultiBoundNode> root(new QXMultiBoundNode());
  auto* multiBound = new QXMultiBound();
  multiBound->SetShape(new QXMultiBoundAABB(NiPoint3(originX + kHalfCell, originY + kHalfCell, 0.0f),
                                            NiPoint3(3072.0f, 3072.0f, 0.0f)));
  root->SetMultiBound(multiBound);
  root->SetFlags(kTreeNodeFlags);
  root->SetScale(1.0f);
  char name[300];
  if (IsInterior()) {
    std::snprintf(name, sizeof(name), "Cell \"%s\" (Interior) ", GetFormEditorID());
  } else {
    std::snprintf(name, sizeof(name), "Cell \"%s\" (%d, %d) ", GetFormEditorID(), int(GetGridX()), int(GetGridY()));
  }
  root->SetName(name);
  // The nine children, each with its own children.
  for (uint32_t index = 0; index < kChildNodeCount; ++index) {
    NiNode* child = MakeTreeNode(kChildKinds[index].m_name, index, kChildKinds[index].m_noShadow);
    root->SetAt(index, child);
  }
  NiNode* markers = ChildNodeOf(root, kMarkerNode);
  for (uint32_t i = 0; i < 2; ++i) markers->SetAt(i, MakeTreeNode(kMarkerChildNames[i], 9 + i, true));
  NiNode* land = ChildNodeOf(root, kLandNode);
  for (uint32_t quad = 0; quad < 4; ++quad) {
    std::snprintf(name, sizeof(name), "Land %i", int(quad));
    land->SetAt(quad, MakeTreeNode(name, kLandNode, false));
  }
  NiNode* dynamic = ChildNodeOf(root, kDynamicNode);
  for (uint32_t i = 0; i < 3; ++i) dynamic->SetAt(i, MakeTreeNode(kEditorChildNames[i], 11 + i, false));
  root->Update(0.0f);
  m_root = root;
}

NiNode* QRNObjectCELL::ChildNodeOf(NiNode* parent, uint32_t index) {
  NiAVObject* child = parent != nullptr ? parent->GetAt(index) : nullptr;
  return child != nullptr ? child->IsNode() : nullptr;
}

NiNode* QRNObjectCELL::Create3D() {
  if (m_root == nullptr) {
    // Building.
    m_loadState = kLoadStateBuilding;
    m_detached = false;
    // The tree, its world transforms updated.
    BuildCellTree();
    // Rooms and portals, with the loaded data.
    BuildRoomsAndPortals();
    // The cell's physics.
    InitCellPhysics();
    // The tree's size.
    if (m_root->GetChildCount() != kChildNodeCount) {
      ReportAssertionFailure(__FILE__, __LINE__, "Improperly sized cell node array.");
    }
    // Built.
    m_loadState = kLoadStateDetached;
  }
  if (NiNode* collision = GetCellChildNode(kCollisionNode)) collision->SetAppCulled(!QRN::IsCollisionGeometryShown());
  if (QXPortalGraph* graph = CreatePortalGraph(); graph != nullptr && graph->GetPortalGeometryRoot() == nullptr) {
    NiPointer<NiNode> shared(new NiNode());
    shared->SetName("Shared Portal Geometry");
    shared->SetFlags(0x800);
    shared->SetScale(1.0f);
    graph->SetPortalGeometryRoot(shared);
  }
  return m_root;
}

void QRNObjectCELL::NotifyAttached() {
  if (IsLoaded(this, true)) ICellAttachDetachEventSource::Notify(this, CellAttachDetachEvent::kAttachEnd);
}

void QRNObjectCELL::AttachCell(NiNode* parent) {
  // Attach begins; the 3D hangs under parent.
  ICellAttachDetachEventSource::Notify(this, CellAttachDetachEvent::kAttached);
  Create3D();
  m_loadState = kLoadStateAttached;
  if (parent != nullptr && m_root->GetParent() != parent) parent->AttachChild(m_root, true);
  m_attached = true;
  // Physics.
  if (!IsInterior()) CreateCellCollision();
  if (phxWorld* world = FindPhysicsWorld()) world->SetSimulationActive(!IsPhysicsPaused());
  // The portal graph.
  if (ShadowSceneNode* shadow = ShadowSceneNode::Get(0)) shadow->SetPortalGraph(GetPortalGraph());
  AttachToPortalGraph();
  // The references, last to first.
  CellRefLockEnter();
  for (uint32_t i = m_references.GetSize(); i > 0; --i) AttachReference3D(m_references[i - 1]);
  CellRefLockLeave();
  // The cell's doors may block navmeshes now: the obstacle manager is asked to look again.
  if (NavMeshObstacleManager* obstacles = NavMeshObstacleManager::GetSingletonOrNull()) obstacles->RequestUpdate();
  // Attached; the water objects come back.
  SetWaterObjectsDisabled(false);
  m_detached = false;
  ICellAttachDetachEventSource::Notify(this, CellAttachDetachEvent::kAttachEnd);
  // An exterior cell with nothing pending expires 2 s from now.
  if (!IsInterior() && m_loadedData != nullptr) {
    m_expiry = m_pendingCount == 0 ? uint32_t(timeGetTime()) + 2000u : 0xFFFFFFFFu;
  }
}

namespace {

// Plain doors (not teleport doors, which move with the loaded area) are navmesh obstacles.
bool IsObstacleDoor(QRNObjectREFR* reference) {
  const QRNForm* base = reference->GetBaseObject();
  return base != nullptr && base->GetFormType() == kFormTypeDOOR &&
         reference->GetExtraDataList().Find<ExtraTeleport>() == nullptr;
}

bool IsHiddenInEditor(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  return GetReferenceEditorVisibility(handle) == ReferenceEditorVisibility::kHidden;
}

}  // namespace

void QRNObjectCELL::AttachReference3D(QRNObjectREFR* reference) {
  if (reference == nullptr) return;
  // Master particle add-ons show once the cell attaches.
  const LoadedReferenceData* data = reference->GetLoadedData();
  if (reference->Get3D() != nullptr && data != nullptr && data->HasState(LoadedReferenceData::kHasAddons)) {
    QRNObjectREFR::AttachAddonNodeEffects(reference->Get3D());
  }
  if (VLTLoadedReferenceCollection* loaded = VLTLoadedReferenceCollection::GetSingleton()) {
    loaded->AddReference(reference);
  }
  if (IsObstacleDoor(reference)) {
    if (NavMeshObstacleManager* obstacles = NavMeshObstacleManager::GetSingletonOrNull()) {
      if (reference->HasActionFlag(QRNObjectREFR::kActionOpenByDefault)) {
        obstacles->OnDoorOpened(reference);
      } else {
        obstacles->OnDoorClosed(reference);
      }
    }
  }
  if (!IsHiddenInEditor(reference)) reference->RefreshLight();
}

void QRNObjectCELL::UpdateReferenceLights(bool on) {
  CellRefLockEnter();
  for (uint32_t i = m_references.GetSize(); i > 0; --i) {
    QRNObjectREFR* reference = m_references[i - 1];
    if (reference == nullptr) continue;
    if (!on) {
      reference->ReleaseLight();
    } else if (!IsHiddenInEditor(reference)) {
      reference->RefreshLight();
    }
  }
  CellRefLockLeave();
}

void QRNObjectCELL::FinishAttach(bool withCollision) {
  AttachProgress progress;
  FinishAttachPart(withCollision, progress, UINT64_MAX);
}

bool QRNObjectCELL::FinishAttachPart(bool withCollision, AttachProgress& progress, uint64_t deadline) {
  if (progress.m_stage == AttachProgress::kBegin) {
    // A loaded cell places what it has.
    Create3D();
    if (IsLoaded(this, false)) {
      m_root->Update(0.0f);
      progress.m_stage = AttachProgress::kObjects;
      progress.m_next = m_references.GetSize();
    } else {
      // Otherwise every reference is queued or placed.
      QueueReferencesForAttach();
      progress.m_stage = AttachProgress::kActivate;
    }
  }
  if ((progress.m_stage == AttachProgress::kObjects || progress.m_stage == AttachProgress::kActors) &&
      !ProcessReferencesForAttach(progress, deadline)) {
    return false;
  }
  if (progress.m_stage == AttachProgress::kCulling) {
    CellRefLockEnter();
    for (uint32_t i = m_references.GetSize(); i > 0; --i) {
      QRNObjectREFR* reference = m_references[i - 1];
      if (reference != nullptr && reference->Get3D() != nullptr) {
        reference->Get3D()->SetAppCulled(reference->IsHiddenInEditorView());
      }
    }
    CellRefLockLeave();
    progress.m_stage = AttachProgress::kActivate;
  }
  // Collision, then active.
  if (withCollision) CreateCellCollision();
  m_loadState = kLoadStateActive;
  SetWaterObjectsDisabled(false);
  progress.m_stage = AttachProgress::kDone;
  return true;
}

void QRNObjectCELL::AttachStep(QRNObjectREFR* reference, uint32_t) {
  // Queued without 3D; updated and given its collision with it.
  reference->Prepare3D();
  NiAVObject* model = reference->Get3D();
  if (model == nullptr) return;
  // A reference seen from afar starts its fade again.
  if (reference->HasDistantLOD()) {
    if (auto* fade = NiDynamicCast<QXFadeNode>(model)) {
      fade->SetFlags(fade->GetFlags() & ~QXFadeNode::kFadedInMask);
      fade->SetCurrentFade(0.0f);
    }
  }
}

bool QRNObjectCELL::ProcessReferencesForAttach(AttachProgress& progress, uint64_t deadline) {
  // The references last to first, actors after everything else, in runs of
  // this many between two looks at the clock.
  constexpr uint32_t kReferencesPerRun = 32;
  while (progress.m_stage == AttachProgress::kObjects || progress.m_stage == AttachProgress::kActors) {
    const bool actors = progress.m_stage == AttachProgress::kActors;
    QRN* world = QRN::GetSingletonOrNull();
    const uint32_t priority = world != nullptr ? world->GetCellDistanceLevel(this, nullptr) : 3;
    CellRefLockEnter();
    progress.m_next = std::min(progress.m_next, m_references.GetSize());
    for (uint32_t run = 0; run < kReferencesPerRun && progress.m_next > 0; ++run) {
      const uint32_t index = --progress.m_next;
      QRNObjectREFR* reference = m_references[index];
      if (reference == nullptr) {
        if (!actors) m_references.RemoveRange(index, 1);
        continue;
      }
      if (reference->HasNPCBase() == actors) AttachStep(reference, priority);
    }
    if (progress.m_next == 0) {
      progress.m_stage = actors ? AttachProgress::kCulling : AttachProgress::kActors;
      progress.m_next = m_references.GetSize();
    }
    CellRefLockLeave();
    if (GetPerformanceCounter() >= deadline) break;
  }
  return progress.m_stage != AttachProgress::kObjects && progress.m_stage != AttachProgress::kActors;
}

void QRNObjectCELL::QueueReferencesForAttach() {
  QRN* world = QRN::GetSingletonOrNull();
  const uint32_t priority = world != nullptr ? world->GetCellDistanceLevel(this, nullptr) : 3;
  // Room, portal and multibound markers come first (their rooms and
  // multibounds must exist before the references they hold are placed). An
  // exterior world without its own portal graph has no use for them: one
  // found there is reported and placed like any other reference, so that it
  // can still be seen and mended.
  const bool markersAllowed = IsInterior() || UsesWorldPortals(this);
  CellRefLockEnter();
  for (uint32_t pass = 0; pass < 2; ++pass) {
    for (uint32_t i = 0; i < m_references.GetSize(); ++i) {
      QRNObjectREFR* reference = m_references[i];
      if (reference == nullptr || reference->IsDeleted()) continue;
      const bool marker = IsCullingMarker(reference) && markersAllowed;
      if (marker != (pass == 0)) continue;
      if (pass == 1 && !markersAllowed && IsCullingMarker(reference)) {
        ReportAssertionFailure(__FILE__, __LINE__, "Found portal, room, or multibound in non-fixed exterior world");
      }
      if (reference->Get3D() == nullptr) {
        if (reference->Get3DState() != ModelLoader::kQueued && reference->WantsLoad3D()) {
          reference->QueueLoad3D(priority);
        }
        continue;
      }
      NiAVObject* model = reference->Get3D();
      if (model->GetParent() == nullptr) AddReference3D(reference);
      model->SetAppCulled(reference->IsHiddenInEditorView());
    }
  }
  CellRefLockLeave();
}

void QRNObjectCELL::DetachCell(bool removeCollision) {
  if (m_loadState != kLoadStateAttached && m_loadState != kLoadStateActive) return;
  // Detach begins: queued loads cancelled, the world manager told, the collision removed.
  ICellAttachDetachEventSource::Notify(this, CellAttachDetachEvent::kDetaching);
  m_loadState = kLoadStateDetaching;
  if (ModelLoader* loader = ModelLoader::GetSingletonOrNull()) loader->CancelCellReferences(this);
  if (QRN* world = QRN::GetSingletonOrNull()) {
    if (IsInterior()) {
      world->AddInteriorCell(this);
    } else {
      world->RequeueDetachedExteriorCell(this);
    }
  }
  if (removeCollision) RemoveCellCollision();
  // The root leaves the scene.
  if (m_root != nullptr && m_root->GetParent() != nullptr) {
    NiNodePtr hold(m_root);
    m_root->GetParent()->DetachChild(m_root);
  }
  m_attached = false;
  // The references, last to first.
  CellRefLockEnter();
  for (uint32_t i = m_references.GetSize(); i > 0; --i) DetachReference3D(m_references[i - 1]);
  CellRefLockLeave();
  // Detached.
  m_loadState = kLoadStateDetached;
  m_detached = true;
  // The portal graph lets go of the cell's nodes.
  if (QXPortalGraph* graph = GetPortalGraph()) {
    QXTArray<NiNode*> nodes;
    CollectPortalGraphNodes(nodes, true);
    for (uint32_t i = 0; i < nodes.GetSize(); ++i) graph->RemoveCellNode(nodes[i]);
  }
  // Detach ends with the water objects disabled.
  SetWaterObjectsDisabled(true);
  ICellAttachDetachEventSource::Notify(this, CellAttachDetachEvent::kDetachEnd);
}

void QRNObjectCELL::DetachReference3D(QRNObjectREFR* reference) {
  if (reference == nullptr) return;
  reference->ReleaseLight();
  if (IsObstacleDoor(reference)) {
    if (NavMeshObstacleManager* obstacles = NavMeshObstacleManager::GetSingletonOrNull()) {
      obstacles->RemoveReference(reference->GetFormID());
    }
  }
  // The graphs' ragdolls leave the world before the cell's collision goes.
  reference->PlaceGraphRagdolls(false);
  if (!IsInterior() && reference->Get3D() != nullptr) {
    if (phxWorld* world = FindPhysicsWorld()) world->RemoveNodeCollision(reference->Get3D());
  }
  // Master particle add-on nodes wait culled until the cell attaches again.
  const LoadedReferenceData* data = reference->GetLoadedData();
  if (reference->Get3D() != nullptr && data != nullptr && data->HasState(LoadedReferenceData::kHasAddons)) {
    QRNObjectREFR::MarkAddonNodes(reference->Get3D());
  }
  if (VLTLoadedReferenceCollection* loaded = VLTLoadedReferenceCollection::GetSingleton()) {
    loaded->RemoveReference(reference);
  }
}

void QRNObjectCELL::CollectPortalGraphNodes(QXTArray<NiNode*>& nodes, bool detaching) const {
  auto add = [&nodes](NiNode* node) {
    if (node != nullptr) nodes.Add(node);
  };
  add(GetCellChildNode(kActorNode));
  // The multibound nodes and rooms; detaching takes them out too, since the
  // graph keeps no count of the nodes it is given.
  if (m_root != nullptr && m_root->GetArrayCount() > kMultiBoundNode) add(GetCellChildNode(kMultiBoundNode));
  add(GetCellChildNode(kMarkerNode));
  // Attaching never enters "DynamicNode" itself; detaching takes it out all the same.
  if (detaching) add(GetCellChildNode(kDynamicNode));
  if (UsesWorldPortals(this)) {
    for (uint32_t quad = 0; quad < 4; ++quad) add(ChildNodeOf(GetCellChildNode(kLandNode), quad));
  }
  add(ChildNodeOf(GetCellChildNode(kDynamicNode), 1));
  add(GetCellChildNode(kStaticNode));
}

void QRNObjectCELL::ClearLoadedState() {
  m_loadState = kLoadStateUnloaded;
  DestroyLoadedData();
  ReleaseCellPhysics();
  __atomic_store_n(&m_criticalQueuedReferences, 0, __ATOMIC_SEQ_CST);
  __atomic_store_n(&m_queuedReferences, 0, __ATOMIC_SEQ_CST);
  m_pendingCount = 0;
  m_loadState = kLoadStateNone;
  m_detached = false;
}

void QRNObjectCELL::DestroyLoadedData() {
  CellRefLockEnter();
  // A marker whose multibound is an oriented box lets go of its node, which
  // would otherwise keep the node and the 3D under it past the unload.
  if (m_loadedData != nullptr) {
    for (const auto& [value, node] : m_loadedData->GetMultiBoundRefMap()) {
      const QXMultiBoundShape* shape = node != nullptr ? node->GetShape() : nullptr;
      if (shape == nullptr || shape->GetType() != QXMultiBoundShape::TYPE_OBB) continue;
      QXPointerHandle<QRNObjectREFR> handle;
      handle.SetValue(value);
      if (QXHandleRefPointer<QRNObjectREFR> marker = MakeReferencePointerFromConstHandle(handle); marker.Get() != nullptr) {
        marker->ClearMultiBound();
      }
    }
  }
  // The land's meshes hang in the tree that goes.
  if (m_land != nullptr) m_land->Release3D();
  if (m_root != nullptr) {
    ReleasePortalGraph();
    if (m_root->GetParent() != nullptr) {
      NiNodePtr hold(m_root);
      m_root->GetParent()->DetachChild(m_root);
    }
  }
  m_root = nullptr;
  __atomic_store_n(&m_hasLoadedData, false, __ATOMIC_SEQ_CST);
  m_loadedData.reset();
  CellRefLockLeave();
}

void QRNObjectCELL::DisableReferences3D() {
  CellRefLockEnter();
  if (m_land != nullptr) m_land->Release3D();
  ReleasePortalGraph();
  if (m_root != nullptr && m_root->GetParent() != nullptr) {
    NiNodePtr hold(m_root);
    m_root->GetParent()->DetachChild(m_root);
  }
  m_root = nullptr;
  for (uint32_t i = m_references.GetSize(); i > 0; --i) {
    if (QRNObjectREFR* reference = m_references[i - 1]) reference->Set3D(nullptr, true);
  }
  CellRefLockLeave();
}

void QRNObjectCELL::SetMarkerNodesCulled(bool culled, uint32_t kind) {
  NiNode* multiBounds = GetCellChildNode(kMultiBoundNode);
  if (multiBounds == nullptr) return;
  // The references by their 3D, for the objects found under the multibound nodes.
  std::unordered_map<const NiAVObject*, QRNObjectREFR*> owners;
  CellRefLockEnter();
  for (uint32_t i = 0; i < m_references.GetSize(); ++i) {
    QRNObjectREFR* reference = m_references[i];
    if (reference != nullptr && reference->Get3D() != nullptr) owners[reference->Get3D()] = reference;
  }
  for (uint32_t i = 0; i < multiBounds->GetArrayCount(); ++i) {
    auto* node = NiDynamicCast<QXMultiBoundNode>(multiBounds->GetAt(i));
    if (node == nullptr) continue;
    for (uint32_t j = 0; j < node->GetArrayCount(); ++j) {
      NiAVObject* object = node->GetAt(j);
      const auto found = object != nullptr ? owners.find(object) : owners.end();
      if (found == owners.end()) continue;
      QRNObjectREFR* reference = found->second;
      const QRNForm* base = reference->GetBaseObject();
      const bool marker = QRNObjectREFR::IsMarkerBaseObject(base);
      const bool primitive = reference->GetExtraDataList().GetPrimitive() != nullptr;
      const bool xMarker = IsBase(reference, BuiltInForm::XMarker);
      const bool plane = IsBase(reference, BuiltInForm::PlaneMarker);
      bool applies = false;
      switch (kind) {
        case 0: applies = reference->HasNPCBase(); break;
        case 1:
        case 7: applies = xMarker || marker || primitive; break;
        case 3:
          applies = !reference->HasNPCBase() && !xMarker && !plane && !marker && !primitive &&
                    !HasBaseType(reference, kFormTypeTREE);
          break;
        case 4: applies = !HasBaseType(reference, kFormTypeLIGH) && !marker && !primitive && !plane; break;
        default: break;
      }
      if (applies) object->SetAppCulled(culled);
    }
  }
  CellRefLockLeave();
}

void QRNObjectCELL::UpdateReference(QRNObjectREFR* reference, float time, QXhkbGraphUpdateJobs* jobs) {
  if (reference->HasAnimationGraphManager()) reference->UpdateAnimationGraphs(time, jobs);
}

bool QRNObjectCELL::TakeSceneObject(NiAVObject* object) {
  NiNode* dynamic = GetDynamicNode();
  if (object == nullptr || dynamic == nullptr) return false;
  dynamic->AttachChild(object, false);
  return true;
}

void QRNObjectCELL::UpdateLoadedCell(float time) {
  if (m_loadState == kLoadStateActive) {
    ++m_frameUpdates;
    m_lastFrameSeconds = time;
  }
  // An attached interior runs its own world.
  if (IsInterior() && m_loadState == kLoadStateActive) {
    if (phxWorld* world = FindPhysicsWorld()) world->Update(0);
  }
  // Animated references pose their bones for the frame before the tree
  // takes the new transforms; their graphs step together, the kit's part on
  // the physics workers when the physics runs multithreaded.
  if (m_loadState == kLoadStateActive) {
    QXhkbGraphUpdateJobs jobs;
    for (uint32_t i = 0; i < m_references.GetSize(); ++i) {
      QRNObjectREFR* reference = m_references[i];
      if (reference != nullptr) UpdateReference(reference, time, &jobs);
    }
    jobs.Run();
  }
  // The tree for the cell's clock: controllers take a running time, the
  // frame gives the step.
  if (std::isfinite(time) && time > 0.0f) m_controllerSeconds += time;
  if (m_root != nullptr) m_root->Update(float(m_controllerSeconds));
  if (m_loadedData != nullptr) {
    // Attached animated lights: a handle that no longer resolves leaves the
    // list; the others' base lights take their flicker or pulse a step on.
    for (uint32_t i = 0; i < m_loadedData->GetAttachedAnimatedLights().size();) {
      QXPointerHandle<QRNObjectREFR> handle;
      handle.SetValue(m_loadedData->GetAttachedAnimatedLights()[i]);
      QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
      if (reference.Get() == nullptr) {
        m_loadedData->RemoveAttachedAnimatedLightAt(i);
        continue;
      }
      ++i;
      if (auto* light = dynamic_cast<QRNObjectLIGH*>(reference->GetBaseObject())) {
        light->UpdateLightAnimation(dynamic_cast<NiLight*>(reference->GetLight()), reference.Get());
      }
    }
    // Animated lights: stale handles leave the same way; the 3D of the
    // others that hang outside "DynamicNode" updates for the time.
    NiNode* dynamic = GetCellChildNode(kDynamicNode);
    for (uint32_t i = 0; i < m_loadedData->GetAnimatedLights().size();) {
      QXPointerHandle<QRNObjectREFR> handle;
      handle.SetValue(m_loadedData->GetAnimatedLights()[i]);
      QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
      if (reference.Get() == nullptr) {
        m_loadedData->RemoveAnimatedLightAt(i);
        continue;
      }
      ++i;
      NiAVObject* model = reference->Get3D();
      if (model != nullptr && model->GetParent() != dynamic &&
          !QRNObjectREFR::IsMarkerBaseObject(reference->GetBaseObject())) {
        model->Update(float(m_controllerSeconds));
      }
    }
    UpdateLightNodeColors();
  }
  // The decals.
  QueueDecals();
}

void QRNObjectCELL::UpdateLightNodeColors() {
  // Each light reference's light: its base light's colour tinted by the
  // reference's emittance source, white without one; a light source tints by
  // its own colour. Regions carry no weather colour yet: white. Handles that
  // no longer resolve stay in the map.
  // The handles first: releasing a resolved reference may change the map.
  std::vector<uint32_t> handles;
  handles.reserve(m_loadedData->GetLightNodes().size());
  for (const auto& entry : m_loadedData->GetLightNodes()) handles.push_back(entry.first);
  for (const uint32_t handleValue : handles) {
    QXPointerHandle<QRNObjectREFR> handle;
    handle.SetValue(handleValue);
    QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
    if (reference.Get() == nullptr) continue;
    NiColor source(1.0f, 1.0f, 1.0f);
    if (const auto* emitter = dynamic_cast<const QRNObjectLIGH*>(reference->GetEmittanceSource())) {
      const uint8_t* colour = emitter->GetColor();
      source = NiColor(colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f);
    }
    const auto* base = dynamic_cast<const QRNObjectLIGH*>(reference->GetBaseObject());
    auto* light = dynamic_cast<NiLight*>(reference->GetLight());
    if (base == nullptr || light == nullptr) continue;
    const uint8_t* colour = base->GetColor();
    light->SetDiffuseColor(
        NiColor(colour[0] / 255.0f * source.r, colour[1] / 255.0f * source.g, colour[2] / 255.0f * source.b));
  }
}

void QRNObjectCELL::QueueDecals() {
  if (m_loadedData == nullptr) return;
  const bool queued = m_loadedData->AreDecalsQueued();
  const bool due = m_loadedData->DecalsNeedUpdate();
  if ((queued && !due) || GetQueuedRefCount() != 0 || GetCriticalQueuedRefCount() != 0) return;
  const CellDecalEvent event{this};
  AIEventSourceTable::GetCellDecalSource(queued ? AIEventSourceTable::kCellDecalRequeueEntry
                                                : AIEventSourceTable::kCellDecalEntry)
      .SendEvent(&event);
  // A sink may have unloaded the cell.
  if (m_loadedData == nullptr) return;
  m_loadedData->SetDecalsQueued(true);
  m_loadedData->SetDecalsNeedUpdate(false);
}

namespace {

// Drops a decal reference's decal group so that its decals are applied anew.
class UpdateAllDecalsRefFunctor : public QRNObjectCELL::IDecalRefFunctor {
 public:
  uint32_t Visit(QRNObjectREFR* reference) override {
    reference->ClearDecalGroup();
    return 1;
  }
};

}  // namespace

void QRNObjectCELL::UpdateAllDecals() {
  if (m_loadedData == nullptr) return;
  UpdateAllDecalsRefFunctor functor;
  ForEachDecalReference(functor);
  if (m_loadedData != nullptr) m_loadedData->SetDecalsNeedUpdate(true);
}

void QRNObjectCELL::ForEachDecalReference(IDecalRefFunctor& functor) {
  if (m_loadedData == nullptr) return;
  // A copy: the functor may change the list.
  const std::vector<uint32_t> decals = m_loadedData->GetDecalReferences();
  for (uint32_t value : decals) {
    QXPointerHandle<QRNObjectREFR> handle;
    handle.SetValue(value);
    QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
    if (reference.Get() != nullptr && functor.Visit(reference.Get()) != 1) return;
  }
}

void QRNObjectCELL::GetCenterPoint(NiPoint3& position, NiPoint3& rotation) const {
  const float originX = IsInterior() ? 0.0f : float(GetGridX()) * kCellSize;
  const float originY = IsInterior() ? 0.0f : float(GetGridY()) * kCellSize;
  position = NiPoint3(originX + kHalfCell, originY + kHalfCell, 0.0f);
  rotation = NiPoint3(0.0f, 0.0f, 0.0f);
  if (!IsInterior()) {
    float height = 0.0f;
    const float at[3] = {position.x, position.y, 0.0f};
    if (QRN* world = QRN::GetSingletonOrNull(); world != nullptr && world->GetLandHeight(at, height)) position.z = height;
  }
  FindCameraStart(position, rotation);
}

void QRNObjectCELL::FindCameraStart(NiPoint3& position, NiPoint3& rotation) const {
  const QRNObjectREFR* coc = nullptr;
  const QRNObjectREFR* xMarker = nullptr;
  const QRNObjectREFR* xMarkerHeading = nullptr;
  const QRNObjectREFR* firstStatic = nullptr;
  const QRNObjectREFR* last = nullptr;
  bool teleportFound = false;
  bool doorSeen = false;
  NiPoint3 teleportPosition;
  NiPoint3 teleportRotation;
  CellRefLockEnter();
  for (uint32_t i = m_references.GetSize(); i > 0; --i) {
    const QRNObjectREFR* reference = m_references[i - 1];
    if (reference == nullptr || reference->IsDeleted()) continue;
    const QRNPoint3& at = reference->GetPosition();
    if (!IsInterior() && !IsPointInCell(at.x, at.y)) continue;
    if (coc == nullptr && IsBase(reference, BuiltInForm::COCMarkerHeading)) coc = reference;
    if (xMarker == nullptr && IsBase(reference, BuiltInForm::XMarker)) xMarker = reference;
    if (xMarkerHeading == nullptr && IsBase(reference, BuiltInForm::XMarkerHeading)) xMarkerHeading = reference;
    if (firstStatic == nullptr && HasBaseType(reference, kFormTypeSTAT)) firstStatic = reference;
    last = reference;
    // The first teleport door whose linked door resolves.
    const QRNObjectREFR* linked = !doorSeen && reference->GetTeleportData() != nullptr ? reference->GetDestinationDoor()
                                                                                        : nullptr;
    if (linked == nullptr) continue;
    doorSeen = true;
    if (linked->GetTeleportData() == nullptr) {
      ReportWarning(WarningCategory::Cells, "We found a teleport door %08X linked to a non-teleport door (very bad!)",
                    reference->GetFormID());
      continue;
    }
    const QRNPoint3 arrival = linked->GetTeleportArrivalPosition();
    if (IsInterior() || IsPointInCell(arrival.x, arrival.y)) {
      const QRNPoint3 turn = linked->GetTeleportArrivalRotation();
      teleportPosition = NiPoint3(arrival.x, arrival.y, arrival.z);
      teleportRotation = NiPoint3(turn.x, turn.y, turn.z);
      teleportFound = true;
    }
  }
  if (coc != nullptr) {
    position = PositionOf(coc);
    rotation = AnglesOf(coc);
  } else if (xMarkerHeading != nullptr) {
    position = PositionOf(xMarkerHeading);
    rotation = AnglesOf(xMarkerHeading);
  } else if (xMarker != nullptr) {
    position = PositionOf(xMarker);
  } else if (teleportFound) {
    position = teleportPosition;
    rotation = teleportRotation;
  } else if (firstStatic != nullptr) {
    position = PositionOf(firstStatic);
  } else if (last != nullptr) {
    position = PositionOf(last);
  }
  CellRefLockLeave();
  if (!IsInterior()) {
    float height = -FLT_MAX;
    const float at[3] = {position.x, position.y, position.z};
    if (QRN* world = QRN::GetSingletonOrNull()) world->GetLandHeight(at, height);
    const float water = m_waterHeight < 2147483648.0f ? m_waterHeight : -FLT_MAX;
    const float floor = std::max(height, water);
    if (floor > position.z) position.z = floor;
  }
}

void QRNObjectCELL::AttachDebugGeometry(NiAVObject* geometry) {
  if (m_root == nullptr || geometry == nullptr) return;
  m_root->AttachChild(geometry);
  geometry->Update(0.0f);
}
