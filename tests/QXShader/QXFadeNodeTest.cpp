// Fade nodes: distance fades with hysteresis, explicit target fades, the
// fade distances' lower limit, mesh LOD levels, culling and model roots.

#include "ShaderTestSupport.h"

#include <cfloat>

#include "Platform/Gamebryo/NiBillboardNode.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStringExtraData.h"
#include "Platform/Gamebryo/NiVisibleArray.h"
#include "QXMain/ModelStreamTestSupport.h"
#include "QXMain/QXCullingProcess.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"

using namespace ShaderTest;

namespace {

// Checks how a fade node turns camera distance, explicit targets and elapsed frames into a fade
// value and a mesh level. The frame counter, the frame time and the distance fading switch are
// static and shared by all nodes, so the fixture sets them up before each test and puts them back
// afterwards. With the counter at 21 a new node counts as long unseen and snaps to its final
// state; tests that set it to 0 see gradual steps instead. Node and At supply a node and a camera
// position whose distance yields a chosen fade.
class FadeNodeTest : public ShaderFixture {
 protected:
  void SetUp() override {
    ShaderFixture::SetUp();
    // The counter must be read before it is overwritten, since TearDown puts this value back for
    // the tests that follow.
    m_savedCounter = QXFadeNode::GetProcessFrameCounter();
    QXFadeNode::SetProcessFrameCounter(21);
    QXFadeNode::SetFrameTime(0.1f);
  }
  void TearDown() override {
    QXFadeNode::SetProcessFrameCounter(m_savedCounter);
    QXFadeNode::SetFrameTime(0.0f);
    QXFadeNode::SetDistanceFadingEnabled(true);
    ShaderFixture::TearDown();
  }
  // A fade node with a bound of radius 256 at the origin, mult type 1, fading from 1000 to 2000.
  static NiPointer<QXFadeNode> Node() {
    NiPointer<QXFadeNode> node = new QXFadeNode;
    // A new node has mult type 0 and both distances at FLT_MAX, which means it does not fade by
    // distance, so both have to be set here.
    node->SetMultType(1);
    node->SetFadeDistances(1000.0f, 2000.0f);
    NiBound bound;
    bound.SetCenter(NiPoint3(0, 0, 0));
    bound.SetRadius(256.0f);
    node->SetWorldBound(bound);
    return node;
  }
  // The camera at the distance that gives fade F for Node() (1000 + (1 - F) x 1000).
  static QXFadeNode::CameraRecord At(float fade) {
    QXFadeNode::CameraRecord record;
    // A fade of 0.75 puts the camera at 1250 on the x axis. The distance runs to the centre of the
    // bound; its radius plays no part in the formula.
    record.m_kPosition = NiPoint3(1000.0f + (1.0f - fade) * 1000.0f, 0, 0);
    return record;
  }
  int32_t m_savedCounter = 21;
};

}  // namespace

TEST_F(FadeNodeTest, ANewNodeSnapsInOrOutAndThenFadesInAtHalfAUnitASecond) {
  // Seen first at F = 0.8: fully in at once.
  NiPointer<QXFadeNode> near = Node();
  // A target of 1.0 leaves the fade to the distance, and the call returns false. The explicit
  // targets tested further down return true.
  EXPECT_FALSE(near->UpdateFade(1.0f, At(0.8f)));
  EXPECT_FLOAT_EQ(near->GetCurrentFade(), 1.0f);
  EXPECT_TRUE(near->IsFadedIn());
  // Seen first at F = 0.5: out, and it stays out inside the hysteresis band.
  NiPointer<QXFadeNode> middle = Node();
  middle->UpdateFade(1.0f, At(0.5f));
  EXPECT_FLOAT_EQ(middle->GetCurrentFade(), 0.0f);
  EXPECT_FALSE(middle->IsFadedIn());
  QXFadeNode::SetProcessFrameCounter(0);  // the node counts as updated from now on
  // Past 0.7 it fades in by frame time / 2, at most 0.1 an update: 0.05 + 0.1 + 0.1.
  for (float frameTime : {0.1f, 0.5f, 1.0f}) {
    // Half the frame time is 0.05, then 0.25 and 0.5; the last two are cut to the limit of 0.1.
    QXFadeNode::SetFrameTime(frameTime);
    middle->UpdateFade(1.0f, At(0.75f));
  }
  EXPECT_NEAR(middle->GetCurrentFade(), 0.25f, 1e-6f);
  EXPECT_FALSE(middle->IsFadedIn());
  // Part-way it goes on fading in while F stays above 0.3, and out below.
  middle->UpdateFade(1.0f, At(0.4f));
  // The frame time is still 1.0 from the loop, so each step is the full 0.1: up from 0.25 to 0.35,
  // then back down to 0.25.
  EXPECT_NEAR(middle->GetCurrentFade(), 0.35f, 1e-6f);
  middle->UpdateFade(1.0f, At(0.2f));
  EXPECT_NEAR(middle->GetCurrentFade(), 0.25f, 1e-6f);
}

