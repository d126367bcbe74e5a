/*
 * Asks the shared rule first and stops at the first refusal, so the crossing check and the
 * caller's predicate see only crossings whose navmeshes and triangles the rule has already found
 * present.
 */
#include "QXPathfinding/QXPathSmootherEdgeValidator.h"

#include "QXPathfinding/IQXNavmeshEdgeValidator.h"
#include "QXPathfinding/QXFastNavmeshEdgeLocation.h"
#include "QXPathfinding/QXNavmeshEdgeExtraInfo.h"
#include "QXPathfinding/QXPathSmootherCrossingCheck.h"
#include "QXPathfinding/QXPathSmootherEdgeRule.h"

bool QXPathSmootherEdgeValidator::CanCross(const QXFastNavmeshEdgeLocation& from, const QXFastNavmeshEdgeLocation& to,
                                           const QXNavmeshEdgeExtraInfo* extraInfo) const {
  return m_rule.CanCross(from.navmesh, from.triangle, to.navmesh, to.triangle, extraInfo) &&
         m_crossingCheck.CanCross(from, to) && (m_predicate == nullptr || m_predicate->CanCross(from, to)) &&
         (extraInfo == nullptr || extraInfo->type != 1);
}
