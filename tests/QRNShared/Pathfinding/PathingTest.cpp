#include "QRNShared/Pathfinding/Pathing.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <set>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/Pathing/PathingCell.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QXPathfinding/MovementManager.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXPathingLocation.h"

namespace {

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
  EXPECT_EQ(pathing->GetNeighbourSearchRadius(), 4096.0f);
  EXPECT_EQ(pathing->GetNavmeshInfosForCell(*Cell(0x3C, 0, 0, 0)), nullptr);
  // Without a cell form (or land) there is no ground.
  EXPECT_EQ(pathing->GetGroundHeight(QXPathingLocation()), -FLT_MAX);
  QXPathingLocation located;
  located.m_cell = Cell(0, 0, 0, 0x7777);
  EXPECT_EQ(pathing->GetGroundHeight(located), -FLT_MAX);
  // No cell is loaded with navmeshes yet, and an unresolved location finds none anyway.
  QXTArray<QXTSmartPointer<QXNavmesh>> counted;
  QXTArray<QXNavmesh*> plain;
  EXPECT_FALSE(pathing->CollectNavmeshesInRadius(located, 4096, counted));
  EXPECT_FALSE(pathing->CollectNavmeshesInRadius(located, 4096, plain));
  EXPECT_EQ(counted.GetSize() + plain.GetSize(), 0u);
}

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
    QXTSmartPointer<QXPathingCell> out = Cell(9, 9, 9, 9);
    ASSERT_EQ(pathing->GetPathingCell(c.position, c.hint, out), c.made);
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
    EXPECT_EQ(pathing->IsWithinDistance({0, 0, 0}, c.a, {3, 4, 0}, c.b, c.distance), c.within) << c.distance;
  }
}

// The IDs of the navmeshes the pathing object finds loaded.
std::set<uint32_t> LoadedNavmeshIDs() {
  QXPathing::LoadedNavmeshMap loaded(37);
  Pathing::GetSingleton()->CollectLoadedNavmeshes(loaded);
  std::set<uint32_t> ids;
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
    for (QRNObjectCELL* cell : {farm, farm, hall, cellar}) {
      QXTSmartPointer<NavMesh> navMesh(new NavMesh());
      navMesh->SetFormID(++id, false);
      cell->AddNavMesh(navMesh);
      cell->SetLoadState(QRNObjectCELL::kLoadStateActive);
    }
    QRN::Create();
    world = QRN::GetSingletonOrNull();
    world->SetCurrentInteriorCell(hall);
    world->GetGrid()->SetCellAt(1, 1, farm);
    world->AddInteriorCell(cellar);
  }
  ~LoadedWorld() {
    world->SetCurrentInteriorCell(nullptr);
    world->GetGrid()->SetCellAt(1, 1, nullptr);
    world->RemoveInteriorCell(cellar);
    QRN::Destroy();
    handler->ClearData();
  }
};

TEST(Pathing, CollectsTheNavmeshesOfTheCellsTheWorldManagerHoldsLoaded) {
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
    w.farm->SetLoadState(c.state);
    std::set<uint32_t> expected = all;
    if (!c.loaded) expected = {0x903, 0x904};
    EXPECT_EQ(LoadedNavmeshIDs(), expected) << int(c.state);
  }
  // A cell no list of the world manager holds is not looked at.
  w.world->RemoveInteriorCell(w.cellar);
  EXPECT_EQ(LoadedNavmeshIDs(), (std::set<uint32_t>{0x901, 0x902, 0x903}));
}

TEST(Pathing, GroundHeightIsTheLandUnderTheLocationOrTheWorldspacesDefault) {
  LoadedWorld w;
  auto* land = new QRNObjectLAND();
  w.farm->SetLand(land);
  ASSERT_TRUE(land->SetHeightAt(100.0f, 128.0f, 0.0f));
  w.space->SetDefaultLandHeight(-500.0f);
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

}  // namespace
