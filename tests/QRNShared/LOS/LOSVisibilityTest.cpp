// Line-of-sight visibility between quad groups: far quads without a trace, a
// straight walk over connected quads marking every pair passed, voxels that
// occlude all three lines, the slab's bands and the picks they leave open,
// twelve picks against a wall, a whole run, the debug commands and the
// visibility section saved and loaded with bad counts refused.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/LOS/LOSTestSupport.h"
#include "QRNShared/LOS/VLTLOSGenHavok.h"
#include "QRNShared/LOS/VLTLOSGenLOSArray.h"
#include "QRNShared/LOS/VLTLOSGenOcclusionArray.h"
#include "QRNShared/LOS/VLTLOSGenParallelTaskDispatcher.h"
#include "QRNShared/LOS/VLTLOSGenQuadGrid.h"
#include "QRNShared/QRNForms/World/LoadedCellFixture.h"
#include "QXCore/AssertionCapture.h"
#include "QXMain/QXGeometryConstructor.h"

namespace {

// An interior grid of 64-unit quads, one row of `count` quads from x = 0,
// floor at z 0, 64 high, every probe point at the quad's centre 1 above the floor.
class LOSVisibility : public ::testing::Test {
 protected:
  void MakeRow(uint32_t count, uint32_t length, uint8_t reach = 0xFF) {
    const int32_t low[3] = {0, 0, 0}, high[3] = {int32_t(64 * length), 64, 64};
    m_grid.SetBounds(low, high, 64, true);
    for (uint32_t i = 0; i < count; ++i) AddQuad(i, reach);
    m_grid.FormGroups();
    m_los.SetStages(&m_grid, &m_occlusion, m_havok.get());
  }
  void AddQuad(uint32_t gx, uint8_t reach) {
    NiPoint3 points[9];
    for (NiPoint3& p : points) p = {64.0f * float(gx) + 32.0f, 32.0f, 1.0f};
    ASSERT_TRUE(m_grid.AddQuad(gx, 0, 0, 64, reach, m_quadCell, points));
  }
  const VLTLOSGenQuad& Quad(uint32_t i) const { return *m_grid.GetQuad(i); }
  // Occlusion columns over the row: all open but a null wall at voxel x.
  void AddVoxelWall(int32_t wallX) {
    const uint32_t x = uint32_t(m_grid.GetExtent()[0] / 8 + 1), y = 9, z = 9;
    VLTLOSSection section(x, y, z);
    for (uint32_t i = 0; i < x; ++i) {
      for (uint32_t j = 0; j < y; ++j) section.Column(int32_t(i) != wallX);
    }
    size_t offset = 0;
    ASSERT_TRUE(m_occlusion.Load(section.bytes.data(), section.bytes.size(), offset));
  }
  struct VLTLOSSection {
    VLTLOSSection(uint32_t x, uint32_t y, uint32_t z) : zBytes((z + 7) / 8) {
      bytes = {0x4C, 0x43, 0x43, 0x4F, 0, 0, 0, 0};
      for (uint32_t v : {x, y, z}) {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
      }
    }
    void Column(bool open) {
      bytes.push_back(open ? 1 : 0);
      if (open) bytes.insert(bytes.end(), zBytes, 0);
    }
    uint32_t zBytes;
    std::vector<uint8_t> bytes;
  };

