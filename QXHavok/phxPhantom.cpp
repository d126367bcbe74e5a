#include "QXHavok/phxPhantom.h"

#include "QXHavok/phxWorld.h"

const NiRTTI phxPhantom::ms_RTTI("phxPhantom", &phxWorldObject::ms_RTTI);
std::atomic<uint32_t> phxPhantom::ms_liveCount{0};

phxPhantom::phxPhantom() { ++ms_liveCount; }

phxPhantom::~phxPhantom() {
  if (m_world != nullptr) m_world->RemovePhantom(this);
  --ms_liveCount;
}
