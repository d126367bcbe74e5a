// The unattended run over a list of cells built in code, with a test clock,
// no settle pause and a counted save: the log's lines (cell index from 0,
// the times from the clock), the saves before the run and after every ten
// cells (none without a path), the cell limit, and every switch the run
// turns off put back, also after the limit; a worldspace's lists leave out
// the cells outside its bounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Mondrel/DialogDrivingSupport.h"
#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/Pathfinding/NavMeshAutoGeneration.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenParams.h"
#include "Mondrel/Pathfinding/NavMeshAutoGenerationRun.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/MessageHandler.h"

namespace {

// Runs the unattended generation without real time, pauses or plugin files: three free functions
// stand in for the clock, the sleep and the save, and record their calls in globals that SetUp
// resets. The fixture owns the cells it makes and puts back the process-wide settings afterwards.
// Two tests call the run directly and compare its saves and its log, one formats times only, one
// goes through the dialog, and the last looks at how a worldspace's cells are listed.
double g_now = 0.0;
double TestClock() {
  const double now = g_now;
  // The time moves on after each reading, so two readings in a row are 1.25 apart. That number is
  // exact in binary, which lets the log be compared as text.
  g_now += 1.25;
  return now;
}
uint32_t g_slept = 0;
// Adds up the requested pauses, so a test can check them without waiting.
void NoSleep(uint32_t milliseconds) { g_slept += milliseconds; }
std::vector<std::string> g_saves;
bool CountSave(const char* path) {
  g_saves.emplace_back(path);
  return true;
}

std::string ReadFile(const char* path) {
  // Binary mode keeps the log's \r\n pairs; text mode on Windows would turn them into \n and the
  // comparison would fail.
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class NavMeshAutoGenerationRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The whole parameter block is copied, since a run and the dialog may change several of its
    // fields.
    m_params = NavGenParams::Get();
    // Each setter returns the function it replaces, and TearDown installs that one again.
    m_clock = NavMeshAutoGenerationRun::SetClock(&TestClock);
    m_sleep = NavMeshAutoGenerationRun::SetSleep(&NoSleep);
    m_save = NavMeshAutoGenerationRun::SetSave(&CountSave);
    m_limit = NavMeshAutoGenerationRun::GetCellLimit();
    m_autoSave = EditorPreferences::Get().iAutoSaveTime.GetInt();
    g_now = 0.0;
    g_slept = 0;
    g_saves.clear();
  }
  void TearDown() override {
    for (auto& cell : m_cells) {
      NavMeshArray& array = cell->GetNavMeshArray();
      // Each navmesh lets go of its cell before the array drops it. The loop ends at the first
      // index with no navmesh.
      for (uint32_t i = 0; NavMesh* navMesh = array.PeekNavMesh(i); ++i) navMesh->SetPathingCellFromCell(nullptr);
      array.RemoveAllNavMeshes();
    }
    if (NavMeshAutoGenerationRun::GetLogPath()[0] != '\0') std::remove(NavMeshAutoGenerationRun::GetLogPath());
    NavMeshAutoGenerationRun::SetClock(m_clock);
    NavMeshAutoGenerationRun::SetSleep(m_sleep);
    NavMeshAutoGenerationRun::SetSave(m_save);
    NavMeshAutoGenerationRun::SetCellLimit(m_limit);
    EditorPreferences::Get().iAutoSaveTime.SetInt(m_autoSave);
    NavGenMesh::Get().Clear();
    NavGenMesh::Get().ResetCounters();
    NavGenStatus::Reset();
    NavGenParams::Get() = m_params;
  }
  QXTArray<QRNObjectCELL*> MakeCells(uint32_t count) {
    QXTArray<QRNObjectCELL*> cells;
    for (uint32_t i = 0; i < count; ++i) {
      // Each cell is a separate allocation, so the plain pointers handed out stay valid when
      // m_cells grows, also over several calls in one test.
      m_cells.push_back(std::make_unique<QRNObjectCELL>());
      m_cells.back()->SetInterior(true);
      cells.Add(m_cells.back().get());
    }
    return cells;
  }

