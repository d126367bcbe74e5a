// Editor-only behaviour of placed references: the move data kept for undo,
// the test radius, check-out and revert of references, the type tests the
// render window and the reference dialog use, marker colours, the water
// current marker and hiding a reference while its dialog edits a copy.
// UI thread only.

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/ReferencesOutOfCell.h"

#include <strings.h>

#include "Platform/Gamebryo/NiLight.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraEditorRefMoveData.h"
#include "QRNShared/ExtraData/ExtraLight.h"
#include "QRNShared/ExtraData/ExtraWaterData.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

// Supports the render window and the reference dialog with editor state and tests on a placed
// reference. Check-out of a teleport marker is passed on to its door, while other references go
// through the base form and repaint the cell view on success. Revert and ClearFileList work as a
// pair: the base form's revert calls ClearFileList in the middle, which takes the reference out of
// its cell, and Revert then adds it back. HideForDialog and ShowAfterDialog bracket a dialog
// session and share the helpers for the scene light and the teleport marker.
constexpr uint32_t kFlagWaterCurrentZone = 0x80000;
constexpr uint8_t kTeleportNoAlarm = 0x1;

// A reference without a base gives kFormTypeNONE, so the type tests below simply fail and need no
// null check.
uint8_t BaseType(const QRNObjectREFR* reference) {
  const QRNForm* base = reference->GetBaseObject();
  return base != nullptr ? base->GetFormTypeByte() : uint8_t(kFormTypeNONE);
}

// The new data is handed over to the extra data list, and later calls find that same object.
ExtraEditorRefMoveData* GetOrCreateMoveData(QRNObjectREFR* reference) {
  ExtraDataList& list = reference->GetExtraDataList();
  auto* data = static_cast<ExtraEditorRefMoveData*>(list.GetExtraData(kExtraEditorRefMoveData));
  if (data == nullptr) {
    data = new ExtraEditorRefMoveData(reference);
    list.AddExtra(data);
  }
  return data;
}

// A teleport marker is a temporary DoorMarker reference that its door owns.
QRNObjectREFR* GetOwningDoor(QRNObjectREFR* reference) {
  // Both tests are needed: a DoorMarker reference that is not temporary is an ordinary reference
  // and is checked out by itself.
  if (!reference->IsTemporary() || !reference->IsBaseBuiltIn(BuiltInForm::DoorMarker)) return nullptr;
  QRNForm* owner = reference->GetExtraDataList().GetOwner();
  return owner != nullptr ? owner->AsReference() : nullptr;
}

void RepaintCellViewReferences() {
  if (QRNFormEditorHooks::Get().m_repaintCellViewReferences != nullptr) {
    QRNFormEditorHooks::Get().m_repaintCellViewReferences();
  }
}

NiLight* GetSceneLight(const QRNObjectREFR* reference) {
  const ExtraLightRecord* record = reference->GetExtraDataList().GetLight();
  // The cast yields null for a recorded object that is not a NiLight, so callers need only one
  // null check.
  return record != nullptr ? dynamic_cast<NiLight*>(static_cast<NiAVObject*>(record->m_light)) : nullptr;
}

void SetTeleportMarkerCulled(QRNObjectREFR* reference, bool culled) {
  // A reference without teleport data, a marker or loaded 3D is passed over silently, so callers
  // can use this on any reference.
  TeleportData* teleport = reference->GetTeleportData();
  QRNObjectREFR* marker = teleport != nullptr ? teleport->GetMarker() : nullptr;
  NiAVObject* node = marker != nullptr ? marker->Get3D() : nullptr;
  if (node != nullptr) node->SetAppCulled(culled);
}

}  // namespace

// Without move data the current position is the answer, so the caller always gets a usable value.
void QRNObjectREFR::GetEditorMoveData(QRNPoint3& position) const {
  const auto* data = static_cast<const ExtraEditorRefMoveData*>(m_extraData->GetExtraData(kExtraEditorRefMoveData));
  position = data != nullptr ? data->m_position : m_position;
}

void QRNObjectREFR::SetEditorMoveAngle(float x, float y, float z) { GetOrCreateMoveData(this)->m_rotation = {x, y, z}; }

void QRNObjectREFR::SetEditorMoveData(float x, float y, float z) { GetOrCreateMoveData(this)->m_position = {x, y, z}; }

void QRNObjectREFR::SetEditorTestRadius(float radius) { m_extraData->SetEditorTestRadius(radius); }

void QRNObjectREFR::SetTeleportNoAlarm(TeleportData* teleport, bool on) {
  if (teleport == nullptr) return;
  const uint8_t flags = teleport->GetFlags();
  // Changes only the lowest bit and keeps the rest: 0x06 becomes 0x07 when turned on, and 0x07
  // becomes 0x06 when turned off.
  teleport->SetFlags(on ? uint8_t(flags | kTeleportNoAlarm) : uint8_t(flags & ~kTeleportNoAlarm));
}

