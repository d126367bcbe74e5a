/*
 * Feeds a visible array to RegisterObject in index order, passing over null entries and ignoring
 * refusals.
 */
#include "Platform/Gamebryo/NiAccumulator.h"

#include "Platform/Gamebryo/NiVisibleArray.h"

const NiRTTI NiAccumulator::ms_RTTI("NiAccumulator", &NiObject::ms_RTTI);

void NiAccumulator::RegisterObjectArray(NiVisibleArray& array) {
  for (uint32_t i = 0; i < array.GetCount(); ++i) {
    if (NiGeometry* geometry = array.GetAt(i)) (void)RegisterObject(geometry);
  }
}
