#include "QXHavok/phxPlaceableWater.h"

const NiRTTI phxPlaceableWater::ms_RTTI("phxPlaceableWater", &phxSimpleShapePhantom::ms_RTTI);
std::atomic<uint32_t> phxPlaceableWater::ms_liveCount{0};

namespace {

phxSimpleShapePhantomCinfo& OnFilterWordZero(phxSimpleShapePhantomCinfo& record) {
  record.m_filterInfo = 0;
  return record;
}

}  // namespace

phxPlaceableWater::phxPlaceableWater(phxSimpleShapePhantomCinfo& record, phxShape* box)
    : phxSimpleShapePhantom(OnFilterWordZero(record), box) {
  ++ms_liveCount;
}

phxPlaceableWater::~phxPlaceableWater() { --ms_liveCount; }

void phxPlaceableWater::Disable() {
  m_disabled = true;
  RemoveFromWorld();
}
