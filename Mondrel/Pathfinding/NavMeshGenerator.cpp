#include "Mondrel/Pathfinding/NavMeshGenerator.h"

#include <atomic>
#include <cfloat>

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"

namespace {

// A failed reservation is reported and the array stays empty.
template <class T>
void Reserve(QXTArray<T>& array, uint32_t count) {
  if (!array.SetAllocSize(count)) ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "QXTArray - Out of Memory");
}

// Generators alive now: generation runs while any exists.
std::atomic<int> g_liveGenerators{0};

}  // namespace

bool IsNavMeshGenerationRunning() { return g_liveGenerators.load(std::memory_order_acquire) > 0; }

NavMeshGenerator::NavMeshGenerator(QRNObjectCELL* cell) {
  g_liveGenerators.fetch_add(1, std::memory_order_acq_rel);
  BoundsMin = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
  BoundsMax = {FLT_MAX, FLT_MAX, FLT_MAX};
  Reserve(RawVertices, kRawVertexReserve);
  Reserve(RawTriangles, kRawTriangleReserve);
  Reserve(CuttingTriangles, kCutterReserve);
  Cell = cell;
  IsInterior = cell != nullptr && cell->IsInterior();
  if (cell != nullptr && !IsInterior) {
    BoundsMin.x = float(cell->GetGridX() * kCellUnits);
    BoundsMin.y = float(cell->GetGridY() * kCellUnits);
    BoundsMax.x = BoundsMin.x + float(kCellUnits) * kCellSpan;
    BoundsMax.y = BoundsMin.y + float(kCellUnits) * kCellSpan;
    LandMinHeight = LandMaxHeight = QRNObjectLAND::kDefaultHeight;
    if (QRNObjectLAND* land = cell->GetOrCreateLand()) {
      float low = FLT_MAX;
      float high = -FLT_MAX;
      land->GetHeightBounds(low, high);
      // A landscape without heights answers an empty range; the cell then
      // keeps the default land height rather than a z range nothing fits in.
      if (low <= high) {
        LandMinHeight = low;
        LandMaxHeight = high;
      }
    }
    BoundsMin.z = LandMinHeight - kHeightMargin;
    BoundsMax.z = LandMaxHeight + kHeightMargin;
  }
  NavGenMesh::Get().ResetCounters();
}

NavMeshGenerator::~NavMeshGenerator() {
  NavGenMesh::Get().Clear();
  g_liveGenerators.fetch_sub(1, std::memory_order_acq_rel);
}
