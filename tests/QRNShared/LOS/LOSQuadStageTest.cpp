// Line-of-sight quads from a cell's navmeshes: triangles under a point at
// any height, quads stacked in a column and their overlap tolerance, probe
// points pulled back inside the navmesh, heights bounded by ceilings, groups
// of interior and exterior grids, and the quad section saved and loaded
// byte for byte with bad counts refused.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/LOS/VLTLOSGenHavok.h"
#include "QRNShared/LOS/VLTLOSGenQuadGrid.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/Pathfinding/Pathing/Pathing.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/LOS/LOSTestSupport.h"
#include "QXCore/AssertionCapture.h"
#include "QXMain/QXGeometryConstructor.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"
#include "QXPathfinding/QXNavmeshInfo.h"

namespace {

using NavMeshPointer = QXTSmartPointer<NavMesh>;

// An interior cell with one registered navmesh, a physics world for the
// rays and the quad grid prepared over it.
class LOSQuadStage : public ::testing::Test {
 protected:
  void SetUp() override {
    QRN::GetNavMeshInfoMap();
    m_cell = m_handler->NewInteriorCell("LOSQuadCell");
    m_mesh = NavMeshPointer(new NavMesh());
    m_mesh->SetFormID(0xB01, false);
    m_mesh->SetPathingCellFromCell(m_cell);
    m_world = new phxWorld(hkpWorldCinfo());
  }
  void TearDown() override {
    m_havok.DestroyCaches();
    m_havok.ClearWorld();
    m_world->LockForWrite();
    for (const NiPointer<phxRigidBody>& body : m_bodies) m_world->GetWorld()->removeEntity(body->GetBody());
    m_world->UnlockWrite();
    m_bodies.clear();
    m_world = nullptr;
    QRN::DestroyNavMeshInfoMap();
    m_handler->ClearData();
  }
  // Links, indexes and registers the navmesh, then prepares the grid and the rays.
  void Finish() {
    m_mesh->RebuildAllLinks();
    m_mesh->BuildGrid();
    auto info = std::make_unique<QXNavmeshInfo>();
    info->m_navmeshID = m_mesh->GetFormID();
    info->m_parentCell = Pathing::GetPathingCell(*m_cell);
    info->m_navmesh = m_mesh.Get();
    m_mesh->SetNavmeshInfo(info.get());
    NavMeshInfoMap::Get()->AddNavmeshInfo(std::move(info));
    m_cell->AddNavMesh(m_mesh);
    m_grid.PrepareForCell(m_cell);
    m_havok.SetWorld(m_world);
    m_havok.CreateBroadphaseCaches(m_grid.GetMinimum(), m_grid.GetMaximum());
  }
  void AddSlab(const NiPoint3& centre, const NiPoint3& half) {
    m_bodies.push_back(LOSTest::FixedBox(*m_world, centre, half));
    m_world->LockForWrite();
    m_world->GetWorld()->addEntity(m_bodies.back()->GetBody());
    m_world->UnlockWrite();
  }
  const VLTLOSGenQuad* QuadAtGrid(uint32_t gx, uint32_t gy) const { return m_grid.FirstQuadAt(gx, gy); }

  AssertionCapture m_capture;
  HandlerTestScope m_handler;
  QRNObjectCELL* m_cell = nullptr;
  NavMeshPointer m_mesh;
  phxWorldPtr m_world;
  std::vector<NiPointer<phxRigidBody>> m_bodies;
  VLTLOSGenHavok m_havok;
  VLTLOSGenQuadGrid m_grid;
};

const auto kFlat = [](float) { return 0.0f; };
const auto kAll = [](uint32_t, uint32_t) { return true; };

}  // namespace

