#pragma once
// PathBuilderSafeStraightLine::PathBuilderSafeStraightLinePath: searches from
// the start for a triangle from which the goal is safely in straight line
// and builds the path to its centre along the triangle path. Stateless; any
// thread that builds paths.

#include "QXSystem/QXTSmartPointer.h"

class PathingRequestSafeStraightLine;
class QXPathingSolution;

namespace PathBuilderSafeStraightLine {

class PathBuilderSafeStraightLinePath {
 public:
  bool BuildPath(QXTSmartPointer<PathingRequestSafeStraightLine> request,
                 QXTSmartPointer<QXPathingSolution> solution) const;
};

}  // namespace PathBuilderSafeStraightLine
