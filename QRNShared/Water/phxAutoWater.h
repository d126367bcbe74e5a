#pragma once
// The cell water's volume: VLTWaterCollisionManager::qxhkAutoWater, the kit's
// box phantom whose top is the water surface (filter info 0x2000B, layer 11
// WATER), which hears the bodies that begin and stop overlapping it; and
// VLTWaterCollisionManager::phxAutoWater ("phxAutoWater" : "phxAabbPhantom"),
// its wrapper, which makes it from the box record. The reference code makes
// one for a cell's automatic water (QRNObjectREFR::BuildWaterCollision).
// UI thread; kit units.

#include "Platform/Havok/hkpAabbPhantom.h"
#include "QRNShared/Water/VLTWaterCollisionManager.h"
#include "QXHavok/phxAabbPhantom.h"

namespace VLTWaterCollisionManager {

class qxhkAutoWater : public hkpAabbPhantom, public VLTWaterUpdateI {
 public:
  static constexpr uint32_t kFilterInfo = 0x2000B;
  explicit qxhkAutoWater(const hkAabb& box);

  // The box's top.
  float GetWaterHeight() const override { return getAabb().m_max.z; }
  bool IsActive() const override { return !IsDisabled() && getWorld() != nullptr; }
  // Bodies the phantom no longer lists leave (under the write lock), then the records update.
  void Update(float dt) override;

  // The list changes, then the water hears of them.
  void addOverlappingCollidable(const hkpEntity* collidable) override;
  void removeOverlappingCollidable(const hkpEntity* collidable) override;
};

class phxAutoWater : public phxAabbPhantom {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // Without a kit phantom until a record makes one.
  phxAutoWater() = default;
  // The volume over box (kit units), on filter info 0x2000B.
  explicit phxAutoWater(const hkAabb& box);
  // Makes a qxhkAutoWater from the box record (memory context 49, the thread's kit allocator).
  void CreateHavokObject(void* cinfo) override;
  qxhkAutoWater* GetAutoWater() const { return dynamic_cast<qxhkAutoWater*>(GetAabbPhantom()); }
};

}  // namespace VLTWaterCollisionManager
