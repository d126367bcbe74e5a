#include "Platform/Havok/hkpSampledHeightFieldGridShape.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <LinearMath/btQuaternion.h>

#include <algorithm>
#include <cmath>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Platform/Havok/hkpSampledHeightFieldShape.h"

namespace {
// The welding's steps, in a namespace of their own (their short names stay
// apart from other files' helpers built with this one).
namespace HeightFieldWelding {

// What the connection needs of one triangle, worked out once for all its edges.
struct WeldingTriangle {
  btVector3 corners[3];
  int32_t points[3];      // the corners' grid points
  btScalar crossSquared;  // of (1 - 0) x (2 - 0)
  btVector3 normal;       // that cross product normalised
};

// One connection of triangle a with triangle b across the edge they share,
// as Bullet's internal-edge utility connects two triangles of a mesh: the
// same tests, the same steps in the same order, so the welding is the same
// to the bit. Its vector steps (the normals, the edge's cross products and
// the turn of a's normal about the edge) run four connections at a time,
// each lane with the scalar steps' own operations in their order (products,
// sums, square roots and quotients are rounded alike in a lane); the arc
// tangent, the turn's sine and cosine and the map's entries follow one
// connection at a time, in the connections' order.
// (Filled field by field: no member needs a value before.)
struct WeldingEdge {
  int32_t indexA;
  int32_t sumA;  // of a's two shared corners: which edge of a
  const WeldingTriangle* a;
  const WeldingTriangle* b;
  // a's shared corners in the edge's order and its third; b's corners as
  // (shared 1, shared 0, other).
  uint8_t cornersA[3];
  uint8_t cornersB[3];
  // The vector steps' results.
  btVector3 normalB;
  btScalar sine, cosine;  // of the angle between the edge's planes
  bool planar;            // the two planes' edge too short for an angle
  bool convex;
  // The turn's results: the angle, and whether b's normal, turned from a's
  // about the edge, points the other way.
  btScalar correctedAngle;
  bool swap;
};

// Finds the corners a and b share; false unless they share exactly an edge
// of two (then in the order V2V0 rather than V0V2, so that the signs are
// right). byPoint: the field's distinct grid points lie farther apart than
// the map's equal-vertex distance, and its equal ones are the same point, so
// the corners the distance test finds shared are those of the same grid point.
bool FindSharedEdge(const btTriangleInfoMap& map, const WeldingTriangle& triangleA, const WeldingTriangle& triangleB,
                    bool byPoint, int (&sharedA)[3], int (&sharedB)[3]) {
  if (triangleB.crossSquared < map.m_zeroAreaThreshold) return false;
  if (triangleA.crossSquared < map.m_zeroAreaThreshold) return false;
  const btVector3* a = triangleA.corners;
  const btVector3* b = triangleB.corners;
  int shared = 0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (byPoint ? triangleA.points[i] == triangleB.points[j]
                  : (a[i] - b[j]).length2() < map.m_equalVertexThreshold) {
        sharedA[shared] = i;
        sharedB[shared] = j;
        ++shared;
        if (shared >= 3) return false;
      }
    }
    if (shared >= 3) return false;
  }
  if (shared != 2) return false;
  if (sharedA[0] == 0 && sharedA[1] == 2) {
    sharedA[0] = 2;
    sharedA[1] = 0;
    std::swap(sharedB[0], sharedB[1]);
  }
  return true;
}

