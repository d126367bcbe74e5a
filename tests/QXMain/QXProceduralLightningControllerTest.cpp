/*
 * Drives QXProceduralLightningController through its switches and values and checks the bolt it
 * hangs on the target node, as well as its interpolator slots, streaming and cloning. A bolt takes
 * two updates: the first sees the generation switch go on and starts a task, and once that task is
 * done a later one attaches the shape and tells the listeners. The fixture therefore steps time,
 * waits for the tasklet group and steps again. Slots 0 and 1 hold the generation and mutation
 * switches, slots 2 to 8 the float values.
 */
#include "QXMain/QXProceduralLightningController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CullingTestSupport.h"
#include "ModelStreamTestSupport.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiBlendBoolInterpolator.h"
#include "Platform/Gamebryo/NiBlendFloatInterpolator.h"
#include "Platform/Gamebryo/NiBoolTimelineInterpolator.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiFloatInterpolator.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXMain/QXStream.h"

namespace {

// A stand-in for the renderer's shader property.
class TestShaderProperty : public NiProperty {
 public:
  int Type() const override { return SHADE; }
  // A new object per clone gives the bolt's property another address than the template's, which
  // the generation test compares.
  NiObject* CreateClone(NiCloningProcess&) override { return new TestShaderProperty; }
};

// Records the shapes the controller announces, both when a bolt is attached and when it is
// mutated. The plain pointers don't keep the shapes alive.
class ShapeCounter : public QXTEventSink<NiTriShape> {
 public:
  QXEventResult ProcessEvent(const NiTriShape* shape, QXTEventSource<NiTriShape>*) override {
    m_shapes.push_back(shape);
    return QXEventResult::Continue;
  }
  std::vector<const NiTriShape*> m_shapes;
};

class QXProceduralLightningControllerTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite. Block types have to be registered before a stream can load
  // them, and the tasklet manager has to run for generation tasks to finish.
  static void SetUpTestSuite() {
    QXStream::RegisterBlockTypes();
    QXTaskletManager::GetSingleton()->Start();
  }

  void SetUp() override {
    m_node = new NiNode;
    // This child, at index 0, is the template from which bolts get their shader and alpha
    // properties.
    NiTriShape* templateShape = new NiTriShape(new NiTriShapeData);
    templateShape->AttachProperty(new TestShaderProperty);
    templateShape->AttachProperty(new NiAlphaProperty);
    m_node->AttachChild(templateShape);
    m_controller = new QXProceduralLightningController;
    m_controller->SetTarget(m_node);
    m_controller->SetActive(true);
    SetSwitch(QXProceduralLightningController::GENERATION, false);
    SetSwitch(QXProceduralLightningController::MUTATION, false);
    // Values for slots 2 to 8 in order, so the loop adds 2 to skip the switches. Slot 2 gives
    // subdivision 3, slot 7 width 2 and slot 8 arc offset 8.
    const float values[] = {3.0f, 2.0f, 1.0f, 50.0f, 5.0f, 2.0f, 8.0f};
    for (uint16_t i = 0; i < 7; ++i) {
      m_floats[i] = new NiFloatInterpolator(values[i]);
      m_controller->SetInterpolator(m_floats[i], static_cast<uint16_t>(i + 2));
    }
    m_controller->GetShapeListeners().AddEventSink(&m_listener);
  }
  // The listener is declared after the controller and so is destroyed first; taking it out here
  // keeps the controller from holding a dead sink.
  void TearDown() override { m_controller->GetShapeListeners().UnregisterSink(&m_listener); }

  void SetSwitch(uint16_t index, bool on) {
    m_controller->SetInterpolator(new NiBoolTimelineInterpolator(on), index);
  }
  void Step() { m_controller->Update(m_time += 0.1f); }
  // Blocks until the tasklet group has finished, or returns at once if there is no group. It
  // attaches nothing; that takes another Step.
  void WaitForGeneration() {
    if (m_controller->GetTaskletGroup()) m_controller->GetTaskletGroup()->Wait(true);
  }

  NiNodePtr m_node;
  QXProceduralLightningControllerPtr m_controller;
  NiPointer<NiFloatInterpolator> m_floats[7];
  ShapeCounter m_listener;
  float m_time = 0.0f;
};

