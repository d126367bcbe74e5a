/*
 * Gives the base map's file name, turning a texture of another type or a missing name into "" so
 * that the result is never null.
 */
#include "Platform/Gamebryo/NiTexturingProperty.h"

#include "Platform/Gamebryo/NiSourceTexture.h"

const NiRTTI NiTexturingProperty::ms_RTTI("NiTexturingProperty", &NiProperty::ms_RTTI);

const char* NiTexturingProperty::GetBaseTextureName() const {
  const auto* source = NiDynamicCast<NiSourceTexture>(static_cast<NiTexture*>(m_spBaseTexture));
  const char* name = source != nullptr ? static_cast<const char*>(source->GetFilename()) : nullptr;
  return name != nullptr ? name : "";
}
