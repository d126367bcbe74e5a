// Stage 1 of line-of-sight generation: the cells and bounds of the quad grid,
// and the sampling of their navmeshes into quads.

#include "QRNShared/LOS/VLTLOSGenQuadGrid.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/LOS/VLTLOSGenHavok.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXPerformanceCounter.h"
#include "QRNShared/LOS/VLTLOSGenPrint.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingLocation.h"

namespace {

constexpr uint32_t kInteriorQuadSize = 64;
constexpr uint32_t kExteriorQuadSize = 128;
constexpr int32_t kCellUnits = 4096;
// 192 units is more than the tallest quad, 176, so a quad based at the highest vertex still ends
// below the maximum z.
constexpr float kHeadroom = 192.0f;
constexpr float kGroundRayStart = 32.0f;
constexpr float kCeilingRayStart = 8.0f;
constexpr float kCeilingRayEnd = 256.0f;
constexpr float kTopAboveGround = 128.0f;
constexpr float kPullBack = 8.0f;
constexpr uint32_t kMinimumHeight = 64;
constexpr uint32_t kMaximumHeight = 176;

// Halves up, as the sampling rounds its heights.
int32_t RoundHalfUp(float value) { return int32_t(std::floor(value + 0.5f)); }

// The probe point offsets (units of half the quad size) around the middle.
constexpr float kProbe[9][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}, {0, 0}};

}  // namespace

// ComputeBounds reads m_cells, m_interior and m_quadSize, so all three are set before it is
// called. In an exterior the list comes from the loaded 5 x 5 grid, and the cell passed in only
// says where the middle is; slots without a cell are skipped, so fewer than 25 may be listed.
void VLTLOSGenQuadGrid::PrepareForCell(QRNObjectCELL* cell) {
  m_cells.Clear(true);
  m_interior = cell != nullptr && cell->IsInterior();
  if (cell != nullptr && m_interior) {
    m_cells.Add(cell);
  } else if (cell != nullptr) {
    QRN* world = QRN::GetSingletonOrNull();
    GridCellArray* grid = world != nullptr ? world->GetGrid() : nullptr;
    for (uint32_t x = 0; grid != nullptr && x < 5; ++x) {
      for (uint32_t y = 0; y < 5; ++y) {
        QRNObjectCELL** slot = grid->GetCellSlot(x, y);
        if (slot != nullptr && *slot != nullptr) m_cells.Add(*slot);
      }
    }
  }
  m_quadSize = m_interior ? kInteriorQuadSize : kExteriorQuadSize;
  ComputeBounds(cell);
}

void VLTLOSGenQuadGrid::ComputeBounds(QRNObjectCELL* cell) {
  QX_ASSERT(m_cells.GetSize() > 0, "The cell array should not be empty");
  NiPoint3 low{FLT_MAX, FLT_MAX, FLT_MAX}, high{-FLT_MAX, -FLT_MAX, -FLT_MAX};
  bool any = false;
  for (uint32_t c = 0; c < m_cells.GetSize(); ++c) {
    const NavMeshArray& navMeshes = m_cells[c]->GetNavMeshArray();
    for (uint32_t i = 0; i < navMeshes.GetCount(); ++i) {
      const QXTSmartPointer<NavMesh> navMesh = navMeshes.GetNavMesh(i);
      if (!navMesh) continue;
      for (uint32_t v = 0; v < navMesh->GetVertexCount(); ++v) {
        const NiPoint3* vertex = navMesh->GetVertex(v);
        // A NaN or infinite coordinate could not be converted to an integer below, so such a
        // vertex is ignored whole.
        if (vertex == nullptr || !std::isfinite(vertex->x) || !std::isfinite(vertex->y) || !std::isfinite(vertex->z)) {
          continue;
        }
        low = NiPoint3{std::min(low.x, vertex->x), std::min(low.y, vertex->y), std::min(low.z, vertex->z)};
        high = NiPoint3{std::max(high.x, vertex->x), std::max(high.y, vertex->y), std::max(high.z, vertex->z)};
        any = true;
      }
    }
  }
  int32_t minimum[3] = {0, 0, 0}, maximum[3] = {0, 0, 0};
  // Without a usable vertex, low and high still hold their FLT_MAX start values, which no int32_t
  // can take. The bounds then stay at 0, and z runs from 0 to 192.
  if (any) {
    // Rounded outwards so that no vertex falls outside: -10.5 becomes -11 as a minimum and 20.2
    // becomes 21 as a maximum.
    minimum[0] = int32_t(std::floor(low.x)), minimum[1] = int32_t(std::floor(low.y)), minimum[2] = int32_t(std::floor(low.z));
    maximum[0] = int32_t(std::ceil(high.x)), maximum[1] = int32_t(std::ceil(high.y)), maximum[2] = int32_t(std::ceil(high.z));
  }
  maximum[2] += int32_t(kHeadroom);
  if (!m_interior && cell != nullptr) {
    // In an exterior only z comes from the vertices; x and y cover two cells either side of the
    // middle one. For grid x 3 that is 12288 - 8192 = 4096 to 12288 + 12288 = 24576, so 20480
    // units or 160 quads of 128.
    const int32_t cx = cell->GetGridX(), cy = cell->GetGridY();
    minimum[0] = cx * kCellUnits - 2 * kCellUnits, minimum[1] = cy * kCellUnits - 2 * kCellUnits;
    maximum[0] = cx * kCellUnits + 3 * kCellUnits, maximum[1] = cy * kCellUnits + 3 * kCellUnits;
  }
  SetBounds(minimum, maximum, m_quadSize, m_interior);
}

