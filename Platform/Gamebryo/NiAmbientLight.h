#pragma once
// NiAmbientLight: light without direction or position; only its ambient
// colour and dimmer count.

#include "Platform/Gamebryo/NiLight.h"

class NiAmbientLight : public NiLight {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiAmbientLight() = default;

  NiObject* CreateClone(NiCloningProcess& process) override;
};

using NiAmbientLightPtr = NiPointer<NiAmbientLight>;
