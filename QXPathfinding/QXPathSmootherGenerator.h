#pragma once
// QXPathSmootherGenerator: what receives the point-of-view smoother's path:
// a start point, straight lines and arcs in turn, an end point. Heap object
// of the path pipeline, one per smoothed piece; the smoother's thread.

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXPathingNode.h"

struct POVNode;
struct POVTurn;
struct QXFastNavmeshEdgeLocation;

using QXPathNodeArray = QXTArray<QXPathingNode>;

class QXPathSmootherGenerator {
 public:
  virtual ~QXPathSmootherGenerator() = default;
  // One node at location with the vector (zero for the start and the end).
  virtual void AddPoint(const QXFastNavmeshEdgeLocation& location, const NiPoint3& vector) = 0;
  // The turn around node from arrival to departure; false when a cast along it failed.
  virtual bool AddArc(const POVTurn& turn, const POVNode& node, const QXFastNavmeshEdgeLocation& arrival,
                      const QXFastNavmeshEdgeLocation& departure) = 0;
  // The straight line between the locations; false when its cast failed.
  virtual bool AddLine(const QXFastNavmeshEdgeLocation& from, const QXFastNavmeshEdgeLocation& to) = 0;
};