TEST_F(LOSQuadStage, TrianglesUnderAPointAreFoundAtEveryHeightButFlaggedOnesAreSkipped) {
  LOSTest::AddSurface(*m_mesh, 1, 1, 100, 0, 0, kFlat, kAll);
  LOSTest::AddSurface(*m_mesh, 1, 1, 100, 0, 0, [](float) { return 300.0f; }, kAll);
  m_mesh->RebuildAllLinks();
  m_mesh->BuildGrid();
  QXTArray<uint16_t> found;
  ASSERT_TRUE(m_mesh->FindTrianglesAtLocation({60, 20, 0}, found));
  ASSERT_EQ(found.GetSize(), 2u);
  EXPECT_EQ(found[0], 0);  // the floor's lower triangle, then the balcony's
  EXPECT_EQ(found[1], 2);
  m_mesh->GetTriangle(2)->flags |= 0x20;
  found.Clear(false);
  ASSERT_TRUE(m_mesh->FindTrianglesAtLocation({60, 20, 5000}, found));
  EXPECT_EQ(found.GetSize(), 1u);
  found.Clear(false);
  EXPECT_FALSE(m_mesh->FindTrianglesAtLocation({260, 20, 0}, found));
  EXPECT_EQ(found.GetSize(), 0u);
}

TEST_F(LOSQuadStage, TheBoundsComeFromTheNavmeshVerticesWithRoomAbove) {
  LOSTest::AddSurface(*m_mesh, 3, 2, 64, -10.5f, 20.25f, [](float) { return -7.5f; }, kAll);
  Finish();
  EXPECT_TRUE(m_grid.IsInterior());
  EXPECT_EQ(m_grid.GetQuadSize(), 64u);
  ASSERT_EQ(m_grid.GetCells().GetSize(), 1u);
  const int32_t* low = m_grid.GetMinimum();
  const int32_t* high = m_grid.GetMaximum();
  EXPECT_EQ(low[0], -11);
  EXPECT_EQ(low[1], 20);
  EXPECT_EQ(low[2], -8);
  // 192 - 11 + 8 up to the next multiple of 64 (256), 193 wide (256), 129 deep (192).
  EXPECT_EQ(high[0], -11 + 256);
  EXPECT_EQ(high[1], 20 + 192);
  EXPECT_EQ(high[2], -8 + 256);
  EXPECT_EQ(m_grid.GetDimensionX(), 4u);
  EXPECT_EQ(m_grid.GetDimensionY(), 3u);
  // An empty cell list is reported; the bounds come out empty.
  VLTLOSGenQuadGrid empty;
  m_capture.Clear();
  empty.PrepareForCell(nullptr);
  EXPECT_EQ(m_capture.Count("The cell array should not be empty"), 1);
  EXPECT_EQ(empty.GetMinimum()[2], 0);
  EXPECT_EQ(empty.GetMaximum()[2], 256);  // the 192 of headroom, up to a multiple of 128
}

TEST_F(LOSQuadStage, AnExteriorGridCoversTheFiveByFiveCellsAroundItsCell) {
  auto* space = new QRNWorldSpace();
  space->SetFormID(0x3100, false);
  m_handler->AddForm(space);
  QRNObjectCELL* outside = m_handler->NewCell("LOSOutside", 1, -2, space);
  ASSERT_NE(outside, nullptr);
  ASSERT_FALSE(outside->IsInterior());
  VLTLOSGenQuadGrid grid;
  grid.PrepareForCell(outside);
  EXPECT_FALSE(grid.IsInterior());
  EXPECT_EQ(grid.GetQuadSize(), 128u);
  EXPECT_EQ(grid.GetMinimum()[0], 4096 - 8192);
  EXPECT_EQ(grid.GetMinimum()[1], -8192 - 8192);
  EXPECT_EQ(grid.GetMaximum()[0], 4096 + 12288);
  EXPECT_EQ(grid.GetMaximum()[1], -8192 + 12288);
  EXPECT_EQ(grid.GetDimensionX(), 160u);
  EXPECT_EQ(grid.GetDimensionY(), 160u);
}

