/*
 * Links water current zones and markers to the water they act on. A zone gathers the water
 * references within its reach, adds an action to the current of each and, outdoors, one to its own
 * cell's current. It records these actions in its extra data, which is how they are found and
 * removed again when the zone is updated or unlinked, so unlinking has to come before linking
 * anew. A plain current marker instead sets the linear velocity of its linked water. Forms are
 * checked out before they are changed and marked as altered afterwards. The entry points reach
 * other code through the form editor hooks.
 */
#include "Mondrel/misc/RenderWindow/WaterCurrentZoneLinks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/Gamebryo/NiAVObject.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QXCore/QXMathConstants.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "QXMain/MessageHandler.h"

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraWaterCurrentZoneData.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/QXCurrent.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

// Undoes what AddZoneCurrentAction recorded: each action leaves the current it was added to, then
// the record itself goes. A zone without the extra data has nothing to undo. Calling it twice does
// no harm, since the removed entries and the cell fields are gone after the first call.
void UnlinkWaterCurrentZone(QRNObjectREFR* zone) {
  if (zone == nullptr) return;
  ExtraDataList& list = zone->GetExtraDataList();
  ExtraWaterCurrentZoneData* data = list.Find<ExtraWaterCurrentZoneData>();
  if (data == nullptr) return;
  // The entries are taken out after the walk, so the table is not changed under its iterator.
  std::vector<uint32_t> unlinked;
  CurrentZoneMap& table = data->GetMap();
  for (CurrentZoneMap::Iterator it = table.Begin(); !it.IsEnd(); it.Next()) {
    uint32_t waterHandle = 0;
    QXCurrentAction* action = nullptr;
    if (!it.GetEntry(waterHandle, action)) break;
    QXHandleRefPointer<QRNObjectREFR> water =
        MakeReferencePointerFromConstHandle(QXPointerHandle<QRNObjectREFR>(waterHandle));
    // Water that is deleted or cannot be checked out is left as it is, and its entry stays in the
    // table.
    if (water.Get() == nullptr || !water->TryCheckOut()) continue;
    water->SetAltered(true);
    QXCurrent* current = water->GetExtraDataList().GetOrCreateWaterCurrent(false, 0);
    if (current != nullptr && action != nullptr) current->RemoveAction(action);
    // Reached even when the water has no current or the entry no action, because such an entry has
    // nothing left to undo.
    unlinked.push_back(waterHandle);
  }
  for (uint32_t waterHandle : unlinked) table.Remove(waterHandle);
  if (data->m_cell != nullptr && data->m_cellAction != nullptr && data->m_cell->TryCheckOut()) {
    if (QXCurrent* current = data->m_cell->GetExtraDataList().GetOrCreateWaterCurrent(false, 0)) {
      current->RemoveAction(data->m_cellAction);
    }
    data->m_cell->SetAltered(true);
  }
  data->m_cell = nullptr;
  data->m_cellAction = nullptr;
}