  AssertionCapture m_capture;
  LOSTest::PrintCapture m_print;
  VLTLOSGenQuadGrid m_grid;
  VLTLOSGenOcclusionArray m_occlusion;
  std::unique_ptr<VLTLOSGenHavok> m_havok;
  VLTLOSGenLOSArray m_los;
  QRNObjectCELL* m_quadCell = nullptr;  // the cell the quads are made in
};

// The names of the cell's "CellLocationMarker" nodes' shapes, in order.
std::vector<std::string> MarkerNames(const QRNObjectCELL& cell, uint32_t& lineObjects) {
  std::vector<std::string> names;
  lineObjects = 0;
  NiNode* markers = cell.GetCellChildNode(QRNObjectCELL::kMarkerNode);
  for (uint32_t i = 0; markers != nullptr && i < markers->GetChildCount(); ++i) {
    auto* node = NiDynamicCast<NiNode>(markers->GetAt(i));
    const char* nodeName = node != nullptr ? node->GetName().c_str() : nullptr;
    if (nodeName == nullptr || std::strcmp(nodeName, "CellLocationMarker") != 0 || node->GetChildCount() == 0) continue;
    const char* shapeName = node->GetAt(0)->GetName().c_str();
    const std::string shape = shapeName != nullptr ? shapeName : "";
    if (shape == "CellLocationMarker") {
      ++lineObjects;
    } else {
      names.push_back(shape);
    }
  }
  return names;
}

}  // namespace

TEST_F(LOSVisibility, QuadsFartherThan8192ApartAreDistantWithoutATrace) {
  MakeRow(0, 130);
  AddQuad(0, 0xFF);
  AddQuad(128, 0xFF);  // 8192 apart: still traced
  AddQuad(129, 0xFF);  // 8256
  m_grid.FormGroups();
  m_los.CreateLOSArray();
  EXPECT_EQ(m_los.EvaluateQuadPair(Quad(0), Quad(2)), VLTLOSGenLOSArray::kDistant);
  EXPECT_EQ(m_los.GetSimpleCount(), 0u);
  EXPECT_EQ(m_los.GetPickCount(), 0u);
  // No quads between them for a walk; without a physics world the first pick is clear.
  EXPECT_EQ(m_los.EvaluateQuadPair(Quad(0), Quad(1)), VLTLOSGenLOSArray::kFound);
  EXPECT_EQ(m_los.GetSimpleCount(), 1u);
}

TEST_F(LOSVisibility, AStraightWalkIsSimpleAndMarksEveryPairPassedOnTheWay) {
  MakeRow(5, 5);
  m_los.CreateLOSArray();
  EXPECT_EQ(m_los.EvaluateQuadPair(Quad(0), Quad(4)), VLTLOSGenLOSArray::kSimple);
  for (uint32_t n = 1; n < 5; ++n) {
    EXPECT_EQ(m_los.GetValue(0, n), VLTLOSGenLOSArray::kSimple) << n;
    EXPECT_EQ(m_los.GetValue(n, 0), VLTLOSGenLOSArray::kSimple) << n;
  }
  EXPECT_EQ(m_los.GetValue(1, 3), VLTLOSGenLOSArray::kSimpleOther);
  EXPECT_EQ(m_los.GetValue(2, 4), VLTLOSGenLOSArray::kSimpleOther);
  EXPECT_EQ(m_los.GetValue(1, 2), VLTLOSGenLOSArray::kSimpleOther);
  EXPECT_EQ(m_los.GetPickCount(), 0u);
  // The higher value stays.
  m_los.SetValue(1, 3, VLTLOSGenLOSArray::kBlocked);
  EXPECT_EQ(m_los.GetValue(3, 1), VLTLOSGenLOSArray::kSimpleOther);
}

TEST_F(LOSVisibility, AWalkOverAnUnreachedSideWithoutVoxelsGoesToTheTwelvePicks) {
  MakeRow(3, 3);
  // The middle quad's probes reached nothing: the walk stops there.
  m_grid.Reset();
  const int32_t low[3] = {0, 0, 0}, high[3] = {192, 64, 64};
  m_grid.SetBounds(low, high, 64, true);
  AddQuad(0, 0xFF);
  AddQuad(1, 0x00);
  AddQuad(2, 0xFF);
  m_grid.FormGroups();
  m_los.CreateLOSArray();
  // No physics world: the first pick is clear.
  EXPECT_EQ(m_los.EvaluateQuadPair(Quad(0), Quad(2)), VLTLOSGenLOSArray::kFound);
  EXPECT_EQ(m_los.GetPickCount(), 1u);
  EXPECT_EQ(m_los.GetOcclusionCheckCount(), 0u);
  const int32_t open[3] = {-1, -1, -1};
  const uint32_t none[3] = {0, 0, 0};
  EXPECT_EQ(VLTLOSGenLOSArray::ActivePicks(open, none, 64), 0xFFFu);
}

