// Copies of a reference (the render window's duplicate command, cell
// moving) and the fix-up that makes a group of duplicates point at each
// other instead of at their sources. References reached through handles are
// held while they are used; a handle that no longer resolves counts as no
// link. UI thread only.

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <cstdio>
#include <vector>

#include "Platform/Win32/Win32Window.h"
#include "QRNShared/ExtraData/ExtraActivateRef.h"
#include "QRNShared/ExtraData/ExtraCollisionData.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraLinkedRef.h"
#include "QRNShared/ExtraData/ExtraOcclusionPlaneRefData.h"
#include "QRNShared/ExtraData/ExtraPortalRefData.h"
#include "QRNShared/ExtraData/ExtraReflectedRefs.h"
#include "QRNShared/ExtraData/ExtraWaterLightRefs.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QXCore/QXSimpleList.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXOcclusionBox.h"
#include "QXMain/QXOcclusionPlane.h"

namespace {

using ReferencePointer = QXHandleRefPointer<QRNObjectREFR>;
using DuplicationMap = QXTHashMap<uint32_t, uint32_t>;

// Duplication runs in two passes. CreateCopy makes a new reference with the source's placement,
// flags and plain extra data, but leaves out links such as the enable parent, linked references
// and teleport door. Once all copies of a group exist, FixUpDuplicatedReferences walks a map from
// source handle to copy handle and calls FixUpDuplicate on each source, which looks up its link
// targets in that map and links the copy to their duplicates. The second pass needs the complete
// map, because a link to a source that is not yet in it would be dropped.
constexpr uint32_t kFlagCopiedIfSet = 0x80;
// CreateCopy only ORs these bits in, so a bit that a new reference already has stays set even when
// the source lacks it.
constexpr uint32_t kFlagsCopied = 0x32300;
// FixUpDuplicate makes this bit of the duplicate equal to the source's, clearing it where the
// source has it clear.
constexpr uint32_t kFlagKeptKeyframed = 0x20000000;
constexpr uint32_t kOppositeStateBit = 0;

// The extra data a copy takes from its source as they are.
constexpr uint8_t kCopiedExtras[] = {kExtraOwnership,       kExtraGlobal,       kExtraRank,
                                     kExtraRadius,          kExtraEmittanceSource, kExtraCount,
                                     kExtraLevCreaModifier, kExtraLeveledItemBase, kExtraAmmo,
                                     kExtraPatrolRefData,   kExtraPrimitive};

// A null reference gives the value of a default handle, so callers need no check of their own.
uint32_t HandleOf(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  if (reference != nullptr) reference->GetHandle(handle);
  return handle.GetValue();
}

// The duplicate of the reference of the handle, held; null when the
// reference was not duplicated or its duplicate is gone.
ReferencePointer FindDuplicate(const DuplicationMap& map, uint32_t sourceHandle) {
  // Handle value 0 stands for no reference and is never looked up. The map yields only a handle
  // value, which is resolved here, so a copy deleted since then comes back as null.
  uint32_t duplicate = 0;
  if (sourceHandle == 0 || !map.Lookup(sourceHandle, duplicate)) return ReferencePointer();
  return MakeReferencePointerFromConstHandle(QXPointerHandle<QRNObjectREFR>(duplicate));
}

// Lets links stored as pointers use the same lookup as links stored as handles; a null link simply
// has no duplicate.
ReferencePointer FindDuplicate(const DuplicationMap& map, QRNObjectREFR* source) {
  return source != nullptr ? FindDuplicate(map, HandleOf(source)) : ReferencePointer();
}

bool IsLight(const QRNForm* base) { return base != nullptr && base->GetFormTypeByte() == kFormTypeLIGH; }

// Any answer other than Yes counts as a refusal. The format must take exactly one 32-bit unsigned
// value, and snprintf cuts a text longer than 255 characters.
bool Confirm(const char* format, uint32_t formID) {
  char text[256];
  std::snprintf(text, sizeof text, format, formID);
  return ShowMessageBox(text, "Please confirm", MB_YESNO) == IDYES;
}

// The occlusion shape of the source, rebuilt as a new shape of its own kind.
void CopyOcclusionShape(const ExtraDataList& source, ExtraDataList& target) {
  const QXOcclusionShape* shape = source.GetOcclusionShape();
  if (shape == nullptr) return;
  // The kind is tested before each static_cast, which does no check itself. A shape that is
  // neither plane nor box is not copied.
  if (shape->IsPlane()) {
    const auto* plane = static_cast<const QXOcclusionPlane*>(shape);
    target.SetOcclusionShape(
        new QXOcclusionPlane(plane->GetCenter(), plane->GetHalfWidth(), plane->GetHalfHeight(), plane->GetRotation()));
  } else if (shape->IsBox()) {
    const auto* box = static_cast<const QXOcclusionBox*>(shape);
    target.SetOcclusionShape(new QXOcclusionBox(box->GetCenter(), box->GetHalfExtents(), box->GetRotation()));
  }
}

}  // namespace

