// The render window's picks: a ray from its view camera through a client
// point, cast into the scene root and the nodes of the shown portal graph,
// and the active module's choice of a hit.

#include "Gamebryo/CoreLibs/NiCollision/NiPick.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "QXMain/QXPortalGraph.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

// Appends the hits of one more target, the picker's own target left as it was.
void PickRenderWindowTarget(NiPick& pick, NiAVObject* target, const NiPoint3& origin, const NiPoint3& direction) {
  if (target == nullptr) return;
  pick.SetTarget(target);
  pick.PickObjects(origin, direction, true);
}

// The portal graph culls the cells' nodes itself: what hangs under them (or
// under the graph's shared portal geometry while its parent is hidden) need
// not be reached from the scene root, so each is picked on its own.
void PickPortalGraphNodes(NiPick& pick, const NiPoint3& origin, const NiPoint3& direction) {
  ShadowSceneNode* shadow = ShadowSceneNode::Get(0);
  QXPortalGraph* graph = shadow != nullptr ? shadow->GetPortalGraph() : nullptr;
  if (graph == nullptr) return;
  NiPointer<NiAVObject> target = pick.GetRoot();
  for (uint32_t i = 0; i < graph->GetCellNodeCount(); ++i)
    PickRenderWindowTarget(pick, graph->GetCellNode(i), origin, direction);
  for (uint32_t i = 0; i < graph->GetStaticNodeCount(); ++i)
    PickRenderWindowTarget(pick, graph->GetStaticNode(i), origin, direction);
  NiNode* shared = graph->GetPortalGeometryRoot();
  if (shared != nullptr && shared->GetParent() != nullptr && shared->GetParent()->GetAppCulled())
    PickRenderWindowTarget(pick, shared, origin, direction);
  pick.SetTarget(target);
}

}  // namespace

bool VLTRenderWindow::ClientPointToRay(POINT clientPoint, NiPoint3& origin, NiPoint3& direction) const {
  if (m_viewCamera == nullptr) return false;
  RECT client = {};
  if (m_window != nullptr) GetClientRect(m_window, &client);
  return m_viewCamera->WindowPointToRay(clientPoint.x, clientPoint.y, origin, direction, client.right - client.left,
                                        client.bottom - client.top);
}

bool VLTRenderWindow::PickAll(POINT clientPoint, NiPick& pick) const {
  NiPoint3 origin, direction;
  if (!ClientPointToRay(clientPoint, origin, direction)) return false;
  return PickAlongRay(origin, direction, pick);
}

bool VLTRenderWindow::PickAlongRay(const NiPoint3& origin, const NiPoint3& direction, NiPick& pick,
                                   bool returnNormals) const {
  pick.SetPickType(NiPick::FIND_ALL);
  pick.SetSortType(NiPick::SORT);
  pick.SetIntersectType(NiPick::TRIANGLE_INTERSECT);
  pick.SetCoordinateType(NiPick::WORLD_COORDINATES);
  pick.SetFrontOnly(true);
  pick.SetReturnNormal(returnNormals);
  const VLTRenderWindowEditModule* module = VLTRenderWindowEditModuleManager::Get().GetActiveModule();
  pick.SetObserveAppCullFlag(module == nullptr || const_cast<VLTRenderWindowEditModule*>(module)->GetPickOption());
  if (m_pickRoot == nullptr) return false;
  pick.SetTarget(m_pickRoot);
  pick.PickObjects(origin, direction);
  PickPortalGraphNodes(pick, origin, direction);
  return pick.GetResults().GetValidCount() > 0;
}

NiAVObject* VLTRenderWindow::PickAt(POINT clientPoint, NiPoint3& hitPoint) const {
  NiPick pick(0, 8);
  if (!PickAll(clientPoint, pick)) return nullptr;
  VLTRenderWindowEditModule* module = VLTRenderWindowEditModuleManager::Get().GetActiveModule();
  if (module == nullptr) return nullptr;
  const NiPick::Results& results = pick.GetResults();
  if (NiPick::Record* record = module->GetPickTarget(results)) {
    hitPoint = record->GetIntersection();
    return record->GetAVObject();
  }
  module->GetPickPoint(results, hitPoint);
  return nullptr;
}