TEST_F(QXProceduralLightningControllerTest, GenerationBuildsAttachesMutatesAndDetachesTheBolt) {
  GetSharedRandomNumberGenerator().Seed(42);
  SetSwitch(QXProceduralLightningController::GENERATION, true);
  Step();  // on at load time: the rising edge starts a generation
  ASSERT_NE(m_controller->GetTask(), nullptr);
  WaitForGeneration();
  EXPECT_TRUE(m_controller->GetTask()->IsDone());
  // The task is done, but its result is picked up in Update, so there is no shape yet.
  EXPECT_EQ(m_controller->GetShape(), nullptr);
  Step();
  NiTriShape* shape = m_controller->GetShape();
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(m_controller->GetTask(), nullptr);
  EXPECT_EQ(shape->GetParent(), m_node);
  EXPECT_NE(shape->GetProperty(NiProperty::SHADE), nullptr);
  EXPECT_NE(shape->GetProperty(NiProperty::SHADE), m_node->GetAt(0)->GetProperty(NiProperty::SHADE));
  EXPECT_NE(shape->GetProperty(NiProperty::ALPHA), nullptr);
  ASSERT_EQ(m_listener.m_shapes.size(), 1u);
  const ProceduralGeometry& geometry = m_controller->GetGeometry();
  EXPECT_EQ(geometry.m_kBranches[0].m_usSubdivision, 3u);
  EXPECT_EQ(shape->GetModelData()->GetVertexCount(), geometry.m_usVertexCount);

  // Mutation re-shapes the same shape in place.
  const NiPoint3 before = shape->GetModelData()->GetVertices()[8];
  SetSwitch(QXProceduralLightningController::MUTATION, true);
  Step();
  EXPECT_EQ(m_controller->GetShape(), shape);
  EXPECT_EQ(m_listener.m_shapes.size(), 2u);
  // Vertex 8 is the first of section 2, and its x is float 24 in the position array. The shape has
  // to show the geometry's new positions, not just differ from the old ones.
  EXPECT_NE(shape->GetModelData()->GetVertices()[8], before);
  EXPECT_EQ(shape->GetModelData()->GetVertices()[8].x, geometry.m_pfPositions[24]);

  // Off: detached.
  NiTriShapePtr held = shape;
  // The held reference keeps the shape alive after the controller lets go of it, so its parent can
  // still be read. Only the template child remains on the node.
  SetSwitch(QXProceduralLightningController::GENERATION, false);
  Step();
  EXPECT_EQ(m_controller->GetShape(), nullptr);
  EXPECT_EQ(held->GetParent(), nullptr);
  EXPECT_EQ(m_node->GetChildCount(), 1u);
}

TEST_F(QXProceduralLightningControllerTest, MutationWithoutAShapeChangesNothing) {
  SetSwitch(QXProceduralLightningController::MUTATION, true);
  Step();
  SetSwitch(QXProceduralLightningController::MUTATION, false);
  Step();
  EXPECT_EQ(m_controller->GetShape(), nullptr);
  EXPECT_EQ(m_controller->GetTask(), nullptr);
  EXPECT_TRUE(m_listener.m_shapes.empty());
}

TEST_F(QXProceduralLightningControllerTest, RescaleFollowsTheArcOffsetButNeverFromZero) {
  m_controller->GetParams().m_bRescaleInPlace = true;
  SetSwitch(QXProceduralLightningController::GENERATION, true);
  Step();
  WaitForGeneration();
  Step();
  ASSERT_NE(m_controller->GetShape(), nullptr);
  const float radius = m_controller->GetShape()->GetModelData()->GetBound().GetRadius();
  m_floats[6]->SetPoseValue(16.0f);  // arc offset 8 -> 16
  Step();
  // The spread scale is the new arc offset over the old one, 16 / 8 = 2, and the bound grows with
  // it.
  EXPECT_FLOAT_EQ(m_controller->GetParams().m_fSpreadScale, 2.0f);
  EXPECT_FLOAT_EQ(m_controller->GetShape()->GetModelData()->GetBound().GetRadius(), 2.0f * radius);
  // Going to 0 gives a scale of 0 / 16 = 0. The next change, from 0 to 4, would divide by zero, so
  // the scale stays at 0 while the arc offset itself still takes the value 4.
  m_floats[6]->SetPoseValue(0.0f);
  Step();
  m_floats[6]->SetPoseValue(4.0f);
  Step();  // old arc offset 0: no rescale
  EXPECT_FLOAT_EQ(m_controller->GetParams().m_fSpreadScale, 0.0f);
  EXPECT_EQ(m_controller->GetParams().m_fArcOffset, 4.0f);
}

