#pragma once
// VLTLOSData: what each quad group of a cell can see, as one compressed row
// per local group in a rows blob (the row of group r says, for each later
// local group r + 1 + j, whether it is visible), with the table of the
// first local group index of each of the surrounding 5 x 5 cells. Built by
// the line-of-sight generator, read by its checks and debug display.
// Reference counted; one thread at a time.
//
// A row is byte 0 = k0 | (k1 << 4) (the orders of the codes of zero runs and
// of one runs), then a bit stream: NOT b0, then each maximal run of equal
// bits as one code (VLTLOSGenGridConstructor::EncodeRow). Reading stops at
// the end of the blob: a row that runs past it or holds an impossible code
// is reported ("Line-of-sight row data is corrupt") and reads as zeros
// from there on.

#include <cstdint>
#include <memory>

#include "Platform/Gamebryo/NiRefObject.h"

class VLTLOSQuadGrid;

class VLTLOSData : public NiRefObject {
 public:
  static constexpr uint32_t kNeighbourCount = 25;

  VLTLOSData() = default;
  ~VLTLOSData() override = default;

  // Takes the blob (size bytes) and the number of local groups its rows cover.
  void SetRows(std::unique_ptr<uint8_t[]> blob, uint32_t size, uint16_t groupCount);
  // Takes a table of 25 entries (0xFFFF: that cell has no groups here), or null.
  void SetNeighbourTable(std::unique_ptr<uint16_t[]> table);

  // Bit j of the row at rowOffset; false past the row's data.
  bool GetRowBit(uint32_t rowOffset, uint32_t j) const;
  // Sets, from bit firstBit of bitmap on, the ones among the row's first
  // count bits (the bitmap must be zero there). False when the row is corrupt.
  bool DecodeRow(uint32_t rowOffset, uint8_t* bitmap, uint32_t firstBit, uint32_t count) const;

  const uint8_t* GetRows() const { return m_rows.get(); }
  const uint16_t* GetNeighbourTable() const { return m_neighbours.get(); }
  uint32_t GetBlobSize() const { return m_blobSize; }
  uint16_t GetGroupCount() const { return m_groupCount; }

 private:
  std::unique_ptr<uint8_t[]> m_rows;
  std::unique_ptr<uint16_t[]> m_neighbours;
  uint32_t m_blobSize = 0;
  uint16_t m_groupCount = 0;
};

// A new bitmap of the data's group-count bits (whole bytes, zeroed) of what
// local group n sees: the earlier groups' rows at their bit for n, bit n
// itself, then n's own row. Null (reported) for n outside the groups or
// the grid's group words.
std::unique_ptr<uint8_t[]> DecodeFullLOSRow(uint32_t n, const VLTLOSQuadGrid& grid, const VLTLOSData& data);