void VLTLOSGenQuadGrid::Run(const VLTLOSGenHavok& havok) {
  // 1. The clock.
  const uint64_t start = GetPerformanceCounter();
  // 2. Empty columns and room for the usual number of quads.
  m_quads.clear();
  // Groups and column heads hold indices into m_quads, which was just emptied, so they must go
  // with it.
  m_groups.clear();
  AllocateColumns();
  m_quads.reserve(1024);
  // 3. Every navmesh of every cell, held by its reference while sampled.
  for (uint32_t c = 0; c < m_cells.GetSize(); ++c) {
    const NavMeshArray& navMeshes = m_cells[c]->GetNavMeshArray();
    for (uint32_t i = 0; i < navMeshes.GetCount(); ++i) {
      const QXTSmartPointer<NavMesh> navMesh = navMeshes.GetNavMesh(i);
      if (navMesh) SampleNavmesh(*navMesh, m_cells[c], havok);
    }
  }
  // 4. The groups.
  FormGroups();
  // 5. What was found.
  const double elapsed = double(GetPerformanceCounter() - start) * double(GetPerformanceMillisecondsPerTick());
  VLTLOSGenPrint("Found %i quads in %i quad groups in %.2f ms", int(m_quads.size()), int(m_groups.size()), elapsed);
}

