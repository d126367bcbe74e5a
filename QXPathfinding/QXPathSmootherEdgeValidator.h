#pragma once
// QXPathSmootherEdgeValidator: the smoother's whole edge test: its rule, its
// crossing check, the caller's optional predicate and the never-cross edge
// type 1. Holds references only; lives for one walk.

#include <cstdint>

class IQXNavmeshEdgeValidator;
class QXPathSmootherCrossingCheck;
class QXPathSmootherEdgeRule;
struct QXFastNavmeshEdgeLocation;
struct QXNavmeshEdgeExtraInfo;

class QXPathSmootherEdgeValidator {
 public:
  // predicate: a slot that may hold null (no predicate).
  QXPathSmootherEdgeValidator(const QXPathSmootherEdgeRule& rule, const QXPathSmootherCrossingCheck& crossingCheck,
                              IQXNavmeshEdgeValidator* const& predicate)
      : m_rule(rule), m_crossingCheck(crossingCheck), m_predicate(predicate) {}

  bool CanCross(const QXFastNavmeshEdgeLocation& from, const QXFastNavmeshEdgeLocation& to,
                const QXNavmeshEdgeExtraInfo* extraInfo) const;

 private:
  const QXPathSmootherEdgeRule& m_rule;
  const QXPathSmootherCrossingCheck& m_crossingCheck;
  IQXNavmeshEdgeValidator* const& m_predicate;
};
