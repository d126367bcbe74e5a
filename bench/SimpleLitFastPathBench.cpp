// Frame time of the lit, textured scene of the lit-scene benchmark (4,096
// boxes in a 64 x 64 grid, lit by the sun) whose lighting properties file
// their one pass under the simple-lit technique 0x1200002D: culled,
// accumulated and drawn through the batch renderer with the simple-lit fast
// path on, against the same frames with the fast path off (the ordinary
// walk: the lighting shader's set-up per pass), in the same run. Counters
// split each frame: submit_cpu_ms, the processor time of the calling thread
// for the cull, the accumulation and the draw calls (the walk itself, with
// the driver's per-draw work), and finish_ms, the wait for the drawing.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "LitSceneBenchSupport.h"
#include "QXShader/QXLight.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/Shaders/QXLightingShader.h"
#include "QXShader/Shaders/QXSimpleLitPasses.h"

namespace {

using LitSceneBench::Scene;

double ThreadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A lighting property whose passes in every render mode are one pass under
// the simple-lit technique, lit by the main shadow scene node's sun.
class SimpleLitProperty : public QXLightingShaderProperty {
 public:
  QXRenderPass** GetRenderPasses(NiGeometry* geometry, int32_t, QXShaderAccumulator* accumulator) override {
    QXRenderPass** list = GetRenderPassList();
    if (*list == nullptr) {
      QXLight* sun = accumulator != nullptr && accumulator->m_pShadowSceneNode != nullptr
                         ? accumulator->m_pShadowSceneNode->GetSunLight()
                         : nullptr;
      AddRenderPass(list, QXLightingShader::GetShader(), this, geometry, QXSimpleLitPasses::kFirstTechnique,
                    sun != nullptr ? 1 : 0, sun, nullptr, nullptr, nullptr);
    }
    return list;
  }
};

NiPointer<QXLightingShaderProperty> MakeSimpleLitProperty() { return new SimpleLitProperty; }

Scene& GetScene() {
  static Scene* s_scene = [] {
    auto* scene = new Scene("tarnwick-simplelit-bench", &MakeSimpleLitProperty);
    if (scene->m_renderer != nullptr) scene->Finish();
    return scene;
  }();
  return *s_scene;
}

void Frames(benchmark::State& state, bool fastPath) {
  Scene& scene = GetScene();
  if (!scene.m_ok) {
    state.SkipWithError("no GL device");
    return;
  }
  QXSimpleLitPasses::SetFastPathEnabled(fastPath);
  uint32_t pixel = 0;
  double submit = 0.0, finish = 0.0;
  for (auto _ : state) {
    const double before = ThreadMilliseconds();
    scene.SubmitEngineFrame();
    const auto submitted = std::chrono::steady_clock::now();
    submit += ThreadMilliseconds() - before;
    pixel = scene.ReadPixel();
    finish += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - submitted).count();
  }
  QXSimpleLitPasses::SetFastPathEnabled(true);
  benchmark::DoNotOptimize(pixel);
  state.counters["passes"] = static_cast<double>(scene.m_accumulator->GetStatistics().m_uiPassesRegistered);
  const double frames = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
  state.counters["submit_cpu_ms"] = submit / frames;
  state.counters["finish_ms"] = finish / frames;
}

void BM_SimpleLitFrameFastPath(benchmark::State& state) { Frames(state, true); }
void BM_SimpleLitFrameOrdinaryWalk(benchmark::State& state) { Frames(state, false); }

}  // namespace

BENCHMARK(BM_SimpleLitFrameFastPath)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SimpleLitFrameOrdinaryWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);
