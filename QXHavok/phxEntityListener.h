#pragma once
// phxEntityListener: the base of the listeners a physics world steps. It
// lists, with a counted reference each, the body wrappers that share a flag
// bit with its mask as the kit adds their entities to the world and lets go
// of them as they leave; once per world step it gets the step time (Step).
// The world also tells it of phantoms added and removed and of contacts
// begun and ended. A listener a world takes as a frame listener (the cells'
// listeners, phxWorld::SetEntityListener) steps once per frame instead, on
// the frame's physics time. Calls come on the thread that updates the world,
// under the world's write lock.

#include <cstdint>
#include <list>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Havok/hkpWorld.h"
#include "QXHavok/phxIWorldFrameListener.h"
#include "QXHavok/phxRigidBody.h"

class phxPhantom;

class phxEntityListener : public hkpEntityListener, public hkpContactListener, public phxIWorldFrameListener {
 public:
  phxEntityListener(uint32_t mask, bool enabled) : m_mask(mask), m_enabled(enabled) {}
  ~phxEntityListener() override;
  phxEntityListener(const phxEntityListener&) = delete;
  phxEntityListener& operator=(const phxEntityListener&) = delete;

  // Lists the entity's wrapper (GetListedWrapper) at the front.
  void entityAddedCallback(hkpEntity* entity) override;
  // Drops the first listing of the entity's wrapper.
  void entityRemovedCallback(hkpEntity* entity) override;
  // Contacts: the two queries, used by listeners that follow touches.
  void contactBegunCallback(const hkpContactPointEvent& event) override { ContactBegun(event); }
  void contactEndedCallback(const hkpContactPointEvent& event) override { ContactEnded(event); }
  virtual bool ContactBegun(const hkpContactPointEvent&) { return false; }
  virtual bool ContactEnded(const hkpContactPointEvent&) { return false; }
  // Phantoms joining and leaving the world (nothing in the base).
  virtual void PhantomAdded(phxPhantom*) {}
  virtual void PhantomRemoved(phxPhantom*) {}
  // The per-step action; seconds is the step's length.
  virtual void Step(float seconds) = 0;
  // As a frame listener: the frame's step, on its physics time.
  void FrameUpdate(float physicsTime) override { Step(physicsTime); }
  // The entity's wrapper when its world-object flags share a bit with the mask; otherwise null.
  virtual phxRigidBody* GetListedWrapper(hkpEntity* entity) const;

  uint32_t GetMask() const { return m_mask; }
  bool IsEnabled() const { return m_enabled; }
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  // The listed wrappers, newest first.
  const std::list<NiPointer<phxRigidBody>>& GetListed() const { return m_listed; }

 protected:
  uint32_t m_mask;
  bool m_enabled;

 private:
  std::list<NiPointer<phxRigidBody>> m_listed;
};
