#pragma once
// QXNavmeshPreferredCostValidator: the smoother's crossing rules, and the cost
// of the line walked: each stretch on preferred triangles (0x40) costs its
// length times the multiplier, every other stretch its length. Lives for one
// walk on the caller's stack.

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXPathfinding/QXFastNavmeshEdgeLocation.h"
#include "QXPathfinding/QXNavmeshStretchCost.h"
#include "QXPathfinding/QXPathSmootherRayCast.h"

struct QXNavmeshEdgeExtraInfo;

class QXNavmeshPreferredCostValidator {
 public:
  // start: where the walk begins (its triangle tells whether it begins on preferred ground).
  QXNavmeshPreferredCostValidator(const QXPathSmootherRayCast& rules, float multiplier,
                                  const QXFastNavmeshEdgeLocation& start);

  bool Validate(const QXFastNavmeshEdgeLocation& from, const QXFastNavmeshEdgeLocation& to,
                const QXNavmeshEdgeExtraInfo* extraInfo);
  // The cost up to end, the point the walk reached.
  float GetCost(const NiPoint3& end) const { return m_cost.GetCost(end); }

  // Walks from start to target; true when it arrives, cost then its cost (else 0).
  static bool MeasureCost(const QXFastNavmeshEdgeLocation& start, const NiPoint3& target,
                          QXFastNavmeshEdgeLocation& out, const QXPathSmootherRayCast& rules, float multiplier,
                          float& cost);

 private:
  QXPathSmootherRayCast m_rules;
  QXNavmeshStretchCost m_cost;
};
