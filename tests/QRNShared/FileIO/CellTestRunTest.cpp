// The cell test run over a small world: worldspaces and interiors whose
// editor IDs begin with "test" are skipped, cells with only NPC references
// are passed over, and one row is written per visited cell.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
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
#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiPixelData.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "QRNShared/misc/VLTSceneInfo.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXMain/QXPortalGraph.h"
#include "QXMain/QXEntryHandle.h"
#include "QXMain/QXTextureDB.h"
#include "QXResource/QXResourceSystem.h"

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
  // The farm's land is the loaded scene: its memory against the budget and
  // its T-number; the cellar's box has no 3D, so nothing is measured there.
  std::vector<std::string> farm(1);
  for (char c : rows[1]) {
    if (c == '\t') {
      farm.emplace_back();
    } else {
      farm.back().push_back(c);
    }
  }
  ASSERT_GE(farm.size(), 5u);
  EXPECT_EQ(farm[0], "Farm");
  EXPECT_NE(farm[3].find("% ("), std::string::npos) << rows[1];
  EXPECT_NE(farm[3].find(" MB)"), std::string::npos) << rows[1];
  EXPECT_GT(std::stoi(farm[4]), 0) << rows[1];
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
  EXPECT_EQ(w.capture.Count("Cell \"Farm\" (0, 0) M#: " + farm[3] + " T#: " + farm[4] + " Time:"), 1);
  EXPECT_EQ(w.capture.Count("Cell \"Cellar\" (Interior) M#:  T#: 0 Time:"), 1);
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

// Portals says whether the cell's room and portal graph holds a room, and
// TexTotal counts every texture loaded (in MB), used by the cell or not.
TEST(CellTestRun, EachRowSaysWhetherTheCellHasRoomsAndCountsTheLoadedTextures) {
  ASSERT_EQ(QXTextureDB::GetSingleton(), nullptr);
  // The hall's room: the portal graph lists rooms without owning them, so it outlives the world.
  NiPointer<QXMultiBoundRoom> room = new QXMultiBoundRoom();
  CellTestWorld w;
  ASSERT_FALSE(QXResource::IsInitialized());
  // The texture database stands on the resource system; both live for this test only.
  struct DatabaseScope {
    DatabaseScope() {
      QXResource::Initialize();
      QXTextureDB::Initialize();
    }
    ~DatabaseScope() {
      QXTextureDB::Shutdown();
      QXResource::Shutdown();
    }
  } database;
  NiPointer<NiTexture> texture = NiSourceTexture::CreateFromPixelData(
      new NiPixelData(2048, 1024, D3DFMT_A8R8G8B8), "CellTestRunLoaded.dds", NiTexture::GetDefaultFormatPrefs());
  ASSERT_NE(texture, nullptr);
  QXTextureDB::SetTexture(texture);
  QXEntryHandle held;  // a user keeps it loaded through the run's release passes
  ASSERT_TRUE(QXTextureDB::FindLoadedEntry("CellTestRunLoaded.dds", held));
  const int megabytes = int(VLTSceneInfo::ComputeTextureSize(texture) >> 20);
  ASSERT_GE(megabytes, 8);

  QRNObjectCELL* hall = w.handler->NewInteriorCell("Hall");
  w.Place(hall, w.box);
  hall->BuildRoomsAndPortals();
  QXPortalGraph* graph = hall->CreatePortalGraph();
  ASSERT_NE(graph, nullptr);
  graph->AddRoom(room);
  w.Place(w.handler->NewInteriorCell("Shed"), w.box);

  w.world->RunCellTest(2);
  for (int step = 0; step < 10 && w.world->IsTestingCells(); ++step) w.world->RunCellTest(0);
  EXPECT_FALSE(w.world->IsTestingCells());
  const std::string tail = " TexTotal: " + std::to_string(megabytes) + " MB";
  EXPECT_EQ(w.capture.Count("Portals: Y" + tail), 1);
  EXPECT_EQ(w.capture.Count("Portals: N" + tail), 1);
  const std::vector<std::string> rows = Lines(w.folder.GetPath() / "TestAllCells.xls");
  ASSERT_EQ(rows.size(), 3u);
  // Columns 7 and 8: Portaled, TextureMemory.
  const auto columns = [](const std::string& row) {
    std::vector<std::string> out(1);
    for (char c : row) {
      if (c == '\t') {
        out.emplace_back();
      } else {
        out.back().push_back(c);
      }
    }
    return out;
  };
  std::map<std::string, std::vector<std::string>> byCell;
  for (size_t i = 1; i < rows.size(); ++i) {
    std::vector<std::string> row = columns(rows[i]);
    ASSERT_GE(row.size(), 9u) << rows[i];
    byCell[row[0]] = row;
  }
  for (const auto& [cell, portals] : {std::pair<std::string, std::string>{"Hall", "Y"}, {"Shed", "N"}}) {
    ASSERT_EQ(byCell.count(cell), 1u) << cell;
    EXPECT_EQ(byCell[cell][7], portals) << cell;
    EXPECT_EQ(byCell[cell][8], std::to_string(megabytes)) << cell;
  }
  held.Release();
  texture = nullptr;
}