// Returns null when no reference could be created. The offset is optional, and a null one leaves
// the copy exactly on its source.
QRNObjectREFR* QRNObjectREFR::CreateCopy(const QRNPoint3* offset) {
  QXPointerHandle<QRNObjectREFR> handle;
  CreateReference(handle, kFormTypeREFR);
  ReferencePointer held = MakeReferencePointerFromConstHandle(handle);
  QRNObjectREFR* copy = held.Get();
  if (copy == nullptr) return nullptr;
  copy->SetAltered(true);
  copy->m_baseObject = m_baseObject;
  copy->m_angle = m_angle;
  // The move data starts out equal to the copy's own angle and, below, its shifted position, so
  // that it describes the copy and not the source.
  copy->SetEditorMoveAngle(m_angle.x, m_angle.y, m_angle.z);
  const QRNPoint3 shift = offset != nullptr ? *offset : QRNPoint3{};
  // A source at (100, 50, 0) with an offset of (10, 0, 0) gives a copy at (110, 50, 0).
  copy->m_position = {m_position.x + shift.x, m_position.y + shift.y, m_position.z + shift.z};
  copy->SetEditorMoveData(copy->m_position.x, copy->m_position.y, copy->m_position.z);
  if (m_scale != kDefaultScalePercent) copy->m_scale = m_scale;
  ExtraDataList& list = copy->GetExtraDataList();
  for (uint8_t type : kCopiedExtras) list.CopyExtra(m_extraData->GetExtraData(type));
  // Fade and field of view are passed on for light bases only, while the shadow depth bias further
  // down is set for every base.
  if (IsLight(m_baseObject)) {
    list.SetLightFade(m_extraData->GetLightFade());
    list.SetLightFov(m_extraData->GetLightFov());
  }
  // The multi-bound data is kept out of kCopiedExtras because it is copied only when the source
  // really has half extents.
  if (GetMultiBoundHalfExtents() != nullptr) list.CopyExtra(m_extraData->GetExtraData(kExtraMultiBoundData));
  CopyOcclusionShape(*m_extraData, list);
  if (HasDistantLOD() || copy->BaseObjectHasDistantLOD()) copy->SetHasDistantLOD(true);
  // Starts from the copy's own flags, so what creation set on it survives.
  uint32_t flags = copy->GetFlags() | (GetFlags() & kFlagsCopied);
  if ((GetFlags() & kFlagCopiedIfSet) != 0) flags |= kFlagCopiedIfSet;
  copy->SetFlags(flags);
  list.SetLightShadowDepthBias(m_extraData->GetLightShadowDepthBias());
  // The hook is optional. It runs last, when the copy already has its base, placement, extra data
  // and flags.
  if (QRNFormEditorHooks::Get().m_copyFormScripts != nullptr) QRNFormEditorHooks::Get().m_copyFormScripts(this, copy);
  return copy;
}

