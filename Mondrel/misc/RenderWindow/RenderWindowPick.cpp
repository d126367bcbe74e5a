/*
 * Turns a point in the render window into the scene objects under it, and a scene object into the
 * reference it belongs to. A caller can pass a hit from RenderWindowPick to
 * FindReferenceForGeometry, which searches the cell the window shows.
 */
#include "Mondrel/misc/RenderWindow/RenderWindowPick.h"

#include "Gamebryo/CoreLibs/NiCollision/NiPick.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

std::vector<NiAVObjectPtr> RenderWindowPick(POINT clientPoint) {
  std::vector<NiAVObjectPtr> hits;
  VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  if (renderWindow == nullptr || renderWindow->GetViewCamera() == nullptr || renderWindow->GetPickRoot() == nullptr) {
    return hits;
  }
  RECT client = {};
  if (renderWindow->GetWindow() != nullptr) GetClientRect(renderWindow->GetWindow(), &client);
  NiPoint3 origin, direction;
  if (!renderWindow->GetViewCamera()->WindowPointToRay(clientPoint.x, clientPoint.y, origin, direction,
                                                       client.right - client.left, client.bottom - client.top)) {
    return hits;
  }
  NiPick pick;
  // All hits are wanted, not just the first; sorting puts them in order along the ray, and objects
  // hidden through the application cull flag are passed over.
  pick.SetPickType(NiPick::FIND_ALL);
  pick.SetSortType(NiPick::SORT);
  pick.SetObserveAppCullFlag(true);
  pick.SetRoot(renderWindow->GetPickRoot());
  if (!pick.PickObjects(origin, direction)) return hits;
  const NiPick::Results& results = pick.GetResults();
  for (uint32_t i = 0; i < results.GetValidCount(); ++i) {
    // The smart pointers keep the objects alive after pick and its records are gone.
    if (NiPick::Record* record = results.GetAt(i)) hits.emplace_back(record->GetAVObject());
  }
  return hits;
}

QRNObjectREFR* FindReferenceForGeometry(NiAVObject* object) {
  VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  QRNObjectCELL* cell = renderWindow != nullptr ? renderWindow->GetShownCell() : nullptr;
  if (cell == nullptr) return nullptr;
  // A hit is often a piece deep inside a model, while a reference knows only the top of its 3D.
  // The walk goes upward, so the nearest enclosing reference wins. A null object gives null.
  for (NiAVObject* node = object; node != nullptr; node = node->GetParent()) {
    for (uint32_t i = 0; i < cell->GetReferenceCount(); ++i) {
      QRNObjectREFR* reference = cell->GetReferenceAt(i);
      if (reference != nullptr && reference->Get3D() == node) return reference;
    }
  }
  return nullptr;
}
