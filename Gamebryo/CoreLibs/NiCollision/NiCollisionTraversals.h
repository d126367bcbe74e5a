#pragma once
// NiCollisionTraversals: the ray traversal of picking. A pick enters objects
// whose world bound the ray meets (nodes with flag bit 13 and multibound
// nodes even when it misses; nodes with bit 21 never), and tests triangles
// in model space. Node kinds that need their own handling are served by
// finders registered at run time (the registry is changed on the UI thread
// while no pick runs).

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

class NiAVObject;
class NiGeometry;
class NiNode;
class NiPick;
class NiSwitchNode;
class NiTriShape;
class NiTriStrips;

namespace NiCollisionTraversals {

// Flag bits of a scene object that picking reads.
constexpr uint32_t kEnterWithoutBoundFlag = 0x2000;   // enter a node even when the ray misses its bound
constexpr uint32_t kExcludeFromPickingFlag = 0x200000;  // a node and its subtree are not picked

// A finder for node kinds that need their own traversal.
class IFindIntersections : public QXIntrusiveRefCounted {
 public:
  ~IFindIntersections() override;
  virtual bool CanHandle(NiAVObject* object) = 0;
  virtual bool FindIntersections(const NiPoint3& origin, const NiPoint3& direction, NiPick& pick,
                                 NiAVObject* object) = 0;
};
using IFindIntersectionsPtr = QXTSmartPointer<IFindIntersections>;

// Registry, in registration order (null and duplicates ignored).
void AddFinder(const IFindIntersectionsPtr& finder);
void RemoveFinder(const IFindIntersectionsPtr& finder);
// The first finder that can handle object.
bool GetFinder(NiAVObject* object, IFindIntersectionsPtr& finder);

// Picks object and its subtree; true when something was hit.
bool FindIntersections(const NiPoint3& origin, const NiPoint3& direction, NiPick& pick, NiAVObject* object);
bool RayHitsBound(const NiAVObject& object, const NiPoint3& origin, const NiPoint3& direction);
bool FindNodeIntersections(const NiPoint3& origin, const NiPoint3& direction, NiPick& pick, NiNode& node);
bool FindSwitchIntersections(const NiPoint3& origin, const NiPoint3& direction, NiPick& pick, NiSwitchNode& node);
bool FindGeometryIntersections(const NiPoint3& origin, const NiPoint3& direction, NiPick& pick, NiGeometry& geometry);
bool FindTriShapeIntersections(const NiPoint3& origin, const NiPoint3& direction, NiPick& pick, NiTriShape& shape);
bool FindTriStripsIntersections(const NiPoint3& origin, const NiPoint3& direction, NiPick& pick, NiTriStrips& strips);

// The ray-triangle test (epsilon 1e-5 on the determinant): on a hit, point,
// ray parameter t and barycentric u, v (weights 1 - u - v, u, v of p0, p1, p2).
bool IntersectRayTriangle(const NiPoint3& origin, const NiPoint3& direction, const NiPoint3& p0, const NiPoint3& p1,
                          const NiPoint3& p2, bool frontOnly, NiPoint3& point, float& t, float& u, float& v);

// Whether particle geometry is picked (the render window switches it on).
void SetPickParticles(bool pick);

}  // namespace NiCollisionTraversals
