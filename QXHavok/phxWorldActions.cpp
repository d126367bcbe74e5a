// phxWorld's actions: the kit actions of the wrappers added to the world
// and the per-update work of the wrappers.

#include <algorithm>

#include "Platform/Havok/hkpAction.h"
#include "Platform/Havok/hkpConstraintInstance.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXHavok/phxAction.h"
#include "QXHavok/phxWorld.h"

namespace {

// Takes the entry of object out of a queue; true when it was there.
template <class Entry, class Kit>
bool DropQueued(std::vector<Entry>& queue, const Kit* object) {
  // At most one entry per object can be found here, because both queueing methods drop the old
  // entry before they push a new one.
  auto found = std::find_if(queue.begin(), queue.end(), [object](const Entry& entry) { return entry.m_object == object; });
  if (found == queue.end()) return false;
  // Gives back the reference taken when the entry was queued. The callers go on using the object
  // afterwards, so they must hold a reference of their own.
  found->m_object->removeReference();
  queue.erase(found);
  return true;
}

// Whether a constraint's body lets it into world: absent, or in that world.
bool BodyLetsConstraintIn(const hkpEntity* entity, const hkpWorld* world) {
  // A body that exists but is not in a world yet fails the test, since its null world differs from
  // the one asked about.
  return entity == nullptr || entity->getWorld() == world;
}

// Takes the entries of one kind out of a queue, in the order queued.
template <class Entry>
std::vector<Entry> TakeQueued(std::vector<Entry>& queue, bool adds) {
  std::vector<Entry> taken;
  // The other kind moves to the front and the wanted kind to the back, both in their old order.
  // With adds true, a queue of add A, remove B, add C keeps remove B and hands out add A, add C.
  // The references go along with the entries, so the caller has to release them.
  auto kept = std::stable_partition(queue.begin(), queue.end(), [adds](const Entry& entry) { return entry.m_add != adds; });
  taken.assign(kept, queue.end());
  queue.erase(kept, queue.end());
  return taken;
}

}  // namespace

void phxWorld::AddAction(phxAction* action) {
  if (action == nullptr || action->GetAction() == nullptr) return;
  MemoryContextTracker context(phxAction::kActionMemoryContext, false, __FILE__, __LINE__);
  if (m_addBatchDepth > 0) {
    QueueAction(action->GetAction(), true);
  } else {
    // An immediate request overrides one that waits.
    DropQueued(m_pendingActions, action->GetAction());
    LockForWrite();
    // An action that is already in a world, this one or another, is left where it is.
    if (action->GetAction()->getWorld() == nullptr) m_world->addAction(action->GetAction());
    UnlockWrite();
  }
  // A wrapper is listed by one world at a time. The old world must forget it before m_listedWorld
  // is overwritten below, or both would step it.
  if (action->m_listedWorld != nullptr && action->m_listedWorld != this) action->m_listedWorld->ForgetAction(action);
  if (std::find(m_actionWrappers.begin(), m_actionWrappers.end(), action) == m_actionWrappers.end())
    m_actionWrappers.push_back(action);
  action->m_listedWorld = this;
}

void phxWorld::ForgetAction(phxAction* action) {
  m_actionWrappers.erase(std::remove(m_actionWrappers.begin(), m_actionWrappers.end(), action), m_actionWrappers.end());
  // The test keeps a listing in another world intact when this world is asked to forget a wrapper
  // it does not list.
  if (action->m_listedWorld == this) action->m_listedWorld = nullptr;
}

bool phxWorld::RemoveAction(phxAction* action) {
  if (action == nullptr) return false;
  // Comes before the check of the kit action, so a wrapper that has none still leaves the list.
  ForgetAction(action);
  if (action->GetAction() == nullptr) return false;
  MemoryContextTracker context(phxAction::kActionMemoryContext, false, __FILE__, __LINE__);
  if (m_removeBatchDepth > 0) {
    QueueAction(action->GetAction(), false);
    // True here means that the removal is queued, not that it has happened.
    return true;
  }
  DropQueued(m_pendingActions, action->GetAction());
  LockForWrite();
  const bool removed = m_world->removeAction(action->GetAction());
  UnlockWrite();
  return removed;
}


void phxWorld::QueueAction(hkpAction* action, bool add) {
  // A request replaces the one waiting for the same action.
  DropQueued(m_pendingActions, action);
  // A full queue is worked off early. Bodies and phantoms go in before queued actions, because
  // FlushActions drops an add whose bodies are not in this world.
  if (m_pendingActions.size() >= kPendingActionCapacity) {
    if (add) FlushEntityAdds(true, true), FlushPhantomAdds();
    FlushActions(true);
    FlushActions(false);
  }
  // Keeps the action alive while it waits. DropQueued, FlushActions or
  // ReleasePendingActionsAndConstraints gives the reference back.
  action->addReference();
  m_pendingActions.push_back({action, add});
}

void phxWorld::QueueConstraint(hkpConstraintInstance* constraint, bool add) {
  DropQueued(m_pendingConstraints, constraint);
  // The capacity triggers a flush and is no hard limit: FlushConstraints leaves the adds queued
  // while bodies still wait, and the new entry is pushed all the same.
  if (m_pendingConstraints.size() >= kPendingConstraintCapacity) {
    if (add) FlushEntityAdds(false, true), FlushPhantomAdds(), FlushActions(true);
    FlushConstraints(true);
    FlushConstraints(false);
  }
  constraint->addReference();
  m_pendingConstraints.push_back({constraint, add});
}

// A waiting removal does not count, only a waiting add.
bool phxWorld::IsActionWaiting(const hkpAction* action) const {
  return std::any_of(m_pendingActions.begin(), m_pendingActions.end(),
                     [action](const Pending<hkpAction>& entry) { return entry.m_object == action && entry.m_add; });
}

