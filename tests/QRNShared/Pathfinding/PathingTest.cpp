/*
 * Runs the Pathing singleton against cells, worldspaces and navmeshes built in memory, and checks
 * the pathing cells, heights, distances and navmeshes it answers with. The singleton is shared by
 * the tests, so its recent list and loaded map carry over from one to the next; tests that count
 * entries there use IDs of their own or compare with a count taken earlier. The fixtures hand
 * their forms to a data handler and, where needed, to the world manager or the navmesh info map,
 * and their destructors undo this before the handler's data is cleared.
 */
#include "QRNShared/Pathfinding/Pathing/Pathing.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/Pathfinding/Pathing/GamePathingFactories.h"
#include "QRNShared/Pathfinding/Pathing/PathingCell.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QXCore/FrameTimer.h"
#include "QXPathfinding/MovementManager.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXPathingLocation.h"

namespace {

// Builds a pathing cell by hand, without asking the singleton for it. The tests describe an
// exterior by worldspace ID and square, and an interior by its ID with the rest zero.
QXTSmartPointer<QXPathingCell> Cell(uint32_t worldSpace, int16_t x, int16_t y, uint32_t interior) {
  auto* cell = new PathingCell;
  cell->m_worldSpaceID = worldSpace;
  cell->m_gridX = x;
  cell->m_gridY = y;
  cell->m_interiorCellID = interior;
  return QXTSmartPointer<QXPathingCell>(cell);
}

TEST(Pathing, ExistsFromStartUpAndServesBothEngineInterfaces) {
  Pathing* pathing = Pathing::GetSingleton();
  ASSERT_NE(pathing, nullptr);
  EXPECT_EQ(QXPathing::GetSingleton(), static_cast<QXPathing*>(pathing));
  EXPECT_EQ(QXPathingCellManager::GetSingleton(), static_cast<QXPathingCellManager*>(pathing));
  EXPECT_EQ(MovementManager::GetSingleton(), static_cast<MovementManager*>(pathing));
  EXPECT_TRUE(pathing->GetEmptySolution());
  EXPECT_EQ(pathing->GetCellSize(), 4096.0f);
  EXPECT_EQ(pathing->GetNavmeshInfosForCell(*Cell(0x3C, 0, 0, 0)), nullptr);
  // Without a cell form (or land) there is no ground.
  EXPECT_EQ(pathing->GetGroundHeight(QXPathingLocation()), -FLT_MAX);
  QXPathingLocation located;
  located.m_cell = Cell(0, 0, 0, 0x7777);
  EXPECT_EQ(pathing->GetGroundHeight(located), -FLT_MAX);
  // No cell is loaded with navmeshes yet, and an unresolved location finds none anyway.
  QXTArray<QXTSmartPointer<QXNavmesh>> counted;
  QXTArray<QXNavmesh*> plain;
  EXPECT_FALSE(pathing->GetNavmeshesInRadius(located, 4096, counted));
  EXPECT_FALSE(pathing->GetNavmeshesInRadius(located, 4096, plain));
  EXPECT_EQ(counted.GetSize() + plain.GetSize(), 0u);
}

// The hint supplies only the space; the square comes from the position. 8193 / 4096 gives x 2 and
// -1 / 4096 rounds down to y -1, although the hint names square (7, 7). Squares beyond the int16_t
// range end at its limits, and for an interior the position has no effect.
TEST(Pathing, PathingCellsNameTheGridSquareOrTheHintsInterior) {
  Pathing* pathing = Pathing::GetSingleton();
  struct Case {
    const char* name;
    QXTSmartPointer<QXPathingCell> hint;
    NiPoint3 position;
    bool made;
    uint32_t worldSpace;
    int16_t x, y;
    uint32_t interior;
  } const cases[] = {
      {"exterior", Cell(0x3C, 7, 7, 0), {4096.0f * 2 + 1, -1.0f, 0}, true, 0x3C, 2, -1, 0},
      {"far outside the grid", Cell(0x3C, 0, 0, 0), {1e30f, -1e30f, 0}, true, 0x3C, 32767, -32768, 0},
      {"interior", Cell(0, 0, 0, 0x1234), {90000, 5, 0}, true, 0, 0, 0, 0x1234},
      {"no hint", QXTSmartPointer<QXPathingCell>(), {0, 0, 0}, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The output starts as an unrelated cell, so a result left over from before the call would
    // show: success has to replace it and failure has to clear it.
    QXTSmartPointer<QXPathingCell> out = Cell(9, 9, 9, 9);
    ASSERT_EQ(pathing->GetPathingCellAtPosition(c.position, c.hint, out), c.made);
    const auto* cell = dynamic_cast<const PathingCell*>(out.Get());
    ASSERT_EQ(cell != nullptr, c.made);
    if (!c.made) continue;
    EXPECT_NE(out.Get(), c.hint.Get()) << "a new cell each time";
    EXPECT_EQ(cell->m_worldSpaceID, c.worldSpace);
    EXPECT_EQ(cell->m_gridX, c.x);
    EXPECT_EQ(cell->m_gridY, c.y);
    EXPECT_EQ(cell->m_interiorCellID, c.interior);
  }
}

TEST(Pathing, DistancesCountOnlyWithinOneSpace) {
  const Pathing* pathing = Pathing::GetSingleton();
  const auto exterior = Cell(0x3C, 0, 0, 0), neighbour = Cell(0x3C, 1, 0, 0), other = Cell(0x3D, 0, 0, 0),
             interior = Cell(0, 0, 0, 0x1234);
  struct Case {
    const QXPathingCell* a;
    const QXPathingCell* b;
    float distance;
    bool within;
  } const cases[] = {
      {exterior.Get(), neighbour.Get(), 5, true},
      {exterior.Get(), neighbour.Get(), 4.9f, false},
      {exterior.Get(), other.Get(), 100, false},
      {exterior.Get(), interior.Get(), 100, false},
      {interior.Get(), interior.Get(), 5, true},
      {exterior.Get(), nullptr, 100, false},
  };
  for (const Case& c : cases) {
    // (0, 0, 0) and (3, 4, 0) lie exactly 5 apart, so a limit of 5 counts as within and 4.9 does
    // not. Another worldspace, an interior against an exterior, or a null cell fails even with a
    // limit of 100.
    EXPECT_EQ(pathing->IsWithinDistance({0, 0, 0}, c.a, {3, 4, 0}, c.b, c.distance), c.within) << c.distance;
  }
}

// The IDs of the navmeshes the pathing object finds loaded.
std::set<uint32_t> LoadedNavmeshIDs() {
  QXPathing::LoadedNavmeshMap loaded(37);
  Pathing::GetSingleton()->AddLoadedNavmeshesToMap(loaded);
  std::set<uint32_t> ids;
  // GetNext fills in key and value and moves the position on; a null position ends the loop, at
  // once if the map is empty.
  for (auto position = loaded.GetFirstPos(); position != nullptr;) {
    uint32_t id = 0;
    QXTSmartPointer<QXNavmesh> navmesh;
    loaded.GetNext(position, id, navmesh);
    EXPECT_TRUE(navmesh && navmesh->GetNavmeshID() == id);
    ids.insert(id);
  }
  return ids;
}

// A world manager showing an interior, with an exterior cell in its grid
// and a second interior among its recent cells; each cell holds navmeshes.
struct LoadedWorld {
  HandlerTestScope handler;
  QRNWorldSpace* space = new QRNWorldSpace();
  QRNObjectCELL* farm = nullptr;
  QRNObjectCELL* hall = nullptr;
  QRNObjectCELL* cellar = nullptr;
  QRN* world = nullptr;

  LoadedWorld() {
    space->SetFormID(0x3000, false);
    handler->AddForm(space);
    farm = handler->NewCell("Farm", 0, 0, space);
    hall = handler->NewInteriorCell("Hall");
    cellar = handler->NewInteriorCell("Cellar");
    uint32_t id = 0x900;
    // The farm stands twice in the list and so holds two navmeshes. With the increment before use,
    // the farm gets 0x901 and 0x902, the hall 0x903 and the cellar 0x904.
    for (QRNObjectCELL* cell : {farm, farm, hall, cellar}) {
      QXTSmartPointer<NavMesh> navMesh(new NavMesh());
      navMesh->SetFormID(++id, false);
      cell->AddNavMesh(navMesh);
      cell->SetLoadState(QRNObjectCELL::kLoadStateActive);
    }
    QRN::Create();
    world = QRN::GetSingletonOrNull();
    // The three cells go into three different places of the world manager, so the collecting has
    // to look into each. (1, 1) is a slot of the grid array, not the farm's own square, which is
    // (0, 0).
    world->SetCurrentInteriorCell(hall);
    world->GetGrid()->SetCellAt(1, 1, farm);
    world->AddInteriorCell(cellar);
  }
  ~LoadedWorld() {
    // The cells are taken out of the world manager before it is destroyed and before ClearData, so
    // it is not left pointing at cleared cells. A test may have removed the cellar already, so
    // this can be the second removal.
    world->SetCurrentInteriorCell(nullptr);
    world->GetGrid()->SetCellAt(1, 1, nullptr);
    world->RemoveInteriorCell(cellar);
    QRN::Destroy();
    handler->ClearData();
  }
};

TEST(Pathing, CollectsTheNavmeshesOfTheCellsTheWorldManagerHoldsLoaded) {
  // Has to run before LoadedWorld, whose constructor creates the world manager.
  EXPECT_TRUE(LoadedNavmeshIDs().empty()) << "no world manager";
  LoadedWorld w;
  const std::set<uint32_t> all = {0x901, 0x902, 0x903, 0x904};
  EXPECT_EQ(LoadedNavmeshIDs(), all);
  // Only load states 4, 6 and 7 count as loaded.
  struct Case {
    uint8_t state;
    bool loaded;
  } const cases[] = {{1, false}, {3, false}, {4, true}, {5, false}, {6, true}, {7, true}};
  for (const Case& c : cases) {
    // Only the farm changes state, so a state that does not count removes 0x901 and 0x902 and
    // leaves the navmeshes of the two interiors.
    w.farm->SetLoadState(c.state);
    std::set<uint32_t> expected = all;
    if (!c.loaded) expected = {0x903, 0x904};
    EXPECT_EQ(LoadedNavmeshIDs(), expected) << int(c.state);
  }
  // A cell no list of the world manager holds is not looked at.
  w.world->RemoveInteriorCell(w.cellar);
  // The farm counts here because the last case left it in state 7. The cellar is still active, but
  // no longer listed, so 0x904 is gone.
  EXPECT_EQ(LoadedNavmeshIDs(), (std::set<uint32_t>{0x901, 0x902, 0x903}));
}

TEST(Pathing, GroundHeightIsTheLandUnderTheLocationOrTheWorldspacesDefault) {
  LoadedWorld w;
  auto* land = new QRNObjectLAND();
  w.farm->SetLand(land);
  ASSERT_TRUE(land->SetHeightAt(100.0f, 128.0f, 0.0f));
  w.space->SetDefaultLandHeight(-500.0f);
  // Names square (1, 0), where no cell exists. At x 128 the point still lies in the farm's square
  // and gives 100; at x 4224 it lies in square 1, and the worldspace's default of -500 applies.
  QXTSmartPointer<QXPathingCell> neighbour = Cell(0x3000, 1, 0, 0);
  struct Case {
    const char* name;
    QXTSmartPointer<QXPathingCell> cell;
    NiPoint3 position;
    float height;
  } const cases[] = {
      {"the farm's land", Pathing::GetPathingCell(*w.farm), {128, 0, 500}, 100.0f},
      {"the land under the point, whatever square the location names", neighbour, {128, 0, 500}, 100.0f},
      {"a square without a cell", neighbour, {4096 + 128, 0, 500}, -500.0f},
      {"an interior without land", Pathing::GetPathingCell(*w.hall), {128, 0, 500}, -FLT_MAX},
  };
  for (const Case& c : cases) {
    QXPathingLocation located;
    located.m_cell = c.cell;
    located.m_position = c.position;
    EXPECT_EQ(Pathing::GetSingleton()->GetGroundHeight(located), c.height) << c.name;
  }
}

// Advances the engine timer, which stamps the recent pathing cells.
void AdvanceTimer(uint32_t milliseconds) {
  FrameTimer& timer = GetFrameTimer();
  // Update gets an absolute time, made from offset plus current time plus the step, so the clock
  // moves on from wherever earlier tests left it.
  timer.Update(timer.GetTimeOffsetMs() + timer.GetCurrentTimeMs() + milliseconds);
}

// Holds one exterior cell at square (-1, 2) and one interior, without navmeshes. The worldspace ID
// is a parameter because it is part of a pathing cell's key: a test with an ID of its own does not
// meet cells that other tests left in the singleton.
struct CellWorld {
  ReportCapture capture;
  HandlerTestScope handler;
  QRNWorldSpace* space = new QRNWorldSpace();
  QRNObjectCELL* farm = nullptr;
  QRNObjectCELL* cellar = nullptr;

  explicit CellWorld(uint32_t spaceID = 0x3000) {
    space->SetFormID(spaceID, false);
    space->SetEditorID("Tamrel");
    handler->AddForm(space);
    farm = handler->NewCell("Farm", -1, 2, space);
    cellar = handler->NewInteriorCell("Cellar");
  }
  ~CellWorld() { handler->ClearData(); }

  static std::string Describe(const QXTSmartPointer<QXPathingCell>& cell) {
    char text[260] = {};
    cell->GetDescription(text, sizeof text);
    return text;
  }
};

// The key holds the worldspace ID in the upper 32 bits, then 16 bits for x and 16 for y, so square
// (-1, 2) of 0x3000 is 0x00003000FFFF0002. For an interior it is the form ID with the upper half
// zero. Coordinates lose their fraction before the square is taken: -0.5 becomes 0 and gives
// square 0, while -1.0 gives square -1.
TEST(Pathing, KeysPackTheTruncatedGridSquareOrTheInteriorsID) {
  CellWorld w;
  Pathing* pathing = Pathing::GetSingleton();
  char cellar[64];
  std::snprintf(cellar, sizeof cellar, "Cellar (%08x)", w.cellar->GetFormID());
  struct Case {
    const char* name;
    NiPoint3 position;
    const QRNObjectCELL* cell;
    const QRNWorldSpace* space;
    uint64_t key;
    std::string description;
  } const cases[] = {
      {"(-1, 2)", {-1.0f, 2 * 4096.0f + 5, 0}, nullptr, w.space, 0x00003000FFFF0002ull, "Farm (Tamrel[-1,2])"},
      {"-0.5 truncates to 0", {-0.5f, -0.5f, 0}, nullptr, w.space, 0x0000300000000000ull, "Tamrel[0,0]"},
      {"the worldspace wins over the cell", {4096.0f, 0, 0}, w.cellar, w.space, 0x0000300000010000ull,
       "Tamrel[1,0]"},
      {"interior", {9e5f, 9e5f, 0}, w.cellar, nullptr, w.cellar->GetFormID(), cellar},
  };
  for (const Case& c : cases) {
    QXTSmartPointer<QXPathingCell> out;
    ASSERT_TRUE(pathing->GetPathingCell(c.position, c.cell, c.space, out)) << c.name;
    EXPECT_EQ(static_cast<const PathingCell&>(*out).GetKey(), c.key) << c.name;
    EXPECT_EQ(CellWorld::Describe(out), c.description) << c.name;
  }
  // A cell gives its own square, a reference the square of its position.
  QXTSmartPointer<QXPathingCell> farm;
  ASSERT_TRUE(pathing->GetPathingCell(w.farm, farm));
  EXPECT_EQ(static_cast<const PathingCell&>(*farm).GetKey(), 0x00003000FFFF0002ull);
  // The upper half of this key is zero, so it reads as an interior's ID. No cell is found for it,
  // and the text shows the ID padded to eight hex digits.
  EXPECT_EQ(CellWorld::Describe(QXTSmartPointer<QXPathingCell>(PathingCell::FromKey(0x0ABCDEF))),
            "(Unknown Cell 00abcdef)");
  // Without cell and worldspace there is no pathing cell.
  QXTSmartPointer<QXPathingCell> none;
  EXPECT_FALSE(pathing->GetPathingCell(NiPoint3(0, 0, 0), nullptr, nullptr, none));
  EXPECT_FALSE(pathing->GetPathingCell(static_cast<const QRNObjectREFR*>(nullptr), none));
  EXPECT_FALSE(none);
  EXPECT_EQ(w.capture.Count("Pathing::GetPathingCell() - NULL cell and worldspace, can't determine pathing cell"), 1);
  EXPECT_EQ(w.capture.Count("Pathing::GetPathingCell() - Null referenced passed in"), 1);
  // The same key gives the same cell while it is kept.
  QXTSmartPointer<QXPathingCell> again;
  // -5 falls in square -1 and 8195 in square 2, which is the farm's. The hint supplies the
  // worldspace, so the key is the farm's too and the kept object comes back.
  ASSERT_TRUE(pathing->GetPathingCellAtPosition({-5.0f, 8195.0f, 0}, farm, again));
  EXPECT_EQ(again.Get(), farm.Get());
}

TEST(Pathing, TheThirtyThirdRecentCellReplacesTheLeastRecentlyUsed) {
  Pathing* pathing = Pathing::GetSingleton();
  // Keys of a worldspace no other test uses; each one asked for a millisecond later.
  auto ask = [pathing](uint32_t index) {
    QXTSmartPointer<QXPathingCell> cell;
    // Stepping the clock before the request gives it a later stamp than the ones before, so there
    // is no tie over which cell was used least recently.
    AdvanceTimer(1);
    EXPECT_TRUE(pathing->FindOrCreatePathingCell(Pathing::MakeKey(0x7E000001, index), cell));
    return cell;
  };
  // These references keep replaced cells alive. Without them a new cell could be given the address
  // of a dropped one, and the comparison of pointers at the end would prove nothing.
  std::vector<QXTSmartPointer<QXPathingCell>> first;
  for (uint32_t i = 0; i < Pathing::kRecentCellCount; ++i) first.push_back(ask(i));
  EXPECT_EQ(pathing->GetRecentCellCount(), Pathing::kRecentCellCount);
  // Asking for the oldest again refreshes it: the 33rd cell replaces the second.
  EXPECT_EQ(ask(0).Get(), first[0].Get());
  const QXTSmartPointer<QXPathingCell> thirtyThird = ask(Pathing::kRecentCellCount);
  EXPECT_EQ(pathing->GetRecentCellCount(), Pathing::kRecentCellCount);
  // The order of these requests matters. They refresh cells 32, 0 and 2 while those are still
  // kept; index 1 comes last because making it anew pushes out another cell. Asked first, it would
  // have replaced cell 2, the oldest by then.
  EXPECT_EQ(ask(Pathing::kRecentCellCount).Get(), thirtyThird.Get());
  EXPECT_EQ(ask(0).Get(), first[0].Get());
  EXPECT_EQ(ask(2).Get(), first[2].Get());
  EXPECT_NE(ask(1).Get(), first[1].Get()) << "dropped and made anew";
}

TEST(Pathing, AttachedCellsMoveFromTheRecentListToTheLoadedMapAndLeaveItOnDetach) {
  // A worldspace and an interior no other test attaches cells of.
  CellWorld w(0x7E003000);
  QRNObjectCELL stray;
  stray.SetInterior(true);
  stray.SetFormID(0x7E00C001, false);
  Pathing* pathing = Pathing::GetSingleton();
  // Later counts are compared with this one, since cells from earlier tests may still be in the
  // map.
  const uint32_t loaded = pathing->GetLoadedCellCount();
  QXTSmartPointer<QXPathingCell> recent;
  ASSERT_TRUE(pathing->GetPathingCell(w.farm, recent));
  const auto send = [pathing](QRNObjectCELL* cell, uint32_t kind) {
    const CellAttachDetachEvent event{cell, kind};
    EXPECT_EQ(pathing->ProcessEvent(&event, nullptr), QXEventResult::Continue);
  };
  // 0 and 3 change nothing; 1 takes the recent cell over.
  send(w.farm, CellAttachDetachEvent::kAttached);
  EXPECT_EQ(pathing->GetLoadedCellCount(), loaded);
  // Taken after the farm entered the recent list, so the move shows as one fewer here and one more
  // in the loaded map.
  const uint32_t recentCount = pathing->GetRecentCellCount();
  send(w.farm, CellAttachDetachEvent::kAttachEnd);
  EXPECT_EQ(pathing->GetLoadedCellCount(), loaded + 1);
  EXPECT_EQ(pathing->GetRecentCellCount(), recentCount - 1);
  QXTSmartPointer<QXPathingCell> attached;
  ASSERT_TRUE(pathing->GetPathingCell(w.farm, attached));
  EXPECT_EQ(attached.Get(), recent.Get()) << "the same object";
  EXPECT_EQ(pathing->GetRecentCellCount(), recentCount - 1);
  // 2 drops it from the map; the cell lives on while held.
  send(w.farm, CellAttachDetachEvent::kDetaching);
  send(w.farm, CellAttachDetachEvent::kDetachEnd);
  EXPECT_EQ(pathing->GetLoadedCellCount(), loaded);
  EXPECT_EQ(pathing->GetRecentCellCount(), recentCount - 1);
  EXPECT_TRUE(recent->IsValid());
  EXPECT_TRUE(w.capture.m_reports.empty());
  // Detaching a cell that was never attached: once from the recent list, once unknown.
  QXTSmartPointer<QXPathingCell> cellar;
  // Asking for the stray puts it into the recent list without attaching it, so its detach draws
  // both reports. The farm by now is in neither place, so its second detach draws only the one
  // about the map, which brings that count to 2.
  ASSERT_TRUE(pathing->GetPathingCell(&stray, cellar));
  send(&stray, CellAttachDetachEvent::kDetaching);
  EXPECT_EQ(w.capture.Count("Detaching a loaded cell, and yet it was in list of recently used cells, it should only "
                            "be in one of the two"),
            1);
  EXPECT_EQ(w.capture.Count("Detaching a cell, and yet it is not in the map of loaded cell"), 1);
  send(w.farm, CellAttachDetachEvent::kDetaching);
  EXPECT_EQ(w.capture.Count("Detaching a cell, and yet it is not in the map of loaded cell"), 2);
  EXPECT_EQ(pathing->GetLoadedCellCount(), loaded);
}

TEST(Pathing, WaterHeightWithoutWorldspaceOrInteriorIsTheLowestFloat) {
  const Pathing* pathing = Pathing::GetSingleton();
  QXPathingLocation unknown;
  unknown.m_cell = Cell(0, 0, 0, 0x7777);
  EXPECT_EQ(pathing->GetWaterHeight(QXPathingLocation()), -FLT_MAX);
  EXPECT_EQ(pathing->GetWaterHeight(unknown), -FLT_MAX);
}

TEST(Pathing, RegisteringTheGameClassesTwiceIsReported) {
  ReportCapture capture;
  // The classes are already registered when the test starts, so this call finds their keys taken.
  RegisterGamePathingFactories();
  // The cell, the door and the seventeen request kinds, and the game's sixteen path builders.
  EXPECT_EQ(capture.Count("Registering a factory multiple times is not supported"), 2 + 17 + 16);
}

// Three exterior cells of one worldspace at grid x 0, 2 and 5, each with a
// navmesh of one triangle 100 units inside its square; the infos' connections
// as the case gives them.
struct RadiusWorld {
  ReportCapture capture;
  HandlerTestScope handler;
  QRNWorldSpace* space = new QRNWorldSpace();
  std::vector<QRNObjectCELL*> cells;
  std::vector<QXNavmeshInfo*> infos;

  RadiusWorld() {
    space->SetFormID(0x3100, false);
    handler->AddForm(space);
    QRN::GetNavMeshInfoMap();
    uint32_t id = 0xB00;
    for (int32_t x : {0, 2, 5}) {
      QRNObjectCELL* cell = handler->NewCell(nullptr, x, 0, space);
      cell->SetLoadState(QRNObjectCELL::kLoadStateActive);
      QXTSmartPointer<NavMesh> navMesh(new NavMesh());
      navMesh->SetFormID(++id, false);
      navMesh->SetPathingCellFromCell(cell);
      // The triangles start at x 100, 8292 and 20580, with the IDs 0xB01, 0xB02 and 0xB03 in that
      // order.
      const float x0 = 4096.0f * float(x) + 100.0f;
      navMesh->AddVertex({x0, 100, 0});
      navMesh->AddVertex({x0 + 100, 100, 0});
      navMesh->AddVertex({x0, 200, 0});
      QXNavmeshTriangle triangle;
      triangle.vertices[0] = 0;
      triangle.vertices[1] = 1;
      triangle.vertices[2] = 2;
      navMesh->AddTriangle(triangle);
      auto info = std::make_unique<QXNavmeshInfo>();
      info->m_navmeshID = id;
      info->m_parentCell = Pathing::GetPathingCell(*cell);
      info->m_navmesh = navMesh.Get();
      navMesh->SetNavmeshInfo(info.get());
      // The raw pointer is kept before the move on the next line, which leaves info empty and
      // hands the object to the map.
      infos.push_back(info.get());
      NavMeshInfoMap::Get()->AddNavmeshInfo(std::move(info));
      cell->AddNavMesh(navMesh);
      cells.push_back(cell);
    }
  }
  ~RadiusWorld() {
    QRN::DestroyNavMeshInfoMap();
    handler->ClearData();
  }
  // Connects one way: the ID of the second becomes the only neighbour of the first, and an earlier
  // connection of the first is replaced.
  void Connect(QXNavmeshInfo* from, QXNavmeshInfo* to) {
    from->m_adjacent.reset(new uint32_t[1]{to->m_navmeshID});
    from->m_adjacencyCount = 1;
  }
};

TEST(Pathing, NavmeshesInRadiusComeFromTheThreeByThreeSquaresThenThroughConnections) {
  RadiusWorld w;
  QXPathingLocation location;
  location.m_position = NiPoint3(150, 150, 0);
  location.m_cell = Pathing::GetPathingCell(*w.cells[0]);
  // Connections once made stay for the cases after, so the unconnected case has to come first.
  struct Case {
    const char* name;
    bool connected;
    std::set<uint32_t> expected;
  } const cases[] = {
      // The square of x 2 lies within the radius but outside the 3 x 3.
      {"no connections", false, {0xB01}},
      // x 5 is connected too but its box lies outside the radius.
      {"connected on", true, {0xB01, 0xB02}},
  };
  for (const Case& c : cases) {
    if (c.connected) {
      w.Connect(w.infos[0], w.infos[1]);
      w.Connect(w.infos[1], w.infos[2]);
    }
    QXTArray<QXNavmesh*> found;
    // From x 150 with a radius of 10000, the triangle at 8292 is about 8142 away and in reach, but
    // its square is not among the 3 x 3 around square 0, so only the connection from 0xB01 leads
    // to it. The one at 20580 is over 20000 away and stays out although 0xB02 connects to it.
    EXPECT_TRUE(Pathing::GetSingleton()->GetNavmeshesInRadius(location, 10000.0f, found)) << c.name;
    std::set<uint32_t> ids;
    for (QXNavmesh* navmesh : found) ids.insert(navmesh->GetNavmeshID());
    EXPECT_EQ(ids, c.expected) << c.name;
    // The set hides a navmesh found twice; the array's size shows it.
    EXPECT_EQ(found.GetSize(), c.expected.size()) << c.name;
  }
}

}  // namespace
