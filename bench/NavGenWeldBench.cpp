// Welding the raw vertices of a 64 x 64 quad grid (every vertex repeated
// once per triangle that uses it, 24576 positions onto 4225 vertices): the
// weld grid against the linear snap over the whole vertex list. Both must
// end with the same vertex count; the grid is expected at least 20 times
// faster. Clearing the working mesh after each round is not timed.

#include <benchmark/benchmark.h>

#include <vector>

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenParams.h"
#include "Platform/Gamebryo/NiPoint3.h"

namespace {

constexpr int kQuads = 64;
constexpr float kSpacing = 32.0f;

std::vector<NiPoint3> RawPositions() {
  std::vector<NiPoint3> positions;
  positions.reserve(kQuads * kQuads * 6);
  auto at = [](int x, int y) { return NiPoint3(float(x) * kSpacing, float(y) * kSpacing, float((x + y) % 3)); };
  for (int y = 0; y < kQuads; ++y) {
    for (int x = 0; x < kQuads; ++x) {
      const NiPoint3 corners[6] = {at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y), at(x + 1, y + 1), at(x, y + 1)};
      positions.insert(positions.end(), corners, corners + 6);
    }
  }
  return positions;
}

void Finish(benchmark::State& state, uint32_t vertexCount) {
  state.counters["vertices"] = double(vertexCount);
  if (vertexCount != (kQuads + 1) * (kQuads + 1)) state.SkipWithError("wrong vertex count");
}

void WeldThroughGrid(benchmark::State& state) {
  const std::vector<NiPoint3> positions = RawPositions();
  NavGenMesh& mesh = NavGenMesh::Get();
  NavGenParams::Get().WieldVertexDistance = 2.5f;
  uint32_t count = 0;
  for (auto _ : state) {
    mesh.ResetCounters();
    mesh.grid.SetBounds({0, 0, 0}, {kQuads * kSpacing, kQuads * kSpacing, 3.0f}, 2.5f);
    for (const NiPoint3& position : positions) benchmark::DoNotOptimize(mesh.grid.FindOrCreateVertex(position, false, false));
    state.PauseTiming();
    count = mesh.vertices.GetCount();
    mesh.Clear();
    state.ResumeTiming();
  }
  Finish(state, count);
}
BENCHMARK(WeldThroughGrid)->Unit(benchmark::kMillisecond);

void WeldThroughVertexList(benchmark::State& state) {
  const std::vector<NiPoint3> positions = RawPositions();
  NavGenMesh& mesh = NavGenMesh::Get();
  NavGenParams::Get().WieldVertexDistance = 2.5f;
  uint32_t count = 0;
  for (auto _ : state) {
    mesh.ResetCounters();
    for (const NiPoint3& position : positions) {
      benchmark::DoNotOptimize(mesh.FindOrCreateVertex(position, mesh.nextVertexId, true));
    }
    state.PauseTiming();
    count = mesh.vertices.GetCount();
    mesh.Clear();
    state.ResumeTiming();
  }
  Finish(state, count);
}
BENCHMARK(WeldThroughVertexList)->Unit(benchmark::kMillisecond);

}  // namespace