namespace {

constexpr float kZoneCellSize = 4096.0f;
constexpr uint32_t kZoneCurrentCapacity = 1024;

// Compares squared lengths, which spares the square root. With a bound radius of 300 and a reach
// of 200 the limit is 500, and water 300 away in x and 400 in y just touches, as the equal case
// counts. Height enters for planes only; for other shapes, water far above or below still matches.
bool ZoneTouchesWater(QRNObjectREFR* reference, uint32_t kind, float reach, const NiPoint3& centre) {
  const QRNPoint3& p = reference->GetPosition();
  const float dx = p.x - centre.x, dy = p.y - centre.y, dz = kind == VLTPrimitive::kPlane ? p.z - centre.z : 0.0f;
  const float r = reference->GetBaseBoundRadius() + reach;
  return r * r >= dx * dx + dy * dy + dz * dz && reference->IsWaterActivatorReference();
}

void CollectZoneWatersOfCell(std::vector<QRNObjectREFR*>& out, const QRNObjectCELL* cell, uint32_t kind,
                             float reach, const NiPoint3& centre) {
  // Counts down with i - 1 as the index, so the unsigned counter stops at 0 without wrapping.
  for (uint32_t i = cell->GetReferenceCount(); i > 0; --i) {
    QRNObjectREFR* reference = cell->GetReferenceAt(i - 1);
    if (reference != nullptr && ZoneTouchesWater(reference, kind, reach, centre)) out.push_back(reference);
  }
}

QXCurrentVector ZoneVector(const QRNPoint3& v) { return QXCurrentVector{v.x, v.y, v.z, 0.0f}; }

// The zone's action in target's current (the water, or the zone's cell for null), or null.
QXCurrentAction* AddZoneCurrentAction(QRNObjectREFR* zone, QRNObjectREFR* water) {
  // There is exactly one target: the given water, or for null the zone's parent cell. A zone
  // without a parent cell then has no target, and the function returns null.
  QRNObjectCELL* cell = water == nullptr ? zone->GetParentCell() : nullptr;
  QRNForm* target = water != nullptr ? static_cast<QRNForm*>(water) : static_cast<QRNForm*>(cell);
  // Checked out before the current is fetched or created, so a refused target is left unchanged.
  if (target == nullptr || !target->TryCheckOut()) return nullptr;
  ExtraDataList& targetList = water != nullptr ? water->GetExtraDataList() : cell->GetExtraDataList();
  QXCurrent* current = targetList.GetOrCreateWaterCurrent(true, kZoneCurrentCapacity);
  // The data may be missing on a zone's first link. Flow and spin then take default values, and
  // the record is created further down, once there is an action to store.
  ExtraWaterCurrentZoneData* data = zone->GetExtraDataList().Find<ExtraWaterCurrentZoneData>();
  const QXCurrentVector flow = data != nullptr ? ZoneVector(data->m_vectorL) : QXCurrentVector{};
  const QXCurrentVector spin = data != nullptr ? ZoneVector(data->m_vectorR) : QXCurrentVector{};
  const VLTPrimitive* primitive = zone->GetExtraDataList().GetPrimitive();
  QXCurrentAction* action = nullptr;
  if (current != nullptr && primitive != nullptr) {
    const QRNPoint3& p = zone->GetPosition();
    // The current works in metres while the editor's positions and bounds are in game units, so
    // both are scaled before any action is built.
    const NiPoint3 at(p.x * QXMath::kMetresPerGameUnit, p.y * QXMath::kMetresPerGameUnit, p.z * QXMath::kMetresPerGameUnit);
    const NiPoint3 half = primitive->GetBounds() * QXMath::kMetresPerGameUnit;
    const uint32_t kind = primitive->GetShapeType();
    // Half sizes of 8 by 3 give a segment from -8 to +8 along the zone's own x axis with radius 3.
    // A box with equal sides goes to the circle case below with that side's half size as radius.
    // The box's height is used in neither case.
    if (kind == VLTPrimitive::kBox && half.x != half.y) {
      // A capsule along the longer horizontal axis, as wide as the shorter.
      const bool alongX = half.x > half.y;
      // The zone's rotation turns the axis, but only the x and y of the result are passed on, so a
      // tilted zone gets a shorter segment.
      const NiPoint3 e = zone->GetRotationMatrix() * (alongX ? NiPoint3(half.x, 0.0f, 0.0f) : NiPoint3(0.0f, half.y, 0.0f));
      const float radius = alongX ? half.y : half.x;
      action = current->AddAction(flow, spin, QXCurrentVector{at.x + e.x, at.y + e.y, radius, 2.0f},
                                  QXCurrentVector{at.x - e.x, at.y - e.y, radius, 2.0f}, QXCurrentAction::SEGMENT);
    } else if (kind == VLTPrimitive::kBox || kind == VLTPrimitive::kSphere) {
      action = current->AddCircleAction(flow, spin, QXCurrentVector{at.x, at.y, half.x, 1.0f});
    } else if (kind == VLTPrimitive::kPlane) {
      // The half of a disc behind the plane: the region is the plane's
      // centre, its end the plane's normal (its own Y axis) with the radius,
      // the larger of the plane's width and height. The plane's node places
      // it while it is in the scene, else the zone's own placement.
      const NiNode* node = primitive->GetNode() != nullptr && primitive->GetNode()->GetParent() != nullptr
                               ? primitive->GetNode()
                               : nullptr;
      // Rotation and centre come from the same source, node or zone, so that the normal and the
      // point belong to one placement.
      const NiMatrix3 rotation = node != nullptr ? node->GetWorldRotate() : zone->GetRotationMatrix();
      const NiPoint3 centre = node != nullptr ? node->GetWorldTranslate() * QXMath::kMetresPerGameUnit : at;
      const NiPoint3 normal = rotation * NiPoint3(0.0f, 1.0f, 0.0f);
      const float extent = std::max(half.x, half.z);
      action = current->AddAction(flow, spin, QXCurrentVector{centre.x, centre.y, centre.z, 0.0f},
                                  QXCurrentVector{normal.x, normal.y, normal.z, extent}, QXCurrentAction::HALF_CIRCLE);
    }
  }
  // Leaving here means that the zone's record is written only with a real action, and unlinking
  // finds no empty entries made by this function.
  if (action == nullptr) {
    ReportWarning(WarningCategory::Default, "Attempting to add too many current actions to %s '%s' (%08X).",
                  water != nullptr ? "reference" : "cell", target->GetFormEditorID(), target->GetFormID());
    return nullptr;
  }
  if (data == nullptr) {
    data = new ExtraWaterCurrentZoneData();
    zone->GetExtraDataList().AddExtra(data);
  }
  if (water != nullptr) {
    QXPointerHandle<QRNObjectREFR> handle;
    water->GetHandle(handle);
    // Stored under the water's handle and not a pointer, so UnlinkWaterCurrentZone can tell when
    // the water has since been deleted.
    data->GetMap().Insert(handle.GetValue(), action);
  } else {
    data->m_cell = cell;
    data->m_cellAction = action;
  }
  target->SetAltered(true);
  return action;
}

}  // namespace