TEST_F(FadeNodeTest, AFullyFadedInNodeStaysInUntilTheFadeDropsBelowPointThree) {
  NiPointer<QXFadeNode> node = Node();
  node->UpdateFade(1.0f, At(0.9f));
  ASSERT_TRUE(node->IsFadedIn());
  QXFadeNode::SetProcessFrameCounter(0);  // no more snapping
  node->UpdateFade(1.0f, At(0.5f));
  // A new node first seen at this same distance went fully out in the test above. Inside the band
  // from 0.3 to 0.7 the outcome depends on the state the node is already in.
  EXPECT_FLOAT_EQ(node->GetCurrentFade(), 1.0f);
  node->UpdateFade(1.0f, At(0.25f));
  // At the fixture's frame time of 0.1 the first step out is 0.05.
  EXPECT_NEAR(node->GetCurrentFade(), 0.95f, 1e-6f);
}

TEST_F(FadeNodeTest, MultTypesWithoutAPositiveDivisorAndDisabledDistancesNeverFade) {
  // Mult type 7 (divisor -1): fully in at once, however far.
  NiPointer<QXFadeNode> seven = Node();
  seven->SetMultType(7);
  float distance = 0.0f;
  // UpdateFade is not called here, so ComputeFade itself must set the node to fully in. The camera
  // is 2000 away, where mult type 1 would give a fade of 0.
  seven->ComputeFade(At(0.0f), distance);
  EXPECT_TRUE(seven->IsFadedIn());
  EXPECT_FLOAT_EQ(seven->GetCurrentFade(), 1.0f);
  // Near = far = FLT_MAX: the fade is 1 at any distance.
  NiPointer<QXFadeNode> disabled = new QXFadeNode;
  disabled->SetMultType(1);
  EXPECT_FLOAT_EQ(disabled->GetNearDistance(), FLT_MAX);
  QXFadeNode::CameraRecord far;
  far.m_kPosition = NiPoint3(1.0e7f, 0, 0);
  // With near and far equal the fade range has no width, so this 1 cannot come from dividing by
  // it.
  EXPECT_FLOAT_EQ(disabled->ComputeFade(far, distance), 1.0f);
  disabled->UpdateFade(1.0f, far);
  EXPECT_FLOAT_EQ(disabled->GetCurrentFade(), 1.0f);
  // The shader LOD is the scaled distance / 7200.
  EXPECT_FLOAT_EQ(disabled->GetShaderLODLevel(), 1.0e7f / 7200.0f);
}

TEST_F(FadeNodeTest, FadeDistancesBelowTheMinimumNearDistanceAreRaised) {
  struct Case {
    float nearIn, farIn, nearOut, farOut;
  };
  // A near distance under 500 becomes 500, while 500 itself is left alone. The far distance
  // changes only where it would fall below the raised near one: 150 becomes 1000, but 5000 stays.
  // A gap of a single unit, as in 500 and 501, is accepted.
  const Case cases[] = {{100, 150, 500, 1000}, {600, 700, 600, 700}, {100, 5000, 500, 5000}, {500, 501, 500, 501}};
  for (const Case& c : cases) {
    NiPointer<QXFadeNode> node = new QXFadeNode;
    node->SetFadeDistances(c.nearIn, c.farIn);
    EXPECT_FLOAT_EQ(node->GetNearDistance(), c.nearOut) << c.nearIn;
    EXPECT_FLOAT_EQ(node->GetFarDistance(), c.farOut) << c.nearIn;
  }
}

