// The water flags of a cell's navmesh triangles, from the cell's water
// height and the placed water objects over it.

#include <algorithm>
#include <cfloat>

#include "Mondrel/Pathfinding/NavMeshGeneration_Util.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

namespace {

constexpr float kCellUnits = 4096.0f;

// The world box of a placed water object.
struct WaterBox {
  NiPoint3 minimum;
  NiPoint3 maximum;
};

// A live activator reference whose base carries a water type, with its box
// corners turned and moved with it; false for anything else.
bool GetWaterBox(const QRNObjectREFR* reference, WaterBox& box) {
  if (reference == nullptr || reference->IsDeleted()) return false;
  const QRNForm* base = reference->GetBaseObject();
  if (base == nullptr || base->GetFormType() != kFormTypeACTI || !base->HasWaterType()) return false;
  NiPoint3 low;
  NiPoint3 high;
  if (!reference->GetBoundMin(low) || !reference->GetBoundMax(high)) return false;
  const NiMatrix3 rotation = reference->GetRotationMatrix();
  const QRNPoint3& at = reference->GetPosition();
  const NiPoint3 position(at.x, at.y, at.z);
  box.minimum = NiPoint3(FLT_MAX, FLT_MAX, FLT_MAX);
  box.maximum = NiPoint3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
  for (uint32_t corner = 0; corner < 8; ++corner) {
    const NiPoint3 local((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y, (corner & 4) ? high.z : low.z);
    const NiPoint3 world = rotation * local + position;
    box.minimum = NiPoint3(std::min(box.minimum.x, world.x), std::min(box.minimum.y, world.y),
                           std::min(box.minimum.z, world.z));
    box.maximum = NiPoint3(std::max(box.maximum.x, world.x), std::max(box.maximum.y, world.y),
                           std::max(box.maximum.z, world.z));
  }
  return true;
}

// The water boxes of cell's references; with a cell square, only those overlapping it in x and y.
void CollectWaterBoxes(const QRNObjectCELL& cell, const float* square, QXTArray<WaterBox>& boxes) {
  for (uint32_t i = 0; i < cell.GetReferenceCount(); ++i) {
    WaterBox box;
    if (!GetWaterBox(cell.GetReferenceAt(i), box)) continue;
    if (square != nullptr && !(box.minimum.x < square[2] && box.maximum.x > square[0] && box.minimum.y < square[3] &&
                               box.maximum.y > square[1])) {
      continue;
    }
    boxes.Add(box);
  }
}

bool IsUnderWater(const NiPoint3& vertex, float waterHeight, const QXTArray<WaterBox>& boxes) {
  if (waterHeight > vertex.z) return true;
  for (const WaterBox& box : boxes) {
    // Inside the box's plan and below its top: a bridge over the water stays dry.
    if (vertex.x > box.minimum.x && vertex.x < box.maximum.x && vertex.y > box.minimum.y && vertex.y < box.maximum.y &&
        vertex.z < box.maximum.z) {
      return true;
    }
  }
  return false;
}

}  // namespace

void UpdateNavMeshWaterFlags(QRNObjectCELL* cell) {
  // 1.
  if (cell == nullptr || !cell->TryCheckOutNavMeshes(false)) return;
  // 2.
  QXTArray<WaterBox> boxes(4);
  if (cell->IsInterior()) {
    CollectWaterBoxes(*cell, nullptr, boxes);
  } else {
    const float minX = float(cell->GetGridX()) * kCellUnits;
    const float minY = float(cell->GetGridY()) * kCellUnits;
    const float square[4] = {minX, minY, minX + kCellUnits, minY + kCellUnits};
    CollectWaterBoxes(*cell, nullptr, boxes);
    if (QRNWorldSpace* world = cell->GetWorldSpace()) {
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
          if (dx == 0 && dy == 0) continue;
          const QRNPoint3 middle{minX + 2048.0f + kCellUnits * float(dx), minY + 2048.0f + kCellUnits * float(dy), 0.0f};
          const QRNObjectCELL* neighbour = world->GetCellAtPosition(middle);
          if (neighbour == nullptr || neighbour == cell || !QRNObjectCELL::IsLoaded(neighbour, false)) continue;
          CollectWaterBoxes(*neighbour, square, boxes);
        }
      }
    }
  }
  // 3. -FLT_MAX without water: no vertex lies below it.
  const float waterHeight = cell->GetWaterHeight();
  // 4.
  NavMeshArray& array = cell->GetNavMeshArray();
  QXTArray<NavMesh*> changedNavMeshes;
  {
    NavMeshArray::ReadScope lock;
    for (uint32_t n = 0; NavMesh* navMesh = array.PeekNavMeshLocked(n); ++n) {
      const uint32_t vertexCount = navMesh->GetVertexCount();
      QXTArray<uint8_t> underWater{vertexCount};
      for (uint32_t v = 0; v < vertexCount; ++v) {
        const NiPoint3* vertex = navMesh->GetVertex(v);
        underWater.Add(vertex != nullptr && IsUnderWater(*vertex, waterHeight, boxes) ? 1 : 0);
      }
      bool changed = false;
      for (uint32_t t = 0; t < navMesh->GetTriangleCount(); ++t) {
        QXNavmeshTriangle* triangle = navMesh->GetTriangle(t);
        if (triangle == nullptr) continue;
        bool all = true;
        for (uint16_t index : triangle->vertices) all = all && index < underWater.GetSize() && underWater[index] != 0;
        const uint32_t flags =
            all ? (triangle->flags | QXNavmeshTriangle::kWater) : (triangle->flags & ~QXNavmeshTriangle::kWater);
        if (flags == triangle->flags) continue;
        triangle->flags = flags;
        changed = true;
      }
      if (changed) changedNavMeshes.Add(navMesh);
    }
  }
  // A changed navmesh is saved again (marked outside the lock).
  for (NavMesh* navMesh : changedNavMeshes) navMesh->SetAltered(true);
  // 5. The boxes go with the scope.
}