TEST_F(LOSVisibility, AWallBetweenTheQuadsBlocksAllTwelvePicks) {
  phxWorldPtr world = new phxWorld(hkpWorldCinfo());
  NiPointer<phxRigidBody> wall = LOSTest::FixedBox(*world, {160, 32, 32}, {8, 500, 500});
  world->LockForWrite();
  world->GetWorld()->addEntity(wall->GetBody());
  world->UnlockWrite();
  m_havok = std::make_unique<VLTLOSGenHavok>();
  m_havok->SetWorld(world);
  const int32_t low[3] = {0, 0, 0}, high[3] = {320, 64, 64};
  m_havok->CreateBroadphaseCaches(low, high);
  const int32_t rowHigh[3] = {320, 64, 64};
  LoadedCell loaded;
  m_quadCell = &loaded.cell;
  m_grid.SetBounds(low, rowHigh, 64, true);
  AddQuad(0, 0xFF);
  AddQuad(1, 0x00);
  AddQuad(4, 0xFF);
  m_grid.FormGroups();
  m_los.SetStages(&m_grid, &m_occlusion, m_havok.get());
  m_los.CreateLOSArray();
  EXPECT_EQ(m_los.EvaluateQuadPair(Quad(0), Quad(2)), VLTLOSGenLOSArray::kBlocked);
  EXPECT_EQ(m_los.GetPickCount(), 12u);
  // With markers each pick is drawn in two parts: yellow up to the wall, red after it.
  EXPECT_EQ(m_los.EvaluateQuadPair(Quad(0), Quad(2), true), VLTLOSGenLOSArray::kBlocked);
  uint32_t lineObjects = 0;
  EXPECT_EQ(MarkerNames(loaded.cell, lineObjects).size(), 18u);
  EXPECT_EQ(lineObjects, 12u);
  NiNode* markers = loaded.cell.GetCellChildNode(QRNObjectCELL::kMarkerNode);
  NiLines* first = nullptr;
  for (uint32_t i = 0; first == nullptr && i < markers->GetChildCount(); ++i) {
    if (auto* node = NiDynamicCast<NiNode>(markers->GetAt(i)); node != nullptr && node->GetChildCount() > 0)
      first = NiDynamicCast<NiLines>(node->GetAt(0));
  }
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->GetVertexCount(), 4);
  const NiColorA* colours = first->GetModelData()->GetColors();
  EXPECT_EQ(colours[0], NiColorA(1, 1, 0, 0.5f));
  EXPECT_EQ(colours[2], NiColorA(1, 0, 0, 0.5f));
  EXPECT_NEAR(first->GetModelData()->GetVertices()[1].x, 152.0f, 1.0f);
  m_quadCell = nullptr;
  m_havok->DestroyCaches();
  m_havok->ClearWorld();
  world->LockForWrite();
  world->GetWorld()->removeEntity(wall->GetBody());
  world->UnlockWrite();
}

TEST_F(LOSVisibility, VoxelsBlockingAllThreeLinesAreOccluded) {
  MakeRow(5, 5);
  AddVoxelWall(20);  // x 160 to 168, inside the third quad
  m_los.CreateLOSArray();
  EXPECT_EQ(m_los.EvaluateQuadPair(Quad(0), Quad(4)), VLTLOSGenLOSArray::kOccluded);
  EXPECT_EQ(m_los.GetOcclusionCheckCount(), 2u);
  EXPECT_EQ(m_los.GetPickCount(), 0u);
  // The walk marked the quads it reached before the wall.
  EXPECT_EQ(m_los.GetValue(0, 2), VLTLOSGenLOSArray::kSimple);
  EXPECT_EQ(m_los.GetValue(0, 3), VLTLOSGenLOSArray::kUninitialized);
  // Open voxels let the walk through.
  EXPECT_EQ(m_los.EvaluateQuadPair(Quad(0), Quad(1)), VLTLOSGenLOSArray::kSimple);
}

