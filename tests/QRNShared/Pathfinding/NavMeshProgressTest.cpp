// The navmesh status line: a step text, its percentage shown again only when
// it moved, dots at most every 0.4 seconds, and the info map's save steps.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "QRNShared/FileIO/DataHandlerEditorHooks.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshProgress.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXPathfinding/QXNavmeshInfo.h"

namespace {

// One text sent to the status bar, with the part number it was sent to.
struct Shown {
  int part;
  std::string text;
};

// The list is a function-local static because the hook below is a lambda without captures, which
// can only reach state that lives outside it. Both the hook and the tests go through this one
// list.
std::vector<Shown>& Texts() {
  static std::vector<Shown> texts;
  return texts;
}

// Records the status bar's texts while it lives.
struct StatusBarScope {
  StatusBarScope() {
    Texts().clear();
    DataHandlerEditorHooks::Install([](int part, const char* text) { Texts().push_back({part, text}); }, nullptr);
  }
  // The hook comes out first, so resetting the step is no longer recorded. NavMeshProgress::Get()
  // hands out one shared object, so a step left set here would carry over into the next test.
  ~StatusBarScope() {
    DataHandlerEditorHooks::Install(nullptr, nullptr);
    NavMeshProgress::Get().SetStep("");
    Texts().clear();
  }
};

}  // namespace

TEST(NavMeshProgress, APercentageFollowsTheStepAndIsShownAgainOnlyWhenItMoved) {
  StatusBarScope status;
  NavMeshProgress& progress = NavMeshProgress::Get();
  progress.SetStep("Computing Bounds for Navmeshes");
  struct Case {
    float percent;
    const char* shown;  // null: nothing new is shown
  };
  // The cases run in order against the same progress object, so each depends on the one before.
  // 12.345 prints as 12.35%, and 12.35 would print the same text, so nothing is sent. 12.4 moves
  // the text to 12.40%, and 250 is held at 100.00%.
  const Case cases[] = {{12.345f, "Computing Bounds for Navmeshes12.35%"},
                        {12.35f, nullptr},
                        {12.4f, "Computing Bounds for Navmeshes12.40%"},
                        {250.0f, "Computing Bounds for Navmeshes100.00%"}};
  for (const Case& c : cases) {
    const size_t before = Texts().size();
    progress.ShowPercent(c.percent);
    if (c.shown == nullptr) {
      EXPECT_EQ(Texts().size(), before) << c.percent;
    } else {
      // Exactly one new text per moved percentage, so back() below is the one this case produced.
      ASSERT_EQ(Texts().size(), before + 1) << c.percent;
      EXPECT_EQ(Texts().back().text, c.shown);
      EXPECT_EQ(Texts().back().part, 3);
    }
  }
  ASSERT_FALSE(Texts().empty());
  // SetStep itself shows the bare step text, which is why the first entry carries no percentage.
  EXPECT_EQ(Texts().front().text, "Computing Bounds for Navmeshes");
}

TEST(NavMeshProgress, DotsComeOneMoreAtMostEveryFourTenthsOfASecond) {
  StatusBarScope status;
  NavMeshProgress& progress = NavMeshProgress::Get();
  progress.SetStep("Step");
  progress.ShowDots();
  progress.ShowDots();  // too soon
  EXPECT_EQ(progress.GetShownText(), "Step.");
  // The dots cycle from one to three and then start again at one. Each wait of 410 ms is just past
  // the 0.4 second limit, so each of these calls adds a dot.
  for (const char* expected : {"Step..", "Step...", "Step."}) {
    std::this_thread::sleep_for(std::chrono::milliseconds(410));
    progress.ShowDots();
    EXPECT_EQ(progress.GetShownText(), expected);
  }
  // One text from SetStep, one from the first ShowDots and three from the loop. The call that came
  // too soon sent nothing.
  EXPECT_EQ(Texts().size(), 5u);
}

