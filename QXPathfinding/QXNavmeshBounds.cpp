/*
 * Packs a navmesh's coarse hull into byte arrays and unpacks it again. SetFromExpanded keeps the
 * box as floats and turns each hull vertex into three bytes measured from the box's low corner,
 * one per axis; Expand reverses this from the same box. The bytes have no meaning without m_min
 * and m_max, so changing either after packing shifts or rescales the hull.
 */
#include "QXPathfinding/QXNavmeshBounds.h"

#include <cmath>
#include <cstring>

#include "QXCore/QXAssert.h"
#include "QXPathfinding/QXNavmeshExpandedBounds.h"

#define QX_NAVMESH_BOUNDS_FILE "QXPathfinding\\QXNavmeshBounds"

namespace {

// 1 / 250: one step of a quantised coordinate over a unit of extent.
constexpr float kStep = 0.004f;

float Axis(const NiPoint3& p, int axis) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); }

}  // namespace

// Deep copy, since each object owns its arrays. A zero count leaves the pointer null, as
// SetFromExpanded does.
QXNavmeshBounds::QXNavmeshBounds(const QXNavmeshBounds& other)
    : m_min(other.m_min), m_max(other.m_max), m_triangleCount(other.m_triangleCount), m_vertexCount(other.m_vertexCount) {
  if (m_triangleCount > 0) {
    m_triangles = std::make_unique<uint8_t[]>(m_triangleCount * 3u);
    std::memcpy(m_triangles.get(), other.m_triangles.get(), m_triangleCount * 3u);
  }
  if (m_vertexCount > 0) {
    m_vertices = std::make_unique<uint8_t[]>(m_vertexCount * 3u);
    std::memcpy(m_vertices.get(), other.m_vertices.get(), m_vertexCount * 3u);
  }
}

uint8_t QXNavmeshBounds::Quantize(float c, float low, float high) {
  const float extent = high - low;
  // Below one unit of extent the scale stays at 250 per unit, which avoids dividing by zero on a
  // flat box. Dequantize must switch at the same extent.
  const float scale = extent >= 1.0f ? 250.0f / extent : 250.0f;
  const float value = (c - low) * scale;
  // The top of the box maps to 250, so a coordinate slightly above it still fits a byte. The
  // negated test also catches NaN, which becomes 0.
  if (!(value >= 0.0f && value < 256.0f)) {
    QX_ASSERT_FILE(QX_NAVMESH_BOUNDS_FILE, false, "Invalid value in NavmeshBounds");
    return value >= 256.0f ? 255 : 0;
  }
  return uint8_t(value);
}

// Quantize truncates, so the result is up to one step low: on an axis from 0 to 500, 101 becomes
// byte 50 and comes back as 100.
float QXNavmeshBounds::Dequantize(uint8_t byte, float low, float high) {
  const float extent = high - low;
  const float step = extent >= 1.0f ? extent * kStep : kStep;
  return low + step * float(byte);
}

void QXNavmeshBounds::SetFromExpanded(const QXNavmeshExpandedBounds& expanded) {
  m_min = expanded.m_min;
  m_max = expanded.m_max;
  m_triangles.reset();
  m_vertices.reset();
  m_triangleCount = 0;
  m_vertexCount = 0;
  const uint32_t triangles = expanded.m_triangles.GetSize() / 3;
  const uint32_t vertices = expanded.m_vertices.GetSize();
  bool fits = true;
  if (triangles > kMaxCount) {
    QX_ASSERT_FILE(QX_NAVMESH_BOUNDS_FILE, false, "Too many triangles in QXNavmeshBounds");
    fits = false;
  }
  if (vertices > kMaxCount) {
    QX_ASSERT_FILE(QX_NAVMESH_BOUNDS_FILE, false, "Too many vertices in QXNavmeshBounds");
    fits = false;
  }
  if (!fits || vertices == 0) return;
  m_triangleCount = uint8_t(triangles);
  m_vertexCount = uint8_t(vertices);
  if (triangles > 0) {
    m_triangles = std::make_unique<uint8_t[]>(triangles * 3);
    // Narrowing to a byte relies on the vertex limit checked above: with at most 254 vertices, a
    // valid index is at most 253.
    for (uint32_t i = 0; i < triangles * 3; ++i) m_triangles[i] = uint8_t(expanded.m_triangles.GetData()[i]);
  }
  m_vertices = std::make_unique<uint8_t[]>(vertices * 3);
  for (uint32_t v = 0; v < vertices; ++v) {
    for (int axis = 0; axis < 3; ++axis) {
      m_vertices[v * 3 + axis] =
          Quantize(Axis(expanded.m_vertices.GetData()[v], axis), Axis(m_min, axis), Axis(m_max, axis));
    }
  }
}

void QXNavmeshBounds::Expand(QXNavmeshExpandedBounds& out) const {
  out.m_min = m_min;
  out.m_max = m_max;
  out.m_triangles.Clear(true);
  out.m_vertices.Clear(true);
  out.m_triangles.SetSize(m_triangleCount * 3u);
  for (uint32_t i = 0; i < m_triangleCount * 3u; ++i) out.m_triangles.GetData()[i] = m_triangles[i];
  out.m_vertices.SetSize(m_vertexCount);
  for (uint32_t v = 0; v < m_vertexCount; ++v) {
    float c[3];
    for (int axis = 0; axis < 3; ++axis) {
      const float low = Axis(m_min, axis);
      const float high = Axis(m_max, axis);
      c[axis] = Dequantize(m_vertices[v * 3 + axis], low, high);
      // Bytes above 250 land past the box: with an extent of 100, byte 255 gives 102, beyond the
      // one unit allowed here.
      QX_ASSERT_FILE(QX_NAVMESH_BOUNDS_FILE, c[axis] <= high + 1.0f && c[axis] >= low - 1.0f,
                     "Invalid value in NavmeshBounds");
    }
    out.m_vertices.GetData()[v] = {c[0], c[1], c[2]};
  }
}