TEST_F(LOSQuadStage, AFloorAndABalconyGiveTwoQuadsAndTheUpperComesFirst) {
  // A floor of 4 x 4 squares of 64 at z 0; a balcony over its left half at z 208.
  LOSTest::AddSurface(*m_mesh, 4, 4, 64, 0, 0, kFlat, kAll);
  LOSTest::AddSurface(*m_mesh, 2, 4, 64, 0, 0, [](float) { return 208.0f; }, kAll);
  AddSlab({64, 128, 203}, {64, 128, 5});  // the balcony's slab, from z 198 to 208
  Finish();
  m_grid.Run(m_havok);
  EXPECT_EQ(m_capture.Count("Failed to compute triangle Z for location using the navmesh"), 0);
  EXPECT_EQ(m_grid.GetQuadCount(), 16u + 8u);
  EXPECT_EQ(m_grid.GetGroupCount(), m_grid.GetQuadCount());
  const VLTLOSGenQuad* upper = QuadAtGrid(1, 1);
  ASSERT_NE(upper, nullptr);
  EXPECT_EQ(upper->m_base, 208u);
  const VLTLOSGenQuad* lower = m_grid.NextQuad(*upper);
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(lower->m_base, 0u);
  EXPECT_EQ(lower->m_previous, upper->m_index);
  EXPECT_EQ(m_grid.NextQuad(*lower), nullptr);
  // Under the slab (bottom 198) the floor's quad keeps 128 above the ground.
  EXPECT_EQ(lower->m_height, 128u);
  EXPECT_EQ(upper->m_height, 128u);
  EXPECT_EQ(m_grid.QuadAt({96, 96, 250}), upper);
  EXPECT_EQ(m_grid.QuadAt({96, 96, 10}), lower);
  EXPECT_EQ(m_grid.QuadAt({96, 96, 170}), nullptr);
  EXPECT_EQ(QuadAtGrid(3, 3)->m_next, 0xFFFF);
  // Interior groups are the quads.
  for (uint32_t i = 0; i < m_grid.GetQuadCount(); ++i) {
    EXPECT_EQ(m_grid.GetQuad(i)->m_group, i);
    EXPECT_EQ(m_grid.GetGroup(i)->m_next, m_grid.GetQuad(i)->m_next);
  }
}

TEST_F(LOSQuadStage, AProbeOffTheNavmeshIsPulledBackInsideAndItsReachBitStaysClear) {
  // 3 x 3 squares of 64 without the middle one.
  LOSTest::AddSurface(*m_mesh, 3, 3, 64, 0, 0, kFlat, [](uint32_t i, uint32_t j) { return !(i == 1 && j == 1); });
  Finish();
  m_grid.Run(m_havok);
  EXPECT_EQ(m_grid.GetQuadCount(), 8u);
  EXPECT_EQ(QuadAtGrid(1, 1), nullptr);
  // The quad left of the hole: its +x side probe (5) stops at x 64 and ends 8 inside.
  const VLTLOSGenQuad* left = QuadAtGrid(0, 1);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->m_reachMask & (1u << 5), 0u);
  EXPECT_NEAR(left->m_points[5].x, 56.0f, 0.5f);
  EXPECT_NEAR(left->m_points[5].y, 96.0f, 0.5f);
  // Its +y and -y probes (4, 6) lie on edges to its neighbours and are reached.
  EXPECT_NE(left->m_reachMask & (1u << 4), 0u);
  EXPECT_NE(left->m_reachMask & (1u << 6), 0u);
  EXPECT_NEAR(left->m_points[4].y, 128.0f, 0.5f);
  // Its -x probe lies on the outer boundary: the move stops there, the point ends 8 inside.
  EXPECT_EQ(left->m_reachMask & (1u << 7), 0u);
  EXPECT_NEAR(left->m_points[7].x, 8.0f, 0.5f);
  // The middle stays the middle.
  EXPECT_NEAR(left->m_points[8].x, 32.0f, 0.01f);
  EXPECT_NEAR(left->m_points[8].y, 96.0f, 0.01f);
}

