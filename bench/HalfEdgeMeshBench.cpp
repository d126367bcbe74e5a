// The LOD builder's round for one terrain chunk on the half-edge mesh: import
// a grid without welding, remove its flat vertices, hang a skirt, export,
// and destroy the mesh; 65 x 65 against 33 x 33 vertices.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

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
        const uint16_t a = static_cast<uint16_t>(j * n + i);
        indices.insert(indices.end(), {a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + n + 1), a,
                                       static_cast<uint16_t>(a + n + 1), static_cast<uint16_t>(a + n)});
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

}  // namespace
