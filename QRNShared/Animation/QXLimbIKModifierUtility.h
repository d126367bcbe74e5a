#pragma once
// QXLimbIKModifierUtility: the game side of the limb IK modifier's
// interface: the physics-to-world scale, the per-frame cast information and
// ray casts into a physics world on collision layer 43. Its CreateCastInfo
// gives a cast information but always answers false, so limb IK makes no
// casts in this program. Created and published at start-up
// (InitAnimationSystem); called on the graph's and the kit's job threads
// without a lock.

#include <cstdint>

#include "QXAnimation/QXILimbIKModifierSingleton.h"
#include "QXCore/QXTSingleton.h"

class phxWorld;

// One frame's casts: the collision group, the world and a broad-phase cache.
class QXLimbIKModifierUtilityCastInfo : public QXLimbIKModifierCastInfo {
 public:
  ~QXLimbIKModifierUtilityCastInfo() override;
  uint32_t m_group = 0;  // the upper 16 bits of a collision filter info
  phxWorld* m_world = nullptr;
  void* m_cache = nullptr;  // from the physics kit's per-thread memory
  uint32_t m_cacheSize = 0;
};

class QXLimbIKModifierUtility : public QXILimbIKModifierSingleton, public QXTSingletonSDM<QXLimbIKModifierUtility> {
 public:
  float GetPhysicsToWorldScale() override;
  bool CreateCastInfo(QXLimbIKModifierCastInfo*& castInfo, const hkbContext& context, const hkVector4& boxMin,
                      const hkVector4& boxMax) override;
  bool CastRay(QXLimbIKModifierCastInfo* castInfo, const hkVector4& start, const hkVector4& end, float& hitFraction,
               hkVector4& normal) override;

  // Layer 43 against layers 1, 2, 3, 13, 17 and 32 (the foot and limb IK casts').
  static constexpr uint64_t kIkCastLayerMask = (uint64_t(1) << 32) | 0x2200Eu;
  static constexpr uint32_t kIkCastLayer = 43;

 private:
  friend struct QXTSingletonSDMOpStaticBuffer<QXLimbIKModifierUtility>;
  QXLimbIKModifierUtility() = default;
  ~QXLimbIKModifierUtility() override = default;
};
