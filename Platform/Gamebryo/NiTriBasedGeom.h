/*
 * Serves as the common base of list and strip shapes, taking the triangle count from the attached
 * model data on request.
 */
#pragma once
// NiTriBasedGeom: geometry drawn as triangles (lists or strips).

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiTriBasedGeomData.h"

class NiTriBasedGeom : public NiGeometry {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  uint16_t GetTriangleCount() const {
    // Model data of another kind gives null here, and the count is then 0.
    auto* data = NiDynamicCast<NiTriBasedGeomData>(GetModelData());
    return data ? data->GetTriangleCount() : 0;
  }

 protected:
  NiTriBasedGeom() = default;
};
