/*
 * Builds a ribbon of triangles along the path's spline. A span between two nodes is sampled at
 * m_pieces + 1 points, each giving a left and a right vertex half the path width from the curve.
 */
#include "QXPathfinding/QXPathShapeConstructor.h"

#include "QXPathfinding/QXPathSplineSegment.h"
#include "QXPathfinding/QXPathingDebugPath.h"

bool QXPathShapeConstructor::BuildTriangles(PointArray& vertices, ColorArray&, IndexArray& indices) {
  const uint32_t nodes = m_path.nodes.GetSize();
  if (nodes < 2 || m_pieces == 0) return true;
  const NiPoint3 origin = m_path.nodes[0].m_position;
  const float half = m_path.width * 0.5f;
  for (uint32_t k = 0; k + 1 < nodes; ++k) {
    // The indices are 16-bit: a span that would pass them is left out.
    if (vertices.GetSize() + 2 * (m_pieces + 1) > 0xFFFF) break;
    // Vertices are relative to the first node, not in the path's own coordinates.
    const QXPathSplineSegment segment(m_path.nodes[k].m_position - origin, m_path.GetTangent(k),
                                      m_path.nodes[k + 1].m_position - origin, m_path.GetTangent(k + 1));
    const uint16_t first = uint16_t(vertices.GetSize());
    for (uint32_t j = 0; j <= m_pieces; ++j) {
      const float t = float(j) / float(m_pieces);
      NiPoint3 point, tangent;
      segment.GetPosition(t, point);
      segment.GetTangent(t, tangent);
      // The unit XY normal to the left of the tangent, zero for a vertical one.
      const NiPoint3 side = NiPoint3(0.0f, 0.0f, 1.0f).UnitCross(tangent);
      vertices.Add(point + side * half);
      vertices.Add(point - side * half);
    }
    // Two triangles join each pair of neighbouring samples. With first = 10 and j = 1, a is 12 and
    // they are 12, 13, 14 and 13, 15, 14.
    for (uint32_t j = 0; j < m_pieces; ++j) {
      const uint16_t a = uint16_t(first + 2 * j);
      for (uint16_t index : {a, uint16_t(a + 1), uint16_t(a + 2), uint16_t(a + 1), uint16_t(a + 3), uint16_t(a + 2)}) {
        indices.Add(index);
      }
    }
  }
  return true;
}
