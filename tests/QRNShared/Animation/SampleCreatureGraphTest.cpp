// The sample creature's behaviour project, written with the studio's own
// nodes, loaded through the editor's graph loader and run on a model: the
// tagged idle drives "iState", a timer raises "Tick", the arm comes from a
// second clip and the spine leans by an offset animation; a controller
// sequence of the model plays with its text keys as events; the paired
// animation plays the "NPC" role only. The files' classes lack members a
// later tool added; those take the classes' defaults.

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>

#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbCharacter.h"
#include "Platform/Havok/hkbModifierGenerator.h"
#include "Platform/Havok/hkbStateMachine.h"
#include "QRNShared/Animation/AnimationSystemUtils.h"
#include "QXAnimation/AnimationSettings.h"
#include "Platform/Havok/hkQsTransformMath.h"
#include "QXAnimation/QXCyclicBlendTransitionGenerator.h"
#include "QXAnimation/QXSynchronizedClipGenerator.h"
#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QXAnimation/QXhkbUtils.h"
#include "tests/QXMain/DatabaseTestSupport.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

class SampleCreatureGraphTest : public DatabaseTest::DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    AnimationSettings::Register();
    QXhkbHkxDB::Initialize();
    InitAnimationSystem();
    SampleData::Result result;
    ASSERT_TRUE(SampleData::WriteSampleCreatureProject(m_folder.Path(), result)) << result.m_error;
    m_model = new NiNode;
    m_model->SetName("SampleCreature");
    NiNode* root = AddBone(m_model, "Bip01", 0);
    NiNode* spine = AddBone(root, "Bip01 Spine", 10);
    AddBone(spine, "Bip01 Head", 10);
    AddBone(spine, "Bip01 Arm", 0);
    m_model->SetWorldBound(NiBound(NiPoint3(0, 0, 0), 80.0f));
    // The model's wave: two seconds, looping, with two text keys.
    auto* manager = new NiControllerManager();
    m_model->PrependController(manager);
    m_wave = new NiControllerSequence("CreatureWave");
    m_wave->SetKeyTimes(0.0f, 2.0f);
    m_wave->AddTextKey(0.5f, "Hit.paw");
    m_wave->AddTextKey(1.5f, "NotAnEvent");
    manager->AddSequence(m_wave);
  }
  void TearDown() override {
    m_graph = nullptr;
    m_model = nullptr;
    ShutdownAnimationSystem();
    QXhkbHkxDB::Shutdown();
    DatabaseFixture::TearDown();
  }

  static NiNode* AddBone(NiNode* parent, const char* name, float z) {
    NiNode* bone = new NiNode;
    bone->SetName(name);
    bone->SetTranslate(NiPoint3(0, 0, z));
    parent->AttachChild(bone);
    return bone;
  }

  // Steps the graph by dt seconds (full update); the events it raised.
  std::vector<QXhkbAnimationGraph::EventOutput> Step(float dt) {
    QXhkbAnimationGraph::UpdateData data;
    data.m_timeDelta = dt;
    data.m_forceFullUpdate = true;
    std::vector<QXhkbAnimationGraph::EventOutput> events;
    m_graph->Update(data, &events);
    return events;
  }
  static bool Has(const std::vector<QXhkbAnimationGraph::EventOutput>& events, const char* name,
                  const char* payload = "") {
    return std::any_of(events.begin(), events.end(), [&](const QXhkbAnimationGraph::EventOutput& e) {
      return std::string(e.m_name.c_str() ? e.m_name.c_str() : "") == name &&
             std::string(e.m_payload.c_str() ? e.m_payload.c_str() : "") == payload;
    });
  }
  const hkQsTransform& Bone(int index) const { return m_graph->GetCharacter()->m_localPose[size_t(index)]; }

  NiPointer<NiNode> m_model;
  NiControllerSequence* m_wave = nullptr;  // the manager's
  QXhkbAnimationGraphPtr m_graph;
};

}  // namespace

