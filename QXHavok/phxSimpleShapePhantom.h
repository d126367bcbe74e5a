#pragma once
// phxSimpleShapePhantom: a shape phantom of one shape, used to sweep that
// shape through a world and collect what it meets (the max-height casts of
// a cell). Counted; UI thread.

#include <memory>

#include "Platform/Havok/hkpSimpleShapePhantom.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QXHavok/phxShapePhantom.h"

class hkpAllCdPointCollector;
class hkpShape;

class phxSimpleShapePhantom : public phxShapePhantom {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // A phantom of the shape at the kit origin, unrotated.
  explicit phxSimpleShapePhantom(std::shared_ptr<hkpShape> shape);
  ~phxSimpleShapePhantom() override;
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }

  hkpSimpleShapePhantom* GetPhantom() const override { return m_phantom.get(); }
  void GetRotation(NiQuaternion& out) const override;
  void SetRotation(const NiQuaternion& rotation);
  // Places and turns the phantom (kit units), under its world's write lock.
  void SetTransform(const hkTransform& transform);
  // Puts the phantom at from and sweeps it to to (world points, world
  // units); every contact goes to collector in the kit's units (positions in
  // the world's frame: phxWorld::FromWorldPosition makes them world points).
  // Nothing outside a world.
  void LinearCast(const NiPoint3& from, const NiPoint3& to, hkpAllCdPointCollector& collector);

 private:
  static std::atomic<uint32_t> ms_liveCount;
  std::unique_ptr<hkpSimpleShapePhantom> m_phantom;
};

using phxSimpleShapePhantomPtr = NiPointer<phxSimpleShapePhantom>;
