/*
 * Builds small debug meshes in two stages: positions, texture coordinates and indices are gathered
 * first, then face normals are summed per vertex and all of it is handed to a geometry data
 * object. Strip meshes share one helper for the second stage, while the sphere caps and the box
 * use triangle lists. The larger shapes are composed from the smaller: a closed cylinder is three
 * calls of the strip builder, and a cube is a segment box with equal extents. The sphere caps, the
 * box and the jack get the effect shader step; strips are returned without it.
 */
#include "QXMain/QXTestObjects.h"

#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriStrips.h"
#include "QXCore/QXMathConstants.h"
#include "QXMain/QXEffectShaderStep.h"

#include <cmath>
#include <vector>

namespace {


// Geometry being built: positions, texture coordinates, optional colours.
struct Vertices {
  std::vector<NiPoint3> m_positions;
  std::vector<NiPoint2> m_uvs;
  void Add(const NiPoint3& position, float u, float v) {
    m_positions.push_back(position);
    m_uvs.push_back(NiPoint2(u, v));
  }
};

// Adds one triangle's unit normal to its three vertices. The cross product is normalised first, so
// a large and a small face weigh the same. Counter-clockwise order faces the viewer: (0,0,0),
// (1,0,0), (0,1,0) gives (0,0,1). A triangle with an index past the positions is skipped.
void AddFaceNormal(std::vector<NiPoint3>& normals, const std::vector<NiPoint3>& positions, uint16_t a, uint16_t b,
                   uint16_t c) {
  if (a >= positions.size() || b >= positions.size() || c >= positions.size()) return;
  const NiPoint3 face = (positions[b] - positions[a]).UnitCross(positions[c] - positions[a]);
  normals[a] += face;
  normals[b] += face;
  normals[c] += face;
}

void Normalise(std::vector<NiPoint3>& normals) {
  for (NiPoint3& normal : normals) normal.Unitize();
}

// Smooth normals of a triangle list.
std::vector<NiPoint3> ListNormals(const std::vector<NiPoint3>& positions, const std::vector<uint16_t>& indices) {
  std::vector<NiPoint3> normals(positions.size());
  for (size_t i = 0; i + 2 < indices.size(); i += 3) AddFaceNormal(normals, positions, indices[i], indices[i + 1], indices[i + 2]);
  Normalise(normals);
  return normals;
}

// Smooth normals of strips (every second triangle of a strip turns the other way).
std::vector<NiPoint3> StripNormals(const std::vector<NiPoint3>& positions, const std::vector<uint16_t>& lengths,
                                   const std::vector<uint16_t>& indices) {
  std::vector<NiPoint3> normals(positions.size());
  size_t start = 0;
  for (uint16_t length : lengths) {
    // A strip of length L holds L - 2 triangles; the second condition also stops at the end of the
    // indices if the lengths add up to more than there are.
    for (size_t i = 0; i + 2 < length && start + i + 2 < indices.size(); ++i) {
      const uint16_t a = indices[start + i];
      const uint16_t b = indices[start + i + 1];
      const uint16_t c = indices[start + i + 2];
      if (i % 2 == 0) {
        AddFaceNormal(normals, positions, a, b, c);
      } else {
        // Swapping b and c keeps all normals on one side: strip 0, 1, 2, 3 gives the faces (0, 1,
        // 2) and (1, 3, 2).
        AddFaceNormal(normals, positions, a, c, b);
      }
    }
    start += length;
  }
  Normalise(normals);
  return normals;
}

// Without a colour the result is empty, and callers then pass null for the colours instead of this
// vector's data.
std::vector<NiColorA> ColoursFor(size_t count, const NiColorA* colour) {
  return colour ? std::vector<NiColorA>(count, *colour) : std::vector<NiColorA>();
}

// The test objects' shader step: an effect shader property with flags 31 and 32, then prepared.
void TestObjectShaderStep(NiGeometry* geometry) { QXEffectShaderStep::Apply(geometry, {31, 32}); }

// Polar is measured from +z, azimuth from +y towards -x. For radius r, polar 0 gives (0, 0, r); a
// polar angle of a quarter turn gives (0, r, 0) at azimuth 0 and (-r, 0, 0) at azimuth a quarter
// turn.
NiPoint3 SpherePoint(float radius, float polar, float azimuth) {
  const float s = std::sin(polar);
  return NiPoint3(-s * std::sin(azimuth), s * std::cos(azimuth), std::cos(polar)) * radius;
}

// Turns gathered strips into a geometry object with one set of texture coordinates. The lengths
// must describe the indices in order, since both the normals and the strip data are read from the
// same two arrays.
NiTriStrips* MakeStrips(const Vertices& vertices, const std::vector<uint16_t>& lengths,
                        const std::vector<uint16_t>& indices, const NiColorA* colour) {
  const std::vector<NiPoint3> normals = StripNormals(vertices.m_positions, lengths, indices);
  const std::vector<NiColorA> colours = ColoursFor(vertices.m_positions.size(), colour);
  auto* data = new NiTriStripsData;
  const auto count = static_cast<uint16_t>(vertices.m_positions.size());
  data->SetData(count, vertices.m_positions.data(), normals.data(), colour ? colours.data() : nullptr,
                vertices.m_uvs.data(), 1);
  data->SetStrips(static_cast<uint16_t>(lengths.size()), lengths.data(), indices.data());
  return new NiTriStrips(data);
}

}  // namespace

