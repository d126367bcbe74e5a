#pragma once
// VLTLOSGenGridConstructor: the row code and the column packing that turn
// a cell's quad groups and their visibility into its line-of-sight data.
// A row of an n-bit string b0 .. b(n-1): byte 0 = k0 | (k1 << 4) (the
// orders of the codes of zero runs and of one runs, 0 to 15), then from
// byte 1 the bit stream NOT b0 and one code per maximal run of equal bits:
// for length L and order k, b = ((L - 1) >> k) + 1 with j significant bits,
// written as j - 1 zero bits, a one, the k low bits of L - 1 and the j - 1
// low bits of b. Any thread on its own buffers.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QRNShared/LOS/VLTLOSGenParallelTaskDispatcher.h"

class QXGeometryConstructor;
class VLTLOSGenCellGrid;
class VLTLOSGenLOSArray;
class VLTLOSGenQuadGrid;

// Stage 4 cuts the generator's results into one cell grid per cell and
// builds each one's run-time quad grid and compressed rows, its groups put
// in an order in which neighbours see similar sets (nearest Hamming
// distance), then checks every row against the visibility matrix.
class VLTLOSGenGridConstructor : public VLTLOSGenParallelTaskOwner {
 public:
  static constexpr uint32_t kScratchSize = 0x40000;
  static constexpr uint32_t kMaxRowBytes = 0x3FFFF;
  static constexpr uint32_t kEmptyVersion = 0xFFFFFFFF;

  VLTLOSGenGridConstructor();
  ~VLTLOSGenGridConstructor();
  VLTLOSGenGridConstructor(const VLTLOSGenGridConstructor&) = delete;
  VLTLOSGenGridConstructor& operator=(const VLTLOSGenGridConstructor&) = delete;

  // Stage 4 over the grid's cells and the visibility matrix.
  void Run(const VLTLOSGenQuadGrid& grid, const VLTLOSGenLOSArray& los, const NiPoint3& probe);
  void Reset();
  uint32_t GetCellGridCount() const { return uint32_t(m_cellGrids.size()); }
  const VLTLOSGenCellGrid* GetCellGrid(uint32_t i) const { return i < m_cellGrids.size() ? m_cellGrids[i].get() : nullptr; }
  // The own groups of a cell grid in nearest-distance order from group 0
  // (rows: n bit rows of n / 8 + 1 bytes); the order's own indices.
  std::vector<uint32_t> OrderRows(const std::vector<std::vector<uint8_t>>& rows);
  // The number of differing bits of two rows.
  uint32_t HammingDistance(const uint8_t* a, const uint8_t* b, uint32_t bytes) const;

  // What the cell grid at the probe point sees.
  void DebugDraw(QXGeometryConstructor& geometry, const NiPoint3& probe) const;
  // None flips the display (true: rebuild); any argument does nothing.
  bool DisplayCommand(const char* argument);
  bool IsShown() const { return m_show; }
  // The section: one word, 0 with cell grids, 0xFFFFFFFF without (they are not stored).
  void Save(std::vector<uint8_t>& out) const;
  [[nodiscard]] bool Load(const uint8_t* data, size_t size, size_t& offset);

  // Writes the row of the n-bit string (n at least 1) with orders (k0, k1)
  // into out (outSize bytes, zeroed first) and answers its size in bits, header
  // byte included. Bits beyond out are reported and not stored.
  static uint32_t EncodeRow(const uint8_t* bits, uint32_t n, uint8_t* out, uint32_t outSize, const uint8_t orders[2]);
  // Chooses each order alone (the smallest encoding, the lowest order on
  // ties), writes the row and answers its size in bytes. Callers size out
  // at n / 8 + 1024 bytes.
  static uint32_t CompressRow(const uint8_t* bits, uint32_t n, uint8_t* out, uint32_t outSize);
  // Packs dense columns (dimX arrays of dimY entries, x-major) into blocks of
  // 16 entries when that takes fewer bytes: columns then become the block
  // table, dimX and dimY its dimensions, blocks the block store, and the
  // answer is true. Otherwise nothing changes (blocks emptied) and false.
  static bool MakeSparseColumns(std::vector<std::vector<uint16_t>>& columns, uint32_t& dimX, uint32_t& dimY,
                                std::vector<uint16_t>& blocks);

 private:
  void Build(VLTLOSGenCellGrid& cellGrid);
  void SelfCheck(VLTLOSGenCellGrid& cellGrid);
  void DistanceTask();
  void CheckTask();

  std::vector<std::unique_ptr<VLTLOSGenCellGrid>> m_cellGrids;
  uint8_t m_bitCounts[256];
  uint32_t m_groupCount = 0;
  bool m_show = true;
  // For the workers during a task.
  const VLTLOSGenQuadGrid* m_grid = nullptr;
  const VLTLOSGenLOSArray* m_los = nullptr;
  const std::vector<std::vector<uint8_t>>* m_rows = nullptr;
  std::vector<std::vector<uint32_t>>* m_distances = nullptr;
  VLTLOSGenCellGrid* m_checked = nullptr;
};
