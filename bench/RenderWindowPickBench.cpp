// Picking in the render window: VLTRenderWindow::PickAt at client points over
// an interior cell of 2,000 references (each a box of 12 triangles under its
// fade node, 24,000 triangles), with a module choosing the nearest hit that
// belongs to a reference as the reference module does, against a brute-force
// ray-triangle test over the same triangles in world space, for the same
// rays, in the same run. Both sort their hits by distance and name the
// reference of the nearest one; the set-up checks that they agree.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "Gamebryo/CoreLibs/NiCollision/NiPick.h"
#include "Mondrel/QRNForms/EditorDialogs.h"
#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowCamera.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Mondrel/misc/Startup/EditorSceneRoots.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Objects/ObjectFormFactories.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/WorldFormFactories.h"
#include "QXMain/QXStream.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXRendererSetup.h"
#include "QXShader/QXShaderSDM.h"
#include "tools/SampleData/SampleBox.h"

namespace {

// Builds one scene lazily and times two ways of finding the reference under a client point against
// it. The constructor of PickScene fills the cell, copies each box's triangles into world space,
// turns a grid of client points into rays, and sets m_ok only once both ways have named the same
// reference for every ray. The two benchmark functions share that scene through GetPickScene and
// test m_ok before anything else, because a constructor that gave up leaves the point list empty
// or partly filled. The order in the constructor matters: world transforms must be updated before
// triangles are copied, and the camera placed before rays are made.
constexpr int kColumns = 50;
constexpr int kRows = 40;  // 50 x 40 = 2,000 references
constexpr float kSpacing = 80.0f;
constexpr int kPointSide = 8;  // 64 client points, picked in turn

// The nearest hit that belongs to a reference, as the reference module takes it.
class PickBenchModule : public VLTRenderWindowEditModule {
 public:
  PickBenchModule() : VLTRenderWindowEditModule("PickBenchModule") {}
  // Relies on the results being ordered nearest first, so the first acceptable record is the
  // answer. Null records and hits on nodes that belong to no reference are passed over; with none
  // left the pick has no target.
  NiPick::Record* GetPickTarget(const NiPick::Results& results) override {
    for (uint32_t i = 0; i < results.GetValidCount(); ++i) {
      NiPick::Record* record = results.GetAt(i);
      if (record != nullptr && QRNObjectREFR::FindForNode(record->GetAVObject()) != nullptr) return record;
    }
    return nullptr;
  }
};

class PickBenchFactory : public VLTRenderWindowEditModuleFactory {
 public:
  // Each call makes a fresh module, and the factory keeps no pointer to it.
  VLTRenderWindowEditModule* Create(VLTRenderWindow*) const override { return new PickBenchModule; }
  const char* GetName() const override { return "PickBenchModule"; }
  bool CanBeCurrent() const override { return true; }
  bool CanBeOverlay() const override { return false; }
};
// Registered by address, so it has to outlive its registration; at namespace scope it lasts as
// long as the process.
const PickBenchFactory g_pickBenchFactory;

// One corner and the two edges leaving it, which is the form the ray test uses; storing edges
// spares two subtractions per triangle and ray.
struct WorldTriangle {
  NiPoint3 a, edge1, edge2;
  uint32_t owner;  // index into the references
};

struct PickScene {
  std::unique_ptr<VLTRenderWindow> m_window;
  EditorSceneRoots m_roots;
  std::vector<QRNObjectREFR*> m_references;
  std::vector<WorldTriangle> m_triangles;
  std::vector<POINT> m_points;
  // Parallel to m_points: index i in all three is the same client point and its ray.
  std::vector<NiPoint3> m_origins, m_directions;
  // Stays false on every early return of the constructor, and the benchmarks then skip.
  bool m_ok = false;

