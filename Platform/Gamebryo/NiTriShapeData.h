#pragma once
// NiTriShapeData: triangle-list geometry data, three 16-bit vertex indices
// per triangle. Loaded indices must name existing vertices.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiTriBasedGeomData.h"

class NiTriShapeData : public NiTriBasedGeomData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiTriShapeData() = default;

  // Replaces the triangle list (3 * triangleCount indices, each below the vertex count).
  void SetTriangles(uint16_t triangleCount, const uint16_t* indices);
  // The triangle list (3 * GetTriangleCount() entries), or null.
  const uint16_t* GetTriList() const { return m_kTriList.empty() ? nullptr : m_kTriList.data(); }
  uint32_t GetTriListLength() const { return static_cast<uint32_t>(m_kTriList.size()); }

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  std::vector<uint16_t> m_kTriList;
};

using NiTriShapeDataPtr = NiPointer<NiTriShapeData>;
