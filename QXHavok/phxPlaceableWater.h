#pragma once
// phxPlaceableWater: the phantom of a placed water surface, a box over the
// water of a water reference. It is made on collision filter word 0 (its
// owner then puts it on the reference's layer) and kept in its reference's
// cell while the reference's 3D stands. Disabled, it leaves its world at
// once. It owns the water volume that hears the bodies entering and
// leaving its box (its kit phantom's callback shape). Counted; UI thread.

#include <memory>

#include "Platform/Havok/hkpPhantomCallbackShape.h"
#include "QXHavok/phxSimpleShapePhantom.h"

class phxPlaceableWater : public phxSimpleShapePhantom {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // A phantom of the box placed by the record's transform, on filter word 0
  // whatever the record says (the record stays the caller's).
  phxPlaceableWater(phxSimpleShapePhantomCinfo& record, phxShape* box);
  ~phxPlaceableWater() override;
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }

  bool IsDisabled() const { return m_disabled; }
  // Marks it disabled and takes it out of the world it is in or waits to enter.
  void Disable();

  // Takes the volume over and makes it its kit phantom's callback shape (the
  // old one is let go of first, untold); null: none.
  void SetWaterVolume(std::unique_ptr<hkpPhantomCallbackShape> volume);
  hkpPhantomCallbackShape* GetWaterVolume() const { return m_volume.get(); }

 private:
  std::unique_ptr<hkpPhantomCallbackShape> m_volume;
  static std::atomic<uint32_t> ms_liveCount;
  bool m_disabled = false;
};

using phxPlaceableWaterPtr = NiPointer<phxPlaceableWater>;
