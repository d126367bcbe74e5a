/*
 * Builds, stores and answers queries on a bit grid that tells which voxels of an interior block
 * sight. A run casts physics rays along the three axes to put wall bits and outside votes into one
 * byte per voxel, closes gaps between walls, then flood fills from the navmeshes; a voxel the fill
 * passes through has its bit cleared, and what stays set occludes. The byte voxels are dropped
 * once the bit columns are done, and a column left wholly set is kept as an empty vector. The
 * parallel passes split the grid into slices, so workers write to separate voxels without locks.
 */
#include "QRNShared/LOS/VLTLOSGenOcclusionArray.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Havok/hkpAllRayHitCollector.h"
#include "QRNShared/LOS/VLTLOSGenHavok.h"
#include "QRNShared/LOS/VLTLOSGenPagedStack.h"
#include "QRNShared/LOS/VLTLOSGenQuadGrid.h"
#include "QRNShared/LOS/VLTLOSSectionReader.h"
#include "QRNShared/LOS/VLTLOSSectionWriter.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXPerformanceCounter.h"
#include "QRNShared/LOS/VLTLOSGenPrint.h"
#include "QXMain/QXGeometryConstructor.h"

namespace {

// The faces of each cube edge (0 +x, 1 -x, 2 +y, 3 -y, 4 +z, 5 -z).
constexpr uint32_t kEdgeFaces[12][2] = {{0, 2}, {0, 5}, {0, 3}, {0, 4}, {1, 2}, {1, 5},
                                        {1, 3}, {1, 4}, {2, 5}, {3, 5}, {3, 4}, {2, 4}};
// Each edge's parallel edges: two sharing a face with it, then the diagonal one.
constexpr uint32_t kParallelEdges[12][3] = {{2, 4, 6}, {3, 5, 7}, {0, 6, 4}, {1, 7, 5}, {0, 6, 2},  {1, 7, 3},
                                            {2, 4, 0}, {3, 5, 1}, {9, 11, 10}, {8, 10, 11}, {9, 11, 8}, {8, 10, 9}};

// Faces come in pairs per axis with the plus side first: face 5 (-z) gives axis 2, and flipping
// the lowest bit of a face gives the opposite one.
constexpr uint32_t FaceAxis(uint32_t face) { return face >> 1; }

// The face two edges share; 6 when none.
uint32_t SharedFace(uint32_t a, uint32_t b) {
  for (uint32_t i = 0; i < 2; ++i) {
    for (uint32_t j = 0; j < 2; ++j) {
      if (kEdgeFaces[a][i] == kEdgeFaces[b][j]) return kEdgeFaces[a][i];
    }
  }
  // Shifted into a mask, 6 would fall outside the six wall bits, so callers pass only edges that
  // do share a face, such as an edge and the first two entries of its kParallelEdges row.
  return 6;
}

// The edge between two perpendicular faces.
uint32_t EdgeOf(uint32_t f, uint32_t g) {
  for (uint32_t e = 0; e < 12; ++e) {
    if ((kEdgeFaces[e][0] == f && kEdgeFaces[e][1] == g) || (kEdgeFaces[e][0] == g && kEdgeFaces[e][1] == f)) {
      return e;
    }
  }
  // Two faces on the same axis have no common edge; FillVoxelGap skips such pairs, so 12 never
  // reaches its shift.
  return 12;
}

double ElapsedMs(uint64_t start) {
  return double(GetPerformanceCounter() - start) * double(GetPerformanceMillisecondsPerTick());
}

}  // namespace

VLTLOSGenOcclusionArray::VLTLOSGenOcclusionArray() = default;

VLTLOSGenOcclusionArray::~VLTLOSGenOcclusionArray() = default;

