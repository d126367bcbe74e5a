#pragma once
// QXPathSmootherRayCast: the rules the path smoother's straight lines cross
// edges by: both navmeshes and the triangle across must exist, never an edge
// of type 1, and the triangle across must suit the actor: no large-creature
// triangle (0x10) for a large actor, no water (0x200) without swimming, no
// land without walking. Plain value; a validator of QXNavmeshRaycast::Cast.

#include "QXPathfinding/QXFastNavmeshEdgeLocation.h"
#include "QXPathfinding/QXPathingRequest.h"

struct QXNavmeshEdgeExtraInfo;

class QXPathSmootherRayCast {
 public:
  QXPathSmootherRayCast() = default;
  QXPathSmootherRayCast(bool largeActor, bool waterAllowed, bool landAllowed)
      : m_largeActor(largeActor), m_waterAllowed(waterAllowed), m_landAllowed(landAllowed) {}
  // From the request's traversal record: large, can swim, can walk.
  explicit QXPathSmootherRayCast(const QXPathingRequest::EdgeCostParameters& parameters)
      : QXPathSmootherRayCast(parameters.largeActor, parameters.canSwim, parameters.canWalk) {}

  // from: the triangle left, its exit edge and the crossing point; to: the triangle entered.
  bool Validate(const QXFastNavmeshEdgeLocation& from, const QXFastNavmeshEdgeLocation& to,
                const QXNavmeshEdgeExtraInfo* extraInfo) const;

  bool m_largeActor = false;
  bool m_waterAllowed = true;
  bool m_landAllowed = true;
};