NiNode* QXTestObjects::CreateSphere(float radius, uint16_t slices, uint16_t stacks, const NiColorA* colour) {
  auto* node = new NiNode;
  node->SetName("QXTestObjects Sphere");
  // Returning the empty node here also keeps the step sizes below from dividing by zero.
  if (slices == 0 || stacks == 0) return node;
  const uint32_t n = slices;
  const uint32_t m = stacks;
  const float polarStep = QXMath::kPi / static_cast<float>(m);
  const float azimuthStep = QXMath::kTwoPi / static_cast<float>(n);
  const float du = 1.0f / static_cast<float>(n);
  const float dv = 1.0f / static_cast<float>(m);

  // The caps: each pole with the ring next to it.
  Vertices caps;
  // Cap vertices are laid out as top pole 0, top ring 1 to n, bottom pole n + 1, bottom ring n + 2
  // to 2n + 1. With 8 slices the bottom pole is 9 and its ring 10 to 17; the triangle indices
  // below depend on this order.
  caps.Add(NiPoint3(0.0f, 0.0f, radius), 0.5f, 0.0f);
  float u = 0.0f;
  for (uint32_t i = 0; i < n; ++i) {
    caps.Add(SpherePoint(radius, polarStep, static_cast<float>(i) * azimuthStep), u, dv);
    u += du;
  }
  const uint32_t bottom = n + 1;
  caps.Add(NiPoint3(0.0f, 0.0f, -radius), 0.5f, 1.0f);
  u = 1.0f;
  for (uint32_t k = 0; k < n; ++k) {
    // The bottom ring runs backwards, so that the same fan pattern as on top faces down and
    // outwards. With 4 slices the azimuths are 0, 270, 180 and 90 degrees, and u falls along with
    // them: 1, 0.75, 0.5, 0.25.
    const float azimuth = k == 0 ? 0.0f : static_cast<float>(n - k) * azimuthStep;
    caps.Add(SpherePoint(radius, QXMath::kPi - polarStep, azimuth), u, 1.0f - dv);
    u -= du;
  }
  std::vector<uint16_t> triangles;
  auto addTriangle = [&triangles](uint32_t a, uint32_t b, uint32_t c) {
    triangles.push_back(static_cast<uint16_t>(a));
    triangles.push_back(static_cast<uint16_t>(b));
    triangles.push_back(static_cast<uint16_t>(c));
  };
  for (uint32_t i = 1; i < n; ++i) addTriangle(0, i, i + 1);
  // The cap rings have no repeated seam vertex, so the last triangle of each fan returns to the
  // first vertex of its ring.
  addTriangle(0, n, 1);
  // With 4 slices the bottom pole is 5, and the fan is (5, 6, 7), (5, 7, 8), (5, 8, 9), closed by
  // (5, 9, 6).
  for (uint32_t j = 2; j <= n; ++j) addTriangle(bottom, bottom + j - 1, bottom + j);
  addTriangle(bottom, bottom + n, bottom + 1);

  // Caps and body have their own copies of the rings where they meet, so the normals there come
  // from the faces of each mesh alone.
  const std::vector<NiPoint3> capNormals = ListNormals(caps.m_positions, triangles);
  const std::vector<NiColorA> capColours = ColoursFor(caps.m_positions.size(), colour);
  auto* capData = new NiTriShapeData;
  capData->SetData(static_cast<uint16_t>(caps.m_positions.size()), caps.m_positions.data(), capNormals.data(),
                   colour ? capColours.data() : nullptr, caps.m_uvs.data(), 1);
  capData->SetTriangles(static_cast<uint16_t>(triangles.size() / 3), triangles.data());
  auto* capShape = new NiTriShape(capData);
  TestObjectShaderStep(capShape);
  node->AttachChild(capShape, true);

  // The body: one strip between each pair of inner rings.
  if (m < 3) return node;
  // At least three stacks are left here. With two, both caps already meet at the equator and there
  // is no band to fill.
  Vertices body;
  std::vector<uint16_t> lengths;
  std::vector<uint16_t> indices;
  // Strip s spans rings s + 1 and s + 2. With 8 stacks s runs from 0 to 5, covering 22.5 to 157.5
  // degrees from the top pole; the caps cover the rest.
  for (uint32_t s = 0; s + 2 < m; ++s) {
    const float polarA = static_cast<float>(s + 1) * polarStep;
    const float polarB = polarA + polarStep;
    const float vA = static_cast<float>(s + 1) * dv;
    const float vB = static_cast<float>(s + 2) * dv;
    for (uint32_t c = 0; c <= n; ++c) {
      // The last column repeats azimuth 0 exactly so that the seam closes.
      const float azimuth = c == n ? 0.0f : static_cast<float>(c) * azimuthStep;
      const float columnU = static_cast<float>(c) * du;
      // The index is taken before the vertex is added, so the size is that vertex's own position.
      // Each column adds its upper point, then its lower one, which together with the azimuth
      // direction makes the strip face outwards.
      indices.push_back(static_cast<uint16_t>(body.m_positions.size()));
      body.Add(SpherePoint(radius, polarA, azimuth), columnU, vA);
      indices.push_back(static_cast<uint16_t>(body.m_positions.size()));
      body.Add(SpherePoint(radius, polarB, azimuth), columnU, vB);
    }
    // There are n + 1 columns of two vertices, the extra one being the seam: 8 slices give 18
    // indices and so 16 triangles.
    lengths.push_back(static_cast<uint16_t>(2 * n + 2));
  }
  node->AttachChild(MakeStrips(body, lengths, indices, colour), true);
  return node;
}

