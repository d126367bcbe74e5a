// The graphs' physics step listener: its set of graphs for one step (30 in
// place, the rest in the overflow, each once), the end of the step that
// writes every registered graph's pose and empties the set, and when an
// output asks for its ragdoll to be driven.

#include <gtest/gtest.h>

#include "Platform/Havok/hkbGeneratorOutput.h"
#include "QXAnimation/AnimationSettings.h"
#include "QXAnimation/GraphPhysicsStepListener.h"
#include "tests/QXCore/AssertionCapture.h"

TEST(GraphPhysicsStepListener, GraphsJoinOnceForOneStepAndThe31stGoesToTheOverflow) {
  AssertionCapture reports;
  GraphPhysicsStepListener listener;
  std::vector<QXhkbAnimationGraphPtr> graphs;
  for (int i = 0; i < 31; ++i) graphs.emplace_back(new QXhkbAnimationGraph(nullptr, false));
  for (const QXhkbAnimationGraphPtr& graph : graphs) listener.Add(graph.Get());
  listener.Add(graphs[3].Get());
  listener.Add(graphs[30].Get());
  EXPECT_EQ(listener.GetInlineCount(), 30u);
  EXPECT_EQ(listener.GetOverflowCount(), 1u);
  EXPECT_TRUE(listener.Contains(graphs[30].Get()));
  EXPECT_EQ(graphs[0]->GetRefCount(), 2u) << "the listener holds each graph";
  listener.Add(nullptr);
  EXPECT_EQ(reports.Count("Null pointer"), 1);

  // The step's end without any substep still reaches every graph (these have
  // no behaviour graph, which each reports), then the set is empty.
  listener.PostStep();
  EXPECT_EQ(reports.Count("Precondition: Current behavior graph is NULL.  Can not step physics"), 31);
  EXPECT_EQ(listener.GetInlineCount(), 0u);
  EXPECT_EQ(listener.GetOverflowCount(), 0u);
  EXPECT_EQ(graphs[0]->GetRefCount(), 1u);
  EXPECT_EQ(graphs[30]->GetRefCount(), 1u);
  listener.Step(0.5f, 0.1f);
  EXPECT_EQ(reports.Count("Precondition: Current behavior graph is NULL.  Can not step physics"), 31)
      << "an empty set drives nothing";
}

TEST(GraphPhysicsStepListener, AnOutputDrivesItsRagdollByItsTracksAndPerBoneControls) {
  AnimationSettings::Register();
  struct Case {
    const char* what;
    int32_t tracks;
    std::vector<float> onFractions;
    std::vector<int8_t> indices;  // per ragdoll bone
    float control;                // the first float of control 0
    bool always;
    bool expected;
  };
  const std::vector<float> controlsOn = {1, 1, 1, 1, 0, 1, 1, 0, 0, 0};
  const Case cases[] = {
      {"fewer than 7 tracks", 6, {}, {}, 0, false, true},
      {"track 4 on", 10, {1, 1, 1, 1, 1, 1, 1, 0, 0, 0}, {0, -1}, 0, false, true},
      {"track 8 on", 10, {1, 1, 1, 1, 0, 1, 1, 0, 1, 0}, {0, -1}, 0, false, true},
      {"track 6 off", 10, {1, 1, 1, 1, 0, 1, 0, 0, 0, 0}, {0, -1}, 0, false, true},
      {"controls missing", 10, controlsOn, {}, 0, false, false},
      {"controls missing, always", 10, controlsOn, {}, 0, true, true},
      {"a bone's control on", 10, controlsOn, {-1, 0}, 0.5f, false, true},
      {"the control off", 10, controlsOn, {-1, 0}, 0.0f, false, false},
      {"the control past the bones asked", 10, controlsOn, {-1, -1, 0}, 0.5f, false, false},
  };
  for (const Case& c : cases) {
    AnimationSettings::AlwaysDriveRagdoll()->SetBool(c.always);
    hkbGeneratorOutput output(3, 2, 0, 0);
    output.m_numTracks = c.tracks;
    output.m_onFraction = 1.0f;
    output.m_trackOnFractions = c.onFractions;
    output.m_rigidBodyControlIndices = c.indices;
    output.m_rigidBodyControls.push_back({c.control, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(GraphPhysicsStepListener::ShouldDriveRagdoll(&output, 2), c.expected) << c.what;
  }
  AnimationSettings::AlwaysDriveRagdoll()->SetBool(true);
  EXPECT_TRUE(GraphPhysicsStepListener::ShouldDriveRagdoll(nullptr, 2));
  AnimationSettings::AlwaysDriveRagdoll()->SetBool(false);
  EXPECT_FALSE(GraphPhysicsStepListener::ShouldDriveRagdoll(nullptr, 2));
}
