/*
 * Turns a few sizes and angles into vertex, index and line lists for simple shapes. Builders
 * either set an array to its final size and write by index, or reserve room and append; the index
 * lists assume that vertices start at 0, so the output arrays must be empty. The cylinder and the
 * ring share the band helpers, and the arrow reuses the box's corners and triangle table. The
 * fixed tables depend on the order in which vertices are written, so both must change together.
 */
#include "QXMain/QXShapeConstructor.h"

#include "Platform/Gamebryo/NiMatrix3.h"

#include <cmath>

namespace {

using PointArray = QXShapeConstructor::PointArray;
using IndexArray = QXShapeConstructor::IndexArray;

// The box's triangles over its corners (outward winding as the box lines it).
constexpr uint16_t kBoxTriangles[36] = {0, 2, 1, 0, 3, 2, 0, 7, 3, 0, 4, 7, 1, 4, 0, 1, 5, 4,
                                        2, 5, 1, 2, 6, 5, 3, 6, 2, 3, 7, 6, 4, 6, 7, 4, 5, 6};
// The box's line points as corner numbers, and their connect flags: the top
// loop, one vertical edge, the bottom loop, then the other three vertical edges.
constexpr uint8_t kBoxLineCorners[16] = {0, 1, 2, 3, 0, 4, 7, 6, 5, 4, 3, 7, 1, 5, 2, 6};
// A 0 ends a stroke at that point; without the one at point 9, corner 4 would be joined to corner
// 3 by a diagonal. The first stroke draws 9 edges and the three pairs one each, 12 in all.
constexpr uint8_t kBoxLineFlags[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 1, 0};

// The octahedron the sphere starts from, three vertices a face.
constexpr float kS = 0.70710677f;  // 1 / sqrt(2)
// kS gives the four equator points length 1 (0.7071 squared, twice, is 1), so subdivision starts
// with every vertex on the unit sphere.
const NiPoint3 kOctahedron[24] = {
    {0, 0, 1},   {kS, -kS, 0}, {kS, kS, 0},   {0, 0, 1},   {kS, kS, 0},   {-kS, kS, 0},
    {0, 0, 1},   {-kS, kS, 0}, {-kS, -kS, 0}, {0, 0, 1},   {-kS, -kS, 0}, {kS, -kS, 0},
    {0, 0, -1},  {kS, kS, 0},  {kS, -kS, 0},  {0, 0, -1},  {-kS, kS, 0},  {kS, kS, 0},
    {0, 0, -1},  {-kS, -kS, 0}, {-kS, kS, 0}, {0, 0, -1},  {kS, -kS, 0},  {-kS, -kS, 0},
};

// The flat arrow's and the arrow head's triangles.
constexpr uint16_t kFlatArrowTriangles[15] = {1, 0, 6, 1, 6, 5, 1, 3, 2, 1, 5, 3, 5, 4, 3};
// Even numbers lie at +z and odd ones at -z: 0 and 1 are the tip edge, 2 and 3 the +y corners, 4
// and 5 the -y corners.
constexpr uint16_t kArrowHeadTriangles[24] = {4, 0, 5, 5, 0, 1, 1, 0, 2, 1, 2, 3,
                                              3, 2, 4, 3, 4, 5, 2, 0, 4, 3, 5, 1};

NiPoint3 OnCircle(float radius, float angle, float z) {
  return NiPoint3(radius * std::sin(angle), radius * std::cos(angle), z);
}

// The i-th of n equal angle steps round the circle.
float StepAngle(uint32_t i, uint32_t n) {
  // n must not be 0; the callers ask from inside loops that run n times, so 0 segments never
  // divide. Step 1 of 4 gives 1.5708, which OnCircle puts on +x.
  return static_cast<float>(i) * QXShapeConstructor::kTwoPi / static_cast<float>(n);
}

// The casts keep the low 16 bits, so a shape must stay within 65,536 vertices or its indices wrap
// round to wrong points.
void AddTriangle(IndexArray& indices, uint32_t a, uint32_t b, uint32_t c) {
  indices.Add(static_cast<uint16_t>(a));
  indices.Add(static_cast<uint16_t>(b));
  indices.Add(static_cast<uint16_t>(c));
}

// The plain midpoint of a chord lies inside the sphere (length 0.707 for points 90 degrees apart);
// unitizing pushes it back out to the surface.
NiPoint3 UnitMidpoint(const NiPoint3& a, const NiPoint3& b) {
  NiPoint3 middle = (a + b) * 0.5f;
  middle.Unitize();
  return middle;
}

// The sides of a cylinder or ring: vertex 2i on the first radius at z0,
// 2i + 1 on the second at z1, two triangles a segment.
void AddBand(PointArray& vertices, float firstRadius, float z0, float secondRadius, float z1,
             uint32_t segments) {
  for (uint32_t i = 0; i < segments; ++i) {
    const float angle = StepAngle(i, segments);
    vertices.Add(OnCircle(firstRadius, angle, z0));
    vertices.Add(OnCircle(secondRadius, angle, z1));
  }
}

// Neighbouring segments share an edge, and the last one wraps to the first pair: of 4 segments,
// segment 3 gets c = 6 and d = 0, giving (6, 7, 0) and (1, 0, 7). c and d go back to the caller so
// that the cylinder can build its cap triangles on the same rim points.
void AddBandTriangles(IndexArray& indices, uint32_t segments, uint32_t segment, uint32_t& c, uint32_t& d) {
  c = 2 * segment;
  d = segment + 1 == segments ? 0 : c + 2;
  AddTriangle(indices, c, c + 1, d);
  AddTriangle(indices, d + 1, d, c + 1);
}

// Rotation by angle about a unit axis (R = cos I + sin [axis]x + (1 - cos) axis axis^T).
NiMatrix3 AxisAngle(const NiPoint3& axis, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const float t = 1.0f - c;
  // The rows suit rotation * point: a quarter turn about z has rows (0, -1, 0) and (1, 0, 0)
  // first, which takes +x to +y. An axis of another length would distort the shape.
  NiMatrix3 rotation;
  rotation.SetRow(0, NiPoint3(c + t * axis.x * axis.x, t * axis.x * axis.y - s * axis.z, t * axis.x * axis.z + s * axis.y));
  rotation.SetRow(1, NiPoint3(t * axis.x * axis.y + s * axis.z, c + t * axis.y * axis.y, t * axis.y * axis.z - s * axis.x));
  rotation.SetRow(2, NiPoint3(t * axis.x * axis.z - s * axis.y, t * axis.y * axis.z + s * axis.x, c + t * axis.z * axis.z));
  return rotation;
}

}  // namespace

