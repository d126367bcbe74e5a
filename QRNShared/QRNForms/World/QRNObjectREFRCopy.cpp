// Copying, comparing and duplicating references (see QRNObjectREFR.h).

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraActivateRef.h"
#include "QRNShared/ExtraData/ExtraActivateRefChildren.h"
#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraReflectorRefs.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QXCore/QXSimpleList.h"
#include "QXMain/MessageHandler.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/Water/QRNWaterSystem.h"

namespace {

// The links a duplicate never inherits.
constexpr uint8_t kLinksLeftBehind[] = {kExtraTeleport, kExtraEnableStateParent, kExtraRandomTeleportMarker,
                                        kExtraLinkedRef, kExtraActivateRef,     kExtraMultiBoundRef};

bool SameBits(const QRNPoint3& a, const QRNPoint3& b) { return std::memcmp(&a, &b, sizeof(QRNPoint3)) == 0; }

bool HasOcclusionPlaneLinks(const QRNObjectREFR* reference) {
  for (uint32_t index = 0; index < 4; ++index) {
    QXPointerHandle<QRNObjectREFR> link;
    reference->GetExtraDataList().GetOcclusionPlaneLink(link, index);
    if (!link.IsNull()) return true;
  }
  return false;
}

using ReferencePointer = QXHandleRefPointer<QRNObjectREFR>;

constexpr uint32_t kFlagSharedShape = 0x20000;
constexpr float kRadiusTolerance = 0.001f;

// Whether the reference's 3D still fits once it takes the source's base,
// scale, count, radius, owner and flag 0x20000 (the base is already the source's).
bool KeepsSame3D(const QRNObjectREFR* reference, const QRNObjectREFR* source) {
  const QRNForm* base = reference->GetBaseObject();
  const uint8_t type = base != nullptr ? base->GetFormTypeByte() : uint8_t(kFormTypeNONE);
  if (type != kFormTypeNPC_ && reference->GetScalePercent() != source->GetScalePercent()) return false;
  if (type == kFormTypeAMMO &&
      reference->GetExtraDataList().GetCount() != source->GetExtraDataList().GetCount()) {
    return false;
  }
  if (std::fabs(reference->GetRadius() - source->GetRadius()) >= kRadiusTolerance) return false;
  if (reference->GetOwner() != source->GetOwner()) return false;
  return (reference->GetFlags() & kFlagSharedShape) == (source->GetFlags() & kFlagSharedShape);
}

void UpdateCollisionOf(QRNObjectREFR* reference) {
  reference->RemoveCollision();
  reference->AddCollision();
}

// A reference moving to another location keeps its first location as its
// master location (once), and both locations are checked out.
void CheckOutLocations(QRNObjectREFR* reference, const QRNObjectREFR* source) {
  ExtraDataList& list = reference->GetExtraDataList();
  QRNForm* current = list.GetLocation();
  QRNForm* next = source->GetExtraDataList().GetLocation();
  if (current == next) return;
  if (list.GetMasterLocation() == nullptr && current != nullptr) {
    list.SetMasterLocation(current);
    if (!current->TryCheckOut()) {
      ReportWarning(WarningCategory::MasterFile,
                    "Failed to check out ref's original location '%s' (%08X). Quillen story will still think ref is in "
                    "the original location.",
                    current->GetFormEditorID(), current->GetFormID());
    }
  }
  if (next != nullptr && !next->TryCheckOut()) {
    ReportWarning(WarningCategory::MasterFile,
                  "Failed to check out ref's new location '%s' (%08X). Quillen story will not find ref in the new "
                  "location.",
                  next->GetFormEditorID(), next->GetFormID());
  }
}

template <class Visit>
void ForEachActivateParent(QRNObjectREFR* reference, Visit visit) {
  const QXSimpleList<ActivateParentEntry*>* parents = reference->GetExtraDataList().GetActivateParents();
  if (parents == nullptr) return;
  for (const ActivateParentEntry* entry : *parents) {
    ReferencePointer parent = MakeReferencePointerFromConstHandle(QXPointerHandle<QRNObjectREFR>(entry->m_parent));
    if (parent.Get() != nullptr) visit(parent.Get());
  }
}

template <class Visit>
void ForEachReflector(QRNObjectREFR* reference, Visit visit) {
  const ExtraReflectorRefs* reflectors = reference->GetExtraDataList().GetReflectorRefs();
  if (reflectors == nullptr) return;
  const std::vector<uint32_t> handles = reflectors->GetHandles();
  for (uint32_t value : handles) {
    ReferencePointer water = MakeReferencePointerFromConstHandle(QXPointerHandle<QRNObjectREFR>(value));
    if (water.Get() != nullptr) visit(water.Get());
  }
}

// The links the reference registered with others go before its extra data
// changes; a confirmed working copy's reflectors also forget it.
void ReleaseLinks(QRNObjectREFR* reference, bool fromWorkingCopy) {
  reference->GetExtraDataList().UnlinkLinkedRefs(reference, false);
  ForEachActivateParent(reference,
                        [reference](QRNObjectREFR* parent) { parent->GetExtraDataList().RemoveActivateRefChild(reference); });
  reference->RedrawLinkLines(false);
  if (fromWorkingCopy) {
    ForEachReflector(reference,
                     [reference](QRNObjectREFR* water) { water->GetExtraDataList().SetReflectedRef(reference, false); });
  }
}

void JoinReflectors(QRNObjectREFR* reference) {
  ForEachReflector(reference,
                   [reference](QRNObjectREFR* water) { water->GetExtraDataList().SetReflectedRef(reference, true); });
}

void RegisterLinks(QRNObjectREFR* reference) {
  reference->GetExtraDataList().RegisterAsLinkedRefChild(reference);
  ForEachActivateParent(reference,
                        [reference](QRNObjectREFR* parent) { parent->GetExtraDataList().AddActivateRefChild(reference); });
  reference->RedrawLinkLines(true);
}

// A door's partner links back: it becomes persistent, is checked out, gets
// teleport data to this door (its marker follows while it stood on its old
// door), and gives up the lock and ownership both doors had. A partner that
// no longer resolves loses this door its teleport data.
void PairWithLinkedDoor(QRNObjectREFR* reference) {
  TeleportData* teleport = reference->GetTeleportData();
  if (teleport == nullptr) return;
  QXPointerHandle<QRNObjectREFR> handle;
  if (QRNObjectREFR* linked = teleport->GetLinkedDoor()) linked->GetHandle(handle);
  ReferencePointer door = MakeReferencePointerFromConstHandle(handle);
  if (door.Get() == nullptr || door.Get() == reference) {
    reference->RemoveTeleportData();
    return;
  }
  if (!door->IsPersistent()) door->SetPersistent(true);
  TeleportData* theirs = door->GetTeleportData();
  const bool markerFollows = theirs == nullptr || theirs->IsMarkerAtDoor();
  door->TryCheckOut();
  door->SetAltered(true);
  if (theirs == nullptr) theirs = door->GetOrCreateTeleportData();
  theirs->SetLinkedDoor(reference);
  door->AddFormUser(reference);
  if (markerFollows) theirs->PlaceMarkerAtDoor();
  ExtraDataList& doorList = door->GetExtraDataList();
  bool conflict = false;
  if (reference->GetOwnLockData() != nullptr && door->GetOwnLockData() != nullptr) {
    doorList.RemoveLock();
    conflict = true;
  }
  if (reference->GetOwnOwner() != nullptr && door->GetOwnOwner() != nullptr) {
    doorList.SetOwner(nullptr);
    doorList.SetGlobal(nullptr);
    doorList.SetRank(-1);
    conflict = true;
  }
  if (conflict) ReportWarning(WarningCategory::Default, "Conflicting shared data removed from linked door reference.");
  if (teleport->IsMarkerAtDoor()) {
    teleport->PlaceMarkerAtDoor();
  } else if (QRNObjectREFR* marker = teleport->GetMarker()) {
    marker->Update3DPosition();
  }
}

bool IsWaterWithCurrent(const QRNObjectREFR* reference) {
  const QRNForm* base = reference->GetBaseObject();
  return base != nullptr && base->GetFormTypeByte() != kFormTypeWATR && base->HasWaterType();
}

}  // namespace