  NavGenParams m_params;
  NavMeshAutoGenerationRun::ClockFunction m_clock = nullptr;
  NavMeshAutoGenerationRun::SleepFunction m_sleep = nullptr;
  NavMeshAutoGenerationRun::SaveFunction m_save = nullptr;
  int32_t m_limit = 0;
  int32_t m_autoSave = 0;
  std::vector<std::unique_ptr<QRNObjectCELL>> m_cells;
};

}  // namespace

TEST_F(NavMeshAutoGenerationRunTest, SavesBeforeAndEveryTenCellsOnlyWithAPath) {
  const QXTArray<QRNObjectCELL*> cells = MakeCells(25);
  MessageBoxRecorder boxes;
  EXPECT_EQ(RunNavMeshAutoGeneration(cells, "Plugin.qdp", NavMeshAutoGenerationRun::kMethodCollision), 25u);
  // One save comes before the first cell, one after 10 and one after 20; the last five cells bring
  // no further save.
  EXPECT_EQ(g_saves, (std::vector<std::string>{"Plugin.qdp", "Plugin.qdp", "Plugin.qdp"}));
  EXPECT_EQ(g_slept, 25u * 1000u);
  // The first run's log is removed so that the second starts without one.
  std::remove(NavMeshAutoGenerationRun::GetLogPath());
  g_saves.clear();
  EXPECT_EQ(RunNavMeshAutoGeneration(cells, nullptr, NavMeshAutoGenerationRun::kMethodCollision), 25u);
  EXPECT_TRUE(g_saves.empty());
}

