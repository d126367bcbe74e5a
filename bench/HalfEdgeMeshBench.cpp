// The LOD builder's round for one terrain chunk on the half-edge mesh: import
// a grid without welding, remove its flat vertices, hang a skirt, export,
// and destroy the mesh; 65 x 65 against 33 x 33 vertices. Then a whole cell's
// bumpy grid of 257 x 257 points imported, and decimated to a fifth, each with
// the heap the mesh ends with and the process's peak resident memory.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <sys/resource.h>

#include "Platform/Gamebryo/NiTriShape.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshDecimate.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshExport.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshImport.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshTerrainSkirtBuilder.h"

namespace {

// A terrain chunk of n x n vertices, flat in its middle, hilly in one corner.
struct Chunk {
  explicit Chunk(int n) {
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        const float hill = (i < n / 3 && j < n / 3) ? 40.0f * std::sin(0.7f * i) * std::cos(0.5f * j) : 0.0f;
        positions.emplace_back(128.0f * i, 128.0f * j, hill);
        normals.emplace_back(0.0f, 0.0f, 1.0f);
        uvs.emplace_back(static_cast<float>(i) / n, static_cast<float>(j) / n);
      }
    }
    for (int j = 0; j + 1 < n; ++j) {
      for (int i = 0; i + 1 < n; ++i) {
        const uint32_t a = static_cast<uint32_t>(j * n + i);
        indices.insert(indices.end(), {a, a + 1, a + n + 1, a, a + n + 1, a + n});
      }
    }
  }
  std::vector<NiPoint3> positions;
  std::vector<NiPoint3> normals;
  std::vector<NiPoint2> uvs;
  std::vector<uint16_t> indices;
};

void BM_ChunkRound(benchmark::State& state) {
  const Chunk chunk(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::unique_ptr<QXHEMesh> mesh(QXHEMeshImport::CreateFromArrays(
        static_cast<uint32_t>(chunk.positions.size()), chunk.positions.data(), chunk.normals.data(), chunk.uvs.data(),
        nullptr, static_cast<uint32_t>(chunk.indices.size()), chunk.indices.data(), 0, nullptr));
    QXHEMeshDecimate decimate;
    decimate.DecimateZeroCost(*mesh);
    QXHEMeshTerrainSkirtBuilder::BuildSkirt(*mesh, 1.0f);
    NiPointer<NiTriShape> shape = QXHEMeshExport::Export(*mesh);
    NiTriShape* made = shape;
    benchmark::DoNotOptimize(made);
    mesh.reset();
  }
}
BENCHMARK(BM_ChunkRound)->Arg(33)->Arg(65)->Unit(benchmark::kMillisecond);

// A whole cell's bumpy grid of n x n points, 128 units apart, and its triangles.
struct CellGrid {
  explicit CellGrid(int n) {
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) positions.emplace_back(128.0f * i, 128.0f * j, 40.0f * std::sin(0.9f * i) * std::cos(0.7f * j));
    }
    for (int j = 0; j + 1 < n; ++j) {
      for (int i = 0; i + 1 < n; ++i) {
        const uint32_t a = static_cast<uint32_t>(j * n + i);
        indices.insert(indices.end(), {a, a + 1, a + n + 1, a, a + n + 1, a + n});
      }
    }
  }
  QXHEMesh* Import() const {
    return QXHEMeshImport::CreateFromArrays(static_cast<uint32_t>(positions.size()), positions.data(), nullptr, nullptr,
                                            nullptr, static_cast<uint32_t>(indices.size()), indices.data(), 0, nullptr);
  }
  std::vector<NiPoint3> positions;
  std::vector<uint32_t> indices;
};

// The heap the mesh ends with and the process's peak resident memory so far.
void ReportMemory(benchmark::State& state, const QXHEMesh& mesh) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["heap_MiB"] = double(mesh.GetReservedBytes()) / double(1 << 20);
  state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;
}

// 257 x 257 points, through the import's 32-bit indices.
constexpr int kCellGridPoints = 257;

void BM_CellGridImport(benchmark::State& state) {
  const CellGrid grid(kCellGridPoints);
  for (auto _ : state) {
    std::unique_ptr<QXHEMesh> mesh(grid.Import());
    state.PauseTiming();
    ReportMemory(state, *mesh);
    mesh.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CellGridImport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CellGridDecimateToAFifth(benchmark::State& state) {
  const CellGrid grid(kCellGridPoints);
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<QXHEMesh> mesh(grid.Import());
    state.ResumeTiming();
    QXHEMeshDecimate decimate;
    benchmark::DoNotOptimize(decimate.DecimateToRatio(*mesh, 0.2f));
    state.PauseTiming();
    ReportMemory(state, *mesh);
    mesh.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CellGridDecimateToAFifth)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
