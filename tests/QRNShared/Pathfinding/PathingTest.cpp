#include "QRNShared/Pathfinding/Pathing.h"

#include <gtest/gtest.h>

#include "QRNShared/Pathfinding/Pathing/PathingCell.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXPathingLocation.h"

#include <cfloat>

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

}  // namespace
