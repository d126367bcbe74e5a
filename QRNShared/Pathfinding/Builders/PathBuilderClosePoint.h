#pragma once
// PathBuilderClosePointPath: runs the close-point search from the resolved
// start; its answer is the request's goal location (a random point of the
// last triangle unless the exact point mode placed it), while the path
// itself stays at the start. Stateless; any thread that builds paths.

#include "QXSystem/QXTSmartPointer.h"

class PathingRequestClosePoint;
class QXPathingSolution;

class PathBuilderClosePointPath {
 public:
  bool BuildPath(QXTSmartPointer<PathingRequestClosePoint> request, QXTSmartPointer<QXPathingSolution> solution) const;
};