TEST_F(LOSQuadStage, ALowCeilingStillGivesTheLeastHeightAndARampTheMost) {
  // Flat floor on the left (x 0 to 128), a ramp rising 1 per unit on the right.
  LOSTest::AddSurface(*m_mesh, 4, 2, 64, 0, 0, [](float x) { return x <= 128 ? 0.0f : x - 128.0f; }, kAll);
  AddSlab({32, 64, 70}, {32, 64, 30});  // ceiling 40 above the floor's first column
  Finish();
  m_grid.Run(m_havok);
  const VLTLOSGenQuad* low = QuadAtGrid(0, 0);
  ASSERT_NE(low, nullptr);
  EXPECT_EQ(low->m_height, 64u);
  const VLTLOSGenQuad* open = QuadAtGrid(1, 0);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->m_height, 128u);  // nothing above: 128 over the ground
  const VLTLOSGenQuad* ramp = QuadAtGrid(3, 0);
  ASSERT_NE(ramp, nullptr);
  EXPECT_EQ(ramp->m_height, 176u);
  EXPECT_EQ(ramp->m_base, 64u);  // the ramp's lowest probe is 64 up
}

TEST_F(LOSQuadStage, QuadsOverlappingByMoreThanTheToleranceAreNotMade) {
  const int32_t low[3] = {0, 0, 0}, high[3] = {256, 256, 1000};
  m_grid.SetBounds(low, high, 64, true);
  const NiPoint3 points[9];
  struct Case {
    uint32_t base, height;
    bool made;
  };
  // Against a quad of base 96 and height 64 (96 to 160).
  const Case cases[] = {{0, 64, true}, {0, 128, true}, {16, 128, false}, {128, 64, true}, {112, 64, false},
                        {160, 64, true}, {48, 176, false}};
  for (const Case& c : cases) {
    VLTLOSGenQuadGrid grid;
    grid.SetBounds(low, high, 64, true);
    ASSERT_TRUE(grid.AddQuad(2, 1, 96, 64, 0, nullptr, points));
    EXPECT_EQ(grid.AddQuad(2, 1, c.base, c.height, 0, nullptr, points), c.made) << c.base << " " << c.height;
  }
  // Out of the grid: nothing.
  EXPECT_FALSE(m_grid.AddQuad(4, 0, 0, 64, 0, nullptr, points));
}

TEST_F(LOSQuadStage, QuadMakingStopsBeforeIndicesRunIntoNone) {
  const int32_t low[3] = {0, 0, 0}, high[3] = {64 * 256, 64 * 256, 1000};
  VLTLOSGenQuadGrid grid;
  grid.SetBounds(low, high, 64, true);
  const NiPoint3 points[9];
  for (uint32_t i = 0; i < VLTLOSGenQuadGrid::kMaxQuads; ++i) {
    ASSERT_TRUE(grid.AddQuad(i % 256, i / 256, 0, 64, 0, nullptr, points));
  }
  m_capture.Clear();
  EXPECT_FALSE(grid.AddQuad(255, 255, 0, 64, 0, nullptr, points));
  EXPECT_EQ(m_capture.Count("Too many quads"), 1);
  EXPECT_EQ(grid.GetQuadCount(), 0xFFFEu);
  EXPECT_EQ(grid.GetQuad(0xFFFD)->m_index, 0xFFFD);
}