QRNForm* QRNObjectREFR::CreateDuplicate(bool makeEditorID, QRNDuplicateMap* map) {
  // The links are taken out (each remembered with the extra before it) and
  // put back in reverse order, so the source's list ends as it was.
  struct Taken {
    QXExtraData* previous;
    QXExtraData* extra;
  };
  Taken taken[sizeof(kLinksLeftBehind)];
  uint32_t takenCount = 0;
  ExtraDataList& list = GetExtraDataList();
  for (uint8_t type : kLinksLeftBehind) {
    QXExtraData* extra = list.GetExtraData(type);
    if (extra == nullptr) continue;
    taken[takenCount++] = {list.GetPrevExtraData(type), extra};
    list.RemoveExtra(extra, false);
  }
  QRNObjectCELL* cell = m_parentCell;
  SetParentCell(nullptr);
  QRNForm* form = QRNForm::CreateDuplicate(makeEditorID, map);
  while (takenCount > 0) {
    --takenCount;
    list.InsertExtraAfter(taken[takenCount].previous, taken[takenCount].extra);
  }
  SetParentCell(cell);
  QRNObjectREFR* duplicate = form != nullptr ? form->AsReference() : nullptr;
  if (duplicate == nullptr) return form;
  duplicate->Set3D(nullptr, false);
  QRNObjectCELL* holder = duplicate->GetChildCell();
  duplicate->SetFlags(duplicate->GetFlags() & ~kFlagPersistent);
  QRNWorldSpace* worldSpace = holder != nullptr && holder->IsPersistentCell() ? holder->GetWorldSpace() : nullptr;
  if (worldSpace != nullptr && worldSpace->GetPersistentCell() == holder) {
    worldSpace->RemovePersistentReference(duplicate);
    duplicate->SetAltered(true);
  }
  return duplicate;
}

