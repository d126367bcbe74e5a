// Attaching a 5 x 5 grid of exterior cells with their land collision: each
// cell builds its tree, attaches under the world root, builds its land body
// from four quad meshes into the shared exterior world and finishes its
// attach with collision. The baseline builds the same 25 lands' quad meshes
// (4 x 289 vertices each) without any collision or cell work. The detaching
// and clearing after each round is not timed.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXCore/QXTaskletManager.h"
#include "QXHavok/CellMopp.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr int32_t kGrid = 5;

// The four quad meshes of the land of cell (x, y): rolling hills.
void BuildQuadMeshes(int32_t x, int32_t y, NiPointer<NiTriShape> (&quads)[4]) {
  std::vector<NiPoint3> vertices(17 * 17);
  for (uint32_t quad = 0; quad < 4; ++quad) {
    for (int row = 0; row < 17; ++row) {
      for (int column = 0; column < 17; ++column) {
        const float wx = float(x) * 4096.0f + float(quad & 1u) * 2048.0f + 128.0f * float(column);
        const float wy = float(y) * 4096.0f + float(quad >> 1) * 2048.0f + 128.0f * float(row);
        vertices[row * 17 + column] =
            NiPoint3(128.0f * float(column), 128.0f * float(row), 200.0f * std::sin(wx * 0.001f) * std::cos(wy * 0.001f));
      }
    }
    NiPointer<NiTriShapeData> data = new NiTriShapeData();
    data->SetData(uint16_t(vertices.size()), vertices.data(), nullptr, nullptr, nullptr, 0);
    quads[quad] = new NiTriShape(data);
  }
}

struct Grid {
  std::vector<std::unique_ptr<QRNObjectCELL>> cells;
  Grid() {
    for (int32_t i = 0; i < kGrid * kGrid; ++i) {
      cells.push_back(std::make_unique<QRNObjectCELL>());
      cells.back()->SetGridCoordinates(i % kGrid - kGrid / 2, i / kGrid - kGrid / 2);
    }
  }
};

void BM_AttachGridWithLandCollision(benchmark::State& state) {
  InitMessageHandler(true, false, true, true, nullptr);
  // The editor starts the tasklet threads at start-up: the quads weld on them.
  QXTaskletManager::GetSingleton()->Start();
  QRNObjectCELL::InitWorldPhysics();
  Grid grid;
  NiNodePtr scene = new NiNode();
  for (auto _ : state) {
    for (const auto& cell : grid.cells) {
      cell->AttachCell(scene);
      NiPointer<NiTriShape> quads[4];
      BuildQuadMeshes(cell->GetGridX(), cell->GetGridY(), quads);
      NiGeometry* meshes[4] = {quads[0], quads[1], quads[2], quads[3]};
      CellMopp::CreateData land;
      land.m_geometries = meshes;
      land.m_geometryCount = 4;
      land.m_friction = 2.5f;
      cell->GetCollisionTree()->Clear();
      benchmark::DoNotOptimize(cell->GetCollisionTree()->Create(land));
      cell->FinishAttach(true);
    }
    state.PauseTiming();
    for (const auto& cell : grid.cells) {
      cell->DetachCell(true);
      cell->ClearLoadedState();
    }
    state.ResumeTiming();
  }
  state.counters["cells"] = kGrid * kGrid;
  QRNObjectCELL::ReleaseWorldPhysics();
}

void BM_BuildGridLandMeshesOnly(benchmark::State& state) {
  for (auto _ : state) {
    for (int32_t i = 0; i < kGrid * kGrid; ++i) {
      NiPointer<NiTriShape> quads[4];
      BuildQuadMeshes(i % kGrid - kGrid / 2, i / kGrid - kGrid / 2, quads);
      benchmark::DoNotOptimize(quads[3].operator->());
    }
  }
  state.counters["cells"] = kGrid * kGrid;
}

}  // namespace

BENCHMARK(BM_AttachGridWithLandCollision)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildGridLandMeshesOnly)->Unit(benchmark::kMillisecond);