TEST_F(NavMeshAutoGenerationRunTest, TheLogTimesEachCellFromTheClockAndTheLimitEndsTheRunWithEverythingPutBack) {
  // The limit is tested after a cell is done: a limit of 0 still generates one, 2 stops a run of
  // three after the second, and 1000 is not reached.
  struct Case {
    int32_t limit;
    uint32_t cells;
    uint32_t generated;
  } cases[] = {{1000, 2, 2}, {0, 3, 1}, {2, 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    const QXTArray<QRNObjectCELL*> cells = MakeCells(c.cells);
    NavMeshAutoGenerationRun::SetCellLimit(c.limit);
    EditorPreferences::Get().iAutoSaveTime.SetInt(5);
    // A marker value: the check after the run expects it to be gone from the parameters.
    NavGenParams::Get().LongestEdge = 333.0f;
    const int32_t suppressed = GetMessageBoxSuppressCount();
    g_now = 0.0;
    ReportCapture capture;
    MessageBoxRecorder boxes;
    EXPECT_EQ(RunNavMeshAutoGeneration(cells, nullptr, NavMeshAutoGenerationRun::kMethodCollision), c.generated);
    // Put back: the boxes, the autosave, the switch, the parameters.
    EXPECT_EQ(GetMessageBoxSuppressCount(), suppressed);
    EXPECT_EQ(EditorPreferences::Get().iAutoSaveTime.GetInt(), 5);
    EXPECT_FALSE(NavMeshGenerator::AutoGenerationActive);
    EXPECT_NE(NavGenParams::Get().LongestEdge, 333.0f);
    // The warning names the cells generated, not the limit set, so a limit of 0 is reported as 1.
    const bool warned = capture.Count("NavMesh AutoGen: Hit limit of " + std::to_string(c.generated) + ", done") == 1;
    EXPECT_EQ(warned, c.generated < c.cells || c.limit == int32_t(c.generated));

    // The clock gives 0 at the start, then per cell its start, its load's end and its generation's end.
    std::string expected = "Starting NavMesh Auto Generation on " + std::to_string(c.cells) + " cells\r\n\r\n";
    for (uint32_t i = 0; i < c.generated; ++i) {
      char description[512] = {};
      cells[i]->GetDescription(description, sizeof(description));
      expected += "Starting (" + std::to_string(i) + ") Cell " + description + "\r\n";
      expected += "Done loading Cell in 1.25 seconds\r\n";
      expected += "Generated navmesh with 0 triangles in 1.25 seconds\r\n\r\n";
    }
    char total[32];
    // The clock is read once at the start, three times per cell and once at the end, which makes 3
    // * n + 1 steps between the first and the last reading. Two cells give 7 * 1.25 = 8.75
    // seconds, shown as 0:00:08.
    NavMeshAutoGenerationRun::FormatTotalTime(1.25 * (3 * c.generated + 1), total, sizeof(total));
    expected += std::string("\r\n\r\nFinished generating ") + std::to_string(c.generated) + " cells, total time " +
                total + "\r\n";
    EXPECT_EQ(ReadFile(NavMeshAutoGenerationRun::GetLogPath()), expected);
    std::remove(NavMeshAutoGenerationRun::GetLogPath());
  }
}

TEST_F(NavMeshAutoGenerationRunTest, TheTotalTimeIsWholeHoursMinutesAndSeconds) {
  // Fractions are cut off, not rounded: 3725.9 is 3600 + 2 * 60 + 5.9 and ends in 05, and 59.99
  // does not reach a minute. Minutes and seconds are padded to two digits, hours are not.
  const struct {
    double seconds;
    const char* text;
  } cases[] = {{3725.9, "1:02:05"}, {0.4, "0:00:00"}, {59.99, "0:00:59"}, {36000.0, "10:00:00"}};
  for (const auto& c : cases) {
    char text[32];
    NavMeshAutoGenerationRun::FormatTotalTime(c.seconds, text, sizeof(text));
    EXPECT_STREQ(text, c.text);
  }
}

TEST_F(NavMeshAutoGenerationRunTest, TheDialogShowsItsDefaultsAndOKTakesThemWithTheLimitClampedACancelledRecastRunsCollision) {
  // Empties the cell lists, which is what makes the dialog report that no cells are available.
  NavMeshAutoGeneration::Reset();
  // The fixture does not keep this switch, so the test saves it and puts it back itself.
  const bool regenerate = NavMeshAutoGenerationRun::GetRegenerateExisting();
  std::vector<std::string> shown;
  std::string summaries;
  bool recastOpened = false;
  // The steps are used in the order the dialogs open: the first drives the generation dialog, the
  // second the one its OK brings up.
  ModalDialogScript script({[&](HWND dialog) {
                              for (int id : {5110, 2470, 2468, 2466, 2454, 2453}) shown.push_back(DialogDriving::Text(dialog, id));
                              summaries = DialogDriving::Text(dialog, 5108);
                              EXPECT_EQ(IsDlgButtonChecked(dialog, 5413), BST_CHECKED);
                              CheckDlgButton(dialog, 5109, BST_CHECKED);
                              // CheckDlgButton only changes the box's state and sends no
                              // notification, so the click has to be delivered separately for the
                              // dialog to react.
                              DialogDriving::Command(dialog, 5109, BN_CLICKED);
                              // Above the permitted range: the limit is expected to come out as
                              // 1000 after OK.
                              DialogDriving::Type(dialog, 5110, "5000");
                              DialogDriving::Type(dialog, 2468, "2000");
                              // Moves the choice from the default 5413 to 5546, the method whose
                              // own dialog opens next.
                              CheckRadioButton(dialog, 5413, 5546, 5546);
                              CheckDlgButton(dialog, 5111, BST_CHECKED);
                              DialogDriving::Command(dialog, IDOK, BN_CLICKED);
                            },
                            [&](HWND dialog) {
                              recastOpened = GetDlgItem(dialog, 5644) != nullptr;
                              DialogDriving::Command(dialog, IDCANCEL, BN_CLICKED);
                            }});
  // The call is modal and returns only when the dialog has closed, so the checks below see the
  // final state.
  DialogBoxParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(NavMeshAutoGenerationRun::kDialogResource), nullptr,
                  &NavMeshAutoGenerationRun::DialogProc, 0);
  ASSERT_EQ(script.Opened(), 2);
  EXPECT_TRUE(recastOpened);
  EXPECT_EQ(shown, (std::vector<std::string>{"1000", "64.0", "1536.0", "43.0", "768.0", "8.00"}));
  EXPECT_EQ(summaries, "No cells available to run navmesh auto generation on");
  EXPECT_EQ(NavMeshAutoGenerationRun::GetCellLimit(), 1000);
  EXPECT_TRUE(NavMeshAutoGenerationRun::GetRegenerateExisting());
  const NavGenParams& params = NavGenParams::Get();
  // The typed 2000 reaches the parameters even though the second dialog was cancelled.
  EXPECT_FLOAT_EQ(params.LongestEdge, 2000.0f);
  EXPECT_EQ(params.FinalizeNavMesh, 1u);
  EXPECT_EQ(params.HeightMapMode, 1u);
  EXPECT_EQ(params.DeleteThinAreas, 0u);
  NavMeshAutoGenerationRun::SetRegenerateExisting(regenerate);
}

