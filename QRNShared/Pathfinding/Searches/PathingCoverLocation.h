#pragma once
// PathingCoverLocation: one place the cover search found: the position on
// the navmesh, the covering edge (its second corner, first corner and the
// side direction) and how high its cover is (0 to 15), with whether that
// reaches the high and low thresholds. A plain value of the result list.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXPathfinding/QXPathingLocation.h"

class PathingCoverLocation : public QXPathingLocation {
 public:
  // High cover: height >= high; low cover: low < height.
  void SetCoverInfo(uint8_t height, uint8_t high, uint8_t low, bool flagA, bool flagB, uint8_t edgeIndex);

  // The location, the nine floats, then the height, the four switches, the
  // edge index and the spare byte.
  bool Save(QXPathingStreamWrite& stream) const;
  bool Load(QXPathingStreamRead& stream);

  NiPoint3 m_edgeEnd;
  NiPoint3 m_edgeStart;
  NiPoint3 m_side;
  uint8_t m_coverHeight = 0;
  bool m_highCover = false;
  bool m_lowCover = false;
  bool m_edgeFlagA = false;
  bool m_edgeFlagB = false;
  uint8_t m_edgeIndex = 0;
  uint8_t m_spare = 0;
};
