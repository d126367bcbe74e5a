/*
 * Stores a triangle count that derived classes set and LoadBinary reads.
 */
#pragma once
// NiTriBasedGeomData: geometry data whose primitives are triangles; keeps
// the number of triangles.

#include <cstdint>

#include "Platform/Gamebryo/NiGeometryData.h"

class NiTriBasedGeomData : public NiGeometryData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  uint16_t GetTriangleCount() const { return m_usTriangles; }

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;

 protected:
  NiTriBasedGeomData() = default;
  // Nothing here ties the count to an index list, so a derived class must call this whenever its
  // list changes, and on a new clone.
  void SetTriangleCount(uint16_t count) { m_usTriangles = count; }

 private:
  uint16_t m_usTriangles = 0;
};
