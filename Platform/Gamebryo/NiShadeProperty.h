#pragma once
// NiShadeProperty: the kit's shading property, base of the renderer's shader
// properties. A geometry holds at most one (type SHADE); the renderer asks it
// to adapt itself to the geometry it is prepared with.

#include "Platform/Gamebryo/NiProperty.h"

class NiGeometry;

class NiShadeProperty : public NiProperty {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  int Type() const override { return SHADE; }

  // Adapts the property to geometry before drawing; the kit answers true.
  virtual bool SetupGeometry(NiGeometry* geometry);

 protected:
  NiShadeProperty() = default;
};

using NiShadePropertyPtr = NiPointer<NiShadeProperty>;
