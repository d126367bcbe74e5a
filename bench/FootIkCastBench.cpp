// 300 frames of 100 foot-IK graphs casting four rays each (two feet, two
// rays a foot) through their CachedRaycastData into a world of one ground
// slab, against the same rays cast straight into the kit world (one Bullet
// ray test each, no reference lookup, filter or normal check).

#include <benchmark/benchmark.h>

#include <vector>

#include "QRNShared/Animation/AnimationSystemUtils.h"
#include "QRNShared/Animation/VLTFootIkRaycastInterfaceDB.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/QXFadeNode.h"
#include "tests/QRNShared/Havok/PlacedBoxReference.h"

namespace {

// Both benchmarks share one scene, built by the first FootIkBench() call and kept until the
// process exits. FootIkBenchFrame generates the rays and hands each to a callable that returns 1
// for a hit and 0 for a miss, so the two sides differ only in that callable. One iteration casts
// 100 graphs x 4 rays x 300 frames = 120,000 rays. The scene is fetched before the timing loop,
// which keeps its construction out of the result, and the hits counter shows whether both sides
// struck equally often.
constexpr int kFootIkBenchGraphs = 100;
constexpr int kFootIkBenchFrames = 300;

using FootIkBenchBody = PlacedBoxReference;

FootIkBenchBody FootIkBenchPlace(phxWorld* world, QRNForm* base, const NiPoint3& at, const hkVector4& half,
                                 uint32_t filter) {
  return PlaceBoxReference(world, base, at, half, hkpMotionType::MOTION_FIXED, 0.0f, filter);
}

struct FootIkBenchScene {
  // Physics is initialised before the world is made, and the animation system before the raycast
  // singleton is used; keep that order when adding to the scene.
  FootIkBenchScene() {
    InitMessageHandler(true, false, true, true, nullptr);
    phxWorld::InitPhysics();
    // The frame's pick-time limit would refuse most casts of a long run.
    phxWorld::SetUnlimitedPicking(true);
    InitAnimationSystem();
    world = new phxWorld(hkpWorldCinfo());
    // The half extents are in physics units of about 70 game units, so a centre at z = -70 with a
    // half height of 1 puts the top at about z = 0, between the ends of every ray.
    ground = FootIkBenchPlace(world, &base, NiPoint3(0, 0, -70), {40, 40, 1, 0}, 1);  // layer 1, no group
    for (int i = 0; i < kFootIkBenchGraphs; ++i) {
      // A 10 x 10 grid with 200 units between graphs: graph 37 gets x = 7 * 200 - 1000 = 400 and y
      // = 3 * 200 - 1000 = -400. At z = 2000 the bodies are far above the rays, which start no
      // higher than 50.
      const NiPoint3 at(float(i % 10) * 200.0f - 1000.0f, float(i / 10) * 200.0f - 1000.0f, 2000.0f);
      characters.push_back(FootIkBenchPlace(world, &base, at, {0.2f, 0.2f, 0.2f, 0}, (uint32_t(12) << 16) | 8u));
      graphs.emplace_back(new QXhkbAnimationGraph(nullptr, false));
      QXPointerHandle<QRNObjectREFR> handle;
      characters.back().reference->GetHandle(handle);
      VLTFootIkRaycastInterfaceDB::GetSingleton()->RegisterGraph(graphs.back().Get(), handle.GetValue());
      feet.emplace_back(at.x, at.y, 0.0f);
    }
  }
  // Members are destroyed only after this body has run, so the graphs, bodies and world are all
  // still there to be taken apart.
  ~FootIkBenchScene() {
    for (const QXhkbAnimationGraphPtr& graph : graphs) VLTFootIkRaycastInterfaceDB::GetSingleton()->UnregisterGraph(graph.Get());
    for (FootIkBenchBody& body : characters) {
      world->RemoveObject(body.collision);
      body.reference->Set3D(nullptr, false);
    }
    world->RemoveObject(ground.collision);
    ground.reference->Set3D(nullptr, false);
    ShutdownAnimationSystem();
  }
  // Declared first and therefore destroyed last, because every body is placed with its address.
  QRNObjectACTI base;
  NiPointer<phxWorld> world;
  FootIkBenchBody ground;
  std::vector<FootIkBenchBody> characters;
  std::vector<QXhkbAnimationGraphPtr> graphs;
  std::vector<NiPoint3> feet;
};

FootIkBenchScene& FootIkBench() {
  static FootIkBenchScene scene;
  return scene;
}

// The four rays of graph i: two feet 20 units apart, each cast from 50 above
// to 50 below the ground and from 10 above to 10 below.
template <class Cast>
int FootIkBenchFrame(Cast cast) {
  int hits = 0;
  FootIkBenchScene& scene = FootIkBench();
  for (int i = 0; i < kFootIkBenchGraphs; ++i) {
    const NiPoint3& foot = scene.feet[size_t(i)];
    for (float side : {-10.0f, 10.0f})
      for (float reach : {50.0f, 10.0f})
        hits += cast(i, hkVector4{foot.x + side, foot.y, reach, 0}, hkVector4{foot.x + side, foot.y, -reach, 0});
  }
  return hits;
}

void BM_FootIkCastsThroughCachedRaycastData(benchmark::State& state) {
  FootIkBenchScene& scene = FootIkBench();
  // Looked up once per graph, outside the timing, so that only castRay is measured and not the
  // database lookup.
  std::vector<hkaRaycastInterface*> casters;
  for (const QXhkbAnimationGraphPtr& graph : scene.graphs)
    casters.push_back(VLTFootIkRaycastInterfaceDB::GetSingleton()->GetRaycastInterface(VLTFootIkRaycastInterfaceDB::KeyOf(graph.Get())));
  for (auto _ : state) {
    int hits = 0;
    for (int frame = 0; frame < kFootIkBenchFrames; ++frame)
      hits += FootIkBenchFrame([&](int i, const hkVector4& from, const hkVector4& to) {
        float fraction = 0;
        hkVector4 normal;
        return casters[size_t(i)]->castRay(from, to, fraction, normal) ? 1 : 0;
      });
    benchmark::DoNotOptimize(hits);
    state.counters["hits"] = double(hits);
  }
}

void BM_FootIkCastsStraightIntoTheWorld(benchmark::State& state) {
  FootIkBenchScene& scene = FootIkBench();
  const hkpWorld* kitWorld = scene.world->GetWorld();
  // The kit world is addressed in physics units: a ray end at z = 50 becomes about 0.714.
  const float toPhysics = 1.0f / 69.99125f;
  for (auto _ : state) {
    int hits = 0;
    for (int frame = 0; frame < kFootIkBenchFrames; ++frame)
      hits += FootIkBenchFrame([&](int, const hkVector4& from, const hkVector4& to) {
        hkpWorld::RayHit hit;
        return kitWorld->castRay({from.x * toPhysics, from.y * toPhysics, from.z * toPhysics, 0},
                                 {to.x * toPhysics, to.y * toPhysics, to.z * toPhysics, 0}, hit)
                   ? 1
                   : 0;
      });
    benchmark::DoNotOptimize(hits);
    state.counters["hits"] = double(hits);
  }
}

}  // namespace

BENCHMARK(BM_FootIkCastsThroughCachedRaycastData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FootIkCastsStraightIntoTheWorld)->Unit(benchmark::kMillisecond);
