/*
 * Builds a flat ribbon of triangles along a path's spline spans. Vertices come in left and right
 * pairs, and neighbouring spans share the pair at their common node, so a span adds just
 * m_segments new pairs.
 */
#include "QXPathfinding/QXPathingGeometryConstructors.h"

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/QXPathSplineSegment.h"
#include "QXPathfinding/QXPathingDebugPath.h"
#include "QXPathfinding/QXPathingDebugSettings.h"

#define QX_GEOMETRY_CONSTRUCTORS_FILE "QXPathfinding\\QXPathingGeometryConstructors"

namespace {

constexpr int kMemoryContext = 7;
const NiPoint3 kUp(0.0f, 0.0f, 1.0f);

// The unit horizontal right of direction, zero when it runs (nearly) vertically.
NiPoint3 RightOf(const NiPoint3& direction) {
  const NiPoint3 side = direction.Cross(kUp);
  const float length = side.Length();
  // A +y direction gives +x. A vertical or zero direction has no right, and the zero result
  // pinches the ribbon to a point there instead of dividing by zero.
  return length > 1e-6f ? side * (1.0f / length) : NiPoint3(0.0f, 0.0f, 0.0f);
}

}  // namespace

bool QXPathRibbonConstructor::BuildTriangles(PointArray& vertices, ColorArray&, IndexArray& indices) {
  MemoryContextTracker scope(kMemoryContext, true, QX_GEOMETRY_CONSTRUCTORS_FILE, __LINE__);
  const QXPathingDebugPath& path = *m_path;
  const uint32_t nodes = path.nodes.GetSize();
  if (nodes < 2) ReportAssertionFailure(QX_GEOMETRY_CONSTRUCTORS_FILE, __LINE__, "Path has less than 2 nodes?");
  if (nodes == 0) return true;
  const NiPoint3 origin = path.nodes[0].m_position;
  // The offset to each side: width 4 at scale 1 gives a ribbon 8 across.
  const float w = path.width * QXPathingDebugSettings::PathGeometryScale().GetFloat();
  const uint32_t base = vertices.GetSize();
  const NiPoint3 first = RightOf(path.GetTangent(0));
  vertices.Add(first * -w);
  vertices.Add(first * w);
  const uint32_t n = m_segments;
  for (uint32_t i = 0; i + 1 < nodes; ++i) {
    // Checked before a span is begun, so stopping leaves whole spans whose indices fit in 16 bits.
    if (vertices.GetSize() + 2 * n > 0xFFFF) {
      ReportAssertionFailure(QX_GEOMETRY_CONSTRUCTORS_FILE, __LINE__, "Path ribbon has too many vertices");
      break;
    }
    const QXPathSplineSegment segment(path.nodes[i].m_position - origin, path.GetTangent(i),
                                      path.nodes[i + 1].m_position - origin, path.GetTangent(i + 1));
    for (uint32_t k = 1; k <= n; ++k) {
      const float t = float(k) / float(n);
      NiPoint3 point, derivative;
      segment.GetPosition(t, point);
      segment.GetTangent(t, derivative);
      const NiPoint3 side = RightOf(derivative);
      vertices.Add(point - side * w);
      vertices.Add(point + side * w);
      // The number of the previous pair: with base 0, n 10, i 1 and k 1 it is 10, and the
      // triangles are 20, 23, 22 and 20, 21, 23.
      const uint32_t v = base / 2 + i * n + k - 1;
      for (uint32_t index : {2 * v, 2 * v + 3, 2 * v + 2, 2 * v, 2 * v + 1, 2 * v + 3}) {
        indices.Add(uint16_t(index));
      }
    }
  }
  return true;
}
