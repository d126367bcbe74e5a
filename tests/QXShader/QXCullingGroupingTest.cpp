// The culling process brackets ordered subtrees with the accumulator's
// grouping alphas, and keeps its task, full-processing and distance-fade bytes.

#include "ShaderTestSupport.h"

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXMain/QXCullingProcess.h"
#include "QXShader/QXBatchRenderer.h"

using namespace ShaderTest;

// Drives a QXCullingProcess that feeds a QXShaderAccumulator and checks what reaches the
// accumulator's batch renderer. One test calls the grouping brackets by hand, the other culls a
// small scene and follows a single pass from the property's list into the batch and out through
// the draw. Both start accumulation with a camera before anything is handed over, and both detach
// the accumulator from the process at the end.
TEST(QXCullingGrouping, AnOrderedSubtreeOpensAndClosesAGroupingEntryOfTheAccumulator) {
  QXShaderSDM::Startup();
  NiPointer<QXShaderAccumulator> accumulator = new QXShaderAccumulator(QXBatchRenderer::kCreateMain, 1);
  NiPointer<NiCamera> camera = new NiCamera;
  camera->Update(0.0f);
  accumulator->StartAccumulating(camera);
  QXCullingProcess process(nullptr);
  process.SetAccumulator(accumulator);
  NiBound bound;
  // The default camera sits at the origin and looks along +X, so the entry's depth must be 20, the
  // distance to the bound's centre; measuring to the near side of the sphere would give 18.
  bound.SetCenterAndRadius(NiPoint3(20, 0, 0), 2.0f);
  process.BeginGroupingAlphas(bound, true);
  QXBatchRenderer* renderer = accumulator->GetBatchRenderer();
  ASSERT_NE(renderer->GetOpenGroupingEntry(), nullptr);
  EXPECT_FLOAT_EQ(renderer->GetOpenGroupingEntry()->m_fDepth, 20.0f);
  EXPECT_FALSE(renderer->GetOpenGroupingEntry()->IsListMode());
  process.EndGroupingAlphas();
  EXPECT_EQ(renderer->GetOpenGroupingEntry(), nullptr);
  // The open must be matched by exactly one close: a nesting count left at 1 would mean the group
  // was still open.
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

TEST(QXCullingGrouping, ACulledSceneHandsEachVisibleGeometrysPassesToTheAccumulator) {
  QXShaderSDM::Startup();
  QXShaderAccumulator::FillRenderModeTables();
  NiPointer<RecordingShader> shader = new RecordingShader;
  NiPointer<QXShaderAccumulator> accumulator = new QXShaderAccumulator(QXBatchRenderer::kCreateMain, 1);
  NiPointer<NiCamera> camera = new NiCamera;
  camera->Update(0.0f);
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiTriShape> shape = MakeShape("seen");
  NiPointer<TestProperty> property = new TestProperty;
  shape->SetShaderProperty(property);
  // The pass is put on the property's list by hand under technique 77, so its place in the batch
  // renderer can be looked up by that number below.
  QXRenderPass* pass = QXShaderProperty::AddRenderPass(property->GetRenderPassList(), shader, property, shape, 77, 0);
  root->AttachChild(shape);
  root->Update(0.0f);
  QXCullingProcess process(nullptr);
  process.SetAccumulator(accumulator);
  process.SetCullingMode(QXCullingProcess::CULL_ALLPASS);
  accumulator->StartAccumulating(camera);
  process.CullScene(camera, root, nullptr);
  EXPECT_EQ(property->m_asked, 1);
  // The in-use mark is 1 while the pass waits in the batch and goes back to 0 once the batch is
  // drawn and cleared.
  EXPECT_EQ(pass->m_ucInUse, 1);
  EXPECT_EQ(accumulator->GetBatchRenderer()->GetSubListHead(77, 0), pass);
  // Emptied here so that the list compared below holds the draw's own calls: technique 77, the
  // material, then the geometry named seen.
  Calls().clear();
  accumulator->FinishAccumulating();  // the fixed order draws the batch and clears it
  EXPECT_EQ(Calls(), (std::vector<std::string>{"T77", "M0", "Gseen"}));
  EXPECT_EQ(pass->m_ucInUse, 0);
  process.SetAccumulator(nullptr);
}
