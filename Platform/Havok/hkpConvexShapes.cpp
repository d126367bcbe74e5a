/*
 * Turns the kit's vectors, radii and transforms into Bullet collision shapes. Spheres, triangles,
 * planes and point hulls each map onto one Bullet shape, while cylinders and the translate and
 * transform shapes put a child in a compound, which carries its placement. A compound does not own
 * its child, so those destructors release it while the child is still held. hkgpConvexHull makes
 * no collision shape: it computes a hull as vertices and triangle indices. hkpGetConvexRadius ties
 * the wrappers to their children, whose radius they take on when built.
 */
#include "Platform/Havok/hkpConvexShapes.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <LinearMath/btConvexHullComputer.h>

namespace {

btVector3 ToBullet(const hkVector4& v) { return btVector3(v.x, v.y, v.z); }

// The transform that turns Bullet's y axis onto the segment a -> b, placed at its middle.
btTransform SegmentPlacement(const btVector3& a, const btVector3& b) {
  btTransform place;
  place.setIdentity();
  place.setOrigin((a + b) * btScalar(0.5));
  const btVector3 axis = b - a;
  const btScalar length = axis.length();
  // A segment of no length has no direction to divide out, so it keeps the identity rotation at
  // its middle.
  if (length <= SIMD_EPSILON) return place;
  const btVector3 up(0, 1, 0);
  const btVector3 direction = axis / length;
  const btVector3 cross = up.cross(direction);
  const btScalar dot = up.dot(direction);
  // The cross product is the axis of the turn and the dot product the cosine of its angle. For a =
  // (0,0,0) and b = (2,0,0) the origin is (1,0,0), the cross product (0,0,-1) and the dot product
  // 0: a quarter turn about -z, which carries y onto x. The clamp keeps rounding from pushing the
  // cosine outside the range of btAcos.
  if (cross.length2() > SIMD_EPSILON) {
    place.setRotation(btQuaternion(cross.normalized(), btAcos(btClamped(dot, btScalar(-1), btScalar(1)))));
  } else if (dot < 0) {
    // Straight down, the cross product vanishes and gives no axis, so a half turn about x is used.
    // Straight up needs no turn.
    place.setRotation(btQuaternion(btVector3(1, 0, 0), SIMD_PI));
  }
  return place;
}

btTransform ToBullet(const hkTransform& transform) {
  const hkRotation& r = transform.m_rotation;
  btTransform place;
  // btMatrix3x3 takes its elements row by row while hkRotation holds columns, so each row gathers
  // one component of the three columns. Passing the columns in order would give the transpose,
  // which is the opposite rotation.
  place.setBasis(btMatrix3x3(r.m_col0.x, r.m_col1.x, r.m_col2.x, r.m_col0.y, r.m_col1.y, r.m_col2.y, r.m_col0.z,
                             r.m_col1.z, r.m_col2.z));
  place.setOrigin(ToBullet(transform.m_translation));
  return place;
}

}  // namespace

hkpSphereShape::hkpSphereShape(float radius) : hkpShape(new btSphereShape(radius)), m_radius(radius) {}

hkpTriangleShape::hkpTriangleShape(const hkVector4& a, const hkVector4& b, const hkVector4& c, float radius)
    : hkpShape(new btTriangleShape(ToBullet(a), ToBullet(b), ToBullet(c))), m_vertices{a, b, c}, m_radius(radius) {
  // The triangle itself has no thickness; the convex radius reaches Bullet as the collision
  // margin.
  GetBulletShape()->setMargin(radius);
}

hkpPlaneShape::hkpPlaneShape(const hkVector4& normal, const hkVector4& centre, const hkVector4& halfExtents)
    : m_centre(centre), m_halfExtents(halfExtents) {
  // For normal (0,1,0) and centre (0,2,0) the constant is -2, kept as the plane's w, and Bullet is
  // given +2.
  const float constant = -(normal.x * centre.x + normal.y * centre.y + normal.z * centre.z);
  m_plane = {normal.x, normal.y, normal.z, constant};
  // Bullet's plane is n . x = c, unbounded.
  SetBulletShape(new btStaticPlaneShape(ToBullet(normal), -constant));
}