  PickScene() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tarnwick-renderwindow-pick-bench";
    std::filesystem::create_directories(folder);
    // Changes the working directory of the whole process, so relative paths resolve in this folder
    // from here on.
    std::filesystem::current_path(folder);
    QXStream::RegisterBlockTypes();
    RegisterWorldFormFactories();
    RegisterObjectFormFactories();
    RegisterEditorResources();
    RegisterEditorDialogs();
    QXShaderSDM::Startup();
    WNDCLASSA dialogClass = {};
    // Registers a copy of the system dialog class under a second name, before Show makes the
    // window.
    if (GetClassInfoA(nullptr, "#32770", &dialogClass)) {
      dialogClass.lpszClassName = "MonitorClass";
      RegisterClassA(&dialogClass);
    }
    m_window = std::make_unique<VLTRenderWindow>();
    m_window->Show(nullptr, nullptr);
    if (QXRendererSetup::GetRenderer() == nullptr || m_window->GetViewport() == nullptr) return;
    CreateEditorSceneRoots(m_roots);
    // The window gets the address of a member, so this object must not move afterwards.
    m_window->SetSceneRoots(&m_roots);
    if (!QRNDataHandler::HasSingleton()) QRNDataHandler::Create();
    QRN::Create(nullptr, m_roots.m_objectRoot, nullptr, m_roots.m_sky, 0);
    QRNObjectCELL* cell = QRNDataHandler::GetSingleton()->NewInteriorCell("PickBenchHall");
    m_window->ShowCell(cell, false);
    VLTRenderWindowEditModuleManager::RegisterEditModuleFactory("PickBenchModule", &g_pickBenchFactory);
    VLTRenderWindowEditModuleManager::Get().SelectModule("PickBenchModule");

    // 2,000 references of the cell, each a box under its own fade node.
    NiPointer<NiTriShapeData> box = SampleData::BuildBoxData(32.0f);
    for (int i = 0; i < kColumns * kRows; ++i) {
      // Integer division and remainder give row and column, centred on the origin. For i = 1234:
      // column 34 gives (34 - 25) * 80 = 720, row 24 gives (24 - 20) * 80 = 320. The grid spans
      // -2000 to 1920 in x and -1600 to 1520 in y.
      const NiPoint3 position((i % kColumns - kColumns / 2) * kSpacing, (i / kColumns - kRows / 2) * kSpacing, 0.0f);
      auto* reference = new QRNObjectREFR();
      reference->SetFormID(0x10000 + static_cast<uint32_t>(i), true);
      cell->AddReference(reference);
      reference->SetPosition({position.x, position.y, position.z});
      NiPointer<QXFadeNode> fade = new QXFadeNode();
      fade->SetOwner(reference);
      // All the shapes share one geometry object; only the fade node's translation tells the boxes
      // apart.
      fade->AttachChild(new NiTriShape(box));
      fade->SetTranslate(position);
      reference->Store3D(fade);
      m_roots.m_objectRoot->AttachChild(fade);
      m_references.push_back(reference);
    }
    // Carries the translations down to the shapes' world transforms, which the triangle copy below
    // reads.
    m_roots.m_sceneRoot->Update(0.0f);
    // The same triangles in world space for the brute-force test.
    for (uint32_t r = 0; r < m_references.size(); ++r) {
      auto* fade = static_cast<NiNode*>(m_references[r]->Get3D());
      // The cast holds because the box shape was the first child attached to the fade node.
      auto* shape = static_cast<NiTriShape*>(fade->GetAt(0));
      const auto* data = static_cast<const NiTriShapeData*>(shape->GetModelData());
      const NiPoint3* vertices = data->GetVertices();
      const uint16_t* list = data->GetTriList();
      const NiTransform& world = shape->GetWorldTransform();
      // Three indices make a triangle; the bound keeps t + 2 inside the list, so an incomplete
      // last triple would be left out.
      for (uint32_t t = 0; t + 2 < data->GetTriListLength(); t += 3) {
        const NiPoint3 a = world * vertices[list[t]];
        m_triangles.push_back(
            WorldTriangle{a, world * vertices[list[t + 1]] - a, world * vertices[list[t + 2]] - a, r});
      }
    }
    // The camera above the middle, looking down at the whole hall.
    VLTRenderWindowCamera* camera = m_window->GetCameraRig();
    camera->SetView(VLTRenderWindowCamera::kTopView);
    camera->LookAt(NiPoint3(0.0f, 0.0f, 0.0f), 5000.0f);
    // Runs one frame before the client size is read, so that points and rays are made for the size
    // the window has settled on.
    SendMessageA(m_window->GetWindow(), WM_TIMER, VLTRenderWindow::kFrameTimer, 0);
    m_roots.m_sceneRoot->Update(0.0f);
    RECT client{};
    GetClientRect(m_window->GetWindow(), &client);
    for (int y = 0; y < kPointSide; ++y)
      for (int x = 0; x < kPointSide; ++x) {
        // The half step takes the middle of each grid square: with a client width of 800, x = 0
        // gives 50 and x = 7 gives 750.
        const POINT point{static_cast<LONG>((x + 0.5) * client.right / kPointSide),
                          static_cast<LONG>((y + 0.5) * client.bottom / kPointSide)};
        NiPoint3 origin, direction;
        if (!camera->GetSceneCamera()->WindowPointToRay(point.x, point.y, origin, direction, client.right,
                                                        client.bottom))
          return;
        m_points.push_back(point);
        m_origins.push_back(origin);
        m_directions.push_back(direction);
      }
    // Both ways must name the same reference (or none) at every point.
    int hits = 0;
    for (size_t i = 0; i < m_points.size(); ++i) {
      const int brute = BruteForce(i);
      NiPoint3 hit(0.0f, 0.0f, 0.0f);
      NiAVObject* picked = m_window->PickAt(m_points[i], hit);
      const QRNObjectREFR* owner = picked != nullptr ? QRNObjectREFR::FindForNode(picked) : nullptr;
      // A pick that finds nothing and a pick whose node has no reference both count as null,
      // matching a brute-force result of -1.
      if (owner != (brute >= 0 ? m_references[size_t(brute)] : nullptr)) return;
      hits += brute >= 0;
    }
    // Agreement on nothing but misses would prove little, so at least one ray must hit.
    m_ok = hits > 0;
  }