#if defined(__SSE2__)
using Lane = __m128;
inline Lane Add(Lane a, Lane b) { return _mm_add_ps(a, b); }
inline Lane Sub(Lane a, Lane b) { return _mm_sub_ps(a, b); }
inline Lane Mul(Lane a, Lane b) { return _mm_mul_ps(a, b); }
inline Lane Div(Lane a, Lane b) { return _mm_div_ps(a, b); }
inline Lane Sqrt(Lane a) { return _mm_sqrt_ps(a); }
inline Lane Splat(float v) { return _mm_set1_ps(v); }
inline Lane Less(Lane a, Lane b) { return _mm_cmplt_ps(a, b); }
inline Lane NotLess(Lane a, Lane b) { return _mm_cmpge_ps(a, b); }
inline Lane Select(Lane mask, Lane yes, Lane no) { return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no)); }
inline int Mask(Lane mask) { return _mm_movemask_ps(mask); }
inline Lane Load(const float (&values)[4]) { return _mm_loadu_ps(values); }
inline void Store(Lane lane, float (&values)[4]) { _mm_storeu_ps(values, lane); }
#else
struct Lane {
  float v[4];
};
template <class Op>
inline Lane Each(Lane a, Lane b, Op op) {
  Lane r;
  for (int i = 0; i < 4; ++i) r.v[i] = op(a.v[i], b.v[i]);
  return r;
}
inline Lane Add(Lane a, Lane b) { return Each(a, b, [](float x, float y) { return x + y; }); }
inline Lane Sub(Lane a, Lane b) { return Each(a, b, [](float x, float y) { return x - y; }); }
inline Lane Mul(Lane a, Lane b) { return Each(a, b, [](float x, float y) { return x * y; }); }
inline Lane Div(Lane a, Lane b) { return Each(a, b, [](float x, float y) { return x / y; }); }
inline Lane Sqrt(Lane a) { return Each(a, a, [](float x, float) { return btSqrt(x); }); }
inline Lane Splat(float v) { return Lane{{v, v, v, v}}; }
// Masks are 1 or 0 per lane here.
inline Lane Less(Lane a, Lane b) { return Each(a, b, [](float x, float y) { return x < y ? 1.0f : 0.0f; }); }
inline Lane NotLess(Lane a, Lane b) { return Each(a, b, [](float x, float y) { return x >= y ? 1.0f : 0.0f; }); }
inline Lane Select(Lane mask, Lane yes, Lane no) {
  Lane r;
  for (int i = 0; i < 4; ++i) r.v[i] = mask.v[i] != 0.0f ? yes.v[i] : no.v[i];
  return r;
}
inline int Mask(Lane mask) {
  int bits = 0;
  for (int i = 0; i < 4; ++i) bits |= mask.v[i] != 0.0f ? 1 << i : 0;
  return bits;
}
inline Lane Load(const float (&values)[4]) { return Lane{{values[0], values[1], values[2], values[3]}}; }
inline void Store(Lane lane, float (&values)[4]) {
  for (int i = 0; i < 4; ++i) values[i] = lane.v[i];
}
#endif

// Four vectors, a lane each, and btVector3's steps on them.
struct Vectors {
  Lane x, y, z;
};
inline Vectors Sub(const Vectors& a, const Vectors& b) { return {Sub(a.x, b.x), Sub(a.y, b.y), Sub(a.z, b.z)}; }
inline Vectors Cross(const Vectors& a, const Vectors& b) {
  return {Sub(Mul(a.y, b.z), Mul(a.z, b.y)), Sub(Mul(a.z, b.x), Mul(a.x, b.z)), Sub(Mul(a.x, b.y), Mul(a.y, b.x))};
}
inline Lane Dot(const Vectors& a, const Vectors& b) { return Add(Add(Mul(a.x, b.x), Mul(a.y, b.y)), Mul(a.z, b.z)); }
// As btVector3::normalize: times the quotient of 1 by the length.
inline Vectors Normalized(const Vectors& a) {
  const Lane inverse = Div(Splat(1.0f), Sqrt(Dot(a, a)));
  return {Mul(a.x, inverse), Mul(a.y, inverse), Mul(a.z, inverse)};
}
// As btVector3 *= -1 where mask is set.
inline Vectors NegatedWhere(Lane mask, const Vectors& a) {
  const Lane minus = Splat(-1.0f);
  return {Select(mask, Mul(a.x, minus), a.x), Select(mask, Mul(a.y, minus), a.y), Select(mask, Mul(a.z, minus), a.z)};
}

