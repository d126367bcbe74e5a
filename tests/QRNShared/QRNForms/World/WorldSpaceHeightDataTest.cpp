// A worldspace's maximum-height grid and its portal graph roots: built from its cells' quarter maxima,
// read back at points (quarters, bytes, the rectangle), sampled over a
// square, and the water height of the cell under a point.

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNPoint3.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXPortalGraph.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

// The caller owns the cell and a world is only lent the raw pointer. The tests therefore call
// RemoveCell before the cell goes, so that the world is not left with a dead pointer.
std::unique_ptr<QRNObjectCELL> ExteriorCell(int32_t x, int32_t y) {
  auto cell = std::make_unique<QRNObjectCELL>();
  cell->SetInterior(false);
  cell->AllocateCellData();
  cell->SetGridCoordinates(x, y);
  return cell;
}

// Max-height data whose every sample is at base.
void GiveFlatData(QRNObjectCELL& cell, float base) {
  // The cell takes ownership and any earlier data is replaced. It must already have exterior data,
  // as ExteriorCell gives it, because the pointer is used without a check.
  auto data = std::make_unique<MaxHeightData>();
  data->m_baseHeight = base;
  cell.GetExteriorData()->m_maxHeight = std::move(data);
}

// A grid over (minimum x, minimum y)-(maximum x, maximum y) with the given entries.
std::unique_ptr<WorldSpaceMaxHeightData> Grid(int16_t minX, int16_t minY, int16_t maxX, int16_t maxY,
                                              std::vector<uint8_t> entries) {
  // The bounds are cell coordinates and both ends count, with four bytes for each cell. Grid(-1,
  // 0, 0, 0) spans two cells and so needs eight bytes; the size is not checked here.
  auto grid = std::make_unique<WorldSpaceMaxHeightData>();
  grid->m_minimumX = minX;
  grid->m_minimumY = minY;
  grid->m_maximumX = maxX;
  grid->m_maximumY = maxY;
  grid->m_entries = std::move(entries);
  return grid;
}

}  // namespace

TEST(WorldSpaceHeightData, AGridOfFourCellsCoversNineEntriesFromTheirStoredData) {
  ReportCapture capture;
  ASSERT_EQ(QRN::GetSingletonOrNull(), nullptr);
  QRNWorldSpace world;
  auto a = ExteriorCell(0, 0);
  auto b = ExteriorCell(1, 0);
  auto c = ExteriorCell(0, 1);
  auto d = ExteriorCell(1, 1);
  for (QRNObjectCELL* cell : {a.get(), b.get(), c.get(), d.get()}) ASSERT_TRUE(world.AddCell(cell));
  // Two cells of 4096 units in each direction reach from 0 to 8192.
  EXPECT_EQ(world.GetMinimumX(), 0.0f);
  EXPECT_EQ(world.GetMaximumY(), 8192.0f);
  GiveFlatData(*a, 0.0f);     // (0 + 16384) / 256 + 1 = 65
  GiveFlatData(*b, 256.0f);   // 66
  GiveFlatData(*d, -16384.0f);  // 1
  // c has no data and cannot be cast outside the loaded world: its entry stays 0.
  QRNWorldSpace::SetMaxHeightReuse(true);
  world.BuildMaxHeightData();
  QRNWorldSpace::SetMaxHeightReuse(false);
  const WorldSpaceMaxHeightData* grid = world.GetMaxHeightData();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->m_minimumX, 0);
  EXPECT_EQ(grid->m_minimumY, 0);
  // The upper bound is the world's edge divided by the cell size, 8192 / 4096 = 2, and it counts
  // as part of the grid. Four cells therefore give 3 x 3 entries, and the outer row and column
  // have no cell behind them.
  EXPECT_EQ(grid->m_maximumX, 2);
  EXPECT_EQ(grid->m_maximumY, 2);
  // Nine entries of four bytes make 36; the other 8 are the room four 16-bit bounds take.
  EXPECT_EQ(grid->Serialize(false).size(), 44u);
  // Entries run column by column, y fastest: cell (1, 0) starts at byte (1 * 3 + 0) * 4 = 12. Only
  // the first of a cell's four quarter bytes is read, which is enough for flat data.
  auto entry = [&](int x, int y) { return grid->m_entries[size_t(x * 3 + y) * 4]; };
  EXPECT_EQ(entry(0, 0), 65);
  EXPECT_EQ(entry(1, 0), 66);
  EXPECT_EQ(entry(0, 1), 0);
  // The lowest height, -16384, gives 1 and not 0, so it can be told from a cell without data.
  EXPECT_EQ(entry(1, 1), 1);
  EXPECT_EQ(entry(2, 2), 0);
  EXPECT_EQ(capture.Count("Calling CollectMaxHeightData on cell (0, 1) before cell has complete data."), 1);
  for (QRNObjectCELL* cell : {a.get(), b.get(), c.get(), d.get()}) world.RemoveCell(cell);
}