TEST_F(LOSQuadStage, ExteriorBlocksGroupQuadsWhoseBasesLieWithin224) {
  const int32_t low[3] = {0, 0, 0}, high[3] = {512, 512, 2000};
  VLTLOSGenQuadGrid grid;
  grid.SetBounds(low, high, 128, false);
  const NiPoint3 points[9];
  // Block (0, 0): bases 0 at (0,0), 224 at (0,1), 240 at (1,0), 16 at (1,1).
  ASSERT_TRUE(grid.AddQuad(0, 0, 0, 64, 0, nullptr, points));
  ASSERT_TRUE(grid.AddQuad(0, 1, 224, 96, 0, nullptr, points));
  ASSERT_TRUE(grid.AddQuad(1, 0, 240, 64, 0, nullptr, points));
  ASSERT_TRUE(grid.AddQuad(1, 1, 16, 128, 0, nullptr, points));
  // Block (2, 2): one quad alone.
  ASSERT_TRUE(grid.AddQuad(3, 2, 32, 64, 0, nullptr, points));
  grid.FormGroups();
  ASSERT_EQ(grid.GetGroupCount(), 3u);
  // The seed (base 0) takes 224 and 16; 240 differs by more than 224 from the seed.
  const VLTLOSGenQuadGroup* first = grid.GetGroup(0);
  ASSERT_EQ(first->m_members.size(), 3u);
  EXPECT_EQ(first->m_members[0], 0);
  EXPECT_EQ(first->m_members[1], 1);
  EXPECT_EQ(first->m_members[2], 3);
  const VLTLOSGenQuadGroup* second = grid.GetGroup(1);
  ASSERT_EQ(second->m_members.size(), 1u);
  EXPECT_EQ(second->m_members[0], 2);
  // The block's chain: the second points back to the first.
  EXPECT_EQ(second->m_next, 0);
  EXPECT_EQ(first->m_previous, 1);
  EXPECT_EQ(first->m_next, 0xFFFF);
  EXPECT_EQ(grid.GetGroup(2)->m_next, 0xFFFF);
  // Members share the group's highest height and its index.
  for (uint16_t member : first->m_members) {
    EXPECT_EQ(grid.GetQuad(member)->m_height, 128u);
    EXPECT_EQ(grid.GetQuad(member)->m_group, 0);
  }
  EXPECT_EQ(grid.GetQuad(2)->m_group, 1);
  EXPECT_EQ(grid.GetQuad(4)->m_group, 2);
}

TEST_F(LOSQuadStage, QuadAtTruncatesTowardZeroAndMatchesNothingBelowTheGrid) {
  const int32_t low[3] = {100, 100, 50}, high[3] = {228, 228, 500};
  VLTLOSGenQuadGrid grid;
  grid.SetBounds(low, high, 64, true);
  const NiPoint3 points[9];
  ASSERT_TRUE(grid.AddQuad(0, 0, 0, 64, 0, nullptr, points));
  EXPECT_NE(grid.QuadAt({60, 120, 60}), nullptr);  // less than a quad before the corner
  EXPECT_EQ(grid.QuadAt({20, 120, 60}), nullptr);
  EXPECT_EQ(grid.QuadAt({120, 120, 40}), nullptr);  // below min z
  EXPECT_NE(grid.QuadAt({120, 120, 114}), nullptr);
  EXPECT_EQ(grid.QuadAt({120, 120, 115}), nullptr);
  EXPECT_EQ(grid.QuadAt({300, 120, 60}), nullptr);
}

TEST_F(LOSQuadStage, DisplayCommandsFlipTheirSettings) {
  EXPECT_TRUE(m_grid.AreQuadsShown());
  EXPECT_TRUE(m_grid.AreExtentsShown());
  EXPECT_EQ(m_grid.GetDisplayHeight(), 15);
  EXPECT_TRUE(m_grid.DisplayCommand(nullptr));
  EXPECT_FALSE(m_grid.AreQuadsShown());
  EXPECT_TRUE(m_grid.DisplayCommand("extents"));
  EXPECT_FALSE(m_grid.AreExtentsShown());
  EXPECT_TRUE(m_grid.DisplayCommand("height 40 "));
  EXPECT_EQ(m_grid.GetDisplayHeight(), 40);
  EXPECT_FALSE(m_grid.DisplayCommand("colours"));
}

namespace {

// A small exterior grid with two blocks of quads, grouped.
void FillSmallGrid(VLTLOSGenQuadGrid& grid, QRNObjectCELL* cell) {
  const int32_t low[3] = {-256, 0, -40}, high[3] = {256, 256, 600};
  grid.SetBounds(low, high, 128, false);
  QXTArray<QRNObjectCELL*> cells;
  cells.Add(cell);
  grid.SetCells(cells);
  NiPoint3 points[9];
  for (int i = 0; i < 9; ++i) points[i] = NiPoint3{float(i), float(i) * 0.5f, -float(i)};
  grid.AddQuad(0, 0, 0, 64, 0x5A, cell, points);
  grid.AddQuad(0, 0, 160, 96, 0xFF, cell, points);
  grid.AddQuad(1, 1, 32, 176, 0x01, nullptr, points);
  grid.AddQuad(3, 0, 480, 64, 0x80, cell, points);
  grid.FormGroups();
}

}  // namespace

