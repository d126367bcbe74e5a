#pragma once
// NiTriStripsData: triangle-strip geometry data: strip lengths and the strips'
// 16-bit vertex indices, one after another. A strip of n indices gives n - 2
// triangles; loaded indices must name existing vertices.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiTriBasedGeomData.h"

class NiTriStripsData : public NiTriBasedGeomData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiTriStripsData() = default;

  // Replaces the strips: stripCount lengths, then the indices of all strips in order.
  void SetStrips(uint16_t stripCount, const uint16_t* lengths, const uint16_t* indices);
  uint16_t GetStripCount() const { return static_cast<uint16_t>(m_kStripLengths.size()); }
  const uint16_t* GetStripLengths() const { return m_kStripLengths.empty() ? nullptr : m_kStripLengths.data(); }
  const uint16_t* GetStripLists() const { return m_kStripLists.empty() ? nullptr : m_kStripLists.data(); }
  uint32_t GetStripLengthSum() const { return static_cast<uint32_t>(m_kStripLists.size()); }

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  std::vector<uint16_t> m_kStripLengths;
  std::vector<uint16_t> m_kStripLists;
};
