// The cell test run over a small world: worldspaces and interiors whose
// editor IDs begin with "test" are skipped, cells with only NPC references
// are passed over, and one row is written per visited cell.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTLocation.h"

namespace {

std::vector<std::string> g_cameraMoves;
void RecordCamera(const float* position) {
  g_cameraMoves.push_back(std::to_string(int(position[0])) + "," + std::to_string(int(position[1])));
}

std::vector<std::string> Lines(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct CellTestWorld {
  ReportCapture capture;
  TemporaryWorkingFolder folder;
  HandlerTestScope handler;
  QRN* world = QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
  QRNObjectSTAT* box = new QRNObjectSTAT();
  QRNPlaceholderForm* guard = new QRNPlaceholderForm(kFormTypeNPC_);
  uint32_t nextID = 0x3000;

  CellTestWorld() {
    world->SetWorldFrozen(true);
    box->SetFormID(0x2000, false);
    handler->AddForm(box);
    guard->SetFormID(0x2001, false);
    handler->AddForm(guard);
    g_cameraMoves.clear();
    QRN::SetCellTestCameraFunction(&RecordCamera);
  }
  ~CellTestWorld() {
    QRN::SetCellTestCameraFunction(nullptr);
    handler->ClearData();
    QRN::Destroy();
  }
  QRNWorldSpace* AddWorld(const char* editorID) {
    auto* worldSpace = new QRNWorldSpace();
    worldSpace->SetFormID(nextID++, false);
    worldSpace->SetEditorID(editorID);
    handler->AddForm(worldSpace);
    return worldSpace;
  }
  void Place(QRNObjectCELL* cell, QRNForm* base) {
    auto* reference = new QRNObjectREFR();
    reference->SetFormID(nextID++, false);
    reference->SetBaseObject(base);
    reference->SetPosition({cell->GetGridX() * 4096.0f + 100.0f, cell->GetGridY() * 4096.0f + 100.0f, 0.0f});
    cell->AddReference(reference);
  }
};

}  // namespace

TEST(CellTestRun, VisitsNamedWorldsCellByCellThenTheInteriorsAndEnds) {
  CellTestWorld w;
  QRNWorldSpace* tamrel = w.AddWorld("Tamrel");
  QRNWorldSpace* testing = w.AddWorld("TESTWorld");
  w.Place(w.handler->NewCell("Farm", 0, 0, tamrel), w.box);
  w.Place(w.handler->NewCell("Guards", 1, 0, tamrel), w.guard);  // NPC references only
  w.Place(w.handler->NewCell("Hidden", 0, 0, testing), w.box);
  w.Place(w.handler->NewInteriorCell("Cellar"), w.box);
  w.Place(w.handler->NewInteriorCell("TestRoom"), w.box);
  w.handler->NewInteriorCell("EmptyRoom");

  w.world->RunCellTest(1);  // the countdown starts at 0: the run starts at once and visits the first cell
  EXPECT_TRUE(w.world->IsTestingCells());
  for (int step = 0; step < 10 && w.world->IsTestingCells(); ++step) w.world->RunCellTest(0);
  EXPECT_FALSE(w.world->IsTestingCells());
  EXPECT_EQ(w.world->GetCellTestExteriorCount(), 1u);

  const std::vector<std::string> rows = Lines(w.folder.GetPath() / "TestAllCells.xls");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].rfind("CellID\tWorldLoc\tNumAnimRefs\tVideoMem\tfTnumber\ttime\tLightCount\t", 0), 0u);
  EXPECT_EQ(rows[1].rfind("Farm\t0, 0\t0\t\t0\t", 0), 0u) << rows[1];
  EXPECT_EQ(rows[2].rfind("Cellar\tInterior\t0\t\t0\t", 0), 0u) << rows[2];
  // Every row has the header's 26 columns.
  for (const std::string& row : rows) EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 25) << row;
  const std::vector<std::string> contexts = Lines(w.folder.GetPath() / "TestAllCells-Contexts.csv");
  ASSERT_EQ(contexts.size(), 3u);
  EXPECT_EQ(std::count(contexts[1].begin(), contexts[1].end(), ','), 123);
  EXPECT_EQ(w.capture.Count("**************** Tamrel (0,0) - (1,0) ****************", int(WarningCategory::Cells)), 1);
  EXPECT_EQ(w.capture.Count("TESTWorld"), 0);
  EXPECT_EQ(w.capture.Count("Hidden"), 0);
  EXPECT_EQ(w.capture.Count("TestRoom"), 0);
  EXPECT_EQ(w.capture.Count("Guards"), 0);
  EXPECT_EQ(w.capture.Count("Cell \"Farm\" (0, 0) M#:  T#: 0 Time:"), 1);
  EXPECT_EQ(w.capture.Count("Cell \"Cellar\" (Interior) M#:"), 1);
  EXPECT_EQ(g_cameraMoves, (std::vector<std::string>{"2048,2048", "2048,2048"}));
}