TEST_F(LOSVisibility, TheSlabsBandsAndThePicksTheyLeaveOpen) {
  uint32_t bottom = 0, middle = 0, top = 0;
  VLTLOSGenLOSArray::SlabBands(64, bottom, middle, top);
  EXPECT_EQ(bottom, 0x0Fu);
  EXPECT_EQ(middle, 0x3Cu);
  EXPECT_EQ(top, 0xF0u);
  VLTLOSGenLOSArray::SlabBands(176, bottom, middle, top);
  EXPECT_EQ(bottom, 0x7FFu);
  EXPECT_EQ(top, 0x7FFu << 11);
  EXPECT_EQ(middle, 0x7FFu << 5);
  // Centre blocked at the top only, left fully blocked, right open.
  const int32_t results[3] = {-1, -1, -1};
  const uint32_t masks[3] = {0xF0, 0xFF, 0x00};
  // 0 top centre off, 1 top left off, 2 top right, 3 middle centre (0x3C & 0xF0 != 0x3C), 4 off,
  // 5 middle right, 6 and 10 left off, 7 and 11 right, 8 and 9 a top open on the right.
  EXPECT_EQ(VLTLOSGenLOSArray::ActivePicks(results, masks, 64), 0xBACu);
  const int32_t blocked[3] = {0, -1, 0};
  EXPECT_EQ(VLTLOSGenLOSArray::ActivePicks(blocked, masks, 64), 0u);
}

TEST_F(LOSVisibility, ARunFillsTheMatrixFromTheWorkers) {
  MakeRow(4, 4);
  VLTLOSGenParallelTaskDispatcher dispatcher;
  m_los.m_dispatcher = &dispatcher;
  m_los.Run();
  m_los.m_dispatcher = nullptr;
  for (uint32_t a = 0; a < 4; ++a) {
    for (uint32_t b = 0; b < 4; ++b) {
      // Walks mark the pairs they pass Simple Other, which stays over a later Simple.
      if (a == b) {
        EXPECT_EQ(m_los.GetValue(a, b), VLTLOSGenLOSArray::kFound);
      } else {
        EXPECT_GE(m_los.GetValue(a, b), VLTLOSGenLOSArray::kSimple) << a << b;
      }
    }
  }
  EXPECT_EQ(m_los.GetValue(0, 3), VLTLOSGenLOSArray::kSimple);
  EXPECT_EQ(m_los.GetPickCount(), 0u);
  EXPECT_TRUE(m_print.Has("Found LOS between 4 quad groups using 0 picks in "));
}

TEST_F(LOSVisibility, DebugCommandsEvaluateAPairAndTestOnlyWithAMatrix) {
  MakeRow(3, 3);
  EXPECT_FALSE(m_los.DisplayCommand("test", nullptr));
  EXPECT_TRUE(m_print.Lines().empty());
  EXPECT_FALSE(m_los.DisplayCommand("0 2", nullptr));
  EXPECT_EQ(m_print.Lines(), std::vector<std::string>{"Result: Simple"});
  m_print.Clear();
  EXPECT_FALSE(m_los.DisplayCommand("0 3", nullptr));  // past the quads: nothing
  EXPECT_FALSE(m_los.DisplayCommand("2", nullptr));    // no current quad
  EXPECT_TRUE(m_print.Lines().empty());
  EXPECT_FALSE(m_los.DisplayCommand("1", m_grid.GetQuad(0)));
  EXPECT_EQ(m_print.Lines(), std::vector<std::string>{"Result: Simple"});
  m_los.Run();
  m_print.Clear();
  EXPECT_FALSE(m_los.DisplayCommand("test 50", nullptr));
  EXPECT_EQ(m_print.Lines(), std::vector<std::string>{"In 50 iterations there were 0 errors"});
  EXPECT_FALSE(m_los.DisplayCommand("tests", nullptr));
  const bool shown = m_los.IsShown();
  EXPECT_TRUE(m_los.DisplayCommand(nullptr, nullptr));
  EXPECT_NE(m_los.IsShown(), shown);
}

