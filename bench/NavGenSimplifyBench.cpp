// Greedy vertex collapse over a gently domed 128 x 128 quad grid: the
// ordered cost map that re-keys only the vertices a collapse touched,
// against finding the cheapest vertex over the whole list after every
// collapse. The collapse counts should agree within 1 %; the map is
// expected at least 10 times faster. Building the grid is not timed.

#include <benchmark/benchmark.h>

#include <cfloat>
#include <vector>

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenParams.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

namespace {

constexpr int kQuads = 128;
constexpr float kSpacing = 16.0f;
constexpr float kRatio = 0.495f;

void BuildDome() {
  NavGenMesh& mesh = NavGenMesh::Get();
  mesh.Clear();
  std::vector<NavGenVertex*> points;
  const float middle = 0.5f * kQuads * kSpacing;
  for (int j = 0; j <= kQuads; ++j) {
    for (int i = 0; i <= kQuads; ++i) {
      const float x = float(i) * kSpacing - middle;
      const float y = float(j) * kSpacing - middle;
      points.push_back(mesh.FindOrCreateVertex({x, y, 100.0f - (x * x + y * y) * 0.00005f}, mesh.nextVertexId, false));
    }
  }
  auto at = [&](int i, int j) { return points[size_t(j * (kQuads + 1) + i)]; };
  for (int j = 0; j < kQuads; ++j) {
    for (int i = 0; i < kQuads; ++i) {
      mesh.FindOrCreateTriangle(at(i, j), at(i + 1, j), at(i + 1, j + 1), nullptr, 0);
      mesh.FindOrCreateTriangle(at(i, j), at(i + 1, j + 1), at(i, j + 1), nullptr, 0);
    }
  }
  mesh.ClassifyBoundaries();
}

// Every collapse found by a scan of the whole vertex list.
uint32_t CollapseByScanning(NavMeshGenerator& generator, float maxCost) {
  MaxCollapseCurvature = kRatio;
  for (NavGenVertex* vertex : NavGenMesh::Get().vertices) {
    if (vertex->ChooseCollapseTarget() == 0) vertex->collapseCost = FLT_MAX;
  }
  uint32_t count = 0;
  for (;;) {
    NavGenVertex* vertex = NavMeshGenerator::FindCheapestCollapse(maxCost);
    if (vertex == nullptr || vertex->collapseTarget == nullptr) break;
    generator.CollapseVertexOnto(vertex, vertex->collapseTarget);
    NavMeshGenerator::CollapseVertex(vertex, nullptr);
    for (const NavGenCollapseRecord& record : generator.CollapseRecords) {
      if (record.vertex->ChooseCollapseTarget() == 0) record.vertex->collapseCost = FLT_MAX;
    }
    generator.CollapseRecords.Clear(false);
    ++count;
  }
  return count;
}

template <bool kMap>
void CollapseDome(benchmark::State& state) {
  QRNObjectCELL cell;
  cell.SetInterior(true);
  const float level = NavGenParams::Get().SimplificationLevel;
  uint32_t collapses = 0;
  for (auto _ : state) {
    state.PauseTiming();
    NavMeshGenerator generator(&cell);
    BuildDome();
    state.ResumeTiming();
    collapses = kMap ? generator.CollapseVertices(level, kRatio, false) : CollapseByScanning(generator, level);
    state.PauseTiming();
    NavGenMesh::Get().Clear();
    state.ResumeTiming();
  }
  state.counters["collapses"] = double(collapses);
}
BENCHMARK_TEMPLATE(CollapseDome, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_TEMPLATE(CollapseDome, false)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
