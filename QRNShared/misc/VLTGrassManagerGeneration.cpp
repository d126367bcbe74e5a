// VLTGrassManager: scattering grass instances over a sample block.

#include <cfloat>
#include <cmath>

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/Objects/QRNGrass.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/misc/CellGrassLandQuery.h"
#include "QRNShared/misc/GrassDataBlock.h"
#include "QRNShared/misc/VLTGrassManager.h"
#include "QXCore/QXMathConstants.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXCore/QXSineTable.h"
#include "QXMain/HalfFloat.h"
#include "QXMain/QXMultiStreamInstanceTriShape.h"

namespace {

// Width of a cell in world units: two quadrants of 2048, each with 16 steps of 128 between its 17
// vertices a side.
constexpr float kCellSize = 4096.0f;

// A value in [-1, 1) from the next 32-bit draw.
float Signed(GrassRandomSource& random) { return 2.0f * float(double(random.Next()) / 4294967296.0) - 1.0f; }

// Gives the value that is left after storing it as a half float. Between 2048 and 4096 halves are
// 2 apart, so 2049 cannot be kept and moves to a neighbour.
float RoundThroughHalf(float value) { return HalfToFloat(FloatToHalf(value)); }

// Interpolates the 3 by 3 density grid at a sample's place and passes it with that probability.
// With n = 4, a = 0.5 and b = 2.5, u is 1.25 and t is 0.25, so at is 3 and the corners are 3, 4, 6
// and 7. Both a and b must lie below n, or the index leaves the grid.
bool PassesDensityTest(const float* grid, float a, float b, uint32_t n, GrassRandomSource& random) {
  const float u = 2.0f * b / float(n);
  const float t = 2.0f * a / float(n);
  const uint32_t r = uint32_t(u);
  const uint32_t c = uint32_t(t);
  const float fy = u - float(r);
  const float fx = t - float(c);
  const uint32_t at = 3 * r + c;
  const float value = ((1.0f - fx) * grid[at] + fx * grid[at + 1]) * (1.0f - fy) +
                      fy * ((1.0f - fx) * grid[at + 3] + fx * grid[at + 4]);
  // Turns the density into a threshold for a 15-bit draw: 0.5 gives 16384, half of the 32768
  // possible values, and 1.0 lets every draw pass.
  const uint32_t h = uint32_t(int64_t(value * 32768.0f));
  // Returns without drawing, so empty spots do not advance the random sequence.
  if (h == 0) return false;
  return (random.Next() & 0x7FFFu) < h;
}

// Limits are inclusive. With water at 100 and 50 units, type 5 takes heights from 50 to 150 and
// type 4 those up to 50 or from 150, so both accept the two ends. An unknown type accepts every
// height.
bool PassesWaterTest(uint32_t type, float water, float units, float height) {
  switch (type) {
    case 0: return height >= water - units;
    case 1: return water <= height && height <= water + units;
    case 2: return height <= water - units;
    case 3: return water - units <= height && height <= water;
    case 4: return height >= water + units || height <= water - units;
    case 5: return water - units <= height && height <= water + units;
    default: return true;
  }
}

// The rotation whose third column is the normal, as fit-to-slope stands
// grass on the land.
void SlopeFrame(const NiPoint3& n, float (&frame)[3][3]) {
  const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  NiPoint3 v;
  // Drops the normal's smallest component and swaps the other two with one sign changed. That
  // gives a vector at right angles to the normal which cannot be near zero for a unit normal.
  if (ax <= ay && ax <= az) {
    v = NiPoint3(0.0f, -n.z, n.y);
  } else if (ay <= az) {
    v = NiPoint3(-n.z, 0.0f, n.x);
  } else {
    v = NiPoint3(-n.y, n.x, 0.0f);
  }
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero normal would divide by zero here; it gives a zero vector instead.
  v = length <= 0.000001f ? NiPoint3(0.0f, 0.0f, 0.0f) : NiPoint3(v.x / length, v.y / length, v.z / length);
  // The cross product completes a right-handed frame. For the flat normal (0, 0, 1), v is (0, -1,
  // 0) and w is (-1, 0, 0): a half turn about z that keeps the grass upright.
  const NiPoint3 w(v.y * n.z - v.z * n.y, v.z * n.x - v.x * n.z, v.x * n.y - v.y * n.x);
  const float columns[3][3] = {{w.x, w.y, w.z}, {v.x, v.y, v.z}, {n.x, n.y, n.z}};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) frame[row][column] = columns[column][row];
}

}  // namespace

