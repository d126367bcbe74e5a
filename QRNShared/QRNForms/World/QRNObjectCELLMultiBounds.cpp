// Building a loaded cell's rooms and multibound nodes from its markers, and
// joining its nodes to the portal graph (see QRNObjectCELL.h).

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

#include <vector>

#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXSpinLock.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXPortalGraph.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

bool IsRoomOrMultiBoundMarker(const QRNObjectREFR* reference) {
  const QRNForm* base = reference != nullptr ? reference->GetBaseObject() : nullptr;
  return base != nullptr && (base == QRNBuiltInForms::Get(BuiltInForm::RoomMarker) ||
                             base == QRNBuiltInForms::Get(BuiltInForm::MultiBoundMarker));
}

QXPointerHandle<QRNObjectREFR> HandleOf(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  return handle;
}

}  // namespace

void QRNObjectCELL::BuildRoomsAndPortals() {
  // The loaded data.
  CreateLoadedData();
  // The markers' nodes; the linked ones are remembered.
  std::vector<QXHandleRefPointer<QRNObjectREFR>> linked;
  CellRefLockEnter();
  for (uint32_t i = m_references.GetSize(); i > 0; --i) {
    QRNObjectREFR* reference = m_references[i - 1];
    if (reference == nullptr || reference->IsDeleted() || !IsRoomOrMultiBoundMarker(reference)) continue;
    GetOrCreateMultiBoundNode(HandleOf(reference), false);
    if (reference->GetMultiBoundRef() != nullptr) {
      linked.push_back(MakeReferencePointerFromConstHandle(HandleOf(reference)));
    }
  }
  CellRefLockLeave();
  // A linked marker's node hangs under the node of the marker it links to.
  for (const QXHandleRefPointer<QRNObjectREFR>& marker : linked) {
    if (marker.Get() == nullptr || marker->GetMultiBoundRef() == nullptr) continue;
    QXMultiBoundNode* node = GetMultiBoundNode(HandleOf(marker.Get()));
    QXMultiBoundNode* target = GetMultiBoundNode(HandleOf(marker->GetMultiBoundRef()));
    if (node != nullptr && target != nullptr && node != target) target->AttachChild(node, true);
  }
}

void QRNObjectCELL::AttachToPortalGraph() {
  QXPortalGraph* graph = GetPortalGraph();
  if (graph == nullptr) {
    ReportAssertionFailure(__FILE__, __LINE__, "Attaching cell to portal graph with no portal graph set");
    return;
  }
  QXTArray<NiNode*> nodes;
  CollectPortalGraphNodes(nodes, false);
  // "StaticNode" is the graph's static node rather than a culled one.
  NiNode* statics = GetCellChildNode(kStaticNode);
  for (uint32_t i = 0; i < nodes.GetSize(); ++i) {
    graph->RemoveCellNode(nodes[i]);  // a second attach enters each node once
    if (nodes[i] != statics) graph->AddCellNode(nodes[i]);
  }
  if (statics != nullptr) graph->AddStaticNode(statics);
  if (IsInterior()) {
    NiNode* portals = GetCellChildNode(kPortalNode);
    NiNode* shared = graph->GetPortalGeometryRoot();
    if (portals != nullptr && shared != nullptr && shared->GetParent() != portals) portals->AttachChild(shared, true);
  }
}

void QRNObjectCELL::ReleasePortalGraph() {
  QXPortalGraph* graph = GetPortalGraph();
  if (graph == nullptr) return;
  // The cell's own graph (an interior's, or an exterior's outside any
  // worldspace) goes now: the scene must not keep pointing at it. A
  // worldspace's graph is let go with the worldspace's.
  ShadowSceneNode* shadow = ShadowSceneNode::Get(0);
  const bool ownGraph = IsInterior() || GetWorldSpace() == nullptr;
  if (ownGraph && shadow != nullptr && shadow->GetPortalGraph() == graph) shadow->SetPortalGraph(nullptr);
  if (m_loadedData != nullptr) m_loadedData->SetPortalGraph(nullptr);
  // The worldspace's graph goes with the last of its cells that had 3D: one
  // cell leaving must not take the rooms and culled nodes of the others.
  QRNWorldSpace* world = IsInterior() ? nullptr : GetWorldSpace();
  if (world == nullptr) return;
  bool othersLoaded = false;
  {
    QXSpinLockGuard guard(&QRNWorldSpace::GetCellMapLock());
    world->GetCellMap().ForEach([&](QRNObjectCELL* cell) {
      if (cell != this && cell->GetLoadedData() != nullptr && cell->Get3D() != nullptr) othersLoaded = true;
    });
  }
  if (QRNObjectCELL* persistent = world->GetPersistentCell();
      persistent != nullptr && persistent != this && persistent->GetLoadedData() != nullptr &&
      persistent->Get3D() != nullptr) {
    othersLoaded = true;
  }
  if (!othersLoaded) world->ReleasePortalGraph();
}