// Appends to out without clearing it. The zone counts as a ball whose radius is its largest half
// extent, whatever its rotation: half extents of 100, 400 and 50 give a reach of 400.
void CollectZoneWaterReferences(std::vector<QRNObjectREFR*>& out, uint32_t kind, const NiPoint3& halfExtents,
                                const NiPoint3& centre) {
  const float reach = std::max({halfExtents.x, halfExtents.y, halfExtents.z});
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr) return;
  // An interior is a single cell, so the grid search below is for worldspaces only.
  if (QRNObjectCELL* interior = world->GetCurrentInterior()) {
    CollectZoneWatersOfCell(out, interior, kind, reach, centre);
    return;
  }
  QRNWorldSpace* worldSpace = world->GetCurrentWorldSpace();
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (worldSpace == nullptr || handler == nullptr) return;
  // The cells whose squares overlap the zone's square (strictly, on all four sides).
  const int32_t lowX = int32_t(std::floor((centre.x - reach) / kZoneCellSize));
  const int32_t highX = int32_t(std::floor((centre.x + reach) / kZoneCellSize));
  const int32_t lowY = int32_t(std::floor((centre.y - reach) / kZoneCellSize));
  const int32_t highY = int32_t(std::floor((centre.y + reach) / kZoneCellSize));
  for (int32_t y = lowY; y <= highY; ++y) {
    for (int32_t x = lowX; x <= highX; ++x) {
      const float left = x * kZoneCellSize, bottom = y * kZoneCellSize;
      // Drops a cell that the zone's square merely touches. If the square ends exactly at x =
      // 8192, highX is 2, but that column begins at 8192 and has no overlap.
      if (!(left < centre.x + reach && left + kZoneCellSize > centre.x - reach && bottom < centre.y + reach &&
            bottom + kZoneCellSize > centre.y - reach)) {
        continue;
      }
      // One unit in from the corner, so that the position lies inside this cell and not on the
      // border it shares with its neighbours.
      QRNObjectCELL* cell = handler->GetCellAtPosition(left + 1.0f, bottom + 1.0f, worldSpace, false);
      // Water in cells that are not loaded gets no link, so the result depends on what is loaded
      // when this runs.
      if (cell != nullptr && QRNObjectCELL::IsLoaded(cell, true)) CollectZoneWatersOfCell(out, cell, kind, reach, centre);
    }
  }
}