// Called on the source, not on the copy: this object supplies the links and the map supplies the
// copy that receives them. Most links are set only where their target was duplicated too; the
// portal, reflection and water light steps differ.
void QRNObjectREFR::FixUpDuplicate(const QXTHashMap<uint32_t, uint32_t>& map) {
  ReferencePointer held = FindDuplicate(map, this);
  QRNObjectREFR* duplicate = held.Get();
  if (duplicate == nullptr) return;
  ExtraDataList& target = duplicate->GetExtraDataList();
  // Enable parent.
  if (ReferencePointer parent = FindDuplicate(map, GetEnableStateParent()); parent.Get() != nullptr) {
    QXPointerHandle<QRNObjectREFR> parentHandle;
    parent->GetHandle(parentHandle);
    target.SetEnableStateParent(parentHandle);
    target.SetEnableStateParentFlag(kOppositeStateBit, m_extraData->IsEnableStateParentFlag(kOppositeStateBit));
    // The link is kept on both sides: the child names its parent, and the parent lists the child.
    parent->GetExtraDataList().AddEnableStateChild(duplicate);
  }
  // Random teleport marker.
  if (ReferencePointer marker = FindDuplicate(map, GetRandomTeleportMarker()); marker.Get() != nullptr) {
    duplicate->SetRandomTeleportMarker(marker.Get());
  }
  // Linked references, under the same keywords.
  if (const auto* links = m_extraData->Find<ExtraLinkedRef>()) {
    // The pairs are copied first, so the walk does not depend on the source's list while links are
    // being set.
    const std::vector<LinkedRefPair> pairs = links->GetLinks();
    for (const LinkedRefPair& pair : pairs) {
      if (ReferencePointer linked = FindDuplicate(map, pair.m_reference); linked.Get() != nullptr) {
        target.SetLinkedRef(linked.Get(), pair.m_keyword);
      }
    }
  }
  // Portal sides: a duplicated room gives way to its duplicate, another room stays.
  if (m_extraData->GetPortalRefData() != nullptr) {
    for (uint32_t side = 0; side < 2; ++side) {
      QXPointerHandle<QRNObjectREFR> roomHandle;
      m_extraData->GetPortalConnection(roomHandle, side);
      ReferencePointer room = FindDuplicate(map, roomHandle.GetValue());
      // Falling back to the source's own room keeps the copied portal connected. With rooms A and
      // B where only A was duplicated, the new portal joins A's duplicate to B.
      if (room.Get() == nullptr) room = MakeReferencePointerFromConstHandle(roomHandle);
      if (room.Get() == nullptr) continue;
      QXPointerHandle<QRNObjectREFR> handle;
      room->GetHandle(handle);
      target.SetPortalConnection(side, handle);
      // The room records the duplicate as a user, whether it is a duplicated room or the original
      // one.
      room->AddFormUser(duplicate);
    }
  }
  // Occlusion-plane links.
  for (uint32_t index = 0; index < 4; ++index) {
    QXPointerHandle<QRNObjectREFR> planeHandle;
    m_extraData->GetOcclusionPlaneLink(planeHandle, index);
    ReferencePointer plane = FindDuplicate(map, planeHandle.GetValue());
    // A plane that was not duplicated leaves this slot alone; the other links keep their index.
    if (plane.Get() == nullptr) continue;
    QXPointerHandle<QRNObjectREFR> handle;
    plane->GetHandle(handle);
    target.SetOcclusionPlaneLink(handle, index);
    plane->AddFormUser(duplicate);
  }
  // Activate parents.
  if (const QXSimpleList<ActivateParentEntry*>* parents = m_extraData->GetActivateParents()) {
    bool added = false;
    for (const ActivateParentEntry* entry : *parents) {
      ReferencePointer parent = FindDuplicate(map, entry->m_parent);
      if (parent.Get() == nullptr) continue;
      target.SetActivateParent(parent.Get(), entry->m_delay);
      parent->GetExtraDataList().AddActivateRefChild(duplicate);
      added = true;
    }
    // The flag is taken over only if at least one activate parent was, since it says nothing
    // without a parent.
    if (added) target.SetActivateParentFlag(m_extraData->IsActivateParentFlagSet());
  }
  // Teleport: the duplicate door pair keeps the marker's offset from the door.
  TeleportData* teleport = GetTeleportData();
  QRNObjectREFR* linkedDoor = teleport != nullptr ? teleport->GetLinkedDoor() : nullptr;
  if (ReferencePointer door = FindDuplicate(map, linkedDoor); door.Get() != nullptr) {
    TeleportData* copied = duplicate->GetOrCreateTeleportData();
    copied->SetLinkedDoor(door.Get());
    // This puts the marker at the new door first; the position and rotation set below then replace
    // that default.
    copied->PlaceMarkerAtDoor();
    const QRNPoint3& doorPosition = door->GetPosition();
    const QRNPoint3& markerPosition = teleport->GetMarkerPosition();
    const QRNPoint3& linkedPosition = linkedDoor->GetPosition();
    // New position = new door + (old marker - old door). With the old door at x 100, its marker at
    // 150 and the new door at 400, the marker goes to 400 + 150 - 100 = 450.
    copied->SetMarkerPosition({doorPosition.x + markerPosition.x - linkedPosition.x,
                               doorPosition.y + markerPosition.y - linkedPosition.y,
                               doorPosition.z + markerPosition.z - linkedPosition.z});
    copied->SetMarkerRotation(teleport->GetMarkerRotation());
    if (QRNObjectREFR* marker = copied->GetMarker()) marker->Update3DPosition();
  }
  // Reflections.
  if (const ExtraReflectedRefs* reflected = m_extraData->GetReflectedRefs();
      reflected != nullptr && !reflected->IsEmpty() &&
      Confirm("Duplicate contents of reference %08X's reflected/refracted lists?", GetFormID())) {
    const std::vector<uint32_t> handles = reflected->GetHandles();
    for (uint32_t value : handles) {
      ReferencePointer reference = MakeReferencePointerFromConstHandle(QXPointerHandle<QRNObjectREFR>(value));
      // A reference that cannot be checked out is skipped before anything is changed, so neither
      // side gets a half-made link.
      if (reference.Get() == nullptr || !reference->TryCheckOut()) continue;
      reference->SetAltered(true);
      reference->GetExtraDataList().SetReflectorRef(duplicate, true);
      target.SetReflectedRef(reference.Get(), true);
    }
  }
  // Water lights.
  if (const ExtraWaterLightRefs* lights = m_extraData->GetWaterLightRefs();
      lights != nullptr && !lights->IsEmpty() &&
      Confirm("Duplicate contents of reference %08X's reflected light list?", GetFormID())) {
    std::vector<QRNObjectREFR*> ordered;
    for (QRNObjectREFR* light : lights->GetReferences()) ordered.push_back(light);
    // Each add goes first: adding from the back keeps the source's order.
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) target.SetWaterLightRef(*it, true);
  }
  if (const CollisionRecord* layer = m_extraData->GetCollisionData()) {
    // The duplicate gets a record of its own, so a later change to one reference's collision data
    // does not reach the other.
    target.SetCollisionData(std::make_unique<CollisionRecord>(*layer));
  }
  // Comes after the linked references have been set, the same order AddWaterCurrentMarker uses.
  target.RegisterAsLinkedRefChild(duplicate);
  const uint32_t kept = GetFlags() & kFlagKeptKeyframed;
  duplicate->SetFlags((duplicate->GetFlags() & ~kFlagKeptKeyframed) | kept);
}

