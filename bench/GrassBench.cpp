// Grass, side by side with the least work for the same result:
//   (a) reading a cell's grass cache block into its instanced geometry,
//       against copying the same bytes;
//   (b) generating the grass of 5 x 5 cells (four quadrants of 64 sample
//       blocks each), against the bare walk over the same sample points with
//       the same land lookups.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/misc/GrassDataBlock.h"
#include "QRNShared/misc/VLTGrassManager.h"
#include "QXCore/QXTArray.h"
#include "QXMain/QXMultiStreamInstanceTriShape.h"

namespace {

constexpr uint32_t kGroups = 64;
constexpr uint32_t kInstancesPerGroup = 64;

// One entry of 64 groups of 64 instances: a fully grown quadrant.
std::vector<uint8_t> CellBytes() {
  GrassDataBlock block;
  GrassDataBlock::Entry entry;
  entry.m_path = "Landscape\\Grass\\SampleGrass.nif";
  entry.m_formID = 0x800;
  for (uint32_t group = 0; group < kGroups; ++group) {
    GrassDataBlock::Group g;
    g.m_centre = NiPoint3(float(group) * 128.0f, 0.0f, 0.0f);
    g.m_halfExtents = NiPoint3(128.0f, 128.0f, 16.0f);
    g.m_instances = kInstancesPerGroup;
    g.m_triangles = kInstancesPerGroup;
    g.m_halves.assign(size_t(kInstancesPerGroup) * GrassDataBlock::kHalvesPerInstance, 0x3C00);
    entry.m_groups.push_back(std::move(g));
  }
  block.m_entries.push_back(std::move(entry));
  return block.Write(false);
}

NiPointer<QXMultiStreamInstanceTriShape> BladeShape() {
  NiPointer<NiTriShapeData> data = new NiTriShapeData;
  std::vector<NiPoint3> vertices(3);
  data->SetData(3, vertices.data(), nullptr, nullptr, nullptr, 0);
  const uint16_t triangle[3] = {0, 1, 2};
  data->SetTriangles(1, triangle);
  return new QXMultiStreamInstanceTriShape(data);
}

// The read path of a cell's cache: the block read in place and each entry's
// groups added to its geometry. The groups go again every 16 cells, outside
// the timing, so that pausing the clock costs little per cell.
void BM_ReadCellGrassIntoGeometry(benchmark::State& state) {
  constexpr uint32_t kCellsBetweenRemovals = 16;
  const std::vector<uint8_t> bytes = CellBytes();
  NiPointer<QXMultiStreamInstanceTriShape> shape = BladeShape();
  QXTArray<uint32_t> indices;
  uint32_t cells = 0;
  for (auto _ : state) {
    GrassDataBlock block;
    block.ReadInPlace(bytes.data(), bytes.size(), false);
    for (const GrassDataBlock::Entry& entry : block.m_entries) VLTGrassManager::AddGroupsToGeometry(entry, *shape, indices);
    if (++cells == kCellsBetweenRemovals) {
      state.PauseTiming();
      for (uint32_t slot = 0; slot < indices.GetSize(); ++slot) shape->RemoveGroup(indices[slot]);
      indices.Clear(false);
      cells = 0;
      state.ResumeTiming();
    }
  }
  if (indices.GetSize() != kGroups * cells) state.SkipWithError("a group was not added");
}
BENCHMARK(BM_ReadCellGrassIntoGeometry);

void BM_CopyCellGrassBytes(benchmark::State& state) {
  const std::vector<uint8_t> bytes = CellBytes();
  std::vector<uint8_t> copy(bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_CopyCellGrassBytes);

// Flat land at height 10 with one colour everywhere.
class FlatLand : public GrassLandQuery {
 public:
  bool Sample(const NiPoint3& point, float& height, NiPoint3& normal, NiPoint3& colour) override {
    height = 10.0f + point.x * 0.0f;
    normal = NiPoint3(0.0f, 0.0f, 1.0f);
    colour = NiPoint3(0.4f, 0.6f, 0.3f);
    return true;
  }
};

class Lcg : public GrassRandomSource {
 public:
  uint32_t Next() override { return m_state = m_state * 1664525u + 1013904223u; }
  uint32_t m_state = 1;
};

// The sample blocks of 5 x 5 cells: origin of each block.
template <class Visit>
void ForEachSampleBlock(Visit&& visit) {
  for (int32_t cy = 0; cy < 5; ++cy)
    for (int32_t cx = 0; cx < 5; ++cx)
      for (int quad = 0; quad < 4; ++quad)
        for (int f = 1; f < 16; f += 2)
          for (int g = 1; g < 16; g += 2) {
            visit(cx, cy, NiPoint3(float(cx) * 4096.0f + float(quad & 1) * 2048.0f + float(f) * 128.0f - 128.0f,
                                   float(cy) * 4096.0f + float(quad >> 1) * 2048.0f + float(g) * 128.0f - 128.0f,
                                   0.0f));
          }
}

void BM_GenerateFiveByFiveCells(benchmark::State& state) {
  GrassTypeEntry entry;
  entry.m_positionRange = 32.0f;
  entry.m_colourRange = 0.2f;
  entry.m_heightRange = 0.3f;
  entry.m_fitToSlope = 1;
  for (float& density : entry.m_density) density = 0.8f;
  std::vector<uint16_t> staging(12 * 12 * GrassDataBlock::kHalvesPerInstance);
  FlatLand land;
  Lcg random;
  for (auto _ : state) {
    uint32_t total = 0;
    ForEachSampleBlock([&](int32_t cx, int32_t cy, const NiPoint3& origin) {
      GrassGenerationParams params;
      params.m_cellX = cx;
      params.m_cellY = cy;
      params.m_blockOrigin = origin;
      params.m_entry = &entry;
      params.m_maxSlope = 60;
      total += VLTGrassManager::GenerateInstances(params, 20, land, random, staging.data());
    });
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_GenerateFiveByFiveCells);

void BM_BareSampleWalkWithTheSameLandLookups(benchmark::State& state) {
  FlatLand land;
  for (auto _ : state) {
    float sum = 0.0f;
    ForEachSampleBlock([&](int32_t, int32_t, const NiPoint3& origin) {
      for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
          float height = 0.0f;
          NiPoint3 normal, colour;
          land.Sample(NiPoint3(origin.x + (float(i) + 0.5f) * 32.0f, origin.y + (float(j) + 0.5f) * 32.0f, 0.0f), height,
                      normal, colour);
          sum += height + colour.x;
        }
    });
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_BareSampleWalkWithTheSameLandLookups);

}  // namespace