// A rescale in place clears the regenerate flag for itself only: the next
// bolt is built from new values, not rescaled from empty arrays at the origin.
TEST_F(QXProceduralLightningControllerTest, ABoltAfterARescaleIsBuiltAnew) {
  m_controller->GetParams().m_bRescaleInPlace = true;
  SetSwitch(QXProceduralLightningController::GENERATION, true);
  Step();
  WaitForGeneration();
  Step();
  ASSERT_NE(m_controller->GetShape(), nullptr);
  m_floats[6]->SetPoseValue(16.0f);
  Step();  // rescaled in place
  EXPECT_TRUE(m_controller->GetParams().m_bRegenerate);
  // A generation starts on the rising edge, so the switch has to be seen off in one step before it
  // can start a second bolt.
  SetSwitch(QXProceduralLightningController::GENERATION, false);
  Step();
  SetSwitch(QXProceduralLightningController::GENERATION, true);
  Step();
  WaitForGeneration();
  Step();
  NiTriShape* shape = m_controller->GetShape();
  ASSERT_NE(shape, nullptr);
  const NiGeometryData* data = shape->GetModelData();
  ASSERT_GT(data->GetVertexCount(), 0);
  float farthest = 0.0f;
  for (uint16_t i = 0; i < data->GetVertexCount(); ++i) farthest = std::max(farthest, data->GetVertices()[i].Length());
  EXPECT_GT(farthest, 1.0f);
  EXPECT_GT(data->GetBound().GetRadius(), 1.0f);
}

TEST_F(QXProceduralLightningControllerTest, BlendInterpolatorsAreBoolForTheSwitchesAndFloatForTheValues) {
  NiPointer<NiInterpolator> generation = m_controller->CreateBlendInterpolator(0, false, 0.0f);
  NiPointer<NiInterpolator> mutation = m_controller->CreateBlendInterpolator(1, true, 0.5f);
  NiPointer<NiInterpolator> width = m_controller->CreateBlendInterpolator(7, false, 0.0f);
  ASSERT_NE(generation, nullptr);
  EXPECT_TRUE(NiIsExactKindOf(&NiBlendBoolInterpolator::ms_RTTI, static_cast<NiObject*>(generation)));
  EXPECT_TRUE(NiIsExactKindOf(&NiBlendBoolInterpolator::ms_RTTI, static_cast<NiObject*>(mutation)));
  EXPECT_TRUE(static_cast<NiBlendInterpolator*>(static_cast<NiInterpolator*>(mutation))->GetManagerControlled());
  EXPECT_FLOAT_EQ(static_cast<NiBlendInterpolator*>(static_cast<NiInterpolator*>(mutation))->GetWeightThreshold(), 0.5f);
  ASSERT_NE(width, nullptr);
  auto* floats = NiDynamicCast<NiBlendFloatInterpolator>(static_cast<NiObject*>(width));
  ASSERT_NE(floats, nullptr);
  floats->AddInterpInfo(new NiFloatInterpolator(2.0f), 1.0f);
  floats->AddInterpInfo(new NiFloatInterpolator(6.0f), 3.0f);
  float value = 0.0f;
  ASSERT_TRUE(floats->Update(0.0f, m_node, value));
  // The blend is the mean by weight: (2 * 1 + 6 * 3) / 4 = 5.
  EXPECT_FLOAT_EQ(value, 5.0f);
  auto* switches = static_cast<NiBlendBoolInterpolator*>(static_cast<NiInterpolator*>(generation));
  switches->AddInterpInfo(new NiBoolTimelineInterpolator(true), 1.0f);
  switches->AddInterpInfo(new NiBoolTimelineInterpolator(false), 3.0f);
  // Starts as true so that the false below can only come from Update. The false input has weight 3
  // against 1 and wins.
  bool on = true;
  ASSERT_TRUE(switches->Update(0.0f, m_node, on));
  EXPECT_FALSE(on);
}

