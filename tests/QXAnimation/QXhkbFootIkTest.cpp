// Foot IK of animation graphs: a character file's foot IK driver info, the
// driver it gives the character, and the graph placing both feet of the
// sample legs on the ground the foot IK database's cast interface finds,
// easing back to the animation's pose when it finds none or foot IK is off.

#include <gtest/gtest.h>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Havok/hkbCharacter.h"
#include "Platform/Havok/hkbFootIkDriver.h"
#include "QXAnimation/AnimationSettings.h"
#include "QXAnimation/QXBehaviorNodeRegistration.h"
#include "QXAnimation/QXIFootIkRaycastInterfaceDB.h"
#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "tests/QXMain/DatabaseTestSupport.h"
#include "tools/SampleData/SampleFootIkCharacter.h"

namespace {

// Flat ground under each side: 4 units high left of the legs (y > 0), 8 right.
class StepGround : public hkaRaycastInterface {
 public:
  using hkaRaycastInterface::castRay;
  bool castRay(const hkVector4& from, const hkVector4& to, uint32_t /*filterInfo*/, float& hitFraction,
               hkVector4& normal) override {
    ++m_casts;
    const float ground = from.y > 0 ? m_left : m_right;
    if (from.z < ground || to.z > ground || from.z == to.z) return false;
    hitFraction = (from.z - ground) / (from.z - to.z);
    normal = {0, 0, 1, 0};
    return true;
  }
  float m_left = 4.0f;
  float m_right = 8.0f;
  int m_casts = 0;
};

// The database the kit asks: the ground for one key, nothing for the rest.
class OneCharacterDB : public QXIFootIkRaycastInterfaceDB {
 public:
  hkaRaycastInterface* GetRaycastInterface(const void* key) override {
    return key != nullptr && key == m_key ? &m_ground : nullptr;
  }
  float GetFootIkFactor() override { return 1.0f; }
  const void* m_key = nullptr;
  StepGround m_ground;
};

class QXhkbFootIkTest : public DatabaseTest::DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    AnimationSettings::Register();
    QXBehaviorNodeRegistration::Register();  // the legs' root behaviour uses the studio's nodes
    AnimationSettings::FootIK()->SetBool(true);
    QXhkbHkxDB::Initialize();
    SampleData::Result result;
    ASSERT_TRUE(SampleData::WriteSampleFootIkProject(m_folder.Path(), result)) << result.m_error;
    m_previous = QXIFootIkRaycastInterfaceDB::Get();
    QXIFootIkRaycastInterfaceDB::Set(&m_database);
  }
  void TearDown() override {
    QXIFootIkRaycastInterfaceDB::Set(m_previous);
    AnimationSettings::FootIK()->SetBool(true);
    QXhkbHkxDB::Shutdown();
    DatabaseFixture::TearDown();
  }

  QXhkbAnimationGraphPtr MakeGraph(NiNode* model) {
    QXhkbAnimationGraphPtr graph = new QXhkbAnimationGraph(nullptr, false);
    EXPECT_TRUE(graph->Load(SampleData::kSampleFootIkProject, true));
    EXPECT_TRUE(graph->Activate());
    graph->SetTarget(model);
    m_database.m_key = graph->GetCharacter();
    return graph;
  }

  // Frames as the editor steps a reference's graph (distance LOD, no camera
  // unless one is given).
  static void Frames(QXhkbAnimationGraph& graph, NiNode* model, int count, const float* camera = nullptr) {
    QXhkbAnimationGraph::UpdateData data;
    data.m_timeDelta = 1.0f / 30.0f;
    data.m_useDistanceLOD = true;
    data.m_cameraPosition = camera;
    for (int i = 0; i < count; ++i) {
      graph.Update(data, nullptr);
      model->Update(0.0f);
    }
  }

  static float FootZ(NiNode* model, const char* foot) {
    NiAVObject* node = model->GetObjectByName(foot);
    return node != nullptr ? node->GetWorldTranslate().z : -1000.0f;
  }

  OneCharacterDB m_database;
  QXIFootIkRaycastInterfaceDB* m_previous = nullptr;
};

}  // namespace

TEST_F(QXhkbFootIkTest, TheCharacterFileCarriesItsLegsAndTheGraphsCharacterGetsADriver) {
  NiPointer<NiNode> model = SampleData::MakeSampleFootIkModel(NiPoint3(0, 0, 0));
  QXhkbAnimationGraphPtr graph = MakeGraph(model);
  const hkbFootIkDriverInfo* info = graph->GetFootIkDriverInfo();
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->m_legs.size(), 2u);
  EXPECT_EQ(info->m_legs[0]->m_hipIndex, 1);
  EXPECT_EQ(info->m_legs[0]->m_kneeIndex, 2);
  EXPECT_EQ(info->m_legs[1]->m_ankleIndex, 6);
  EXPECT_FLOAT_EQ(info->m_legs[1]->m_kneeAxisLS.y, 1.0f);
  EXPECT_FLOAT_EQ(info->m_raycastDistanceDown, 20.0f);
  EXPECT_EQ(info->GetHighestLegBone(), 6);
  ASSERT_NE(graph->GetCharacter()->GetFootIkDriver(), nullptr);
  EXPECT_EQ(graph->GetCharacter()->GetFootIkDriver()->getNumLegs(), 2);
}

