/*
 * Walks a scene graph with a ray and adds records to the pick for what the ray meets.
 * FindIntersections filters an object by its flags and world bound, then passes nodes to
 * FindNodeIntersections, which recurses through children, and triangle geometry to
 * FindGeometryIntersections, which chooses a bound hit or an index walk. The shape and strip walks
 * supply index triples; FindTriangleIntersections does the shared work and IntersectRayTriangle
 * the arithmetic. The finder registry and the particle switch outlive a call. The ray direction
 * should have unit length, because recorded distances rely on it.
 */
#include "Gamebryo/CoreLibs/NiCollision/NiCollisionTraversals.h"

#include <cmath>
#include <utility>

#include "Gamebryo/CoreLibs/NiCollision/NiPick.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiParticleSystem.h"
#include "Platform/Gamebryo/NiSwitchNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "Platform/Gamebryo/NiTriStrips.h"
#include "Platform/Gamebryo/NiTriStripsData.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXTArray.h"
#include "QXMain/QXMultiBoundNode.h"

namespace NiCollisionTraversals {

namespace {

// The function-local static is built on the first call, so a finder can be registered even while
// static objects of other files are still being constructed.
QXTArray<IFindIntersectionsPtr>& GetFinders() {
  static QXTArray<IFindIntersectionsPtr> finders;
  return finders;
}

// Shared by all picks, and off until SetPickParticles changes it.
bool g_pickParticles = false;

// True once a pick that wants any single hit has one. With sorting on, a first-hit search must go
// on, since a later object can be closer; NiPick::PickObjects then reduces the records to the
// closest.
bool StopAtFirst(const NiPick& pick) {
  return pick.GetPickType() == NiPick::FIND_FIRST && pick.GetSortType() == NiPick::NO_SORT &&
         pick.GetResults().GetValidCount() > 0;
}

// Records a hit at the distance of point from the origin along the ray (bound hits).
bool AddBoundHit(const NiPoint3& origin, const NiPoint3& direction, NiPick& pick, NiAVObject& object,
                 const NiPoint3& point) {
  // A point behind the origin gives a negative dot product and is no hit. The distance is the
  // straight one to the point, not its projection: from (0, 0, 0) along (0, 0, 1), the point (3,
  // 0, 4) gives 5 and the recorded intersection (0, 0, 5), which lies on the ray.
  const NiPoint3 offset = point - origin;
  if (direction.Dot(offset) < 0.0f) return false;
  const float distance = offset.Length();
  if (NiPick::Record* record = pick.GetResults().AddRecord(&object)) {
    record->SetDistance(distance);
    if (pick.GetIntersectType() == NiPick::TRIANGLE_INTERSECT) record->SetIntersection(origin + direction * distance);
  }
  // Also true when AddRecord returned null; PickObjects covers that case by checking the record
  // count.
  return true;
}

// The common triangle loop over index triples from triangle(i, a, b, c) (false: skip).
template <class TriangleSource>
bool FindTriangleIntersections(const NiPoint3& origin, const NiPoint3& direction, NiPick& pick, NiGeometry& geometry,
                               uint32_t triangleCount, bool hasIndices, TriangleSource triangle) {
  // The ray in model space.
  const NiTransform& world = geometry.GetWorldTransform();
  // The transpose undoes m_Rotate as long as it is a pure rotation, so no matrix inversion is
  // needed.
  const NiMatrix3& r = world.m_Rotate;
  // A zero scale gives a zero model direction, hence a zero determinant in IntersectRayTriangle
  // and no triangle hit, instead of a division by zero.
  const float inverseScale = world.m_fScale != 0.0f ? 1.0f / world.m_fScale : 0.0f;
  auto transposed = [&](const NiPoint3& p) {
    return NiPoint3(r.GetEntry(0, 0) * p.x + r.GetEntry(1, 0) * p.y + r.GetEntry(2, 0) * p.z,
                    r.GetEntry(0, 1) * p.x + r.GetEntry(1, 1) * p.y + r.GetEntry(2, 1) * p.z,
                    r.GetEntry(0, 2) * p.x + r.GetEntry(1, 2) * p.y + r.GetEntry(2, 2) * p.z);
  };
  const NiPoint3 modelOrigin = transposed(origin - world.m_Translate) * inverseScale;
  // The direction is scaled like the origin and not made unit again, so t means the same in model
  // and world space. With scale 2 and a unit world direction, a triangle 10 world units away is 5
  // model units away, the model direction has length 0.5, and t comes out as 10.
  const NiPoint3 modelDirection = transposed(direction) * inverseScale;

  // Vertex positions.
  NiGeometryData* data = geometry.GetModelData();
  const NiPoint3* vertices = data ? data->GetVertices() : nullptr;
  const uint32_t vertexCount = data ? data->GetVertexCount() : 0;
  // With nothing to test, the object itself counts as the hit, at the distance of its position.
  // Leaving here also keeps triangle from being called while its index pointer is null.
  if (!vertices || !hasIndices) {
    if (NiPick::Record* record = pick.GetResults().AddRecord(&geometry)) {
      record->SetDistance((world.m_Translate - origin).Length());
    }
    return true;
  }
  const NiPoint3* normals = data->GetNormals();

  // Every triangle.
  bool hit = false;
  for (uint32_t i = 0; i < triangleCount; ++i) {
    uint32_t a = 0, b = 0, c = 0;
    if (!triangle(i, a, b, c)) continue;
    // An index past the vertex array drops the triangle before its vertices are read.
    if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
    NiPoint3 point;
    float t = 0, u = 0, v = 0;
    if (!IntersectRayTriangle(modelOrigin, modelDirection, vertices[a], vertices[b], vertices[c],
                              pick.GetFrontOnly(), point, t, u, v)) {
      continue;
    }
    NiPick::Record* record = pick.GetResults().AddRecord(&geometry);
    // Without a record the search ends, but hits already recorded still count.
    if (!record) break;
    hit = true;
    const bool worldCoordinates = pick.GetCoordinateType() == NiPick::WORLD_COORDINATES;
    record->SetIntersection(worldCoordinates ? world * point : point);
    record->SetDistance(t);
    NiPoint3 normal;
    if (pick.GetReturnNormal()) {
      if (pick.GetUseVertexNormals() && normals) {
        // The weights follow IntersectRayTriangle: u belongs to b, v to c and the rest to a. With
        // u and v both 0.25, a contributes half and the others a quarter each.
        normal = normals[a] * (1.0f - u - v) + normals[b] * u + normals[c] * v;
      } else {
        // The face normal follows the winding a, b, c, so the swap on odd strip triangles decides
        // its side too.
        normal = (vertices[b] - vertices[a]).Cross(vertices[c] - vertices[a]);
      }
      normal.Unitize();
      // A scale that is equal on all axes does not turn a normal, so the rotation alone is enough.
      if (worldCoordinates) normal = r * normal;
    }
    record->SetNormal(normal);
    if (pick.GetPickType() == NiPick::FIND_FIRST && pick.GetSortType() == NiPick::NO_SORT) return true;
  }
  return hit;
}

}  // namespace

// Reports a deletion while references are still counted, since their holders would be left with a
// dangling pointer.
IFindIntersections::~IFindIntersections() {
  if (GetRefCount() != 0) ReportAssertionFailure("QXSystem\\QXIntrusiveRefCounted", __LINE__, "Bad refcount");
}

// Registration order is priority, because GetFinder stops at the first finder that accepts the
// object.
void AddFinder(const IFindIntersectionsPtr& finder) {
  if (!finder) return;
  QXTArray<IFindIntersectionsPtr>& finders = GetFinders();
  for (uint32_t i = 0; i < finders.GetSize(); ++i) {
    if (finders[i] == finder) return;
  }
  finders.Add(finder);
}

// AddFinder keeps entries unique, so the first match is the only one, and the loop ends before the
// changed array is indexed again.
void RemoveFinder(const IFindIntersectionsPtr& finder) {
  QXTArray<IFindIntersectionsPtr>& finders = GetFinders();
  for (uint32_t i = 0; i < finders.GetSize(); ++i) {
    if (finders[i] == finder) {
      finders.RemoveRange(i, 1);
      return;
    }
  }
}

// finder is written only on success, so callers must not rely on it after false.
bool GetFinder(NiAVObject* object, IFindIntersectionsPtr& finder) {
  QXTArray<IFindIntersectionsPtr>& finders = GetFinders();
  for (uint32_t i = 0; i < finders.GetSize(); ++i) {
    if (finders[i] && finders[i]->CanHandle(object)) {
      finder = finders[i];
      return true;
    }
  }
  return false;
}

void SetPickParticles(bool pick) { g_pickParticles = pick; }

// Ray against sphere without a square root or a unit direction. For origin (0, 0, 0), direction
// (0, 0, 1), centre (0, 0, 10) and radius 2, c is 96 and b is -10, and 100 >= 96 is a hit. With
// the centre at (3, 0, 10) c is 105, and 100 >= 105 fails.
bool RayHitsBound(const NiAVObject& object, const NiPoint3& origin, const NiPoint3& direction) {
  const NiBound& bound = object.GetWorldBound();
  const NiPoint3 d = origin - bound.GetCenter();
  const float c = d.Dot(d) - bound.GetRadius() * bound.GetRadius();
  // The origin is inside or on the sphere, so the direction no longer matters.
  if (c <= 0.0f) return true;
  const float b = d.Dot(direction);
  // From outside, a ray that does not approach the centre cannot reach the sphere.
  if (b >= 0.0f) return false;
  return b * b >= c * direction.Dot(direction);
}

bool FindIntersections(const NiPoint3& origin, const NiPoint3& direction, NiPick& pick, NiAVObject* object) {
  if (!object) return false;
  // A culled node takes its whole subtree out of the pick, but only if the pick asks for it.
  if (pick.GetObserveAppCullFlag() && object->GetAppCulled()) return false;
  NiNode* node = object->IsNode();
  if (node && (node->GetFlags() & kExcludeFromPickingFlag)) return false;
  if (!RayHitsBound(*object, origin, direction)) {
    // A missed bound ends the search for anything but a node, as the two exceptions below let only
    // nodes through.
    if (!node) return false;
    if (!(node->GetFlags() & kEnterWithoutBoundFlag) && !NiIsKindOf(&QXMultiBoundNode::ms_RTTI, node)) return false;
  }
  if (node) return FindNodeIntersections(origin, direction, pick, *node);
  if (NiGeometry* geometry = object->IsGeometry()) {
    if (NiIsKindOf(&NiTriBasedGeom::ms_RTTI, geometry)) return FindGeometryIntersections(origin, direction, pick, *geometry);
  }
  // Particle geometry, when picking it is on: a hit at the system's
  // position is recorded, but it does not count as a hit for the result.
  if (g_pickParticles && NiIsKindOf(&NiParticleSystem::ms_RTTI, object)) {
    // The record still counts as valid, so when another object makes the pick succeed it is sorted
    // along with the rest.
    const NiPoint3 toObject = object->GetWorldTranslate() - origin;
    if (direction.Dot(toObject) < 0.0f) return false;
    const float distance = toObject.Length();
    NiPick::Record* record = pick.GetResults().AddRecord(object);
    record->SetDistance(distance);
    if (pick.GetIntersectType() == NiPick::TRIANGLE_INTERSECT) record->SetIntersection(origin + direction * distance);
  }
  // Other objects give nothing.
  return false;
}

bool FindNodeIntersections(const NiPoint3& origin, const NiPoint3& direction, NiPick& pick, NiNode& node) {
  // A first-hit bound pick is answered by the node itself, without descending to its children.
  if (pick.GetIntersectType() == NiPick::BOUND_INTERSECT && pick.GetPickType() == NiPick::FIND_FIRST) {
    pick.GetResults().AddRecord(&node);
    return true;
  }
  // A switch node is searched through its active child only.
  if (NiSwitchNode* switchNode = NiDynamicCast<NiSwitchNode>(&node)) {
    return FindSwitchIntersections(origin, direction, pick, *switchNode);
  }
  // A finder takes over the whole subtree, so the children are not visited here. Switch nodes have
  // already left above and do not reach the registry.
  IFindIntersectionsPtr finder;
  if (GetFinder(&node, finder)) return finder->FindIntersections(origin, direction, pick, &node);
  bool hit = false;
  for (uint32_t i = 0; i < node.GetArrayCount(); ++i) {
    // Tested before each child, so a hit in one child spares the siblings after it.
    if (StopAtFirst(pick)) return true;
    NiAVObject* child = node.GetAt(i);
    if (child && FindIntersections(origin, direction, pick, child)) hit = true;
  }
  return hit;
}

bool FindSwitchIntersections(const NiPoint3& origin, const NiPoint3& direction, NiPick& pick, NiSwitchNode& node) {
  // A negative index means no active child; one past the array ends as a null child, and both give
  // no hit.
  const int32_t index = node.GetIndex();
  if (index < 0) return false;
  if (StopAtFirst(pick)) return true;
  NiAVObject* child = static_cast<uint32_t>(index) < node.GetArrayCount() ? node.GetAt(static_cast<uint32_t>(index)) : nullptr;
  return child && FindIntersections(origin, direction, pick, child);
}

bool FindGeometryIntersections(const NiPoint3& origin, const NiPoint3& direction, NiPick& pick, NiGeometry& geometry) {
  // Skinned geometry gets a bound hit even in a triangle pick: the triangle loop applies one world
  // transform to the stored vertices and knows nothing of bones.
  if (pick.GetIntersectType() == NiPick::BOUND_INTERSECT || geometry.GetSkinInstance()) {
    return AddBoundHit(origin, direction, pick, geometry, geometry.GetWorldBound().GetCenter());
  }
  if (NiTriStrips* strips = NiDynamicCast<NiTriStrips>(&geometry)) {
    auto* data = NiDynamicCast<NiTriStripsData>(strips->GetModelData());
    if (data && data->GetStripCount() == 1) return FindTriStripsIntersections(origin, direction, pick, *strips);
    // Several strips: walk them one after the other.
    const uint16_t* lengths = data ? data->GetStripLengths() : nullptr;
    const uint16_t* indices = data ? data->GetStripLists() : nullptr;
    const uint32_t stripCount = data ? data->GetStripCount() : 0;
    bool hit = false;
    uint32_t start = 0;
    for (uint32_t s = 0; s < stripCount && lengths && indices; ++s) {
      const uint32_t length = lengths[s];
      // A strip of n indices holds n - 2 triangles. Strips lie back to back: lengths 5 and 4 give
      // 3 triangles starting at index 0 and 2 starting at index 5.
      const uint32_t triangles = length >= 3 ? length - 2 : 0;
      const uint16_t* strip = indices + start;
      // Stops before a strip that would run past the end of the index list.
      if (start + length > data->GetStripLengthSum()) break;
      // The call stands left of the || so that later strips are searched even after a hit.
      hit = FindTriangleIntersections(origin, direction, pick, geometry, triangles, true,
                                      [&](uint32_t i, uint32_t& a, uint32_t& b, uint32_t& c) {
                                        a = strip[i];
                                        b = strip[i + 1];
                                        c = strip[i + 2];
                                        // Winding alternates along a strip; the swap makes the
                                        // triangles face the same way. Indices 0, 1, 2, 3 give (0,
                                        // 1, 2) and then (2, 1, 3).
                                        if (i & 1) std::swap(a, b);
                                        // Repeated indices only join parts of a strip. A triangle
                                        // with a equal to c passes here, but its zero edge makes
                                        // the determinant zero and IntersectRayTriangle rejects
                                        // it.
                                        return a != b && b != c;
                                      }) ||
            hit;
      if (hit && StopAtFirst(pick)) return true;
      start += length;
    }
    return hit;
  }
  if (NiTriShape* shape = NiDynamicCast<NiTriShape>(&geometry)) return FindTriShapeIntersections(origin, direction, pick, *shape);
  return false;
}

bool FindTriShapeIntersections(const NiPoint3& origin, const NiPoint3& direction, NiPick& pick, NiTriShape& shape) {
  auto* data = NiDynamicCast<NiTriShapeData>(shape.GetModelData());
  const uint16_t* list = data ? data->GetTriList() : nullptr;
  uint32_t count = data ? data->GetTriangleCount() : 0;
  // The count is cut to what the list holds: 10 triangles with 27 indices become 9.
  if (data && count * 3 > data->GetTriListLength()) count = data->GetTriListLength() / 3;
  return FindTriangleIntersections(origin, direction, pick, shape, count, list != nullptr,
                                   [&](uint32_t i, uint32_t& a, uint32_t& b, uint32_t& c) {
                                     a = list[3 * i];
                                     b = list[3 * i + 1];
                                     c = list[3 * i + 2];
                                     return true;
                                   });
}

// Reads the whole index list as one strip, so FindGeometryIntersections sends only single-strip
// data here.
bool FindTriStripsIntersections(const NiPoint3& origin, const NiPoint3& direction, NiPick& pick, NiTriStrips& strips) {
  auto* data = NiDynamicCast<NiTriStripsData>(strips.GetModelData());
  const uint16_t* strip = data ? data->GetStripLists() : nullptr;
  const uint32_t length = data ? data->GetStripLengthSum() : 0;
  uint32_t count = data ? data->GetTriangleCount() : 0;
  // Keeps strip[i + 2] within the list: a count of 10 with 8 indices becomes 6, and fewer than 3
  // indices give none.
  if (count + 2 > length) count = length >= 3 ? length - 2 : 0;
  return FindTriangleIntersections(origin, direction, pick, strips, count, strip != nullptr,
                                   [&](uint32_t i, uint32_t& a, uint32_t& b, uint32_t& c) {
                                     a = strip[i];
                                     b = strip[i + 1];
                                     c = strip[i + 2];
                                     if (i & 1) std::swap(a, b);
                                     return a != b && b != c;
                                   });
}

// Solves for u, v and t by determinants. For the triangle (0, 0, 0), (1, 0, 0), (0, 1, 0) and a
// ray from (0.25, 0.25, 1) along (0, 0, -1), det is 1, u and v are 0.25, t is 1 and point is
// (0.25, 0.25, 0). The outputs may be partly written when the result is false.
bool IntersectRayTriangle(const NiPoint3& origin, const NiPoint3& direction, const NiPoint3& p0, const NiPoint3& p1,
                          const NiPoint3& p2, bool frontOnly, NiPoint3& point, float& t, float& u, float& v) {
  constexpr float kEpsilon = 1e-05f;
  const NiPoint3 e1 = p1 - p0;
  const NiPoint3 e2 = p2 - p0;
  const NiPoint3 h = direction.Cross(e2);
  const float det = e1.Dot(h);
  const NiPoint3 s = origin - p0;
  const NiPoint3 q = s.Cross(e1);
  // A positive det means the ray runs against the normal of the winding p0, p1, p2, the front
  // side. The limits are compared with det, so that the division waits until a hit is certain.
  if (det >= kEpsilon) {
    u = s.Dot(h);
    if (u < 0.0f || u > det) return false;
    v = direction.Dot(q);
    if (v < 0.0f || u + v > det) return false;
    t = e2.Dot(q);
    if (t < 0.0f) return false;
  } else if (det <= -kEpsilon) {
    // Seen from behind, det and the valid u, v and t are all negative or zero, so the comparisons
    // are mirrored.
    if (frontOnly) return false;
    u = s.Dot(h);
    if (u > 0.0f || u < det) return false;
    v = direction.Dot(q);
    if (v > 0.0f || u + v < det) return false;
    t = e2.Dot(q);
    if (t > 0.0f) return false;
  } else {
    return false;
  }
  u /= det;
  v /= det;
  t /= det;
  point = origin + direction * t;
  return true;
}

}  // namespace NiCollisionTraversals