// The most samples along one side of a block. A staging buffer for GenerateInstances needs room
// for side * side instances at the same minSize. A minSize of 0 counts as 1, which avoids dividing
// by zero.
uint32_t VLTGrassManager::GetStagingSide(uint32_t minSize) {
  return uint32_t(kSampleBlockSize / float(minSize < 1 ? 1 : minSize));
}

// Visits an n by n grid over the block, rejects samples by density, land, water and slope, and
// writes the survivors to staging as half floats. Returns the number of instances, not of halves.
// The order of the random draws is part of the result: moving one changes all grass placed after
// it.
uint32_t VLTGrassManager::GenerateInstances(const GrassGenerationParams& params, uint32_t minSize, GrassLandQuery& land,
                                            GrassRandomSource& random, uint16_t* staging) {
  const GrassTypeEntry* entry = params.m_entry;
  // A spacing of zero, below it or not a number places nothing.
  if (entry == nullptr || staging == nullptr || !(entry->m_positionRange > 0.0f)) return 0;
  const double byRange = std::floor(double(kSampleBlockSize) / double(entry->m_positionRange));
  const uint32_t side = GetStagingSide(minSize);
  // Compared as doubles before the cast, because a tiny spacing can give a count too large for
  // uint32_t. The minimum size wins when it allows fewer samples.
  const uint32_t n = byRange < double(side) ? uint32_t(byRange) : side;
  if (n == 0) return 0;
  const float step = kSampleBlockSize / float(n);
  const float half = step / 2.0f;
  const float cosMin = CosineTable(float(params.m_minSlope) * QXMath::kPi / 180.0f);
  const float cosMax = CosineTable(float(params.m_maxSlope) * QXMath::kPi / 180.0f);
  // Stored positions are relative to the corner of the cell's block of cells, which keeps them
  // small enough for half floats.
  const float originX = float(GetBlock(params.m_cellX) * kCellsPerBlock) * kCellSize;
  const float originY = float(GetBlock(params.m_cellY) * kCellsPerBlock) * kCellSize;
  uint16_t* out = staging;
  for (uint32_t i = 0; i < n; ++i) {
    for (uint32_t j = 0; j < n; ++j) {
      const float a = float(i) + 0.5f, b = float(j) + 0.5f;
      float px = params.m_blockOrigin.x + a * step;
      float py = params.m_blockOrigin.y + b * step;
      if (!PassesDensityTest(entry->m_density, a, b, n, random)) continue;
      // Moves the sample by up to half a step each way, so it stays within its own grid square.
      px += half * Signed(random);
      py += half * Signed(random);
      // Sampled exactly where the stored (half float) instance will stand.
      const float rx = RoundThroughHalf(px - originX);
      const float ry = RoundThroughHalf(py - originY);
      float height = 0.0f;
      NiPoint3 normal(0.0f, 0.0f, 1.0f), colour(0.0f, 0.0f, 0.0f);
      if (!land.Sample(NiPoint3(originX + rx, originY + ry, 0.0f), height, normal, colour)) continue;
      if (!PassesWaterTest(params.m_waterType, params.m_waterHeight, params.m_unitsFromWater, height)) continue;
      // The normal's z is the cosine of the slope, so the larger angle has the smaller cosine.
      // Slopes from 30 to 60 degrees keep z between about 0.5 and 0.87.
      if (normal.z < cosMax || normal.z > cosMin) continue;
      const float luminance = 0.31f * colour.x + 0.37f * colour.y + 0.32f * colour.z;
      const float k = Signed(random) * 0.5f;
      // On white land the luminance is 1, as the weights add up to 1. A colour range of 0.4 then
      // gives 0.6 plus or minus 0.1, while a range of 0 leaves the land's luminance unchanged.
      float brightness = (entry->m_colourRange / 2.0f * k + 1.0f - entry->m_colourRange) * luminance;
      if (brightness >= 1.0f) brightness = 0.99f;
      if (brightness < 0.0f) brightness = 0.0f;
      // The draw is used as the cosine itself and the sine is never negative, so the turn about z
      // lies between 0 and 180 degrees.
      const float c = Signed(random);
      const float s = std::sqrt(std::fmax(0.0f, 1.0f - c * c));
      float o[3][3] = {{c, -s, 0.0f}, {s, c, 0.0f}, {0.0f, 0.0f, 1.0f}};
      if (entry->m_fitToSlope != 0) {
        float frame[3][3];
        SlopeFrame(normal, frame);
        const float z[3][3] = {{c, -s, 0.0f}, {s, c, 0.0f}, {0.0f, 0.0f, 1.0f}};
        // The turn about the grass's own axis is applied first, then the tilt onto the slope.
        for (int row = 0; row < 3; ++row)
          for (int column = 0; column < 3; ++column)
            o[row][column] = frame[row][0] * z[0][column] + frame[row][1] * z[1][column] + frame[row][2] * z[2][column];
      }
      // The matrix's third row is split up to fill groups of four: its second value follows row 0,
      // its third follows row 1, and its first stands before the height variation. Whatever reads
      // the instances must use this same order.
      const float record[GrassDataBlock::kHalvesPerInstance] = {
          rx,      ry,      height,  brightness, o[0][0], o[0][1], o[0][2],
          o[2][1], o[1][0], o[1][1], o[1][2],    o[2][2], o[2][0], entry->m_heightRange * Signed(random)};
      for (float value : record) *out++ = FloatToHalf(value);
    }
  }
  return uint32_t(out - staging) / GrassDataBlock::kHalvesPerInstance;
}

