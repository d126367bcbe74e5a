// The ground and the cell's extent: a vertical physics ray decides which hit
// is walkable ground (falling back to the landscape), a grid of such heights
// becomes raw ground triangles, and an exterior cell's mesh is clipped to
// its four sides.

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "Platform/Havok/hkpAllRayHitCollector.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Havok/QRNPhysicsGlue.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QRNShared/QRNForms/Objects/QRNObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxCollisionFilter.h"
#include "QXHavok/phxWorld.h"

namespace {

constexpr uint32_t kGroundRayFilter = 0x002A002B;  // layer 43, the navmesh ground test
constexpr uint32_t kGroundRayLayer = 43;
constexpr uint64_t kDefaultGroundMask = 0x2200A;  // layers 1, 3, 13 and 17
constexpr uint32_t kSkippedBodyLayer = 9;
constexpr uint8_t kFormTypeDoor = 29;
constexpr uint32_t kImportGround = 3;
constexpr uint32_t kImportFilter = 2;
constexpr uint32_t kClipCutterReserve = 2056;

float CellCorner(int32_t grid) { return float(grid * NavMeshGenerator::kCellUnits); }

// The unit normal of (a, b, c); zero for a degenerate one.
NiPoint3 UnitNormal(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c) {
  NiPoint3 normal = (b - a).Cross(c - a);
  const float length = normal.Length();
  return length > 0.0f ? normal / length : NiPoint3(0, 0, 0);
}

// Whether a ray hit is walkable ground for the options.
bool AcceptsGroundHit(const hkpEntity* entity, bool acceptAllImportOptions) {
  QRNObjectREFR* reference = FindReferenceForCollidable(entity);
  if (reference == nullptr) return false;
  QRNForm* base = reference->GetBaseObject();
  const QRNObject* object = dynamic_cast<const QRNObject*>(base);
  if (object != nullptr && object->IsMarker()) return false;
  if (base != nullptr && base->GetFormType() == kFormTypeDoor) return false;
  const uint32_t option = reference->GetNavMeshImportOption();
  if (option == kImportGround) return true;
  if (!acceptAllImportOptions || option == kImportFilter) return false;
  const hkpRigidBody* body = dynamic_cast<const hkpRigidBody*>(entity);
  return body == nullptr ||
         phxCollisionFilter::LayerOf(body->getCollisionFilterInfo()) != kSkippedBodyLayer;
}

}  // namespace

float NavMeshGenerator::TestGroundHeight(phxWorld* world, const NiPoint3& top, const NiPoint3& bottom, float length,
                                         bool acceptAllImportOptions, uint32_t layerMask) {
  // 1. The ground-test layer meets the caller's layers.
  if (phxCollisionFilter* filter = phxCollisionFilter::Get()) {
    filter->SetLayerCollidesWith(kGroundRayLayer, layerMask != 0 ? layerMask : kDefaultGroundMask);
  }
  // 2. Every hit of the ray, in physics units.
  float result = -FLT_MAX;
  hkpAllRayHitCollector collector;
  if (world != nullptr) {
    phxPickData pick;
    pick.m_from = ConvertWorldToPhysicsUnits(top);
    pick.m_to = ConvertWorldToPhysicsUnits(bottom);
    pick.m_enableShapeCollectionFilter = false;
    pick.m_filterInfo = kGroundRayFilter;
    pick.m_allHitsCollector = &collector;
    // 3. The first acceptable hit in the collector's order.
    if (world->PickObject(pick)) {
      for (const hkpWorld::RayHit& hit : collector.getHits()) {
        if (!AcceptsGroundHit(hit.m_entity, acceptAllImportOptions)) continue;
        result = top.z - hit.m_fraction * length;
        break;
      }
    }
  }
  // 4. Land above the hit wins.
  const float point[3] = {top.x, top.y, top.z};
  float land = 0.0f;
  QRN* qrn = QRN::GetSingletonOrNull();
  if (qrn != nullptr && qrn->GetLandHeight(point, land) && (result == -FLT_MAX || result < land)) result = land;
  // 5. Nothing under the point.
  if (result == -FLT_MAX) {
    const int32_t gridX = Cell != nullptr && !Cell->IsInterior() ? Cell->GetGridX() : 0;
    const int32_t gridY = Cell != nullptr && !Cell->IsInterior() ? Cell->GetGridY() : 0;
    QRNObjectCELL* under = nullptr;
    if (Cell != nullptr && Cell->GetWorldSpace() != nullptr) {
      under = Cell->GetWorldSpace()->GetCellAtPosition(QRNPoint3{top.x, top.y, 0.0f});
    }
    // Without a cell under the point its corners read zero.
    const bool exterior = under != nullptr && !under->IsInterior();
    const float underMinX = exterior ? CellCorner(under->GetGridX()) : 0.0f;
    const float underMinY = exterior ? CellCorner(under->GetGridY()) : 0.0f;
    const float underMaxX = exterior ? CellCorner(under->GetGridX() + 1) : 0.0f;
    const float underMaxY = exterior ? CellCorner(under->GetGridY() + 1) : 0.0f;
    char text[1024];
    std::snprintf(text, sizeof(text),
                  "Bad Land Height:\nCell: %s\nCell Min: %f, %f\nCell Max: %f, %f\nTest Point: %f, %f\n"
                  "Cell from Test coord: %s\nCell from Test Min: %f, %f\nCell from Test Max: %f, %f\n"
                  "Returned Value: %f",
                  Cell != nullptr ? Cell->GetFormEditorID() : "", CellCorner(gridX), CellCorner(gridY),
                  CellCorner(gridX + 1), CellCorner(gridY + 1), top.x, top.y,
                  under != nullptr ? under->GetFormEditorID() : "Not loaded", underMinX, underMinY, underMaxX,
                  underMaxY, result);
    MessageBoxA(nullptr, text, "Ground height test failed", MB_OK);
  }
  // 6. The collector's storage goes with it.
  return result;
}

