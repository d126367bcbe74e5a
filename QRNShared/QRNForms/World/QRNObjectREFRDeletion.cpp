// Deleting a placed reference and the forms it points at without leaving
// broken links, the persistence a reference needs once another form uses it,
// and the door's check-out test. A handle that no longer resolves counts as
// no link everywhere here; references reached through handles are held while
// they are used. UI thread only.

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraLinkedRef.h"
#include "QRNShared/ExtraData/ExtraLock.h"
#include "QRNShared/ExtraData/ExtraPortalRefData.h"
#include "QRNShared/ExtraData/ExtraRoomRefData.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/Pathfinding/NavMeshInfo/PrecomputedNavmeshInfoPath.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/ReferenceEditorVisibility.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"

#include <vector>

namespace QRNReferenceInitSettings {
extern SettingT<INISettingCollection> bFixPersistenceOnRefInit;
extern SettingT<INISettingCollection> bForceCheckOutOnRefFix;
}  // namespace QRNReferenceInitSettings

namespace {

using ReferencePointer = QXHandleRefPointer<QRNObjectREFR>;

// A marker that hangs on the reference takes its deleted state; its 3D goes
// when it is deleted and is left alone when it comes back.
void FollowDeletedState(QRNObjectREFR* marker, bool deleted) {
  if (deleted) marker->Set3D(nullptr, false);
  marker->SetDeleted(deleted);
}

// A master room marker (one that belongs to no other room) gives the master
// flag to the first room of its room list, so the rooms joined to it keep a master.
void PassOnMasterRoomFlag(QRNObjectREFR* room) {
  ExtraDataList& list = room->GetExtraDataList();
  QXPointerHandle<QRNObjectREFR> master;
  list.FindRoom(master);
  if (!master.IsNull()) return;
  const RoomRecord* record = list.GetRoomRefData();
  if (record == nullptr || record->m_linkedRooms.IsEmpty()) return;
  const QXPointerHandle<QRNObjectREFR> first(record->m_linkedRooms.GetHead()->m_item);
  ReferencePointer heir = MakeReferencePointerFromConstHandle(first);
  if (heir.Get() != nullptr) heir->GetExtraDataList().SetRoomRefDataFlag(1);
}

}  // namespace

void QRNObjectREFR::SetDeleted(bool deleted) {
  // The markers that stand for the reference follow it.
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler != nullptr && !handler->IsClearing()) {
    if (TeleportData* teleport = m_extraData->GetTeleport(); teleport != nullptr && teleport->GetMarker() != nullptr) {
      FollowDeletedState(teleport->GetMarker(), deleted);
    }
    if (!IsTemporary()) {
      QXPointerHandle<QRNObjectREFR> waterMarker;
      m_extraData->GetWaterHandle(waterMarker);
      ReferencePointer marker = MakeReferencePointerFromConstHandle(waterMarker);
      if (marker.Get() != nullptr) FollowDeletedState(marker.Get(), deleted);
    }
  }
  // Occlusion planes and rooms that name it.
  if (IsInitialized()) {
    if (IsBaseBuiltIn(BuiltInForm::PlaneMarker)) {
      UnlinkFromNeighbourPlanes();
    } else if (IsBaseBuiltIn(BuiltInForm::RoomMarker) && !IsTemporary()) {
      PassOnMasterRoomFlag(this);
    }
  }
  // The currents a water current zone drives.
  if (deleted && !IsTemporary() && IsBaseBuiltIn(BuiltInForm::WaterCurrentZoneMarker) &&
      QRNFormEditorHooks::Get().m_unlinkWaterCurrentZone != nullptr) {
    QRNFormEditorHooks::Get().m_unlinkWaterCurrentZone(this);
  }
  // The editor visibility entry; a reference nobody holds has no handle to make.
  QXPointerHandle<QRNObjectREFR> handle;
  if (GetRefCount() != 0) GetHandle(handle);
  RemoveReferenceEditorVisibility(handle);
  // The form's own deletion, which may refuse; the steps above stay done.
  const bool wasDeleted = IsDeleted();
  QRNForm::SetDeleted(deleted);
  UpdateBaseUse();
  // A road marker that goes or comes back changes the road paths the next save computes.
  if (IsDeleted() != wasDeleted && IsInitialized() && handler != nullptr && !handler->IsClearing()) {
    PrecomputedNavmeshInfoPathMap::NoteRoadMarkerChange(*this);
  }
  // What hangs in the marker's room or portal is placed again once the
  // marker's state is known, so a deleted room no longer takes it.
  QRNObjectCELL::PlaceMarkerContentsAgain(this);
}

void QRNObjectREFR::AddFormUser(QRNForm* user) {
  if (user == nullptr || user->IsTemporary()) return;
  QRNForm::AddFormUser(user);
  if (IsPersistent()) return;
  if (FormThreadMarks::Get().m_busy && !QRNReferenceInitSettings::bFixPersistenceOnRefInit.GetBool()) return;
  if (IsNotCheckedOutByOther() && TryCheckOut()) {
    SetPersistent(true);
    return;
  }
  if (QRNReferenceInitSettings::bForceCheckOutOnRefFix.GetBool()) {
    QRNVersionControlServices* services = QRNVersionControlServices::Get();
    QRNFile* first = GetFile(0);
    bool checkedOut = false;
    if (services != nullptr && first != nullptr) {
      bool opened = false;
      if (QRNBitArrayFile* checkOutArray = services->OpenSideFile(first, QRNSideFile::kCheckOut, &opened)) {
        checkedOut = UndoCheckOut(checkOutArray) && TryCheckOut();
        if (opened) services->CloseSideFile(checkOutArray);
      }
    }
    if (checkedOut) {
      SetPersistent(true);
      return;
    }
  }
  ReportWarning(WarningCategory::Editor,
                "Failed to check out ref '%s' (%08X) to set ref persistence. This ref connection may fail in game.",
                GetFormEditorID(), GetFormID());
}

