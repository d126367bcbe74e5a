#pragma once
// The physics kit's own jobs for a job queue: the simulation job steps one
// world by one fixed step under its write lock, the collision-query job casts
// a batch of rays through one world. registerWithJobQueue gives the queue
// both types; the make functions fill a job record (the caller keeps the
// world and the commands alive until the queue has run the job).

#include <cstdint>

#include "Platform/Havok/hkpWorld.h"

class hkJobQueue;
struct hkJob;

// One ray of a query batch: from and to are world positions; m_hit and
// m_hasHit are written by the job.
struct hkpWorldRayCastCommand {
  hkVector4 m_from;
  hkVector4 m_to;
  hkpWorld::RayHit m_hit;
  bool m_hasHit = false;
};

class hkpPhysicsJobs {
 public:
  static constexpr int32_t kDynamicsJobType = 0;
  static constexpr int32_t kCollisionQueryJobType = 1;

  // Registers both job types; false when the queue has no room for them or has them already.
  static bool registerWithJobQueue(hkJobQueue& queue);
  // A simulation job stepping world by seconds (one fixed step).
  static hkJob makeStepJob(hkpWorld* world, float seconds);
  // A query job casting count rays through world.
  static hkJob makeRayCastJob(const hkpWorld* world, hkpWorldRayCastCommand* commands, int32_t count);
};
