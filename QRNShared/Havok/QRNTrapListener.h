#pragma once
// QRNTrapListener: the trap and trigger listener of a cell's physics world.
// Actors touching trap objects (zones) get one entered event, hit events at
// most every "fTrapHitEventDelayMS:Havok" milliseconds while they touch and
// a left event when the contact ends; references standing in trigger
// phantoms get trigger events at most every "fTriggerEventDelayMS:Havok"
// milliseconds, one enter event and one leave event. The events go out
// through entries 44-47 of the AI event-source table. The world's thread.

#include <cstdint>

#include "QRNShared/Havok/VLTZoneTargetListener.h"
#include "QRNShared/Havok/phxTrapListener.h"
#include "QXSystem/QXPointerHandle.h"

class QRNObjectREFR;
class phxWorld;

class QRNTrapListener : public VLTZoneTargetListener, public phxTrapListener {
 public:
  // The collision layers the listener knows.
  static constexpr uint32_t kLayerTrap = 14;
  static constexpr uint32_t kLayerCloudTrap = 16;
  static constexpr uint32_t kLayerCharController = 30;

  explicit QRNTrapListener(phxWorld* world);

  std::unique_ptr<ZoneEntry> CreateZoneEntry(const QRNReferenceHandle& handle, hkpEntity* collidable) override;
  std::unique_ptr<TargetEntry> CreateTrapTargetEntry(const QRNReferenceHandle& handle, hkpEntity* collidable) override;

  void entityAddedCallback(hkpEntity*) override {}
  // A phantom on a trigger layer that stands for a reference becomes a trigger.
  void PhantomAdded(phxPhantom* phantom) override;
  // A trap leaving drops its zone; an actor's controller leaving drops it from every zone.
  void entityRemovedCallback(hkpEntity* entity) override;
  // Contact begun: an actor touching a trap object is a target of its zone.
  bool ContactBegun(const hkpContactPointEvent& event) override;
  // Contact ended: the target leaves the zone with a left event.
  bool ContactEnded(const hkpContactPointEvent& event) override;
  // Triggers first, then every zone's targets; the drain-all flag is cleared.
  void Step(float seconds) override;

  // The reference of the scene object behind a kit entity (null when none).
  QRNObjectREFR* ReferenceOf(const hkpEntity* entity) const;
  // Milliseconds of the clock the delays are measured on (the process's steady clock).
  static double Now();
  // Moves that clock on by the milliseconds (tests; 0 at start).
  static void AdvanceClockForTests(double milliseconds);
  // Whether a trigger's waiting enter or leave event about the reference is
  // sent: not while its 3D is queued or its load was cancelled.
  static bool IsSettledForEvents(const QRNObjectREFR& reference);

 private:
  void UpdateTrigger(TriggerEntry& entry, bool drainAll);
  bool TestAndTouch(TriggerEntry& entry, const hkpEntity* collidable, QRNObjectREFR* trigger);

  phxWorld* m_physicsWorld;
};

// The trap listener of the physics world of the reference's parent cell, or
// null (no reference, no cell, no world or no such listener).
QRNTrapListener* FindTrapListenerForReference(const QRNObjectREFR* reference);
