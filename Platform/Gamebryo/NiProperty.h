#pragma once
// NiProperty: render state attached to a scene object (alpha, material,
// texturing ...). Each concrete property answers its type number; an object
// holds at most one property of each type.

#include <cstdint>

#include "Platform/Gamebryo/NiObjectNET.h"

class NiProperty : public NiObjectNET {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  enum PropertyType { ALPHA = 0, FOG = 1, MATERIAL = 2, SHADE = 4, STENCIL = 5, TEXTURING = 6, MAX_TYPES = 12 };
  virtual int Type() const = 0;

 protected:
  NiProperty() = default;
};

using NiPropertyPtr = NiPointer<NiProperty>;