TEST_F(SampleCreatureGraphTest, TheCreaturesGraphLoadsTagsItsIdleAndRaisesTheTimersEvent) {
  m_graph = new QXhkbAnimationGraph(nullptr, false);
  ASSERT_TRUE(m_graph->Load(SampleData::kSampleCreatureProject, true));
  // The tagging pass took the tagging generator out of the loaded idle state.
  const auto* machine = dynamic_cast<const hkbStateMachine*>(m_graph->GetBehaviorGraphs()[0]->m_rootGenerator);
  ASSERT_NE(machine, nullptr);
  ASSERT_NE(machine->FindState(0), nullptr);
  EXPECT_NE(dynamic_cast<const hkbModifierGenerator*>(machine->FindState(0)->m_generator), nullptr);
  EXPECT_EQ(machine->FindState(0)->m_listeners.size(), 1u);
  ASSERT_TRUE(m_graph->Activate());
  m_graph->SetTarget(m_model);
  int32_t iState = -1;
  ASSERT_TRUE(m_graph->GetVariableWord("iState", iState));
  EXPECT_EQ(iState, 2) << "the tagged idle state pushed its iState";

  std::vector<std::string> ticks;
  for (int i = 0; i < 5; ++i)
    if (Has(Step(0.25f), "Tick")) ticks.push_back(std::to_string(i));
  EXPECT_EQ(ticks, (std::vector<std::string>{"4"})) << "the 1-second alarm fires once it is passed";

  // The arm comes from the upper-body clip (turned about z), the spine
  // keeps the idle's but leans 30 degrees about x by the offset animation.
  EXPECT_NEAR(Bone(3).m_rotation.z, 0.7071068f, 1e-3f);
  EXPECT_NEAR(Bone(1).m_rotation.x, 0.2588190f, 1e-3f);
  EXPECT_NEAR(Bone(1).m_rotation.z, 0.0f, 1e-3f);
  EXPECT_NEAR(m_graph->GetBoneMap()[3]->GetRotate().GetEntry(0, 0), 0.0f, 1e-3f) << "the arm node turned";
  // The head looks at the target 45 degrees to its side, and the creature is near its mark.
  const hkQsTransform head = hkQsMul(hkQsMul(Bone(0), Bone(1)), Bone(2));
  const hkVector4 facing = hkQuatRotate(head.m_rotation, {0, 1, 0, 0});
  const hkVector4 toTarget{100 - head.m_translation.x, 100 - head.m_translation.y, 20 - head.m_translation.z, 0};
  const float length = hkVectorLength3(toTarget);
  EXPECT_GT((facing.x * toTarget.x + facing.y * toTarget.y + facing.z * toTarget.z) / length, 0.999f);
  EXPECT_GT(std::fabs(Bone(2).m_rotation.z), 0.3f) << "turned well aside from its rest direction";
  EXPECT_TRUE(Has(Step(0.25f), "Near"));
}

TEST_F(SampleCreatureGraphTest, TheModelsSequencePlaysWithItsTextKeysAndThePairedRoleIsBound) {
  m_graph = new QXhkbAnimationGraph(nullptr, false);
  ASSERT_TRUE(m_graph->Load(SampleData::kSampleCreatureProject, true));
  ASSERT_TRUE(m_graph->Activate());
  m_graph->SetTarget(m_model);
  ASSERT_TRUE(m_graph->SendEvent("PlaySequence"));
  EXPECT_EQ(m_graph->GetCurrentStateName(), "CreatureWave");
  int32_t iState = -1;
  ASSERT_TRUE(m_graph->GetVariableWord("iState", iState));
  EXPECT_EQ(iState, 0) << "leaving the tagged state popped its iState";
  Step(0.1f);
  EXPECT_TRUE(m_wave->IsActive());
  std::vector<QXhkbAnimationGraph::EventOutput> events;
  for (int i = 0; i < 6 && events.empty(); ++i) events = Step(0.1f);
  EXPECT_TRUE(Has(events, "Hit", "paw")) << "the text key \"Hit.paw\" raised Hit with its payload";

  // The paired animation's slot binds only the NPC role's tracks.
  ASSERT_TRUE(m_graph->SendEvent("Pair"));
  EXPECT_FALSE(m_wave->IsActive()) << "leaving the state stopped the sequence";
  bool pairEnd = false;
  for (int i = 0; i < 12; ++i) pairEnd |= Has(Step(0.1f), "PairEnd");
  EXPECT_TRUE(pairEnd);
  EXPECT_NEAR(Bone(1).m_rotation.y, 0.3826834f, 1e-3f) << "the NPC role's spine, not the other role's";
  const hkbCharacter* character = m_graph->GetCharacter();
  const hkbAnimationBindingSet* set = character->GetSetup()->GetAnimationBindingSet();
  ASSERT_EQ(set->GetSize(), 5u) << "four animations and the paired clip's slot";
  const hkaAnimationBinding* role = set->Get(4)->GetBinding();
  ASSERT_NE(role, nullptr);
  ASSERT_EQ(role->m_transformTrackToBoneIndices.size(), 9u);
  EXPECT_EQ(role->m_transformTrackToBoneIndices[1], 1);
  EXPECT_EQ(role->m_transformTrackToBoneIndices[5], 5) << "another role's track: the bone past the skeleton";
}

TEST_F(SampleCreatureGraphTest, MembersTheFilesClassesLackTakeTheirDefaults) {
  m_graph = new QXhkbAnimationGraph(nullptr, false);
  ASSERT_TRUE(m_graph->Load(SampleData::kSampleCreatureProject, true));
  const auto* machine = dynamic_cast<const hkbStateMachine*>(m_graph->GetBehaviorGraphs()[0]->m_rootGenerator);
  ASSERT_NE(machine, nullptr);
  ASSERT_NE(machine->FindState(3), nullptr);
  const auto* cycle = dynamic_cast<const QXCyclicBlendTransitionGenerator*>(machine->FindState(3)->m_generator);
  ASSERT_NE(cycle, nullptr);
  EXPECT_FLOAT_EQ(cycle->m_fTransitionDuration, 0.4f);
  EXPECT_EQ(cycle->m_eBlendCurve, 0);
  ASSERT_NE(machine->FindState(2), nullptr);
  const auto* paired = dynamic_cast<const QXSynchronizedClipGenerator*>(machine->FindState(2)->m_generator);
  ASSERT_NE(paired, nullptr);
  // The index's default, -1 (none), had the loader give the paired clip a
  // binding slot of its own, the fifth; a zero would have taken the first.
  EXPECT_EQ(paired->m_sAnimationBindingIndex, 4);
  EXPECT_TRUE(paired->m_bReorientSupportChar);
}
