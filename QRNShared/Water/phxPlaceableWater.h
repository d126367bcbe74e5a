#pragma once
// VLTWaterCollisionManager::phxPlaceableWater: the water volume of a placed
// water reference. It is the phantom-callback shape of the reference's water
// phantom (the parent phantom, a ::phxPlaceableWater box over the water),
// which owns it: bodies entering and leaving the phantom's box reach
// OnEnter and OnLeave, and the surface is at the height of the phantom's
// centre. The reference code makes it (QRNObjectREFR::BuildWaterCollision).
// UI thread; kit units.

#include "Platform/Havok/hkpPhantomCallbackShape.h"
#include "QRNShared/Water/VLTWaterCollisionManager.h"

class phxPhantom;

namespace VLTWaterCollisionManager {

class phxPlaceableWater : public hkpPhantomCallbackShape, public VLTWaterUpdateI {
 public:
  phxPlaceableWater() = default;

  // The phantom the shape belongs to (not held: it owns the shape); null: none.
  void SetParentPhantom(phxPhantom* parent) { parentPhantom = parent; }
  phxPhantom* GetParentPhantom() const { return parentPhantom; }

  // The parent phantom's height; without one "No parent phantom set." is
  // asserted and the water lies below everything.
  float GetWaterHeight() const override;
  bool IsActive() const override;
  // Recorded bodies the parent phantom no longer penetrates leave (a
  // penetration query under the read lock), then the records update.
  void Update(float dt) override;

  void phantomEnterEvent(const hkpSimpleShapePhantom* phantom, const hkpEntity* collidable) override;
  void phantomLeaveEvent(const hkpSimpleShapePhantom* phantom, const hkpEntity* collidable) override;

  // A ray meets the water where it meets the bounding volume the shape sits
  // in (its phantom's box): a hit short of the ray's end (fraction below 1)
  // goes to collector, naming the phantom. A ray that starts inside the box
  // meets nothing.
  void CastRay(const hkpSimpleShapePhantom& phantom, const hkVector4& from, const hkVector4& to,
               hkpAllRayHitCollector& collector) const;
  void castRay(const hkpSimpleShapePhantom& phantom, const hkVector4& from, const hkVector4& to,
               hkpAllRayHitCollector& collector) const override {
    CastRay(phantom, from, to, collector);
  }

  phxPhantom* parentPhantom = nullptr;
};

}  // namespace VLTWaterCollisionManager
