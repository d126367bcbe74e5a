// Moving references: what a moved reference updates, the water current
// marker that follows its water, a reference's share of moving its cell, and
// the move data recorded for undo. UI thread only.

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <cmath>

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraWaterData.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/QXOcclusionShape.h"
#include "QXMain/SettingT.h"

namespace {

using ReferencePointer = QXHandleRefPointer<QRNObjectREFR>;

// The editor's source name under which a move without base object is reported.
constexpr const char* kEditorSource = "Mondrel/QRNForms/QRNObjectREFR_Editor";
// The current marker's scale that means unit speed.
SettingT<INISettingCollection> fWaterCurrentMarkerScale(0.1f, "fWaterCurrentMarkerScale:General");

float CurrentMarkerUnitScale() {
  const float unit = fWaterCurrentMarkerScale.GetFloat();
  return unit > 0.0f ? unit : 0.1f;
}

bool IsWaterReference(const QRNObjectREFR* reference) {
  const QRNForm* base = reference->GetBaseObject();
  return base != nullptr && base->GetFormTypeByte() != kFormTypeWATR && base->HasWaterType();
}

// The occlusion plane of a plane marker follows the marker's place.
void UpdateOcclusionPlane(QRNObjectREFR* reference) {
  QXOcclusionShape* shape = reference->GetExtraDataList().GetOcclusionShape();
  if (shape == nullptr) return;
  const QRNPoint3& position = reference->GetPosition();
  shape->SetCenter(NiPoint3(position.x, position.y, position.z));
  shape->SetRotation(reference->GetRotationMatrix());
}

}  // namespace

void QRNObjectREFR::OnMoved() {
  if (m_baseObject == nullptr) {
    ReportAssertionFailure(kEditorSource, __LINE__, "Moving ref with no base object.");
  } else if (m_baseObject->GetFormTypeByte() == kFormTypeLIGH) {
    if (QRNFormEditorHooks::Get().m_requestRenderWindowLightUpdate != nullptr) {
      QRNFormEditorHooks::Get().m_requestRenderWindowLightUpdate();
    }
  } else if (IsBaseBuiltIn(BuiltInForm::PlaneMarker)) {
    UpdateOcclusionPlane(this);
  } else if (IsBaseBuiltIn(BuiltInForm::PortalMarker)) {
    // A portal between two rooms stays in their wall: it and its side-1 room are aligned again.
    QXPointerHandle<QRNObjectREFR> sides[2];
    m_extraData->GetPortalConnection(sides[0], 0);
    m_extraData->GetPortalConnection(sides[1], 1);
    ReferencePointer sideZero = MakeReferencePointerFromConstHandle(sides[0]);
    ReferencePointer sideOne = MakeReferencePointerFromConstHandle(sides[1]);
    if (sideZero.Get() != nullptr && sideOne.Get() != nullptr) sideOne->AlignRoomAndPortal(this, sideZero.Get());
  } else if (IsBaseBuiltIn(BuiltInForm::WaterCurrentMarker)) {
    // The turned or scaled marker gives its water the current (its +Y axis,
    // unit speed at "fWaterCurrentMarkerScale:General"); then it goes back
    // onto its water, facing that current.
    if (QRNObjectREFR* water = m_extraData->GetLinkedRef(nullptr)) {
      if (water->TryCheckOut()) {
        water->SetAltered(true);
        const NiPoint3 v = GetRotationMatrix() * NiPoint3(0.0f, 1.0f, 0.0f) * (GetScale() / CurrentMarkerUnitScale());
        water->GetExtraDataList().SetCurrentLinearVelocity({v.x, v.y, v.z});
      }
      water->PlaceWaterCurrentMarker();
    }
  } else if (IsWaterReference(this) && !IsBaseBuiltIn(BuiltInForm::WaterCurrentZoneMarker)) {
    PlaceWaterCurrentMarker();
  }
  UpdateCellForPosition();
  if (!IsPhysicsSimulationOn()) {
    RemoveCollision();
    AddCollision();
  }
}

