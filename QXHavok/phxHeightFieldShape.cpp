/*
 * Adds the type name to the base's viewer strings, unless the array is null.
 */
#include "QXHavok/phxHeightFieldShape.h"

const NiRTTI phxHeightFieldShape::ms_RTTI("phxHeightFieldShape", &phxShape::ms_RTTI);

void phxHeightFieldShape::GetViewerStrings(NiViewerStringsArray* strings) {
  phxShape::GetViewerStrings(strings);
  if (strings != nullptr) strings->push_back(std::string(ms_RTTI.GetName()));
}