// Zero dimensions make GetColumn and IsOccluding turn down every index. CreateOcclusionArray
// asserts that there are no columns, so a grid that has been built is reset before the next Run.
void VLTLOSGenOcclusionArray::Reset() {
  m_columns.clear();
  m_columns.shrink_to_fit();
  m_voxels.clear();
  m_voxels.shrink_to_fit();
  m_dim[0] = m_dim[1] = m_dim[2] = 0;
}

void VLTLOSGenOcclusionArray::AllocateVoxels(const int32_t minimum[3], uint32_t x, uint32_t y, uint32_t z) {
  QX_ASSERT(m_voxels.empty(), "Voxel array should not exist already in FindVoxelData()");
  for (int i = 0; i < 3; ++i) m_min[i] = minimum[i];
  m_dim[0] = x, m_dim[1] = y, m_dim[2] = z;
  for (int i = 0; i < 3; ++i) m_max[i] = m_min[i] + int32_t(m_dim[i]) * kVoxelSize;
  // Zero means no walls, no votes and not visited.
  m_voxels.assign(size_t(x) * y * z, 0);
}

// An exterior grid gets no columns, and IsOccluding then answers false everywhere. The order is
// fixed: the gaps are judged on the walls the rays found, and the flood fill must see the closed
// walls or it would leak through them.
void VLTLOSGenOcclusionArray::Run(const VLTLOSGenQuadGrid& grid, const VLTLOSGenHavok& havok) {
  if (!grid.IsInterior()) return;
  const uint64_t start = GetPerformanceCounter();
  FindVoxelData(grid, havok);
  FillVoxelGaps();
  CreateOcclusionArray(grid.GetCells());
  VLTLOSGenPrint("Found occlusion data in %.2f ms", ElapsedMs(start));
}

// Runs one ray direction over the whole grid. Votes are plain read-modify-write steps, so the
// three directions must not overlap in time: lines of different directions cross in the same
// voxels.
void VLTLOSGenOcclusionArray::RunPass(void (VLTLOSGenOcclusionArray::*body)(), const char* plane) {
  const uint64_t start = GetPerformanceCounter();
  RunOwnedTask(this, body);
  VLTLOSGenPrint("- Found %s voxel data in %.2f ms", plane, ElapsedMs(start));
}

void VLTLOSGenOcclusionArray::FindVoxelData(const VLTLOSGenQuadGrid& grid, const VLTLOSGenHavok& havok) {
  uint32_t dim[3];
  // The extra voxel takes in the remainder of the division, and a negative extent still gives one
  // voxel.
  for (int i = 0; i < 3; ++i) dim[i] = uint32_t(std::max(grid.GetExtent()[i], 0) / kVoxelSize + 1);
  AllocateVoxels(grid.GetMinimum(), dim[0], dim[1], dim[2]);
  // The rays reach from beyond the grid's maximum corner to before its minimum.
  for (int i = 0; i < 3; ++i) m_max[i] = grid.GetMaximum()[i];
  m_havok = &havok;
  RunPass(&VLTLOSGenOcclusionArray::XYTask, "XY");
  RunPass(&VLTLOSGenOcclusionArray::XZTask, "XZ");
  RunPass(&VLTLOSGenOcclusionArray::YZTask, "YZ");
  m_havok = nullptr;
}

// A work item is one x slice. Its lines run along z and stay inside that slice, so no two workers
// touch the same byte.
void VLTLOSGenOcclusionArray::XYTask() {
  for (int32_t x = ClaimWorkItem(*this); x < int32_t(m_dim[0]); x = ClaimWorkItem(*this)) {
    for (uint32_t y = 0; y < m_dim[1]; ++y) FindLine(2, uint32_t(x), y);
  }
}

void VLTLOSGenOcclusionArray::XZTask() {
  for (int32_t x = ClaimWorkItem(*this); x < int32_t(m_dim[0]); x = ClaimWorkItem(*this)) {
    for (uint32_t z = 0; z < m_dim[2]; ++z) FindLine(1, uint32_t(x), z);
  }
}