TEST(WorldSpaceHeightData, APointReadsItsQuartersByteUnsignedAndOutsideTheGridKeepsItsHeight) {
  QRNWorldSpace world;
  float height = 7.0f;
  // With neither a grid nor a cell under the point there is nothing to answer from, hence false.
  EXPECT_FALSE(world.GetMaxHeightAt(QRNPoint3{10.0f, 10.0f, 0.0f}, height));
  // Grid (-1, 0)-(0, 0): entry 0 is cell (-1, 0), entry 1 cell (0, 0).
  world.SetMaxHeightData(Grid(-1, 0, 0, 0, {64, 1, 200, 2, 10, 20, 30, 40}));
  struct Case {
    QRNPoint3 at;
    bool answered;
    float height;
  };
  // A byte b stands for b * 256 - 16384, so 200 gives 34816; read as signed it would be -56 and
  // give -30720. The quarter is 1 for the x half plus 2 for the y half: (2100, 2100) is quarter 3
  // of cell (0, 0), the last byte, 40. For x = 9000 the cell is 2, beyond the grid, yet the answer
  // is still true.
  const Case cases[] = {
      {{-100.0f, 10.0f, 0.0f}, true, 0.0f},          // grid x -1, quarter 0: byte 64
      {{-3000.0f, 10.0f, 0.0f}, true, -16128.0f},    // fmod(3000) / 2048 = 1: byte 1
      {{-100.0f, 3000.0f, 0.0f}, true, 34816.0f},  // quarter 2: byte 200, read unsigned
      {{2100.0f, 2100.0f, 0.0f}, true, 40 * 256.0f - 16384.0f},
      {{9000.0f, 10.0f, 0.0f}, true, 7.0f},          // outside the rectangle: unchanged
  };
  for (const Case& test : cases) {
    // Set again for each case, because a point outside the grid leaves the value as it was and
    // would otherwise show the previous result.
    height = 7.0f;
    EXPECT_EQ(world.GetMaxHeightAt(test.at, height), test.answered);
    EXPECT_FLOAT_EQ(height, test.height) << test.at.x << " " << test.at.y;
  }
  // A cell with its own data answers for its square.
  auto cell = ExteriorCell(0, 0);
  ASSERT_TRUE(world.AddCell(cell.get()));
  // The grid is still there and would give -6144 at this point, so 512 can only come from the
  // cell. The cell's own data goes first and is not rounded to steps of 256.
  GiveFlatData(*cell, 512.0f);
  height = 0.0f;
  EXPECT_TRUE(world.GetMaxHeightAt(QRNPoint3{2100.0f, 2100.0f, 0.0f}, height));
  EXPECT_FLOAT_EQ(height, 512.0f);
  world.RemoveCell(cell.get());
  // The key holds x in the high 16 bits and y in the low 16, both rounded down: -100 is in cell -1
  // (0xFFFF) and 5000 in cell 1. Rounding towards zero would put -100 in cell 0. In the next line
  // -5000 gives -2, or 0xFFFE.
  EXPECT_EQ(QRNWorldSpace::GetCellKeyAt(QRNPoint3{-100.0f, 5000.0f, 0.0f}), 0xFFFF0001u);
  EXPECT_EQ(QRNWorldSpace::GetCellKeyAt(QRNPoint3{-5000.0f, -1.0f, 0.0f}), 0xFFFEFFFFu);
}

