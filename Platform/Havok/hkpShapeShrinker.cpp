/*
 * Rebuilds a shape tree with smaller convex cores, so that core plus convex radius reaches only as
 * far as the old core did. ShrinkTree goes depth first: boxes, cylinders and hulls are shrunk by
 * their own functions, and the shapes that hold them are made again only if a child changed. A
 * null from a helper means "keep the shape", so an untouched branch comes back as the same
 * pointer. Input shapes are not modified, and each replacement is recorded with its original.
 */
#include "Platform/Havok/hkpShapeShrinker.h"

#include <algorithm>
#include <cmath>

#include "Platform/Havok/hkpConvexShapes.h"
#include "Platform/Havok/hkpListShape.h"

namespace {

// The share of a core's smallest size that shrinking may take away: a core never vanishes.
constexpr float kShrinkShapeLargestShare = 0.9f;

float ShrinkDot(const hkVector4& a, const hkVector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

std::shared_ptr<hkpShape> ShrinkBox(const hkpBoxShape& box) {
  const hkVector4& half = box.getHalfExtents();
  const float smallest = std::min({half.x, half.y, half.z});
  // The amount taken off also becomes the new radius, so half extent plus radius equals the old
  // half extent. With half extents 1, 0.5, 0.02 and radius 0.05 the limit is 0.9 * 0.02 = 0.018,
  // which leaves a thinnest half extent of 0.002.
  const float by = std::min(box.getRadius(), kShrinkShapeLargestShare * smallest);
  if (!(by > 0.0f)) return nullptr;
  return std::make_shared<hkpBoxShape>(hkVector4{half.x - by, half.y - by, half.z - by, half.w}, by);
}

std::shared_ptr<hkpShape> ShrinkCylinder(const hkpCylinderShape& cylinder) {
  const hkVector4& a = cylinder.getVertex(0);
  const hkVector4& b = cylinder.getVertex(1);
  const hkVector4 axis = {b.x - a.x, b.y - a.y, b.z - a.z, 0.0f};
  const float length = std::sqrt(ShrinkDot(axis, axis));
  // Half the length counts because both caps move: each may go at most 0.9 of the way to the
  // middle, so they cannot cross.
  const float smallest = std::min(cylinder.getCylinderRadius(), 0.5f * length);
  const float by = std::min(cylinder.getRadius(), kShrinkShapeLargestShare * smallest);
  if (!(by > 0.0f) || length <= 0.0f) return nullptr;
  // The caps move inward along the axis by the radius taken away.
  const float step = by / length;
  // The axis is not normalised, hence the step as a share of its length. Caps 2 apart with 0.05
  // taken off give a step of 0.025, and the new caps are 1.9 apart.
  const hkVector4 newA = {a.x + axis.x * step, a.y + axis.y * step, a.z + axis.z * step, a.w};
  const hkVector4 newB = {b.x - axis.x * step, b.y - axis.y * step, b.z - axis.z * step, b.w};
  return std::make_shared<hkpCylinderShape>(newA, newB, cylinder.getCylinderRadius() - by, by);
}

// Solves the symmetric 3 x 3 system m x = v (Cramer's rule); false when singular.
bool ShrinkSolve3(const float m[3][3], const float v[3], float out[3]) {
  const float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                    m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  // Returns before out is written, so the caller's zero delta is still intact for its fallback.
  if (std::fabs(det) < 1e-12f) return false;
  for (int column = 0; column < 3; ++column) {
    float n[3][3];
    // Column by column, v takes the place of one column of m; that determinant over det is the
    // unknown.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) n[r][c] = c == column ? v[r] : m[r][c];
    out[column] = (n[0][0] * (n[1][1] * n[2][2] - n[1][2] * n[2][1]) - n[0][1] * (n[1][0] * n[2][2] - n[1][2] * n[2][0]) +
                   n[0][2] * (n[1][0] * n[2][1] - n[1][1] * n[2][0])) /
                  det;
  }
  return true;
}

// A hull's face planes move inward by the radius; each point moves onto the
// moved planes it lay on (least squares where more than three meet).
std::shared_ptr<hkpShape> ShrinkConvexVertices(const hkpConvexVerticesShape& hull, bool optimize) {
  const std::vector<hkVector4>& points = hull.getOriginalVertices();
  const std::vector<hkVector4>& planes = hull.getPlaneEquations();
  if (points.empty() || planes.empty()) return nullptr;
  hkVector4 centre;
  for (const hkVector4& p : points) centre.x += p.x, centre.y += p.y, centre.z += p.z;
  const float share = 1.0f / float(points.size());
  centre.x *= share, centre.y *= share, centre.z *= share;
  // The nearest face from the centre limits how much may go.
  float nearest = INFINITY;
  // Plane values are negative inside the hull, so the negated value is the depth of the centre
  // below a face. A flat hull has a depth of about zero, and a centre on or outside a face ends in
  // no shrinking.
  for (const hkVector4& plane : planes) nearest = std::min(nearest, -(ShrinkDot(plane, centre) + plane.w));
  const float by = std::min(hull.getRadius(), kShrinkShapeLargestShare * nearest);
  if (!(by > 0.0f)) return nullptr;
  float scale = 0.0f;
  for (const hkVector4& p : points) scale = std::max({scale, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
  // The tolerance grows with the largest coordinate, as float error does: 0.0001 up to size 1,
  // 0.001 at size 10. It serves both for finding a point's faces and for merging points.
  const float onPlane = 1e-4f * std::max(scale, 1.0f);
  std::vector<hkVector4> moved;
  for (const hkVector4& p : points) {
    float m[3][3] = {}, v[3] = {};
    int touching = 0;
    for (const hkVector4& plane : planes) {
      const float distance = ShrinkDot(plane, p) + plane.w;
      if (std::fabs(distance) > onPlane) continue;
      ++touching;
      const float n[3] = {plane.x, plane.y, plane.z};
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m[r][c] += n[r] * n[c];
        // Each touching plane asks that n . delta = -(distance + by), which puts the point at -by
        // from the old plane. Summing n * n and n * right side gives the normal equations of the
        // least squares fit. For a cube corner at (1, 1, 1) and by 0.05, m is the identity and
        // delta is -0.05 on each axis.
        v[r] -= n[r] * (distance + by);
      }
    }
    float delta[3] = {0.0f, 0.0f, 0.0f};
    if (touching == 0 || !ShrinkSolve3(m, v, delta)) {
      // A point on fewer than three faces moves towards the centre by the radius.
      const hkVector4 in = {centre.x - p.x, centre.y - p.y, centre.z - p.z, 0.0f};
      const float length = std::sqrt(ShrinkDot(in, in));
      if (length > 0.0f) delta[0] = in.x * by / length, delta[1] = in.y * by / length, delta[2] = in.z * by / length;
    }
    const hkVector4 q = {p.x + delta[0], p.y + delta[1], p.z + delta[2], p.w};
    // Only with optimize are points that land together merged, the first one being kept; otherwise
    // the new hull has one point for each old one, in the same order.
    const bool repeated = optimize && std::any_of(moved.begin(), moved.end(), [&](const hkVector4& other) {
      return std::fabs(other.x - q.x) <= onPlane && std::fabs(other.y - q.y) <= onPlane && std::fabs(other.z - q.z) <= onPlane;
    });
    if (!repeated) moved.push_back(q);
  }
  std::vector<hkVector4> inner = planes;
  // Adding to w moves a plane inward because the inside is negative: x - 1 = 0 becomes x - 0.95 =
  // 0 for 0.05. This relies on normals of unit length.
  for (hkVector4& plane : inner) plane.w += by;
  return std::make_shared<hkpConvexVerticesShape>(moved.data(), int32_t(moved.size()), inner, by);
}

// Declared ahead because ShrinkChildOf and ShrinkTree call each other.
std::shared_ptr<hkpShape> ShrinkTree(const std::shared_ptr<hkpShape>& shape, std::vector<hkpShapeShrinker::ShapePair>& done,
                                     bool optimize);

// A shape placing one child, made again over the shrunk child (null when the child stayed).
template <class Placing, class Placement>
std::shared_ptr<hkpShape> ShrinkChildOf(const Placing& shape, const Placement& placement,
                                        std::vector<hkpShapeShrinker::ShapePair>& done, bool optimize) {
  std::shared_ptr<hkpShape> child = ShrinkTree(shape.getChildShape(), done, optimize);
  // Compares pointers, not contents: ShrinkTree returns the very same pointer for a child it left
  // alone, and a null child also counts as unchanged.
  if (child == shape.getChildShape()) return nullptr;
  return std::make_shared<Placing>(child, placement);
}

std::shared_ptr<hkpShape> ShrinkTree(const std::shared_ptr<hkpShape>& shape, std::vector<hkpShapeShrinker::ShapePair>& done,
                                     bool optimize) {
  if (shape == nullptr) return shape;
  std::shared_ptr<hkpShape> replacement;
  // The casts below rely on getType matching the real class. A type without a case keeps its
  // shape, including whatever it may contain.
  switch (shape->getType()) {
    case hkpShape::kBox:
      replacement = ShrinkBox(static_cast<const hkpBoxShape&>(*shape));
      break;
    case hkpShape::kCylinder:
      replacement = ShrinkCylinder(static_cast<const hkpCylinderShape&>(*shape));
      break;
    case hkpShape::kConvexVertices:
      replacement = ShrinkConvexVertices(static_cast<const hkpConvexVerticesShape&>(*shape), optimize);
      break;
    case hkpShape::kConvexTranslate: {
      const auto& translate = static_cast<const hkpConvexTranslateShape&>(*shape);
      replacement = ShrinkChildOf<hkpConvexTranslateShape>(translate, translate.getTranslation(), done, optimize);
      break;
    }
    case hkpShape::kConvexTransform: {
      const auto& transform = static_cast<const hkpConvexTransformShape&>(*shape);
      replacement = ShrinkChildOf<hkpConvexTransformShape>(transform, transform.getTransform(), done, optimize);
      break;
    }
    case hkpShape::kTransform: {
      const auto& transform = static_cast<const hkpTransformShape&>(*shape);
      replacement = ShrinkChildOf<hkpTransformShape>(transform, transform.getTransform(), done, optimize);
      break;
    }
    case hkpShape::kList: {
      const auto& list = static_cast<const hkpListShape&>(*shape);
      std::vector<std::shared_ptr<hkpShape>> children;
      bool changed = false;
      for (int32_t i = 0; i < list.getNumChildShapes(); ++i) {
        // Unchanged children are collected too, so each child keeps its index and the filter info
        // can be copied across by number.
        children.push_back(ShrinkTree(list.getChildShapeInl(i), done, optimize));
        changed = changed || children.back() != list.getChildShapeInl(i);
      }
      if (changed) {
        auto made = std::make_shared<hkpListShape>(children);
        for (int32_t i = 0; i < list.getNumChildShapes(); ++i)
          made->setCollisionFilterInfo(uint32_t(i), list.getCollisionFilterInfo(uint32_t(i)));
        replacement = made;
      }
      break;
    }
    default:
      break;
  }
  if (replacement == nullptr) return shape;
  // Recorded after the recursion has returned, so the pairs of children come before the pair of
  // the shape that holds them.
  done.push_back({shape, replacement});
  return replacement;
}

}  // namespace

// Returns the input pointer when nothing shrank. The result carries a radius again, so passing it
// in once more shrinks it further.
std::shared_ptr<hkpShape> hkpShapeShrinker::shrinkByConvexRadius(const std::shared_ptr<hkpShape>& shape,
                                                                 std::vector<ShapePair>* doneShapes, bool optimize) {
  std::vector<ShapePair> done;
  std::shared_ptr<hkpShape> result = ShrinkTree(shape, done, optimize);
  // Pairs are appended, so entries the caller already had stay in front; a null list just drops
  // them.
  if (doneShapes != nullptr) doneShapes->insert(doneShapes->end(), done.begin(), done.end());
  return result;
}
