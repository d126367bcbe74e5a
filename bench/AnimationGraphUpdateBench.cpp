// 300 frames of 200 graphs of the sample behaviour project, their models
// spread from 100 to 3,000 units from the camera: the distance-stepped
// update (interpolating between steps far away), against the same graphs
// stepped fully every frame, against sampling the idle clip straight into
// the bones.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "BehaviorBenchSupport.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Havok/hkaInterleavedUncompressedAnimation.h"
#include "Platform/Havok/hkbAnimationBindingSet.h"
#include "Platform/Havok/hkbCharacter.h"
#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXAnimation/QXhkbUtils.h"

namespace {

constexpr int kGraphBenchGraphs = 200;
constexpr int kGraphBenchFrames = 300;

// Builds the graphs and their models once per benchmark run, outside the timed loop. m_folder is
// declared first, so the resource system and the sample files are ready before the constructor
// body loads a graph, and are taken down only after the graphs and models are gone.
struct GraphBenchScene {
  GraphBenchScene() : m_folder("tarnwick-graph-update-bench") {
    for (int i = 0; i < kGraphBenchGraphs; ++i) {
      NiPointer<NiNode> model = new NiNode;
      NiNode* bip = new NiNode;
      bip->SetName("Bip01");
      NiNode* spine = new NiNode;
      spine->SetName("Bip01 Spine");
      NiNode* head = new NiNode;
      head->SetName("Bip01 Head");
      model->AttachChild(bip);
      bip->AttachChild(spine);
      spine->AttachChild(head);
      // Spreads the models evenly along the x axis: i = 0 gives 100 units, i = 199 gives 3,000.
      // With the camera at the origin, x is the distance itself.
      const float distance = 100.0f + 2900.0f * float(i) / float(kGraphBenchGraphs - 1);
      model->SetTranslate(NiPoint3(distance, 0, 0));
      model->Update(0.0f);
      // The bound, radius 80, is set by hand because these bare nodes hold no geometry that could
      // give the model a size.
      model->SetWorldBound(NiBound(NiPoint3(distance, 0, 0), 80.0f));
      QXhkbAnimationGraphPtr graph = new QXhkbAnimationGraph(nullptr, false);
      // A graph that fails to load or activate is dropped together with its model, so both vectors
      // keep matching indices. The "graphs" counter then shows fewer than 200, and the times are
      // not comparable with a full run.
      if (!graph->Load(SampleData::kSampleBehaviorProject, true) || !graph->Activate()) continue;
      graph->SetTarget(model);
      m_models.push_back(model);
      m_graphs.push_back(graph);
    }
  }
  // Releases the graphs before the models they target.
  ~GraphBenchScene() {
    m_graphs.clear();
    m_models.clear();
  }

  BehaviorBenchFolder m_folder;
  std::vector<NiPointer<NiNode>> m_models;
  std::vector<QXhkbAnimationGraphPtr> m_graphs;
};

void RunGraphUpdateBench(benchmark::State& state, bool distanceStepped) {
  GraphBenchScene scene;
  const float camera[3] = {0, 0, 0};
  QXhkbAnimationGraph::UpdateData data;
  data.m_timeDelta = 1.0f / 30.0f;
  data.m_cameraPosition = camera;
  // The two flags are always opposite: one run lets distance decide how often a graph steps, the
  // other forces a full step in each frame.
  data.m_useDistanceLOD = distanceStepped;
  data.m_forceFullUpdate = !distanceStepped;
  for (auto _ : state) {
    // One iteration advances each graph by 300 steps of 1/30 s, or 10 seconds. The scene is not
    // rebuilt between iterations, so the graphs carry on from the state they had reached.
    for (int frame = 0; frame < kGraphBenchFrames; ++frame)
      for (QXhkbAnimationGraphPtr& graph : scene.m_graphs) graph->Update(data, nullptr);
  }
  state.counters["graphs"] = double(scene.m_graphs.size());
}

void BM_DistanceSteppedUpdate300FramesOf200Graphs(benchmark::State& state) { RunGraphUpdateBench(state, true); }
void BM_FullStep300FramesOf200Graphs(benchmark::State& state) { RunGraphUpdateBench(state, false); }

// The same idle clip of every graph sampled at the frame's time and copied
// onto the graph's bones: no graph, no blending, no events.
void BM_DirectSampling300FramesOf200Graphs(benchmark::State& state) {
  GraphBenchScene scene;
  // Both buffers live outside the loops, so their storage can be reused from one graph to the
  // next.
  std::vector<hkQsTransform> pose;
  std::vector<float> floats;
  for (auto _ : state) {
    for (int frame = 0; frame < kGraphBenchFrames; ++frame) {
      const float time = float(frame) / 30.0f;
      for (QXhkbAnimationGraphPtr& graph : scene.m_graphs) {
        const hkbAnimationBindingSet* set = graph->GetCharacter()->GetSetup()->GetAnimationBindingSet();
        // Takes the first entry of the binding set. Each link of the chain may be null, and such a
        // graph is skipped without being counted, so it would make this baseline look cheaper.
        const hkbAnimationBindingWithTriggers* entry = set != nullptr ? set->Get(0) : nullptr;
        const hkaAnimationBinding* binding = entry != nullptr ? entry->GetBinding() : nullptr;
        if (binding == nullptr || binding->m_animation == nullptr) continue;
        // A clip of zero length is treated as one second long, because fmod by 0 gives NaN.
        // Otherwise the time wraps: 9.5 s into a 2 s clip samples at 1.5 s.
        const float duration = binding->m_animation->m_duration > 0 ? binding->m_animation->m_duration : 1.0f;
        binding->m_animation->SampleTracks(std::fmod(time, duration), pose, floats);
        QXhkbUtils::CopyPoseToBones(pose, pose.size(), graph->GetBoneMap());
      }
    }
    benchmark::DoNotOptimize(pose.data());
  }
  state.counters["graphs"] = double(scene.m_graphs.size());
}

}  // namespace

BENCHMARK(BM_DistanceSteppedUpdate300FramesOf200Graphs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullStep300FramesOf200Graphs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectSampling300FramesOf200Graphs)->Unit(benchmark::kMillisecond);