hkpCylinderShape::hkpCylinderShape(const hkVector4& vertexA, const hkVector4& vertexB, float cylinderRadius,
                                   float convexRadius)
    : m_vertexA(vertexA), m_vertexB(vertexB), m_cylinderRadius(cylinderRadius), m_radius(convexRadius) {
  const btVector3 a = ToBullet(vertexA), b = ToBullet(vertexB);
  const btScalar half = (b - a).length() * btScalar(0.5);
  // Bullet's cylinder is centred on its y axis and takes half extents: caps 4 apart with radius 1
  // give (1, 2, 1). The convex radius is only stored, not passed on to Bullet.
  m_core.reset(new btCylinderShape(btVector3(cylinderRadius, half, cylinderRadius)));
  // False leaves out the compound's tree of child bounds, which a single child does not need.
  auto* compound = new btCompoundShape(false);
  compound->addChildShape(SegmentPlacement(a, b), m_core.get());
  SetBulletShape(compound);
}

// The compound goes before its child.
hkpCylinderShape::~hkpCylinderShape() { ReleaseBulletShape(); }

hkpMultiSphereShape::hkpMultiSphereShape(const hkVector4* spheres, int32_t count) {
  if (count > kMaxSpheres) count = kMaxSpheres;
  if (spheres != nullptr && count > 0) m_spheres.assign(spheres, spheres + count);
  // Null or empty input still yields a Bullet shape, a compound without children, so
  // btMultiSphereShape is not built from no spheres.
  if (m_spheres.empty()) {
    SetBulletShape(new btCompoundShape(false));
    return;
  }
  std::vector<btVector3> centres;
  std::vector<btScalar> radii;
  for (const hkVector4& sphere : m_spheres) {
    centres.emplace_back(sphere.x, sphere.y, sphere.z);
    radii.push_back(sphere.w);
  }
  SetBulletShape(new btMultiSphereShape(centres.data(), radii.data(), int(centres.size())));
}

hkpConvexVerticesShape::hkpConvexVerticesShape(const hkVector4* points, int32_t count,
                                               const std::vector<hkVector4>& planes, float radius)
    : m_planes(planes), m_radius(radius) {
  if (points != nullptr && count > 0) m_vertices.assign(points, points + count);
  auto* hull = new btConvexHullShape();
  // False puts off the bounds for each added point; recalcLocalAabb then works them out once for
  // the whole set, and without it they would not cover the points.
  for (const hkVector4& point : m_vertices) hull->addPoint(ToBullet(point), false);
  hull->recalcLocalAabb();
  hull->setMargin(radius);
  SetBulletShape(hull);
}

// The w of an input point is not used; each sphere gets the shared convex radius instead.
void hkpConvexVerticesShape::getCollisionSpheres(std::vector<hkVector4>& out) const {
  out.clear();
  for (const hkVector4& point : m_vertices) out.push_back({point.x, point.y, point.z, m_radius});
}

void hkgpConvexHull::Build(const std::vector<hkVector4>& points, std::vector<hkVector4>& vertices,
                           std::vector<uint32_t>& triangles) {
  vertices.clear();
  triangles.clear();
  // Both outputs are cleared before this test, so an early return leaves them empty rather than
  // holding an earlier hull.
  if (points.size() < 3) return;
  std::vector<float> coordinates;
  for (const hkVector4& point : points) coordinates.insert(coordinates.end(), {point.x, point.y, point.z});
  btConvexHullComputer computer;
  // The stride covers three packed floats, because w was dropped above. The two zeros ask for no
  // shrinking of the hull.
  if (computer.compute(coordinates.data(), int(sizeof(float) * 3), int(points.size()), 0.0f, 0.0f) < 0.0f) return;
  for (int i = 0; i < computer.vertices.size(); ++i) {
    const btVector3& v = computer.vertices[i];
    vertices.push_back({float(v.x()), float(v.y()), float(v.z()), 0.0f});
  }
  // Each face is a fan of its edges (anticlockwise from outside).
  for (int f = 0; f < computer.faces.size(); ++f) {
    const btConvexHullComputer::Edge* start = &computer.edges[computer.faces[f]];
    const int first = start->getSourceVertex();
    // The fan starts at the edge after start and stops at the edge that returns to first. A face
    // 0, 1, 2, 3 gives (0,1,2) from edge 1-2 and (0,2,3) from edge 2-3, then ends at edge 3-0.
    const btConvexHullComputer::Edge* edge = start->getNextEdgeOfFace();
    while (edge->getTargetVertex() != first) {
      triangles.insert(triangles.end(), {uint32_t(first), uint32_t(edge->getSourceVertex()),
                                         uint32_t(edge->getTargetVertex())});
      edge = edge->getNextEdgeOfFace();
    }
  }
}

