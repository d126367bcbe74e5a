// The render window's picks: a ray from its view camera through a client
// point, cast into the scene root, and the active module's choice of a hit.

#include "Gamebryo/CoreLibs/NiCollision/NiPick.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"

bool VLTRenderWindow::PickAll(POINT clientPoint, NiPick& pick) const {
  if (m_viewCamera == nullptr) return false;
  RECT client = {};
  if (m_window != nullptr) GetClientRect(m_window, &client);
  NiPoint3 origin, direction;
  if (!m_viewCamera->WindowPointToRay(clientPoint.x, clientPoint.y, origin, direction, client.right - client.left,
                                      client.bottom - client.top)) {
    return false;
  }
  pick.SetPickType(NiPick::FIND_ALL);
  pick.SetSortType(NiPick::SORT);
  pick.SetIntersectType(NiPick::TRIANGLE_INTERSECT);
  pick.SetCoordinateType(NiPick::WORLD_COORDINATES);
  pick.SetFrontOnly(true);
  pick.SetReturnNormal(false);
  const VLTRenderWindowEditModule* module = VLTRenderWindowEditModuleManager::Get().GetActiveModule();
  pick.SetObserveAppCullFlag(module == nullptr || const_cast<VLTRenderWindowEditModule*>(module)->GetPickOption());
  if (m_pickRoot == nullptr) return false;
  pick.SetTarget(m_pickRoot);
  pick.PickObjects(origin, direction);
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