  // Every triangle the ray meets (Moller-Trumbore), sorted by distance; the
  // index of the nearest one's reference, or -1.
  int BruteForce(size_t ray) const {
    const NiPoint3& origin = m_origins[ray];
    const NiPoint3& direction = m_directions[ray];
    std::vector<std::pair<float, uint32_t>> found;
    for (const WorldTriangle& t : m_triangles) {
      const NiPoint3 p = direction.Cross(t.edge2);
      const float det = t.edge1.Dot(p);
      // A determinant near zero means the ray runs parallel to the triangle. Taking the absolute
      // value keeps triangles facing either way.
      if (std::fabs(det) < 1e-8f) continue;
      const float inverse = 1.0f / det;
      const NiPoint3 s = origin - t.a;
      // u and v are the weights of edge1 and edge2 at the hit. With a = (0, 0, 0), edges (1, 0, 0)
      // and (0, 1, 0), origin (0.25, 0.25, 5) and direction (0, 0, -1): det = 1, u = 0.25, v =
      // 0.25 and distance = 5, a hit.
      const float u = s.Dot(p) * inverse;
      if (u < 0.0f || u > 1.0f) continue;
      const NiPoint3 q = s.Cross(t.edge1);
      const float v = direction.Dot(q) * inverse;
      if (v < 0.0f || u + v > 1.0f) continue;
      const float distance = t.edge2.Dot(q) * inverse;
      // Negative distances lie behind the origin. The distance is measured in lengths of the
      // direction vector.
      if (distance >= 0.0f) found.emplace_back(distance, t.owner);
    }
    // Pairs compare by distance first, then by owner, so equal distances resolve to the lower
    // reference index.
    std::sort(found.begin(), found.end());
    return found.empty() ? -1 : static_cast<int>(found.front().second);
  }
};

PickScene& GetPickScene() {
  // Built on the first call, before either timed loop starts, and never deleted, so no window or
  // scene teardown runs at exit. A failed set-up is not tried again.
  static PickScene* s_scene = new PickScene;
  return *s_scene;
}

void BM_RenderWindowPickAt(benchmark::State& state) {
  PickScene& scene = GetPickScene();
  if (!scene.m_ok) {
    state.SkipWithError("no renderer, or the pick and the brute-force test disagree");
    return;
  }
  size_t next = 0;
  for (auto _ : state) {
    NiPoint3 hit(0.0f, 0.0f, 0.0f);
    benchmark::DoNotOptimize(scene.m_window->PickAt(scene.m_points[next], hit));
    // Wraps after the last point, so the time is an average over cheap and costly rays; the
    // brute-force loop walks the same order from the same start.
    next = (next + 1) % scene.m_points.size();
  }
  state.counters["triangles"] = static_cast<double>(scene.m_triangles.size());
}
BENCHMARK(BM_RenderWindowPickAt)->Unit(benchmark::kMicrosecond);

void BM_BruteForceRayTriangles(benchmark::State& state) {
  PickScene& scene = GetPickScene();
  if (!scene.m_ok) {
    state.SkipWithError("no renderer, or the pick and the brute-force test disagree");
    return;
  }
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scene.BruteForce(next));
    next = (next + 1) % scene.m_points.size();
  }
  state.counters["triangles"] = static_cast<double>(scene.m_triangles.size());
}
BENCHMARK(BM_BruteForceRayTriangles)->Unit(benchmark::kMicrosecond);

}  // namespace
