/*
 * Turns the contacts and phantom overlaps of a physics world into AI events. The contact callbacks
 * sort a pair into actor and trap and record it in the inherited zone list, where a new target
 * sends the entered event; Step then sends hits at intervals, and the end of the contact sends the
 * left event. Triggers are polled instead: a step marks the references overlapping a phantom,
 * compares them with those known from before and queues enter and leave events. Entries name
 * references by handle or form ID, so they are resolved again at each use and may turn out to be
 * gone.
 */
#include "QRNShared/Havok/QRNTrapListener.h"

#include <algorithm>
#include <chrono>

#include "Platform/Havok/hkpAabbPhantom.h"
#include "Platform/Havok/hkpCachingShapePhantom.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QRNShared/AI/AIEventSourceTable.h"
#include "QRNShared/FileIO/ModelLoader.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QXCore/QXMathConstants.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/IAssertionHandler.h"
#include "QXHavok/phxAabbPhantom.h"
#include "QXHavok/phxCachingShapePhantom.h"
#include "QXHavok/phxCollisionFilter.h"
#include "QXHavok/phxSimpleShapePhantom.h"
#include "QXHavok/phxWorld.h"
#include "QXHavok/phxWorldM.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

// Both delays are in milliseconds, the unit of Now(), and are read again at each comparison, so a
// changed setting takes effect at once.
SettingT<INISettingCollection> fTrapHitEventDelayMS(500.0f, "fTrapHitEventDelayMS:Havok");
SettingT<INISettingCollection> fTriggerEventDelayMS(500.0f, "fTriggerEventDelayMS:Havok");

// Added to each reading of Now(), so moving it shifts the hit and trigger delays together.
std::atomic<double> g_clockOffset{0.0};

using ReferencePointer = QXHandleRefPointer<QRNObjectREFR>;

// On success out holds a counted pointer, which keeps the reference alive for as long as the
// caller keeps out.
bool Resolve(const QRNReferenceHandle& handle, ReferencePointer& out) {
  return QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, out) && out != nullptr;
}

// A null reference gives a default handle, which callers recognise with IsNull().
QRNReferenceHandle HandleOf(QRNObjectREFR* reference) {
  QRNReferenceHandle handle;
  if (reference != nullptr) reference->GetHandle(handle);
  return handle;
}

// An entity that is no rigid body, or a null one, gives 0, which matches none of the three layers
// the listener knows.
uint32_t LayerOf(const hkpEntity* entity) {
  const auto* body = dynamic_cast<const hkpRigidBody*>(entity);
  return body != nullptr ? body->getCollisionFilterInfo() & phxCollisionFilter::kLayerMask : 0;
}

// An activator with an interaction keyword lets only references with that keyword in.
bool KeywordKeepsOut(const QRNObjectREFR* gate, const QRNObjectREFR* visitor) {
  const QRNForm* base = gate->GetBaseObject();
  if (base == nullptr || base->GetFormType() != kFormTypeACTI) return false;
  const QRNForm* keyword = static_cast<const QRNObjectACTI*>(base)->GetInteractionKeyword();
  return keyword != nullptr && !visitor->HasKeyword(keyword);
}

// Kind 0 is entered, 1 is left and 2 is hit. A null velocity or position leaves that field of the
// event as TrapEvent initialises it; otherwise four floats are read, so shorter arrays must not be
// passed.
void SendTrapEvent(QRNObjectREFR* trap, QRNObjectREFR* target, uint32_t kind, const float* velocity,
                   const float* position, uint32_t material, uint32_t motionType, bool flag) {
  // Both references are held while the event is delivered.
  ReferencePointer heldTrap(trap), heldTarget(target);
  TrapEvent event;
  event.m_trap = trap;
  event.m_target = target;
  event.m_kind = kind;
  if (velocity != nullptr) std::copy(velocity, velocity + 4, event.m_velocity);
  if (position != nullptr) std::copy(position, position + 4, event.m_position);
  event.m_material = material;
  event.m_motionType = motionType;
  event.m_flag = flag;
  AIEventSourceTable::GetTrapSource().SendEvent(&event);
}