// The vector steps of up to four connections (count), from edges[0] on.
void ComputeEdgeVectors(const btTriangleInfoMap& map, WeldingEdge* edges, int count) {
  // The inputs a component a row, a connection a lane (lanes past count repeat the first).
  float values[21][4];
  for (int l = 0; l < 4; ++l) {
    const WeldingEdge& e = edges[l < count ? l : 0];
    const btVector3* inputs[7] = {&e.a->corners[e.cornersA[0]], &e.a->corners[e.cornersA[1]],
                                  &e.a->corners[e.cornersA[2]], &e.a->normal,
                                  &e.b->corners[e.cornersB[0]], &e.b->corners[e.cornersB[1]],
                                  &e.b->corners[e.cornersB[2]]};
    for (int p = 0; p < 7; ++p)
      for (int c = 0; c < 3; ++c) values[p * 3 + c][l] = (*inputs[p])[c];
  }
  const auto vectors = [&values](int p) { return Vectors{Load(values[p * 3]), Load(values[p * 3 + 1]), Load(values[p * 3 + 2])}; };
  const Vectors a0 = vectors(0), a1 = vectors(1), aOther = vectors(2), normalA = vectors(3);
  const Vectors b0 = vectors(4), b1 = vectors(5), bOther = vectors(6);
  const Lane zero = Splat(0.0f);
  Vectors edge = Sub(a1, a0);
  const Vectors normalB = Normalized(Cross(Sub(b1, b0), Sub(bOther, b0)));
  edge = Normalized(edge);
  Vectors edgeCrossA = Normalized(Cross(edge, normalA));
  edgeCrossA = NegatedWhere(Less(Dot(edgeCrossA, Sub(aOther, a0)), zero), edgeCrossA);
  // b's shared corner 0 is b1 here (the corners were taken as shared 1, shared 0, other).
  Vectors edgeCrossB = Normalized(Cross(edge, normalB));
  edgeCrossB = NegatedWhere(Less(Dot(edgeCrossB, Sub(bOther, b1)), zero), edgeCrossB);
  const Vectors calculatedEdge = Cross(edgeCrossA, edgeCrossB);
  const int angled = Mask(NotLess(Dot(calculatedEdge, calculatedEdge), Splat(map.m_planarEpsilon)));
  const Vectors calculatedNormalA = Normalized(Cross(Normalized(calculatedEdge), edgeCrossA));
  float out[6][4];
  Store(normalB.x, out[0]), Store(normalB.y, out[1]), Store(normalB.z, out[2]);
  Store(Dot(edgeCrossB, calculatedNormalA), out[3]);
  Store(Dot(edgeCrossB, edgeCrossA), out[4]);
  Store(Dot(normalA, edgeCrossB), out[5]);
  for (int l = 0; l < count; ++l) {
    WeldingEdge& e = edges[l];
    e.normalB = btVector3(out[0][l], out[1][l], out[2][l]);
    e.planar = (angled & (1 << l)) == 0;
    e.sine = out[3][l];
    e.cosine = out[4][l];
    e.convex = !e.planar && out[5][l] < 0.;
  }
}