void QRNObjectREFR::CopyForm(QRNForm* sourceForm) {
  QRNObjectREFR* source = sourceForm != nullptr ? sourceForm->AsReference() : nullptr;
  if (source == nullptr || source == this) return;
  const bool workingCopy = IsTemporary();
  const bool fromWorkingCopy = source->IsTemporary();
  ExtraDataList& list = *m_extraData;
  // Out of the enable parent's children while the links change.
  if (!workingCopy) {
    if (QRNObjectREFR* parent = GetEnableStateParent()) parent->GetExtraDataList().RemoveEnableStateChild(this);
  }
  bool rebuild3D = false;
  if (IsDeadActor() && !source->IsDeadActor()) {
    list.RemoveExtra(kExtraRagDollData);
    rebuild3D = true;
  }
  if (source->IsPersistent() != IsPersistent()) SetPersistent(source->IsPersistent());
  CopyComponents(source);
  if (source->m_baseObject != m_baseObject) rebuild3D = true;
  list.SetEditorTestRadius(source->m_extraData->GetEditorTestRadius());
  UpdateTestRadiusSphere();
  // A reference tied to other occlusion planes keeps its place.
  m_baseObject = source->m_baseObject;
  UpdateBaseUse();
  if (workingCopy || !HasOcclusionPlaneLinks(this)) {
    m_angle = source->m_angle;
    m_position = source->m_position;
  }
  if (!KeepsSame3D(this, source)) rebuild3D = true;
  if (Get3D() != nullptr) {
    Update3DPosition();
    UpdateCollisionOf(this);
  }
  if (!workingCopy) CheckOutLocations(this, source);
  if (QRNObjectCELL* cell = source->GetChildCell()) {
    if (QRNObjectCELL* previous = GetChildCell(); cell != previous) {
      // A move changes the records of both cells.
      if (!workingCopy) {
        if (previous != nullptr) previous->TryCheckOut();
        cell->TryCheckOut();
      }
      cell->AddReference(this);
    }
  } else if (m_parentCell != nullptr) {
    m_parentCell->RemoveReference(this);
  }
  // A door whose partner changes lets the old partner go (working copies
  // never touch other references).
  if (TeleportData* teleport = workingCopy ? nullptr : GetTeleportData()) {
    TeleportData* theirs = source->GetTeleportData();
    QRNObjectREFR* oldDoor = teleport->GetLinkedDoor();
    if (theirs == nullptr || theirs->GetLinkedDoor() != oldDoor) {
      if (oldDoor != nullptr && oldDoor != this) {
        oldDoor->TryCheckOut();
        oldDoor->SetAltered(true);
        oldDoor->RemoveTeleportData();
      }
      teleport->SetLinkedDoor(nullptr);
    }
  }
  ReleaseLinks(this, fromWorkingCopy);
  list.CopyList(source->m_extraData.get());
  if (fromWorkingCopy) JoinReflectors(this);
  RegisterLinks(this);
  m_scale = source->m_scale;
  if (rebuild3D) Set3D(nullptr, false);
  if (source->Get3D() != nullptr) {
    if (Get3D() == nullptr) {
      QRN* world = QRN::GetSingletonOrNull();
      if (world != nullptr && m_parentCell != nullptr && QRNObjectCELL::IsLoaded(m_parentCell, false)) {
        world->AttachReference(this, m_parentCell, nullptr, 0, nullptr);
      }
    } else {
      Update3DPosition();
      UpdateCollisionOf(this);
      if (!IsDeadActor()) SetPhysicsKeyframed(true);
    }
  } else {
    Set3D(nullptr, false);
  }
  SetMultiBoundRef(source->GetMultiBoundRef());
  // A confirmed current marker shown in a cell brings its current in line.
  const auto updateCurrent = QRNFormEditorHooks::Get().m_updateWaterCurrentMarker;
  if (fromWorkingCopy && updateCurrent != nullptr && Get3D() != nullptr && m_parentCell != nullptr &&
      (IsBaseBuiltIn(BuiltInForm::WaterCurrentMarker) || IsBaseBuiltIn(BuiltInForm::WaterCurrentZoneMarker))) {
    updateCurrent(this);
  }
  if (!workingCopy) PairWithLinkedDoor(this);
  if (!workingCopy && IsWaterWithCurrent(this)) PlaceWaterCurrentMarker();
  if (QRNFormEditorHooks::Get().m_updateRenderWindowScene != nullptr) QRNFormEditorHooks::Get().m_updateRenderWindowScene();
  if (!workingCopy) {
    if (QRNObjectREFR* parent = GetEnableStateParent()) parent->GetExtraDataList().AddEnableStateChild(this);
    // The dialog's automatic water box reaches the water list with the commit.
    UpdateAutoWaterReflection();
  }
}

