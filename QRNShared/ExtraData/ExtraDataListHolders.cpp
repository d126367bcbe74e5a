// ExtraDataList: the typed operations of the extras that hold one owned or
// counted object: inventory changes, ragdoll data, actor cause, follower
// breadcrumbs, primitives, patrol data, the cell's 3D, multibounds and
// occlusion shapes.

#include "QRNShared/ExtraData/ExtraDataList.h"

#include "QRNShared/ExtraData/ExtraDataClasses.h"
#include "QRNShared/ExtraData/ExtraDataListInternal.h"
#include "QXMain/QXCurrent.h"

namespace {

// Gives Extra (created when absent) data to own, the record held before
// destroyed and freed; null removes the extra. The extra, or null after a removal.
template <class Extra, class Data>
Extra* SetOwnedRecord(ExtraDataList& list, std::unique_ptr<Data> data) {
  EXTRA_DATA_MEMORY_CONTEXT();
  Extra* extra = list.Find<Extra>();
  // A null record never creates an extra, so clearing data that was never set leaves the list
  // untouched and still returns null.
  if (data == nullptr) {
    if (extra != nullptr) list.RemoveExtra(extra, true);
    return nullptr;
  }
  if (extra != nullptr) {
    // The extra object stays in the list and only its record changes. A pointer to the extra from
    // an earlier call still points to it, while a pointer to the earlier record is dead.
    extra->SetData(std::move(data));
    return extra;
  }
  return static_cast<Extra*>(list.AddExtra(new Extra(std::move(data))));
}

}  // namespace

// Null has two sources that look alike to the caller: no such extra in the list, or an extra that
// holds a null value.
InventoryChanges* ExtraDataList::GetInventoryChanges() const {
  const ExtraContainerChanges* extra = Find<ExtraContainerChanges>();
  return extra != nullptr ? extra->GetValue() : nullptr;
}

void ExtraDataList::SetInventoryChanges(InventoryChanges* changes) {
  // Null is ignored here rather than treated as a removal, unlike in most setters below. Dropping
  // the changes goes through RemoveInventoryChanges.
  if (changes == nullptr) return;
  EXTRA_DATA_MEMORY_CONTEXT();
  if (ExtraContainerChanges* extra = Find<ExtraContainerChanges>()) {
    extra->SetValue(changes);
  } else {
    AddExtra(new ExtraContainerChanges(changes));
  }
}

void ExtraDataList::RemoveInventoryChanges() { RemoveExtra(kExtraContainerChanges); }

RagDollData* ExtraDataList::GetRagDollData() const {
  const ExtraRagDollData* extra = Find<ExtraRagDollData>();
  return extra != nullptr ? extra->GetRecord() : nullptr;
}

// The caller keeps its record, since the list works on a copy. An existing copy is overwritten in
// place, so a pointer from GetRagDollData stays usable across a later call with a non-null record.
void ExtraDataList::SetRagDollData(const RagDollData* record) {
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraRagDollData* extra = Find<ExtraRagDollData>();
  if (record == nullptr) {
    if (extra != nullptr) RemoveExtra(extra, true);
    return;
  }
  if (extra != nullptr && extra->GetRecord() != nullptr) {
    // A caller may pass back the very record that GetRagDollData returned. That case changes
    // nothing and must not reach CopyFrom with source and target the same.
    if (extra->GetRecord() != record) extra->GetRecord()->CopyFrom(*record);
    return;
  }
  // Reached with an extra only when it holds no record. It is dropped and a new one built, because
  // the record is handed over through the constructor.
  if (extra != nullptr) RemoveExtra(extra, true);
  auto copy = std::make_unique<RagDollData>();
  // The fresh record is initialised before it becomes the target of a copy. The in-place path
  // above skips this step because its record already exists.
  copy->Initialize();
  copy->CopyFrom(*record);
  AddExtra(new ExtraRagDollData(std::move(copy)));
}

ExtraActorCause* ExtraDataList::GetActorCauseExtra() const { return Find<ExtraActorCause>(); }

void ExtraDataList::SetActorCause(ActorCauseRecord* cause) {
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraActorCause* extra = Find<ExtraActorCause>();
  if (cause == nullptr) {
    if (extra != nullptr) RemoveExtra(extra, true);
    return;
  }
  // Creation and replacement meet in the SetCause call below: a new extra starts without a cause
  // and gets it there, just as an existing one does.
  if (extra == nullptr) extra = static_cast<ExtraActorCause*>(AddExtra(new ExtraActorCause()));
  extra->SetCause(cause);
}

