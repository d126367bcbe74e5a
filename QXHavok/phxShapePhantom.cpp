#include "QXHavok/phxShapePhantom.h"

std::atomic<uint32_t> phxShapePhantom::ms_liveCount{0};

phxShapePhantom::phxShapePhantom() { ++ms_liveCount; }
phxShapePhantom::~phxShapePhantom() { --ms_liveCount; }