// The marker is temporary and belongs to its door, so it is the door that gets checked out.
bool QRNObjectREFR::CheckOut(QRNBitArrayFile* checkOutBits, QRNBitArrayFile* versionBits) {
  if (QRNObjectREFR* door = GetOwningDoor(this)) return door->CheckOut(checkOutBits, versionBits);
  return QRNForm::CheckOut(checkOutBits, versionBits);
}

bool QRNObjectREFR::TryCheckOut() {
  if (QRNObjectREFR* door = GetOwningDoor(this)) return door->TryCheckOut();
  const bool checkedOut = QRNForm::TryCheckOut();
  // Temporary references cause no repaint. For a marker, the door's own call has already done it.
  if (checkedOut && !IsTemporary()) RepaintCellViewReferences();
  return checkedOut;
}

bool QRNObjectREFR::UndoCheckOut(QRNBitArrayFile* checkOutBits) {
  const bool undone = QRNForm::UndoCheckOut(checkOutBits);
  if (undone && !IsTemporary()) RepaintCellViewReferences();
  return undone;
}

void QRNObjectREFR::ClearFileList() {
  QRNForm::ClearFileList();
  // The cell is chosen before the removal below, which may clear m_parentCell, the fallback used
  // here.
  QRNObjectCELL* cell = GetMasterFileCell();
  if (cell == nullptr) cell = m_parentCell;
  // The record read next (the revert) belongs to that cell.
  QRNLoadContext::s_currentCell = cell;
  QRNLoadContext::s_currentWorldSpace = cell != nullptr ? cell->GetWorldSpace() : nullptr;
  Set3D(nullptr, false);
  // m_parentCell is tested again after the removal because RemoveReferenceByHandle can reset it.
  if (m_parentCell != nullptr) {
    QXPointerHandle<QRNObjectREFR> handle;
    GetHandle(handle);
    m_parentCell->RemoveReferenceByHandle(handle);
    // Until the reload puts it back, no cell holds it.
    if (m_parentCell == nullptr) ReferencesOutOfCell::Add(this);
  }
}

// Returns false when the base form's revert fails, with the reference back in the cell it was
// moved from.
bool QRNObjectREFR::Revert() {
  // ClearFileList runs inside the form's revert once the record is found;
  // it picks this cell as the load context.
  QRNObjectCELL* cell = GetMasterFileCell();
  if (cell == nullptr) cell = m_parentCell;
  // The master file holds the record in that cell's group, where the search
  // for it looks: a reference moved away goes back first, and returns to
  // where it was when the revert fails.
  QRNObjectCELL* moved = cell != nullptr && m_parentCell != nullptr && m_parentCell != cell ? m_parentCell : nullptr;
  if (moved != nullptr) cell->AddReference(this);
  if (!QRNForm::Revert()) {
    if (moved != nullptr) moved->AddReference(this);
    return false;
  }
  // Needed even if the reference never changed cells, because ClearFileList removed it from its
  // cell during the revert.
  if (cell != nullptr) cell->AddReference(this);
  return true;
}

bool QRNObjectREFR::IsFixtureType() const {
  switch (BaseType(this)) {
    case kFormTypeACTI:
    case kFormTypeCONT:
    case kFormTypeDOOR:
    case kFormTypeSTAT:
    case kFormTypeMSTT:
    case kFormTypeTREE:
    case kFormTypeFLOR:
      return true;
    default:
      return false;
  }
}

bool QRNObjectREFR::IsWaterCurrentZoneReference() const {
  if (IsBaseBuiltIn(BuiltInForm::WaterCurrentZoneMarker)) return true;
  const uint8_t type = BaseType(this);
  // The base is read only after the type test has passed, which rules out a null base. On other
  // base types the flag bit is ignored.
  return (type == kFormTypeSTAT || type == kFormTypeMSTT) && (m_baseObject->GetFlags() & kFlagWaterCurrentZone) != 0;
}

bool QRNObjectREFR::IsEditableReference() const {
  // Among temporary references only the door and water current markers may be edited; they stand
  // for data of another reference.
  if (!IsTemporary()) return true;
  return IsBaseBuiltIn(BuiltInForm::DoorMarker) || IsBaseBuiltIn(BuiltInForm::WaterCurrentMarker);
}

// NPCs and the north marker accept the free mode alone. A water current zone accepts it too, and
// the other modes only if its primitive is a plane; with no primitive it accepts none.
bool QRNObjectREFR::AllowsEditorTransform(uint32_t mode) const {
  constexpr uint32_t kFreeMode = 2;
  if ((HasNPCBase() || IsBaseBuiltIn(BuiltInForm::NorthMarker)) && mode != kFreeMode) return false;
  if (IsBaseBuiltIn(BuiltInForm::WaterCurrentZoneMarker)) {
    const VLTPrimitive* primitive = m_extraData->GetPrimitive();
    if (primitive == nullptr) return false;
    return mode == kFreeMode || primitive->GetShapeType() == VLTPrimitive::kPlane;
  }
  return true;
}