// The two defaults leave the arrays untouched, so a shape overrides just the kinds it can make:
// the circle only lines, the box and the sphere both, the others only triangles.
bool QXShapeConstructor::BuildTriangles(PointArray&, ColorArray&, IndexArray&) { return false; }

bool QXShapeConstructor::BuildLines(PointArray&, ColorArray&, FlagArray&) { return false; }

// ---- Box -------------------------------------------------------------------

NiPoint3 QXBoxConstructor::GetCorner(uint32_t corner) const {
  const float hx = m_sizeX * 0.5f;
  const float hy = m_sizeY * 0.5f;
  const float hz = m_sizeZ * 0.5f;
  const float z = corner < 4 ? hz : -hz;
  // The low two bits choose x and y, so corner i + 4 lies straight below corner i. For sizes 2, 4,
  // 6, corner 6 has low bits 2 and is (1, -2, -3).
  switch (corner & 3) {
    case 0: return NiPoint3(-hx, hy, z);
    case 1: return NiPoint3(hx, hy, z);
    case 2: return NiPoint3(hx, -hy, z);
    default: return NiPoint3(-hx, -hy, z);
  }
}

bool QXBoxConstructor::BuildTriangles(PointArray& vertices, ColorArray&, IndexArray& indices) {
  if (vertices.SetSize(8)) {
    for (uint32_t corner = 0; corner < 8; ++corner) vertices[corner] = GetCorner(corner);
  }
  if (indices.SetSize(36)) {
    for (uint32_t i = 0; i < 36; ++i) indices[i] = kBoxTriangles[i];
  }
  return true;
}

bool QXBoxConstructor::BuildLines(PointArray& points, ColorArray&, FlagArray& flags) {
  if (points.SetSize(16)) {
    for (uint32_t i = 0; i < 16; ++i) points[i] = GetCorner(kBoxLineCorners[i]);
  }
  if (flags.SetSize(16)) {
    for (uint32_t i = 0; i < 16; ++i) flags[i] = kBoxLineFlags[i];
  }
  return true;
}