TEST_F(NavMeshAutoGenerationRunTest, TheWorldSpacesListsHoldOnlyCellsWhoseCentreLiesInsideItsBounds) {
  // A cell is 4096 units wide, so the centres are (2048, 2048) and (6144, 2048). In the third case
  // both lie exactly on an edge of the bounds and still count as inside.
  const struct {
    const char* name;
    float bounds[4];  // minimum x, y, maximum x, y; all zero: as the cells grew them
    std::vector<int32_t> listedX;
  } cases[] = {
      {"bounds grown by the cells", {0, 0, 0, 0}, {0, 1}},
      {"bounds over the first cell only", {0, 0, 4096, 4096}, {0}},
      {"the second cell's centre on the edge", {0, 0, 6144, 2048}, {0, 1}},
      {"bounds beside both cells", {-8192, 0, -4096, 4096}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QRNWorldSpace world;
    world.SetFormID(0x5500, false);
    QRNObjectCELL cells[2];
    for (int32_t x = 0; x < 2; ++x) {
      cells[x].SetFormID(0x5501 + uint32_t(x), false);
      cells[x].SetInterior(false);
      cells[x].SetGridCoordinates(x, 0);
      ASSERT_TRUE(world.AddCell(&cells[x]));
    }
    // A maximum x of zero marks the case that keeps the bounds the world got from AddCell.
    if (c.bounds[2] != 0.0f) world.SetBounds(c.bounds[0], c.bounds[1], c.bounds[2], c.bounds[3]);
    // The result is 2 in each case, also where fewer cells are listed: it counts the worldspace's
    // cells before the bounds leave some out.
    EXPECT_EQ(NavMeshAutoGenerationRun::CollectWorldSpaceCells(&cells[0]), 2u);
    std::vector<int32_t> listedX;
    for (const QRNObjectCELL* cell : NavMeshAutoGeneration::GetNewCells()) listedX.push_back(cell->GetGridX());
    // Sorted because the order of the list is not part of what is checked.
    std::sort(listedX.begin(), listedX.end());
    EXPECT_EQ(listedX, c.listedX);
    EXPECT_TRUE(NavMeshAutoGeneration::GetRegenerateCells().IsEmpty());
    // The lists hold pointers to cells local to this pass, so they are emptied before those cells
    // go. The cells also leave the world first, because they are destroyed before it and it would
    // otherwise still refer to them.
    NavMeshAutoGeneration::Reset();
    for (QRNObjectCELL& cell : cells) {
      world.RemoveCell(&cell);
      cell.SetWorldSpace(nullptr);
    }
  }
}
