#pragma once
// hkpEaseConstraintsAction: lets the joints between a set of bodies (a
// ragdoll put down out of its joints' limits) pull the bodies together
// gently. loosenConstraints makes each joint between two of the bodies
// correct its error weakly; restoreConstraints (duration) brings the joints'
// error correction back to the solver's usual strength over the duration,
// after which the action leaves the world. It also ends when one of its
// bodies leaves the world.
//
// The world holds the action (addToWorld takes a reference, dropped when it
// ends); the caller may release its own at once. Told after each step, under
// the world's write lock.

#include <vector>

#include "Platform/Havok/hkReferencedObject.h"
#include "Platform/Havok/hkpWorld.h"

class hkpRigidBody;

class hkpEaseConstraintsAction : public hkReferencedObject,
                                 public hkpWorldPostSimulationListener,
                                 public hkpEntityListener {
 public:
  explicit hkpEaseConstraintsAction(const std::vector<hkpRigidBody*>& bodies);
  ~hkpEaseConstraintsAction() override;

  // The error correction of loosened joints and the solver's usual one.
  static constexpr float kLooseErrorReduction = 0.01f;
  static constexpr float kFullErrorReduction = 0.2f;

  void addToWorld(hkpWorld* world);
  hkpWorld* getWorld() const { return m_world; }
  // Every joint of the world between two of the bodies, at loose strength.
  void loosenConstraints();
  // From now, back to full strength over duration seconds of world time.
  void restoreConstraints(float duration);
  // The error correction the joints have now.
  float getErrorReduction() const { return m_errorReduction; }
  const std::vector<hkpRigidBody*>& getEntities() const { return m_bodies; }

  void postSimulationCallback(hkpWorld* world) override;
  void entityAddedCallback(hkpEntity*) override {}
  void entityRemovedCallback(hkpEntity* entity) override;

 private:
  void Apply(float errorReduction);
  void Finish();

  std::vector<hkpRigidBody*> m_bodies;
  hkpWorld* m_world = nullptr;
  float m_duration = 0.0f;
  float m_elapsed = 0.0f;
  double m_lastTime = 0.0;
  bool m_restoring = false;
  float m_errorReduction = kFullErrorReduction;
  float m_restoreFrom = kFullErrorReduction;
};
