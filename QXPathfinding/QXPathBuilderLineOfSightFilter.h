#pragma once
// QXPathBuilderLineOfSightFilter: lets a straight-line walk cross only where
// the triangle flag rules allow going from one triangle into the next.

#include "QXPathfinding/IQXNavmeshEdgeValidator.h"

class QXNavmeshFlagFilters;

class QXPathBuilderLineOfSightFilter : public IQXNavmeshEdgeValidator {
 public:
  // filters outlives the validator.
  explicit QXPathBuilderLineOfSightFilter(const QXNavmeshFlagFilters& filters) : m_filters(filters) {}
  // Refused, with a report, when either side has no triangle.
  bool CanCross(const QXFastNavmeshEdgeLocation& from, const QXFastNavmeshEdgeLocation& to) const override;

 private:
  const QXNavmeshFlagFilters& m_filters;
};
