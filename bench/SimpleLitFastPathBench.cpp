// Frame time of the lit, textured scene of the lit-scene benchmark (4,096
// boxes in a 64 x 64 grid, lit by the sun) whose lighting properties file
// their one pass under the simple-lit technique 0x1200002D: culled,
// accumulated and drawn through the batch renderer with the simple-lit fast
// path on, against the same frames with the fast path off (the ordinary
// walk: the lighting shader's set-up per pass), in the same run.

#include <benchmark/benchmark.h>

#include "LitSceneBenchSupport.h"
#include "QXShader/QXLight.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/Shaders/QXLightingShader.h"
#include "QXShader/Shaders/QXSimpleLitPasses.h"

namespace {

using LitSceneBench::Scene;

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
  for (auto _ : state) pixel = scene.EngineFrame();
  QXSimpleLitPasses::SetFastPathEnabled(true);
  benchmark::DoNotOptimize(pixel);
  state.counters["passes"] = static_cast<double>(scene.m_accumulator->GetStatistics().m_uiPassesRegistered);
}

void BM_SimpleLitFrameFastPath(benchmark::State& state) { Frames(state, true); }
void BM_SimpleLitFrameOrdinaryWalk(benchmark::State& state) { Frames(state, false); }

}  // namespace

BENCHMARK(BM_SimpleLitFrameFastPath)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SimpleLitFrameOrdinaryWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);
