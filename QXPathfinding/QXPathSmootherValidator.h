#pragma once
// QXPathSmootherValidator: what the point-of-view smoother asks before it
// links two candidates and after each cast reaches a location. Heap object of
// the path pipeline, one per smoothed piece; the smoother's thread.

struct POVNode;
struct QXFastNavmeshEdgeLocation;

class QXPathSmootherValidator {
 public:
  virtual ~QXPathSmootherValidator() = default;
  // Whether a link from one candidate to the other may be tried at all.
  virtual bool ValidateLink(const POVNode& from, const POVNode& to) const = 0;
  // Whether a cast that ended at location for node is acceptable.
  virtual bool ValidateLocation(const POVNode& node, const QXFastNavmeshEdgeLocation& location) const = 0;
};
