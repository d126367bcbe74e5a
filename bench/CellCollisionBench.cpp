// The land collision of 25 cells: four height-field quadrants a cell, built
// and welded on the tasklet workers (four fields a cell) against the same
// fields built and welded one after another on the calling thread (a fifth,
// empty geometry entry keeps the tasklets out, so each field is welded as it
// is made).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXHavok/CellMopp.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/MessageHandler.h"
#include "QXCore/QXTaskletManager.h"

namespace {

constexpr int kCells = 25;

NiPointer<NiTriShape> CellCollisionBenchQuad(int cell, int quadrant) {
  std::vector<NiPoint3> vertices;
  for (int row = 0; row < 17; ++row)
    for (int column = 0; column < 17; ++column)
      vertices.emplace_back(128.0f * float(column), 128.0f * float(row),
                            64.0f * std::sin(float(column + cell) * 0.4f) + 32.0f * std::cos(float(row + quadrant) * 0.3f));
  NiPointer<NiTriShapeData> data = new NiTriShapeData();
  data->SetData(uint16_t(vertices.size()), vertices.data(), nullptr, nullptr, nullptr, 0);
  return new NiTriShape(data);
}

struct CellCollisionBenchLand {
  std::vector<NiPointer<NiTriShape>> quads;
  std::vector<std::vector<NiGeometry*>> cells;
  CellCollisionBenchLand(bool serial) {
    for (int cell = 0; cell < kCells; ++cell) {
      std::vector<NiGeometry*> geometries;
      for (int quadrant = 0; quadrant < 4; ++quadrant) {
        quads.push_back(CellCollisionBenchQuad(cell, quadrant));
        geometries.push_back(quads.back());
      }
      if (serial) geometries.push_back(nullptr);
      cells.push_back(geometries);
    }
  }
};

void RunCellCollisionBench(benchmark::State& state, bool serial) {
  phxWorld::InitPhysics();
  QXTaskletManager::GetSingleton()->Start();
  const CellCollisionBenchLand land(serial);
  for (auto _ : state) {
    std::vector<NiPointer<CellMopp>> trees;
    for (const std::vector<NiGeometry*>& geometries : land.cells) {
      CellMopp::CreateData data;
      data.m_geometries = geometries.data();
      data.m_geometryCount = uint32_t(geometries.size());
      trees.push_back(new CellMopp());
      trees.back()->Create(data);
    }
    for (const NiPointer<CellMopp>& tree : trees) tree->WaitForWelding();
    benchmark::DoNotOptimize(trees.data());
  }
}

void BM_CellCollisionWeldedOnTasklets(benchmark::State& state) { RunCellCollisionBench(state, false); }
void BM_CellCollisionWeldedSerially(benchmark::State& state) { RunCellCollisionBench(state, true); }

}  // namespace

BENCHMARK(BM_CellCollisionWeldedOnTasklets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellCollisionWeldedSerially)->Unit(benchmark::kMillisecond);