void QRNObjectREFR::GetMarkerColor(float (&rgba)[4]) const {
  struct Row {
    BuiltInForm base;
    float colour[4];
  };
  static constexpr Row kRows[] = {
      {BuiltInForm::MultiBoundMarker, {0.3f, 0.8f, 0.1f, 0.15f}}, {BuiltInForm::PlaneMarker, {1.0f, 1.0f, 1.0f, 0.15f}},
      {BuiltInForm::RoomMarker, {0.0f, 0.5f, 1.0f, 0.2f}},        {BuiltInForm::PortalMarker, {0.0f, 0.0f, 0.0f, 0.25f}},
      {BuiltInForm::CollisionMarker, {1.0f, 1.0f, 0.0f, 0.15f}},
  };
  static constexpr float kAcousticSpace[4] = {1.0f, 0.2f, 0.9f, 0.15f};
  static constexpr float kDefault[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // The choices run from general to specific and later ones win: opaque black, then the table row,
  // then the acoustic space colour, then an activator's own colour.
  const float* colour = kDefault;
  for (const Row& row : kRows) {
    if (IsBaseBuiltIn(row.base)) colour = row.colour;
  }
  if (BaseType(this) == kFormTypeASPC) colour = kAcousticSpace;
  // An activator's own marker colour.
  if (const auto* activator = BaseType(this) == kFormTypeACTI ? dynamic_cast<const QRNObjectACTI*>(GetBaseObject())
                                                              : nullptr) {
    colour = activator->GetMarkerColor();
  }
  for (uint32_t i = 0; i < 4; ++i) rgba[i] = colour[i];
}

// Returns null, with nothing changed, when the reference is in no cell or the built-in marker base
// is not there.
QRNObjectREFR* QRNObjectREFR::AddWaterCurrentMarker() {
  QRNForm* markerBase = QRNBuiltInForms::Get(BuiltInForm::WaterCurrentMarker);
  if (m_parentCell == nullptr || markerBase == nullptr) return nullptr;
  QXPointerHandle<QRNObjectREFR> handle;
  CreateReference(handle, kFormTypeREFR);
  QXHandleRefPointer<QRNObjectREFR> marker = MakeReferencePointerFromConstHandle(handle);
  if (marker.Get() == nullptr) return nullptr;
  marker->SetBaseObject(markerBase);
  marker->SetPosition(m_position);
  marker->SetAltered(true);
  m_parentCell->AddReference(marker.Get());
  auto* water = static_cast<ExtraWaterData*>(m_extraData->GetExtraData(kExtraWaterData));
  if (water == nullptr) {
    water = new ExtraWaterData();
    m_extraData->AddExtra(water);
  }
  // Holds one handle, so a marker added later takes the place of the earlier one in the water
  // data.
  water->m_handle = handle;
  // The marker links back to this reference without a keyword. The link has to exist before the
  // marker registers itself as a linked child.
  marker->GetExtraDataList().SetLinkedRef(this, nullptr);
  marker->GetExtraDataList().RegisterAsLinkedRefChild(marker.Get());
  return marker.Get();
}

void QRNObjectREFR::HideForDialog() {
  SetPhysicsKeyframed(true);
  // Trees are the exception and are not culled here.
  if (NiAVObject* node = Get3D(); node != nullptr && BaseType(this) != kFormTypeTREE) node->SetAppCulled(true);
  if (NiLight* light = GetSceneLight(this)) {
    // The light is taken out of the shadow scene separately, since culling the node does not deal
    // with it.
    if (ShadowSceneNode* scene = ShadowSceneNode::Get(0)) scene->RemoveLight(light);
  }
  SetTeleportMarkerCulled(this, true);
}

void QRNObjectREFR::ShowAfterDialog() {
  // Without loaded 3D there is nothing to restore, and light and collision are left alone as well.
  NiAVObject* node = Get3D();
  if (node == nullptr) return;
  node->SetAppCulled(false);
  Update3DPosition();
  // A light reference's light is built again from its base, so the dialog's
  // edits (radius, field of view, fade) show; the rebuild puts it back in the
  // shadow scene. Other references keep no light.
  const QRNForm* base = GetBaseObject();
  if (base != nullptr && base->GetFormTypeByte() == kFormTypeLIGH) {
    RefreshLight();
  } else if (NiLight* light = GetSceneLight(this)) {
    if (ShadowSceneNode* scene = ShadowSceneNode::Get(0)) scene->AddLight(light, false);
  }
  SetTeleportMarkerCulled(this, false);
  // Collision is removed and added again after the position update, so that it is built from the
  // reference as it now stands.
  RemoveCollision();
  AddCollision();
}

int32_t CompareFormsByEditorID(const QRNForm* first, const QRNForm* second) {
  if (first == nullptr) return 0;
  if (second == nullptr) return -1;
  // strcasecmp promises only the sign of its result, so the value is reduced to -1, 0 or 1 below.
  // Case is ignored.
  const int result = strcasecmp(first->GetFormEditorID(), second->GetFormEditorID());
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}
