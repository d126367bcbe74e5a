/*
 * Couples the triangle geometry base with NiTriShapeData, which the constructor attaches as model
 * data, where the inherited triangle count getter finds it.
 */
#pragma once
// NiTriShape: a shape drawn from a triangle list (NiTriShapeData).

#include "Platform/Gamebryo/NiTriBasedGeom.h"
#include "Platform/Gamebryo/NiTriShapeData.h"

class NiTriShape : public NiTriBasedGeom {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiTriShape() = default;
  explicit NiTriShape(NiTriShapeData* data) { SetModelData(data); }

  NiObject* CreateClone(NiCloningProcess& process) override;
};

using NiTriShapePtr = NiPointer<NiTriShape>;
