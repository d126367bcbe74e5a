/*
 * Keeps a singly linked list of zones, each owning a list of the targets that touch it. AddPair
 * finds or creates both entries through virtual factories, stores the contact data and calls the
 * target's Added; UpdateZones later lets the zones update their targets. Zones are matched by
 * collidable when a contact comes in, targets by reference handle. Removing an entry destroys it,
 * and removing a zone's last target destroys the zone too, so loops read the next pointer first
 * and callers must not keep entry pointers across a removal.
 */
#include "QRNShared/Havok/VLTZoneTargetListener.h"

#include "Platform/Havok/hkpRigidBody.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxSerializable.h"
#include "QXHavok/phxShapeCollection.h"

namespace {

// Unlinks the first entry of the list whose test holds; true when one went.
template <class Entry, class Test>
bool UnlinkFirst(std::unique_ptr<Entry>& head, Test test) {
  // Walks over the owning pointers instead of the entries, so the head and a middle entry are
  // unlinked in the same way.
  for (std::unique_ptr<Entry>* link = &head; *link != nullptr; link = &(*link)->m_next) {
    if (test(**link)) {
      // The entry is moved out first so that it lives while its successor is linked in. It then
      // owns no successor, and leaving the scope destroys this one entry, not the rest of the
      // list.
      std::unique_ptr<Entry> gone = std::move(*link);
      *link = std::move(gone->m_next);
      return true;
    }
  }
  return false;
}

}  // namespace

// A known handle returns its entry unchanged: neither flags nor collidable are taken over, so an
// actor touching with a second body remains one target under its first body.
TargetEntry* ZoneEntry::FindOrAddTarget(const QRNReferenceHandle& handle, hkpEntity* collidable, uint32_t flags,
                                        bool& isNew, const std::function<std::unique_ptr<TargetEntry>()>& make) {
  isNew = false;
  for (TargetEntry* target = m_targets.get(); target != nullptr; target = target->m_next.get())
    if (target->m_handle == handle) return target;
  std::unique_ptr<TargetEntry> target = make();
  // A factory may decline by returning null; nothing is linked then and isNew stays false.
  if (target == nullptr) return nullptr;
  target->m_handle = handle;
  target->m_collidable = collidable;
  // ORed in, so that flags set by the factory survive.
  target->m_flags |= flags;
  target->m_next = std::move(m_targets);
  m_targets = std::move(target);
  isNew = true;
  return m_targets.get();
}

uint32_t ZoneEntry::GetTargetCount() const {
  uint32_t count = 0;
  for (const TargetEntry* target = m_targets.get(); target != nullptr; target = target->m_next.get()) ++count;
  return count;
}

void TrapEntry::UpdateTargets(phxWorld* world, bool&) {
  for (std::unique_ptr<TargetEntry>* link = &m_targets; *link != nullptr;) {
    bool removeTarget = false;
    (*link)->Update(*this, world, removeTarget);
    // After a removal link stays where it is, since it now holds the following entry; moving on as
    // well would skip that one's update.
    if (removeTarget) {
      std::unique_ptr<TargetEntry> gone = std::move(*link);
      *link = std::move(gone->m_next);
    } else {
      link = &(*link)->m_next;
    }
  }
}

VLTZoneTargetListener::~VLTZoneTargetListener() {
  // Long lists are freed one entry at a time (no deep recursion of owners).
  while (m_zones != nullptr) m_zones = std::move(m_zones->m_next);
}

// Subclasses override this to choose the zone type. A plain ZoneEntry only records its targets and
// does nothing with them in a step.
std::unique_ptr<ZoneEntry> VLTZoneTargetListener::CreateZoneEntry(const QRNReferenceHandle& handle, hkpEntity* collidable) {
  auto zone = std::make_unique<ZoneEntry>();
  zone->m_handle = handle;
  zone->m_collidable = collidable;
  return zone;
}

std::unique_ptr<TargetEntry> VLTZoneTargetListener::CreateTargetEntry(const QRNReferenceHandle& handle,
                                                                      hkpEntity* collidable) {
  auto target = std::make_unique<TargetEntry>();
  target->m_handle = handle;
  target->m_collidable = collidable;
  return target;
}

uint32_t VLTZoneTargetListener::GetZoneCount() const {
  uint32_t count = 0;
  for (const ZoneEntry* zone = m_zones.get(); zone != nullptr; zone = zone->m_next.get()) ++count;
  return count;
}