TEST_F(FadeNodeTest, ExplicitTargetsAboveOnePointFiveApplyAtOnceAndOthersMoveByATenthAnUpdate) {
  NiPointer<QXFadeNode> jump = Node();
  EXPECT_TRUE(jump->UpdateFade(2.5f, At(1.0f)));
  // The fade that results from 2.5 is 2 less than the target and is reached in one update.
  EXPECT_FLOAT_EQ(jump->GetCurrentFade(), 0.5f);
  NiPointer<QXFadeNode> slide = Node();
  slide->UpdateFade(1.0f, At(1.0f));  // in, target 1.0
  ASSERT_FLOAT_EQ(slide->GetCurrentFade(), 1.0f);
  int updates = 0;
  // Repeated steps of 0.1 are not exact in floating point, so the small tolerance prevents a sixth
  // pass. The limit of 10 ends the loop if the fade stops moving.
  while (slide->GetCurrentFade() > 0.5f + 1e-6f && updates < 10) {
    EXPECT_TRUE(slide->UpdateFade(0.5f, At(1.0f)));
    ++updates;
  }
  EXPECT_EQ(updates, 5);
  EXPECT_FLOAT_EQ(slide->GetCurrentFade(), 0.5f);
}

TEST_F(FadeNodeTest, MeshLevelsFollowTheDistanceWithTheDefaultSettings) {
  struct Case {
    float distance;
    uint32_t level;
  };
  // The limits checked below are 4096 and 3072: 5000 lies beyond both and gives level 1, 3500 lies
  // between them and gives 2, 1000 is nearer than both and gives 3.
  for (const Case& c : {Case{5000, 1}, Case{3500, 2}, Case{1000, 3}}) {
    NiPointer<QXFadeNode> node = Node();
    node->SetFlags(node->GetFlags() | QXFadeNode::kMeshLODMask);
    node->SetCurrentFade(1.0f);
    node->UpdateMeshLOD(c.distance);
    EXPECT_EQ(node->GetMeshLODLevel(), c.level) << c.distance;
    // The counter is still at 21, so a new node takes its level at once and is idle, with no
    // cross-fade.
    EXPECT_EQ(node->GetMeshLODState(), QXFadeNode::kIdle);
  }
  float level1 = 0, level2 = 0;
  Node()->GetLODDistances(level1, level2);
  EXPECT_FLOAT_EQ(level1, 4096.0f);
  EXPECT_FLOAT_EQ(level2, 3072.0f);
}

TEST_F(FadeNodeTest, DetailRisesOneLevelPerCrossFadeAndDropsAtOnce) {
  NiPointer<QXFadeNode> node = Node();
  node->SetFlags(node->GetFlags() | QXFadeNode::kMeshLODMask);
  node->SetCurrentFade(1.0f);
  // This first update, with the counter still at 21, puts the node on level 1 directly. The
  // counter is lowered only afterwards, so that the next changes go through a cross-fade.
  node->UpdateMeshLOD(5000.0f);
  ASSERT_EQ(node->GetMeshLODLevel(), 1u);
  QXFadeNode::SetProcessFrameCounter(0);  // the node counts as updated
  QXFadeNode::SetFrameTime(0.5f);
  node->UpdateMeshLOD(1000.0f);  // wants 3: starts fading in to 2
  EXPECT_EQ(node->GetMeshLODState(), QXFadeNode::kFadingInEntered);
  // The change is reported only by the update that starts the cross-fade; the next one already
  // returns false.
  EXPECT_TRUE(node->HasMeshLODChanged());
  EXPECT_FLOAT_EQ(node->GetLODTransition(), 0.0f);
  node->UpdateMeshLOD(1000.0f);
  // Each update adds the frame time of 0.5 to the transition, so the one after this completes it.
  EXPECT_FLOAT_EQ(node->GetLODTransition(), 0.5f);
  EXPECT_FALSE(node->HasMeshLODChanged());
  node->UpdateMeshLOD(1000.0f);
  // The camera distance calls for level 3, but one cross-fade raises the level only from 1 to 2.
  EXPECT_EQ(node->GetMeshLODLevel(), 2u);
  EXPECT_EQ(node->GetMeshLODState(), QXFadeNode::kIdle);
  // Far again: straight to 1, the old level 2 fading out.
  node->UpdateMeshLOD(5000.0f);
  // Going down, the new level applies immediately, and the old one is kept only as the level that
  // is fading out.
  EXPECT_EQ(node->GetMeshLODLevel(), 1u);
  EXPECT_EQ(node->GetFadingFromLevel(), 2u);
  EXPECT_EQ(node->GetMeshLODState(), QXFadeNode::kFadingOutEntered);
}

