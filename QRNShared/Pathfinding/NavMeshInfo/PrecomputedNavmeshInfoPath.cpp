/*
 * Finds the road markers placed in the loaded cells, resolves each to the navmesh it stands on,
 * and builds the precomputed road paths from the infos of those navmeshes. A full run first clears
 * the road flag throughout the info map, then sets it again for each navmesh found, and passes the
 * collected infos to Build at the end. Between runs, a change to a single marker only marks the
 * info under it as modified. Without an info map neither operation does anything.
 */
#include "QRNShared/Pathfinding/NavMeshInfo/PrecomputedNavmeshInfoPath.h"

#include <vector>

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/Pathfinding/Pathing/Pathing.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXPathingLocation.h"

namespace {

// The road marker static; read at every use, as the default objects change with the loaded data.
const QRNForm* RoadMarkerObject() {
  return VLTDefaultObjectManager::GetSingleton()->GetDefaultObject(VLTDefaultObjectManager::kRoadMarker);
}

// The road markers of the loaded data in finding order.
std::vector<QRNObjectREFR*> CollectRoadMarkers() {
  std::vector<QRNObjectREFR*> markers;
  markers.reserve(32);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  const QRNForm* roadMarker = RoadMarkerObject();
  if (handler == nullptr || roadMarker == nullptr) return markers;
  const auto collect = [&markers, roadMarker](const QRNObjectCELL* cell) {
    if (cell == nullptr) return;
    // References are taken from last to first. The order matters to Precompute, where the first
    // marker found on a navmesh is the one kept.
    for (uint32_t index = cell->GetReferenceCount(); index > 0; --index) {
      QRNObjectREFR* reference = cell->GetReferenceAt(index - 1);
      // A deleted marker no longer stands anywhere.
      if (reference == nullptr || reference->IsDeleted() || reference->GetBaseObject() != roadMarker) continue;
      markers.push_back(reference);
    }
  };
  for (uint32_t index = 0; index < handler->GetInteriorCellCount(); ++index) collect(handler->GetInteriorCellAt(index));
  handler->ForEachFormOfType(kFormTypeWRLD, [&collect](QRNForm* form) {
    const auto* worldSpace = dynamic_cast<const QRNWorldSpace*>(form);
    if (worldSpace != nullptr) {
      // The persistent cell is collected separately, before the cells of the worldspace's cell
      // map.
      collect(worldSpace->GetPersistentCell());
      worldSpace->GetCellMap().ForEach(collect);
    }
    return 1u;
  });
  return markers;
}

}  // namespace

void PrecomputedNavmeshInfoPathMap::Precompute() {
  NavMeshInfoMap* map = NavMeshInfoMap::GetIfExists();
  if (map == nullptr) return;
  // Clearing comes first so that a navmesh whose marker has gone loses its flag. Each info that
  // had the flag becomes modified, even when it gets the flag back below.
  map->ClearPrecomputedPathFlags();
  QXTArray<QXNavmeshInfo*> roads;
  // Parallel to roads: entry n is the marker that brought in roads[n], kept so that the duplicate
  // warning can name both markers.
  std::vector<const QRNObjectREFR*> broughtBy;
  for (const QRNObjectREFR* marker : CollectRoadMarkers()) {
    QXPathingLocation location = Pathing::MakeLocation(*marker);
    if (!location.m_cell || !location.ResolveTriangleDefault()) {
      ReportWarning(WarningCategory::Pathfinding,
                    "Precomputed path init - Could not resolve location for Road Marker %08x, please verify its placement",
                    marker->GetFormID());
      continue;
    }
    QXNavmeshInfo* info = location.GetBestNavMeshInfo();
    if (info == nullptr) {
      QX_REPORT("Resolve succeeded but GetBestNavmeshInfo returned NULL?");
      continue;
    }
    const uint32_t found = roads.IndexOf(info);
    // A navmesh enters roads once. A second marker on it is reported and otherwise ignored, so
    // Build gets no repeated info.
    if (found != QXTArray<QXNavmeshInfo*>::kInvalidIndex) {
      char cellName[260] = "";
      if (info->m_parentCell) info->m_parentCell->GetDescription(cellName, sizeof(cellName));
      ReportWarning(WarningCategory::Pathfinding,
                    "Found Two Road markers on the same navmesh: %s (%08x) and %s (%08x) are both on navmesh %08x in cell %s",
                    broughtBy[found]->GetEditorID().c_str(), broughtBy[found]->GetFormID(),
                    marker->GetEditorID().c_str(), marker->GetFormID(), info->m_navmeshID, cellName);
      continue;
    }
    roads.Add(info);
    broughtBy.push_back(marker);
    // The flag is set on the info the map itself holds under this ID, because that is the one it
    // saves.
    QXNavmeshInfo* filed = map->GetNavmeshInfo(info->m_navmeshID);
    if (filed != info) QX_REPORT("Got different navmesh info?");
    if (filed != nullptr && (filed->m_flags & QXNavmeshInfo::kFlagRoad) == 0) {
      filed->m_flags |= QXNavmeshInfo::kFlagRoad;
      map->SetNavMeshInfoModified(*filed, true);
    }
  }
  // Also called with an empty list when no marker could be resolved.
  Build(roads);
}

// Marks only the info under the spot where the reference stands at the time of the call, so for a
// moved marker one call covers either the old or the new navmesh. No path is rebuilt and no flag
// is changed here.
void PrecomputedNavmeshInfoPathMap::NoteRoadMarkerChange(const QRNObjectREFR& reference) {
  NavMeshInfoMap* map = NavMeshInfoMap::GetIfExists();
  const QRNForm* roadMarker = RoadMarkerObject();
  if (map == nullptr || roadMarker == nullptr || reference.GetBaseObject() != roadMarker) return;
  QXPathingLocation location = Pathing::MakeLocation(reference);
  // A marker that resolves to no navmesh is passed over without a warning; Precompute is where its
  // placement gets reported.
  if (!location.m_cell || !location.ResolveTriangleDefault()) return;
  const QXNavmeshInfo* info = location.GetBestNavMeshInfo();
  if (QXNavmeshInfo* filed = info != nullptr ? map->GetNavmeshInfo(info->m_navmeshID) : nullptr) {
    map->SetNavMeshInfoModified(*filed, true);
  }
}
