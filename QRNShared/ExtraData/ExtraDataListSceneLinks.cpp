// Reflections, lit water, rooms, portals and water current zones: the
// ExtraDataList operations that tie a reference to waters, rooms and portals.

#include "QRNShared/ExtraData/ExtraDataList.h"

#include "QRNShared/ExtraData/ExtraDataClasses.h"
#include "QRNShared/ExtraData/ExtraDataListInternal.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXAssert.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXMain/QXPortal.h"

#include <array>

namespace {

// Null becomes handle value 0, which SetArrayHandle ignores, so the reflection setters need no
// null check of their own.
uint32_t HandleValueOf(QRNObjectREFR* reference) {
  if (reference == nullptr) return 0;
  ExtraRefHandle handle;
  reference->GetHandle(handle);
  return handle.GetValue();
}

// Handle 0 skips the lookup and yields an empty pointer, so callers test Get() before relying on
// the result.
QXHandleRefPointer<QRNObjectREFR> ResolveReference(uint32_t handle) {
  QXHandleRefPointer<QRNObjectREFR> reference;
  if (handle != 0) QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(ExtraRefHandle(handle), reference);
  return reference;
}

// The room data of the reference a handle names, or null.
const RoomRecord* RoomDataOf(QRNObjectREFR* room) {
  const ExtraDataList* list = room != nullptr ? ExtraDataList::GetFormList(room) : nullptr;
  return list != nullptr ? list->GetRoomRefData() : nullptr;
}

// The rooms a search has entered: room for 256, kept on the stack.
class VisitedRooms {
 public:
  static constexpr uint32_t kCapacity = 256;
  // Add does not look for duplicates, so a caller has to ask Contains first or the same room takes
  // up two entries.
  bool Contains(uint32_t room) const {
    for (uint32_t index = 0; index < m_count; ++index) {
      if (m_rooms[index] == room) return true;
    }
    return false;
  }
  // False (reported once) when there is no room left.
  bool Add(uint32_t room) {
    // The 257th room is refused, and m_full stays set from then on, which both limits the report
    // to one and lets SearchRooms tell a full set from a dead end.
    if (m_count == kCapacity) {
      if (!m_full) QX_REPORT("FixedSizeScatterTableAllocator: Not enough static memory for map");
      m_full = true;
      return false;
    }
    m_rooms[m_count++] = room;
    return true;
  }
  bool IsFull() const { return m_full; }

 private:
  std::array<uint32_t, kCapacity> m_rooms{};
  uint32_t m_count = 0;
  bool m_full = false;
};

// The first linked room of record that links no further, else the first one
// found below a room not yet visited. A full visited set ends the search
// without a result rather than walking rooms again.
bool SearchRooms(const RoomRecord& record, VisitedRooms& visited, ExtraRefHandle& out) {
  // The direct links are all tested before any is descended into. If the record links to B and C,
  // B links on to D and C has no links, the result is C, although B comes first.
  for (uint32_t room : record.m_linkedRooms) {
    QXHandleRefPointer<QRNObjectREFR> reference = ResolveReference(room);
    if (reference.Get() == nullptr) continue;
    const RoomRecord* data = RoomDataOf(reference.Get());
    // A linked room ends the search when it has no room data, a nonzero m_flag or no links of its
    // own. Handles that resolve to nothing were skipped above and never become the result.
    if (data == nullptr || data->m_flag != 0 || data->m_linkedRooms.IsEmpty()) {
      out.SetValue(room);
      return true;
    }
  }
  for (uint32_t room : record.m_linkedRooms) {
    if (visited.Contains(room)) continue;
    // The room is marked before the descent so that a cycle ends. With A linking to B and B back
    // to A, a search from A enters B, then A once, finds B visited and returns false. Each deeper
    // level has added one room, so kCapacity also bounds the recursion depth.
    if (!visited.Add(room)) return false;
    QXHandleRefPointer<QRNObjectREFR> reference = ResolveReference(room);
    const RoomRecord* data = RoomDataOf(reference.Get());
    if (data != nullptr && SearchRooms(*data, visited, out)) return true;
    // A false result from below is either a dead end, after which the next link is tried, or a
    // full set, which stops the search at every level.
    if (visited.IsFull()) return false;
  }
  return false;
}

// The comparison is exact: -0.0 counts as zero, while a component of 0.001 does not.
bool IsZero(const QRNPoint3& vector) { return vector.x == 0.0f && vector.y == 0.0f && vector.z == 0.0f; }

ExtraWaterCurrentZoneData* GetOrCreateZone(ExtraDataList& list) {
  EXTRA_DATA_MEMORY_CONTEXT();
  auto* zone = list.Find<ExtraWaterCurrentZoneData>();
  if (zone == nullptr) zone = static_cast<ExtraWaterCurrentZoneData*>(list.AddExtra(new ExtraWaterCurrentZoneData()));
  return zone;
}

// Appends (add) or removes the handle of an array extra of type Extra.
template <class Extra>
void SetArrayHandle(ExtraDataList& list, uint32_t handle, bool add) {
  if (handle == 0) return;
  EXTRA_DATA_MEMORY_CONTEXT();
  // Only adding creates the extra. Removing from a list without one does nothing, and an extra
  // whose last handle goes is not taken off the list here.
  Extra* extra = list.Find<Extra>();
  if (add) {
    if (extra == nullptr) extra = static_cast<Extra*>(list.AddExtra(new Extra()));
    extra->AddUnique(handle);
  } else if (extra != nullptr) {
    extra->Remove(handle);
  }
}

}  // namespace

