/*
 * Keeps the count of live collection wrappers through the constructor and destructor, and adds the
 * class name after the base's viewer lines.
 */
#include "QXHavok/phxShapeCollection.h"

const NiRTTI phxShapeCollection::ms_RTTI("phxShapeCollection", &phxShape::ms_RTTI);

std::atomic<uint32_t> phxShapeCollection::ms_liveCount{0};

phxShapeCollection::phxShapeCollection() { ++ms_liveCount; }

phxShapeCollection::~phxShapeCollection() { --ms_liveCount; }

void phxShapeCollection::GetViewerStrings(NiViewerStringsArray* strings) {
  phxShape::GetViewerStrings(strings);
  if (strings != nullptr) strings->push_back(std::string(ms_RTTI.GetName()));
}
