#pragma once
// IQXNavmeshEdgeValidator: the caller's say over each edge a straight-line
// walk crosses. Used on the walking thread only.

struct QXFastNavmeshEdgeLocation;

class IQXNavmeshEdgeValidator {
 public:
  virtual ~IQXNavmeshEdgeValidator() = default;
  // Whether the walk may go on from the exit point of from into to.
  virtual bool CanCross(const QXFastNavmeshEdgeLocation& from, const QXFastNavmeshEdgeLocation& to) const = 0;
};
