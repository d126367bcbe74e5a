// The cell's owner, image space, land height and navmesh array.

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

#include "QRNShared/Pathfinding/NavMesh.h"
#include "QRNShared/QRNForms/World/QRNImageSpace.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/QRNForms/World/VLTEncounterZone.h"

QRNForm* QRNObjectCELL::GetOwner() const {
  if (QRNForm* owner = m_extraData.GetOwner()) return owner;
  // GetEncounterZone gives the own zone, else the worldspace's.
  const auto* zone = dynamic_cast<const VLTEncounterZone*>(GetEncounterZone());
  if (zone == nullptr || zone->GetFormID() == VLTEncounterZone::kNoZoneZoneID) return nullptr;
  return zone->GetOwner();
}

const float* QRNObjectCELL::GetImageSpace() const {
  // The engine's defaults, made once.
  static const ImageSpaceData defaults;
  if (!IsInterior() || (m_cellFlags & kCellFlagUseSkyLighting) != 0) return defaults.m_afData;
  if (const auto* own = dynamic_cast<const QRNImageSpace*>(GetImageSpaceForm())) return own->GetBlock();
  if (const auto* standard = dynamic_cast<const QRNImageSpace*>(QRNForm::LookupByID(QRNWeather::kDefaultImageSpaceID))) {
    return standard->GetBlock();
  }
  return defaults.m_afData;
}

bool QRNObjectCELL::GetLandHeight(const QRNPoint3& point, float& height) const {
  height = 0.0f;
  if (m_land == nullptr) return false;
  if (m_land->GetHeightAt(point, height)) return true;
  height = 0.0f;
  return false;
}

void QRNObjectCELL::SetNavMeshArray(NavMeshArray* source) {
  while (NavMesh* navMesh = m_navMeshes.TakeLast()) {
    navMesh->SetParentCell(nullptr);
    delete navMesh;
  }
  if (source == nullptr) return;
  // TakeLast empties from the back: collect first to keep the order.
  std::vector<NavMesh*> taken;
  while (NavMesh* navMesh = source->TakeLast()) taken.push_back(navMesh);
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) AddNavMesh(*it);
}
