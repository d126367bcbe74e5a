/*
 * Turns a few sizes or points into small debug meshes and line sets. The solid builders work out
 * vertices and pass them with a triangle table to MakeTriShape; the wire builders pass points and
 * connection flags to MakeLines. Both helpers drop the colours on request and run the shader step
 * last, once the geometry has its data. The sphere is handed on to QXTestObjects, and the two
 * fillers give an existing object new data without the shader step.
 */
#include "QXMain/QXDebugGeometry.h"

#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXMain/QXEffectShaderStep.h"
#include "QXMain/QXTestObjects.h"

#include <cmath>
#include <vector>

namespace {

constexpr float kSqrt2 = 1.4142135f;

// The solid box's triangles, one way and then the other.
constexpr uint16_t kBoxTriangles[72] = {
    0, 2, 1, 0, 3, 2, 0, 7, 3, 0, 4, 7, 1, 4, 0, 1, 5, 4, 2, 5, 1, 2, 6, 5, 3, 6, 2, 3, 7, 6, 4, 7, 6, 4, 6, 5,
    0, 1, 2, 0, 2, 3, 0, 3, 7, 0, 7, 4, 1, 0, 4, 1, 4, 5, 2, 1, 5, 2, 5, 6, 3, 2, 6, 3, 6, 7, 4, 6, 7, 4, 5, 6};

void ShaderStep(NiGeometry* geometry, bool shader) {
  if (shader) QXEffectShaderStep::Apply(geometry);
}

// A tri-shape over the vertices, coloured per vertex unless noColours.
NiTriShape* MakeTriShape(uint16_t vertexCount, const NiPoint3* vertices, const NiColorA* colours,
                         uint16_t triangleCount, const uint16_t* indices, bool shader, bool noColours) {
  auto* data = new NiTriShapeData;
  data->SetData(vertexCount, vertices, nullptr, noColours ? nullptr : colours, nullptr, 0);
  data->SetTriangles(triangleCount, indices);
  auto* shape = new NiTriShape(data);
  ShaderStep(shape, shader);
  return shape;
}

// A set flag joins a point to the one behind it, so a 0 ends a run and lets separate strips share
// one point list.
NiLines* MakeLines(uint16_t vertexCount, const NiPoint3* points, const NiColorA* colours, const uint8_t* flags,
                   bool shader, bool noColours) {
  auto* lines = new NiLines(vertexCount, points, noColours ? nullptr : colours, flags);
  ShaderStep(lines, shader);
  return lines;
}

std::vector<NiColorA> Uniform(size_t count, const NiColorA& colour) { return std::vector<NiColorA>(count, colour); }

// Corners 0 to 3 go round the top face and corner i + 4 lies straight below corner i.
// kBoxTriangles and the wire box's kCorners index by this order, so it can't change alone. Sizes
// are full lengths: x = 4 gives corners at -2 and 2.
void BoxCorners(float x, float y, float z, NiPoint3 (&corners)[8]) {
  const float a = x * 0.5f;
  const float b = y * 0.5f;
  const float c = z * 0.5f;
  const NiPoint3 values[8] = {{-a, b, c},  {a, b, c},  {a, -b, c},  {-a, -b, c},
                              {-a, b, -c}, {a, b, -c}, {a, -b, -c}, {-a, -b, -c}};
  for (int i = 0; i < 8; ++i) corners[i] = values[i];
}

}  // namespace

NiTriShape* CreateOctahedronGeometry(float size, const NiColorA& colour, bool shader, bool noColours) {
  // The square's corners lie sqrt(2) * size from the origin; poles equally far out make all edges
  // equal. With size 1 the poles are at about 1.414 and every edge is 2 long.
  const float pole = kSqrt2 * size;
  const NiPoint3 vertices[6] = {{0, 0, pole},   {-size, size, 0},  {size, size, 0},
                                {size, -size, 0}, {-size, -size, 0}, {0, 0, -pole}};
  static constexpr uint16_t kTriangles[24] = {0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4,
                                              1, 2, 5, 2, 3, 5, 3, 4, 5, 4, 1, 5};
  const auto colours = Uniform(6, colour);
  return MakeTriShape(6, vertices, colours.data(), 8, kTriangles, shader, noColours);
}

NiTriShape* CreateTriangleGeometry(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2,
                                   float z2, const NiColorA& colour, bool shader, bool noColours) {
  const NiPoint3 vertices[3] = {{x0, y0, z0}, {x1, y1, z1}, {x2, y2, z2}};
  static constexpr uint16_t kTriangles[6] = {0, 2, 1, 0, 1, 2};
  const auto colours = Uniform(3, colour);
  return MakeTriShape(3, vertices, colours.data(), 2, kTriangles, shader, noColours);
}

