#pragma once
// ExtraNavMeshPortal (extra type 87): the navmesh's form ID and a triangle
// index. Two extras never count as different.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"

#include <cstdint>

class ExtraNavMeshPortal : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraNavMeshPortal;
  ExtraNavMeshPortal(uint32_t navMeshID, uint16_t triangle)
      : QXExtraData(kExtraNavMeshPortal), m_navMeshID(navMeshID), m_triangle(triangle) {}
  uint32_t m_navMeshID;
  uint16_t m_triangle;
};