// ---- Sphere ----------------------------------------------------------------

bool QXSphereConstructor::BuildTriangles(PointArray& vertices, ColorArray&, IndexArray& indices) {
  const uint32_t subdivisions = m_subdivisions < kMaxSubdivisions ? m_subdivisions : kMaxSubdivisions;
  // Five subdivisions give 24 << 10 = 24,576 vertices; six would give 98,304, too many for 16-bit
  // indices.
  const uint32_t finalCount = 24u << (2 * subdivisions);
  if (!vertices.SetSize(finalCount)) return true;
  for (uint32_t i = 0; i < 24; ++i) vertices[i] = kOctahedron[i];
  // The array already has its final size, so this pointer stays good while new triangles are
  // written behind the used ones.
  NiPoint3* v = vertices.GetData();
  uint32_t used = 24;
  for (uint32_t pass = 0; pass < subdivisions; ++pass) {
    // Fixed before the inner loop, so triangles added in this pass wait for the next; used goes
    // 24, 96, 384 and so on.
    const uint32_t triangles = used / 3;
    for (uint32_t t = 0; t < triangles; ++t) {
      // Copies are needed because the middle triangle overwrites this slot before the three corner
      // triangles are written.
      const NiPoint3 a = v[3 * t];
      const NiPoint3 b = v[3 * t + 1];
      const NiPoint3 c = v[3 * t + 2];
      const NiPoint3 ab = UnitMidpoint(a, b);
      const NiPoint3 bc = UnitMidpoint(b, c);
      const NiPoint3 ca = UnitMidpoint(c, a);
      v[3 * t] = ab;
      v[3 * t + 1] = bc;
      v[3 * t + 2] = ca;
      const NiPoint3 added[9] = {a, ab, ca, ab, b, bc, bc, c, ca};
      for (const NiPoint3& p : added) v[used++] = p;
    }
  }
  // The radius comes last because the midpoints of every pass are brought to length 1.
  for (uint32_t i = 0; i < finalCount; ++i) v[i] = v[i] * m_radius;
  if (indices.SetSize(finalCount)) {
    for (uint32_t i = 0; i < finalCount; ++i) indices[i] = static_cast<uint16_t>(i);
  }
  return true;
}

bool QXSphereConstructor::BuildLines(PointArray& points, ColorArray& colors, FlagArray& flags) {
  PointArray vertices;
  IndexArray indices;
  // If the vertices could not be allocated, there are 0 triangles and no lines. Edges shared by
  // two triangles are drawn twice: without subdivision, 8 triangles give 24 segments for 12 edges.
  BuildTriangles(vertices, colors, indices);
  const uint32_t triangles = vertices.GetSize() / 3;
  points.SetAllocSize(4 * triangles);
  flags.SetAllocSize(4 * triangles);
  for (uint32_t t = 0; t < triangles; ++t) {
    const NiPoint3* corner = vertices.GetData() + 3 * t;
    points.Add(corner[0]);
    points.Add(corner[1]);
    points.Add(corner[2]);
    points.Add(corner[0]);
    flags.Add(1);
    flags.Add(1);
    flags.Add(1);
    flags.Add(0);
  }
  return true;
}

// ---- Cylinder, circle, ring ------------------------------------------------

bool QXCylinderConstructor::BuildTriangles(PointArray& vertices, ColorArray&, IndexArray& indices) {
  const uint32_t n = m_segments;
  // At radius 0 all rim points of that end fall on the axis, so a cap there would have no area.
  const bool bottomCap = m_bottomRadius > 0.0f;
  const bool topCap = m_topRadius > 0.0f;
  const float halfHeight = m_height * 0.5f;
  vertices.SetAllocSize(2 * n + (bottomCap ? 1 : 0) + (topCap ? 1 : 0));
  indices.SetAllocSize(3 * n * (2 + (bottomCap ? 1 : 0) + (topCap ? 1 : 0)));
  AddBand(vertices, m_bottomRadius, -halfHeight, m_topRadius, halfHeight, n);
  const uint32_t bottomCentre = 2 * n;
  // Without a bottom cap its centre vertex is not added and the top centre moves down by one: for
  // 4 segments it is 9 with both caps, 8 with the top alone.
  const uint32_t topCentre = bottomCap ? bottomCentre + 1 : bottomCentre;
  if (bottomCap) vertices.Add(NiPoint3(0.0f, 0.0f, -halfHeight));
  if (topCap) vertices.Add(NiPoint3(0.0f, 0.0f, halfHeight));
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t c = 0;
    uint32_t d = 0;
    AddBandTriangles(indices, n, i, c, d);
    // The caps reuse the side's rim vertices and run in opposite directions, so that the bottom
    // faces -z and the top +z.
    if (bottomCap) AddTriangle(indices, d, bottomCentre, c);
    if (topCap) AddTriangle(indices, c + 1, topCentre, d + 1);
  }
  return true;
}

