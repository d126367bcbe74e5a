#include "QXHavok/phxWorldObject.h"

std::atomic<uint32_t> phxWorldObject::ms_liveCount{0};

phxWorldObject::phxWorldObject() { ++ms_liveCount; }
phxWorldObject::~phxWorldObject() { --ms_liveCount; }
