#pragma once
// WaterNormalsData: the three scrolling noise normal maps of one water type,
// shared by the water system's normals and the water shader properties of
// that type. Filled on the UI thread; read by the water shader.

#include "Platform/Gamebryo/NiRefObject.h"
#include "Platform/Gamebryo/NiTexture.h"

class WaterNormalsData : public NiRefObject {
 public:
  WaterNormalsData() = default;

  NiTexturePtr m_aspNormalMaps[3];  // layers 0, 1 and 2
};

using WaterNormalsDataPtr = NiPointer<WaterNormalsData>;
