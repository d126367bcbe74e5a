/*
 * Fills in the cover details of a found location and streams them after the base location's data.
 */
#include "QRNShared/Pathfinding/Searches/PathingCoverLocation.h"

#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

void PathingCoverLocation::SetCoverInfo(uint8_t height, uint8_t high, uint8_t low, bool flagA, bool flagB,
                                        uint8_t edgeIndex) {
  m_coverHeight = height;
  // The two thresholds differ at equality: with high 10 and low 5, height 10 is already high
  // cover, but height 5 is not yet low cover. Height 12 sets both flags.
  m_highCover = height >= high;
  m_lowCover = low < height;
  m_edgeFlagA = flagA;
  m_edgeFlagB = flagB;
  m_edgeIndex = edgeIndex;
  m_spare = 0;
}

bool PathingCoverLocation::Save(QXPathingStreamWrite& stream) const {
  // The chain stops at the first failed write, and its order is the stream format that Load
  // depends on.
  return QXPathingLocation::Save(stream) && WritePathingPoint(stream, m_edgeEnd) &&
         WritePathingPoint(stream, m_edgeStart) && WritePathingPoint(stream, m_side) &&
         stream.WriteUInt8(m_coverHeight) && stream.WriteBool(m_highCover) && stream.WriteBool(m_lowCover) &&
         stream.WriteBool(m_edgeFlagA) && stream.WriteBool(m_edgeFlagB) && stream.WriteUInt8(m_edgeIndex) &&
         stream.WriteUInt8(m_spare);
}

bool PathingCoverLocation::Load(QXPathingStreamRead& stream) {
  // Must mirror Save field by field; after a failure the fields already read keep their new
  // values.
  return QXPathingLocation::Load(stream) && ReadPathingPoint(stream, m_edgeEnd) &&
         ReadPathingPoint(stream, m_edgeStart) && ReadPathingPoint(stream, m_side) &&
         stream.ReadUInt8(&m_coverHeight) && stream.ReadBool(&m_highCover) && stream.ReadBool(&m_lowCover) &&
         stream.ReadBool(&m_edgeFlagA) && stream.ReadBool(&m_edgeFlagB) && stream.ReadUInt8(&m_edgeIndex) &&
         stream.ReadUInt8(&m_spare);
}
