#pragma once
// The builders of the requests that need no search: the plain request runs
// the engine's path builder pipeline; stop-moving and rotate make a path
// that stays at the start. Stateless; any thread that builds paths.

#include "QXSystem/QXTSmartPointer.h"

class PathingRequest;
class PathingRequestRotate;
class PathingRequestStopMoving;
class QXPathingRequest;
class QXPathingSolution;

class PathBuilderPathingRequest {
 public:
  bool BuildPath(QXTSmartPointer<PathingRequest> request, QXTSmartPointer<QXPathingSolution> solution) const;
};

class PathBuilderStopMovingPath {
 public:
  bool BuildPath(QXTSmartPointer<PathingRequestStopMoving> request, QXTSmartPointer<QXPathingSolution> solution) const;
};

class PathBuilderRotatePath {
 public:
  bool BuildPath(QXTSmartPointer<PathingRequestRotate> request, QXTSmartPointer<QXPathingSolution> solution) const;
};

// The stay-in-place path of stop-moving, rotate and close-point requests:
// the start location twice, the range (0, 1) and two nodes at the start
// with the zero tangent. True.
bool BuildStayAtStartPath(const QXPathingRequest& request, QXPathingSolution& solution);