bool QXCircleConstructor::BuildLines(PointArray& points, ColorArray&, FlagArray& flags) {
  const uint32_t n = m_segments;
  points.SetAllocSize(n + 1);
  flags.SetAllocSize(n + 1);
  for (uint32_t i = 0; i < n; ++i) {
    points.Add(OnCircle(m_radius, StepAngle(i, n), 0.0f));
    flags.Add(1);
  }
  // Repeats the point for angle 0 exactly, so rounding in the sine of a full turn cannot leave a
  // gap. With 4 segments there are 5 points and flags 1, 1, 1, 1, 0.
  points.Add(NiPoint3(0.0f, m_radius, 0.0f));
  flags.Add(0);
  return true;
}

bool QXRingConstructor::BuildTriangles(PointArray& vertices, ColorArray&, IndexArray& indices) {
  const uint32_t n = m_segments;
  vertices.SetAllocSize(2 * n);
  indices.SetAllocSize(6 * n);
  // The order of the radii decides the facing: with the first one larger, the triangles run
  // counter-clockwise seen from +z; swapping them turns the ring over.
  AddBand(vertices, m_firstRadius, 0.0f, m_secondRadius, 0.0f, n);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t c = 0;
    uint32_t d = 0;
    AddBandTriangles(indices, n, i, c, d);
  }
  return true;
}

// ---- Flat shapes -----------------------------------------------------------

bool QXRectangleConstructor::BuildTriangles(PointArray& vertices, ColorArray&, IndexArray& indices) {
  const float hx = m_sizeX * 0.5f;
  const float hy = m_sizeY * 0.5f;
  vertices.SetAllocSize(4);
  indices.SetAllocSize(6);
  vertices.Add(NiPoint3(hx, hy, 0.0f));
  vertices.Add(NiPoint3(hx, -hy, 0.0f));
  vertices.Add(NiPoint3(-hx, -hy, 0.0f));
  vertices.Add(NiPoint3(-hx, hy, 0.0f));
  // Both triangles share the diagonal from 0 to 2 and run counter-clockwise seen from +z.
  AddTriangle(indices, 0, 2, 1);
  AddTriangle(indices, 0, 3, 2);
  return true;
}

bool QXSectorConstructor::BuildTriangles(PointArray& vertices, ColorArray&, IndexArray& indices) {
  const float n = static_cast<float>(m_segments);
  const float step = kTwoPi / n;
  int64_t first = static_cast<int64_t>(std::floor(n * m_startAngle / kTwoPi));
  const int64_t last = static_cast<int64_t>(std::ceil(n * m_endAngle / kTwoPi));
  // Starting one turn earlier carries the slice through angle 0. With 8 segments from 300 to 60
  // degrees, first is 6 - 8 = -2 and last is 2, so the rim points lie at 300, -45, 0, 45 and 60
  // degrees.
  if (!(m_endAngle > m_startAngle)) first -= m_segments;
  // An end more than a turn below the start can still leave last under first; the arrays then stay
  // empty, and rimCount cannot underflow.
  if (m_segments == 0 || last < first) return true;
  const uint32_t rimCount = static_cast<uint32_t>(last - first + 1);
  vertices.SetAllocSize(rimCount + 1);
  indices.SetAllocSize(3 * (rimCount - 1));
  for (int64_t k = first; k <= last; ++k) {
    // The two ends use the exact angles given, while the points between them sit on multiples of
    // the step.
    const float angle = k == first ? m_startAngle : (k == last ? m_endAngle : static_cast<float>(k) * step);
    vertices.Add(OnCircle(m_radius, angle, 0.0f));
  }
  vertices.Add(NiPoint3::ZERO);
  // The centre was added after the rim, so its index is rimCount; 5 rim points make 4 triangles.
  for (uint32_t i = 0; i + 1 < rimCount; ++i) AddTriangle(indices, i + 1, i, rimCount);
  return true;
}