// These lines run along x and cross every x slice, so the work is split by y instead.
void VLTLOSGenOcclusionArray::YZTask() {
  for (int32_t y = ClaimWorkItem(*this); y < int32_t(m_dim[1]); y = ClaimWorkItem(*this)) {
    for (uint32_t z = 0; z < m_dim[2]; ++z) FindLine(0, uint32_t(y), z);
  }
}

// Casts one line through the voxel centres in both directions and turns the hits into wall bits.
// Voxels beyond the outermost hits get a vote for lying outside the geometry; a line without hits
// marks all its voxels as outside at once.
void VLTLOSGenOcclusionArray::FindLine(uint32_t axis, uint32_t a, uint32_t b) {
  // The two fixed axes in increasing order take a and b.
  uint32_t index[3] = {0, 0, 0};
  const uint32_t first = axis == 0 ? 1 : 0, second = axis == 2 ? 1 : 2;
  index[first] = a, index[second] = b;
  NiPoint3 high, low;
  float* h = &high.x;
  float* l = &low.x;
  for (uint32_t i = 0; i < 3; ++i) {
    const float centre = float(m_min[i] + kVoxelSize * int32_t(index[i]) + kVoxelSize / 2);
    h[i] = l[i] = centre;
  }
  // Starting beyond the grid lets the ray meet surfaces that lie right on its border.
  h[axis] = float(m_max[axis]) + kRayMargin;
  l[axis] = float(m_min[axis]) - kRayMargin;
  const uint32_t size = m_dim[axis];
  int32_t last[2] = {-1, -1};
  for (int ray = 0; ray < 2; ++ray) {
    const NiPoint3& from = ray == 0 ? high : low;
    const NiPoint3& to = ray == 0 ? low : high;
    hkpAllRayHitCollector collector;
    if (m_havok != nullptr) m_havok->CastRayAllHits(from, to, collector);
    for (const hkpWorld::RayHit& hit : collector.getHits()) {
      // Phantoms are Havok's query volumes, not solid surfaces, so they make no wall.
      if (hit.m_phantom != nullptr) continue;
      const float* f = &from.x;
      const float* t0 = &to.x;
      // The fraction runs from the ray's own start, so it is turned back into a world coordinate
      // before the two directions can be compared: from 100 to 0, a fraction of 0.25 is 75; from 0
      // to 100 it is 25.
      const float coordinate = f[axis] + (t0[axis] - f[axis]) * hit.m_fraction;
      const float t = (coordinate - float(m_min[axis])) / float(kVoxelSize);
      bool plus = false;
      const int32_t voxel = HitVoxel(t, size, plus);
      index[axis] = uint32_t(voxel);
      const uint32_t face = 2 * axis + (plus ? 0 : 1);
      m_voxels[Index(index[0], index[1], index[2])] |= uint8_t(1u << face);
      last[ray] = voxel;
    }
  }
  int32_t low_ = last[0], high_ = last[1];
  // Puts the pair in increasing order. When just one ray hit something, the other value stays -1
  // and its side gets no votes.
  if (low_ >= 0 && high_ >= 0 && low_ > high_) std::swap(low_, high_);
  if (low_ < 0 && high_ < 0) {
    for (uint32_t v = 0; v < size; ++v) {
      index[axis] = v;
      uint8_t& voxel = m_voxels[Index(index[0], index[1], index[2])];
      // Walls found by the other directions are kept, while an earlier single vote is replaced, so
      // the voxel ends with exactly two votes and the flood fill will not pass through it.
      voxel = uint8_t((voxel & kWallBits) | kTwoVotes);
    }
    return;
  }
  if (low_ >= 2) VoteOutside(axis, a, b, 0, uint32_t(low_ - 1));
  if (high_ >= 0 && uint32_t(high_) + 1 < size) VoteOutside(axis, a, b, uint32_t(high_ + 1), size);
}

