#pragma once
// NiLinesData: the vertex data of a line set: points, optional colours and
// one connect flag a point (1 joins the point to the next, 0 ends a polyline
// there).

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiGeometryData.h"

class NiLinesData : public NiGeometryData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiLinesData() = default;
  // vertexCount points, colours (or null) and flags (or null: no point joined).
  NiLinesData(uint16_t vertexCount, const NiPoint3* vertices, const NiColorA* colors, const uint8_t* flags);

  // One flag a vertex, or null without vertices.
  const uint8_t* GetFlags() const { return m_kFlags.empty() ? nullptr : m_kFlags.data(); }
  // Replaces the flags (vertex count entries; null clears them all).
  void SetFlags(const uint8_t* flags);

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  std::vector<uint8_t> m_kFlags;
};

using NiLinesDataPtr = NiPointer<NiLinesData>;