void QRNObjectREFR::PlaceWaterCurrentMarker() {
  const auto* water = static_cast<const ExtraWaterData*>(m_extraData->GetExtraData(kExtraWaterData));
  if (water == nullptr) return;
  ReferencePointer held = MakeReferencePointerFromConstHandle(water->m_handle);
  QRNObjectREFR* marker = held.Get();
  if (marker == nullptr || marker == this) return;
  // The marker leaves another cell for its water's (never for no cell, where nothing would save it).
  if (m_parentCell != nullptr && marker->GetParentCell() != m_parentCell) m_parentCell->AddReference(marker);
  marker->SetPosition(m_position);
  marker->SetEditorMoveData(m_position.x, m_position.y, m_position.z);
  // Heading into the flow's horizontal direction (0 along +Y, turning
  // towards +X), pitched down by its slope.
  QRNPoint3 velocity;
  m_extraData->GetCurrentLinearVelocity(velocity);
  const float horizontal = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
  const float speed = std::sqrt(horizontal * horizontal + velocity.z * velocity.z);
  marker->SetAngle({-std::atan2(velocity.z, horizontal), 0.0f, std::atan2(velocity.x, velocity.y)});
  marker->SetScale(speed * CurrentMarkerUnitScale());
  if (m_parentCell != nullptr && QRNObjectCELL::IsLoaded(m_parentCell, false)) {
    if (marker->Get3D() != nullptr) {
      marker->Update3DPosition();
    } else if (QRN* world = QRN::GetSingletonOrNull()) {
      world->AttachReference(marker, m_parentCell, nullptr, 0, nullptr);
    }
  } else {
    marker->Set3D(nullptr, false);
  }
}

void QRNObjectREFR::MoveWithCell(QRNWorldSpace* oldWorldSpace, QRNWorldSpace* newWorldSpace, const QRNPoint3& offset,
                                 QRNFile* master, QRNVersionControl* pass, QRNBitArrayFile* checkOutBits,
                                 QRNBitArrayFile* idBits, QRNBitArrayFile* versionBits) {
  if (master == nullptr || GetFile(0) != master || !master->GetStateFlag0()) return;
  ShiftWithCell(oldWorldSpace, newWorldSpace, offset);
  CheckIn(pass, checkOutBits, idBits, versionBits);
}

void QRNObjectREFR::ShiftWithCell(QRNWorldSpace* oldWorldSpace, QRNWorldSpace* newWorldSpace, const QRNPoint3& offset) {
  if (IsPersistent() && oldWorldSpace != newWorldSpace) {
    if (oldWorldSpace != nullptr) oldWorldSpace->RemovePersistentReference(this);
    if (newWorldSpace != nullptr) newWorldSpace->AddPersistentReference(this);
  }
  SetPosition({m_position.x + offset.x, m_position.y + offset.y, m_position.z + offset.z});
  SetEditorMoveData(m_position.x, m_position.y, m_position.z);
  if (TeleportData* teleport = GetTeleportData()) {
    const QRNPoint3& marker = teleport->GetMarkerPosition();
    teleport->SetMarkerPosition({marker.x + offset.x, marker.y + offset.y, marker.z + offset.z});
  }
}

void QRNObjectREFR::SnapshotMoveAngle() { SetEditorMoveAngle(m_angle.x, m_angle.y, m_angle.z); }

void QRNObjectREFR::SnapshotMovePosition() { SetEditorMoveData(m_position.x, m_position.y, m_position.z); }

bool CheckWorldLocationSpace(const QRNForm* space) {
  if (space == nullptr || space->GetFormTypeByte() == kFormTypeWRLD) return true;
  if (space->GetFormTypeByte() == kFormTypeCELL) {
    const auto* cell = static_cast<const QRNObjectCELL*>(space);
    if (cell->IsInterior()) return true;
  }
  ReportAssertionFailure(__FILE__, __LINE__, "Space on VLTWorldLocation is invalid");
  return false;
}
