// The cell's owner, image space, land height, grass entries, region value
// and navmesh array.

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

#include <algorithm>
#include <cfloat>

#include "QRNShared/ExtraData/ExtraCellGrassData.h"
#include "QRNShared/FileIO/QRNGroupChain.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/QRNForms/World/QRNImageSpace.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/QRNForms/World/QRNPoint3.h"
#include "QRNShared/QRNForms/World/VLTEncounterZone.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionDataGrass.h"
#include "QRNShared/Regions/QRNRegionDataObjects.h"

// Answers questions about a cell from its own data first, then from a wider source where it has
// none: an encounter zone for the owner, a standard form or static defaults for the image space.
// The region value comes from a walk over the region list, in which override blocks displace plain
// ones. The navmesh setter moves meshes out of another array rather than copying them.
QRNForm* QRNObjectCELL::GetOwner() const {
  if (QRNForm* owner = m_extraData.GetOwner()) return owner;
  // GetEncounterZone gives the own zone, else the worldspace's.
  const auto* zone = dynamic_cast<const VLTEncounterZone*>(GetEncounterZone());
  // The no-zone zone is a real form that stands for no zone, so its owner is not reported.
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
  // A failed lookup may already have written height, so it is reset: false always comes with 0.
  height = 0.0f;
  return false;
}

CellGrassEntry* QRNObjectCELL::FindGrassData(const QRNForm* grass) const {
  const ExtraCellGrassData* extra = m_extraData.GetCellGrassData();
  return extra != nullptr && grass != nullptr ? extra->FindByFormID(grass->GetFormID()) : nullptr;
}

namespace {

// Whether a block of the objects or grass kind holds the entry.
bool RegionBlockHoldsEntry(const QRNRegionData& data, const QRNRegionObjectBase* entry) {
  if (const auto* objects = dynamic_cast<const QRNRegionDataObjects*>(&data)) return objects->Contains(entry);
  if (const auto* grass = dynamic_cast<const QRNRegionDataGrass*>(&data)) return grass->Contains(entry);
  return true;
}

}  // namespace

float QRNObjectCELL::GetRegionValueAt(const QRNPoint3& point, uint32_t kind, const QRNRegionObjectBase* filter) {
  if (IsInterior()) return 0.0f;
  QRNRegionList* regions = GetRegionList(true);
  float result = FLT_MAX;
  int32_t priority = -1;
  bool overriding = false;
  for (uint32_t i = 0; i < regions->GetCount(); ++i) {
    const auto* region = dynamic_cast<const QRNRegion*>(regions->GetAt(i));
    if (region == nullptr || region->IsDeleted()) continue;
    const QRNRegionData* data = region->GetDataList().FindByType(kind);
    if (data == nullptr || data->IsIgnored()) continue;
    // Plain blocks count only until an override is taken; a later override needs a strictly higher
    // priority. Plain 0.4, then an override of priority 50 with weight 0.7, gives 0.7; a later
    // plain 0.2 or second priority 50 is skipped.
    if (data->IsOverride() ? int32_t(data->GetPriority()) <= priority : overriding) continue;
    const float weight = region->GetWeightAt(point.x, point.y);
    // Tested before the priority is raised, so an override that does not reach the point displaces
    // nothing.
    if (weight <= 0.0f) continue;
    if (filter != nullptr && (kind == QRNRegionData::kObjects || kind == QRNRegionData::kGrass) &&
        !RegionBlockHoldsEntry(*data, filter)) {
      continue;
    }
    if (data->IsOverride()) {
      result = FLT_MAX;
      priority = data->GetPriority();
      overriding = true;
    }
    // Among plain blocks the smallest weight wins. After an override the reset to FLT_MAX makes
    // this its own weight.
    result = std::min(result, weight);
  }
  // No region taken.
  return result < 0.0f || result > 1.0f ? 0.0f : result;
}

void QRNObjectCELL::SetNavMeshArray(NavMeshArray* source) {
  m_navMeshes.RemoveAllNavMeshes();
  if (source == nullptr) return;
  // TakeLast empties from the back: collect first to keep the order.
  std::vector<QXTSmartPointer<NavMesh>> taken;
  while (QXTSmartPointer<NavMesh> navMesh = source->TakeLast()) taken.push_back(navMesh);
  // A, B, C are taken as C, B, A, so walking backwards adds them as A, B, C.
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) AddNavMesh(*it);
}

uint32_t QRNObjectCELL::GetBlockLabel() const {
  // The tens digit of the low 24 bits in decimal: 0xABC is 2748, 2748 % 100 is 48, so the label is
  // 4.
  if (IsInterior()) return ((GetFormID() & 0xFFFFFF) % 100) / 10;
  return QRNGroupChain::ExteriorBlockLabel(GetGridX(), GetGridY(), 3);
}
