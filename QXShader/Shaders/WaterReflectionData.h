#pragma once
// WaterReflectionData: what a water surface reflects, shared by the water
// system's reflection and the water shader properties that draw with it:
// the use-default byte (draw with the renderer's default glow map), a fixed
// texture (a static cube map) and the render target the reflection is drawn
// into, whose texture serves when there is no fixed one. Filled on the UI
// thread; read by the water shader on the render thread.

#include <cstdint>

#include "Platform/Gamebryo/NiPlane.h"
#include "Platform/Gamebryo/NiRefObject.h"
#include "Platform/Gamebryo/NiTexture.h"

class WaterReflectionData : public NiRefObject {
 public:
  WaterReflectionData() = default;

  bool m_bUseDefault = false;
  NiTexturePtr m_spTexture;       // null: the render target's texture
  NiTexturePtr m_spRenderTarget;  // the texture the reflection is drawn into
  NiPlane m_kPlane;               // the reflection plane
  // A planar reflection: its render target is a flat picture of the mirrored
  // view, sampled at the screen position even where the water asks for a
  // cube map (an interior without one of its own).
  bool m_bPlanar = false;
};

using WaterReflectionDataPtr = NiPointer<WaterReflectionData>;