NiTriShape* CreateAxisQuadGeometry(float w, float h, int32_t axisType, const NiColorA& colour, bool shader,
                                   bool noColours) {
  // The three cases walk the corners in the same order, so one index table serves them all. Axis
  // type 1 with w = 2 and h = 3 spans y from -2 to 2 and z from -3 to 3.
  NiPoint3 vertices[4];
  if (axisType == 1) {
    vertices[0] = {0, -w, -h}, vertices[1] = {0, -w, h}, vertices[2] = {0, w, h}, vertices[3] = {0, w, -h};
  } else if (axisType == 2) {
    vertices[0] = {-w, 0, -h}, vertices[1] = {-w, 0, h}, vertices[2] = {w, 0, h}, vertices[3] = {w, 0, -h};
  } else {
    vertices[0] = {-w, -h, 0}, vertices[1] = {-w, h, 0}, vertices[2] = {w, h, 0}, vertices[3] = {w, -h, 0};
  }
  static constexpr uint16_t kTriangles[12] = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
  const auto colours = Uniform(4, colour);
  return MakeTriShape(4, vertices, colours.data(), 4, kTriangles, shader, noColours);
}

NiLines* CreateLineGeometry(const NiPoint3& start, const NiColorA& startColour, const NiPoint3& end,
                            const NiColorA& endColour, bool shader, bool noColours) {
  const NiPoint3 points[2] = {start, end};
  const NiColorA colours[2] = {startColour, endColour};
  static constexpr uint8_t kFlags[2] = {1, 0};
  return MakeLines(2, points, colours, kFlags, shader, noColours);
}

NiLines* CreateRingsGeometry(const NiPoint3& centre, const NiColorA& firstColour, const NiColorA& secondColour,
                             const NiColorA& thirdColour, float radius, uint16_t segments, bool shader,
                             bool noColours) {
  // The total must fit a 16-bit vertex count: 21844 segments give 3 * 21845 = 65535 points,
  // exactly the largest value.
  constexpr uint32_t kMaxSegments = 0xFFFF / 3 - 1;
  if (segments == 0 || segments > kMaxSegments) return nullptr;
  const uint32_t n = segments;
  const uint32_t count = 3 * (n + 1);
  std::vector<NiPoint3> points;
  std::vector<NiColorA> colours;
  std::vector<uint8_t> flags;
  points.reserve(count);
  colours.reserve(count);
  flags.reserve(count);
  const float step = 6.2831855f / static_cast<float>(n);
  const NiColorA ringColours[3] = {firstColour, secondColour, thirdColour};
  for (int ring = 0; ring < 3; ++ring) {
    // k includes n, so the last point comes back to the first and closes the ring: 4 segments give
    // 5 points with flags 1, 1, 1, 1, 0. The final 0 keeps one ring from being joined to the next.
    for (uint32_t k = 0; k <= n; ++k) {
      const float angle = static_cast<float>(k) * step;
      const float c = std::cos(angle);
      const float s = std::sin(angle);
      NiPoint3 p = ring == 0 ? NiPoint3(c, s, 0) : (ring == 1 ? NiPoint3(c, 0, s) : NiPoint3(0, c, s));
      points.push_back(p * radius + centre);
      colours.push_back(ringColours[ring]);
      flags.push_back(k < n ? 1 : 0);
    }
  }
  return MakeLines(static_cast<uint16_t>(count), points.data(), colours.data(), flags.data(), shader, noColours);
}

