#pragma once
// VelocityObstacle: a static obstacle for local avoidance in the ground
// plane, a closed polygon or an open chain whose free side is the left of
// each directed segment; both have count - 1 edges between consecutive
// vertices. A polygon of fewer than three vertices contains nothing and a
// chain of fewer than two is free everywhere. Answers whether, and when, a point moving along a velocity
// enters it; times are in units of the velocity (1 after one whole vector).
// Up to 10 vertices without the heap. Pure tests; any thread.

#include <cfloat>
#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTSmallArray.h"
#include "QXPathfinding/MovementMovingCircle.h"

class VelocityObstacle {
 public:
  enum Type : int32_t { kClosedPolygon = 0, kOpenChain = 1 };

  // The nearest and farthest crossings of a segment test, with the edge and
  // whether the edge's start lay left of the segment (the side flag).
  struct Crossings {
    float tMin = FLT_MAX;
    uint32_t minEdge = 0;
    bool minSide = true;
    float tMax = -FLT_MAX;
    uint32_t maxEdge = 0;
    bool maxSide = false;
  };

  // True when moving from position along velocity never enters the
  // obstacle; else false with the entry and exit times.
  bool IntersectVelocity(const NiPoint3& position, const NiPoint3& velocity, float& entry, float& exit) const;
  // The number of edges the segment p -> q crosses (t >= 0 only when forward only).
  uint32_t IntersectSegment(const NiPoint3& p, const NiPoint3& q, bool forwardOnly, Crossings& out) const;
  // Closed polygons of three or more vertices only; an open chain contains nothing.
  bool ContainsPoint(const NiPoint3& point) const;
  // Open chains: whether point lies left of the chain's closest segment.
  bool IsOnFreeSide(const NiPoint3& point) const;

  // True when the circle and the point never meet ahead; else false with
  // the times.
  static bool CircleCollisionTime(const MovementMovingCircle& circle, const NiPoint3& position,
                                  const NiPoint3& velocity, float& entry, float& exit);
  static bool MakeMovingCircle(float radiusA, const NiPoint3& position, float radiusB, const NiPoint3& velocity,
                               MovementMovingCircle& out);
  // The unit direction at half the angle of the unit vector (x, y), with
  // the fast inverse square root; (-1, 0) gives (0, 0).
  static void HalfAngleDirection(float& x, float& y);

  NiPoint3 m_referenceA{0.0f, 0.0f, 0.0f};
  NiPoint3 m_referenceB{0.0f, 1.0f, 0.0f};
  QXTSmallArray<NiPoint3, 10 * sizeof(NiPoint3)> m_vertices;
  int32_t m_type = kClosedPolygon;
};