void ExtraDataList::SetReflectorRef(QRNObjectREFR* water, bool add) {
  SetArrayHandle<ExtraReflectorRefs>(*this, HandleValueOf(water), add);
}

void ExtraDataList::SetReflectedRef(QRNObjectREFR* reference, bool add) {
  SetArrayHandle<ExtraReflectedRefs>(*this, HandleValueOf(reference), add);
}

ExtraReflectedRefs* ExtraDataList::GetReflectedRefs() const { return Find<ExtraReflectedRefs>(); }
ExtraReflectorRefs* ExtraDataList::GetReflectorRefs() const { return Find<ExtraReflectorRefs>(); }

void ExtraDataList::SetWaterLightRef(QRNObjectREFR* reference, bool add) {
  if (reference == nullptr) return;
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraWaterLightRefs* extra = Find<ExtraWaterLightRefs>();
  if (add) {
    if (extra == nullptr) extra = static_cast<ExtraWaterLightRefs*>(AddExtra(new ExtraWaterLightRefs()));
    extra->AddUnique(reference);
  } else if (extra != nullptr) {
    extra->Remove(reference);
  }
}

void ExtraDataList::SetLitWaterRef(QRNObjectREFR* reference, bool add) {
  if (reference == nullptr) return;
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraLitWaterRefs* extra = Find<ExtraLitWaterRefs>();
  if (add) {
    if (extra == nullptr) extra = static_cast<ExtraLitWaterRefs*>(AddExtra(new ExtraLitWaterRefs()));
    extra->AddUnique(reference);
  } else if (extra != nullptr && extra->Remove(reference) && extra->IsEmpty()) {
    RemoveExtra(extra, true);
  }
}

void ExtraDataList::FindRoom(ExtraRefHandle& out) const {
  // Clearing out first means every failure, including a full visited set, leaves the caller with
  // an empty handle.
  out = ExtraRefHandle();
  const RoomRecord* record = GetRoomRefData();
  if (record == nullptr || record->m_flag != 0 || record->m_linkedRooms.IsEmpty()) return;
  VisitedRooms visited;
  ExtraRefHandle found;
  if (SearchRooms(*record, visited, found)) out = found;
}

