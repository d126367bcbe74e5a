#pragma once
// PathBuilderLOS::PathBuilderLOSPath: runs the line-of-sight search from the
// start (or falls back to the triangles it remembered) and builds a plain
// path to the centre of the triangle it chose; when nothing is built it
// points the solution's last location at the first triangle of the
// visibility table that sees the target. Stateless; any thread that builds
// paths.

#include "QXSystem/QXTSmartPointer.h"

class PathingRequestLOS;
class QXPathingSolution;

namespace PathBuilderLOS {

class PathBuilderLOSPath {
 public:
  bool BuildPath(QXTSmartPointer<PathingRequestLOS> request, QXTSmartPointer<QXPathingSolution> solution) const;
};

}  // namespace PathBuilderLOS