void hkgpConvexHull::Build(const std::vector<hkVector4>& points, hkGeometry& geometry) {
  std::vector<uint32_t> triangles;
  Build(points, geometry.m_vertices, triangles);
  geometry.m_triangles.clear();
  // Three indices in a row make one triangle, so six indices give two triangles.
  for (size_t k = 0; k + 2 < triangles.size(); k += 3) {
    geometry.m_triangles.push_back({int32_t(triangles[k]), int32_t(triangles[k + 1]), int32_t(triangles[k + 2]), 0});
  }
}

hkpConvexTranslateShape::hkpConvexTranslateShape(std::shared_ptr<hkpShape> child, const hkVector4& translation)
    : m_child(std::move(child)), m_translation(translation) {
  // Reads m_child because child has already been moved from. A null child gives radius 0 and,
  // below, a compound with nothing in it.
  m_radius = hkpGetConvexRadius(m_child.get());
  auto* compound = new btCompoundShape(false);
  if (m_child != nullptr && m_child->GetBulletShape() != nullptr) {
    btTransform place;
    place.setIdentity();
    place.setOrigin(ToBullet(translation));
    compound->addChildShape(place, m_child->GetBulletShape());
  }
  SetBulletShape(compound);
}

// Releasing here matters: members are destroyed before the base class, so the compound would
// otherwise outlast this shape's hold on the child it points to.
hkpConvexTranslateShape::~hkpConvexTranslateShape() { ReleaseBulletShape(); }

hkpConvexTransformShape::hkpConvexTransformShape(std::shared_ptr<hkpShape> child, const hkTransform& transform)
    : m_child(std::move(child)), m_transform(transform) {
  m_radius = hkpGetConvexRadius(m_child.get());
  auto* compound = new btCompoundShape(false);
  if (m_child != nullptr && m_child->GetBulletShape() != nullptr)
    compound->addChildShape(ToBullet(transform), m_child->GetBulletShape());
  SetBulletShape(compound);
}

hkpConvexTransformShape::~hkpConvexTransformShape() { ReleaseBulletShape(); }

float hkpGetConvexRadius(const hkpShape* shape) {
  if (shape == nullptr) return 0.0f;
  if (const auto* box = dynamic_cast<const hkpBoxShape*>(shape)) return box->getRadius();
  if (const auto* capsule = dynamic_cast<const hkpCapsuleShape*>(shape)) return capsule->getRadius();
  if (const auto* sphere = dynamic_cast<const hkpSphereShape*>(shape)) return sphere->getRadius();
  if (const auto* triangle = dynamic_cast<const hkpTriangleShape*>(shape)) return triangle->getRadius();
  if (const auto* cylinder = dynamic_cast<const hkpCylinderShape*>(shape)) return cylinder->getRadius();
  if (const auto* hull = dynamic_cast<const hkpConvexVerticesShape*>(shape)) return hull->getRadius();
  if (const auto* translate = dynamic_cast<const hkpConvexTranslateShape*>(shape)) return translate->getRadius();
  if (const auto* transform = dynamic_cast<const hkpConvexTransformShape*>(shape)) return transform->getRadius();
  return 0.0f;
}
