/*
 * Passes geometry with a blending alpha property to the back-to-front list; other geometry returns
 * true without being stored, so true does not prove it was listed.
 */
#include "Gamebryo/CoreLibs/NiMain/NiAlphaAccumulator.h"

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiGeometry.h"

const NiRTTI NiAlphaAccumulator::ms_RTTI("NiAlphaAccumulator", &NiBackToFrontAccumulator::ms_RTTI);

bool NiAlphaAccumulator::RegisterObject(NiGeometry* geometry) {
  if (geometry == nullptr) return false;
  auto* alpha = static_cast<NiAlphaProperty*>(geometry->GetProperty(NiProperty::ALPHA));
  if (alpha != nullptr && alpha->GetAlphaBlending()) return NiBackToFrontAccumulator::RegisterObject(geometry);
  return true;
}