// Updates the stored handle of one side (0 or 1) and then, if a portal exists, the room on that
// side. A handle that resolves to nothing clears both.
void ExtraDataList::SetPortalConnection(uint32_t side, const ExtraRefHandle& handle) {
  if (side > 1) return;
  QXHandleRefPointer<QRNObjectREFR> reference = ResolveReference(handle.GetValue());
  PortalSidesRecord* record = GetPortalRefData();
  if (reference.Get() != nullptr) {
    if (record == nullptr) {
      SetPortalRefData(std::make_unique<PortalSidesRecord>());
      record = GetPortalRefData();
    }
    if (record != nullptr) record->m_sides[side] = handle;
  } else if (record != nullptr) {
    // Clearing a side never creates a record; only a handle that resolves does.
    record->m_sides[side] = ExtraRefHandle();
  }
  QXPortal* portal = GetPortal();
  // The record has already been updated here, so a connection is kept even while the list has no
  // portal.
  if (portal == nullptr) return;
  QXMultiBoundRoom* room = nullptr;
  if (reference.Get() != nullptr) {
    // The room the reference belongs to, or the reference itself when it is the room.
    QRNObjectREFR* roomReference = reference.Get();
    QXHandleRefPointer<QRNObjectREFR> found;
    if (const ExtraDataList* list = GetFormList(roomReference)) {
      ExtraRefHandle roomHandle;
      list->FindRoom(roomHandle);
      found = ResolveReference(roomHandle.GetValue());
      if (found.Get() != nullptr) roomReference = found.Get();
    }
    const ExtraDataList* roomList = GetFormList(roomReference);
    room = roomList != nullptr ? roomList->GetRoom() : nullptr;
  }
  // SetRooms takes both rooms at once, so the side not being changed is read back from the portal.
  // For side 1, room 0 stays as it was and room 1 becomes the one found, or null.
  portal->SetRooms(side == 0 ? room : portal->GetRoom(0), side == 1 ? room : portal->GetRoom(1));
}

QXPortal* ExtraDataList::GetPortal() const {
  const ExtraPortal* extra = Find<ExtraPortal>();
  // The cast relies on SetPortal, which stores a QXPortal in this extra.
  return extra != nullptr ? static_cast<QXPortal*>(extra->GetValue()) : nullptr;
}

void ExtraDataList::SetPortal(QXPortal* portal) { SetCountedObject<ExtraPortal>(*this, portal); }

QXMultiBoundRoom* ExtraDataList::GetRoom() const {
  const ExtraRoom* extra = Find<ExtraRoom>();
  return extra != nullptr ? static_cast<QXMultiBoundRoom*>(extra->GetValue()) : nullptr;
}

void ExtraDataList::SetRoom(QXMultiBoundRoom* room) { SetCountedObject<ExtraRoom>(*this, room); }

// With create false, a list without zone data gives null and stays unchanged.
CurrentZoneMap* ExtraDataList::GetCurrentZoneMap(bool create) {
  ExtraWaterCurrentZoneData* zone = create ? GetOrCreateZone(*this) : Find<ExtraWaterCurrentZoneData>();
  return zone != nullptr ? &zone->GetMap() : nullptr;
}

void ExtraDataList::SetCurrentZoneCell(QRNObjectCELL* cell, QXCurrentAction* action) {
  ExtraWaterCurrentZoneData* zone = Find<ExtraWaterCurrentZoneData>();
  if (zone == nullptr) {
    // A null action adds no zone data, even with a cell given. Once zone data exists, both values
    // are overwritten, nulls included.
    if (action == nullptr) return;
    zone = GetOrCreateZone(*this);
  }
  zone->m_cell = cell;
  zone->m_cellAction = action;
}

void ExtraDataList::GetCurrentZoneLinearVelocity(QRNPoint3& out) const {
  const ExtraWaterCurrentZoneData* zone = Find<ExtraWaterCurrentZoneData>();
  out = zone != nullptr ? zone->m_vectorL : QRNPoint3();
}

void ExtraDataList::GetCurrentZoneAngularVelocity(QRNPoint3& out) const {
  const ExtraWaterCurrentZoneData* zone = Find<ExtraWaterCurrentZoneData>();
  out = zone != nullptr ? zone->m_vectorR : QRNPoint3();
}

void ExtraDataList::SetCurrentZoneVectorL(const QRNPoint3& vector) {
  ExtraWaterCurrentZoneData* zone = Find<ExtraWaterCurrentZoneData>();
  if (zone == nullptr) {
    // Zero is not worth a new extra, but it does overwrite the vector of an existing one, so an
    // earlier current can be cleared.
    if (IsZero(vector)) return;
    zone = GetOrCreateZone(*this);
  }
  zone->m_vectorL = vector;
}

void ExtraDataList::SetCurrentZoneVectorR(const QRNPoint3& vector) {
  ExtraWaterCurrentZoneData* zone = Find<ExtraWaterCurrentZoneData>();
  if (zone == nullptr) {
    // The same rule as for m_vectorL: (0, 0, 0.5) creates the zone data, (0, 0, 0) only changes
    // what is there.
    if (IsZero(vector)) return;
    zone = GetOrCreateZone(*this);
  }
  zone->m_vectorR = vector;
}
