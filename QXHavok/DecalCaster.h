#pragma once
// DecalCaster: finds where a decal lands and what receives it. A ray finds
// the surface point and normal; a sphere probe there (a phantom in layer 43,
// CUSTOMPICK1) lists every body whose box it reaches, as scene objects. Two
// casters exist at most, a small one (probe radius 32 world units) and a
// large one (256), each made on first use and kept until DestroyAll.
// The thread that owns the world (the UI thread in the editor).

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXHavok/phxSimpleShapePhantom.h"

class NiAVObject;
class hkpEntity;
class phxWorld;

class DecalCaster {
 public:
  static constexpr uint32_t kProbeLayer = 43;
  static constexpr float kSmallRadius = 32.0f;
  static constexpr float kLargeRadius = 256.0f;
  // Layer 43's "collides with" mask while a caster exists, and for the target search.
  static constexpr uint64_t kConstructionMask = (uint64_t(0xFFFFD478u) << 32) | 0xBFE3F637u;
  static constexpr uint64_t kTargetMask = 0x26636u;
  // The ray's length along the direction (world units).
  static constexpr float kRayLength = 1000.0f;

  // A radius above 32 selects the large caster, otherwise the small one;
  // create makes it when missing. Null when it does not exist.
  static DecalCaster* Get(float radius, bool create);
  static void DestroyAll();
  // Mode 0: layer 43 meets only what takes decals (static, anim static,
  // clutter, weapon, trees, props, terrain, trap, ground).
  static void SetMode(int mode);
  // Every body of world the probe at position (world point) reaches.
  void Cast(phxWorld* world, const NiPoint3& position, std::vector<const hkpEntity*>& bodies);
  // The ray from position along direction: on a hit, position moves onto the
  // surface and direction becomes its normal, and the scene objects of the
  // bodies within the large probe there are appended to targets.
  static void FindTargets(phxWorld* world, NiPoint3& position, NiPoint3& direction, std::vector<NiAVObject*>& targets);

  float GetRadius() const { return m_radius; }
  uint32_t GetFilterInfo() const { return m_filterInfo; }
  phxSimpleShapePhantom* GetProbe() const { return m_probe; }
  const char* GetName() const { return "DecalCaster"; }

 private:
  explicit DecalCaster(float radius);
  float m_radius;
  uint32_t m_filterInfo = kProbeLayer;
  phxSimpleShapePhantomPtr m_probe;
};