// The fill colour of each quad's box, in quad order (eight corners a box).
std::vector<NiColorA> DrawnFills(const VLTLOSGenQuadGrid& grid, const VLTLOSGenQuad* current,
                                 const VLTLOSGenLOSArray* visibility) {
  NiNodePtr parent = new NiNode;
  {
    QXGeometryConstructor geometry(parent);
    grid.DebugDraw(geometry, current, visibility);
    geometry.FinishGeometry(false);
  }
  std::vector<NiColorA> fills;
  for (uint32_t i = 0; i < parent->GetChildCount(); ++i) {
    auto* box = NiDynamicCast<NiTriShape>(parent->GetAt(i));
    if (box == nullptr) continue;
    const NiTriShapeData* data = NiDynamicCast<NiTriShapeData>(box->GetModelData());
    for (uint32_t v = 0; v + 8 <= data->GetVertexCount(); v += 8) fills.push_back(data->GetColors()[v]);
  }
  return fills;
}

TEST_F(LOSVisibility, TheQuadsAreFilledByWhatTheCurrentGroupSeesOfThem) {
  MakeRow(7, 7);
  ASSERT_TRUE(m_grid.AreExtentsShown());
  m_grid.DisplayCommand("extents");  // the quads' boxes only
  m_los.CreateLOSArray();
  for (uint32_t k = 1; k < 7; ++k) {
    ASSERT_NE(Quad(k).m_group, Quad(0).m_group);
    m_los.SetValue(Quad(0), Quad(k), uint8_t(k));
  }
  const NiColorA plain(0, 0, 1, 0.25f), current(0.8f, 0.3f, 0.5f, 0.5f);
  const std::vector<NiColorA> byValue = {current,
                                         plain,                          // 1 blocked
                                         NiColorA(1, 0, 1, 0.5f),        // 2 distant
                                         NiColorA(0, 0.75f, 1, 0.5f),    // 3 occluded
                                         NiColorA(1, 0.75f, 0.75f, 0.5f),  // 4 simple
                                         NiColorA(1, 0.6f, 0.6f, 0.5f),  // 5 simple other
                                         NiColorA(1, 0, 0, 0.5f)};       // 6 found
  EXPECT_EQ(DrawnFills(m_grid, &Quad(0), &m_los), byValue);
  // Without the matrix's display, or without a current quad, the plain fill.
  std::vector<NiColorA> plainAround(7, plain);
  plainAround[0] = current;
  ASSERT_TRUE(m_los.DisplayCommand(nullptr, nullptr));
  EXPECT_EQ(DrawnFills(m_grid, &Quad(0), &m_los), plainAround);
  ASSERT_TRUE(m_los.DisplayCommand(nullptr, nullptr));
  EXPECT_EQ(DrawnFills(m_grid, nullptr, &m_los), std::vector<NiColorA>(7, plain));
  // Another current quad reads its own row: quad 1 sees only quad 0 (blocked: plain).
  std::vector<NiColorA> fromOne(7, plain);
  fromOne[1] = current;
  EXPECT_EQ(DrawnFills(m_grid, &Quad(1), &m_los), fromOne);
}

