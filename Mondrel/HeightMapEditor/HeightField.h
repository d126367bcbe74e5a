#pragma once
// HeightField: one tile of the heightmap editor, 1024 x 1024 unsigned 16-bit
// height samples covering 32 x 32 exterior cells of a worldspace. Tile
// (x, y) holds cells 32x..32x + 31 by 32y..32y + 31; sample (row r, column
// c) stands at world (x * 131072 + c * 128, y * 131072 + (1023 - r) * 128),
// row 0 at the north edge. sample = trunc(height / 2 + shift), clamped to
// 0..65535; height = (sample - shift) * 2, shift being
// "iHeightMapEditorShift:HeightMapEditor" (default 4096). A raw tile file is
// the samples as little-endian u16, rows north to south, no header
// (2,097,152 bytes). UI thread only.

#include <cstdint>
#include <memory>

class QRNObjectCELL;
class QRNWorldSpace;

class HeightField {
 public:
  static constexpr int32_t kSide = 1024;
  static constexpr uint32_t kSampleCount = uint32_t(kSide) * uint32_t(kSide);
  static constexpr int32_t kCellsPerSide = 32;
  static constexpr int32_t kSamplesPerCell = 32;
  static constexpr int32_t kSampleSpacing = 128;
  static constexpr int32_t kCellSize = 4096;
  static constexpr int32_t kTileSize = kCellSize * kCellsPerSide;  // 131072 world units
  // How far a cell's sample may lie from the no-land value and still count as unchanged.
  static constexpr int32_t kUnchangedMargin = 3;

  // A valid tile of zero samples.
  HeightField();
  HeightField(const HeightField&) = delete;
  HeightField& operator=(const HeightField&) = delete;

  // kSampleCount while valid; 0 after a raw file was not read whole.
  uint32_t GetCount() const { return m_count; }
  uint16_t* GetSamples() { return m_samples.get(); }
  const uint16_t* GetSamples() const { return m_samples.get(); }

  // The setting's shift, and the conversions between heights and samples.
  static int32_t GetShift();
  static uint16_t EncodeHeight(float height);
  static float DecodeSample(uint16_t sample);
  // The sample of a cell without land: shift - 1024 (the height -2048).
  static uint16_t GetNoLandSample();

  // Zeroes the samples and reads up to the count from the file; true when
  // all were read. A file that cannot be opened leaves the count; a short
  // one makes it 0.
  bool ReadRaw(const char* path);
  // False when the count is 0 or the file cannot be created; otherwise
  // whether every sample was written.
  bool WriteRaw(const char* path) const;
  // Fills the tile from the land records of worldspace's cells: each
  // sample from the height at its point, the no-land sample where a cell or
  // its land is missing. Each cell read is unloaded again. True.
  bool ReadFromLand(QRNWorldSpace* worldSpace, int32_t tileX, int32_t tileY);
  // Writes the tile into the land records of its cells, after checking
  // their lands out; cells whose samples all lie within 3 of the no-land
  // sample are left alone, changed ones are created when missing. A cell
  // whose land cannot be checked out keeps its heights (warned). False,
  // writing nothing, for an invalid tile, for cells of two master files, or
  // when the target file or its side files cannot be had.
  bool WriteToLand(QRNWorldSpace* worldSpace, int32_t tileX, int32_t tileY);
  // The target search, its opening and the check-out of the tile's lands,
  // as WriteToLand does them; false where WriteToLand would stop.
  static bool CheckOutCells(QRNWorldSpace* worldSpace, int32_t tileX, int32_t tileY);
  // Checks out and deletes every cell of the tile with its land, navmeshes
  // and references. A cell another user holds (it or its land) stays, with
  // a warning; moved cells stay. False, deleting nothing, where the
  // write-back would stop before its check-out.
  static bool DeleteCells(QRNWorldSpace* worldSpace, int32_t tileX, int32_t tileY);

  // The tile row of a cell's local sample row k (0 south) and the tile
  // column of its local column j (0 west).
  static int32_t RowOf(int32_t cellY, int32_t tileY, int32_t k) {
    return kSide - 1 - kSamplesPerCell * (cellY - kCellsPerSide * tileY) - k;
  }
  static int32_t ColumnOf(int32_t cellX, int32_t tileX, int32_t j) {
    return kSamplesPerCell * (cellX - kCellsPerSide * tileX) + j;
  }

 private:
  // Whether any sample of the cell's 32 x 32 block lies further than the margin from the no-land sample.
  bool IsCellChanged(int32_t cellX, int32_t cellY, int32_t tileX, int32_t tileY) const;
  // Whether the cell (inside the tile, or just past its north or east edge)
  // has land or gets it from this tile's write; true past the edges.
  bool HasLandAt(QRNWorldSpace* worldSpace, int32_t cellX, int32_t cellY, int32_t tileX, int32_t tileY) const;
  // Writes the cell's 33 x 33 vertices from the samples; the north and east
  // edges take the next cells' samples only where those cells have land.
  void WriteCellHeights(QRNObjectCELL* cell, int32_t cellX, int32_t cellY, int32_t tileX, int32_t tileY,
                        bool northHasLand, bool eastHasLand) const;

  uint32_t m_count = kSampleCount;
  std::unique_ptr<uint16_t[]> m_samples;
};