// Works upwards band by band, giving each band a strip with vertices of its own. With zero slices
// or stacks the loops are skipped and a named object without vertices is still returned. A height
// of 0 with topRadius 0 and one stack gives a flat disc facing +z, which is how the caps of the
// closed cylinder are made.
NiTriStrips* QXTestObjects::CreateCylinderStrips(float bottomRadius, float topRadius, float height, uint16_t slices,
                                                 uint16_t stacks, const NiColorA* colour) {
  const uint32_t n = slices;
  const uint32_t m = stacks;
  Vertices vertices;
  std::vector<uint16_t> lengths;
  std::vector<uint16_t> indices;
  if (n > 0 && m > 0) {
    const float radiusStep = (topRadius - bottomRadius) / static_cast<float>(m);
    const float heightStep = height / static_cast<float>(m);
    const float azimuthStep = QXMath::kTwoPi / static_cast<float>(n);
    const float vStep = 1.0f / static_cast<float>(m);
    const float uStep = 1.0f / static_cast<float>(n);
    float radius = bottomRadius;
    float z = 0.0f;
    float v = 1.0f;
    // From radius 2 to 1 over height 4 in 2 stacks, the first band goes from radius 2 at z 0 to
    // 1.5 at z 2, the second from there to radius 1 at z 4. Meanwhile v falls from 1 at the bottom
    // to 0 at the top.
    for (uint32_t k = 0; k < m; ++k) {
      const float upperRadius = radius + radiusStep;
      const float upperZ = z + heightStep;
      const float upperV = v - vStep;
      float u = 0.0f;
      for (uint32_t c = 0; c <= n; ++c) {
        const float azimuth = c == n ? 0.0f : static_cast<float>(c) * azimuthStep;
        const float s = std::sin(azimuth);
        const float co = std::cos(azimuth);
        // Here azimuth runs from +y towards +x, against the sphere's direction, and the lower
        // point comes first. The two reversals cancel out, so the strip still faces outwards;
        // changing just one of them would turn it inside out.
        indices.push_back(static_cast<uint16_t>(vertices.m_positions.size()));
        vertices.Add(NiPoint3(radius * s, radius * co, z), u, v);
        indices.push_back(static_cast<uint16_t>(vertices.m_positions.size()));
        vertices.Add(NiPoint3(upperRadius * s, upperRadius * co, upperZ), u, upperV);
        u += uStep;
      }
      lengths.push_back(static_cast<uint16_t>(2 * n + 2));
      // Handing the upper values on unchanged makes the next band start exactly where this one
      // ended, with no gap from rounding.
      radius = upperRadius;
      z = upperZ;
      v = upperV;
    }
  }
  NiTriStrips* strips = MakeStrips(vertices, lengths, indices, colour);
  strips->SetName("QXTestObjects Cylinder");
  return strips;
}

