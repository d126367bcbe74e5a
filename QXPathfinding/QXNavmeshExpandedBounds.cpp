/*
 * Answers containment and offset queries against a box, refined by a coarse triangle hull when
 * there is one, and stores both in a stream. The queries work on the box alone while m_vertices is
 * empty; otherwise they walk the hull triangles in order through GetTriangle. That method does no
 * range checks, so Load verifies each vertex index before it reports success.
 */
#include "QXPathfinding/QXNavmeshExpandedBounds.h"

#include <cfloat>

#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXNavmeshMath.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

namespace {

// Signed distance past the range, 0 within it, ends included. For a range of 0 to 10, 14 gives 4,
// -3 gives -3 and 5 gives 0.
float Beyond(float value, float low, float high) {
  if (value < low) return value - low;
  if (value > high) return value - high;
  return 0.0f;
}

// Counts are held as u16.
bool BoundsCountFits(QXPathingStreamRead& stream, const char* field, uint32_t count, uint32_t elementBytes) {
  if (count > 0xFFFF) {
    ReportWarning(WarningCategory::Pathfinding, "Navmesh bounds: %s count %u is more than the bounds hold", field,
                  count);
    return false;
  }
  return CheckStoredCount(stream, "Navmesh bounds", 0, field, count, elementBytes);
}

}  // namespace

// Until a box is set the bounds span the whole float range, so Contains accepts any finite point.
QXNavmeshExpandedBounds::QXNavmeshExpandedBounds() : m_min(-FLT_MAX, -FLT_MAX, -FLT_MAX), m_max(FLT_MAX, FLT_MAX, FLT_MAX) {}

void QXNavmeshExpandedBounds::SetBox(const NiPoint3& minimum, const NiPoint3& maximum) {
  m_min = minimum;
  m_max = maximum;
}

void QXNavmeshExpandedBounds::GetTriangle(uint32_t triangle, NiPoint3& a, NiPoint3& b, NiPoint3& c) const {
  // Three entries per triangle: triangle 2 reads entries 6, 7 and 8.
  const uint16_t* corners = m_triangles.GetData() + triangle * 3;
  a = m_vertices.GetData()[corners[0]];
  b = m_vertices.GetData()[corners[1]];
  c = m_vertices.GetData()[corners[2]];
}

bool QXNavmeshExpandedBounds::Contains(const NiPoint3& point) const {
  // Written as a negated positive test so that a NaN coordinate counts as outside.
  if (!(point.x >= m_min.x && point.x <= m_max.x && point.y >= m_min.y && point.y <= m_max.y &&
        point.z >= m_min.z - kContainSlack && point.z <= m_max.z + kContainSlack)) {
    return false;
  }
  if (m_vertices.IsEmpty()) return true;
  for (uint32_t t = 0; t < GetTriangleCount(); ++t) {
    NiPoint3 a, b, c;
    GetTriangle(t, a, b, c);
    float height;
    if (QXNavmeshMath::HeightAboveTriangle(a, b, c, point, height, kContainSlack, kContainSlack)) return true;
  }
  return false;
}

NiPoint3 QXNavmeshExpandedBounds::GetOffsetTo(const NiPoint3& point) const {
  if (m_vertices.IsEmpty()) {
    return {Beyond(point.x, m_min.x, m_max.x), Beyond(point.y, m_min.y, m_max.y), Beyond(point.z, m_min.z, m_max.z)};
  }
  // The box's height serves as the vertical reach above and below a hull triangle. The first
  // triangle within that reach decides the result, even if a later one is closer in height.
  const float window = m_max.z - m_min.z;
  for (uint32_t t = 0; t < GetTriangleCount(); ++t) {
    NiPoint3 a, b, c;
    GetTriangle(t, a, b, c);
    float height;
    if (QXNavmeshMath::HeightAboveTriangle(a, b, c, point, height, window, window)) return {0.0f, 0.0f, height};
  }
  // No triangle lies above or below the point, so the nearest spot on any hull edge is used.
  // Squared lengths rank the same as lengths and spare the root. Starting from the point itself
  // gives a zero offset when there are vertices but no triangles.
  NiPoint3 best = point;
  float bestDistance = FLT_MAX;
  for (uint32_t t = 0; t < GetTriangleCount(); ++t) {
    NiPoint3 v[3];
    GetTriangle(t, v[0], v[1], v[2]);
    for (int edge = 0; edge < 3; ++edge) {
      NiPoint3 closest;
      // The modulo closes the loop: edge 2 runs from v[2] back to v[0].
      QXNavmeshMath::ClosestPointOnSegment(point, v[edge], v[(edge + 1) % 3], closest);
      const float distance = (closest - point).SqrLength();
      if (distance < bestDistance) {
        bestDistance = distance;
        best = closest;
      }
    }
  }
  return best - point;
}

bool QXNavmeshExpandedBounds::Save(QXPathingStreamWrite& stream) const {
  bool ok = WritePathingPoint(stream, m_min) && WritePathingPoint(stream, m_max);
  ok = ok && stream.WriteUInt32(GetTriangleCount());
  // Once a write fails, ok stops the remaining ones. Load depends on this order: box, triangle
  // count, indices, vertex count, vertices.
  for (uint16_t index : m_triangles) ok = ok && stream.WriteUInt16(index);
  ok = ok && stream.WriteUInt32(GetVertexCount());
  for (const NiPoint3& p : m_vertices) ok = ok && WritePathingPoint(stream, p);
  return ok;
}

bool QXNavmeshExpandedBounds::Load(QXPathingStreamRead& stream) {
  m_triangles.Clear(true);
  m_vertices.Clear(true);
  bool ok = ReadPathingPoint(stream, m_min) && ReadPathingPoint(stream, m_max);
  uint32_t count = 0;
  // Six bytes per triangle are its three 16-bit indices. The cap of 65,535 also keeps count * 3 at
  // or below 196,605, far from overflow.
  if (!ok || !stream.ReadUInt32(&count) || !BoundsCountFits(stream, "triangle", count, 6)) return false;
  m_triangles.SetSize(count * 3);
  for (uint16_t& index : m_triangles) stream.ReadUInt16(&index);
  if (!stream.ReadUInt32(&count) || !BoundsCountFits(stream, "vertex", count, 12)) {
    m_triangles.Clear(true);
    return false;
  }
  m_vertices.SetSize(count);
  for (NiPoint3& p : m_vertices) ok = ReadPathingPoint(stream, p);
  // The vertex count comes after the indices in the stream, so they can be checked only now; count
  // holds the number of vertices here.
  for (uint16_t index : m_triangles) {
    if (index >= count) {
      ReportWarning(WarningCategory::Pathfinding, "Navmesh bounds: a triangle names vertex %u of %u", index, count);
      m_triangles.Clear(true);
      m_vertices.Clear(true);
      return false;
    }
  }
  return ok;
}
