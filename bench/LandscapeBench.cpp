// The landscape's data, side by side with the least work for the same bytes:
//   (a) decoding the grids of 10,000 LAND records (normals, heights, colours)
//       into land data and encoding them back, against copying their bytes;
//   (b) a million GetHeightAt calls on a loaded land, against reading the
//       same three triangle vertices straight from the vertex arrays.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "QRNShared/QRNForms/World/LandData.h"
#include "QRNShared/QRNForms/World/LandRecordGrid.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"

namespace {

// Each pair of benchmarks works on identical input, because the generators have fixed seeds and
// every run rebuilds its data before the timing loop. MakeRecords feeds the decode and copy pair,
// while QueryLand supplies the land and the points for the height pair. Items processed are
// records in the first pair and queries in the second, so rates compare directly within a pair.
constexpr int kRecordCount = 10000;
constexpr int kQueryCount = 1000000;
constexpr uint32_t kRecordBytes = LandRecordGrid::kPointBytesSize * 2 + LandRecordGrid::kHeightsSize;

// The grids of one LAND record: VNML, VHGT and VCLR back to back.
std::vector<uint8_t> MakeRecords() {
  std::vector<uint8_t> bytes(size_t(kRecordCount) * kRecordBytes);
  std::mt19937 random(7);
  for (int record = 0; record < kRecordCount; ++record) {
    uint8_t* at = bytes.data() + size_t(record) * kRecordBytes;
    for (uint32_t i = 0; i < LandRecordGrid::kPointBytesSize; i += 3) {
      // The cast to int comes before the subtraction, so the result runs from -10 to 10 instead of
      // wrapping as unsigned. Negative values are stored as two's complement, -3 as 253.
      at[i] = uint8_t(int8_t(int(random() % 21) - 10));
      at[i + 1] = uint8_t(int8_t(int(random() % 21) - 10));
      at[i + 2] = 126;
    }
    uint8_t* heights = at + LandRecordGrid::kPointBytesSize;
    const float offset = float(int(random() % 200) - 100);
    // Copied as bytes, since this position in the buffer need not be aligned for a float.
    std::memcpy(heights, &offset, 4);
    for (int i = 0; i < LandRecordGrid::kGridPoints; ++i) heights[4 + i] = uint8_t(int8_t(int(random() % 7) - 3));
    std::memset(heights + 4 + LandRecordGrid::kGridPoints, 0, 3);
    uint8_t* colours = heights + LandRecordGrid::kHeightsSize;
    for (uint32_t i = 0; i < LandRecordGrid::kPointBytesSize; ++i) colours[i] = uint8_t(random());
  }
  return bytes;
}

void BM_DecodeAndEncodeLandRecords(benchmark::State& state) {
  const std::vector<uint8_t> records = MakeRecords();
  std::vector<uint8_t> out(kRecordBytes);
  // One pooled block serves all records, so taking it is not timed; it has to go back through
  // Return after the loop.
  LandData* block = LandDataPool::Take();
  for (auto _ : state) {
    for (int record = 0; record < kRecordCount; ++record) {
      const uint8_t* at = records.data() + size_t(record) * kRecordBytes;
      LandRecordGrid::DecodeNormals(at, *block);
      LandRecordGrid::DecodeHeights(at + LandRecordGrid::kPointBytesSize, false, *block);
      LandRecordGrid::DecodeColours(at + LandRecordGrid::kPointBytesSize + LandRecordGrid::kHeightsSize, *block);
      // The encoders write at the same offsets the decoders read from: normals first, then
      // heights, then colours.
      LandRecordGrid::EncodeNormals(*block, out.data());
      LandRecordGrid::EncodeHeights(*block, false, out.data() + LandRecordGrid::kPointBytesSize);
      LandRecordGrid::EncodeColours(*block, out.data() + LandRecordGrid::kPointBytesSize + LandRecordGrid::kHeightsSize);
      benchmark::DoNotOptimize(out.data());
    }
  }
  LandDataPool::Return(block);
  state.SetItemsProcessed(int64_t(state.iterations()) * kRecordCount);
}
BENCHMARK(BM_DecodeAndEncodeLandRecords)->Unit(benchmark::kMillisecond);

void BM_CopyLandRecordBytes(benchmark::State& state) {
  const std::vector<uint8_t> records = MakeRecords();
  std::vector<uint8_t> out(kRecordBytes);
  for (auto _ : state) {
    for (int record = 0; record < kRecordCount; ++record) {
      std::memcpy(out.data(), records.data() + size_t(record) * kRecordBytes, kRecordBytes);
      benchmark::DoNotOptimize(out.data());
      // DoNotOptimize is given only the pointer; the clobber makes the compiler treat the copied
      // bytes as read, so the memcpy cannot be dropped.
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kRecordCount);
}
BENCHMARK(BM_CopyLandRecordBytes)->Unit(benchmark::kMillisecond);

struct QueryLand {
  std::unique_ptr<QRNObjectLAND> land = std::make_unique<QRNObjectLAND>();
  std::vector<QRNPoint3> points;
  QueryLand() {
    // The land data is loaded before any height is set, and GetLandData later reads from the same
    // land.
    land->LoadData(false, false);
    std::mt19937 random(11);
    for (int quad = 0; quad < 4; ++quad) {
      // 289 is 17 x 17, the vertices of one quadrant including both of its edges.
      for (int vertex = 0; vertex < 289; ++vertex) land->SetVertexHeight(false, quad, vertex, float(random() % 4096));
    }
    // Staying at or below 4095 keeps column and row within 0 to 31, which the array walk needs to
    // stay inside its four quadrants.
    std::uniform_real_distribution<float> coordinate(0.0f, 4095.0f);
    points.resize(kQueryCount);
    for (QRNPoint3& point : points) point = QRNPoint3{coordinate(random), coordinate(random), 0.0f};
  }
};

void BM_GetHeightAtOnALoadedLand(benchmark::State& state) {
  QueryLand fixture;
  for (auto _ : state) {
    float sum = 0.0f;
    for (const QRNPoint3& point : fixture.points) {
      // Reset for each point, so a call that leaves it unwritten adds 0 and not the previous
      // height.
      float height = 0.0f;
      fixture.land->GetHeightAt(point, height);
      sum += height;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kQueryCount);
}
BENCHMARK(BM_GetHeightAtOnALoadedLand)->Unit(benchmark::kMillisecond);

void BM_ReadTriangleVerticesFromTheArrays(benchmark::State& state) {
  QueryLand fixture;
  const LandData* data = fixture.land->GetLandData();
  for (auto _ : state) {
    float sum = 0.0f;
    for (const QRNPoint3& point : fixture.points) {
      // Squares are 128 units wide, 16 to a quadrant side. Point (2300, 500) gives column 17 and
      // row 3, hence quadrant 1 and vertex 1 + 17 * 3 = 52.
      const int column = int(point.x) >> 7;
      const int row = int(point.y) >> 7;
      const int quad = (column >> 4) + 2 * (row >> 4);
      const int vertex = (column & 15) + 17 * (row & 15);
      const QRNPoint3* vertices = data->vertices[quad];
      // Reads the square's first corner, its neighbour in the row and the diagonally opposite
      // corner, 18 = 17 + 1 further on. The largest vertex is 15 + 17 * 15 = 270, so the last
      // index is 288, still inside the 289.
      sum += vertices[vertex].z + vertices[vertex + 1].z + vertices[vertex + 18].z;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kQueryCount);
}
BENCHMARK(BM_ReadTriangleVerticesFromTheArrays)->Unit(benchmark::kMillisecond);

}  // namespace
