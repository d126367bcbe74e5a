#pragma once
// hkpEasePenetrationAction: lets a body that starts inside others push out
// of them gently. For its duration the body's contacts are soft springs
// whose stiffness grows from a weak start to rigid; then the body's contacts
// are rigid again and the action leaves the world. It also ends when the
// body leaves the world.
//
// The world holds the action (addToWorld takes a reference, dropped when it
// ends); the caller may release its own at once. Told after each step, under
// the world's write lock.

#include "Platform/Havok/hkReferencedObject.h"
#include "Platform/Havok/hkpWorld.h"

class hkpRigidBody;

class hkpEasePenetrationAction : public hkReferencedObject,
                                 public hkpWorldPostSimulationListener,
                                 public hkpEntityListener {
 public:
  // duration: seconds of world time until the contacts are rigid again.
  hkpEasePenetrationAction(hkpRigidBody* body, float duration);
  ~hkpEasePenetrationAction() override;

  // Starts easing in world (the body's world); nothing when already in one.
  void addToWorld(hkpWorld* world);
  hkpWorld* getWorld() const { return m_world; }
  hkpRigidBody* getEntity() const { return m_body; }
  float getDuration() const { return m_duration; }
  // Seconds of world time eased so far.
  float getElapsed() const { return m_elapsed; }
  // The contact stiffness (newtons per metre) the body has at a part (0..1) of the duration.
  float getStiffnessAt(float part) const;

  void postSimulationCallback(hkpWorld* world) override;
  void entityAddedCallback(hkpEntity*) override {}
  void entityRemovedCallback(hkpEntity* entity) override;

  // Contact stiffness per kilogram at the start, and how many times stiffer
  // the contacts are at the end of the duration.
  static constexpr float kStartStiffnessPerKilogram = 200.0f;
  static constexpr float kStiffnessGrowth = 1000.0f;

 private:
  void Apply(float part);
  void Finish();

  hkpRigidBody* m_body;
  float m_duration;
  float m_elapsed = 0.0f;
  double m_lastTime = 0.0;
  hkpWorld* m_world = nullptr;
  int m_originalFlags = 0;
};