// A trap's target: entered on the first contact, hit every so often while it touches.
struct TrapTargetEntry : TargetEntry {
  // Starts at the creation of the entry, so the first hit has to wait a full delay after the
  // entered event.
  double m_lastHitTime = QRNTrapListener::Now();

  void Added(ZoneEntry& zone, phxWorld*, bool isNew) override {
    // AddPair calls this on each contact, after refreshing the contact data; only the first
    // contact may send an entered event.
    if (!isNew) return;
    ReferencePointer trap, target;
    if (!Resolve(zone.m_handle, trap) || !Resolve(m_handle, target)) return;
    SendTrapEvent(trap.Get(), target.Get(), 0, m_zoneVelocity, m_contactPoint, m_material, MotionTypeOf(zone), (m_flags & 1u) != 0);
  }

  void Update(ZoneEntry& zone, phxWorld*, bool& remove) override {
    ReferencePointer target;
    if (!Resolve(m_handle, target)) {
      // The target's reference is gone, so TrapEntry::UpdateTargets unlinks this entry. No left
      // event is sent, as there is no reference left to name in it.
      remove = true;
      return;
    }
    float velocity[4] = {};
    float position[4] = {};
    const bool bit0 = (m_flags & 1u) != 0;
    if (auto* body = dynamic_cast<hkpRigidBody*>(zone.m_collidable)) {
      // With bit 0 set, the trap body's present velocity and position are reported; otherwise the
      // values AddPair stored at the latest contact. ContactBegun passes flags 0 and so does not
      // set the bit.
      const hkVector4 v = bit0 ? body->getLinearVelocity() : hkVector4{m_zoneVelocity[0], m_zoneVelocity[1], m_zoneVelocity[2], 0.0f};
      const hkVector4 p = bit0 ? body->getPosition() : hkVector4{m_contactPoint[0], m_contactPoint[1], m_contactPoint[2], 0.0f};
      velocity[0] = v.x, velocity[1] = v.y, velocity[2] = v.z;
      position[0] = p.x, position[1] = p.y, position[2] = p.z;
    } else {
      std::copy(m_contactPoint, m_contactPoint + 4, position);
      const QRNPoint3& at = target->GetPosition();
      const float scale = QXMath::kMetresPerGameUnit;
      // Without a rigid body there is no velocity to read, so the vector from the contact point to
      // the target stands in for it. The target's position is in game units and must be scaled to
      // metres before the subtraction.
      velocity[0] = at.x * scale - position[0], velocity[1] = at.y * scale - position[1];
      velocity[2] = at.z * scale - position[2];
    }
    const double now = QRNTrapListener::Now();
    // The comparison is strict. With a delay of 500 and a last hit at 1000, a step at 1500 sends
    // nothing and one at 1516 does; the next delay then counts from 1516, not from 1500.
    if (now - m_lastHitTime > double(fTrapHitEventDelayMS.GetFloat())) {
      ReferencePointer trap;
      if (Resolve(zone.m_handle, trap)) {
        SendTrapEvent(trap.Get(), target.Get(), 2, velocity, position, m_material, MotionTypeOf(zone), bit0);
      }
      // Restarted even when the trap could not be resolved, so the next try waits a full delay
      // too.
      m_lastHitTime = now;
    }
    // Runs at each step of the contact, whether or not a hit event was due.
    target->OnTrapContact(zone, *this);
  }

  static uint32_t MotionTypeOf(const ZoneEntry& zone) {
    const auto* body = dynamic_cast<const hkpRigidBody*>(zone.m_collidable);
    return body != nullptr ? uint32_t(body->getMotionType()) : 0;
  }
};

}  // namespace

// The world is kept twice: m_physicsWorld serves the lookups and queries here, while the base's
// pointer is the one handed to the entries' Added and Update. A later SetWorld changes only the
// base's.
QRNTrapListener::QRNTrapListener(phxWorld* world) : m_physicsWorld(world) { SetWorld(world); }

// A steady clock does not jump when the system time is set, so differences between two readings
// can be used as delays. The absolute value has no meaning of its own.
double QRNTrapListener::Now() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration<double, std::milli>(since).count() + g_clockOffset.load();
}

