// Cell physics, side by side with the least work for the same result:
//   (a) attaching a 5 x 5 grid of exterior cells whose lands build their
//       meshes and collision, against building the same 25 lands' meshes
//       without collision;
//   (b) one cell's max-height data (1024 box casts) over its land and 200
//       statics, against 1024 plain ray casts down the same world.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxWorldM.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

constexpr int kGridSide = 5;
constexpr int kStatics = 200;

// Ties the shadow scene node and the shared world physics to a scope. The destructor undoes the
// two steps in reverse, so the scene node outlives the physics. Declare it ahead of anything that
// uses either, since locals and members are destroyed in reverse order.
struct PhysicsScope {
  PhysicsScope() {
    ShadowSceneNode::CreateMain();
    QRNObjectCELL::InitWorldPhysics();
  }
  ~PhysicsScope() {
    QRNObjectCELL::ReleaseWorldPhysics();
    ShadowSceneNode::DestroyMain();
  }
};

// Rolling land heights of a cell.
void Shape(QRNObjectLAND& land, int seed) {
  land.SetLandFlags(land.GetLandFlags() | QRNObjectLAND::kFlagVertexData);
  for (int quad = 0; quad < 4; ++quad) {
    for (int vertex = 0; vertex < 289; ++vertex) {
      // Heights run from 0 to 384 in steps of 4. For example, quad 3, vertex 288, seed 24 gives
      // 2079 % 97 = 42, so a height of 168.
      land.SetVertexHeight(false, quad, vertex, float((vertex * 7 + quad * 13 + seed) % 97) * 4.0f);
    }
  }
}

void BM_AttachGridWithLandCollision(benchmark::State& state) {
  PhysicsScope physics;
  for (auto _ : state) {
    std::vector<std::unique_ptr<QRNObjectCELL>> cells;
    for (int i = 0; i < kGridSide * kGridSide; ++i) {
      auto cell = std::make_unique<QRNObjectCELL>();
      // Centres the grid on cell (0, 0), with both coordinates from -2 to 2: i = 7 gives (0, -1).
      cell->SetGridCoordinates(i % kGridSide - 2, i / kGridSide - 2);
      cell->AttachCell(nullptr);
      QRNObjectLAND* land = cell->GetOrCreateLand();
      land->LoadData(false, false);
      // The heights go in between the two loads, so the second LoadData already finds the shaped
      // land.
      Shape(*land, i);
      land->LoadData(true, true);
      cell->FinishAttach(true);
      cells.push_back(std::move(cell));
    }
    benchmark::DoNotOptimize(cells.data());
    // Nothing pauses the timer here, so detaching, unloading and clearing the cells count towards
    // the result.
    for (auto& cell : cells) {
      cell->DetachCell(true);
      cell->GetLand()->UnloadData();
      cell->ClearLoadedState();
    }
  }
}

void BM_BuildGridMeshesOnly(benchmark::State& state) {
  PhysicsScope physics;
  for (auto _ : state) {
    std::vector<std::unique_ptr<QRNObjectLAND>> lands;
    for (int i = 0; i < kGridSide * kGridSide; ++i) {
      auto land = std::make_unique<QRNObjectLAND>();
      land->LoadData(false, false);
      Shape(*land, i);
      for (int quad = 0; quad < 4; ++quad) benchmark::DoNotOptimize(land->PlaceQuadMesh(quad));
      lands.push_back(std::move(land));
    }
    benchmark::DoNotOptimize(lands.data());
  }
}

// An attached cell at (0, 0) with rolling land and 200 boxes standing on it.
struct CastScene {
  // Must stay the first member: it is then constructed before the cell and destroyed after the
  // cell and the statics.
  PhysicsScope physics;
  QRNObjectCELL cell;
  std::vector<NiPointer<phxCollisionObject>> statics;
  CastScene() {
    cell.SetGridCoordinates(0, 0);
    cell.AttachCell(nullptr);
    QRNObjectLAND* land = cell.GetOrCreateLand();
    land->LoadData(false, false);
    Shape(*land, 3);
    land->LoadData(true, true);
    cell.FinishAttach(true);
    phxWorld* world = cell.GetPhysicsWorld();
    // The fixed seed gives each CastScene the same box positions, so both cast benchmarks run
    // against the same layout.
    std::mt19937 random(11);
    for (int i = 0; i < kStatics; ++i) {
      NiPointer<phxBoxShape> shape = new phxBoxShape(NiPoint3(40.0f, 40.0f, 100.0f));
      hkpRigidBodyCinfo info;
      info.m_shape = shape->GetShape();
      // x and y are whole numbers from 0 to 4095, within the cell's 4096-unit square; z = 400 lies
      // just above the highest land vertex at 384.
      info.m_position = world->ToWorldPosition(NiPoint3(float(random() % 4096), float(random() % 4096), 400.0f));
      NiPointer<phxCollisionObject> object = new phxCollisionObject(new phxRigidBody(info));
      world->AddObject(object);
      statics.push_back(object);
    }
  }
  ~CastScene() {
    // The objects leave the world before the cell is detached; the statics vector holds references
    // to them until then.
    for (auto& object : statics) cell.GetPhysicsWorld()->RemoveObject(object);
    cell.DetachCell(true);
    cell.GetLand()->UnloadData();
    cell.ClearLoadedState();
  }
};

void BM_CollectMaxHeightData(benchmark::State& state) {
  CastScene scene;
  for (auto _ : state) {
    uint32_t packed = 0;
    benchmark::DoNotOptimize(scene.cell.CollectMaxHeightData(256, packed));
  }
}

void BM_PlainRayCasts(benchmark::State& state) {
  CastScene scene;
  phxWorld* world = scene.cell.GetPhysicsWorld();
  for (auto _ : state) {
    for (int column = 0; column < 32; ++column) {
      for (int row = 0; row < 32; ++row) {
        // Rays go through the centres of 128-unit squares: columns 0 to 31 give x from 64 to 4032,
        // and rows do the same for y, making 32 x 32 = 1024 casts.
        const float x = 64.0f + 128.0f * column;
        const float y = 64.0f + 128.0f * row;
        NiPoint3 hit;
        benchmark::DoNotOptimize(world->CastRay(NiPoint3(x, y, 100000.0f), NiPoint3(x, y, -1000.0f), hit));
      }
    }
  }
}

}  // namespace

BENCHMARK(BM_AttachGridWithLandCollision)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildGridMeshesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectMaxHeightData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRayCasts)->Unit(benchmark::kMillisecond);
