#include "QXCore/FrameTimer.h"

#include <gtest/gtest.h>

#include "QXCore/QXPerformanceCounter.h"

namespace {

// A timer whose offset is known: the start time is given, so updates can use
// exact values without reading the clock.
FrameTimer MakeTimer() {
  FrameTimer timer;
  timer.Reset(1000);
  return timer;
}

}  // namespace

TEST(FrameTimer, RealTimeStepIsLimitedWhileTheCurrentTimeJumpsTheFullAmount) {
  FrameTimer timer = MakeTimer();
  EXPECT_EQ(timer.GetTimeOffsetMs(), 1000u);
  timer.Update(1000 + 20);
  EXPECT_EQ(timer.GetCurrentTimeMs(), 20u);
  EXPECT_FLOAT_EQ(timer.GetFrameTime(), 0.020f);
  timer.Update(1000 + 20 + 1000);
  EXPECT_EQ(timer.GetCurrentTimeMs(), 1020u);
  EXPECT_FLOAT_EQ(timer.GetFrameTime(), 0.166f);
}

// A frame that comes after a long stop (a modal dialog kept open, a
// breakpoint) advances by one capped step, however long the stop.
TEST(FrameTimer, AStepAfterAStopOfSecondsIsCappedAt166Ms) {
  static_assert(FrameTimer::kMaxFrameStepMs == static_cast<uint32_t>(1000.0 / 6.0));
  const struct {
    uint32_t gapMs;
    float stepSeconds;
  } cases[] = {{165, 0.165f}, {166, 0.166f}, {167, 0.166f}, {5000, 0.166f}, {600000, 0.166f}};
  for (const auto& c : cases) {
    FrameTimer timer = MakeTimer();
    timer.Update(1000 + 20);
    timer.Update(1000 + 20 + c.gapMs);
    EXPECT_FLOAT_EQ(timer.GetFrameTime(), c.stepSeconds) << c.gapMs;
    EXPECT_EQ(timer.GetCurrentTimeMs(), 20 + c.gapMs) << c.gapMs;
  }
}

TEST(FrameTimer, FixedStepCarriesFractionsOfAMillisecond) {
  FrameTimer timer = MakeTimer();
  timer.SetFixedStep(33.3f);
  const uint32_t expectedAdvance[] = {33, 33, 33, 34};
  uint32_t previous = timer.GetCurrentTimeMs();
  for (uint32_t advance : expectedAdvance) {
    timer.Update(5000);  // the given time plays no part in fixed-step mode
    EXPECT_EQ(timer.GetCurrentTimeMs() - previous, advance);
    EXPECT_NEAR(timer.GetFrameTime(), 0.0333f, 1e-6f);
    previous = timer.GetCurrentTimeMs();
  }
}

TEST(FrameTimer, ScaledFrameTimeFollowsTheGlobalScale) {
  FrameTimer timer = MakeTimer();
  FrameTimer::SetGlobalTimeScale(0.5f);
  timer.Update(1000 + 100);
  FrameTimer::SetGlobalTimeScale(1.0f);
  EXPECT_FLOAT_EQ(timer.GetFrameTime(), 0.1f);
  EXPECT_FLOAT_EQ(timer.GetScaledFrameTime(), 0.05f);
}

TEST(FrameTimer, NestedPausesNeedAsManyResumesAndThePausedTimeIsNotCounted) {
  FrameTimer timer = MakeTimer();
  timer.Update(1000 + 100);  // current time 100 at elapsed 1100
  timer.PauseAt(1100);
  timer.PauseAt(1200);
  timer.Update(1300);
  EXPECT_EQ(timer.GetFrameTime(), 0.0f);
  EXPECT_EQ(timer.GetScaledFrameTime(), 0.0f);
  timer.ResumeAt(1400);
  EXPECT_TRUE(timer.IsPaused());
  timer.Update(1450);
  EXPECT_EQ(timer.GetFrameTime(), 0.0f);
  timer.ResumeAt(1600);  // 500 ms paused in all
  EXPECT_FALSE(timer.IsPaused());
  EXPECT_EQ(timer.GetCurrentTimeMs(), 100u);
  timer.Update(1650);
  EXPECT_EQ(timer.GetCurrentTimeMs(), 150u);
  EXPECT_FLOAT_EQ(timer.GetFrameTime(), 0.050f);
  timer.ResumeAt(1700);  // an unmatched resume changes nothing
  timer.Update(1700);
  EXPECT_EQ(timer.GetCurrentTimeMs(), 200u);
}

TEST(FrameTimer, ResetWithZeroStartsFromTheElapsedTimeAndTheCounterRuns) {
  FrameTimer timer;
  timer.Reset(0);
  EXPECT_LT(timer.GetTimeOffsetMs(), 1000u);
  EXPECT_GT(GetPerformanceTicksPerMillisecond(), 0.0f);
  EXPECT_FLOAT_EQ(GetPerformanceTicksPerMillisecond() * GetPerformanceMillisecondsPerTick(), 1.0f);
  const uint64_t first = GetPerformanceCounter();
  EXPECT_GE(GetPerformanceCounter(), first);
  EXPECT_EQ(&GetFrameTimer(), &GetFrameTimer());
}
