/*
 * Casts one line under an edge validator built afresh for that segment, and tells the shared
 * crossing check only about lines that reached their goal.
 */
#include "QXPathfinding/QXPathSmootherLineTest.h"

#include "QXPathfinding/QXNavmeshRaycast.h"
#include "QXPathfinding/QXPathSmootherEdgeValidator.h"

bool QXPathSmootherLineTest::TestSegment(const QXFastNavmeshEdgeLocation& start, const NiPoint3& goal,
                                         QXFastNavmeshEdgeLocation& end, int& flags) {
  flags = 0;
  const QXPathSmootherEdgeValidator validator(m_data.rule, m_data.crossingCheck, m_predicate);
  const bool reached = QXNavmeshRaycast::CastWithSmootherRule({start, goal}, validator, end);
  if (reached) m_data.crossingCheck.OnStraightSegmentAccepted();
  return reached;
}