NiLines* CreateArrowGeometry(const NiPoint3& start, const NiColorA& startColour, const NiPoint3& end,
                             const NiColorA& endColour, bool shader, bool noColours) {
  static const NiPoint3 s_axes[3] = {NiPoint3::UNIT_X, NiPoint3::UNIT_Y, NiPoint3::UNIT_Z};
  NiPoint3 d = end - start;
  const float ax = std::fabs(d.x);
  const float ay = std::fabs(d.y);
  const float az = std::fabs(d.z);
  // The axis nearest the shaft's direction is skipped below, because its cross product with d can
  // be zero and then gives no plane for a V. On a tie x wins over y and y over z: (3, 3, 1) gives
  // 0.
  const int dominant = az > (ax > ay ? ax : ay) ? 2 : (ax >= ay ? 0 : 1);
  // Must be taken before Unitize, which discards the shaft's length.
  const float barb = 0.1f * d.Length();
  d.Unitize();
  NiPoint3 barbs[4];
  int next = 0;
  for (int axis = 0; axis < 3; ++axis) {
    if (axis == dominant) continue;
    NiPoint3 h = d.Cross(s_axes[axis]);
    h.Unitize();
    // n is square to the shaft, in the plane of d and the axis, so a barb ends as far to the side
    // as it goes back. From (0, 0, 0) to (10, 0, 0) barb is 1: the y axis gives (9, 1, 0) and (9,
    // -1, 0), the z axis (9, 0, 1) and (9, 0, -1).
    const NiPoint3 n = h.Cross(d);
    barbs[next++] = end + (n - d) * barb;
    barbs[next++] = end + (-n - d) * barb;
  }
  // The first run goes start, tip, barb 0, back to the tip, barb 1; the second goes barb 2, tip,
  // barb 3. The flags are 0 at points 4 and 7, where these runs end.
  const NiPoint3 points[8] = {start, end, barbs[0], end, barbs[1], barbs[2], end, barbs[3]};
  NiColorA colours[8];
  colours[0] = startColour;
  for (int i = 1; i < 8; ++i) colours[i] = endColour;
  static constexpr uint8_t kFlags[8] = {1, 1, 1, 1, 0, 1, 1, 0};
  return MakeLines(8, points, colours, kFlags, shader, noColours);
}

NiLines* CreateWireBoxGeometry(float x, float y, float z, const NiColorA& colour, bool shader, bool noColours) {
  NiPoint3 corners[8];
  BoxCorners(x, y, z, corners);
  // The first ten entries draw nine edges in one run: top face, upright 0-4, bottom face. The
  // pairs 3-7, 1-5 and 2-6 add the other uprights. The flags end a run after entries 9, 11, 13 and
  // 15, so both tables must change together.
  static constexpr uint8_t kCorners[16] = {0, 1, 2, 3, 0, 4, 7, 6, 5, 4, 3, 7, 1, 5, 2, 6};
  static constexpr uint8_t kFlags[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 1, 0};
  NiPoint3 points[16];
  for (int i = 0; i < 16; ++i) points[i] = corners[kCorners[i]];
  const auto colours = Uniform(16, colour);
  return MakeLines(16, points, colours.data(), kFlags, shader, noColours);
}

NiTriShape* CreateBoxGeometry(float x, float y, float z, const NiColorA& colour, bool shader, bool noColours) {
  NiPoint3 corners[8];
  BoxCorners(x, y, z, corners);
  return CreateBoxGeometryFromCorners(corners, colour, shader, noColours);
}

NiTriShape* CreateBoxGeometryFromCorners(const NiPoint3* corners, const NiColorA& colour, bool shader,
                                         bool noColours) {
  // The triangle table assumes the order BoxCorners produces; corners in another order would be
  // joined into the wrong faces.
  if (!corners) return nullptr;
  const auto colours = Uniform(8, colour);
  return MakeTriShape(8, corners, colours.data(), 24, kBoxTriangles, shader, noColours);
}

NiTriShape* CreateQuadGeometry(const NiPoint3& p0, const NiColorA& c0, const NiPoint3& p1, const NiColorA& c1,
                               const NiPoint3& p2, const NiColorA& c2, const NiPoint3& p3, const NiColorA& c3,
                               bool shader, bool noColours) {
  const NiPoint3 vertices[4] = {p0, p1, p2, p3};
  const NiColorA colours[4] = {c0, c1, c2, c3};
  // Both triangles share the edge p0-p2, so the corners must go round the outline, and four
  // corners not in one plane fold along that diagonal.
  static constexpr uint16_t kTriangles[12] = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
  return MakeTriShape(4, vertices, colours, 4, kTriangles, shader, noColours);
}

void SetDebugLineData(NiLines& lines, uint16_t vertexCount, const NiPoint3* points, const NiColorA* colours,
                      const uint8_t* flags) {
  // The data object is replaced as a whole, so the vertex count may differ from call to call.
  lines.SetModelData(new NiLinesData(vertexCount, points, colours, flags));
}

void SetDebugTriangleData(NiTriShape& triangles, uint16_t vertexCount, const NiPoint3* points,
                          const NiColorA* colours, uint16_t triangleCount, const uint16_t* indices) {
  auto* data = new NiTriShapeData;
  data->SetData(vertexCount, points, nullptr, colours, nullptr, 0);
  data->SetTriangles(triangleCount, indices);
  triangles.SetModelData(data);
}

NiNode* CreateSphereGeometry(float radius, uint16_t slices, uint16_t stacks, const NiColorA& colour) {
  return QXTestObjects::CreateSphere(radius, slices, stacks, &colour);
}