TEST(WorldSpaceHeightData, ASquareSamplesEvery128UnitsAndFailsWhenASampleDoes) {
  QRNWorldSpace world;
  // Cell (0, 0): quarter heights 0, 256, 512, 768.
  world.SetMaxHeightData(Grid(0, 0, 0, 0, {64, 65, 66, 67}));
  // The start value lies below any height in the grid, so the result has to come from a sample.
  float maximum = -FLT_MAX;
  // The half size of 1 is raised to 128. With 1 the square would end at 1991, short of the quarter
  // border at 2048, and the maximum would be 0.
  EXPECT_TRUE(world.GetMaxHeightInSquare(QRNPoint3{1990.0f, 1990.0f, 0.0f}, 1.0f, maximum));
  // Half 128: x and y from 1862 to 2118, so the north-east quarter is reached.
  EXPECT_FLOAT_EQ(maximum, 768.0f);
  maximum = -FLT_MAX;
  // This square runs from 872 to 1128 and stays within quarter 0.
  EXPECT_TRUE(world.GetMaxHeightInSquare(QRNPoint3{1000.0f, 1000.0f, 0.0f}, 128.0f, maximum));
  EXPECT_FLOAT_EQ(maximum, 0.0f);
  QRNWorldSpace empty;
  maximum = 5.0f;
  // A world without height data fails at its samples and leaves the caller's maximum alone.
  EXPECT_FALSE(empty.GetMaxHeightInSquare(QRNPoint3{0.0f, 0.0f, 0.0f}, 1.0f, maximum));
  EXPECT_FLOAT_EQ(maximum, 5.0f);
}

TEST(WorldSpaceHeightData, TheWaterHeightAtAPointIsTheCellsUnderIt) {
  ReportCapture capture;
  QRNWorldSpace world;
  // Differs from the cell's 12, so the result shows which of the two was used.
  world.SetLandDataValue2(-50.0f);
  auto cell = ExteriorCell(1, 1);
  ASSERT_TRUE(world.AddCell(cell.get()));
  cell->SetCellFlag(QRNObjectCELL::kCellFlagHasWater, true);
  cell->SetWaterHeightValue(12.0f);
  float height = 0.0f;
  EXPECT_TRUE(world.GetWaterHeightAt(QRNPoint3{5000.0f, 5000.0f, 0.0f}, height));
  EXPECT_FLOAT_EQ(height, 12.0f);
  // The point falls in cell (-2, 1), which does not exist, so there is no water height to give.
  EXPECT_FALSE(world.GetWaterHeightAt(QRNPoint3{-5000.0f, 5000.0f, 0.0f}, height));
  world.RemoveCell(cell.get());
}

