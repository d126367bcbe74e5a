// A world's step listeners: told before each fixed substep with the part of
// the frame reached after it (once with 1 and 0 when no substep is taken),
// told once the step is over, and then forgotten.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "QXHavok/PhysicsTestSupport.h"
#include "QXHavok/phxIWorldStepListener.h"

namespace {

class RecordingStepListener : public phxIWorldStepListener {
 public:
  void Step(float fraction, float substepTime) override { m_steps.emplace_back(fraction, substepTime); }
  void PostStep() override { ++m_posts; }
  std::vector<std::pair<float, float>> m_steps;
  int m_posts = 0;
};

}  // namespace

TEST(phxWorldStepListener, ListenersHearEachSubstepsFractionAndTheStepsEndOnce) {
  constexpr float kSixtieth = 1.0f / 60.0f;
  hkpWorldCinfo info;
  phxWorldPtr world = new phxWorld(info);
  PhysicsTest::ScopedSetting step("fMaxTime:HAVOK", kSixtieth);
  RecordingStepListener listener;
  world->AddStepListener(&listener);
  world->AddStepListener(&listener);
  EXPECT_EQ(world->GetStepListenerCount(), 1u);
  phxWorld::SetFrameTime(2 * kSixtieth, false);
  world->Update(0);
  ASSERT_EQ(listener.m_steps.size(), 2u);
  EXPECT_NEAR(listener.m_steps[0].first, 0.5f, 1e-4f);
  EXPECT_NEAR(listener.m_steps[1].first, 1.0f, 1e-4f);
  EXPECT_NEAR(listener.m_steps[0].second, kSixtieth, 1e-6f);
  EXPECT_EQ(listener.m_posts, 1);
  EXPECT_EQ(world->GetStepListenerCount(), 0u) << "registered for one step only";

  // Not registered again: not told of the next frame.
  world->Update(0);
  EXPECT_EQ(listener.m_posts, 1);

  // A world that takes no substep tells its listeners once with (1, 0).
  listener.m_steps.clear();
  world->SetSimulationActive(false);
  world->AddStepListener(&listener);
  world->Update(0);
  ASSERT_EQ(listener.m_steps.size(), 1u);
  EXPECT_FLOAT_EQ(listener.m_steps[0].first, 1.0f);
  EXPECT_FLOAT_EQ(listener.m_steps[0].second, 0.0f);
  EXPECT_EQ(listener.m_posts, 2);
  phxWorld::ResetFrameTime();
}
