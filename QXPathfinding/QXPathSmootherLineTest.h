#pragma once
// QXPathSmootherLineTest: the straight-line test the path smoother and the
// local triangle search hand around: a walk under the smoother's edge rule,
// its crossing check and an optional predicate. Used on one thread.

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXPathfinding/QXPathSmootherCrossingCheck.h"
#include "QXPathfinding/QXPathSmootherEdgeRule.h"

class IQXNavmeshEdgeValidator;
struct QXFastNavmeshEdgeLocation;

// What the smoother shares with its line tests.
struct QXPathSmootherData {
  QXPathSmootherEdgeRule rule;
  QXPathSmootherCrossingCheck crossingCheck;
};

class QXPathSmootherLineTestBase {
 public:
  virtual ~QXPathSmootherLineTestBase() = default;
  // Whether the line from start reaches goal; end: where it got; flags: 0.
  virtual bool TestSegment(const QXFastNavmeshEdgeLocation& start, const NiPoint3& goal, QXFastNavmeshEdgeLocation& end,
                           int& flags) = 0;
};

class QXPathSmootherLineTest : public QXPathSmootherLineTestBase {
 public:
  // data outlives the test; predicate may be null.
  QXPathSmootherLineTest(QXPathSmootherData& data, IQXNavmeshEdgeValidator* predicate)
      : m_data(data), m_predicate(predicate) {}

  bool TestSegment(const QXFastNavmeshEdgeLocation& start, const NiPoint3& goal, QXFastNavmeshEdgeLocation& end,
                   int& flags) override;

 private:
  QXPathSmootherData& m_data;
  IQXNavmeshEdgeValidator* m_predicate;
};
