// The culling process brackets ordered subtrees with the accumulator's
// grouping alphas, and keeps its task, full-processing and distance-fade bytes.

#include "ShaderTestSupport.h"

#include "Platform/Gamebryo/NiCamera.h"
#include "QXMain/QXCullingProcess.h"
#include "QXShader/QXBatchRenderer.h"

using namespace ShaderTest;

TEST(QXCullingGrouping, AnOrderedSubtreeOpensAndClosesAGroupingEntryOfTheAccumulator) {
  QXShaderSDM::Startup();
  NiPointer<QXShaderAccumulator> accumulator = new QXShaderAccumulator(QXBatchRenderer::kCreateMain, 1);
  NiPointer<NiCamera> camera = new NiCamera;
  camera->Update(0.0f);
  accumulator->StartAccumulating(camera);
  QXCullingProcess process(nullptr);
  process.SetAccumulator(accumulator);
  NiBound bound;
  bound.SetCenterAndRadius(NiPoint3(20, 0, 0), 2.0f);
  process.BeginGroupingAlphas(bound, true);
  QXBatchRenderer* renderer = accumulator->GetBatchRenderer();
  ASSERT_NE(renderer->GetOpenGroupingEntry(), nullptr);
  EXPECT_FLOAT_EQ(renderer->GetOpenGroupingEntry()->m_fDepth, 20.0f);
  EXPECT_FALSE(renderer->GetOpenGroupingEntry()->IsListMode());
  process.EndGroupingAlphas();
  EXPECT_EQ(renderer->GetOpenGroupingEntry(), nullptr);
  EXPECT_EQ(renderer->GetGroupingNesting(), 0);
  process.SetAccumulator(nullptr);

  EXPECT_EQ(process.GetTaskFlag(), 0);
  EXPECT_EQ(process.GetFullProcessing(), 0);
  process.SetTaskFlag(1);
  process.SetFullProcessing(1);
  process.SetDistanceFade(0);
  EXPECT_EQ(process.GetTaskFlag(), 1);
  EXPECT_EQ(process.GetFullProcessing(), 1);
  EXPECT_EQ(process.GetDistanceFade(), 0);
}
