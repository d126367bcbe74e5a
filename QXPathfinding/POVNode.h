#pragma once
// POVNode: a candidate turning point of the point-of-view smoother, a circle
// the smoothed path runs around or touches; with the small records the
// smoother's search passes around: the tangent between two circles, the turn
// around one and the link between two search states. Plain data; the
// smoother owns the nodes (from the calling thread's scrap heap).

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXPathfinding/QXFastNavmeshEdgeLocation.h"
#include "QXPathfinding/QXNavmeshMath.h"

enum class POVNodeType : int32_t {
  kUnset = -1,
  kLeftCorner = 0,
  kRightCorner = 1,
  kStart = 2,
  kEnd = 3,
  kAvoidCircle = 4,         // may be crossed at a cost
  kBlockingCircle = 5,      // may not be crossed
  kStartWallExit = 6,
  kGoalWallExit = 7,
  kStartEscape = 8,
  kGoalEscape = 9,
};

struct POVNode {
  POVNodeType type = POVNodeType::kUnset;
  NiPoint3 centre;
  float radius = 0.0f;
  // A corner's crossed edge at which its vertex was seen.
  QXFastNavmeshEdgeLocation edgeLocation;
  // Multiplies every length charged on links ending here and arcs around it.
  float weight = 1.0f;
  // Position in its list.
  int32_t ownIndex = -1;
  // A corner's first corner of the other wall at or after its place in the corridor.
  int32_t oppositeIndex = -1;
  // An avoid-circle escape's circle.
  POVNode* linkedNode = nullptr;

  // The node's circle (centre and radius) for the navmesh geometry.
  QXNavmeshMath::Circle GetCircle() const {
    QXNavmeshMath::Circle circle;
    circle.x = centre.x;
    circle.y = centre.y;
    circle.z = centre.z;
    circle.radius = radius;
    return circle;
  }
};

// Two unit normals (from the centres) at which a common tangent leaves the
// departure circle and meets the arrival circle, and the arrival side.
struct POVTangent {
  NiPoint2 departureNormal;
  NiPoint2 arrivalNormal;
  int32_t side = 0;
};

// The arc around one node: side 0 turns counter-clockwise (node on the left),
// side 1 clockwise.
struct POVTurn {
  NiPoint2 incomingNormal;
  NiPoint2 outgoingNormal;
  int32_t side = 0;

  // Side 0: the counter-clockwise angle from a to b in [0, 2 pi); side 1 the
  // clockwise one in (0, 2 pi], so that equal normals turn a whole circle.
  static float GetTurnAngle(const NiPoint2& a, const NiPoint2& b, int32_t side);
  float GetAngle() const { return GetTurnAngle(incomingNormal, outgoingNormal, side); }
};

// The link from a search state's parent to it: the tangent's normals and
// where the departure and arrival casts stood.
struct POVLink {
  NiPoint2 departureNormal;
  NiPoint2 arrivalNormal;
  QXFastNavmeshEdgeLocation departure;
  QXFastNavmeshEdgeLocation arrival;
};

// A search state: the node and the side the path keeps it on.
struct POVState {
  POVNode* node = nullptr;
  int32_t side = 0;
};
