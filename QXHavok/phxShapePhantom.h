#pragma once
// phxShapePhantom: a phantom with a collision shape at a place. Its
// rotation is kept as the kit keeps it (x, y, z, w) and handed out in the
// scene graph's order (w, x, y, z). Counted.

#include "Platform/Gamebryo/NiQuaternion.h"
#include "QXHavok/phxPhantom.h"

class phxShapePhantom : public phxPhantom {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxShapePhantom();
  ~phxShapePhantom() override;
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }
  // The rotation in the scene graph's order.
  virtual void GetRotation(NiQuaternion& out) const = 0;

 private:
  static std::atomic<uint32_t> ms_liveCount;
};
