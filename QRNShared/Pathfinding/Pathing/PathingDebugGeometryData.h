#pragma once
// PathingDebugGeometryData: what the navmesh edit module's test path shows:
// the request it ran, the solution it got, whether the request failed, and
// the records the display draws on demand (the search's triangle costs and
// the solution's own debug spheres, segments and arcs), with the module's
// debug display mode (1: none of those records). Counted; UI thread.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiRefObject.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXPathingSolution.h"
#include "QXSystem/QXTSmartPointer.h"

class PathingDebugGeometryData : public NiRefObject {
 public:
  // Display mode bits: the solution's debug records, the search's cost so
  // far, the search's heuristic.
  static constexpr uint32_t kShowSolutionRecords = 0x02;
  static constexpr uint32_t kShowCostSoFar = 0x10;
  static constexpr uint32_t kShowHeuristic = 0x20;

  // An area the request keeps away from: type 1 a capsule from start to end,
  // any other a sphere at start.
  struct AvoidNode {
    NiPoint3 start;
    NiPoint3 end;
    float radius = 0.0f;
    uint32_t type = 0;
  };
  struct TriangleCost {
    QXTSmartPointer<QXNavmesh> navmesh;
    uint32_t triangle = 0;
    float costSoFar = 0.0f;
    float heuristic = 0.0f;
  };
  struct Sphere {
    NiPoint3 centre;
    float radius = 0.0f;
  };
  // Type 0 a reached line (long ones, over 10000, stand out), 1 a blocked one.
  struct Segment {
    NiPoint3 start;
    NiPoint3 end;
    uint32_t type = 0;
    float length = 0.0f;
  };
  // Directions are horizontal; clockwise turns from start toward end clockwise.
  struct Arc {
    NiPoint3 centre;
    float radius = 0.0f;
    NiPoint3 startDirection;
    NiPoint3 endDirection;
    bool clockwise = false;
    uint32_t type = 0;
  };

  QXTSmartPointer<QXPathingRequest> m_request;
  QXTSmartPointer<QXPathingSolution> m_solution;
  uint8_t m_failed = 0;
  uint32_t m_displayMode = 1;
  QXTArray<AvoidNode> m_avoidNodes;
  QXTArray<TriangleCost> m_triangleCosts;
  QXTArray<Sphere> m_spheres;
  QXTArray<Segment> m_segments;
  QXTArray<Arc> m_arcs;
};