// The turns of up to four connections: each connection's angle (its arc
// tangent one at a time), then a's normal turned about the edge by it, as
// quatRotate(btQuaternion(axis, -angle), normal) turns it, with the
// quaternion's sine and cosine one at a time. Turned by no angle the normal
// stays as it is (up to the sign of a zero, which no sign of the dot product
// depends on), so a flat edge needs no turn.
void ComputeEdgeTurns(WeldingEdge* edges, int count) {
  float values[11][4];
  for (int l = 0; l < 4; ++l) {
    WeldingEdge& e = edges[l < count ? l : 0];
    if (l < count) {
      e.correctedAngle = 0;
      if (!e.planar) {
        const btScalar angle = btAtan2(e.sine, e.cosine);
        const btScalar opposite = SIMD_PI - angle;
        e.correctedAngle = e.convex ? opposite : -opposite;
      }
    }
    const btVector3* a = e.a->corners;
    const btVector3 axis = e.sumA == 1 ? a[0] - a[1] : e.sumA == 2 ? a[2] - a[0] : a[1] - a[2];
    const btScalar half = -e.correctedAngle * btScalar(0.5);
    const btScalar sine = btSin(half), cosine = btCos(half);
    for (int c = 0; c < 3; ++c) {
      values[c][l] = axis[c];
      values[3 + c][l] = e.a->normal[c];
      values[6 + c][l] = e.normalB[c];
    }
    values[9][l] = sine;
    values[10][l] = cosine;
  }
  const auto vectors = [&values](int p) { return Vectors{Load(values[p * 3]), Load(values[p * 3 + 1]), Load(values[p * 3 + 2])}; };
  const Vectors axis = vectors(0), v = vectors(1), normalB = vectors(2);
  // The rotation: the axis times the sine over its length, the cosine.
  const Lane s = Div(Load(values[9]), Sqrt(Dot(axis, axis)));
  const Lane qx = Mul(axis.x, s), qy = Mul(axis.y, s), qz = Mul(axis.z, s), qw = Load(values[10]);
  // p = rotation * v, then p * the rotation's inverse (-qx, -qy, -qz, qw).
  const Lane px = Sub(Add(Mul(qw, v.x), Mul(qy, v.z)), Mul(qz, v.y));
  const Lane py = Sub(Add(Mul(qw, v.y), Mul(qz, v.x)), Mul(qx, v.z));
  const Lane pz = Sub(Add(Mul(qw, v.z), Mul(qx, v.y)), Mul(qy, v.x));
  const Lane minus = Splat(-1.0f);
  const Lane ix = Mul(qx, minus), iy = Mul(qy, minus), iz = Mul(qz, minus);
  const Lane pw = Sub(Sub(Mul(ix, v.x), Mul(qy, v.y)), Mul(qz, v.z));
  const Vectors turned{Sub(Add(Add(Mul(pw, ix), Mul(px, qw)), Mul(py, iz)), Mul(pz, iy)),
                       Sub(Add(Add(Mul(pw, iy), Mul(py, qw)), Mul(pz, ix)), Mul(px, iz)),
                       Sub(Add(Add(Mul(pw, iz), Mul(pz, qw)), Mul(px, iy)), Mul(py, ix))};
  const int swapTurned = Mask(Less(Dot(turned, normalB), Splat(0.0f)));
  const int swapStill = Mask(Less(Dot(v, normalB), Splat(0.0f)));
  for (int l = 0; l < count; ++l) {
    WeldingEdge& e = edges[l];
    e.swap = ((e.correctedAngle != 0 ? swapTurned : swapStill) & (1 << l)) != 0;
  }
}

// The connection's entry in the map: per edge the swap, the angle and whether the edge is convex.
void RecordEdge(const WeldingEdge& e, btTriangleInfo* info) {
  const auto record = [&](int swapFlag, int convexFlag, btScalar& angle) {
    if (e.swap) info->m_flags |= swapFlag;
    angle = -e.correctedAngle;
    if (e.convex) info->m_flags |= convexFlag;
  };
  switch (e.sumA) {
    case 1:
      record(TRI_INFO_V0V1_SWAP_NORMALB, TRI_INFO_V0V1_CONVEX, info->m_edgeV0V1Angle);
      break;
    case 2:
      record(TRI_INFO_V2V0_SWAP_NORMALB, TRI_INFO_V2V0_CONVEX, info->m_edgeV2V0Angle);
      break;
    case 3:
      record(TRI_INFO_V1V2_SWAP_NORMALB, TRI_INFO_V1V2_CONVEX, info->m_edgeV1V2Angle);
      break;
    default:
      break;
  }
}

}  // namespace HeightFieldWelding
}  // namespace