// Snaps a hit to the nearer face of its voxel along the ray's axis. With t = 3.7 the voxel is 3
// and the plus face is chosen; with t = 3.2, the minus face. Hits past the grid go to its outer
// faces: for size 10, t = 12 gives voxel 9 and plus, t = -2 gives voxel 0 and minus.
int32_t VLTLOSGenOcclusionArray::HitVoxel(float t, uint32_t size, bool& plusFace) {
  const int32_t voxel = std::clamp(int32_t(t), 0, int32_t(size) - 1);
  plusFace = t - float(voxel) > 0.5f;
  return voxel;
}

// Gives one vote to the voxels from "from" up to but not including "to". The first vote sets kVote
// and the second swaps it for kTwoVotes. One vote does not stop the flood fill; it takes agreement
// between two directions, for example outside along both x and z.
void VLTLOSGenOcclusionArray::VoteOutside(uint32_t axis, uint32_t a, uint32_t b, uint32_t from, uint32_t to) {
  uint32_t index[3] = {0, 0, 0};
  index[axis == 0 ? 1 : 0] = a, index[axis == 2 ? 1 : 2] = b;
  for (uint32_t v = from; v < to; ++v) {
    index[axis] = v;
    uint8_t& voxel = m_voxels[Index(index[0], index[1], index[2])];
    voxel = (voxel & kVote) != 0 ? uint8_t((voxel & ~kVote) | kTwoVotes) : uint8_t(voxel | kVote);
  }
}

// Returns false at the grid's border, and out then holds the voxel's own coordinates, so callers
// test the result before they use out.
bool VLTLOSGenOcclusionArray::Neighbour(uint32_t x, uint32_t y, uint32_t z, uint32_t face, uint32_t out[3]) const {
  out[0] = x, out[1] = y, out[2] = z;
  const uint32_t axis = FaceAxis(face);
  if ((face & 1) == 0) {
    if (out[axis] + 1 >= m_dim[axis]) return false;
    ++out[axis];
  } else {
    if (out[axis] == 0) return false;
    --out[axis];
  }
  return true;
}

void VLTLOSGenOcclusionArray::FillVoxelGaps() {
  const uint64_t start = GetPerformanceCounter();
  // The walls as they were before the pass: every worker reads the same
  // state whatever the others have closed so far.
  const std::vector<uint8_t> walls = m_voxels;
  // Workers read the local copy through this pointer, so the task has to be over before the
  // pointer is cleared and the copy goes away.
  m_walls = &walls;
  RunOwnedTask(this, &VLTLOSGenOcclusionArray::GapTask);
  m_walls = nullptr;
  VLTLOSGenPrint("- Filled voxel gaps in %.2f ms", ElapsedMs(start));
}

void VLTLOSGenOcclusionArray::GapTask() {
  for (int32_t x = ClaimWorkItem(*this); x < int32_t(m_dim[0]); x = ClaimWorkItem(*this)) {
    for (uint32_t y = 0; y < m_dim[1]; ++y) {
      for (uint32_t z = 0; z < m_dim[2]; ++z) FillVoxelGap(uint32_t(x), y, z, *m_walls);
    }
  }
}

