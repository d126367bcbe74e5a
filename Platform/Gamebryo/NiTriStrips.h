/*
 * Couples the triangle geometry base with NiTriStripsData, which the constructor attaches as model
 * data, where the inherited triangle count getter finds it.
 */
#pragma once
// NiTriStrips: a shape drawn from triangle strips (NiTriStripsData).

#include "Platform/Gamebryo/NiTriBasedGeom.h"
#include "Platform/Gamebryo/NiTriStripsData.h"

class NiTriStrips : public NiTriBasedGeom {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiTriStrips() = default;
  explicit NiTriStrips(NiTriStripsData* data) { SetModelData(data); }

  NiObject* CreateClone(NiCloningProcess& process) override;
};
