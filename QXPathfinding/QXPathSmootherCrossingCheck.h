#pragma once
// QXPathSmootherCrossingCheck: the path smoother's own say over the edges its
// straight lines cross, and the notice that a straight segment was accepted.
// In this form it allows every crossing and keeps nothing of the notice.

struct QXFastNavmeshEdgeLocation;

class QXPathSmootherCrossingCheck {
 public:
  virtual ~QXPathSmootherCrossingCheck() = default;
  virtual bool CanCross(const QXFastNavmeshEdgeLocation&, const QXFastNavmeshEdgeLocation&) const { return true; }
  virtual void OnStraightSegmentAccepted() {}
};
