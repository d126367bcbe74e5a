#pragma once
// QXPathShapeConstructor: the shape of a debug path: a flat ribbon 4 units
// wide along the path's spline (each span from node k to node k + 1 with
// their tangents), a given number of pieces a span, in coordinates relative
// to the path's first node. A path of fewer than two nodes builds nothing.
// Made on the stack and used by one thread.

#include <cstdint>

#include "QXMain/QXShapeConstructor.h"

struct QXPathingDebugPath;

class QXPathShapeConstructor : public QXShapeConstructor {
 public:
  static constexpr float kWidth = 4.0f;

  QXPathShapeConstructor(const QXPathingDebugPath& path, uint32_t pieces) : m_path(path), m_pieces(pieces) {}
  bool BuildTriangles(PointArray& vertices, ColorArray& colors, IndexArray& indices) override;

 private:
  const QXPathingDebugPath& m_path;
  uint32_t m_pieces;
};