uint32_t NavMeshGenerator::CreateGroundMesh(const NiPoint3& minimum, const NiPoint3& maximum, float spacing,
                                            bool acceptAllImportOptions, uint32_t layerMask) {
  // 1. Squares of the smaller of the width and the spacing.
  const float width = maximum.x - minimum.x;
  const float step = width < spacing ? width : spacing;
  if (!(step > 0.0f)) return 0;
  const uint32_t n = uint32_t(std::floor(width / step));
  if (n == 0) return 0;
  const uint32_t triangles = 2 * n * n;
  std::snprintf(NavGenStatus::GetTextBuffer(), NavGenStatus::kTextSize,
                "NavMeshGeneration: Creating %i ground mesh triangles", int32_t(triangles));
  NavGenStatus::Restart();
  // 2. No pick is refused for lack of frame time while the grid is cast.
  phxWorld* world = Cell != nullptr ? Cell->GetPhysicsWorld() : nullptr;
  phxWorld::SetUnlimitedPicking(true);
  // 3. (n + 1)^2 vertices at the ground height, column by column.
  const uint32_t first = RawVertices.GetSize();
  const uint32_t side = n + 1;
  const int32_t total = int32_t(side * side);
  for (uint32_t i = 0; i <= n; ++i) {
    float x = minimum.x + float(i) * step;
    if (x > maximum.x) x = maximum.x;
    for (uint32_t k = 0; k <= n; ++k) {
      float y = minimum.y + float(k) * step;
      if (y > maximum.y) y = maximum.y;
      NavGenStatus::SetProgress(int32_t(i * side + k), total);
      const float height = TestGroundHeight(world, {x, y, maximum.z}, {x, y, minimum.z}, maximum.z - minimum.z,
                                            acceptAllImportOptions, layerMask);
      RawVertices.Add(NiPoint3(x, y, height));
    }
  }
  // 4. Two triangles a square, split along the diagonal that bends less.
  for (uint32_t i = 0; i < n; ++i) {
    for (uint32_t k = 0; k < n; ++k) {
      const uint32_t g = first + i * side + k;
      const uint32_t h = g + 1;
      const uint32_t p = g + side;
      const uint32_t q = p + 1;
      const NiPoint3& G = RawVertices[g];
      const NiPoint3& H = RawVertices[h];
      const NiPoint3& P = RawVertices[p];
      const NiPoint3& Q = RawVertices[q];
      const float acrossHP = UnitNormal(H, G, P).Dot(UnitNormal(P, Q, H));
      const float acrossGQ = UnitNormal(Q, H, G).Dot(UnitNormal(G, P, Q));
      const bool alongGQ = acrossHP + 0.0001f < 1.0f && acrossHP < acrossGQ;
      const uint32_t corners[2][3] = {{alongGQ ? q : h, alongGQ ? h : g, alongGQ ? g : p},
                                      {alongGQ ? g : p, alongGQ ? p : q, alongGQ ? q : h}};
      for (const auto& corner : corners) {
        NavGenRawTriangle raw;
        for (int c = 0; c < 3; ++c) raw.indices[c] = corner[c];
        RawTriangles.Add(raw);
      }
    }
  }
  // 5.
  phxWorld::SetUnlimitedPicking(false);
  return triangles;
}

void NavMeshGenerator::ClipToCellBounds(bool includeKeepTriangles) {
  NavGenMesh& mesh = NavGenMesh::Get();
  // 1.
  std::snprintf(NavGenStatus::GetTextBuffer(), NavGenStatus::kTextSize,
                "NavMeshGeneration: Clipping Cell boundries on %u triangles", mesh.triangles.GetCount());
  NavGenStatus::Restart();
  // 2. The four sides' walls first.
  QXTArray<NavGenTriangle*> cutters(kClipCutterReserve);
  AddCellWallTriangles(cutters);
  const uint32_t walls = cutters.GetSize();
  // 3. Kept triangles cut the mesh too.
  if (includeKeepTriangles) {
    for (NavGenTriangle* triangle : mesh.triangles) {
      if ((triangle->flags & NavGenTriangle::NGT_KEEP) != 0) cutters.Add(triangle);
    }
  }
  // 4.
  std::snprintf(NavGenStatus::GetTextBuffer(), NavGenStatus::kTextSize,
                "NavMeshGeneration: Clipping Cell boundries on %u triangles", mesh.triangles.GetCount());
  NavGenStatus::Restart();
  IntersectTriangles(cutters, false, nullptr);
  // 5. The walls go; the kept triangles stay in the mesh.
  if (cutters.GetSize() > walls) cutters.RemoveRange(walls, cutters.GetSize() - walls);
  DeleteTriangles(cutters);
  // 6. What lies beyond the sides.
  RemoveOutsideTriangles(BoundsMin, BoundsMax, includeKeepTriangles);
  // 7.
  for (NavGenTriangle* triangle : mesh.triangles) {
    if ((triangle->flags & NavGenTriangle::NGT_KEEP) != 0) triangle->locked = 0;
  }
}