// Every pair has to be in the map before this is called, since each source looks up the others'
// copies in it.
void FixUpDuplicatedReferences(const QXTHashMap<uint32_t, uint32_t>& map) {
  QXTArray<uint32_t> copies;
  QXTHashMap<uint32_t, uint32_t> sourceToCopy;
  for (auto it = map.Begin(); !it.IsEnd(); it.Next()) {
    ReferencePointer source = MakeReferencePointerFromConstHandle(QXPointerHandle<QRNObjectREFR>(*it.GetKey()));
    ReferencePointer copy = MakeReferencePointerFromConstHandle(QXPointerHandle<QRNObjectREFR>(*it.GetValue()));
    // A pair with either side gone is left out here and also from what the hook receives.
    if (source.Get() == nullptr || copy.Get() == nullptr) continue;
    source->FixUpDuplicate(map);
    // This second map holds form IDs, whereas the map passed in holds handle values.
    sourceToCopy.Insert(source->GetFormID(), copy->GetFormID());
    copies.Add(copy->GetFormID());
  }
  // The hook runs once for the whole group, after all links are fixed up, and not at all when no
  // pair was left.
  if (copies.GetSize() > 0 && QRNFormEditorHooks::Get().m_remapCopiedReferences != nullptr) {
    QRNFormEditorHooks::Get().m_remapCopiedReferences(copies, sourceToCopy);
  }
}