// Finds which of the voxel's twelve edges touch a wall and closes the faces that lie between two
// covered parallel edges. It reads only the copy and writes only its own voxel, adding wall bits
// and leaving the votes alone.
void VLTLOSGenOcclusionArray::FillVoxelGap(uint32_t x, uint32_t y, uint32_t z, const std::vector<uint8_t>& walls) {
  const auto wall = [&](const uint32_t at[3], uint32_t face) {
    return (walls[Index(at[0], at[1], at[2])] & (1u << face)) != 0;
  };
  // 1-2. The voxel's walls, those its neighbours have on the shared faces,
  // and the edges the walls around an open face cover.
  uint32_t v = walls[Index(x, y, z)] & kWallBits;
  uint32_t covered = 0;
  for (uint32_t l = 0; l < 6; ++l) {
    uint32_t n[3];
    if (!Neighbour(x, y, z, l, n)) continue;
    // A wall may be recorded on one side only: the neighbour across +x holds it as its -x face,
    // hence the flipped bit.
    if (wall(n, l ^ 1)) v |= 1u << l;
    if ((v & (1u << l)) != 0) continue;
    for (uint32_t m = 0; m < 6; ++m) {
      if (FaceAxis(m) == FaceAxis(l)) continue;
      uint32_t d[3];
      const bool inside = Neighbour(n[0], n[1], n[2], m, d);
      // Looks for walls that end at the open face's rim. For l = +x and m = +y, a +y wall on the
      // +x neighbour, or a -y wall on the voxel above that one in y, covers edge 0, where +x and
      // +y meet.
      if (wall(n, m) || (inside && wall(d, m ^ 1))) covered |= 1u << EdgeOf(l, m);
    }
  }
  // 3. Every edge of a wall.
  for (uint32_t e = 0; e < 12; ++e) {
    if ((v & (1u << kEdgeFaces[e][0])) != 0 || (v & (1u << kEdgeFaces[e][1])) != 0) covered |= 1u << e;
  }
  // 4. Close the faces between covered parallel edges.
  uint8_t& voxel = m_voxels[Index(x, y, z)];
  for (uint32_t e = 0; e < 12; ++e) {
    if ((covered & (1u << e)) == 0) continue;
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t p = kParallelEdges[e][k];
      if ((covered & (1u << p)) == 0) continue;
      if (k < 2) {
        // Both edges bound the same face. Edges 0 (+x, +y) and 2 (+x, -y) close +x.
        voxel |= uint8_t(1u << SharedFace(e, p));
        continue;
      }
      uint32_t best[2] = {0, 0};
      int bestCount = -1;
      for (uint32_t r = 0; r < 2; ++r) {
        const uint32_t a = kParallelEdges[e][r];
        // Diagonal edges can be joined by two routes of two faces each. Edges 0 and 6 connect
        // through +x and -y (by edge 2) or through +y and -x (by edge 4).
        const uint32_t route[2] = {SharedFace(e, a), SharedFace(p, a)};
        const int count = int((v >> route[0]) & 1) + int((v >> route[1]) & 1);
        // The route that already has more walls wins, and a tie keeps the first. With only a +x
        // wall, the route by edge 2 counts 1 against 0, so +x and -y are closed.
        if (count > bestCount) bestCount = count, best[0] = route[0], best[1] = route[1];
      }
      // A count of 2 means the route is already walled, here or on the neighbours' side, and
      // nothing needs adding.
      if (bestCount < 2) voxel |= uint8_t((1u << best[0]) | (1u << best[1]));
    }
  }
}

void VLTLOSGenOcclusionArray::AllocateColumns() {
  // All bits start as occluding; the flood fill only ever clears them.
  m_columns.assign(size_t(m_dim[0]) * m_dim[1], std::vector<uint8_t>(GetColumnBytes(), 0xFF));
}