// Tries one quad for each triangle under each grid point, so a bridge and the floor below it can
// give two in one column. AddQuad refuses a quad that overlaps an earlier one there by more than
// 32 units, as when two triangles of the same floor meet under the point.
void VLTLOSGenQuadGrid::SampleNavmesh(const QXNavmesh& navmesh, QRNObjectCELL* cell, const VLTLOSGenHavok& havok) {
  const float half = float(m_quadSize) * 0.5f;
  const float minZ = float(m_min[2]);
  QXTArray<uint16_t> triangles;
  for (uint32_t gx = 0; gx < m_dimX; ++gx) {
    for (uint32_t gy = 0; gy < m_dimY; ++gy) {
      // The middle of the grid cell: with a minimum of -11 and quads of 64 units, column 2 is
      // sampled at -11 + 128 + 32 = 149.
      const float x = float(m_min[0]) + float(m_quadSize * gx) + half;
      const float y = float(m_min[1]) + float(m_quadSize * gy) + half;
      triangles.Clear(false);
      // 3.1 Each triangle under the grid point.
      navmesh.FindTrianglesAtLocation(NiPoint3{x, y, 0.0f}, triangles);
      for (uint32_t t = 0; t < triangles.GetSize(); ++t) {
        // 3.2 The triangle's height there.
        float z = 0.0f;
        if (!navmesh.GetHeightOnTriangle(triangles[t], NiPoint3{x, y, 0.0f}, z)) {
          QX_REPORT("Failed to compute triangle Z for location using the navmesh");
          z = 0.0f;
        }
        const NiPoint3 middle{x, y, z};
        // 3.3 - 3.5 The probe points, moved over the navmesh from the middle.
        const QXPathingLocation from(middle, navmesh.GetNavmeshInfo(), triangles[t]);
        NiPoint3 points[9];
        uint8_t reach = 0;
        // Point 8 has the offset 0, 0 and is the middle itself, so only the first eight are walked
        // and the mask fits in 8 bits.
        for (int j = 0; j < 9; ++j) points[j] = NiPoint3{x + kProbe[j][0] * half, y + kProbe[j][1] * half, z};
        for (int j = 0; j < 8; ++j) {
          QXPathingLocation reached;
          if (QXPathing::CheckStraightLine(from, points[j], &reached, nullptr)) {
            // Only a full walk sets the bit; a point placed by the second try below leaves it
            // clear. With just points 0 and 4 reached the mask is 0x11.
            reach = uint8_t(reach | (1u << j));
            points[j] = reached.m_position;
            continue;
          }
          // Stopped short at S: try once more 8 units back inside, towards the middle.
          const NiPoint3 stop = reached.m_position;
          NiPoint3 back{middle.x - stop.x, middle.y - stop.y, 0.0f};
          const float length = std::sqrt(back.x * back.x + back.y * back.y);
          if (length <= 1e-6f) back = NiPoint3{0, 0, 0};
          // The middle stands in for the point when the walk stopped within 1 unit of it or when
          // the second try fails too.
          points[j] = middle;
          if (length > 1.0f) {
            // Stopped 20 units out, the step is 8 / 20 = 0.4 of the way back; at 5 units, min
            // makes it the whole way and no further than the middle.
            const NiPoint3 target = stop + back * (std::min(kPullBack, length) / length);
            QXPathingLocation second;
            if (QXPathing::CheckStraightLine(from, target, &second, nullptr)) points[j] = second.m_position;
          }
        }
        // 3.6 Ground under each point and the ceiling above it.
        float lowestGround = FLT_MAX, highestGround = -FLT_MAX, highestCeiling = -FLT_MAX;
        for (NiPoint3& point : points) {
          NiPoint3 ground = point;
          NiPoint3 hit;
          // A ray down from 32 units above looks for the collision surface; without a hit the
          // navmesh point itself counts as ground.
          if (havok.CastRayClosestHit(point + NiPoint3{0, 0, kGroundRayStart}, point, hit)) ground = hit;
          float ceiling = point.z + kCeilingRayEnd;
          // The ray starts 8 units above the ground so that it does not begin on the surface just
          // found; without a hit the ceiling is 256 units above the navmesh point.
          if (havok.CastRayClosestHit(ground + NiPoint3{0, 0, kCeilingRayStart}, point + NiPoint3{0, 0, kCeilingRayEnd},
                                      hit)) {
            ceiling = hit.z;
          }
          lowestGround = std::min(lowestGround, ground.z);
          highestGround = std::max(highestGround, ground.z);
          highestCeiling = std::max(highestCeiling, ceiling);
          point = ground;
        }
        // 3.7 The base: the lowest ground above min z, down to a multiple of 16.
        int32_t base = RoundHalfUp(std::max(lowestGround, minZ) - minZ);
        base = base < 0 ? 0 : base & ~15;
        QX_ASSERT(base <= 8175, "Base height is too large");
        // 3.8 The top: the ceiling, at most 128 above the highest ground.
        const float top = std::min(highestCeiling, std::max(highestGround, minZ) + kTopAboveGround);
        // 3.9 The height: rounded up to 16 within 64 to 176.
        int32_t height = RoundHalfUp(top - float(base) - minZ);
        // With min z 0, a lowest ground of 40 gives base 32; a highest ground of 45 with no
        // ceiling hit gives top 45 + 128 = 173. The height 173 - 32 = 141 is rounded up to 144.
        // Both clamp limits are multiples of 16, so the height stays one.
        height = (height + 15) & ~15;
        height = std::clamp(height, int32_t(kMinimumHeight), int32_t(kMaximumHeight));
        // 3.10 The quad.
        AddQuad(gx, gy, uint32_t(std::min(base, 0xFFFF)), uint32_t(height), reach, cell, points);
      }
    }
  }
}