ZoneEntry* VLTZoneTargetListener::AddPair(const hkpContactPointEvent& event, hkpEntity* zoneEntity,
                                          const QRNReferenceHandle& zoneHandle, hkpEntity* targetEntity,
                                          const QRNReferenceHandle& targetHandle, uint32_t flags, bool trap) {
  // Entries are later found and resolved by handle, so a pair with a null handle is not recorded
  // at all.
  if (zoneHandle.IsNull() || targetHandle.IsNull()) return nullptr;
  // 2: the zone's entry.
  ZoneEntry* zone = m_zones.get();
  while (zone != nullptr && zone->m_collidable != zoneEntity) zone = zone->m_next.get();
  // The search goes by collidable, so two bodies of one reference get a zone each, both with the
  // same handle.
  if (zone == nullptr) {
    std::unique_ptr<ZoneEntry> made = CreateZoneEntry(zoneHandle, zoneEntity);
    made->m_next = std::move(m_zones);
    m_zones = std::move(made);
    zone = m_zones.get();
  }
  // 3: the target's.
  bool isNew = false;
  TargetEntry* target = zone->FindOrAddTarget(targetHandle, targetEntity, flags, isNew, [&] {
    return trap ? CreateTrapTargetEntry(targetHandle, targetEntity) : CreateTargetEntry(targetHandle, targetEntity);
  });
  // The zone is returned even though no target was made.
  if (target == nullptr) return zone;
  // 4: where and how fast the zone was touched, and what.
  const float point[4] = {event.m_position.x, event.m_position.y, event.m_position.z, event.m_position.w};
  std::copy(point, point + 4, target->m_contactPoint);
  // Cleared first, so a zone that is no rigid body reports no speed instead of the one from an
  // earlier contact.
  std::fill(target->m_zoneVelocity, target->m_zoneVelocity + 4, 0.0f);
  if (auto* body = dynamic_cast<hkpRigidBody*>(zoneEntity)) {
    const hkVector4 velocity = body->getLinearVelocity();
    target->m_zoneVelocity[0] = velocity.x, target->m_zoneVelocity[1] = velocity.y;
    target->m_zoneVelocity[2] = velocity.z, target->m_zoneVelocity[3] = velocity.w;
    // The user data of a body must be null or point to its phxRigidBody wrapper; the cast cannot
    // check this.
    const auto* wrapper = reinterpret_cast<const phxRigidBody*>(body->m_userData);
    phxShape* shape = wrapper != nullptr ? wrapper->GetShapeWrapper() : nullptr;
    if (shape != nullptr) {
      auto* collection = NiDynamicCast<phxShapeCollection>(shape);
      // The key 0xFFFFFFFF means that no child was named, so the material of the whole shape is
      // used, as it is for a shape that is no collection.
      target->m_material = collection != nullptr && event.m_shapeKey != 0xFFFFFFFFu
                               ? collection->GetChildMaterial(event.m_shapeKey)
                               : shape->GetMaterial();
    }
  }
  // Comes last, because Added reads the contact point, velocity and material stored above.
  target->Added(*zone, m_world, isNew);
  return zone;
}

// May destroy the zone, so the caller must not use its pointer afterwards without knowing that
// targets remain.
void VLTZoneTargetListener::RemoveTarget(ZoneEntry* zone, const QRNReferenceHandle& target) {
  if (zone == nullptr || target.IsNull()) return;
  UnlinkFirst(zone->m_targets, [&](const TargetEntry& entry) { return entry.m_handle == target; });
  if (zone->m_targets == nullptr) UnlinkFirst(m_zones, [zone](const ZoneEntry& entry) { return &entry == zone; });
}

void VLTZoneTargetListener::RemoveTargetEverywhere(const QRNReferenceHandle& target) {
  for (ZoneEntry* zone = m_zones.get(); zone != nullptr;) {
    // Read first, because RemoveTarget can destroy the zone.
    ZoneEntry* next = zone->m_next.get();
    RemoveTarget(zone, target);
    zone = next;
  }
}

ZoneEntry* VLTZoneTargetListener::RemoveTargetFromZone(const hkpEntity* zoneCollidable, const QRNReferenceHandle& target,
                                                       bool& found) {
  found = false;
  for (ZoneEntry* zone = m_zones.get(); zone != nullptr; zone = zone->m_next.get()) {
    if (zone->m_collidable != zoneCollidable) continue;
    // Reports that the zone exists, not that the target was in it.
    found = true;
    // Worked out before the removal, since the zone may not be readable afterwards. A zone whose
    // one target matches gives null; with two targets the zone is returned, holding the other.
    const bool last = zone->m_targets != nullptr && zone->m_targets->m_next == nullptr &&
                      zone->m_targets->m_handle == target;
    RemoveTarget(zone, target);
    return last ? nullptr : zone;
  }
  return nullptr;
}

// The zone's targets are destroyed with it, without a call to them.
void VLTZoneTargetListener::RemoveZone(const QRNReferenceHandle& zone) {
  UnlinkFirst(m_zones, [&](const ZoneEntry& entry) { return entry.m_handle == zone; });
}

void VLTZoneTargetListener::RemoveZoneOf(const hkpEntity* zoneCollidable) {
  UnlinkFirst(m_zones, [&](const ZoneEntry& entry) { return entry.m_collidable == zoneCollidable; });
}

void VLTZoneTargetListener::RemoveTargetEverywhereOf(const hkpEntity* targetCollidable) {
  for (ZoneEntry* zone = m_zones.get(); zone != nullptr;) {
    ZoneEntry* next = zone->m_next.get();
    for (const TargetEntry* target = zone->m_targets.get(); target != nullptr; target = target->m_next.get()) {
      if (target->m_collidable == targetCollidable) {
        RemoveTarget(zone, target->m_handle);
        // The entry, and perhaps the zone, has just been destroyed, so the inner loop must not go
        // on. The outer one continues from the saved next.
        break;
      }
    }
    zone = next;
  }
}

void VLTZoneTargetListener::UpdateZones() {
  for (ZoneEntry* zone = m_zones.get(); zone != nullptr;) {
    // Saved before the update, as a zone left without targets is dropped below.
    ZoneEntry* next = zone->m_next.get();
    bool remove = false;
    zone->UpdateTargets(m_world, remove);
    if (zone->m_targets == nullptr) RemoveZone(zone->m_handle);
    zone = next;
  }
}