bool QRNObjectREFR::IsNotCheckedOutByOther() const {
  if (!QRNForm::IsNotCheckedOutByOther()) return false;
  const TeleportData* teleport = m_extraData->GetTeleport();
  const QRNObjectREFR* door = teleport != nullptr ? teleport->GetLinkedDoor() : nullptr;
  // The destination door's own test: its destination is this door.
  return door == nullptr || door->QRNForm::IsNotCheckedOutByOther();
}

void QRNObjectREFR::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) return;
  QRNForm::RemoveFormReferences(deletedForm);
  if (GetDestinationDoor() == deletedForm) RemoveTeleportData();
  if (m_extraData->GetTeleportName() == deletedForm) m_extraData->SetTeleportName(nullptr);

  // A reference (an actor's links stay).
  if (deletedForm->GetFormTypeByte() == kFormTypeREFR) {
    auto* reference = static_cast<QRNObjectREFR*>(deletedForm);
    m_extraData->SetReflectorRef(reference, false);
    m_extraData->SetLitWaterRef(reference, false);
    std::vector<QRNForm*> keywords;
    if (const ExtraLinkedRef* linked = m_extraData->Find<ExtraLinkedRef>()) {
      for (const LinkedRefPair& pair : linked->GetLinks()) {
        if (pair.m_reference == reference) keywords.push_back(pair.m_keyword);
      }
    }
    for (QRNForm* keyword : keywords) m_extraData->SetLinkedRef(nullptr, keyword);
    m_extraData->RemoveActivateParent(reference);
    if (reference->HasHandle()) {
      QXPointerHandle<QRNObjectREFR> removed;
      reference->GetHandle(removed);
      QXPointerHandle<QRNObjectREFR> enableParent;
      m_extraData->GetEnableStateParent(enableParent);
      if (!enableParent.IsNull() && enableParent == removed) m_extraData->RemoveExtra(kExtraEnableStateParent);
      ReferencePointer attached;
      m_extraData->GetAttachRef(attached);
      if (attached.Get() == reference) m_extraData->RemoveExtra(kExtraAttachRef);
      RemoveRoomFromPortal(removed.GetValue());
    }
  }
  if (deletedForm->GetFormTypeByte() == kFormTypeKYWD) m_extraData->SetLinkedRef(nullptr, deletedForm);

  if (LockRecord* lock = GetLockData(); lock != nullptr && lock->m_key == deletedForm) lock->m_key = nullptr;
  if (m_extraData->GetEncounterZone() == deletedForm) m_extraData->SetEncounterZone(nullptr);
  if (GetOwnOwner() == deletedForm) {
    SetOwner(nullptr);
    m_extraData->SetRank(-1);
    m_extraData->SetGlobal(nullptr);
  }
  QXPointerHandle<QRNObjectREFR> horse;
  m_extraData->GetHorse(horse);
  if (ReferencePointer mount = MakeReferencePointerFromConstHandle(horse); mount.Get() == deletedForm) {
    m_extraData->SetHorse(QXPointerHandle<QRNObjectREFR>());
  }
}

void QRNObjectREFR::RemoveRoomFromPortal(uint32_t roomHandle) {
  if (roomHandle == 0) return;
  m_extraData->RemoveRoomRefDataMember(roomHandle);
  const PortalSidesRecord* record = m_extraData->GetPortalRefData();
  if (record == nullptr) return;
  const QXPointerHandle<QRNObjectREFR> sideOne = record->m_sides[1];
  if (record->m_sides[0].GetValue() == roomHandle) {
    // The room left on side 1 becomes side 0, so a portal with one room keeps it on side 0.
    m_extraData->SetPortalConnection(0, sideOne);
    m_extraData->SetPortalConnection(1, QXPointerHandle<QRNObjectREFR>());
  } else if (sideOne.GetValue() == roomHandle) {
    m_extraData->SetPortalConnection(1, QXPointerHandle<QRNObjectREFR>());
  }
}

void QRNObjectREFR::DeleteAndRelease() {
  SetDeleted(true);
  SetAltered(true);
  Set3D(nullptr, false);
}

void QRNObjectREFR::UnlinkFromNeighbourPlanes() {
  QXPointerHandle<QRNObjectREFR> self;
  GetHandle(self);
  for (uint32_t index = 0; index < 4; ++index) {
    QXPointerHandle<QRNObjectREFR> linked;
    m_extraData->GetOcclusionPlaneLink(linked, index);
    ReferencePointer neighbour = MakeReferencePointerFromConstHandle(linked);
    if (neighbour.Get() == nullptr) continue;
    for (uint32_t back = 0; back < 4; ++back) {
      QXPointerHandle<QRNObjectREFR> link;
      neighbour->GetExtraDataList().GetOcclusionPlaneLink(link, back);
      if (link == self) neighbour->GetExtraDataList().SetOcclusionPlaneLink(QXPointerHandle<QRNObjectREFR>(), back);
    }
  }
}
