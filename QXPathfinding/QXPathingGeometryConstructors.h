#pragma once
// QXPathRibbonConstructor: the shape of a debug path: a flat ribbon along
// the cubic curve through the path's nodes and tangents, a given number of
// segments a span, half as wide as the path's width times
// "fPathGeometryScale:PathingDebug" on each side, in coordinates relative to
// the first node. Made on the stack and used by one thread.

#include <cstdint>

#include "QXMain/QXShapeConstructor.h"

struct QXPathingDebugPath;

class QXPathRibbonConstructor : public QXShapeConstructor {
 public:
  QXPathRibbonConstructor(const QXPathingDebugPath& path, uint16_t segments) : m_path(&path), m_segments(segments) {}
  // The first vertex pair, then a pair and two triangles a segment. A path
  // of fewer than two nodes is reported ("Path has less than 2 nodes?");
  // without nodes nothing is built. The 16-bit indices end the ribbon at
  // the last whole span that fits, reported.
  bool BuildTriangles(PointArray& vertices, ColorArray& colors, IndexArray& indices) override;

 private:
  const QXPathingDebugPath* m_path;
  uint16_t m_segments;
};