bool QXFlatArrowConstructor::BuildTriangles(PointArray& vertices, ColorArray&, IndexArray& indices) {
  const float halfWidth = m_width * 0.5f;
  // The head start is a fraction of the length: length 10, width 2 and 0.75 put the head's base at
  // y = 7.5, reaching x = -1.5 and 1.5.
  const float headY = m_headStart * m_length;
  vertices.SetAllocSize(7);
  indices.SetAllocSize(15);
  vertices.Add(NiPoint3(halfWidth, 0.0f, 0.0f));
  vertices.Add(NiPoint3(halfWidth, headY, 0.0f));
  vertices.Add(NiPoint3(0.75f * m_width, headY, 0.0f));
  vertices.Add(NiPoint3(0.0f, m_length, 0.0f));
  vertices.Add(NiPoint3(-0.75f * m_width, headY, 0.0f));
  vertices.Add(NiPoint3(-halfWidth, headY, 0.0f));
  vertices.Add(NiPoint3(-halfWidth, 0.0f, 0.0f));
  for (uint16_t index : kFlatArrowTriangles) indices.Add(index);
  return true;
}

// ---- Arrow -----------------------------------------------------------------

bool QXArrowConstructor::BuildTriangles(PointArray& vertices, ColorArray&, IndexArray& indices) {
  const float w = m_thickness;
  const float length = m_vector.Length();
  // For thickness 1, length 12 leaves a shaft of 7; length 4 leaves none, and the head shrinks to
  // 4 long but stays 6 wide.
  const float shaft = 5.0f * w < length ? length - 5.0f * w : 0.0f;
  vertices.SetAllocSize(14);
  indices.SetAllocSize(60);
  if (shaft != 0.0f) {
    // The shaft is the box of rule one, moved so that it runs from x = 0 to x = shaft.
    QXBoxConstructor box(shaft, w, w);
    for (uint32_t corner = 0; corner < 8; ++corner) {
      vertices.Add(box.GetCorner(corner) + NiPoint3(shaft * 0.5f, 0.0f, 0.0f));
    }
    for (uint16_t index : kBoxTriangles) indices.Add(index);
  }
  // This is 8 after a shaft and 0 without one; it moves the head's own numbering onto its
  // vertices.
  const uint32_t base = vertices.GetSize();
  const float halfW = w * 0.5f;
  vertices.Add(NiPoint3(length, 0.0f, halfW));
  vertices.Add(NiPoint3(length, 0.0f, -halfW));
  vertices.Add(NiPoint3(shaft, 3.0f * w, halfW));
  vertices.Add(NiPoint3(shaft, 3.0f * w, -halfW));
  vertices.Add(NiPoint3(shaft, -3.0f * w, halfW));
  vertices.Add(NiPoint3(shaft, -3.0f * w, -halfW));
  for (uint16_t index : kArrowHeadTriangles) indices.Add(static_cast<uint16_t>(index + base));

  // Turn +x onto the vector's direction. The angle is taken from the unit
  // direction, so oblique vectors of any length are followed; a vector along
  // -x turns by a half turn about z (a true rotation keeps the winding).
  if (length <= 1e-6f) return true;
  const NiPoint3 direction = m_vector / length;
  NiPoint3 axis = NiPoint3::UNIT_X.Cross(direction);
  const float sine = axis.Length();
  // Rounding can push the sine just over 1, where asin would give NaN.
  float angle = std::asin(sine < 1.0f ? sine : 1.0f);
  // asin covers only up to a quarter turn, so directions with negative x take the supplement. For
  // (-3, 0, 4) the sine is 0.8, asin gives 0.927 and the angle becomes 2.214.
  if (direction.x < 0.0f) angle = 3.1415927f - angle;
  // Near the x axis the cross product is too short to divide by, so the axis has to be chosen by
  // hand.
  if (sine > 1e-6f) {
    axis = axis / sine;
  } else if (direction.x < 0.0f) {
    axis = NiPoint3::UNIT_Z;
  } else {
    return true;  // already along +x
  }
  const NiMatrix3 rotation = AxisAngle(axis, angle);
  // The turn is about the origin, so the arrow's tail stays there. It runs over the whole array,
  // not just the points added here.
  for (NiPoint3& p : vertices) p = rotation * p;
  return true;
}