void VLTLOSGenOcclusionArray::CreateOcclusionArray(const QXTArray<QRNObjectCELL*>& cells) {
  const uint64_t start = GetPerformanceCounter();
  QX_ASSERT(m_columns.empty(), "The occlusion array should not exist when CreateOcclusionArray() is called");
  QX_ASSERT(!m_voxels.empty(), "The voxel array needs to exist when CreateOcclusionArray() is called");
  if (m_voxels.empty()) return;
  AllocateColumns();
  uint64_t filled = 0;
  for (uint32_t c = 0; c < cells.GetSize(); ++c) {
    if (cells[c] == nullptr) continue;
    const NavMeshArray& navMeshes = cells[c]->GetNavMeshArray();
    for (uint32_t i = 0; i < navMeshes.GetCount(); ++i) {
      const QXTSmartPointer<NavMesh> navMesh = navMeshes.GetNavMesh(i);
      if (!navMesh || navMesh->GetTriangleCount() == 0) continue;
      // One seed per navmesh is enough to open the space connected to it. Seeds that fall in space
      // already filled add almost nothing, because the visited marks last across calls.
      NiPoint3 seed = navMesh->GetTriangleCenter(0);
      seed.z += kSeedRaise;
      filled += FloodFill(seed);
    }
  }
  m_voxels.clear();
  m_voxels.shrink_to_fit();
  int removed = 0;
  for (std::vector<uint8_t>& column : m_columns) {
    // Bits past the top voxel in the last byte are never cleared, so an untouched column is 0xFF
    // in every byte whatever its height.
    if (std::all_of(column.begin(), column.end(), [](uint8_t b) { return b == 0xFF; })) {
      column.clear();
      column.shrink_to_fit();
      ++removed;
    }
  }
  const double total = double(m_dim[0]) * double(m_dim[1]) * double(m_dim[2]);
  VLTLOSGenPrint("- Flood filled %i voxels( %.2f%% ) and removed %i columns in %.2f ms", int(filled),
                   total > 0 ? double(filled) * 100.0 / total : 0.0, removed, ElapsedMs(start));
}

// Spreads from the seed through faces without walls and clears the column bit of each voxel it
// takes off the stack. The count covers voxels pushed from a neighbour, not the seed's own push.
uint32_t VLTLOSGenOcclusionArray::FloodFill(const NiPoint3& seed) {
  if (m_voxels.empty() || m_columns.empty()) return 0;
  const float offset[3] = {seed.x - float(m_min[0]), seed.y - float(m_min[1]), seed.z - float(m_min[2])};
  int32_t start[3];
  for (int i = 0; i < 3; ++i) {
    // A seed outside the voxels starts nothing.
    if (!std::isfinite(offset[i]) || offset[i] < 0.0f || offset[i] >= float(m_dim[i]) * float(kVoxelSize)) return 0;
    // The shift divides by eight and must agree with kVoxelSize.
    start[i] = int32_t(offset[i]) >> 3;
  }
  VLTLOSGenPagedStack stack;
  stack.Push({int16_t(start[0]), int16_t(start[1]), int16_t(start[2])});
  uint32_t count = 0;
  while (!stack.IsEmpty()) {
    const VLTLOSGenStackEntry entry = stack.Pop();
    // Going through uint16_t undoes the sign of the 16-bit entry: 40000 is stored as -25536 and
    // comes back as 40000.
    const uint32_t x = uint32_t(uint16_t(entry.x)), y = uint32_t(uint16_t(entry.y)), z = uint32_t(uint16_t(entry.z));
    const uint8_t b = m_voxels[Index(x, y, z)];
    for (uint32_t i = 0; i < 6; ++i) {
      if ((b & (1u << i)) != 0) continue;
      uint32_t n[3];
      if (!Neighbour(x, y, z, i, n)) continue;
      uint8_t& f = m_voxels[Index(n[0], n[1], n[2])];
      // A wall on either side of the shared face stops the fill, as a ray hit marks only one of
      // the two voxels.
      if (f >= kVisited || (f & (1u << (i ^ 1))) != 0) continue;
      const uint8_t before = f;
      f |= kVisited;
      // A voxel with two outside votes is marked visited but not pushed, so its bit stays set and
      // the fill cannot escape around the geometry.
      if ((before & kTwoVotes) == 0) {
        stack.Push({int16_t(n[0]), int16_t(n[1]), int16_t(n[2])});
        ++count;
      }
    }
    // Eight voxels share a byte: z = 13 is bit 5 of byte 1.
    m_columns[size_t(x) * m_dim[1] + y][z >> 3] &= uint8_t(~(1u << (z & 7)));
  }
  stack.EndUse();
  return count;
}