// Does not remove earlier links, so the zone must be unlinked first; otherwise its old actions
// would stay in the currents beside the new ones. The cell's own current gets an action only
// outdoors.
void AttachZoneToWaterReferences(QRNObjectREFR* zone, const std::vector<QRNObjectREFR*>& waters) {
  if (zone == nullptr) return;
  for (QRNObjectREFR* water : waters) AddZoneCurrentAction(zone, water);
  QRNObjectCELL* cell = zone->GetParentCell();
  if (cell != nullptr && !cell->IsInterior()) AddZoneCurrentAction(zone, nullptr);
}

// Brings the water up to date with a marker or zone, chosen by the reference's built-in base; any
// other reference is left alone. A marker without linked water, or whose water cannot be checked
// out, changes nothing.
void UpdateWaterCurrentMarker(QRNObjectREFR* reference) {
  if (reference == nullptr) return;
  if (reference->IsBaseBuiltIn(BuiltInForm::WaterCurrentMarker)) {
    QRNObjectREFR* water = reference->GetExtraDataList().GetLinkedRef(nullptr);
    if (water == nullptr || !water->TryCheckOut()) return;
    water->SetAltered(true);
    const INISettingCollection* settings = INISettingCollection::GetSingleton();
    const Setting* unit = settings != nullptr ? settings->Find("fWaterCurrentMarkerScale:General") : nullptr;
    // A missing, zero or negative setting falls back to 0.1, which also keeps the division below
    // away from zero.
    const float unitScale = unit != nullptr && unit->GetFloat() > 0.0f ? unit->GetFloat() : 0.1f;
    // The direction is the marker's own Y axis turned into the world, and the marker's scale sets
    // the speed: scale 0.5 with a unit of 0.1 gives a speed of 5.
    const NiPoint3 v = reference->GetRotationMatrix() * NiPoint3(0.0f, 1.0f, 0.0f) * (reference->GetScale() / unitScale);
    water->GetExtraDataList().SetCurrentLinearVelocity({v.x, v.y, v.z});
  } else if (reference->IsBaseBuiltIn(BuiltInForm::WaterCurrentZoneMarker)) {
    // Runs before the new waters are gathered, since the zone may have moved or changed size, and
    // before the primitive is tested, so a zone without a primitive is still unlinked.
    UnlinkWaterCurrentZone(reference);
    const VLTPrimitive* primitive = reference->GetExtraDataList().GetPrimitive();
    if (primitive == nullptr) return;
    std::vector<QRNObjectREFR*> waters;
    const QRNPoint3& p = reference->GetPosition();
    CollectZoneWaterReferences(waters, primitive->GetShapeType(), primitive->GetBounds(), NiPoint3(p.x, p.y, p.z));
    AttachZoneToWaterReferences(reference, waters);
  }
}

// Sets the two hooks to the functions above, so that code holding only QRNFormEditorHooks can call
// them. It has to run before those hooks are used for water currents; running it again sets the
// same values.
void InstallWaterCurrentZoneLinks() {
  QRNFormEditorHooks::Get().m_unlinkWaterCurrentZone = &UnlinkWaterCurrentZone;
  QRNFormEditorHooks::Get().m_updateWaterCurrentMarker = &UpdateWaterCurrentMarker;
}