// The block is centred on the land vertex. For cell (1, -1), quad 3 and vertex 20, which is column
// 3 of row 1, the centre is x = 4096 + 2048 + 384 = 6528 and y = -4096 + 2048 + 128 = -1920.
NiPoint3 VLTGrassManager::GetSampleBlockOrigin(int32_t cellX, int32_t cellY, int quad, int vertex) {
  return NiPoint3(float(cellX) * kCellSize + float(quad & 1) * 2048.0f + float(vertex % 17) * 128.0f -
                      kSampleBlockSize / 2.0f,
                  float(cellY) * kCellSize + float(quad >> 1) * 2048.0f + float(vertex / 17) * 128.0f -
                      kSampleBlockSize / 2.0f,
                  0.0f);
}

// The result keeps a pointer to entry, so entry must outlive it. Without a grass form the water
// and slope fields keep their defaults.
GrassGenerationParams VLTGrassManager::MakeGenerationParams(const QRNObjectCELL& cell, QRNObjectLAND* land, int quad,
                                                            int vertex, const GrassTypeEntry& entry,
                                                            const QRNGrass* grass) {
  GrassGenerationParams params;
  params.m_cellX = cell.GetGridX();
  params.m_cellY = cell.GetGridY();
  params.m_quadrant = uint32_t(quad);
  params.m_land = land;
  params.m_blockOrigin = GetSampleBlockOrigin(params.m_cellX, params.m_cellY, quad, vertex);
  params.m_entry = &entry;
  params.m_waterHeight = cell.GetWaterHeight();
  if (grass != nullptr) {
    params.m_unitsFromWater = float(grass->GetUnitsFromWater());
    params.m_waterType = grass->GetWaterMode();
    params.m_minSlope = grass->GetMinSlope();
    params.m_maxSlope = grass->GetMaxSlope();
  }
  return params;
}