TEST(WorldSpaceHeightData, ABorderRegionBoundsTheGridAndDecidesWhatLiesInside) {
  HandlerTestScope handler;
  QRNWorldSpace* world = new QRNWorldSpace();
  world->SetFormID(0x4000, false);
  handler->AddForm(world);
  world->SetBounds(0.0f, 0.0f, 4096.0f, 4096.0f);
  auto* other = new QRNRegion();
  other->SetFormID(0x4001, false);
  // Carries the same flag as the real border and is added before it, so a search that ignored the
  // worldspace would find this one first.
  other->SetFlags(0x40);
  handler->AddForm(other);  // a border region of no worldspace
  auto* border = new QRNRegion();
  border->SetFormID(0x4002, false);
  border->SetWorldSpace(world);
  border->SetFlags(0x40);
  QRNRegionPointList* area = border->AddArea();
  for (auto [x, y] : {std::pair{100.0f, 100.0f}, {5000.0f, 100.0f}, {5000.0f, 9000.0f}, {100.0f, 9000.0f}}) {
    area->AppendPoint({x, y});
  }
  handler->AddForm(border);
  const QRNPoint3 inside{2000.0f, 2000.0f, 0.0f};
  const QRNPoint3 outside{-2000.0f, 2000.0f, 0.0f};
  // Without DATA flag 0x04 the border is asked for only when forced, and everything is inside.
  EXPECT_EQ(world->GetBorderRegion(false), nullptr);
  EXPECT_EQ(world->GetBorderRegion(true), border);
  // With the flag off the border does not limit anything, even though the region exists and a
  // forced request finds it.
  EXPECT_TRUE(world->IsInsideBorder(outside));
  world->SetWorldSpaceFlags(QRNWorldSpace::kDataBorderRegions);
  EXPECT_EQ(world->GetBorderRegion(false), border);
  EXPECT_TRUE(world->IsInsideBorder(inside));
  EXPECT_FALSE(world->IsInsideBorder(outside));
  // The grid covers the region's areas with ten cells around them.
  world->BuildMaxHeightData();
  const WorldSpaceMaxHeightData* grid = world->GetMaxHeightData();
  ASSERT_NE(grid, nullptr);
  // The area spans cells 0 to 1 in x (100 to 5000) and 0 to 2 in y (100 to 9000). Ten more on each
  // side give -10 to 11 and -10 to 12, which is 22 by 23 cells. The world's own bounds, set above,
  // do not limit the grid.
  EXPECT_EQ(grid->m_minimumX, -10);
  EXPECT_EQ(grid->m_minimumY, -10);
  EXPECT_EQ(grid->m_maximumX, 11);
  EXPECT_EQ(grid->m_maximumY, 12);
  EXPECT_EQ(grid->m_entries.size(), 22u * 23u * 4u);
  // A deleted region is no border.
  border->SetFlags(0x40 | 0x20);
  EXPECT_EQ(world->GetBorderRegion(true), nullptr);
  // With the flag on and no border left, nothing counts as inside, the opposite of the answer with
  // the flag off.
  EXPECT_FALSE(world->IsInsideBorder(inside));
  handler->ClearData();
}

TEST(WorldSpacePortals, TheGraphsRootsAreTheShadowScenesChildrenTenAndElevenUntilTheGraphGoes) {
  ReportCapture capture;
  // The scene is created before the world and destroyed after the inner block, so the world
  // releases its graph and roots while the scene they hang in still exists.
  ShadowSceneNode* shadow = ShadowSceneNode::CreateMain();
  {
    QRNWorldSpace world;
    world.SetFormID(0x4321, false);
    // Without a graph the call only reports; the nodes are attached by the second call, after the
    // graph and its roots exist.
    world.AttachMultiBoundNodes();
    EXPECT_EQ(capture.Count("QRNWorldSpace::AttachMultiBoundNodes - called before multibound node and portal graph have "
                            "been created"),
              1);
    QXPortalGraph* graph = world.GetOrCreatePortalGraph();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(world.GetOrCreatePortalGraph(), graph);
    EXPECT_EQ(graph->GetOwnerID(), 0x4321u);
    ASSERT_NE(world.GetMultiBoundRoot(), nullptr);
    EXPECT_EQ(std::string(world.GetMultiBoundRoot()->GetName().c_str()), "MultiBoundNode Node");
    EXPECT_EQ(std::string(world.GetPortalSharedRoot()->GetName().c_str()), "Portal-shared Node");
    EXPECT_EQ(shadow->GetAt(10), world.GetMultiBoundRoot());
    EXPECT_EQ(shadow->GetAt(11), world.GetPortalSharedRoot());
    EXPECT_EQ(graph->GetPortalGeometryRoot(), world.GetPortalSharedRoot());
    // Free multibound nodes hang under the root.
    NiPointer<QXMultiBoundNode> node = new QXMultiBoundNode();
    world.GetMultiBoundNodeMap()[node] = 7;
    world.AttachMultiBoundNodes();
    EXPECT_EQ(node->GetParent(), world.GetMultiBoundRoot());
    // Held elsewhere, the graph stays; held only by the world, it goes with both roots.
    shadow->SetPortalGraph(graph);
    NiPointer<QXPortalGraph> held = graph;
    world.ReleasePortalGraph();
    EXPECT_EQ(world.GetPortalGraph(), graph);
    // Dropping this pointer leaves the world as the only holder, which is what lets the next
    // release succeed. The raw graph pointer must not be used after that.
    held = nullptr;
    world.ReleasePortalGraph();
    EXPECT_EQ(world.GetPortalGraph(), nullptr);
    EXPECT_EQ(shadow->GetPortalGraph(), nullptr);
    EXPECT_EQ(world.GetMultiBoundRoot(), nullptr);
    EXPECT_EQ(shadow->GetAt(10), nullptr);
    EXPECT_EQ(shadow->GetAt(11), nullptr);
    EXPECT_TRUE(world.GetMultiBoundNodeMap().empty());
    // A new graph, released with the world's data.
    world.GetOrCreatePortalGraph();
    // Freeing the form data lets the graph go the same way and empties the scene's slot again.
    world.FreeFormData();
    EXPECT_EQ(world.GetPortalGraph(), nullptr);
    EXPECT_EQ(shadow->GetAt(10), nullptr);
  }
  ShadowSceneNode::DestroyMain();
}