TEST_F(QXhkbFootIkTest, BothFeetSettleOnTheGroundUnderThemAndEaseBackWhenFootIkGoesOff) {
  NiPointer<NiNode> model = SampleData::MakeSampleFootIkModel(NiPoint3(0, 0, 0));
  QXhkbAnimationGraphPtr graph = MakeGraph(model);
  Frames(*graph, model, 1);
  EXPECT_GT(m_database.m_ground.m_casts, 0) << "each leg casts under its ankle";
  EXPECT_GT(FootZ(model, SampleData::kSampleFootIkLeftFoot), 0.1f) << "the first frame eases only part of the way";
  EXPECT_LT(FootZ(model, SampleData::kSampleFootIkLeftFoot), 3.9f);
  Frames(*graph, model, 60);
  EXPECT_NEAR(FootZ(model, SampleData::kSampleFootIkLeftFoot), 4.0f, 0.05f);
  EXPECT_NEAR(FootZ(model, SampleData::kSampleFootIkRightFoot), 8.0f, 0.05f);
  EXPECT_NEAR(model->GetObjectByName("Pelvis")->GetWorldTranslate().z, 30.0f, 1e-4f) << "only the legs bend";
  // The feet follow the ground as it changes.
  m_database.m_ground.m_right = 2.0f;
  Frames(*graph, model, 60);
  EXPECT_NEAR(FootZ(model, SampleData::kSampleFootIkRightFoot), 2.0f, 0.05f);
  // With foot IK off the driver is reset and the animation's pose shows at once.
  AnimationSettings::FootIK()->SetBool(false);
  Frames(*graph, model, 1);
  EXPECT_NEAR(FootZ(model, SampleData::kSampleFootIkLeftFoot), 0.0f, 1e-3f);
  EXPECT_NEAR(FootZ(model, SampleData::kSampleFootIkRightFoot), 0.0f, 1e-3f);
}

TEST_F(QXhkbFootIkTest, WithoutGroundOrACastInterfaceTheFeetKeepTheAnimationsPose) {
  NiPointer<NiNode> model = SampleData::MakeSampleFootIkModel(NiPoint3(0, 0, 0));
  QXhkbAnimationGraphPtr graph = MakeGraph(model);
  m_database.m_key = nullptr;  // the database knows no such character
  Frames(*graph, model, 20);
  EXPECT_NEAR(FootZ(model, SampleData::kSampleFootIkLeftFoot), 0.0f, 1e-3f);
  // Ground beyond the casts' reach (20 below the ankle) is not found either.
  m_database.m_key = graph->GetCharacter();
  m_database.m_ground.m_left = m_database.m_ground.m_right = -25.0f;
  Frames(*graph, model, 20);
  EXPECT_GT(m_database.m_ground.m_casts, 0);
  EXPECT_NEAR(FootZ(model, SampleData::kSampleFootIkLeftFoot), 0.0f, 1e-3f);
  EXPECT_NEAR(FootZ(model, SampleData::kSampleFootIkRightFoot), 0.0f, 1e-3f);
}

TEST_F(QXhkbFootIkTest, ALegWithABoneBeyondThoseUpdatedIsLeftAsTheAnimationHasIt) {
  NiPointer<NiNode> model = SampleData::MakeSampleFootIkModel(NiPoint3(0, 0, 0));
  QXhkbAnimationGraphPtr graph = MakeGraph(model);
  hkbCharacter* character = graph->GetCharacter();
  hkbFootIkDriver* driver = character->GetFootIkDriver();
  ASSERT_NE(driver, nullptr);
  const hkaSkeleton& skeleton = *character->GetSetup()->GetAnimationSkeleton();
  hkbGeneratorOutput output(skeleton.getNumBones(), 0, 0, 0);
  output.SetDefaults();
  output.m_pose = skeleton.m_referencePose;
  output.m_boneCount = skeleton.getNumBones();
  const std::vector<hkQsTransform> before = output.m_pose;
  // Only the pelvis and the left leg (bones 0-3) are updated: the right leg
  // stays. Each run starts from the animation's pose, as a frame does.
  for (int i = 0; i < 40; ++i) {
    output.m_pose = before;
    driver->run(skeleton, &m_database.m_ground, output, 4);
  }
  EXPECT_TRUE(driver->getLegOutput(0).m_hitSomething);
  EXPECT_FALSE(driver->getLegOutput(1).m_hitSomething);
  for (size_t bone = 4; bone < 7; ++bone) {
    EXPECT_FLOAT_EQ(output.m_pose[bone].m_rotation.w, before[bone].m_rotation.w) << bone;
    EXPECT_FLOAT_EQ(output.m_pose[bone].m_translation.z, before[bone].m_translation.z) << bone;
  }
  EXPECT_LT(output.m_pose[2].m_rotation.w, 0.9999f) << "the left knee bent";
}

TEST_F(QXhkbFootIkTest, AFarCharacterBlendingBetweenItsOutputsStillStandsOnTheGround) {
  NiPointer<NiNode> model = SampleData::MakeSampleFootIkModel(NiPoint3(0, 0, 0));
  model->SetWorldBound(NiBound(NiPoint3(0, 0, 15), 80.0f));
  QXhkbAnimationGraphPtr graph = MakeGraph(model);
  // 1,000 units away the graph steps ahead by intervals and blends between its outputs.
  const float camera[3] = {1000.0f, 0.0f, 0.0f};
  bool blended = false;
  for (int i = 0; i < 90; ++i) {
    Frames(*graph, model, 1, camera);
    blended = blended || (graph->GetFraction() > 0.0f && graph->GetFraction() < 1.0f);
  }
  EXPECT_TRUE(blended) << "some frames lie between two outputs";
  EXPECT_GT(m_database.m_ground.m_casts, 0);
  EXPECT_NEAR(FootZ(model, SampleData::kSampleFootIkLeftFoot), 4.0f, 0.05f);
  EXPECT_NEAR(FootZ(model, SampleData::kSampleFootIkRightFoot), 8.0f, 0.05f);
}