void QRNObjectREFR::LeaveOthersLinks() {
  // Before initialisation the links hold form IDs, not references.
  if (!IsInitialized()) return;
  const QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler != nullptr && handler->IsClearing()) return;
  // The references linking here drop that link: a link holds the reference
  // itself, which must not outlive it. The references this one links to are
  // not visited: those links are plain pointers that may name a reference
  // gone before, and the back-link they keep is a handle, which resolves to
  // nothing once this one is gone.
  m_extraData->UnlinkLinkedRefChildren(this);
  ForEachActivateParent(this, [this](QRNObjectREFR* parent) { parent->GetExtraDataList().RemoveActivateRefChild(this); });
  if (const ExtraActivateRefChildren* children = m_extraData->GetActivateRefChildren()) {
    const std::vector<ActivateChildEntry> entries = children->GetChildren();
    for (const ActivateChildEntry& entry : entries) {
      ReferencePointer child = MakeReferencePointerFromConstHandle(QXPointerHandle<QRNObjectREFR>(entry.m_child));
      if (child.Get() != nullptr) child.Get()->GetExtraDataList().RemoveActivateParent(this);
    }
  }
}

void QRNObjectREFR::UpdateAutoWaterReflection() {
  QRNWaterSystem* water = QRNWaterSystem::GetSingletonOrNull();
  if (water == nullptr || IsTemporary()) return;
  QXPointerHandle<QRNObjectREFR> handle;
  GetHandle(handle);
  const bool exterior = m_parentCell != nullptr && !m_parentCell->IsInterior();
  if (exterior && (GetFlags() & kFlagAutoWaterReflected) != 0) {
    water->AddAutoReflectedReference(handle.GetValue());
  } else {
    water->RemoveAutoReflectedReference(handle.GetValue());
  }
}

bool QRNObjectREFR::IsDifferentForm(QRNForm* other) {
  QRNObjectREFR* reference = other != nullptr ? other->AsReference() : nullptr;
  if (reference == nullptr || CompareComponents(reference)) return true;
  if (m_baseObject != reference->m_baseObject || !SameBits(m_angle, reference->m_angle) ||
      !SameBits(m_position, reference->m_position) || m_parentCell != reference->m_parentCell) {
    return true;
  }
  if (m_extraData->GetEditorTestRadius() != reference->m_extraData->GetEditorTestRadius()) return true;
  if (m_extraData->CompareList(reference->m_extraData.get())) return true;
  return GetScale() != reference->GetScale();
}