TEST_F(QXProceduralLightningControllerTest, InterpolatorNamesAndTypes) {
  EXPECT_EQ(m_controller->GetInterpolatorCount(), 9u);
  EXPECT_STREQ(m_controller->GetInterpolatorID(0), "Generation");
  EXPECT_STREQ(m_controller->GetInterpolatorID(8), "ArcOffset");
  EXPECT_EQ(m_controller->GetInterpolatorID(9), nullptr);
  EXPECT_EQ(m_controller->GetInterpolatorIndex("NumBranchesVar"), 4u);
  EXPECT_EQ(m_controller->GetInterpolatorIndex(NiFixedString("Width")), 7u);
  EXPECT_EQ(m_controller->GetInterpolatorIndex("Colour"), 0xFFFFu);
  EXPECT_EQ(m_controller->CreateBlendInterpolator(9, false, 0.0f), nullptr);
  EXPECT_STREQ(m_controller->GetCtlrID(), "ProcLightningController");

  // The switch slots take the timeline kind of bool interpolator and refuse the plain one. A null
  // pointer and the slot past the last are refused too.
  NiPointer<NiBoolInterpolator> plainBool = new NiBoolInterpolator(true);
  NiPointer<NiBoolTimelineInterpolator> timeline = new NiBoolTimelineInterpolator(true);
  NiPointer<NiFloatInterpolator> number = new NiFloatInterpolator(1.0f);
  EXPECT_TRUE(m_controller->InterpolatorIsCorrectType(timeline, 0));
  EXPECT_FALSE(m_controller->InterpolatorIsCorrectType(plainBool, 1));
  EXPECT_TRUE(m_controller->InterpolatorIsCorrectType(number, 2));
  EXPECT_FALSE(m_controller->InterpolatorIsCorrectType(timeline, 5));
  EXPECT_FALSE(m_controller->InterpolatorIsCorrectType(number, 9));
  EXPECT_FALSE(m_controller->InterpolatorIsCorrectType(nullptr, 0));
  EXPECT_TRUE(m_controller->TargetIsRequiredType());
}

// Two fresh controllers are equal. Once each has an interpolator object of its own in slot 5 they
// aren't, although both yield 1, so the value alone doesn't decide.
TEST_F(QXProceduralLightningControllerTest, EqualValuesWithOtherInterpolatorsAreNotEqual) {
  QXProceduralLightningControllerPtr other = new QXProceduralLightningController;
  QXProceduralLightningControllerPtr same = new QXProceduralLightningController;
  EXPECT_TRUE(other->IsEqual(same));
  other->SetInterpolator(new NiFloatInterpolator(1.0f), 5);
  same->SetInterpolator(new NiFloatInterpolator(1.0f), 5);
  EXPECT_FALSE(other->IsEqual(same));
}

TEST_F(QXProceduralLightningControllerTest, StreamRoundTripKeepsTheRecord) {
  QXProceduralLightningControllerPtr controller = new QXProceduralLightningController;
  controller->SetInterpolator(new NiBoolTimelineInterpolator(true), 0);
  controller->SetInterpolator(new NiFloatInterpolator(4.0f), 2);
  controller->GetLightningShape() = {4, 3, 1};
  LightningParams& params = controller->GetParams();
  params.m_fLength = 10.0f;
  params.m_fLengthVariance = 1.0f;
  params.m_fWidth = 2.0f;
  params.m_fChildWidthFactor = 0.5f;
  params.m_fArcOffset = 3.0f;
  params.m_bFadeChildBranches = true;
  params.m_bRescaleInPlace = true;
  const std::vector<uint8_t> file = ModelStreamTest::Save(controller);
  // The controller's own fields after its interpolator links: shape values,
  // floats, flags, template link (the interpolators' blocks follow it).
  const std::vector<uint8_t> expected = ModelStreamTest::Bytes()
                      .U16(4).U16(3).U16(1)
                      .F32(10.0f).F32(1.0f).F32(2.0f).F32(0.5f).F32(3.0f)
                      .U8(0).U8(1).U8(1)
                      .I32(-1)
                      .Data();
  // Three 2-byte values, five floats, three flag bytes and a 4-byte link make 33 bytes that must
  // appear in one run, wherever the block lies in the file. The link is -1 as no template shader
  // has been set.
  EXPECT_NE(std::search(file.begin(), file.end(), expected.begin(), expected.end()), file.end());
  NiObjectPtr loaded = ModelStreamTest::Load(file);
  auto* copy = NiDynamicCast<QXProceduralLightningController>(static_cast<NiObject*>(loaded));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetLightningShape().m_usBranchCount, 3u);
  EXPECT_EQ(copy->GetParams().m_fChildWidthFactor, 0.5f);
  EXPECT_TRUE(copy->GetParams().m_bRescaleInPlace);
  ASSERT_NE(copy->GetInterpolator(0), nullptr);
  EXPECT_TRUE(copy->GetInterpolator(0)->IsExactKindOf(&NiBoolTimelineInterpolator::ms_RTTI));
  EXPECT_NE(copy->GetInterpolator(2), nullptr);
  EXPECT_EQ(copy->GetInterpolator(1), nullptr);
  // Saving the loaded copy has to give the same bytes, which also covers saved fields not compared
  // one by one above.
  EXPECT_EQ(ModelStreamTest::Save(copy), file);
}