NiNode* QXTestObjects::CreateCylinder(float bottomRadius, float topRadius, float height, uint16_t slices,
                                      uint16_t stacks, const NiColorA* colour) {
  auto* node = new NiNode;
  NiTriStrips* body = CreateCylinderStrips(bottomRadius, topRadius, height, slices, stacks, colour);
  // The disc is built facing +z; the half turn below makes it face down, out of the cylinder,
  // while it stays at z = 0.
  NiTriStrips* bottomCap = CreateCylinderStrips(bottomRadius, 0.0f, 0.0f, slices, 1, colour);
  // A half turn about x, from the float pi (its sine is not quite 0).
  const float c = std::cos(QXMath::kPi);
  const float s = std::sin(QXMath::kPi);
  bottomCap->SetRotate(NiMatrix3(NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, c, s), NiPoint3(0.0f, -s, c)));
  NiTriStrips* topCap = CreateCylinderStrips(topRadius, 0.0f, 0.0f, slices, 1, colour);
  // This disc already faces up, so it only needs moving to the top.
  topCap->SetTranslate(NiPoint3(0.0f, 0.0f, height));
  node->AttachChild(body, true);
  node->AttachChild(bottomCap, true);
  node->AttachChild(topCap, true);
  return node;
}

NiLines* QXTestObjects::CreateCoordinateJack(float size) {
  const NiPoint3 points[6] = {NiPoint3::ZERO, {size, 0, 0}, NiPoint3::ZERO, {0, size, 0}, NiPoint3::ZERO, {0, 0, size}};
  const NiColorA red(1, 0, 0, 1);
  const NiColorA green(0, 1, 0, 1);
  const NiColorA blue(0, 0, 1, 1);
  const NiColorA colours[6] = {red, red, green, green, blue, blue};
  // The points form pairs, origin then axis tip: 1 joins a point to the next, and 0 ends the line
  // so that a tip is not joined to the following origin.
  static constexpr uint8_t kFlags[6] = {1, 0, 1, 0, 1, 0};
  auto* jack = new NiLines(6, points, colours, kFlags);
  jack->SetTranslate(NiPoint3::ZERO);
  jack->SetRotate(NiMatrix3::IDENTITY);
  jack->SetName("QXTestObjects Coordinate Jack");
  TestObjectShaderStep(jack);
  return jack;
}

