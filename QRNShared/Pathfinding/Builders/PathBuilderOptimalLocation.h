#pragma once
// PathBuilderOptimalLocation::PathBuilderOptimalLocationPath: aims at the
// point between the ideal distances from the goal on the line towards the
// start, searches there under a cost limit of twice the slack, and builds
// the path to where the search got when that lies within the accepted
// distances of the goal. Stateless; any thread that builds paths.

#include "QXSystem/QXTSmartPointer.h"

class PathingRequestOptimalLocation;
class QXPathingSolution;

namespace PathBuilderOptimalLocation {

class PathBuilderOptimalLocationPath {
 public:
  bool BuildPath(QXTSmartPointer<PathingRequestOptimalLocation> request,
                 QXTSmartPointer<QXPathingSolution> solution) const;
};

}  // namespace PathBuilderOptimalLocation