void phxWorld::FlushActions(bool adds) {
  if (m_pendingActions.empty()) return;
  MemoryContextTracker context(phxAction::kActionMemoryContext, false, __FILE__, __LINE__);
  // The entries leave the member queue before the kit is called, so a request queued during the
  // loop does not disturb the list being walked.
  const std::vector<Pending<hkpAction>> taken = TakeQueued(m_pendingActions, adds);
  if (taken.empty()) return;
  phxWorldLock lock(this, phxWorldLock::kWrite);
  std::vector<hkpEntity*> entities;
  for (const Pending<hkpAction>& entry : taken) {
    hkpAction* action = entry.m_object;
    if (adds && action->getWorld() == nullptr) {
      // An action goes in only with every body it works on in this world.
      entities.clear();
      action->getEntities(entities);
      // An action that reports no bodies passes, as all_of is true for an empty list. With two
      // bodies of which one is outside this world, the add is dropped and not queued again.
      const bool ready = std::all_of(entities.begin(), entities.end(),
                                     [this](const hkpEntity* entity) { return entity != nullptr && entity->getWorld() == m_world.get(); });
      if (ready) m_world->addAction(action);
    } else if (!adds && action->getWorld() == m_world.get()) {
      m_world->removeAction(action);
    }
    // Releases the queue's reference whether or not the request was carried out.
    action->removeReference();
  }
}

bool phxWorld::AddConstraint(hkpConstraintInstance* constraint) {
  if (constraint == nullptr || m_world == nullptr) return false;
  MemoryContextTracker context(47, false, __FILE__, __LINE__);
  if (m_addBatchDepth > 0) {
    QueueConstraint(constraint, true);
    // The owner and the bodies are not checked yet; FlushConstraints does that, so a queued
    // constraint may still be turned down after this true.
    return true;
  }
  DropQueued(m_pendingConstraints, constraint);
  // A constraint that already has an owner is refused, even when that owner is this world.
  if (constraint->getOwner() != nullptr || !BodyLetsConstraintIn(constraint->getEntityA(), m_world.get()) ||
      !BodyLetsConstraintIn(constraint->getEntityB(), m_world.get()))
    return false;
  phxWorldLock lock(this, phxWorldLock::kWrite);
  return m_world->addConstraint(constraint);
}

bool phxWorld::RemoveConstraint(hkpConstraintInstance* constraint) {
  if (constraint == nullptr || m_world == nullptr) return false;
  MemoryContextTracker context(47, false, __FILE__, __LINE__);
  if (m_removeBatchDepth > 0) {
    QueueConstraint(constraint, false);
    return true;
  }
  DropQueued(m_pendingConstraints, constraint);
  phxWorldLock lock(this, phxWorldLock::kWrite);
  // A constraint owned by another world, or by none, is left alone, and the result is still true.
  if (constraint->getOwner() == m_world.get()) m_world->removeConstraint(constraint);
  return true;
}

// Adds held back for waiting bodies stay queued with their references until a later call. Removals
// are not held back.
void phxWorld::FlushConstraints(bool adds) {
  if (m_pendingConstraints.empty()) return;
  // Constraints wait for the bodies still queued to go in.
  if (adds && !m_pendingAdds.empty()) return;
  MemoryContextTracker context(47, false, __FILE__, __LINE__);
  const std::vector<Pending<hkpConstraintInstance>> taken = TakeQueued(m_pendingConstraints, adds);
  if (taken.empty()) return;
  phxWorldLock lock(this, phxWorldLock::kWrite);
  for (const Pending<hkpConstraintInstance>& entry : taken) {
    hkpConstraintInstance* constraint = entry.m_object;
    // The tests of AddConstraint are made here because the owner and the bodies can change while
    // the request waits. An add that fails them is dropped.
    if (adds && constraint->getOwner() == nullptr && BodyLetsConstraintIn(constraint->getEntityA(), m_world.get()) &&
        BodyLetsConstraintIn(constraint->getEntityB(), m_world.get())) {
      m_world->addConstraint(constraint);
    } else if (!adds && constraint->getOwner() == m_world.get()) {
      m_world->removeConstraint(constraint);
    }
    constraint->removeReference();
  }
}

// Drops the waiting requests without applying them to the world. Each entry owns one reference,
// and clearing the queues keeps it from being released twice.
void phxWorld::ReleasePendingActionsAndConstraints() {
  for (const Pending<hkpAction>& entry : m_pendingActions) entry.m_object->removeReference();
  m_pendingActions.clear();
  for (const Pending<hkpConstraintInstance>& entry : m_pendingConstraints) entry.m_object->removeReference();
  m_pendingConstraints.clear();
}

void phxWorld::StepActions(float seconds) {
  // A wrapper's step may take it (or others) out: walk a copy.
  const std::vector<phxAction*> actions = m_actionWrappers;
  for (phxAction* action : actions) {
    // Only pointers are compared, so a wrapper that has left the list is skipped before it is
    // dereferenced. If A's step takes B out of A, B, C, then B is passed over and C is still
    // stepped. Wrappers added during the walk are first stepped in the next call.
    if (std::find(m_actionWrappers.begin(), m_actionWrappers.end(), action) == m_actionWrappers.end()) continue;
    if (action->GetHavokWorld() == nullptr) {
      // One whose add waits in a batch stays listed.
      if (IsActionWaiting(action->GetAction())) continue;
      // This also unlists a wrapper whose queued add was dropped by FlushActions, once its action
      // is in no world and no longer waits.
      ForgetAction(action);
      continue;
    }
    action->StepAction(seconds);
  }
}
