#pragma once
// QXILimbIKModifierSingleton: how the limb IK modifier reaches the game's
// physics: the physics-to-world scale, a per-frame cast-information object
// and ray casts. The game side publishes one instance at start-up (Set);
// null until then and after shutdown. Called on the graph's thread or the
// kit's job threads.

#include "Platform/Havok/hkbContext.h"
#include "Platform/Havok/hkpWorld.h"

// What one frame's casts of a limb IK modifier need; the caller deletes it.
class QXLimbIKModifierCastInfo {
 public:
  virtual ~QXLimbIKModifierCastInfo() = default;
};

class QXILimbIKModifierSingleton {
 public:
  virtual ~QXILimbIKModifierSingleton() = default;
  // Game units per physics unit.
  virtual float GetPhysicsToWorldScale() = 0;
  // Sets up the casts of one frame for the context's character inside the
  // world box; castInfo may receive an object (the caller's) even when the
  // answer, whether to cast this frame, is false.
  virtual bool CreateCastInfo(QXLimbIKModifierCastInfo*& castInfo, const hkbContext& context, const hkVector4& boxMin,
                              const hkVector4& boxMax) = 0;
  // A ray from start to end in game units; on a hit the fraction of the way
  // and the unit normal.
  virtual bool CastRay(QXLimbIKModifierCastInfo* castInfo, const hkVector4& start, const hkVector4& end,
                       float& hitFraction, hkVector4& normal) = 0;

  static QXILimbIKModifierSingleton* Get();
  // Publishes the instance (not owned; null withdraws it).
  static void Set(QXILimbIKModifierSingleton* instance);
};