namespace {

// The cell's own sequence: seeded from its coordinates, so that a cell's
// grass is the same each time whatever else draws random numbers meanwhile.
class CellRandom : public GrassRandomSource {
 public:
  explicit CellRandom(uint32_t seed) { m_generator.Seed(seed); }
  uint32_t Next() override { return m_generator.GetRandom(0xFFFFFFFFu); }

 private:
  QXRandomNumberGenerator m_generator;
};

constexpr uint32_t kMostEntries = 16;

}  // namespace

// Each quadrant is scattered into geometries opened for adding, then closed into groups whose
// indices go to the cell's entries. Cancelling is checked between sample vertices, and the
// quadrant under way is still closed, so no geometry of the cell stays open.
void VLTGrassManager::GenerateCellGrass(QRNObjectCELL* cell, const bool* cancel) {
  if (m_staging == nullptr) return;
  const int32_t x = cell->GetGridX();
  const int32_t y = cell->GetGridY();
  const int32_t blockX = GetBlock(x);
  const int32_t blockY = GetBlock(y);
  QRNObjectLAND* land = cell->GetOrCreateLand();
  ExtraCellGrassData* data = cell->GetExtraDataList().GetCellGrassData(true);
  CellGrassLandQuery query(land);
  // Multiplied in 64 bits so that the product cannot overflow, then cut to 32: cell (-3, 5) gives
  // -15, which becomes 4294967281.
  CellRandom random(uint32_t(int64_t(x) * int64_t(y)));
  const auto cancelled = [cancel] { return cancel != nullptr && *cancel; };
  for (int quad = 0; quad < QRNObjectLAND::kQuadrantCount && !cancelled(); ++quad) {
    if (land != nullptr && land->HasQuadrantData(quad)) {
      for (int f = kFirstSampleVertex; f < 16 && !cancelled(); f += kSampleVertexStep) {
        for (int g = kFirstSampleVertex; g < 16 && !cancelled(); g += kSampleVertexStep) {
          // Land vertices are numbered in rows of 17, so f is the column and g the row.
          const int vertex = f + 17 * g;
          GrassTypeEntry entries[kMostEntries];
          const uint32_t count = land->GetGrassAt(quad, vertex, entries, kMostEntries);
          for (uint32_t index = 0; index < count; ++index) {
            const GrassTypeEntry& entry = entries[index];
            GrassGeometryKey key;
            QXFixedString path;
            QXMultiStreamInstanceTriShape* geometry = GetGrassGeometry(entry, blockX, blockY, key, path);
            if (geometry == nullptr) continue;
            // Several vertices of a quadrant can feed the same geometry, so it is opened only on
            // first use.
            if (!geometry->IsAddingInstances()) geometry->BeginAddingInstances(GrassDataBlock::kHalvesPerInstance);
            // Registered even if no instance gets placed, because the closing loop below finds
            // open geometries through the cell's entries.
            FindOrAddCellEntry(cell, key, path, geometry);
            const GrassGenerationParams params = MakeGenerationParams(
                *cell, land, quad, vertex, entry, dynamic_cast<const QRNGrass*>(QRNForm::LookupByID(entry.m_formID)));
            const uint32_t made = GenerateInstances(params, m_minGrassSize, query, random, m_staging.get());
            if (made > 0) geometry->AddInstances(made, m_staging.get());
          }
        }
      }
    }
    // The quadrant's instances become groups of the cell's entries.
    for (uint32_t index = 0; index < data->GetCount(); ++index) {
      CellGrassEntry* entry = data->GetEntry(index);
      QXMultiStreamInstanceTriShape* geometry = entry->m_geometry;
      if (geometry != nullptr && geometry->IsAddingInstances()) geometry->DoneAddingInstances(entry->m_groupIndices);
    }
  }
  if (m_writeFiles && data->GetCount() != 0) WriteCellGrassFiles(cell);
}
