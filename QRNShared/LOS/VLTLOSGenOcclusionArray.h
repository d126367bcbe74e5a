#pragma once
// VLTLOSGenOcclusionArray: the second stage of line-of-sight generation,
// interior cells only. Space over the quad grid's bounds is cut into voxels
// of 8 units; rays along the three axes mark the voxel faces that geometry
// passes through (walls) and vote voxels outside; gaps between walls meeting
// along cube edges are closed; a flood fill from every navmesh of the cells
// then marks the space that can be walked into. Every voxel it did not reach
// occludes, kept as one bit column per (x, y); a column that occludes
// entirely is null. The visibility stage rejects sight lines through it.
//
// The voxel array exists only while the stage runs. The three ray passes and
// the gap filling run on the line-of-sight workers; the rest on the UI thread.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QRNShared/LOS/VLTLOSGenParallelTaskDispatcher.h"
#include "QXCore/QXTArray.h"

class QRNObjectCELL;
class QXGeometryConstructor;
class VLTLOSGenHavok;
class VLTLOSGenQuadGrid;

class VLTLOSGenOcclusionArray : public VLTLOSGenParallelTaskOwner {
 public:
  static constexpr int32_t kVoxelSize = 8;
  static constexpr uint32_t kSectionTag = 0x4F43434C;  // "OCCL"
  static constexpr uint32_t kEmptyVersion = 0xFFFFFFFF;
  static constexpr float kRayMargin = 500.0f;
  static constexpr float kSeedRaise = 64.0f;
  // Voxel byte: walls on faces 0 +x, 1 -x, 2 +y, 3 -y, 4 +z, 5 -z (bit = face),
  // bits 6 and 7 the outside votes (0xC0: visited by the flood fill).
  static constexpr uint8_t kWallBits = 0x3F;
  static constexpr uint8_t kVote = 0x40;
  static constexpr uint8_t kTwoVotes = 0x80;
  static constexpr uint8_t kVisited = 0xC0;

  VLTLOSGenOcclusionArray();
  ~VLTLOSGenOcclusionArray();
  VLTLOSGenOcclusionArray(const VLTLOSGenOcclusionArray&) = delete;
  VLTLOSGenOcclusionArray& operator=(const VLTLOSGenOcclusionArray&) = delete;

  // Stage 2 over the grid's bounds and cells; nothing unless the grid is an interior's.
  void Run(const VLTLOSGenQuadGrid& grid, const VLTLOSGenHavok& havok);
  // The walls and votes from the ray passes (the voxel array is made here).
  void FindVoxelData(const VLTLOSGenQuadGrid& grid, const VLTLOSGenHavok& havok);
  void FillVoxelGaps();
  // Flood fills from every navmesh of the cells, then keeps only the columns.
  void CreateOcclusionArray(const QXTArray<QRNObjectCELL*>& cells);
  // The number of voxels the fill from the point added to its work list.
  uint32_t FloodFill(const NiPoint3& seed);
  // Frees columns and voxels; the dimensions become 0.
  void Reset();

  void DebugDraw(QXGeometryConstructor& geometry) const;
  // None flips the display (true: rebuild the drawing); any argument does nothing.
  bool DisplayCommand(const char* argument);
  bool IsShown() const { return m_show; }

  void Save(std::vector<uint8_t>& out) const;
  // Reads the section at offset (advanced past it). On failure ("Invalid
  // Occlusion ID", "Invalid Occlusion version", "Invalid Occlusion data")
  // the array is left as it was.
  [[nodiscard]] bool Load(const uint8_t* data, size_t size, size_t& offset);

  // The voxel array over a box (minimum corner, dimensions), zeroed.
  void AllocateVoxels(const int32_t minimum[3], uint32_t x, uint32_t y, uint32_t z);
  bool HasVoxels() const { return !m_voxels.empty(); }
  uint8_t GetVoxel(uint32_t x, uint32_t y, uint32_t z) const { return m_voxels[Index(x, y, z)]; }
  void SetVoxel(uint32_t x, uint32_t y, uint32_t z, uint8_t value) { m_voxels[Index(x, y, z)] = value; }
  // Every column allocated with all bits set.
  void AllocateColumns();
  bool HasColumns() const { return !m_columns.empty(); }
  // The column's bytes, null when it occludes entirely (or outside).
  const uint8_t* GetColumn(uint32_t x, uint32_t y) const;
  // Whether voxel (x, y, z) occludes; outside the array (or above a column) it does not.
  bool IsOccluding(int32_t x, int32_t y, int32_t z) const;
  uint32_t GetDimensionX() const { return m_dim[0]; }
  uint32_t GetDimensionY() const { return m_dim[1]; }
  uint32_t GetDimensionZ() const { return m_dim[2]; }
  const int32_t* GetMinimum() const { return m_min; }
  uint32_t GetColumnBytes() const { return (m_dim[2] + 7) / 8; }

  // One line of voxels along axis (0 x, 1 y, 2 z) through the other two
  // indices: the rays' walls and votes.
  void FindLine(uint32_t axis, uint32_t a, uint32_t b);
  // The voxel a hit at t (voxels along the line) lies in, clamped to the
  // line, and whether it walls the + face (past the voxel's middle) or the -.
  static int32_t HitVoxel(float t, uint32_t size, bool& plusFace);
  // The gap filling of one voxel, reading the walls from the snapshot.
  void FillVoxelGap(uint32_t x, uint32_t y, uint32_t z, const std::vector<uint8_t>& walls);

 private:
  size_t Index(uint32_t x, uint32_t y, uint32_t z) const {
    return (size_t(x) * m_dim[1] + y) * m_dim[2] + z;
  }
  bool Neighbour(uint32_t x, uint32_t y, uint32_t z, uint32_t face, uint32_t out[3]) const;
  void VoteOutside(uint32_t axis, uint32_t a, uint32_t b, uint32_t from, uint32_t to);
  void XYTask();
  void XZTask();
  void YZTask();
  void GapTask();
  void RunPass(void (VLTLOSGenOcclusionArray::*body)(), const char* plane);

  std::vector<std::vector<uint8_t>> m_columns;  // [x * Y + y]; empty = occludes entirely
  std::vector<uint8_t> m_voxels;                // [(x * Y + y) * Z + z], only while the stage runs
  uint32_t m_dim[3] = {0, 0, 0};
  int32_t m_min[3] = {0, 0, 0};
  int32_t m_max[3] = {0, 0, 0};
  bool m_show = false;
  // For the workers during a pass.
  const VLTLOSGenHavok* m_havok = nullptr;
  const std::vector<uint8_t>* m_walls = nullptr;
};
