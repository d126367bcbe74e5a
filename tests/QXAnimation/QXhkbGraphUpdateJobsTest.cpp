// A frame of many graphs run together: with the physics workers built, the
// kit's update and generation of every graph run as behaviour jobs on them,
// and the bones end exactly where graphs updated one by one on the calling
// thread put them; without workers the batch runs them in turn.

#include <gtest/gtest.h>

#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "QXAnimation/QXhkbGraphUpdateJobs.h"
#include "QXHavok/phxMultithreadedSystem.h"
#include "tests/QXAnimation/SampleBehaviorProjectFixture.h"
#include "tests/QXHavok/PhysicsTestSupport.h"

namespace {

struct Character {
  NiPointer<NiNode> m_model;
  std::vector<NiNode*> m_bones;
  QXhkbAnimationGraphPtr m_graph;
};

class QXhkbGraphUpdateJobsTest : public SampleBehaviorProjectFixture {
 protected:
  void SetUp() override {
    SampleBehaviorProjectFixture::SetUp();
    ASSERT_NE(m_system, nullptr);
  }

  // The sample model (Bip01 > Bip01 Spine > Bip01 Head) at x with an active graph.
  static Character MakeCharacter(float x) {
    Character character;
    character.m_model = new NiNode;
    NiNode* parent = character.m_model;
    for (const char* name : {"Bip01", "Bip01 Spine", "Bip01 Head"}) {
      NiNode* bone = new NiNode;
      bone->SetName(name);
      parent->AttachChild(bone);
      character.m_bones.push_back(bone);
      parent = bone;
    }
    character.m_model->SetTranslate(NiPoint3(x, 0, 0));
    character.m_model->Update(0.0f);
    character.m_graph = new QXhkbAnimationGraph(nullptr, false);
    EXPECT_TRUE(character.m_graph->Load(SampleData::kSampleBehaviorProject, true));
    EXPECT_TRUE(character.m_graph->Activate());
    character.m_graph->SetTarget(character.m_model);
    return character;
  }

  static std::vector<float> Pose(const Character& character) {
    std::vector<float> values;
    for (const NiNode* bone : character.m_bones) {
      const NiPoint3& t = bone->GetTranslate();
      values.insert(values.end(), {t.x, t.y, t.z});
      for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) values.push_back(bone->GetRotate().GetEntry(row, column));
    }
    return values;
  }

  PhysicsTest::ScopedWorkerSystem m_workers;
  phxMultithreadedSystem* m_system = m_workers.Get();
};

}  // namespace

TEST_F(QXhkbGraphUpdateJobsTest, GraphsUpdatedAsBehaviourJobsOnTheWorkersEndAsGraphsUpdatedOneByOne) {
  constexpr int kCharacters = 12;
  constexpr int kFrames = 40;
  std::vector<Character> serial, batched;
  for (int i = 0; i < kCharacters; ++i) {
    serial.push_back(MakeCharacter(float(i) * 100.0f));
    batched.push_back(MakeCharacter(float(i) * 100.0f));
  }
  const std::vector<float> start = Pose(serial[0]);
  QXhkbAnimationGraph::UpdateData data;
  data.m_timeDelta = 1.0f / 30.0f;
  data.m_forceFullUpdate = true;

  // Without workers the batch runs the kit's part itself.
  QXhkbGraphUpdateJobs jobs;
  for (Character& character : batched) jobs.Add(character.m_graph.Get(), data);
  EXPECT_EQ(jobs.GetCount(), size_t(kCharacters));
  EXPECT_EQ(jobs.Run(), 0u);
  EXPECT_EQ(jobs.GetCount(), 0u);
  for (Character& character : serial) character.m_graph->Update(data, nullptr);

  PhysicsTest::ScopedSetting threads("iNumThreads:HAVOK", uint32_t(3));
  m_system->EnsureCreated();
  ASSERT_TRUE(m_system->GetJobQueue()->isJobTypeRegistered(phxMultithreadedSystem::kBehaviorJobType));
  for (int frame = 1; frame < kFrames; ++frame) {
    for (Character& character : batched) jobs.Add(character.m_graph.Get(), data);
    EXPECT_EQ(jobs.Run(), uint32_t(kCharacters)) << "frame " << frame;
    for (Character& character : serial) character.m_graph->Update(data, nullptr);
  }
  EXPECT_NE(Pose(serial[0]), start) << "the idle clip moved the bones";
  for (int i = 0; i < kCharacters; ++i) EXPECT_EQ(Pose(batched[size_t(i)]), Pose(serial[size_t(i)])) << "character " << i;

  // A frame that asks for the graph's events runs on the calling thread.
  std::vector<QXhkbAnimationGraph::EventOutput> events;
  jobs.Add(batched[0].m_graph.Get(), data, &events);
  EXPECT_EQ(jobs.Run(), 0u);
  // An inactive graph is not taken.
  QXhkbAnimationGraphPtr idle = new QXhkbAnimationGraph(nullptr, false);
  jobs.Add(idle.Get(), data);
  jobs.Add(nullptr, data);
  EXPECT_EQ(jobs.GetCount(), 0u);
}