// The box stays upright: its side vector is horizontal and its height is measured along z, so a
// sloping segment shears the box instead of tilting it. The points must differ in x or y, since
// side takes its direction from that difference alone.
NiTriShape* QXTestObjects::CreateSegmentBox(const NiPoint3& a, const NiPoint3& b, float w1, float w2,
                                            float heightAbove, float depthBelow, const NiColorA* colourA,
                                            const NiColorA* colourB) {
  const NiPoint3 d = a - b;
  NiPoint3 side(d.y, -d.x, 0.0f);
  side.Unitize();
  const NiPoint3 up(0.0f, 0.0f, 1.0f);
  const NiPoint3 ends[2] = {b, a};
  NiPoint3 corners[8];
  for (int end = 0; end < 2; ++end) {
    const NiPoint3& p = ends[end];
    // Corners 0 to 3 lie at b, 4 to 7 at a. Within each four, the even ones are on the w2 side and
    // the odd ones on the w1 side; the first two are above, the last two below. The colours and
    // the triangle table rely on this numbering.
    corners[4 * end + 0] = p - side * w2 + up * heightAbove;
    corners[4 * end + 1] = p + side * w1 + up * heightAbove;
    corners[4 * end + 2] = p - side * w2 - up * depthBelow;
    corners[4 * end + 3] = p + side * w1 - up * depthBelow;
  }
  // After these two lines colourA is null only when both were, so testing it alone is enough from
  // here on.
  if (!colourA) colourA = colourB;
  if (!colourB) colourB = colourA;
  NiColorA colours[8];
  if (colourA) {
    for (int i = 0; i < 8; ++i) colours[i] = i < 4 ? *colourB : *colourA;
  }
  // Two triangles per face, wound to face outwards: the w2 side, the w1 side, the end at a, the
  // end at b, the top and the bottom.
  static constexpr uint16_t kTriangles[36] = {4, 6, 0, 0, 6, 2, 1, 3, 5, 5, 3, 7, 5, 7, 4, 4, 7, 6,
                                              0, 2, 1, 1, 2, 3, 5, 4, 1, 1, 4, 0, 6, 7, 2, 2, 7, 3};
  const std::vector<NiPoint3> positions(corners, corners + 8);
  // The faces share the eight corners, so the normals are blended across the edges and shading is
  // not flat per face.
  const std::vector<NiPoint3> normals = ListNormals(positions, std::vector<uint16_t>(kTriangles, kTriangles + 36));
  auto* data = new NiTriShapeData;
  // The box has no texture coordinates, hence the null pointer and the count of 0 sets.
  data->SetData(8, corners, normals.data(), colourA ? colours : nullptr, nullptr, 0);
  data->SetTriangles(12, kTriangles);
  auto* shape = new NiTriShape(data);
  TestObjectShaderStep(shape);
  return shape;
}

// Lays the segment along y. For centre 0 and halfSize 1 it runs from (0, -1, 0) to (0, 1, 0), side
// becomes (-1, 0, 0), and corner 0 lands at (1, 1, 1).
NiTriShape* QXTestObjects::CreateCube(const NiPoint3& centre, float halfSize, const NiColorA* colour) {
  const NiPoint3 offset(0.0f, halfSize, 0.0f);
  return CreateSegmentBox(centre - offset, centre + offset, halfSize, halfSize, halfSize, halfSize, colour, colour);
}
