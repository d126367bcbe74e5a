/*
 * Judges links and cast ends by height difference alone, comparing squares for links so that a
 * climb and a drop are treated alike.
 */
#include "QXPathfinding/QXPathSmootherHeightValidator.h"

#include <algorithm>
#include <cmath>

#include "QXMain/Setting.h"
#include "QXPathfinding/POVNode.h"
#include "QXPathfinding/QXFastNavmeshEdgeLocation.h"
#include "QXPathfinding/QXPathfindingSettings.h"

bool QXPathSmootherHeightValidator::ValidateLink(const POVNode& from, const POVNode& to) const {
  const float dz = to.centre.z - from.centre.z;
  const float dx = to.centre.x - from.centre.x, dy = to.centre.y - from.centre.y;
  const float climb = kClimbPerLength * std::sqrt(dx * dx + dy * dy);
  const float allowed =
      to.type == POVNodeType::kEnd ? m_goalTolerance : QXPathfindingSettings::SmoothingStepHeight().GetFloat();
  // With a step height of 25, a link 100 units long may rise or fall 120, while one 10 units long
  // gets 25 rather than 12.
  return dz * dz <= std::max(allowed * allowed, climb * climb);
}

bool QXPathSmootherHeightValidator::ValidateLocation(const POVNode& node,
                                                     const QXFastNavmeshEdgeLocation& location) const {
  return std::fabs(location.point.z - node.centre.z) < kLocationHeightLimit;
}