bool QRNTrapListener::IsSettledForEvents(const QRNObjectREFR& reference) {
  // The model loader's state byte: a reference whose 3D is queued or whose
  // load was cancelled is between two 3Ds, and its event is dropped. A loaded
  // one (state 2) counts as settled like one never queued (0): every
  // reference the loader brought in is in state 2.
  const uint8_t state = reference.Get3DState();
  return state != ModelLoader::kQueued && state != ModelLoader::kCancelled;
}

void QRNTrapListener::AdvanceClockForTests(double milliseconds) { g_clockOffset.store(g_clockOffset.load() + milliseconds); }

// The zone must be a TrapEntry: a plain ZoneEntry does nothing in UpdateTargets, and its targets
// would never send hits.
std::unique_ptr<ZoneEntry> QRNTrapListener::CreateZoneEntry(const QRNReferenceHandle& handle, hkpEntity* collidable) {
  auto zone = std::make_unique<TrapEntry>();
  zone->m_handle = handle;
  zone->m_collidable = collidable;
  return zone;
}

// AddPair comes here when its trap argument is true; the entry made here is what sends the entered
// and hit events.
std::unique_ptr<TargetEntry> QRNTrapListener::CreateTrapTargetEntry(const QRNReferenceHandle& handle,
                                                                    hkpEntity* collidable) {
  auto target = std::make_unique<TrapTargetEntry>();
  target->m_handle = handle;
  target->m_collidable = collidable;
  return target;
}

// Goes from the kit entity to the world's collision object and from there to the reference. Any
// missing link gives null, which callers take as a body to ignore or, on removal, to look up by
// its pointer.
QRNObjectREFR* QRNTrapListener::ReferenceOf(const hkpEntity* entity) const {
  if (entity == nullptr || m_physicsWorld == nullptr) return nullptr;
  phxCollisionObject* object = m_physicsWorld->FindObjectFor(entity);
  return object != nullptr ? QRNObjectREFR::FindReferenceForCollidable(object) : nullptr;
}

void QRNTrapListener::PhantomAdded(phxPhantom* phantom) {
  const phxCollisionFilter* filter = phxCollisionFilter::Get();
  if (phantom == nullptr || filter == nullptr) return;
  if (!filter->IsTriggerLayer(phxCollisionFilter::LayerOf(phantom->GetCollisionFilterInfo()))) return;
  // The phantom carries its owner as a raw handle value. It must resolve already at this moment,
  // or the phantom does not become a trigger.
  const QRNReferenceHandle owner(phantom->GetOwnerHandle().GetValue());
  ReferencePointer reference;
  if (owner.IsNull() || !Resolve(owner, reference)) return;
  AddTrigger(owner, phantom);
}

QRNTrapListener* FindTrapListenerForReference(const QRNObjectREFR* reference) {
  if (reference == nullptr || reference->GetParentCell() == nullptr) return nullptr;
  // Before physics starts an exterior cell has no world: asked quietly, since 3D paths ask too.
  const QRNObjectCELL* cell = reference->GetParentCell();
  // An interior cell has a world of its own, while exterior cells share one.
  phxWorld* world = cell->IsInterior() ? cell->GetPhysicsWorld() : static_cast<phxWorld*>(QRNObjectCELL::GetExteriorPhysicsWorld());
  return world != nullptr ? dynamic_cast<QRNTrapListener*>(world->GetEntityListener()) : nullptr;
}

void QRNTrapListener::entityRemovedCallback(hkpEntity* entity) {
  const uint32_t layer = LayerOf(entity);
  // Bodies on other layers are passed over, so an actor's other bodies may leave without ending
  // its contacts; the controller stands for the actor.
  if (layer != kLayerTrap && layer != kLayerCloudTrap && layer != kLayerCharController) return;
  // A body on its way out may no longer lead to its reference: its entries are found by the body then.
  const QRNReferenceHandle handle = HandleOf(ReferenceOf(entity));
  if (layer == kLayerCharController) {
    if (handle.IsNull()) {
      RemoveTargetEverywhereOf(entity);
    } else {
      // Entries are only unlinked on this path, so no left event goes out.
      RemoveTargetEverywhere(handle);
    }
  } else if (handle.IsNull()) {
    RemoveZoneOf(entity);
  } else {
    RemoveZone(handle);
  }
}

