#pragma once
// NiDirectionalLight: a light from one direction (the object's x axis); no
// members beyond NiLight's.

#include "Platform/Gamebryo/NiLight.h"

class NiDirectionalLight : public NiLight {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiDirectionalLight() = default;

  NiObject* CreateClone(NiCloningProcess& process) override;
};

using NiDirectionalLightPtr = NiPointer<NiDirectionalLight>;