// Creates an empty extra on the first call and hands out that same extra on later ones, until it
// is removed from the list.
ExtraFollowerSwimBreadcrumbs* ExtraDataList::GetOrCreateFollowerSwimBreadcrumbs() {
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraFollowerSwimBreadcrumbs* extra = Find<ExtraFollowerSwimBreadcrumbs>();
  if (extra == nullptr) {
    extra = static_cast<ExtraFollowerSwimBreadcrumbs*>(AddExtra(new ExtraFollowerSwimBreadcrumbs()));
  }
  return extra;
}

VLTPrimitive* ExtraDataList::GetPrimitive() const {
  const ExtraPrimitive* extra = Find<ExtraPrimitive>();
  return extra != nullptr ? extra->GetPrimitive() : nullptr;
}

void ExtraDataList::AddPrimitive(std::unique_ptr<VLTPrimitive> primitive) {
  // A null primitive leaves the list as it is. Taking an existing one away is the job of
  // RemovePrimitive.
  if (primitive == nullptr) return;
  EXTRA_DATA_MEMORY_CONTEXT();
  AddExtra(new ExtraPrimitive(std::move(primitive)));
}

void ExtraDataList::RemovePrimitive() { RemoveExtra(kExtraPrimitive); }

PatrolPointData* ExtraDataList::GetPatrolRefData() const {
  const ExtraPatrolRefData* extra = Find<ExtraPatrolRefData>();
  return extra != nullptr ? extra->GetRecord() : nullptr;
}

void ExtraDataList::SetPatrolRefData(std::unique_ptr<PatrolPointData> record) {
  EXTRA_DATA_MEMORY_CONTEXT();
  // Extras of this type are removed before the new record is looked at, so the record arrives in a
  // fresh extra and a null record amounts to a plain removal.
  RemoveExtra(kExtraPatrolRefData);
  if (record != nullptr) AddExtra(new ExtraPatrolRefData(std::move(record)));
}

NiNode* ExtraDataList::GetCell3D() const {
  const ExtraCell3D* extra = Find<ExtraCell3D>();
  // The downcast relies on SetCell3D, whose parameter type lets nothing but a NiNode or null into
  // the extra.
  return extra != nullptr ? static_cast<NiNode*>(extra->GetValue()) : nullptr;
}

// Clearing takes two steps. After a node was set, the first call with null empties the extra but
// leaves it in the list, and a second call with null removes the extra itself. GetCell3D returns
// null after either call, so readers see no difference.
void ExtraDataList::SetCell3D(NiNode* node) {
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraCell3D* extra = Find<ExtraCell3D>();
  if (node != nullptr) {
    if (extra != nullptr) {
      extra->SetValue(node);
    } else {
      AddExtra(new ExtraCell3D(node));
    }
  } else if (extra != nullptr && extra->GetValue() != nullptr) {
    extra->SetValue(nullptr);
  } else if (extra != nullptr) {
    RemoveExtra(extra, true);
  }
}

QXMultiBoundNode* ExtraDataList::GetMultiBound() const {
  const ExtraMultiBound* extra = Find<ExtraMultiBound>();
  // The cast depends on SetMultiBound being given a QXMultiBoundNode. Storing another type in this
  // extra would break every reader of this method.
  return extra != nullptr ? static_cast<QXMultiBoundNode*>(extra->GetValue()) : nullptr;
}

void ExtraDataList::SetMultiBound(QXMultiBoundNode* node) { SetCountedObject<ExtraMultiBound>(*this, node); }

QXOcclusionShape* ExtraDataList::GetOcclusionShape() const {
  const ExtraOcclusionShape* extra = Find<ExtraOcclusionShape>();
  return extra != nullptr ? static_cast<QXOcclusionShape*>(extra->GetValue()) : nullptr;
}

void ExtraDataList::SetOcclusionShape(QXOcclusionShape* shape) { SetCountedObject<ExtraOcclusionShape>(*this, shape); }

TeleportData* ExtraDataList::GetTeleport() const {
  const ExtraTeleport* extra = Find<ExtraTeleport>();
  return extra != nullptr ? extra->GetData() : nullptr;
}

// Ownership of data passes to the extra. The result is null when data is null, so a caller that
// may pass null has to check it before use.
ExtraTeleport* ExtraDataList::SetTeleport(std::unique_ptr<TeleportData> data) {
  return SetOwnedRecord<ExtraTeleport>(*this, std::move(data));
}

void ExtraDataList::RemoveTeleport() { RemoveExtra(kExtraTeleport); }

MapMarkerData* ExtraDataList::GetMapMarker() const {
  const ExtraMapMarker* extra = Find<ExtraMapMarker>();
  return extra != nullptr ? extra->GetData() : nullptr;
}

