#pragma once
// QXNavmeshObstacleCutRecord: what the obstacle cutter keeps of one obstacle
// it cut into a navmesh, so that the cut can be taken out exactly: the
// counts before the cut, the triangles it disabled, the neighbours it
// relinked, the map entries it replaced, the portal edges it moved and the
// vertices it added. Counted: it deletes itself at zero.

#include <cstdint>

#include "Platform/Gamebryo/NiTMapBase.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXNavmeshObstacle.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

// One edge of a navmesh triangle; info is the navmesh ID of the navmesh's
// info (0 until the obstacle task fills it in).
struct NavmeshEdgeRef {
  uint32_t info = 0;
  uint16_t triangle = 0xFFFF;
  uint32_t edge = 0;
  bool operator==(const NavmeshEdgeRef& other) const {
    return info == other.info && triangle == other.triangle && edge == other.edge;
  }
  bool operator!=(const NavmeshEdgeRef& other) const { return !(*this == other); }
};

// A portal edge the cut moved from a disabled triangle to a new one, or
// (from equal to to) one the cut took away.
struct PortalRemap {
  NavmeshEdgeRef from;
  NavmeshEdgeRef to;
};

// A neighbour of the cut as it was: its extra-info bits and links.
struct BoundsTriangleRecord {
  uint16_t triangle = 0xFFFF;
  uint8_t extraInfo[3] = {0, 0, 0};
  uint16_t links[3] = {0xFFFF, 0xFFFF, 0xFFFF};
};

class QXNavmeshObstacleCutRecord : public QXIntrusiveRefCounted {
 public:
  using EntryMap = NiTMapBase<uint16_t, QXTSmartPointer<QXNavmeshObstacleCutRecord>>;
  static constexpr uint32_t kNew = 0;
  static constexpr uint32_t kApplied = 1;
  static constexpr uint32_t kWithdrawn = 3;

  // A new record with the same content; the saved entries name the same records.
  QXNavmeshObstacleCutRecord* Clone() const;

  uint32_t kind = kNew;
  // The obstacle box the record belongs to.
  QXTSmartPointer<QXNavmeshObstacle> key;
  uint32_t savedVertexCount = 0;
  uint32_t addedVertexCount = 0;
  // The triangle count before the cut: the first added triangle.
  uint32_t firstAddedTriangle = 0;
  uint32_t addedTriangleCount = 0;
  // The triangles the cut disabled.
  QXTArray<uint16_t> disabledTriangles;
  QXTArray<BoundsTriangleRecord> boundsTriangles;
  // The cut-triangle entries the disabled triangles had before the cut.
  EntryMap savedEntries{37};
  QXTArray<PortalRemap> portalRemaps;
  QXTArray<uint16_t> addedVertices;
};