TEST_F(LOSVisibility, AnEvaluatedPairAndARandomTestErrorAreMarkedInTheCell) {
  LoadedCell loaded;
  m_quadCell = &loaded.cell;
  MakeRow(2, 2, 0);  // no reach: the walk stops, so the picks decide
  m_los.CreateLOSArray();
  uint32_t lines = 0;
  EXPECT_EQ(m_los.EvaluateQuadPair(Quad(0), Quad(1), true), VLTLOSGenLOSArray::kFound);
  const std::vector<std::string> probes = MarkerNames(loaded.cell, lines);
  const std::vector<std::string> expected = {"cb",  "tcb", "cm",  "tcm", "ct",  "tct", "lb",  "tlb", "lm",
                                             "tlm", "lt",  "tlt", "rb",  "trb", "rm",  "trm", "rt",  "trt"};
  EXPECT_EQ(probes, expected);
  EXPECT_EQ(lines, 1u);  // without a world the first pick is clear and decides
  // Without markers nothing more is drawn.
  EXPECT_EQ(m_los.EvaluateQuadPair(Quad(0), Quad(1)), VLTLOSGenLOSArray::kFound);
  EXPECT_EQ(MarkerNames(loaded.cell, lines).size(), expected.size());

  // One quad against itself: a clear sight its matrix does not know, marked twice and lined.
  LoadedCell other;
  VLTLOSGenQuadGrid single;
  const int32_t low[3] = {0, 0, 0}, high[3] = {64, 64, 64};
  single.SetBounds(low, high, 64, true);
  NiPoint3 points[9];
  ASSERT_TRUE(single.AddQuad(0, 0, 0, 64, 0xFF, &other.cell, points));
  single.FormGroups();
  VLTLOSGenLOSArray los;
  los.SetStages(&single, nullptr, nullptr);
  los.CreateLOSArray();
  EXPECT_EQ(los.RandomTest(1, true), 1u);
  const std::string name = "00000000 - (32.00,32.00,32.00)";
  EXPECT_EQ(MarkerNames(other.cell, lines), (std::vector<std::string>{name, name}));
  EXPECT_EQ(lines, 1u);
  m_quadCell = nullptr;
}

TEST_F(LOSVisibility, TheSectionSavesLoadsAndRefusesBadCounts) {
  VLTLOSGenLOSArray empty;
  std::vector<uint8_t> bytes;
  empty.Save(bytes);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x5F, 0x53, 0x4F, 0x4C, 0xFF, 0xFF, 0xFF, 0xFF}));
  size_t offset = 0;
  EXPECT_TRUE(m_los.Load(bytes.data(), bytes.size(), offset, 0));
  EXPECT_EQ(offset, 8u);
  MakeRow(3, 3);
  m_los.Run();
  std::vector<uint8_t> first;
  m_los.Save(first);
  ASSERT_EQ(first.size(), 12u + 9u);
  VLTLOSGenLOSArray loaded;
  offset = 0;
  ASSERT_TRUE(loaded.Load(first.data(), first.size(), offset, 3));
  EXPECT_EQ(offset, first.size());
  std::vector<uint8_t> second;
  loaded.Save(second);
  EXPECT_EQ(second, first);
  // More groups than the quad section holds, more bytes than are left, a bad tag or version.
  std::vector<uint8_t> held;
  loaded.Save(held);
  offset = 0;
  EXPECT_FALSE(loaded.Load(first.data(), first.size(), offset, 2));
  std::vector<uint8_t> big = first;
  big[8] = 0xFF, big[9] = 0xFF;
  EXPECT_FALSE(loaded.Load(big.data(), big.size(), offset, 0xFFFFFFFF));
  EXPECT_EQ(m_capture.Count("Invalid LOS data"), 2);
  std::vector<uint8_t> tag = first;
  tag[0] = 'X';
  EXPECT_FALSE(loaded.Load(tag.data(), tag.size(), offset, 3));
  EXPECT_EQ(m_capture.Count("Invalid LOS ID"), 1);
  std::vector<uint8_t> version = first;
  version[4] = 1;
  EXPECT_FALSE(loaded.Load(version.data(), version.size(), offset, 3));
  EXPECT_EQ(m_capture.Count("Invalid LOS version"), 1);
  for (size_t cut = 0; cut < first.size(); ++cut) {
    offset = 0;
    ASSERT_FALSE(loaded.Load(first.data(), cut, offset, 3)) << cut;
  }
  EXPECT_EQ(offset, 0u);
  std::vector<uint8_t> after;
  loaded.Save(after);
  EXPECT_EQ(after, held);
}