// Null has several meanings: outside the grid, no grid at all, or a column that occludes over its
// full height. Callers check the range first to tell them apart.
const uint8_t* VLTLOSGenOcclusionArray::GetColumn(uint32_t x, uint32_t y) const {
  if (x >= m_dim[0] || y >= m_dim[1] || m_columns.empty()) return nullptr;
  const std::vector<uint8_t>& column = m_columns[size_t(x) * m_dim[1] + y];
  return column.empty() ? nullptr : column.data();
}

// Outside the grid nothing occludes, while a dropped column inside it occludes at every height.
bool VLTLOSGenOcclusionArray::IsOccluding(int32_t x, int32_t y, int32_t z) const {
  if (m_columns.empty() || x < 0 || y < 0 || z < 0 || uint32_t(x) >= m_dim[0] || uint32_t(y) >= m_dim[1] ||
      uint32_t(z) >= m_dim[2]) {
    return false;
  }
  const uint8_t* column = GetColumn(uint32_t(x), uint32_t(y));
  return column == nullptr || (column[z >> 3] & (1u << (z & 7))) != 0;
}

// Draws the finished columns if there are any, otherwise the wall faces of the raw voxels, one
// colour per face direction.
void VLTLOSGenOcclusionArray::DebugDraw(QXGeometryConstructor& geometry) const {
  if (!m_show) return;
  const NiMatrix3 identity = NiMatrix3::IDENTITY;
  const float s = float(kVoxelSize);
  const auto corner = [&](uint32_t axis, uint32_t i) { return float(m_min[axis]) + s * float(i); };
  if (!m_columns.empty()) {
    const float height = float(m_dim[2]) * s;
    for (uint32_t x = 0; x < m_dim[0]; ++x) {
      for (uint32_t y = 0; y < m_dim[1]; ++y) {
        const NiPoint3 centre{corner(0, x) + s / 2, corner(1, y) + s / 2, 0.0f};
        if (GetColumn(x, y) == nullptr) {
          geometry.AddBox({s, s, height}, {centre.x, centre.y, float(m_min[2]) + height / 2}, {1.0f, 0.4f, 0.1f, 0.5f},
                          identity);
          continue;
        }
        // Runs among voxels 0 to Z - 2 (the top voxel lies past the extent).
        for (uint32_t z = 0; z + 1 < m_dim[2];) {
          uint32_t end = z;
          while (end + 1 < m_dim[2] && IsOccluding(int32_t(x), int32_t(y), int32_t(end))) ++end;
          if (end == z) {
            ++z;
            continue;
          }
          // Occluding neighbours in z share one box: voxels 2 to 4 give end = 5 and a box three
          // voxels high.
          const float run = float(end - z);
          geometry.AddBox({s, s, s * run}, {centre.x, centre.y, corner(2, z) + s * run / 2}, {1.0f, 0.75f, 0.25f, 0.5f},
                          identity);
          z = end;
        }
      }
    }
    return;
  }
  if (m_voxels.empty()) return;
  static const NiColorA kFaceColours[6] = {{1.0f, 0.0f, 0.0f, 0.5f}, {1.0f, 0.62f, 0.16f, 0.5f},
                                           {1.0f, 1.0f, 0.0f, 0.5f}, {0.0f, 1.0f, 0.0f, 0.5f},
                                           {0.0f, 0.0f, 1.0f, 0.5f}, {0.8f, 0.3f, 0.5f, 0.5f}};
  for (uint32_t x = 0; x < m_dim[0]; ++x) {
    for (uint32_t y = 0; y < m_dim[1]; ++y) {
      for (uint32_t z = 0; z < m_dim[2]; ++z) {
        const uint8_t b = GetVoxel(x, y, z);
        for (uint32_t f = 0; f < 6; ++f) {
          if ((b & (1u << f)) == 0) continue;
          float centre[3] = {corner(0, x) + s / 2, corner(1, y) + s / 2, corner(2, z) + s / 2};
          float size[3] = {s, s, s};
          centre[FaceAxis(f)] += (f & 1) == 0 ? s / 2 : -s / 2;
          // Flattened along its axis and moved half a voxel, the box becomes the face itself.
          size[FaceAxis(f)] = 0.0f;
          geometry.AddBox({size[0], size[1], size[2]}, {centre[0], centre[1], centre[2]}, kFaceColours[f], identity);
        }
      }
    }
  }
}