TEST_F(LOSQuadStage, TheQuadSectionSavesLoadsAndSavesAgainByteForByte) {
  VLTLOSGenQuadGrid grid;
  FillSmallGrid(grid, m_cell);
  std::vector<uint8_t> first;
  grid.Save(first);
  // Tag, version, 3 corners, 2 dimensions, size, 1 cell, 4 x 2 heads, 4 quads, groups.
  EXPECT_EQ(first[0], 0x44);
  EXPECT_EQ(first[1], 0x41);
  EXPECT_EQ(first[2], 0x55);
  EXPECT_EQ(first[3], 0x51);
  const auto lookup = [this](uint32_t id) { return id == m_cell->GetFormID() ? m_cell : nullptr; };
  VLTLOSGenQuadGrid loaded;
  size_t offset = 0;
  ASSERT_TRUE(loaded.Load(first.data(), first.size(), offset, lookup));
  EXPECT_EQ(offset, first.size());
  std::vector<uint8_t> second;
  loaded.Save(second);
  EXPECT_EQ(second, first);
  EXPECT_EQ(loaded.GetQuadCount(), 4u);
  EXPECT_EQ(loaded.GetQuad(0)->m_cell, m_cell);
  EXPECT_EQ(loaded.GetQuad(2)->m_cell, nullptr);
  EXPECT_EQ(loaded.GetQuad(1)->m_reachMask, 0xFF);
  EXPECT_EQ(loaded.FirstQuadAt(0, 0)->m_index, 1);
  EXPECT_EQ(loaded.GetGroupCount(), grid.GetGroupCount());
  // The other way: load, save, load into a third, save again.
  VLTLOSGenQuadGrid third;
  offset = 0;
  ASSERT_TRUE(third.Load(second.data(), second.size(), offset, lookup));
  std::vector<uint8_t> again;
  third.Save(again);
  EXPECT_EQ(again, second);
}

TEST_F(LOSQuadStage, AGridWithoutQuadsWritesOnlyItsTagAndLoads) {
  VLTLOSGenQuadGrid grid;
  std::vector<uint8_t> bytes;
  grid.Save(bytes);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x44, 0x41, 0x55, 0x51, 0xFF, 0xFF, 0xFF, 0xFF}));
  VLTLOSGenQuadGrid loaded;
  size_t offset = 0;
  EXPECT_TRUE(loaded.Load(bytes.data(), bytes.size(), offset));
  EXPECT_EQ(offset, 8u);
  EXPECT_EQ(loaded.GetQuadCount(), 0u);
}

