#pragma once
// VLTZoneTargetListener: the zones (trap objects) that actors touch and, for
// each zone, the targets touching it. Entries name references by their
// handles and resolve them only while they act. The physics world's thread.

#include <cstdint>
#include <functional>
#include <memory>

#include "Platform/Havok/hkpWorld.h"
#include "QXSystem/QXPointerHandle.h"

class QRNObjectREFR;
class phxWorld;
struct ZoneEntry;

using QRNReferenceHandle = QXPointerHandle<QRNObjectREFR>;

// The node every zone and target entry is: flags, the next entry, the kit
// collidable (entity) the entry is about and the reference's handle.
template <class Handle>
struct phxTTNode {
  virtual ~phxTTNode() = default;
  uint32_t m_flags = 0;
  hkpEntity* m_collidable = nullptr;
  Handle m_handle;
};

// A target touching a zone: the contact point, the zone's velocity (the
// kit's units) and the material of the zone's part that was touched.
struct TargetEntry : phxTTNode<QRNReferenceHandle> {
  std::unique_ptr<TargetEntry> m_next;
  float m_contactPoint[4] = {};
  float m_zoneVelocity[4] = {};
  uint32_t m_material = 0;
  // Called once a step while the target touches the zone; remove ends the entry.
  virtual void Update(ZoneEntry& zone, phxWorld* world, bool& remove) {
    (void)zone, (void)world, (void)remove;
  }
  // Called on every contact; isNew on the first.
  virtual void Added(ZoneEntry& zone, phxWorld* world, bool isNew) { (void)zone, (void)world, (void)isNew; }
};

struct ZoneEntry : phxTTNode<QRNReferenceHandle> {
  std::unique_ptr<ZoneEntry> m_next;
  std::unique_ptr<TargetEntry> m_targets;  // newest first
  // The target of handle, or a new one (made by make, flags ORed in) at the front.
  TargetEntry* FindOrAddTarget(const QRNReferenceHandle& handle, hkpEntity* collidable, uint32_t flags, bool& isNew,
                               const std::function<std::unique_ptr<TargetEntry>()>& make);
  virtual void UpdateTargets(phxWorld* world, bool& remove) { (void)world, (void)remove; }
  uint32_t GetTargetCount() const;
};

// A trap zone: its targets are updated every step.
struct TrapEntry : ZoneEntry {
  void UpdateTargets(phxWorld* world, bool& remove) override;
};

class VLTZoneTargetListener {
 public:
  VLTZoneTargetListener() = default;
  virtual ~VLTZoneTargetListener();
  VLTZoneTargetListener(const VLTZoneTargetListener&) = delete;
  VLTZoneTargetListener& operator=(const VLTZoneTargetListener&) = delete;

  virtual std::unique_ptr<ZoneEntry> CreateZoneEntry(const QRNReferenceHandle& handle, hkpEntity* collidable);
  virtual std::unique_ptr<TargetEntry> CreateTargetEntry(const QRNReferenceHandle& handle, hkpEntity* collidable);
  // The target of a trap contact (a plain target here).
  virtual std::unique_ptr<TargetEntry> CreateTrapTargetEntry(const QRNReferenceHandle& handle, hkpEntity* collidable) {
    return CreateTargetEntry(handle, collidable);
  }

  // Records a contact between zone and target (zoneEntity, targetEntity):
  // the zone's entry (made at the front when new), the target's (a trap
  // target with trap set), the contact point, the zone's velocity and
  // material; then the target's Added. Null when either handle is null.
  ZoneEntry* AddPair(const hkpContactPointEvent& event, hkpEntity* zoneEntity, const QRNReferenceHandle& zone,
                     hkpEntity* targetEntity, const QRNReferenceHandle& target, uint32_t flags, bool trap);
  // Drops the zone's first target of handle; a zone left without targets goes too.
  void RemoveTarget(ZoneEntry* zone, const QRNReferenceHandle& target);
  void RemoveTargetEverywhere(const QRNReferenceHandle& target);
  // The zone of the collidable after RemoveTarget on it (null when none, or when the zone went).
  ZoneEntry* RemoveTargetFromZone(const hkpEntity* zoneCollidable, const QRNReferenceHandle& target, bool& found);
  void RemoveZone(const QRNReferenceHandle& zone);
  // The same by the kit collidable, for bodies whose reference can no longer be found (leaving the world).
  void RemoveZoneOf(const hkpEntity* zoneCollidable);
  void RemoveTargetEverywhereOf(const hkpEntity* targetCollidable);

  ZoneEntry* GetFirstZone() const { return m_zones.get(); }
  uint32_t GetZoneCount() const;
  void SetWorld(phxWorld* world) { m_world = world; }
  phxWorld* GetZoneWorld() const { return m_world; }

 protected:
  // Each zone's targets updated (zones left without targets are dropped).
  void UpdateZones();

 private:
  std::unique_ptr<ZoneEntry> m_zones;  // newest first
  phxWorld* m_world = nullptr;
};