bool VLTLOSGenOcclusionArray::DisplayCommand(const char* argument) {
  if (argument != nullptr && argument[0] != '\0') return false;
  m_show = !m_show;
  return true;
}

// Layout: tag, version 0, three dimensions, then for each column a flag byte, followed by its
// bytes when the flag is 1. Load reads the same order, so the two change together.
void VLTLOSGenOcclusionArray::Save(std::vector<uint8_t>& out) const {
  VLTLOSSectionWriter writer(out);
  writer.U32(kSectionTag);
  if (m_columns.empty()) {
    writer.U32(kEmptyVersion);
    return;
  }
  writer.U32(0);
  for (uint32_t i = 0; i < 3; ++i) writer.I32(int32_t(m_dim[i]));
  for (const std::vector<uint8_t>& column : m_columns) {
    writer.U8(column.empty() ? 0 : 1);
    for (uint8_t b : column) writer.U8(b);
  }
}

// Reads into local storage and replaces the members only after the whole section has passed, so a
// failure leaves the current grid and offset as they were. An empty section counts as success and
// resets the grid.
bool VLTLOSGenOcclusionArray::Load(const uint8_t* data, size_t size, size_t& offset) {
  VLTLOSSectionReader reader(data, size, offset);
  uint32_t tag = 0, version = 0;
  if (!reader.U32(tag) || tag != kSectionTag) {
    ReportAssertionFailure(__FILE__, __LINE__, "Invalid Occlusion ID");
    return false;
  }
  if (!reader.U32(version)) {
    ReportAssertionFailure(__FILE__, __LINE__, "Invalid Occlusion version");
    return false;
  }
  if (version == kEmptyVersion) {
    Reset();
    offset = reader.Offset();
    return true;
  }
  if (version != 0) {
    ReportAssertionFailure(__FILE__, __LINE__, "Invalid Occlusion version");
    return false;
  }
  int32_t dim[3] = {0, 0, 0};
  bool good = reader.I32(dim[0]) && reader.I32(dim[1]) && reader.I32(dim[2]);
  // Each column takes at least its flag byte, so X x Y is bounded by the bytes left.
  good = good && dim[0] > 0 && dim[1] > 0 && dim[2] > 0 && dim[2] <= 0xFFFF && dim[0] <= 0xFFFF && dim[1] <= 0xFFFF &&
         uint64_t(dim[0]) * uint64_t(dim[1]) <= reader.Left();
  std::vector<std::vector<uint8_t>> columns;
  if (good) {
    const size_t bytes = (size_t(dim[2]) + 7) / 8;
    columns.resize(size_t(dim[0]) * size_t(dim[1]));
    for (std::vector<uint8_t>& column : columns) {
      uint8_t flag = 0;
      if (!reader.U8(flag) || flag > 1) {
        good = false;
        break;
      }
      // Flag 0 leaves the vector empty, which stands for a wholly occluding column.
      if (flag == 0) continue;
      // Checked before the resize, so a truncated section does not cause memory to be taken for
      // bytes it lacks.
      if (reader.Left() < bytes) {
        good = false;
        break;
      }
      column.resize(bytes);
      for (uint8_t& b : column) good = good && reader.U8(b);
    }
  }
  if (!good) {
    ReportAssertionFailure(__FILE__, __LINE__, "Invalid Occlusion data");
    return false;
  }
  // Raw voxels would belong to the old dimensions, so they go before the new ones are set.
  m_voxels.clear();
  m_columns = std::move(columns);
  for (int i = 0; i < 3; ++i) m_dim[i] = uint32_t(dim[i]);
  offset = reader.Offset();
  return true;
}
