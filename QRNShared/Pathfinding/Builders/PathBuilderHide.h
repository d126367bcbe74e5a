#pragma once
// PathBuilderHide::PathBuilderHidePath: searches from the start for a
// triangle hidden from the threat and builds the path to its centre along a
// corridor of the search's triangles. Stateless; any thread that builds paths.

#include "QXSystem/QXTSmartPointer.h"

class PathingRequestHide;
class QXPathingSolution;

namespace PathBuilderHide {

class PathBuilderHidePath {
 public:
  bool BuildPath(QXTSmartPointer<PathingRequestHide> request, QXTSmartPointer<QXPathingSolution> solution) const;
};

}  // namespace PathBuilderHide
