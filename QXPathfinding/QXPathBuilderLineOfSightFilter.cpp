/*
 * Decides whether a straight walk may pass from one triangle to the next by giving both triangles'
 * flags to the shared flag rules.
 */
#include "QXPathfinding/QXPathBuilderLineOfSightFilter.h"

#include "QXCore/QXAssert.h"
#include "QXPathfinding/QXFastNavmeshEdgeLocation.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshFlagFilters.h"
#include "QXPathfinding/QXNavmeshTriangle.h"
#include "QXPathfinding/QXPathBuilder.h"

namespace {

const QXNavmeshTriangle* LineOfSightTriangle(const QXFastNavmeshEdgeLocation& location) {
  // A location without a navmesh gives null, so CanCross needs only one null test per side.
  return location.navmesh != nullptr ? location.navmesh->GetTriangle(location.triangle) : nullptr;
}

}  // namespace

bool QXPathBuilderLineOfSightFilter::CanCross(const QXFastNavmeshEdgeLocation& from,
                                              const QXFastNavmeshEdgeLocation& to) const {
  const QXNavmeshTriangle* fromTriangle = LineOfSightTriangle(from);
  const QXNavmeshTriangle* toTriangle = LineOfSightTriangle(to);
  if (fromTriangle == nullptr || toTriangle == nullptr) {
    ReportAssertionFailure(QX_PATH_BUILDER_FILE, __LINE__, "NULL from or to triangle in Line of sight filter");
    return false;
  }
  // PassesFlags wants a cost to work on, but the value is dropped here: only pass or refuse
  // counts.
  float cost = 1.0f;
  return m_filters.PassesFlags(fromTriangle->flags, toTriangle->flags, cost);
}