hkpSampledHeightFieldGridShape::hkpSampledHeightFieldGridShape(const hkpTriSampledHeightFieldCollection& collection) {
  // A concave type Bullet gives no handling of its own (its SDF type, the
  // custom concave one, it treats as a distance field).
  m_shapeType = FAST_CONCAVE_MESH_PROXYTYPE;
  const std::shared_ptr<const hkpSampledHeightFieldShape>& field = collection.getHeightFieldShape();
  m_triangleCount = collection.getNumTriangles();
  if (field == nullptr || m_triangleCount == 0) {
    // No triangles: the bounds of one far point, as an empty mesh's stand-in had.
    m_localAabbMin = m_localAabbMax = btVector3(0.0f, -1.0e6f, 0.0f);
    return;
  }
  m_xRes = field->getXRes();
  m_zRes = field->getZRes();
  m_flip = field->getTriangleFlip();
  m_spacingX = field->getScale().x;
  m_spacingZ = field->getScale().z;
  m_points.reserve(size_t(m_xRes) * size_t(m_zRes));
  for (int32_t z = 0; z < m_zRes; ++z) {
    for (int32_t x = 0; x < m_xRes; ++x) {
      const hkVector4 corner = collection.getCorner(x, z);
      m_points.emplace_back(corner.x, corner.y, corner.z);
    }
  }
  m_localAabbMin = m_localAabbMax = m_points[0];
  for (const btVector3& point : m_points) {
    m_localAabbMin.setMin(point);
    m_localAabbMax.setMax(point);
  }
}

hkpSampledHeightFieldGridShape::~hkpSampledHeightFieldGridShape() = default;

void hkpSampledHeightFieldGridShape::getAabb(const btTransform& transform, btVector3& aabbMin, btVector3& aabbMax) const {
  // As Bullet bounds a mesh: the local box widened by the margin, turned.
  btVector3 halfExtents = btScalar(0.5) * (m_localAabbMax - m_localAabbMin);
  halfExtents += btVector3(getMargin(), getMargin(), getMargin());
  const btVector3 localCentre = btScalar(0.5) * (m_localAabbMax + m_localAabbMin);
  const btMatrix3x3 basis = transform.getBasis().absolute();
  const btVector3 centre = transform(localCentre);
  const btVector3 extent = halfExtents.dot3(basis[0], basis[1], basis[2]);
  aabbMin = centre - extent;
  aabbMax = centre + extent;
}

void hkpSampledHeightFieldGridShape::calculateLocalInertia(btScalar, btVector3& inertia) const { inertia.setValue(0, 0, 0); }

void hkpSampledHeightFieldGridShape::cornersOf(int32_t index, int32_t (&points)[3]) const {
  int32_t x[3], z[3];
  hkpTriSampledHeightFieldCollection::getTriangleCorners(index, m_xRes, m_flip, x, z);
  for (int i = 0; i < 3; ++i) points[i] = z[i] * m_xRes + x[i];
}

void hkpSampledHeightFieldGridShape::getTriangle(int32_t index, btVector3 (&corners)[3]) const {
  int32_t points[3];
  cornersOf(index, points);
  for (int i = 0; i < 3; ++i) corners[i] = m_points[size_t(points[i])];
}

void hkpSampledHeightFieldGridShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                                         const btVector3& aabbMax) const {
  if (m_triangleCount == 0 || !(aabbMin.x() <= aabbMax.x() && aabbMin.z() <= aabbMax.z())) return;
  // The cells under the box, one more on the low sides for points on a line;
  // each triangle's own bounds decide.
  const int32_t cellsX = m_xRes - 1, cellsZ = m_zRes - 1;
  const auto cellOf = [](btScalar at, btScalar spacing, int32_t cells) {
    const btScalar cell = std::floor(at / spacing);
    return cell < 0 ? 0 : cell >= btScalar(cells) ? cells - 1 : int32_t(cell);
  };
  const int32_t lowX = std::max(cellOf(aabbMin.x(), m_spacingX, cellsX) - 1, 0);
  const int32_t highX = cellOf(aabbMax.x(), m_spacingX, cellsX);
  const int32_t lowZ = std::max(cellOf(aabbMin.z(), m_spacingZ, cellsZ) - 1, 0);
  const int32_t highZ = cellOf(aabbMax.z(), m_spacingZ, cellsZ);
  btVector3 corners[3];
  for (int32_t z = lowZ; z <= highZ; ++z) {
    for (int32_t x = lowX; x <= highX; ++x) {
      for (int32_t half = 0; half < 2; ++half) {
        const int32_t index = 2 * (z * cellsX + x) + half;
        getTriangle(index, corners);
        btVector3 low = corners[0], high = corners[0];
        low.setMin(corners[1]), low.setMin(corners[2]);
        high.setMax(corners[1]), high.setMax(corners[2]);
        if (low.x() > aabbMax.x() || high.x() < aabbMin.x() || low.y() > aabbMax.y() || high.y() < aabbMin.y() ||
            low.z() > aabbMax.z() || high.z() < aabbMin.z())
          continue;
        callback->processTriangle(corners, 0, index);
      }
    }
  }
}

template <class Visit>
void hkpSampledHeightFieldGridShape::forEachNeighbour(int32_t index, Visit&& visit) const {
  const int32_t cellsX = m_xRes - 1, cellsZ = m_zRes - 1;
  const int32_t cell = index / 2, x = cell % cellsX, z = cell / cellsX;
  const bool second = index % 2 != 0;
  const auto at = [&](int32_t cx, int32_t cz, int32_t half) {
    if (cx >= 0 && cz >= 0 && cx < cellsX && cz < cellsZ) visit(2 * (cz * cellsX + cx) + half);
  };
  // The cell's other half across the diagonal, then the cells across the
  // triangle's two sides (each side's neighbour is that cell's facing half).
  visit(second ? index - 1 : index + 1);
  if (!m_flip) {
    if (!second) {
      at(x - 1, z, 1), at(x, z - 1, 1);  // west and south sides
    } else {
      at(x, z + 1, 0), at(x + 1, z, 0);  // north and east sides
    }
  } else if (!second) {
    at(x + 1, z, 1), at(x, z - 1, 1);  // east and south sides
  } else {
    at(x - 1, z, 0), at(x, z + 1, 0);  // west and north sides
  }
}

