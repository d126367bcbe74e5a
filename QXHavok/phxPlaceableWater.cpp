/*
 * Keeps the kit phantom's plain callback pointer in step with the volume owned here.
 */
#include "QXHavok/phxPlaceableWater.h"

const NiRTTI phxPlaceableWater::ms_RTTI("phxPlaceableWater", &phxSimpleShapePhantom::ms_RTTI);
std::atomic<uint32_t> phxPlaceableWater::ms_liveCount{0};

namespace {

// Runs before the base constructor reads the record. It edits the caller's record in place, so the
// filter word there stays 0 afterwards.
phxSimpleShapePhantomCinfo& OnFilterWordZero(phxSimpleShapePhantomCinfo& record) {
  record.m_filterInfo = 0;
  return record;
}

}  // namespace

phxPlaceableWater::phxPlaceableWater(phxSimpleShapePhantomCinfo& record, phxShape* box)
    : phxSimpleShapePhantom(OnFilterWordZero(record), box) {
  ++ms_liveCount;
}

phxPlaceableWater::~phxPlaceableWater() {
  // The kit phantom may outlive the volume it would tell.
  if (GetPhantom() != nullptr) GetPhantom()->setPhantomCallbackShape(nullptr);
  --ms_liveCount;
}

// The kit phantom is detached first because the assignment destroys the old volume.
void phxPlaceableWater::SetWaterVolume(std::unique_ptr<hkpPhantomCallbackShape> volume) {
  if (GetPhantom() != nullptr) GetPhantom()->setPhantomCallbackShape(nullptr);
  m_volume = std::move(volume);
  if (GetPhantom() != nullptr) GetPhantom()->setPhantomCallbackShape(m_volume.get());
}

void phxPlaceableWater::Disable() {
  m_disabled = true;
  RemoveFromWorld();
}
