#pragma once
// QXPathSegment and QXPathCut: the segments a triangle path is split into
// where the ground changes kind or drops over a ledge, and the split test's
// answer: the crossing points on both sides of the edge with their
// messages. Both belong to one path build.

#include "QXPathfinding/MovementMessage.h"
#include "QXPathfinding/QXFastNavmeshTriLocation.h"
#include "QXPathfinding/QXPathSmootherPOV.h"
#include "QXSystem/QXTSmartPointer.h"

struct QXPathSegment {
  QXFastNavmeshTriLocation start;
  QXTSmartPointer<MovementMessage> startMessage;
  QXFastNavmeshTriLocation end;
  QXTSmartPointer<MovementMessage> endMessage;
  QXTriLocationArray triangles;
  QXEdgeHandleArray edges;
};

struct QXPathCut {
  QXFastNavmeshTriLocation nearPoint;
  QXTSmartPointer<MovementMessage> nearMessage;
  QXFastNavmeshTriLocation farPoint;
  QXTSmartPointer<MovementMessage> farMessage;
};