TEST(NavMeshProgress, TheInfoMapsSaveStepUpdatesTheInfosOfChangedNavMeshes) {
  StatusBarScope status;
  ReportCapture capture;
  // Creates the map that NavMeshInfoMap::Get() returns further down; the navmesh registers its
  // info there.
  QRN::GetNavMeshInfoMap();
  {
    QXTSmartPointer<NavMesh> navMesh(new NavMesh());
    navMesh->SetFormID(0x00000990, false);
    navMesh->EnsureNavMeshInfo();
    // The altered mark makes this navmesh one of the changed ones whose info the save step brings
    // up to date.
    navMesh->SetAltered(true);
    EXPECT_TRUE(NavMeshInfoMap::Get()->PreSaveProcess());
  }
  // The inner block has ended by now, so the test's pointer to the navmesh is gone before the map
  // is destroyed.
  QRN::DestroyNavMeshInfoMap();
  // An ASSERT, since the lines below index the list and must not run on a shorter one.
  ASSERT_EQ(Texts().size(), 4u);
  EXPECT_EQ(Texts()[0].text, "Updating Navmesh Infos");
  EXPECT_EQ(Texts()[1].text, "Updating Navmesh Infos.");
  EXPECT_EQ(Texts()[2].text, "Checking Navmesh Info Map");
  EXPECT_EQ(Texts()[3].text, "Precomputing Road paths");
}

TEST(NavMeshProgress, TheInfoMapsSaveShowsTheBoundsOfCellsThatLackThem) {
  ReportCapture capture;
  QRN::GetNavMeshInfoMap();
  {
    QRNObjectCELL hall;
    hall.SetInterior(true);
    hall.SetFormID(0x00000C01, false);
    std::vector<QXTSmartPointer<NavMesh>> navMeshes;
    for (uint32_t i = 0; i < 2; ++i) {
      QXTSmartPointer<NavMesh> navMesh(new NavMesh());
      navMesh->SetFormID(0x00000990 + i, false);
      navMesh->SetPathingCellFromCell(&hall);
      // Squaring v keeps the three points off one line: the first navmesh gets (0, 0), (10, 1) and
      // (20, 4), the second the same shape 1000 further along x.
      for (int v = 0; v < 3; ++v) navMesh->AddVertex({float(i * 1000 + v * 10), float(v * v), 0.0f});
      QXNavmeshTriangle triangle;
      triangle.vertices[0] = 0;
      triangle.vertices[1] = 1;
      triangle.vertices[2] = 2;
      navMesh->AddTriangle(triangle);
      navMesh->EnsureNavMeshInfo();
      hall.GetNavMeshArray().AddNavMesh(navMesh);
      navMeshes.push_back(navMesh);
    }
    NavMeshInfoMap::Get()->InitItem();
    // Recording starts only after InitItem, so the list holds just what SaveData shows.
    StatusBarScope status;
    NavMeshInfoMap::Get()->SaveData();
    // SaveData leaves its bytes in the shared record buffer, and this test has no use for them.
    QRNForm::FreeRecordBuffer();
    const std::vector<std::string> expected = {"Computing Bounds for Navmeshes", "Computing Bounds for Navmeshes100.00%",
                                               "Computing Bounds for Navmeshes Complete"};
    std::vector<std::string> shown;
    for (const Shown& text : Texts()) {
      EXPECT_EQ(text.part, 3);
      shown.push_back(text.text);
    }
    EXPECT_EQ(shown, expected);
    // Only the first navmesh's info is expected to receive bounds in this save; the second's stays
    // without them.
    EXPECT_TRUE(navMeshes[0]->GetNavmeshInfo()->m_bounds);
    EXPECT_FALSE(navMeshes[1]->GetNavmeshInfo()->m_bounds);
    // Empties the cell's array while the cell and the navmeshes are both still alive.
    hall.GetNavMeshArray().RemoveAllNavMeshes();
  }
  QRN::DestroyNavMeshInfoMap();
}