// The clone gets the shape values but interpolator objects of its own, so replacing or changing
// one controller's inputs doesn't reach the other.
TEST_F(QXProceduralLightningControllerTest, CloneCopiesValuesAndClonesInterpolators) {
  m_controller->GetLightningShape() = {5, 1, 0};
  NiCloningProcess process;
  NiObjectPtr clone = m_controller->CreateClone(process);
  auto* copy = static_cast<QXProceduralLightningController*>(static_cast<NiObject*>(clone));
  EXPECT_EQ(copy->GetLightningShape().m_usSubdivision, 5u);
  ASSERT_NE(copy->GetInterpolator(3), nullptr);
  EXPECT_NE(copy->GetInterpolator(3), m_controller->GetInterpolator(3));
  EXPECT_EQ(copy->GetShape(), nullptr);
}

TEST_F(QXProceduralLightningControllerTest, MissingTemplatePropertiesAreReportedAndTheBoltStillShows) {
  // The properties are removed before generation, since the bolt takes them from the template.
  // Without them the controller reports the lack, still attaches the shape and leaves it with no
  // properties.
  m_node->GetAt(0)->DetachAllProperties();
  CullingTest::ReportCapture reports;
  SetSwitch(QXProceduralLightningController::GENERATION, true);
  Step();
  WaitForGeneration();
  Step();
  ASSERT_NE(m_controller->GetShape(), nullptr);
  EXPECT_TRUE(reports.Saw("Geometry should always have a shader and alpha property"));
  EXPECT_EQ(m_controller->GetShape()->GetPropertyCount(), 0u);
  EXPECT_EQ(m_controller->GetShape()->GetParent(), m_node);
}

TEST_F(QXProceduralLightningControllerTest, ProcessCloneTakesTheTemplateShaderOfTheTarget) {
  // With the controller on the node, cloning the node clones the controller as well, and the
  // cloning process can look up the copy by the original.
  m_node->PrependController(m_controller);
  NiCloningProcess process;
  NiObjectPtr nodeClone = m_node->Clone(process);
  auto* clone = static_cast<QXProceduralLightningController*>(process.FindClone(m_controller));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetTarget(), static_cast<NiObject*>(nodeClone));
  // The clone holds the shader of the original node's child, not a cloned property, and the
  // original controller's own link stays null.
  EXPECT_EQ(clone->GetTemplateShaderProperty(), m_node->GetAt(0)->GetProperty(NiProperty::SHADE));
  EXPECT_EQ(m_controller->GetTemplateShaderProperty(), nullptr);
}

TEST_F(QXProceduralLightningControllerTest, ViewerStringsEndWithTheClassHeader) {
  NiViewerStringsArray strings;
  m_controller->GetViewerStrings(&strings);
  // back() must not be called on an empty array, hence the ASSERT before it.
  ASSERT_FALSE(strings.empty());
  EXPECT_EQ(strings.back(), "--- QXProceduralLightningController ---");
}

}  // namespace