TEST_F(FadeNodeTest, CullingAFadedOutNodeSkipsItsChildrenAndStoresTheFrameCounter) {
  NiPointer<QXFadeNode> node = Node();
  NiPointer<NiTriShape> shape = MakeShape("child");
  node->AttachChild(shape);
  NiPointer<NiCamera> camera = new NiCamera;
  // The far plane at 5000 is well beyond the 1800 units to the node, so it is the fade and not the
  // far plane that hides the child.
  camera->SetViewFrustum(NiFrustum(-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 5000.0f, false));
  camera->SetTranslate(NiPoint3(-1800, 0, 0));  // F = 0.2
  camera->Update(0.0f);
  NiVisibleArray visible;
  QXCullingProcess process(&visible);
  process.SetCamera(camera);
  node->OnVisible(process);
  EXPECT_EQ(visible.GetCount(), 0u);
  // The counter is stored even though nothing was drawn, so a faded-out node that is still being
  // culled counts as recently seen.
  EXPECT_EQ(node->GetFrameCounter(), 21);
  camera->SetTranslate(NiPoint3(-100, 0, 0));
  // SetTranslate changes only the local transform. Update carries it into the world transform and
  // so has to run before the camera is given to the process again.
  camera->Update(0.0f);
  process.SetCamera(camera);
  // The node stored 21, so 39 frames have passed, more than the 20 within which it would fade
  // gradually.
  QXFadeNode::SetProcessFrameCounter(60);  // long unseen: snaps in
  node->OnVisible(process);
  EXPECT_FLOAT_EQ(node->GetCurrentFade(), 1.0f);
  EXPECT_EQ(visible.GetCount(), 1u);
}

TEST_F(FadeNodeTest, AModelRootBecomesAFadeNodeWithItsChildrenTransformAndExtraData) {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("Chair");
  root->SetTranslate(NiPoint3(1, 2, 3));
  root->SetScale(-2.0f);
  root->SetFlags(root->GetFlags() | QXFadeNode::kMeshLODMask);
  NiPointer<NiStringExtraData> extra = new NiStringExtraData(NiFixedString("Prn"));
  root->AddExtraData(extra);
  NiPointer<NiTriShape> a = MakeShape("a");
  NiPointer<NiTriShape> b = MakeShape("b");
  root->AttachChild(a);
  root->AttachChild(b);
  NiPointer<QXFadeNode> fade = new QXFadeNode(root);
  EXPECT_STREQ(fade->GetName().c_str(), "Chair");
  EXPECT_EQ(fade->GetChildCount(), 2u);
  EXPECT_EQ(a->GetParent(), fade);
  // The children are moved, not shared: the old root ends up empty and their parent pointers name
  // the new node.
  EXPECT_EQ(root->GetChildCount(), 0u);
  EXPECT_EQ(fade->GetTranslate(), NiPoint3(1, 2, 3));
  // The sign of the scale is dropped, so -2 becomes 2.
  EXPECT_FLOAT_EQ(fade->GetScale(), 2.0f);
  EXPECT_NE(fade->GetFlags() & QXFadeNode::kMeshLODMask, 0u);
  EXPECT_NE(fade->FindExtraData(NiFixedString("Prn")), nullptr);
  EXPECT_EQ(QXFadeNode::FindFadeNode(a), fade);
  // A billboard root stays whole below a node of its own.
  NiPointer<NiBillboardNode> billboard = new NiBillboardNode;
  billboard->AttachChild(MakeShape("leaf"));
  NiPointer<QXFadeNode> wrapped = new QXFadeNode(billboard);
  // A billboard turns its children towards the camera, which would be lost if they were moved out
  // of it as in the case above. It therefore becomes a child itself and keeps its leaf.
  EXPECT_EQ(billboard->GetParent(), wrapped);
  EXPECT_STREQ(billboard->GetName().c_str(), "FadeNode Anim");
  EXPECT_EQ(billboard->GetChildCount(), 1u);
}

TEST_F(FadeNodeTest, TheViewerStringsNameDisabledDistances) {
  NiPointer<QXFadeNode> node = new QXFadeNode;
  NiViewerStringsArray strings;
  node->GetViewerStrings(&strings);
  auto has = [&](const std::string& text) { return std::find(strings.begin(), strings.end(), text) != strings.end(); };
  EXPECT_TRUE(has("QXFadeNode"));
  EXPECT_TRUE(has("fNearDistSqr = DISABLED"));
  node->SetFadeDistances(600, 800);
  // Without this, strings from the first call could satisfy the checks on the second.
  strings.clear();
  node->GetViewerStrings(&strings);
  // The figure printed is the distance itself, not its square.
  EXPECT_TRUE(has("fNearDistSqr = 600.00"));
  EXPECT_TRUE(has("eMultType = 0"));
}