TEST_F(LOSQuadStage, ABadTagVersionOrCountIsRefusedAndTheGridKeepsWhatItHeld) {
  VLTLOSGenQuadGrid source;
  FillSmallGrid(source, m_cell);
  std::vector<uint8_t> good;
  source.Save(good);
  const auto lookup = [this](uint32_t id) { return id == m_cell->GetFormID() ? m_cell : nullptr; };
  // Offsets: X at 44, the cell count at 56, one cell, 4 x 2 heads from 64, the
  // quad count at 80, four quads of 145, the group count at 664.
  const size_t cellCount = 56, dimX = 44, quadCount = 80, groupCount = quadCount + 4 + 4 * 145;
  const size_t firstMember = groupCount + 4 + 6 + 4;
  const size_t firstHead = 64, firstNext = quadCount + 4 + 12 + 8 + 8;
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    int bytes;
    const char* message;
  };
  const Case cases[] = {
      {"tag", 0, 0x51554145, 4, "Invalid Quad Grid ID"},
      {"version", 4, 1, 4, "Invalid Quad Grid version"},
      {"cell count", cellCount, 0x40000000, 4, "Invalid Quad Grid data"},
      {"dimension x", dimX, 5, 4, "Invalid Quad Grid data"},
      {"quad count", quadCount, 0xFFFF, 4, "Invalid Quad Grid data"},
      {"quad count past the bytes", quadCount, 5, 4, "Invalid Quad Grid data"},
      {"group count", groupCount, 0x10000000, 4, "Invalid Quad Grid data"},
      {"member", firstMember, 4, 4, "Invalid Quad Grid data"},
      {"column head", firstHead, 4, 2, "Invalid Quad Grid data"},
      {"next quad", firstNext, 9, 2, "Invalid Quad Grid data"},
  };
  std::vector<uint8_t> held;
  VLTLOSGenQuadGrid grid;
  FillSmallGrid(grid, m_cell);
  grid.Save(held);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bad = good;
    for (int i = 0; i < c.bytes; ++i) bad[c.at + size_t(i)] = uint8_t(c.value >> (8 * i));
    m_capture.Clear();
    size_t offset = 0;
    EXPECT_FALSE(grid.Load(bad.data(), bad.size(), offset, lookup));
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(m_capture.Count(c.message), 1);
    std::vector<uint8_t> after;
    grid.Save(after);
    EXPECT_EQ(after, held);
  }
  // Cut short anywhere: refused.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    size_t offset = 0;
    ASSERT_FALSE(grid.Load(good.data(), cut, offset, lookup)) << cut;
  }
  std::vector<uint8_t> after;
  grid.Save(after);
  EXPECT_EQ(after, held);
}

TEST_F(LOSQuadStage, AQuadsOutlineShowsWhichProbesWereReached) {
  const int32_t low[3] = {0, 0, 0}, high[3] = {64, 64, 512};
  VLTLOSGenQuadGrid grid;
  grid.SetBounds(low, high, 64, true);
  const NiPoint3 points[9];
  ASSERT_TRUE(grid.AddQuad(0, 0, 16, 128, 0x11, nullptr, points));  // probes 0 (corner -x +y) and 4 (+y)
  grid.DisplayCommand("extents");
  grid.DisplayCommand("height 50 ");
  NiNodePtr parent = new NiNode;
  {
    QXGeometryConstructor geometry(parent);
    grid.DebugDraw(geometry);
    geometry.FinishGeometry(false);
  }
  NiLines* lines = nullptr;
  NiTriShape* box = nullptr;
  for (uint32_t i = 0; i < parent->GetChildCount(); ++i) {
    if (auto* found = NiDynamicCast<NiLines>(parent->GetAt(i))) lines = found;
    if (auto* found = NiDynamicCast<NiTriShape>(parent->GetAt(i))) box = found;
  }
  ASSERT_NE(lines, nullptr);
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(lines->GetVertexCount(), 24);
  const NiColorA* colours = lines->GetModelData()->GetColors();
  const NiPoint3* at = lines->GetModelData()->GetVertices();
  const NiColorA reached(0, 1, 0, 0.25f), missed(1, 1, 0, 0.25f);
  // Per side (-x, +y, +x, -y): its bottom edge, its top edge, an upright.
  EXPECT_EQ(colours[0], missed);   // -x bottom: probe 7
  EXPECT_EQ(colours[2], missed);   // -x top: corner 3
  EXPECT_EQ(colours[6], reached);  // +y bottom: probe 4
  EXPECT_EQ(colours[8], reached);  // +y top: corner 0
  EXPECT_EQ(colours[12], missed);  // +x bottom: probe 5
  EXPECT_EQ(colours[4], reached);  // the upright
  // The box stands on the quad at half its height (display 50 %).
  EXPECT_NEAR(at[0].z, 16.0f, 1e-3f);
  EXPECT_NEAR(at[2].z, 16.0f + 64.0f, 1e-3f);
  EXPECT_NEAR(at[0].x, 0.0f, 1e-3f);
  const NiTriShapeData* data = NiDynamicCast<NiTriShapeData>(box->GetModelData());
  ASSERT_EQ(data->GetVertexCount(), 8);  // the quad's box only: the extents are off
  EXPECT_EQ(data->GetColors()[0], NiColorA(0, 0, 1, 0.25f));
}