void hkpSampledHeightFieldGridShape::computeWeldingInfo(btTriangleInfoMap* map) {
  using namespace HeightFieldWelding;
  m_welding = map;
  if (map == nullptr) return;
  std::vector<WeldingTriangle> triangles(static_cast<size_t>(m_triangleCount));
  // Shared corners by grid point where the distance test cannot tell them
  // otherwise: finite points whose neighbours along each grid line lie more
  // than twice the equal-vertex distance apart (any two distinct points then
  // do too; the same point is at distance 0).
  bool byPoint = map->m_equalVertexThreshold > 0;
  btScalar closest = SIMD_INFINITY;
  for (int32_t z = 0; z < m_zRes && byPoint; ++z) {
    for (int32_t x = 0; x < m_xRes; ++x) {
      const btVector3& point = m_points[size_t(z) * size_t(m_xRes) + size_t(x)];
      if (!std::isfinite(point.x()) || !std::isfinite(point.y()) || !std::isfinite(point.z())) {
        byPoint = false;
        break;
      }
      if (x > 0) closest = std::min(closest, std::fabs(point.x() - m_points[size_t(z) * size_t(m_xRes) + size_t(x - 1)].x()));
      if (z > 0) closest = std::min(closest, std::fabs(point.z() - m_points[size_t(z - 1) * size_t(m_xRes) + size_t(x)].z()));
    }
  }
  byPoint = byPoint && closest * closest > 4 * map->m_equalVertexThreshold;
  for (int32_t index = 0; index < m_triangleCount; ++index) {
    WeldingTriangle& triangle = triangles[size_t(index)];
    getTriangle(index, triangle.corners);
    cornersOf(index, triangle.points);
    const btVector3* c = triangle.corners;
    triangle.normal = (c[1] - c[0]).cross(c[2] - c[0]);
    triangle.crossSquared = triangle.normal.length2();
    // Only a triangle of some area is connected: the normal is needed of no other.
    if (triangle.crossSquared >= map->m_zeroAreaThreshold) triangle.normal.normalize();
  }
  // The connections, triangle by triangle and each with its neighbours in turn.
  // At most three a triangle, default-initialised (each is filled before it is read).
  const std::unique_ptr<WeldingEdge[]> edges(new WeldingEdge[size_t(m_triangleCount) * 3u]);
  size_t edgeCount = 0;
  for (int32_t index = 0; index < m_triangleCount; ++index) {
    const WeldingTriangle& a = triangles[size_t(index)];
    forEachNeighbour(index, [&](int32_t other) {
      const WeldingTriangle& b = triangles[size_t(other)];
      int sharedA[3] = {-1, -1, -1}, sharedB[3] = {-1, -1, -1};
      if (!FindSharedEdge(*map, a, b, byPoint, sharedA, sharedB)) return;
      WeldingEdge& edge = edges[edgeCount++];
      edge.indexA = index;
      edge.sumA = sharedA[0] + sharedA[1];
      edge.a = &a;
      edge.b = &b;
      edge.cornersA[0] = uint8_t(sharedA[0]), edge.cornersA[1] = uint8_t(sharedA[1]);
      edge.cornersA[2] = uint8_t(3 - edge.sumA);
      edge.cornersB[0] = uint8_t(sharedB[1]), edge.cornersB[1] = uint8_t(sharedB[0]);
      edge.cornersB[2] = uint8_t(3 - (sharedB[0] + sharedB[1]));
    });
  }
  for (size_t first = 0; first < edgeCount; first += 4) {
    const int count = int(std::min<size_t>(4, edgeCount - first));
    ComputeEdgeVectors(*map, &edges[first], count);
    ComputeEdgeTurns(&edges[first], count);
  }
  // Each triangle's entry is added at its first connection, in the order above.
  btTriangleInfo* info = nullptr;
  int32_t infoIndex = -1;
  for (size_t i = 0; i < edgeCount; ++i) {
    const WeldingEdge& edge = edges[i];
    if (edge.indexA != infoIndex) {
      infoIndex = edge.indexA;
      info = map->find(btHashInt(infoIndex));
      if (info == nullptr) {
        map->insert(btHashInt(infoIndex), btTriangleInfo());
        info = map->find(btHashInt(infoIndex));
      }
    }
    RecordEdge(edge, info);
  }
  // The carrier: a mesh shape of one triangle, without a tree, holding the map.
  m_carrierPoints[0] = btVector3(0, 0, 0), m_carrierPoints[1] = btVector3(1, 0, 0), m_carrierPoints[2] = btVector3(0, 0, 1);
  m_carrierMesh = std::make_unique<btTriangleIndexVertexArray>(1, m_carrierIndices, int(3 * sizeof(int32_t)), 3,
                                                               &m_carrierPoints[0][0], int(sizeof(btVector3)));
  m_carrierMesh->setPremadeAabb(btVector3(0, 0, 0), btVector3(1, 0, 1));
  m_carrierShape = std::make_unique<btBvhTriangleMeshShape>(m_carrierMesh.get(), true, false);
  m_carrierShape->setTriangleInfoMap(map);
  m_carrier = std::make_unique<btCollisionObject>();
  m_carrier->setCollisionShape(m_carrierShape.get());
}