TEST(WorldSpaceLODLand, AReferenceIsListedOnceByEveryCellItsRadiusReaches) {
  ReportCapture capture;
  QRNWorldSpace world;
  // The base objects are on the stack and declared before the references, which are released at
  // the end of the test while their bases are still alive.
  QRNBoundObject rock(kFormTypeSTAT);
  rock.SetEditorID("BigRock");
  rock.SetFlags(0x80);
  const int16_t bounds[6] = {-3000, -4000, 0, 3000, 4000, 0};  // radius 5000
  rock.SetBounds(bounds);
  QRNBoundObject pebble(kFormTypeSTAT);
  pebble.SetFlags(0x80);  // no bounds
  QRNBoundObject plain(kFormTypeSTAT);
  auto* big = new QRNObjectREFR();
  big->SetBaseObject(&rock);
  big->SetPosition({10.0f, -10.0f, 0.0f});
  auto* small = new QRNObjectREFR();
  small->SetBaseObject(&pebble);
  small->SetPosition({9000.0f, 100.0f, 0.0f});
  auto* other = new QRNObjectREFR();
  other->SetBaseObject(&plain);
  EXPECT_TRUE(QRNWorldSpace::IsLODLandObject(&rock));
  EXPECT_FALSE(QRNWorldSpace::IsLODLandObject(&plain));
  // The cell lists hold handle values and not pointers, so the test compares against the
  // reference's own handle.
  QXPointerHandle<QRNObjectREFR> handle;
  big->GetHandle(handle);
  world.AddLODLandRef(big);
  world.AddLODLandRef(big);  // a second time changes nothing
  world.AddLODLandRef(other);
  // Two cells on each side of (0, -1) make 5 x 5 = 25. The repeated reference, the one with a
  // plain base and the null add nothing.
  world.AddLODLandRef(nullptr);
  // t = (5000 >> 12) + 1 = 2 around cell (0, -1).
  EXPECT_EQ(world.GetLODLandRefCellCount(), 25u);
  for (int x = -2; x <= 2; ++x) {
    for (int y = -3; y <= 1; ++y) {
      const std::vector<uint32_t>* list = world.GetLODLandRefs(QRNWorldSpace::PackCoordinates(x, y));
      ASSERT_NE(list, nullptr) << x << " " << y;
      ASSERT_EQ(list->size(), 1u);
      EXPECT_EQ((*list)[0], handle.GetValue());
    }
  }
  // Column 3 is the first out of reach, and a cell without references has no list at all.
  EXPECT_EQ(world.GetLODLandRefs(QRNWorldSpace::PackCoordinates(3, 0)), nullptr);
  // Without a bound size: the warning, and the 3 x 3 cells around its own.
  world.AddLODLandRef(small);
  EXPECT_EQ(capture.Count("LOD Land Static '' (00000000) has 0 bound size.", int(WarningCategory::Cells)), 1);
  EXPECT_EQ(world.GetLODLandRefCellCount(), 25u + 3u);  // cells (1..3, -1..1) around (2, 0), six of them shared
  EXPECT_EQ(world.GetLODLandRefs(QRNWorldSpace::PackCoordinates(1, 0))->size(), 2u);
  for (QRNObjectREFR* reference : {big, small, other}) QRNObjectREFR::Release(reference);
}