ExtraMapMarker* ExtraDataList::SetMapMarker(std::unique_ptr<MapMarkerData> data) {
  return SetOwnedRecord<ExtraMapMarker>(*this, std::move(data));
}

ExtraLightRecord* ExtraDataList::GetLight() const {
  const ExtraLight* extra = Find<ExtraLight>();
  return extra != nullptr ? extra->GetRecord() : nullptr;
}

void ExtraDataList::RemoveLight() { RemoveExtra(kExtraLight); }

DecalGroupRecord* ExtraDataList::GetDecalGroup() const {
  const ExtraDecalGroup* extra = Find<ExtraDecalGroup>();
  return extra != nullptr ? extra->GetGroup() : nullptr;
}

void ExtraDataList::SetRoomRefDataFlag(uint32_t flag) {
  // The flag is stored as 0 or 1, whatever the caller passes: 8 becomes 1. Without a room record
  // the call does nothing and creates none.
  if (RoomRecord* record = GetRoomRefData()) record->m_flag = flag != 0 ? 1 : 0;
}

void ExtraDataList::RemoveRoomRefDataMember(uint32_t roomHandle) {
  RoomRecord* record = GetRoomRefData();
  if (record == nullptr) return;
  record->m_linkedRooms.Remove(roomHandle);
  const auto* head = record->m_linkedRooms.GetHead();
  // The head node is part of the list and holds the first item itself, so an empty list shows as a
  // head with item 0 and no next node. The whole extra then goes, and with it the record's flag,
  // lighting template and image space; record must not be used after this line.
  if (head->m_item == 0 && head->m_next == nullptr) RemoveExtra(kExtraRoomRefData);
}

void ExtraDataList::SetRoomLightingTemplate(QRNForm* lightingTemplate) {
  // A record is created only when there is a template to store. Passing null on a list without a
  // record therefore adds nothing, while on an existing record it clears the field and keeps the
  // rest.
  if (GetRoomRefData() == nullptr && lightingTemplate != nullptr) SetRoomRefData(std::make_unique<RoomRecord>());
  // The record is fetched again because the line above may just have given a new one to the list.
  if (RoomRecord* record = GetRoomRefData()) record->m_lightingTemplate = lightingTemplate;
}

void ExtraDataList::SetRoomImageSpace(QRNForm* imageSpace) {
  // The same creation rule as for the lighting template: whichever of the two is set first makes
  // the record, and the other then shares it.
  if (GetRoomRefData() == nullptr && imageSpace != nullptr) SetRoomRefData(std::make_unique<RoomRecord>());
  if (RoomRecord* record = GetRoomRefData()) record->m_imageSpace = imageSpace;
}

QRNForm* ExtraDataList::GetRoomLightingTemplate() const {
  const RoomRecord* record = GetRoomRefData();
  return record != nullptr ? record->m_lightingTemplate : nullptr;
}

QRNForm* ExtraDataList::GetRoomImageSpace() const {
  const RoomRecord* record = GetRoomRefData();
  return record != nullptr ? record->m_imageSpace : nullptr;
}

bool ExtraDataList::IsRoomRefDataFlaggedOrEmpty() const {
  const RoomRecord* record = GetRoomRefData();
  // A missing record counts as empty. The result is false only for a record whose flag is 0 and
  // which links at least one room.
  return record == nullptr || record->m_flag != 0 || record->m_linkedRooms.IsEmpty();
}

void ExtraDataList::SetWaterHandle(const ExtraRefHandle& handle) {
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraWaterData* extra = Find<ExtraWaterData>();
  if (extra == nullptr) {
    // A null handle is no reason to create the extra. On an existing extra it is stored like any
    // other value and the extra stays, since it also carries the auto water, the physics object
    // and the current.
    if (handle.IsNull()) return;
    extra = static_cast<ExtraWaterData*>(AddExtra(new ExtraWaterData()));
  }
  extra->m_handle = handle;
}

void ExtraDataList::GetWaterHandle(ExtraRefHandle& out) const {
  const ExtraWaterData* extra = Find<ExtraWaterData>();
  // The output is written in both cases, so a handle left over from an earlier call cannot survive
  // as a stale result.
  out = extra != nullptr ? extra->m_handle : ExtraRefHandle();
}

void ExtraDataList::SetAutoWater(VLTWaterCollisionManager::phxAutoWater* autoWater) {
  ExtraWaterData* extra = Find<ExtraWaterData>();
  if (extra == nullptr) {
    // As with the handle, clearing a value that has no extra to live in ends here.
    if (autoWater == nullptr) return;
    EXTRA_DATA_MEMORY_CONTEXT();
    extra = static_cast<ExtraWaterData*>(AddExtra(new ExtraWaterData()));
  }
  extra->m_autoWater = autoWater;
}

