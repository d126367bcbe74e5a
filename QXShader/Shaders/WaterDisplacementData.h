#pragma once
// WaterDisplacementData: the displacement (ripple) target of the water
// surfaces: the texture the image-space water displacement effect draws its
// normals into. Shared by the water system and the water shader properties.

#include "Platform/Gamebryo/NiRefObject.h"
#include "Platform/Gamebryo/NiTexture.h"

class WaterDisplacementData : public NiRefObject {
 public:
  WaterDisplacementData() = default;

  NiTexturePtr m_spRenderTarget;  // the displacement normals
};

using WaterDisplacementDataPtr = NiPointer<WaterDisplacementData>;
