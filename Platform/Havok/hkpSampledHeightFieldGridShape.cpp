#include "Platform/Havok/hkpSampledHeightFieldGridShape.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <LinearMath/btQuaternion.h>

#include <algorithm>
#include <cmath>

#include "Platform/Havok/hkpSampledHeightFieldShape.h"

namespace {

// Connects triangle a (its number and corners) with triangle b across the
// edge they share, as Bullet's internal-edge utility connects two triangles
// of a mesh: the same tests, the same steps in the same order, so the
// welding is the same to the bit.
// What the connection needs of one triangle, worked out once for all its edges.
struct WeldingTriangle {
  btVector3 corners[3];
  int32_t points[3];      // the corners' grid points
  btScalar crossSquared;  // of (1 - 0) x (2 - 0)
  btVector3 normal;       // that cross product normalised
};

// byPoint: the field's distinct grid points lie farther apart than the
// map's equal-vertex distance, and its equal ones are the same point, so the
// corners the distance test finds shared are those of the same grid point.
// info: a's entry in the map once a connection has needed it (the caller
// keeps it for a's other edges: only a's entry is added meanwhile).
void ConnectTriangles(btTriangleInfoMap& map, int32_t indexA, const WeldingTriangle& triangleA,
                      const WeldingTriangle& triangleB, bool byPoint, btTriangleInfo*& info) {
  const btVector3* a = triangleA.corners;
  const btVector3* b = triangleB.corners;
  if (triangleB.crossSquared < map.m_zeroAreaThreshold) return;
  if (triangleA.crossSquared < map.m_zeroAreaThreshold) return;
  int shared = 0;
  int sharedA[3] = {-1, -1, -1};
  int sharedB[3] = {-1, -1, -1};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (byPoint ? triangleA.points[i] == triangleB.points[j]
                  : (a[i] - b[j]).length2() < map.m_equalVertexThreshold) {
        sharedA[shared] = i;
        sharedB[shared] = j;
        ++shared;
        if (shared >= 3) return;
      }
    }
    if (shared >= 3) return;
  }
  if (shared != 2) return;
  // The edge in the order V2V0 rather than V0V2, so that the signs are right.
  if (sharedA[0] == 0 && sharedA[1] == 2) {
    sharedA[0] = 2;
    sharedA[1] = 0;
    std::swap(sharedB[0], sharedB[1]);
  }
  if (info == nullptr) info = map.find(btHashInt(indexA));
  if (info == nullptr) {
    map.insert(btHashInt(indexA), btTriangleInfo());
    info = map.find(btHashInt(indexA));
  }
  const int sumA = sharedA[0] + sharedA[1];
  const int otherA = 3 - sumA;
  btVector3 edge(a[sharedA[1]] - a[sharedA[0]]);
  const int otherB = 3 - (sharedB[0] + sharedB[1]);
  // The triangles' normals, b's corners taken as (shared 1, shared 0, other).
  const btVector3 normalA = triangleA.normal;
  const btVector3 b0 = b[sharedB[1]], b1 = b[sharedB[0]], b2 = b[otherB];
  btVector3 normalB = (b1 - b0).cross(b2 - b0);
  normalB.normalize();
  edge.normalize();
  btVector3 edgeCrossA = edge.cross(normalA).normalize();
  if (edgeCrossA.dot(a[otherA] - a[sharedA[0]]) < 0) edgeCrossA *= -1;
  btVector3 edgeCrossB = edge.cross(normalB).normalize();
  if (edgeCrossB.dot(b[otherB] - b[sharedB[0]]) < 0) edgeCrossB *= -1;
  btVector3 calculatedEdge = edgeCrossA.cross(edgeCrossB);
  const btScalar length2 = calculatedEdge.length2();
  btScalar correctedAngle(0);
  bool convex = false;
  if (length2 >= map.m_planarEpsilon) {
    calculatedEdge.normalize();
    btVector3 calculatedNormalA = calculatedEdge.cross(edgeCrossA);
    calculatedNormalA.normalize();
    const btScalar angle = btAtan2(edgeCrossB.dot(calculatedNormalA), edgeCrossB.dot(edgeCrossA));
    const btScalar opposite = SIMD_PI - angle;
    convex = normalA.dot(edgeCrossB) < 0.;
    correctedAngle = convex ? opposite : -opposite;
  }
  // Per edge: whether b's normal, turned from a's about the edge, points the
  // other way, the angle and whether the edge is convex. Turned by no angle
  // the normal stays as it is (up to the sign of a zero, which no sign of
  // the dot product below depends on), so a flat edge needs no turn.
  const auto record = [&](const btVector3& axis, int swapFlag, int convexFlag, btScalar& angle) {
    btVector3 computedNormalB = normalA;
    if (correctedAngle != 0) computedNormalB = quatRotate(btQuaternion(axis, -correctedAngle), normalA);
    if (computedNormalB.dot(normalB) < 0) info->m_flags |= swapFlag;
    angle = -correctedAngle;
    if (convex) info->m_flags |= convexFlag;
  };
  switch (sumA) {
    case 1:
      record(a[0] - a[1], TRI_INFO_V0V1_SWAP_NORMALB, TRI_INFO_V0V1_CONVEX, info->m_edgeV0V1Angle);
      break;
    case 2:
      record(a[2] - a[0], TRI_INFO_V2V0_SWAP_NORMALB, TRI_INFO_V2V0_CONVEX, info->m_edgeV2V0Angle);
      break;
    case 3:
      record(a[1] - a[2], TRI_INFO_V1V2_SWAP_NORMALB, TRI_INFO_V1V2_CONVEX, info->m_edgeV1V2Angle);
      break;
    default:
      break;
  }
}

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
  for (int32_t index = 0; index < m_triangleCount; ++index) {
    btTriangleInfo* info = nullptr;
    forEachNeighbour(index, [&](int32_t other) {
      ConnectTriangles(*map, index, triangles[size_t(index)], triangles[size_t(other)], byPoint, info);
    });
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