VLTWaterCollisionManager::phxAutoWater* ExtraDataList::GetAutoWater() const {
  const ExtraWaterData* extra = Find<ExtraWaterData>();
  return extra != nullptr ? extra->m_autoWater : nullptr;
}

void ExtraDataList::SetWaterPhysicsObject(hkReferencedObject* object) {
  ExtraWaterData* extra = Find<ExtraWaterData>();
  if (extra == nullptr) {
    if (object == nullptr) return;
    EXTRA_DATA_MEMORY_CONTEXT();
    extra = static_cast<ExtraWaterData*>(AddExtra(new ExtraWaterData()));
  }
  // The object goes through the extra's setter and not straight into a member, unlike the handle
  // and the auto water.
  extra->SetPhysicsObject(object);
}

hkReferencedObject* ExtraDataList::GetWaterPhysicsObject() const {
  const ExtraWaterData* extra = Find<ExtraWaterData>();
  return extra != nullptr ? extra->GetPhysicsObject() : nullptr;
}

// The capacity matters only when a current is created. If one with capacity 1 exists, a call
// asking for 8 returns that one unchanged. With create false the list is never altered.
QXCurrent* ExtraDataList::GetOrCreateWaterCurrent(bool create, uint32_t capacity) {
  ExtraWaterData* extra = Find<ExtraWaterData>();
  if (extra != nullptr && extra->GetCurrent() != nullptr) return extra->GetCurrent();
  if (!create) return nullptr;
  EXTRA_DATA_MEMORY_CONTEXT();
  // An extra may already exist without a current, for instance after SetWaterHandle. It is reused,
  // so its other members are kept.
  if (extra == nullptr) extra = static_cast<ExtraWaterData*>(AddExtra(new ExtraWaterData()));
  extra->SetCurrent(std::make_unique<QXCurrent>(capacity));
  // The extra owns the current and the caller only borrows this pointer.
  return extra->GetCurrent();
}

namespace {

// The extra, its current and the uniform action can each be missing. All three cases give null,
// which the velocity getters turn into a default point.
const QXCurrentAction* FirstUniformAction(const ExtraDataList& list) {
  const ExtraWaterData* extra = list.Find<ExtraWaterData>();
  const QXCurrent* current = extra != nullptr ? extra->GetCurrent() : nullptr;
  return current != nullptr ? current->FindAction(QXCurrentAction::UNIFORM, nullptr) : nullptr;
}

QRNPoint3 XYZ(const QXCurrentVector& vector) { return QRNPoint3{vector.x, vector.y, vector.z}; }

// Row 0 (flow) or row 1 (spin) of the first uniform action.
void SetCurrentRow(ExtraDataList& list, const QRNPoint3& velocity, bool spin) {
  const bool zero = velocity.x == 0.0f && velocity.y == 0.0f && velocity.z == 0.0f;
  // A zero velocity does not create a current: on a list without one, (0, 0, 0) returns at the
  // next line. On an existing current the zeros are written, which is how a velocity is cleared.
  QXCurrent* current = list.GetOrCreateWaterCurrent(!zero, QXCurrent::kDefaultCapacity);
  if (current == nullptr) return;
  QXCurrentVector row;
  row.x = velocity.x;
  row.y = velocity.y;
  row.z = velocity.z;
  if (QXCurrentAction* action = current->FindAction(QXCurrentAction::UNIFORM, nullptr)) {
    // Only the chosen row changes, so setting the spin keeps the flow set earlier, and the
    // reverse.
    CopyXYZ(row, spin ? action->spin : action->flow);
  } else {
    // A new action needs both rows. The velocity goes into its own and the other gets a default
    // vector: spin with (0, 0, 2) adds a default flow and a spin of (0, 0, 2).
    current->AddUniformAction(spin ? QXCurrentVector() : row, spin ? row : QXCurrentVector());
  }
}

}  // namespace

void ExtraDataList::GetCurrentLinearVelocity(QRNPoint3& out) const {
  const QXCurrentAction* action = FirstUniformAction(*this);
  out = action != nullptr ? XYZ(action->flow) : QRNPoint3{};
}

void ExtraDataList::GetCurrentAngularVelocity(QRNPoint3& out) const {
  const QXCurrentAction* action = FirstUniformAction(*this);
  out = action != nullptr ? XYZ(action->spin) : QRNPoint3{};
}

void ExtraDataList::SetCurrentLinearVelocity(const QRNPoint3& velocity) { SetCurrentRow(*this, velocity, false); }

void ExtraDataList::SetCurrentAngularVelocity(const QRNPoint3& velocity) { SetCurrentRow(*this, velocity, true); }
