#pragma once
// NiTexturingProperty: the kit's texturing property (type TEXTURING). Only
// the base map is kept: the texture drawn as the surface colour. A scene
// object holds at most one.

#include "Platform/Gamebryo/NiProperty.h"
#include "Platform/Gamebryo/NiTexture.h"

class NiTexturingProperty : public NiProperty {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  int Type() const override { return TEXTURING; }

  NiTexturingProperty() = default;

  // The base map's texture, or null.
  NiTexture* GetBaseTexture() const { return m_spBaseTexture; }
  void SetBaseTexture(NiTexture* texture) { m_spBaseTexture = texture; }
  // The base map's file name when it is a source texture; "" otherwise.
  const char* GetBaseTextureName() const;

 private:
  NiPointer<NiTexture> m_spBaseTexture;
};

using NiTexturingPropertyPtr = NiPointer<NiTexturingProperty>;
