// The navmesh generation status line on a test clock: a message and its
// blank, dots at most every 0.4 seconds across messages, an extra text, a
// percentage shown only when it moved, and a message cut to the line; the
// navmesh progress steps go out through the same line and clock.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "QRNShared/FileIO/DataHandlerEditorHooks.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshProgress.h"

namespace {

float g_now = 0.0f;
float TestClock() { return g_now; }

std::vector<std::string>& Sent() {
  static std::vector<std::string> sent;
  return sent;
}

class NavGenStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_now = 0.0f;
    Sent().clear();
    m_previousClock = NavGenStatus::SetClock(&TestClock);
    NavGenStatus::Reset();
    DataHandlerEditorHooks::Install(
        [](int part, const char* text) {
          EXPECT_EQ(part, 3);
          Sent().push_back(text);
        },
        nullptr);
  }
  void TearDown() override {
    DataHandlerEditorHooks::Install(nullptr, nullptr);
    NavGenStatus::SetClock(m_previousClock);
    NavGenStatus::Reset();
    Sent().clear();
  }
  NavGenStatus::ClockFunction m_previousClock = nullptr;
};

}  // namespace

TEST_F(NavGenStatusTest, TicksShowTheMessageWithCyclingDotsAtMostEveryFourTenthsOfASecond) {
  NavGenStatus::SetMessage("NavMeshGeneration: Importing data");
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent().back(), "NavMeshGeneration: Importing data ");
  struct Step {
    float time;
    const char* shown;  // null: nothing is sent
  };
  const Step steps[] = {{0.4f, nullptr},
                        {0.5f, "NavMeshGeneration: Importing data"},
                        {0.8f, nullptr},
                        {1.0f, "NavMeshGeneration: Importing data."},
                        {1.5f, "NavMeshGeneration: Importing data.."},
                        {2.0f, "NavMeshGeneration: Importing data..."},
                        {2.5f, "NavMeshGeneration: Importing data"}};
  for (const Step& step : steps) {
    g_now = step.time;
    const size_t before = Sent().size();
    NavGenStatus::Tick();
    if (step.shown == nullptr) {
      EXPECT_EQ(Sent().size(), before) << step.time;
    } else {
      ASSERT_EQ(Sent().size(), before + 1) << step.time;
      EXPECT_EQ(Sent().back(), step.shown) << step.time;
    }
  }
  // A new message keeps the dot count; an extra text keeps the blank.
  g_now = 3.0f;
  NavGenStatus::SetMessage("Pass");
  g_now = 3.5f;
  NavGenStatus::Tick("12 of 40");
  EXPECT_EQ(Sent().back(), "Pass 12 of 40.");
  EXPECT_EQ(NavGenStatus::GetDotCount(), 2);
}

TEST_F(NavGenStatusTest, APercentageFollowsTheMessageOnlyWhenItMoved) {
  NavGenStatus::SetMessage("Removing");
  struct Step {
    int32_t done;
    int32_t total;
    const char* shown;
  };
  const Step steps[] = {{1, 3, "Removing 33.33%"}, {1, 3, nullptr},  {0, 0, nullptr},
                        {2, 3, "Removing 66.67%"}, {5, 3, "Removing 100.00%"}, {4, 0, nullptr}};
  for (const Step& step : steps) {
    const size_t before = Sent().size();
    NavGenStatus::SetProgress(step.done, step.total);
    if (step.shown == nullptr) {
      EXPECT_EQ(Sent().size(), before) << step.done << "/" << step.total;
    } else {
      ASSERT_EQ(Sent().size(), before + 1) << step.done << "/" << step.total;
      EXPECT_EQ(Sent().back(), step.shown);
    }
  }
  // A total of 0 shows 100.00% for work done after a new message.
  NavGenStatus::SetMessage("Again");
  NavGenStatus::SetProgress(4, 0);
  EXPECT_EQ(Sent().back(), "Again 100.00%");
  // The next tick takes the percentage away again.
  g_now = 1.0f;
  NavGenStatus::Tick();
  EXPECT_EQ(Sent().back(), "Again");
}

TEST_F(NavGenStatusTest, RestartShowsTheFormattedLineAndALongMessageIsCutToTheLine) {
  std::snprintf(NavGenStatus::GetTextBuffer(), NavGenStatus::kTextSize, "Removing small triangles on %u triangles", 9u);
  NavGenStatus::Restart();
  EXPECT_EQ(Sent().back(), "Removing small triangles on 9 triangles ");
  const std::string longMessage(700, 'x');
  NavGenStatus::SetMessage(longMessage.c_str());
  EXPECT_EQ(Sent().back(), std::string(510, 'x') + " ");
  NavGenStatus::SetProgress(1, 2);
  EXPECT_EQ(Sent().back().size(), 511u);
}

TEST_F(NavGenStatusTest, TheNavMeshProgressStepsGoOutThroughTheLineOnItsClock) {
  NavMeshProgress& progress = NavMeshProgress::Get();
  progress.SetStep("Updating Navmesh Infos");
  progress.ShowDots();
  g_now = 0.3f;
  progress.ShowDots();  // too soon on the test clock
  g_now = 0.71f;
  progress.ShowDots();
  progress.ShowPercent(50.0f);
  const std::vector<std::string> expected = {"Updating Navmesh Infos", "Updating Navmesh Infos.",
                                             "Updating Navmesh Infos..", "Updating Navmesh Infos50.00%"};
  EXPECT_EQ(Sent(), expected);
  EXPECT_EQ(std::string(NavGenStatus::GetText()), expected.back());
  // A step longer than the line is cut to its 511 characters.
  const std::string longStep(600, 'x');
  progress.SetStep(longStep.c_str());
  EXPECT_EQ(Sent().back(), std::string(NavGenStatus::kTextSize - 1, 'x'));
  progress.SetStep("");
}
