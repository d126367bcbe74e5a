#include "QXHavok/phxShapePhantom.h"

const NiRTTI phxShapePhantom::ms_RTTI("phxShapePhantom", &phxPhantom::ms_RTTI);
std::atomic<uint32_t> phxShapePhantom::ms_liveCount{0};

phxShapePhantom::phxShapePhantom() { ++ms_liveCount; }
phxShapePhantom::~phxShapePhantom() { --ms_liveCount; }