bool QRNTrapListener::ContactBegun(const hkpContactPointEvent& event) {
  hkpEntity* actorEntity = event.m_entityA;
  hkpEntity* trapEntity = event.m_entityB;
  QRNObjectREFR* actor = ReferenceOf(actorEntity);
  QRNObjectREFR* trap = ReferenceOf(trapEntity);
  if (actor == nullptr || trap == nullptr) return false;
  // The world names the pair in the order the bodies came in: the actor may be either.
  if (!actor->HasNPCBase() && trap->HasNPCBase()) {
    std::swap(actor, trap);
    std::swap(actorEntity, trapEntity);
  }
  if (!actor->HasNPCBase()) return false;
  // Checked after the swap, since the keyword belongs to the trap's base object and is looked for
  // on the actor.
  if (KeywordKeepsOut(trap, actor)) return false;
  // Flags 0 and trap true: the target is made by CreateTrapTargetEntry, and its Added sends the
  // entered event within this call.
  return AddPair(event, trapEntity, HandleOf(trap), actorEntity, HandleOf(actor), 0, true) != nullptr;
}

bool QRNTrapListener::ContactEnded(const hkpContactPointEvent& event) {
  hkpEntity* actorEntity = event.m_entityA;
  hkpEntity* trapEntity = event.m_entityB;
  QRNObjectREFR* actor = ReferenceOf(actorEntity);
  QRNObjectREFR* trap = ReferenceOf(trapEntity);
  if (actor == nullptr || trap == nullptr) return false;
  if (!actor->HasNPCBase() && trap->HasNPCBase()) {
    std::swap(actor, trap);
    std::swap(actorEntity, trapEntity);
  }
  if (!actor->HasNPCBase()) return false;
  bool found = false;
  // The target is unlinked before the event goes out, so a handler already sees the zone without
  // it. When the last target goes the zone goes too, and a further end of contact for that trap
  // finds nothing and returns false.
  RemoveTargetFromZone(trapEntity, HandleOf(actor), found);
  if (!found) return false;
  SendTrapEvent(trap, actor, 1, nullptr, nullptr, 0, 0, false);
  return true;
}

void QRNTrapListener::Step(float) {
  for (TriggerEntry* entry = m_triggers.get(); entry != nullptr;) {
    // Read before the update, so the walk does not touch the entry again after its events have
    // been delivered.
    TriggerEntry* next = entry->m_next.get();
    UpdateTrigger(*entry, m_drainAll);
    entry = next;
  }
  UpdateZones();
  // Cleared after the walk, so that the triggers visited in this step are all drained, not just
  // the first.
  m_drainAll = false;
}

// Marks the reference as present in this pass and returns true only when a TriggerEvent was sent.
// A first sighting also queues an enter event, which UpdateTrigger delivers later.
bool QRNTrapListener::TestAndTouch(TriggerEntry& entry, const hkpEntity* collidable, QRNObjectREFR* trigger) {
  QRNObjectREFR* reference = ReferenceOf(collidable);
  if (reference == nullptr) return false;
  if (KeywordKeepsOut(trigger, reference)) return false;
  // An actor's body (not its controller) counts only while the actor stands as one.
  if (reference->HasNPCBase() && dynamic_cast<const hkpRigidBody*>(collidable) != nullptr &&
      LayerOf(collidable) != kLayerCharController && !reference->IsActorInState()) {
    return false;
  }
  const uint32_t key = reference->GetFormID();
  auto touched = std::find_if(entry.m_touched.begin(), entry.m_touched.end(),
                              [key](const TriggerEntry::Touched& t) { return t.m_referenceKey == key; });
  if (touched != entry.m_touched.end()) {
    // Another body of the same reference was counted in this pass already, so an actor of many
    // bodies gets one event, not one for each body.
    if (touched->m_touched) return false;
    touched->m_touched = true;
  } else {
    entry.m_touched.push_back({key, true});
    entry.m_pending.push_back({key, 1});
  }
  // The last event time is only read here. UpdateTrigger sets it after the whole pass; setting it
  // here would let the first reference through and hold back the others standing in the same
  // phantom.
  if (Now() - entry.m_lastEventTime <= double(fTriggerEventDelayMS.GetFloat())) return false;
  ReferencePointer heldTrigger(trigger), heldReference(reference);
  TriggerEvent event{trigger, reference};
  AIEventSourceTable::GetTriggerSource().SendEvent(&event);
  return true;
}

