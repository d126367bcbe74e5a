// Culling a generated scene of 100,000 objects in 1,000 multibound nodes (a
// 40 x 25 grid of 100-unit cells, 100 small shapes per cell, each cell's
// children culled together by its box shape) with the engine's culling
// process, against a brute-force sphere-versus-frustum loop over the same
// 100,000 bounds. The camera stands at the grid's near edge looking across
// it, 90 degrees wide: seeing 1,000 units ahead (the loaded cells' reach)
// the multibounds hide nine objects in ten; seeing 2,000 ahead, four in ten
// are in view. The visible counter is the number of objects each method
// keeps; both keep the same ones.
//
// The second scene is one a room-and-portal culler exists for: the same grid
// of cells as rooms (a building of 1,000 rooms), the camera in the first room
// of the middle column, the portal ahead of it open and every other portal
// closed, so that only two rooms are seen. Each pass does the traversal's
// work (the camera's room seen directly, the next one through the portal)
// and culls the scene; the brute-force loop tests every object's sphere
// against the camera frustum as before.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiFrustumPlanes.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiVisibleArray.h"
#include "QXMain/QXCompoundFrustum.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXMain/QXPortal.h"
#include "QXMain/QXPortalGraphEntry.h"

namespace {

constexpr int kColumns = 40;
constexpr int kRows = 25;
constexpr int kPerCell = 100;
constexpr float kCell = 100.0f;

// The grid of cells shared by both scenes: each cell a node of type Cell with
// its box as multibound and 100 small shapes, whose bounds are kept for the
// brute-force loop. The cameras look along +Y from at, 90 degrees wide.
struct Scene {
  NiNodePtr m_root;
  NiCameraPtr m_camera;     // far 1,000
  NiCameraPtr m_farCamera;  // far 2,000
  std::vector<NiBound> m_bounds;
  std::vector<QXMultiBoundNode*> m_cells;  // column by column

  template <class Cell>
  void Build(const NiPoint3& at) {
    m_root = new NiNode;
    uint32_t seed = 12345;
    auto random = [&seed]() {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int column = 0; column < kColumns; ++column) {
      for (int row = 0; row < kRows; ++row) {
        const NiPoint3 corner((column - kColumns / 2) * kCell, row * kCell, 0.0f);
        NiPointer<Cell> cell = new Cell;
        QXMultiBoundPtr holder = new QXMultiBound;
        holder->SetShape(new QXMultiBoundAABB(corner + NiPoint3(kCell / 2, kCell / 2, 0), NiPoint3(kCell / 2, kCell / 2, 10)));
        cell->SetMultiBound(holder);
        for (int i = 0; i < kPerCell; ++i) {
          NiPointer<NiTriShape> shape = static_cast<NiTriShape*>(NiTriShape::CreateObject());
          const NiBound bound(corner + NiPoint3(random() * kCell, random() * kCell, random() * 10 - 5), 1.0f);
          shape->SetWorldBound(bound);
          m_bounds.push_back(bound);
          cell->AttachChild(shape);
        }
        cell->UpdateWorldBound();
        m_cells.push_back(cell);
        m_root->AttachChild(cell);
      }
    }
    m_root->UpdateWorldBound();
    m_camera = MakeCamera(at, 1000.0f);
    m_farCamera = MakeCamera(at, 2000.0f);
  }

  static NiCameraPtr MakeCamera(const NiPoint3& at, float farDistance) {
    NiCameraPtr camera = new NiCamera;
    camera->SetRotate(NiMatrix3(NiPoint3(0, 0, 1), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)));
    camera->SetTranslate(at);
    camera->SetViewFrustum(NiFrustum(-1, 1, 0.5f, -0.5f, 1, farDistance));
    camera->Update(0.0f);
    return camera;
  }
};

Scene& GetScene() {
  static Scene* scene = [] {
    Scene* built = new Scene;
    built->Build<QXMultiBoundNode>(NiPoint3(0, -10, 5));
    return built;
  }();
  return *scene;
}

// The rooms of the middle column's first two cells and the portal between them.
struct RoomScene : Scene {
  QXMultiBoundRoom* m_cameraRoom = nullptr;
  QXMultiBoundRoom* m_nextRoom = nullptr;
  QXPortalPtr m_portal;  // in the wall at y = 100

