#pragma once
// PathBuilderFlee::PathBuilderFleePath: runs the flee search from the start
// and builds the path to the centre of the triangle it reached (kept an
// actor radius from an open edge) along a corridor of its triangles; a start
// or goal off the navmesh flees in a straight line instead, away from the
// avoid areas' danger point or in a random heading. Stateless; any thread
// that builds paths.

#include "QXSystem/QXTSmartPointer.h"

class PathingRequestFlee;
class QXPathingSolution;

namespace PathBuilderFlee {

class PathBuilderFleePath {
 public:
  bool BuildPath(QXTSmartPointer<PathingRequestFlee> request, QXTSmartPointer<QXPathingSolution> solution) const;

  // The straight-line flee of a start off the navmesh.
  static bool BuildStraightLineFlee(const PathingRequestFlee& request, QXPathingSolution& solution);
};

}  // namespace PathBuilderFlee