void QRNTrapListener::UpdateTrigger(TriggerEntry& entry, bool drainAll) {
  ReferencePointer trigger;
  if (!Resolve(entry.m_handle, trigger)) return;
  // When this pass is skipped nothing gets marked, so the references known so far are all queued
  // to leave below.
  if ((trigger->GetFlags() & 0x20u) == 0 && trigger->Get3D() != nullptr) {
    // The overlap pass: the bodies the phantom overlaps.
    std::vector<const hkpRigidBody*> overlapping;
    if (auto* caching = NiDynamicCast<phxCachingShapePhantom>(entry.m_phantom)) {
      if (caching->GetCachingPhantom() != nullptr) overlapping = caching->GetCachingPhantom()->getCollisionDetails();
    } else if (auto* simple = NiDynamicCast<phxSimpleShapePhantom>(entry.m_phantom)) {
      // The bodies its shape penetrates where it stands.
      if (simple->GetPhantom() != nullptr && m_physicsWorld != nullptr) {
        std::vector<const hkpEntity*> penetrating;
        // The world is locked only for the query; the results are sorted and the events sent after
        // the lock is released, so handlers do not run under it.
        m_physicsWorld->LockForRead();
        simple->GetPhantom()->getPenetrations(penetrating);
        m_physicsWorld->UnlockRead();
        for (const hkpEntity* entity : penetrating)
          if (const auto* body = dynamic_cast<const hkpRigidBody*>(entity)) overlapping.push_back(body);
      }
    } else if (auto* box = NiDynamicCast<phxAabbPhantom>(entry.m_phantom)) {
      if (box->GetAabbPhantom() != nullptr && m_physicsWorld != nullptr) {
        m_physicsWorld->LockForRead();
        box->GetAabbPhantom()->getOverlappingBodies(*m_physicsWorld->GetWorld(), overlapping);
        m_physicsWorld->UnlockRead();
      }
    } else {
      ReportAssertionFailure(__FILE__, __LINE__, "Non-phantom trigger collidable!");
    }
    bool sent = false;
    // The call stands left of the || on purpose: the other way round, the first event sent would
    // stop the remaining bodies from being tested, and their references would seem to have left.
    for (const hkpRigidBody* body : overlapping) sent = TestAndTouch(entry, body, trigger.Get()) || sent;
    if (sent) entry.m_lastEventTime = Now();
  }
  // The end of the frame: references not touched this frame leave.
  for (size_t i = 0; i < entry.m_touched.size();) {
    if (entry.m_touched[i].m_touched) {
      // Unmarked for the next step, where the reference must be seen again to stay.
      entry.m_touched[i].m_touched = false;
      ++i;
    } else {
      entry.m_pending.push_back({entry.m_touched[i].m_referenceKey, 2});
      // The last element fills the gap and i stays put, so that the moved element is examined as
      // well. The order of m_touched is not kept.
      entry.m_touched[i] = entry.m_touched.back();
      entry.m_touched.pop_back();
    }
  }
  // The waiting events, oldest first; one a step unless all are drained.
  while (!entry.m_pending.empty()) {
    // Copied, since pop_front destroys the element. It is taken off before the handlers run, so it
    // cannot be delivered twice.
    const TriggerEntry::Pending pending = entry.m_pending.front();
    entry.m_pending.pop_front();
    auto* reference = dynamic_cast<QRNObjectREFR*>(QRNForm::LookupByID(pending.m_referenceKey));
    // An event about a reference that is gone or between two 3Ds is dropped, not put back.
    if (reference != nullptr && QRNTrapListener::IsSettledForEvents(*reference)) {
      ReferencePointer held(reference);
      if (pending.m_kind == 1) {
        TriggerEnterEvent event{trigger.Get(), reference};
        AIEventSourceTable::GetTriggerEnterSource().SendEvent(&event);
      } else {
        TriggerLeaveEvent event{trigger.Get(), reference};
        AIEventSourceTable::GetTriggerLeaveSource().SendEvent(&event);
      }
    }
    // Three references entering in one step are thus reported over three steps. A dropped event
    // uses up its step as well.
    if (!drainAll) break;
  }
}