TEST(CellTestRun, AStopCommandEndsTheRunAndTellsTheListeners) {
  CellTestWorld w;
  w.Place(w.handler->NewInteriorCell("One"), w.box);
  w.Place(w.handler->NewInteriorCell("Two"), w.box);
  struct Listener : QXTEventSink<QRN::CellTestFinishedEvent> {
    int finished = 0;
    QXEventResult ProcessEvent(const QRN::CellTestFinishedEvent*, QXTEventSource<QRN::CellTestFinishedEvent>*) override {
      ++finished;
      return QXEventResult::Continue;
    }
  } listener;
  QRN::GetCellTestFinishedEvents().AddEventSink(&listener);
  w.world->RunCellTest(2);
  EXPECT_TRUE(w.world->IsTestingCells());
  w.world->RunCellTest(-1);
  EXPECT_FALSE(w.world->IsTestingCells());
  EXPECT_EQ(listener.finished, 1);
  QRN::GetCellTestFinishedEvents().UnregisterSink(&listener);
  EXPECT_EQ(Lines(w.folder.GetPath() / "TestAllCells.xls").size(), 2u);  // the header and the first interior
}

TEST(CellTestRun, ASecondRunVisitsTheCellsAgain) {
  CellTestWorld w;
  QRNWorldSpace* tamrel = w.AddWorld("Tamrel");
  w.Place(w.handler->NewCell("Farm", 0, 0, tamrel), w.box);
  w.Place(w.handler->NewInteriorCell("Cellar"), w.box);
  struct Run {
    int32_t command;
    uint32_t exteriors;
    size_t rows;  // the header and one row per visited cell
  };
  const Run runs[] = {{1, 1u, 3u}, {1, 1u, 3u}, {2, 0u, 2u}, {1, 1u, 3u}};
  for (const Run& run : runs) {
    SCOPED_TRACE(run.command);
    w.world->RunCellTest(run.command);  // an interiors-only run of one cell ends with its start
    for (int step = 0; step < 10 && w.world->IsTestingCells(); ++step) w.world->RunCellTest(0);
    EXPECT_FALSE(w.world->IsTestingCells());
    EXPECT_EQ(w.world->GetCellTestExteriorCount(), run.exteriors);
    EXPECT_EQ(Lines(w.folder.GetPath() / "TestAllCells.xls").size(), run.rows);
  }
  EXPECT_EQ(w.capture.Count("Cell \"Cellar\" (Interior) M#:"), 4);
}

// The cursor walks a worldspace's bounds (corners shifted into cell
// coordinates); with a location filter only cells in that location, or in a
// location within it, are visited.
TEST(CellTestRun, TheRunWalksTheWorldsBoundsAndKeepsToTheFilterLocation) {
  CellTestWorld w;
  auto* region = new VLTLocation();
  region->SetFormID(w.nextID++, false);
  w.handler->AddForm(region);
  auto* town = new VLTLocation();
  town->SetFormID(w.nextID++, false);
  town->SetParentLocation(region);
  w.handler->AddForm(town);
  auto* elsewhere = new VLTLocation();
  elsewhere->SetFormID(w.nextID++, false);
  w.handler->AddForm(elsewhere);

  QRNWorldSpace* tamrel = w.AddWorld("Tamrel");
  tamrel->SetLocation(town);
  QRNWorldSpace* far = w.AddWorld("Faraway");
  far->SetLocation(elsewhere);
  for (auto [name, x, world] : {std::tuple{"West", -1, tamrel}, std::tuple{"Farm", 0, tamrel},
                                std::tuple{"Outside", 2, tamrel}, std::tuple{"Distant", 0, far}}) {
    QRNObjectCELL* cell = w.handler->NewCell(name, x, 0, world);
    cell->SetInitialized(true);
    w.Place(cell, w.box);
  }
  // Cells grow the bounds by whole cells; these are narrower than the cells.
  tamrel->SetBounds(-4096.0f, 0.0f, 8192.0f, 4096.0f);
  QRNObjectCELL* cellar = w.handler->NewInteriorCell("Cellar");
  cellar->SetInitialized(true);
  w.Place(cellar, w.box);

  w.world->SetCellTestLocation(region);
  w.world->RunCellTest(1);
  for (int step = 0; step < 20 && w.world->IsTestingCells(); ++step) w.world->RunCellTest(0);
  EXPECT_FALSE(w.world->IsTestingCells());
  EXPECT_EQ(w.capture.Count("**************** Tamrel (-1,0) - (1,0) ****************"), 1);
  EXPECT_EQ(w.capture.Count("Cell \"West\" (-1, 0)"), 1);
  EXPECT_EQ(w.capture.Count("Cell \"Farm\" (0, 0)"), 1);
  EXPECT_EQ(w.capture.Count("Outside"), 0);  // beyond the bounds
  EXPECT_EQ(w.capture.Count("Cell \"Distant\""), 0);  // another location
  EXPECT_EQ(w.capture.Count("Cell \"Cellar\""), 0);   // no location
  EXPECT_EQ(w.world->GetCellTestExteriorCount(), 2u);
}
