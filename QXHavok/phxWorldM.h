#pragma once
// phxWorldM: the exterior physics world, shared by all exterior cells. Its
// broad phase is a cube of the world size around its origin, which follows
// the loaded area (ShiftOrigin). It also keeps the two extent vectors it
// was made with (physics units); Bullet's broad phase has no use for them.
// UI thread.

#include "QXHavok/phxWorld.h"

class phxWorldM : public phxWorld {
 public:
  phxWorldM(const hkpWorldCinfo& info, const hkVector4& firstExtent, const hkVector4& secondExtent);

  // Moves the origin to the world point (world units); the bodies keep their place in the scene.
  void ShiftOrigin(const NiPoint3& worldPoint) { CenterAt(worldPoint); }
  const hkVector4& GetFirstExtent() const { return m_firstExtent; }
  const hkVector4& GetSecondExtent() const { return m_secondExtent; }

 private:
  hkVector4 m_firstExtent;
  hkVector4 m_secondExtent;
};

using phxWorldMPtr = NiPointer<phxWorldM>;