TEST_F(FadeNodeTest, AFadeNodeComesBackFromTheModelStreamWithItsChildrenAndFreshFadeValues) {
  // A model stream creates its objects from registered class names, so registration comes before
  // the load.
  QXShaderManager::RegisterClasses();
  NiPointer<QXFadeNode> saved = Node();
  saved->SetName("Lamp");
  saved->AttachChild(MakeShape("bulb"));
  // The saved node has a fade, distances and a mult type that differ from the defaults, so the
  // checks below can tell fresh values from streamed ones.
  saved->SetCurrentFade(0.25f);
  NiObjectPtr loaded = ModelStreamTest::Load(ModelStreamTest::Save(saved));
  auto* node = NiDynamicCast<QXFadeNode>(static_cast<NiObject*>(loaded));
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(node->GetName().c_str(), "Lamp");
  EXPECT_EQ(node->GetChildCount(), 1u);
  // The fade values are not streamed.
  EXPECT_FLOAT_EQ(node->GetNearDistance(), FLT_MAX);
  EXPECT_FLOAT_EQ(node->GetCurrentFade(), 0.0f);
  EXPECT_EQ(node->GetMultType(), 0u);
  EXPECT_EQ(node->GetMeshLODLevel(), 3u);
  EXPECT_EQ(node->GetFadingFromLevel(), 15u);
  EXPECT_EQ(node->GetMeshLODState(), QXFadeNode::kIdle);
  EXPECT_EQ(QXFadeNode::FindFadeNode(node->GetAt(0)), node);
}

TEST_F(FadeNodeTest, TheFrameCounterAdvancesOncePerNewFrameStamp) {
  const int32_t before = QXFadeNode::GetProcessFrameCounter();
  const int32_t stamp = QXShaderManager::GetFrameStamp();
  QXShaderManager::SetFrameStamp(stamp + 1);
  QXShaderManager::SetFrameStamp(stamp + 1);
  // The second call repeats the stamp of the first, so the counter moves by one and not by two.
  EXPECT_EQ(QXFadeNode::GetProcessFrameCounter(), before + 1);
  // A node culled within the last 20 frames does not snap; one left longer does.
  NiPointer<QXFadeNode> node = Node();
  node->UpdateFade(1.0f, At(0.5f));
  ASSERT_FLOAT_EQ(node->GetCurrentFade(), 0.0f);
  QXFadeNode::SetProcessFrameCounter(0);
  node->UpdateFade(1.0f, At(0.8f));
  // With the counter at 0 the node takes an ordinary step of half the frame time, 0.05. The same
  // distance at counter 21 puts it fully in.
  EXPECT_NEAR(node->GetCurrentFade(), 0.05f, 1e-6f);
  QXFadeNode::SetProcessFrameCounter(21);
  node->UpdateFade(1.0f, At(0.8f));
  EXPECT_FLOAT_EQ(node->GetCurrentFade(), 1.0f);
  // TearDown restores the frame counter but not the stamp, so the test puts the stamp back itself.
  QXShaderManager::SetFrameStamp(stamp);
}

TEST_F(FadeNodeTest, AClonedModelGetsPropertiesOfItsOwnThatNameTheClone) {
  NiPointer<QXFadeNode> original = Node();
  NiPointer<NiTriShape> shape = MakeShape("shape");
  NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
  shape->SetShaderProperty(property);
  original->AttachChild(shape);
  // This makes the property refer to the original node, the link that cloning must redirect to the
  // clone.
  QXShaderProperty::SetFadeNodeOnSubtree(original, original);
  NiPointer<NiObject> copy(original->CloneWithDefaultProcess());
  auto* clone = NiDynamicCast<QXFadeNode>(static_cast<NiObject*>(copy));
  ASSERT_NE(clone, nullptr);
  // Unlike the model stream, cloning keeps the fade distances and the mult type.
  EXPECT_FLOAT_EQ(clone->GetNearDistance(), 1000.0f);
  EXPECT_EQ(clone->GetMultType(), 1u);
  auto* cloneShape = NiDynamicCast<NiGeometry>(clone->GetAt(0));
  ASSERT_NE(cloneShape, nullptr);
  auto* cloneProperty = NiDynamicCast<QXShaderProperty>(cloneShape->GetShaderProperty());
  ASSERT_NE(cloneProperty, nullptr);
  EXPECT_NE(cloneProperty, property);
  EXPECT_EQ(cloneProperty->GetFadeNode(), clone);
  // The original's property still names the original, after the clone is gone too.
  copy = nullptr;
  // Resetting copy releases the clone, so the plain pointers taken from it must not be used from
  // here on.
  EXPECT_EQ(property->GetFadeNode(), original);
}