  RoomScene() {
    Build<QXMultiBoundRoom>(NiPoint3(kCell / 2, 10, 5));
    m_cameraRoom = static_cast<QXMultiBoundRoom*>(m_cells[(kColumns / 2) * kRows]);
    m_nextRoom = static_cast<QXMultiBoundRoom*>(m_cells[(kColumns / 2) * kRows + 1]);
    // A 20 x 10 opening in the middle of the wall between the two rooms.
    m_portal = new QXPortal(NiPoint3(kCell / 2, kCell, 0), 10.0f, 5.0f, NiMatrix3::IDENTITY);
    m_portal->SetRooms(m_cameraRoom, m_nextRoom);
  }
};

RoomScene& GetRoomScene() {
  static RoomScene* scene = new RoomScene;
  return *scene;
}

void CullRepeatedly(benchmark::State& state, Scene& scene, const NiCamera* camera, QXCullingProcess& process,
                    void (*beforePass)(QXCullingProcess&)) {
  NiVisibleArray visible;
  float frame = 0.0f;
  for (auto _ : state) {
    if (beforePass) beforePass(process);
    visible.RemoveAll();
    QXMultiBoundNode::SetCurrentFrameStamp(frame += 1.0f);
    process.CullScene(camera, scene.m_root, &visible);
    benchmark::DoNotOptimize(visible.GetCount());
  }
  state.counters["visible"] = visible.GetCount();
}

void BruteForceRepeatedly(benchmark::State& state, const Scene& scene, const NiCamera* camera) {
  const NiFrustumPlanes planes(*camera);
  uint32_t visible = 0;
  for (auto _ : state) {
    visible = 0;
    for (const NiBound& bound : scene.m_bounds) {
      bool inside = true;
      for (uint32_t i = 0; i < NiFrustumPlanes::MAX_PLANES && inside; ++i) {
        if (planes.GetPlane(i).WhichSide(bound) == NiPlane::NEGATIVE_SIDE) inside = false;
      }
      visible += inside ? 1 : 0;
    }
    benchmark::DoNotOptimize(visible);
  }
  state.counters["visible"] = visible;
}

void BM_CullingProcessOverMultiboundCells(benchmark::State& state) {
  QXCullingProcess process(nullptr);
  CullRepeatedly(state, GetScene(), GetScene().m_camera, process, nullptr);
}
BENCHMARK(BM_CullingProcessOverMultiboundCells)->Unit(benchmark::kMillisecond);

void BM_BruteForceSpheresAgainstFrustum(benchmark::State& state) {
  BruteForceRepeatedly(state, GetScene(), GetScene().m_camera);
}
BENCHMARK(BM_BruteForceSpheresAgainstFrustum)->Unit(benchmark::kMillisecond);

void BM_CullingProcessOverMultiboundCellsSeenFar(benchmark::State& state) {
  QXCullingProcess process(nullptr);
  CullRepeatedly(state, GetScene(), GetScene().m_farCamera, process, nullptr);
}
BENCHMARK(BM_CullingProcessOverMultiboundCellsSeenFar)->Unit(benchmark::kMillisecond);

void BM_BruteForceSpheresSeenFar(benchmark::State& state) {
  BruteForceRepeatedly(state, GetScene(), GetScene().m_farCamera);
}
BENCHMARK(BM_BruteForceSpheresSeenFar)->Unit(benchmark::kMillisecond);

// The portal traversal's result for this camera: the camera's room seen
// directly, the next one through the open portal.
void SeeTwoRooms(QXCullingProcess& process) {
  RoomScene& scene = GetRoomScene();
  QXPortalGraphEntry* entry = process.GetPortalGraphEntry();
  entry->Clear();
  QXCompoundFrustum* direct = QXCompoundFrustum::Acquire();
  direct->Reset(scene.m_farCamera);
  entry->SetRoomFrustum(scene.m_cameraRoom, direct);
  QXCompoundFrustum* through = QXCompoundFrustum::Acquire();
  through->Reset(scene.m_farCamera);
  through->AddPortalFrustum(*scene.m_portal);
  entry->SetRoomFrustum(scene.m_nextRoom, through);
}

void BM_CullingProcessOverRooms(benchmark::State& state) {
  QXCullingProcess process(nullptr);
  process.SetPortalGraphEntry(new QXPortalGraphEntry);
  CullRepeatedly(state, GetRoomScene(), GetRoomScene().m_farCamera, process, SeeTwoRooms);
}
BENCHMARK(BM_CullingProcessOverRooms)->Unit(benchmark::kMillisecond);

void BM_BruteForceSpheresOverRooms(benchmark::State& state) {
  BruteForceRepeatedly(state, GetRoomScene(), GetRoomScene().m_farCamera);
}
BENCHMARK(BM_BruteForceSpheresOverRooms)->Unit(benchmark::kMillisecond);

}  // namespace
