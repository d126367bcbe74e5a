// A land's data block: the pool it comes from, the queries at a world point,
// copying and parent land data, the normals, and painting the texture layers.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/World/LandData.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace {

// A land without a cell: its square starts at (0, 0).
std::unique_ptr<QRNObjectLAND> LoadedLand() {
  // With no cell there is no world to ask for a default height, so the loaded block stands at
  // -2048 and SetVertexHeight, SetHeightAt and the layer calls can be used on it straight away.
  auto land = std::make_unique<QRNObjectLAND>();
  EXPECT_TRUE(land->LoadData(false, false));
  return land;
}

// GetHeightAt's answer at the point, with the portable steps' and (where the
// processor has it) the AVX build's: each must be the same bits.
void ExpectEveryBuildsHeight(const QRNObjectLAND& land, const QRNPoint3& point, bool found, float expected) {
  // The height is compared even when found is false, because a refused query still writes its
  // default answer. Comparing bits is stricter than comparing floats: 0.0 and -0.0 differ here,
  // and a last-place rounding difference counts as a failure.
  float height = 0.0f;
  EXPECT_EQ(land.GetHeightAt(point, height), found) << point.x << ", " << point.y;
  EXPECT_EQ(std::bit_cast<uint32_t>(height), std::bit_cast<uint32_t>(expected)) << point.x << ", " << point.y;
  // Reset between builds, so that one which writes nothing can't pass on the answer of the one
  // before.
  height = 0.0f;
  EXPECT_EQ(land.GetHeightAtPortable(point, height), found) << point.x << ", " << point.y;
  EXPECT_EQ(std::bit_cast<uint32_t>(height), std::bit_cast<uint32_t>(expected)) << point.x << ", " << point.y;
#if TARNWICK_LAND_HEIGHT_AVX
  if (!QRNObjectLAND::ms_heightsByAvx) return;
  height = 0.0f;
  EXPECT_EQ(land.GetHeightAtAvx(point, height), found) << point.x << ", " << point.y;
  EXPECT_EQ(std::bit_cast<uint32_t>(height), std::bit_cast<uint32_t>(expected)) << point.x << ", " << point.y;
#endif
}

}  // namespace

// A quad is 2048 units wide and a square 128. Plain division would put x = 2048 in column 16,
// which doesn't exist; the edge rule keeps it in quad 0, column 15, at offset 128. At 2049 the
// point is in quad 1, column 0, offset 1. The row with y = 2048.5 still expects quad 0, so the
// change to the next quad comes later than the line itself.
TEST(LandData, LocateGivesAPointOnAnEdgeToTheWesternOrSouthernSide) {
  auto land = LoadedLand();
  const struct {
    float x, y;
    bool found;
    int quad;
    float quadOffsetX;
    int squareColumn;
    float squareOffsetX;
  } cases[] = {
      {0.0f, 0.0f, true, 0, 0.0f, 0, 0.0f},          {128.0f, 5.0f, true, 0, 128.0f, 0, 128.0f},
      {129.0f, 5.0f, true, 0, 129.0f, 1, 1.0f},      {2048.0f, 10.0f, true, 0, 2048.0f, 15, 128.0f},
      {2049.0f, 10.0f, true, 1, 1.0f, 0, 1.0f},      {4096.0f, 10.0f, true, 1, 2048.0f, 15, 128.0f},
      {4096.0f, 4096.0f, true, 3, 2048.0f, 15, 128.0f}, {10.0f, 2048.5f, true, 0, 10.0f, 0, 10.0f},
      {-1.0f, 10.0f, false, 0, 0.0f, 0, 0.0f},       {4097.0f, 10.0f, false, 0, 0.0f, 0, 0.0f},
      {10.0f, -0.5f, false, 0, 0.0f, 0, 0.0f},
  };
  for (const auto& entry : cases) {
    LandPosition position;
    ASSERT_EQ(land->Locate(QRNPoint3{entry.x, entry.y, 0.0f}, position, 0), entry.found) << entry.x << ", " << entry.y;
    // The remaining columns of a refused point are only fillers, as there is no position to
    // compare.
    if (!entry.found) continue;
    EXPECT_EQ(position.quad, entry.quad) << entry.x << ", " << entry.y;
    EXPECT_EQ(position.quadOffsetX, entry.quadOffsetX) << entry.x;
    EXPECT_EQ(position.squareColumn, entry.squareColumn) << entry.x;
    EXPECT_EQ(position.squareOffsetX, entry.squareOffsetX) << entry.x;
  }
  // The nearest vertex, and the snapped point.
  LandPosition position;
  // Rounding to the nearest vertex: 300 / 128 is about 2.3, giving column 2, and 140 / 128 is
  // about 1.1, giving row 1. Rows are 17 vertices long, so the vertex is 2 + 17 * 1 = 19.
  ASSERT_TRUE(land->Locate(QRNPoint3{300.0f, 140.0f, 0.0f}, position,
                           QRNObjectLAND::kLocateNearest | QRNObjectLAND::kLocateFillSnapped));
  EXPECT_EQ(position.vertex, 19);  // (256, 128)
  EXPECT_EQ(position.snappedPoint.x, 256.0f);
  EXPECT_EQ(position.snappedPoint.y, 128.0f);
  // The middle of the cell is a vertex of all four quads. The western and southern rule chooses
  // quad 0, where it is the last vertex: 16 + 17 * 16 = 288.
  ASSERT_TRUE(land->Locate(QRNPoint3{2048.0f, 2048.0f, 0.0f}, position, QRNObjectLAND::kLocateNearest));
  EXPECT_EQ(position.quad, 0);
  EXPECT_EQ(position.vertex, 288);
  // Without data nothing is located.
  QRNObjectLAND empty;
  EXPECT_FALSE(empty.Locate(QRNPoint3{10.0f, 10.0f, 0.0f}, position, 0));
}

// A square's centre lies on its diagonal, the line both triangles share, so either plane must give
// the mean of the diagonal's two ends.
TEST(LandData, BothTrianglesGiveTheSameHeightAtASquaresCentre) {
  auto land = LoadedLand();
  // Square (0, 0) is even (split from 0 to 18), square (1, 0) odd (split from 2 to 18).
  const float heights[] = {10.0f, 50.0f, 30.0f, 90.0f, 70.0f, 20.0f};
  const int vertices[] = {0, 1, 2, 17, 18, 19};
  // The false argument sets an absolute height, replacing the default of -2048 rather than adding
  // to it. Vertices 0 to 2 are on the south row and 17 to 19 on the row above.
  for (int i = 0; i < 6; ++i) land->SetVertexHeight(false, 0, vertices[i], heights[i]);
  for (const QRNPoint3& centre : {QRNPoint3{64.0f, 64.0f, 0.0f}, QRNPoint3{192.0f, 64.0f, 0.0f}}) {
    LandPosition position;
    ASSERT_TRUE(land->Locate(centre, position, 0));
    const float located = land->GetHeightAtPosition(position);
    // Forces the other triangle on the same offsets. The two sums take their terms in a different
    // order, hence a comparison with float tolerance here instead of a bitwise one.
    position.upperTriangle = !position.upperTriangle;
    EXPECT_FLOAT_EQ(land->GetHeightAtPosition(position), located) << centre.x;
  }
  float height = 0.0f;
  ASSERT_TRUE(land->GetHeightAt(64.0f, 64.0f, height));
  // The heights are chosen so that a wrong split shows: this diagonal gives 40, while the other
  // one, from 1 to 17, would give (50 + 90) / 2 = 70.
  EXPECT_FLOAT_EQ(height, (10.0f + 70.0f) / 2.0f);  // the even square's diagonal 0 to 18
  ASSERT_TRUE(land->GetHeightAt(192.0f, 64.0f, height));
  // This gives 50, where the diagonal from 1 to 19 would give (50 + 20) / 2 = 35.
  EXPECT_FLOAT_EQ(height, (30.0f + 70.0f) / 2.0f);  // the odd square's diagonal 2 to 18
  ASSERT_TRUE(land->GetHeightAt(128.0f, 0.0f, height));
  EXPECT_EQ(height, 50.0f);
}

// Float addition depends on its order, so the expected value below must keep the exact grouping of
// the terms. An algebraically equal rewrite could differ in the last bit and fail.
TEST(LandData, EachTriangleGivesItsOwnInterpolationToTheBit) {
  auto land = LoadedLand();
  std::mt19937 random(5);
  // The factor 0.37 makes heights from about -1515 to 1515 that mostly have no exact float form.
  // Whole numbers would hide many differences in rounding.
  for (int quad = 0; quad < 4; ++quad)
    for (int vertex = 0; vertex < LandData::kVertexCount; ++vertex)
      land->SetVertexHeight(false, quad, vertex, float(int(random() % 8192) - 4096) * 0.37f);
  const LandData* data = land->GetLandData();
  std::uniform_real_distribution<float> coordinate(0.0f, 4096.0f);
  int seen[2][2] = {};
  for (int i = 0; i < 20000; ++i) {
    const QRNPoint3 point{coordinate(random), coordinate(random), 0.0f};
    LandPosition position;
    ASSERT_TRUE(land->Locate(point, position, 0));
    // Each triangle's plane as the land has always summed it, term by term.
    const QRNPoint3* vertices = data->vertices[position.quad];
    // A stored z is relative to the block's baseHeight, so the base is added to each corner before
    // any difference is taken, and this addition rounds as well.
    const auto h = [&](int vertex) { return vertices[vertex].z + data->baseHeight; };
    // p is the square's south-west corner, p + 1 the south-east, p + 17 the north-west and p + 18
    // the north-east one.
    const int p = position.squareColumn + LandData::kSide * position.squareRow;
    const float sx = position.squareOffsetX, sy = position.squareOffsetY, k = 1.0f / 128.0f;
    float expected = 0.0f;
    // An even square is split from p to p + 18. The lower triangle walks east and then north, the
    // upper one north and then east. At sx = sy = 128 both reach h(p + 18), and at 0 both give
    // h(p).
    if (!position.oddSquare) {
      expected = !position.upperTriangle ? h(p) + sx * (h(p + 1) - h(p)) * k + sy * (h(p + 18) - h(p + 1)) * k
                                         : h(p) + sy * (h(p + 17) - h(p)) * k + sx * (h(p + 18) - h(p + 17)) * k;
    } else {
      // An odd square is split from p + 1 to p + 17, so its upper triangle doesn't contain p. It
      // is measured back from the north-east corner, with the distances 128 - sx and 128 - sy.
      expected = position.upperTriangle ? h(p + 18) - ((128.0f - sy) * (h(p + 18) - h(p + 1)) * k +
                                                       (128.0f - sx) * (h(p + 18) - h(p + 17)) * k)
                                        : h(p) + sx * (h(p + 1) - h(p)) * k + sy * (h(p + 17) - h(p)) * k;
    }
    ++seen[position.oddSquare][position.upperTriangle];
    ExpectEveryBuildsHeight(*land, point, true, expected);
    // Stops at the first point that differs, since the helper's checks don't end the test and up
    // to 20000 points could each report.
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(std::bit_cast<uint32_t>(land->GetHeightAtPosition(position)), std::bit_cast<uint32_t>(expected));
  }
  // The four kinds of triangle cover equal areas, about 5000 of the 20000 points each. The bound
  // of 1000 only ensures that no branch of the formula went untested.
  for (const auto& odd : seen)
    for (int count : odd) EXPECT_GT(count, 1000);
}

// Random points hardly ever fall on an edge, where the choice of square and triangle decides the
// answer. Here the expected height comes from Locate and GetHeightAtPosition, and the direct
// queries must make the same choice.
TEST(LandData, TheHeightOnEveryEdgeIsTheLocatedTrianglesToTheBit) {
  auto land = LoadedLand();
  std::mt19937 random(9);
  for (int quad = 0; quad < 4; ++quad)
    for (int vertex = 0; vertex < LandData::kVertexCount; ++vertex)
      land->SetVertexHeight(false, quad, vertex, float(int(random() % 8192) - 4096) * 0.61f);
  // Each square line and its neighbourhood, across and along the lines, and
  // the cell's own edges (a point on an edge goes to the western or southern side).
  std::vector<float> coordinates = {0.0f, -0.0f, 0.25f, 0.999f, 1.0f, 4095.5f, 4096.0f};
  // Six offsets around each of the 31 inner lines and the 7 values above make 193 coordinates, so
  // 193 * 193 = 37249 points. Multiples of 16 among the lines include the quad edge at 2048.
  for (int line = 1; line < 32; ++line)
    for (const float near : {-1.0f, -0.5f, 0.0f, 0.5f, 0.999f, 1.0f}) coordinates.push_back(float(line * 128) + near);
  for (const float x : coordinates) {
    for (const float y : coordinates) {
      LandPosition position;
      ASSERT_TRUE(land->Locate(QRNPoint3{x, y, 0.0f}, position, 0)) << x << ", " << y;
      ExpectEveryBuildsHeight(*land, QRNPoint3{x, y, 0.0f}, true, land->GetHeightAtPosition(position));
      ASSERT_FALSE(HasFailure());
    }
  }
}

// Three states are told apart: no data, default data, and a point outside the cell. GetHeightAt
// writes the world's default height in each of them, but returns true only for a point on loaded
// data.
TEST(LandData, WithoutDataTheQueriesAnswerTheWorldsDefaultHeight) {
  HandlerTestScope handler;
  auto* world = new QRNWorldSpace();
  handler->AddForm(world);
  world->SetDefaultLandHeight(-1000.0f);
  QRNObjectCELL* cell = handler->GetCellFromCellCoord(2, 3, world, true);
  ASSERT_NE(cell, nullptr);
  QRNObjectLAND* land = cell->GetOrCreateLand();
  float height = 0.0f;
  // The middle of cell (2, 3), which spans x from 8192 to 12288 and y from 12288 to 16384. A
  // caller that ignores the false result still gets a usable height.
  EXPECT_FALSE(land->GetHeightAt(2.5f * 4096.0f, 3.5f * 4096.0f, height));
  EXPECT_EQ(height, -1000.0f);
  float minimum = 0.0f;
  float maximum = 0.0f;
  land->GetHeightBounds(minimum, maximum);
  // Without data the bounds are an inverted, empty range: taking the minimum and maximum with
  // another land's bounds leaves those unchanged.
  EXPECT_EQ(minimum, FLT_MAX);
  EXPECT_EQ(maximum, -FLT_MAX);
  EXPECT_EQ(land->GetCellX(), 2);
  EXPECT_EQ(land->GetOriginY(), 3 * 4096);
  // With default data: the world's height everywhere, and the point outside the cell is refused.
  ASSERT_TRUE(land->LoadData(false, false));
  EXPECT_TRUE(land->GetHeightAt(2.5f * 4096.0f, 3.5f * 4096.0f, height));
  EXPECT_EQ(height, -1000.0f);
  // The world's origin is far from this cell's square, so it is refused although the data is
  // loaded now.
  EXPECT_FALSE(land->GetHeightAt(0.0f, 0.0f, height));
  ExpectEveryBuildsHeight(*land, QRNPoint3{0.0f, 0.0f, 0.0f}, false, -1000.0f);
  land->GetHeightBounds(minimum, maximum);
  EXPECT_EQ(minimum, -1000.0f);
  EXPECT_EQ(maximum, -1000.0f);
  EXPECT_EQ(land->GetCenter().x, 2.0f * 4096.0f + 2048.0f);
  handler->ClearData();
}

// The base textures must be filled in when a block is handed out. If they were set only when it is
// returned, a kept block would carry the default of that earlier moment.
TEST(LandData, AKeptPoolBlockTakesTheDefaultTextureOfWhenItIsTakenAgain) {
  QRNObjectLAND keeper;  // the shared resources (and the kept blocks) live meanwhile
  QRNLandTexture* before = QRNLandTexture::GetDefault();
  QRNLandTexture first, second;
  QRNLandTexture::SetDefault(&first);
  // Puts a block among the free ones while first is the default, so that the Take after the change
  // has a kept block to draw on.
  LandDataPool::Return(LandDataPool::Take());
  QRNLandTexture::SetDefault(&second);
  LandData* block = LandDataPool::Take();
  for (QRNLandTexture* base : block->baseTextures) EXPECT_EQ(base, &second);
  LandDataPool::Return(block);
  // The default is shared by the whole program, and first and second are locals: leaving one of
  // them set would hand later tests a pointer to a destroyed texture.
  QRNLandTexture::SetDefault(before);
}

// The pool decides on the blocks in use plus the free ones, counted before the block goes back:
// above 36 it is freed, otherwise kept.
TEST(LandData, APoolBlockIsKeptWhileThirtySixAreHeldAndFreedBeyond) {
  // The pool's counters are shared by all tests in the program, so the exact numbers below need an
  // empty start.
  LandDataPool::DestroyFreeBlocks();
  ASSERT_EQ(LandDataPool::GetInUseCount(), 0u);
  // The free blocks go with the last land: one stays without data meanwhile.
  QRNObjectLAND keeper;
  std::vector<std::unique_ptr<QRNObjectLAND>> lands;
  for (int i = 0; i < 37; ++i) lands.push_back(LoadedLand());
  EXPECT_EQ(LandDataPool::GetInUseCount(), 37u);
  lands[0]->UnloadData();  // 37 in use and free: freed
  EXPECT_EQ(LandDataPool::GetInUseCount(), 36u);
  EXPECT_EQ(LandDataPool::GetFreeCount(), 0u);
  lands[1]->UnloadData();  // 36: kept
  EXPECT_EQ(LandDataPool::GetFreeCount(), 1u);
  EXPECT_FALSE(lands[1]->IsDataLoaded());
  // Two of the lands gave their blocks back already. The other 35 return theirs with one block
  // free, so the total stays at 36 and each is kept.
  lands.clear();
  EXPECT_EQ(LandDataPool::GetInUseCount(), 0u);
  EXPECT_EQ(LandDataPool::GetFreeCount(), 36u);
  // A block taken again comes with defaults, not with the last land's data.
  auto first = LoadedLand();
  // Leaves a height in a block that then becomes free; the next land must not see the 700.
  first->SetVertexHeight(false, 0, 5, 700.0f);
  first->UnloadData();
  auto again = LoadedLand();
  EXPECT_EQ(again->GetVertexPosition(0, 5).z, -2048.0f);
  EXPECT_EQ(again->GetLayerOpacity(0, 5, 0), 0.0f);
  again.reset();
  first.reset();
  EXPECT_EQ(LandDataPool::GetFreeCount(), 36u);
}

// Each thread holds up to 20 blocks, so together they can hold 40, more than the 36 the pool
// keeps. Depending on timing, returns can therefore meet both the keeping and the freeing path.
TEST(LandData, ThePoolServesTwoThreadsAtOnce) {
  LandDataPool::DestroyFreeBlocks();
  const uint32_t before = LandDataPool::GetInUseCount();
  auto work = [] {
    std::vector<LandData*> held;
    for (int round = 0; round < 200; ++round) {
      for (int i = 0; i < 20; ++i) held.push_back(LandDataPool::Take());
      for (LandData* block : held) {
        // Writes to the block while this thread holds it. If one block were handed to both
        // threads, they would write the same memory at once, which a thread checker can report.
        block->cellX = round;
        LandDataPool::Return(block);
      }
      held.clear();
    }
  };
  std::thread first(work);
  std::thread second(work);
  first.join();
  second.join();
  // The counts are read after both joins, when no Take or Return can still be running.
  EXPECT_EQ(LandDataPool::GetInUseCount(), before);
  EXPECT_LE(LandDataPool::GetFreeCount(), LandDataPool::kMaximumKeptBlocks);
  // No land exists in this test whose end would release the kept blocks, so they are released
  // here.
  LandDataPool::DestroyFreeBlocks();
}

TEST(LandData, ACopyTakesTheSourcesDataAndLeavesAnUnloadedSourceUnloaded) {
  auto source = std::make_unique<QRNObjectLAND>();
  auto target = LoadedLand();
  EXPECT_FALSE(source->IsDataLoaded());
  // Copying from an unloaded land neither loads it nor takes away the data the target already has.
  target->CopyForm(source.get());
  EXPECT_FALSE(source->IsDataLoaded());
  EXPECT_TRUE(target->IsDataLoaded());
  auto loaded = LoadedLand();
  QRNLandTexture rock;
  // The height comes first, then the point: (256, 128) is column 2, row 1, hence vertex 19 in the
  // check below.
  loaded->SetHeightAt(512.0f, 256.0f, 128.0f);
  loaded->AddLayer(2, &rock, nullptr);
  loaded->SetLayerOpacity(2, 7, 0, 0.25f);
  target->CopyForm(loaded.get());
  EXPECT_EQ(target->GetVertexPosition(0, 19).z, 512.0f);
  EXPECT_EQ(target->GetLayerTexture(2, 0), &rock);
  EXPECT_EQ(target->GetLayerOpacity(2, 7, 0), 0.25f);
  // The copy brings the content flags along with the data. Colours were not edited, so their flag
  // must stay clear; the mask leaves other flags out of the comparison.
  EXPECT_EQ(target->GetLandFlags() & QRNObjectLAND::kContentFlags, QRNObjectLAND::kFlagVertexData | QRNObjectLAND::kFlagTextures);
  // rock was declared after both lands and would be destroyed before them. Ending the lands first
  // keeps them from outliving a texture they point to.
  target.reset();
  loaded.reset();
}

// A child world that uses its parent's land data reads the land at the same cell coordinates in
// the parent, and edits have to be pushed back there explicitly.
TEST(LandData, AChildWorldsLandTakesItsParentsAndFailsWithoutOne) {
  HandlerTestScope handler;
  auto* parent = new QRNWorldSpace();
  auto* child = new QRNWorldSpace();
  handler->AddForm(parent);
  handler->AddForm(child);
  child->SetParent(parent);
  child->SetParentUseFlag(0, true);
  QRNObjectLAND* missing = handler->GetCellFromCellCoord(3, 4, child, true)->GetOrCreateLand();
  ASSERT_NE(missing, nullptr);
  EXPECT_TRUE(missing->UsesParentLandData());
  // No land in the parent there: false, but loaded with default data and not retried.
  EXPECT_FALSE(missing->LoadData(false, false));
  EXPECT_TRUE(missing->IsDataLoaded());
  EXPECT_EQ(missing->GetVertexPosition(1, 1).z, -2048.0f);
  // The first call reported the missing parent land but left default data behind, so this one
  // finds the land loaded and succeeds.
  EXPECT_TRUE(missing->LoadData(false, false));
  // With a land in the parent at the same coordinates.
  QRNObjectLAND* above = handler->GetCellFromCellCoord(5, 5, parent, true)->GetOrCreateLand();
  // The point is 128 units east of the corner of cell (5, 5), which is vertex 1 of quad 0. The
  // parent's land needs no separate LoadData call before this edit.
  ASSERT_TRUE(above->SetHeightAt(300.0f, 5.0f * 4096.0f + 128.0f, 5.0f * 4096.0f));
  QRNObjectLAND* below = handler->GetCellFromCellCoord(5, 5, child, true)->GetOrCreateLand();
  EXPECT_EQ(child->GetParentLand(below), above);
  EXPECT_EQ(parent->GetParentLand(above), nullptr);
  ASSERT_TRUE(below->LoadData(false, false));
  EXPECT_EQ(below->GetVertexPosition(0, 1).z, 300.0f);
  EXPECT_TRUE((below->GetLandFlags() & QRNObjectLAND::kFlagVertexData) != 0);
  // Edits go back to the parent's land; the child's land is never marked altered.
  below->SetVertexHeight(false, 0, 2, 450.0f);
  EXPECT_TRUE(below->PushDataToParent());
  EXPECT_EQ(above->GetVertexPosition(0, 2).z, 450.0f);
  below->MarkAltered();
  EXPECT_FALSE(below->IsAltered());
  // The child's land isn't what gets saved, so finishing its normals for a save is refused too.
  EXPECT_FALSE(below->FinalizeNormalsForSave());
  handler->ClearData();
}

// A square is even or odd by the sum of its column and row. Seen from above, the corners of each
// triangle run anticlockwise, which is what makes the normals of flat ground point up.
TEST(LandData, TheTriangleListSplitsEvenAndOddSquaresAndAFlatLandPointsUp) {
  const uint16_t* triangles = QRNObjectLAND::GetTriangleList();
  // Square (0, 0) from vertex 0 to 18, square (1, 0) from vertex 2 to 18.
  EXPECT_EQ(std::vector<uint16_t>(triangles, triangles + 6), (std::vector<uint16_t>{18, 17, 0, 0, 1, 18}));
  EXPECT_EQ(std::vector<uint16_t>(triangles + 6, triangles + 12), (std::vector<uint16_t>{18, 1, 2, 2, 19, 18}));
  // 16 * 16 squares with two triangles of three corners make 1536 entries, so 1535 is the last.
  // Square (15, 15) starts at vertex 15 + 17 * 15 = 270, and 270 + 18 = 288.
  EXPECT_EQ(triangles[1535], 288);  // the last square (15, 15) is even: its second triangle ends at 288
  auto land = LoadedLand();
  // Only quad 3 is lifted, 2125 above the default of its neighbours. No triangle spans two quads,
  // so this step leaves no slope and the normals on the quad edges still point up.
  for (int vertex = 0; vertex < 289; ++vertex) land->SetVertexHeight(false, 3, vertex, 77.0f);
  ASSERT_TRUE(land->RecomputeNormals(nullptr));
  for (int quad = 0; quad < 4; ++quad) {
    for (int vertex = 0; vertex < 289; vertex += 31) {
      const QRNPoint3 normal = land->GetVertexNormal(quad, vertex);
      EXPECT_FLOAT_EQ(normal.z, 1.0f);
      EXPECT_FLOAT_EQ(normal.x, 0.0f);
    }
  }
  QRNObjectLAND empty;
  EXPECT_FALSE(empty.RecomputeNormals(nullptr));
}

TEST(LandData, MatchingACornerTakesANeighboursSettledNormal) {
  HandlerTestScope handler;
  auto* world = new QRNWorldSpace();
  handler->AddForm(world);
  QRNObjectLAND* land = handler->GetCellFromCellCoord(0, 0, world, true)->GetOrCreateLand();
  QRNObjectLAND* east = handler->GetCellFromCellCoord(1, 0, world, true)->GetOrCreateLand();
  ASSERT_TRUE(land->LoadData(false, false));
  ASSERT_TRUE(east->LoadData(false, false));
  // The east land's copy of vertex 288 of quad 3 (the north-east corner) is vertex 272 of its quad 2.
  east->GetLandData()->normals[2][272] = QRNPoint3{0.6f, 0.0f, 0.8f};
  // Clears the mark that this copy is settled, so that the call has to look at the neighbours'
  // copies. Taking a settled one sets the mark again.
  land->GetLandData()->SeamFlag(3, 288) = 0;
  QRNObjectLAND* neighbours[8] = {nullptr, nullptr, nullptr, nullptr, east, nullptr, nullptr, nullptr};
  QRNPoint3 normal;
  land->MatchSeamNormal(3, 288, normal, neighbours);
  EXPECT_EQ(normal.x, 0.6f);
  EXPECT_EQ(normal.z, 0.8f);
  EXPECT_EQ(land->GetLandData()->SeamFlag(3, 288), 1);
  // Without a settled copy the copies are averaged, not renormalised: its
  // own, the missing north and north-east lands' (0, 0, 1) and the east one's.
  land->GetLandData()->SeamFlag(3, 288) = 0;
  east->GetLandData()->SeamFlag(2, 272) = 0;
  land->MatchSeamNormal(3, 288, normal, neighbours);
  // The mean of four copies: x = 0.6 / 4 = 0.15 and z = (3 * 1.0 + 0.8) / 4 = 0.95. The land's own
  // copy still counts as (0, 0, 1), so the first call gave its result through the argument without
  // storing it in the normals.
  EXPECT_FLOAT_EQ(normal.x, 0.15f);
  EXPECT_FLOAT_EQ(normal.z, 0.95f);
  handler->ClearData();
}

// ---- Texture layers ----

TEST(LandLayers, PaintingALayerAddsItsShareAndScalesTheOthers) {
  QRNLandTexture grass, dirt, rock;
  auto land = LoadedLand();
  land->SetBaseTexture(0, &grass);
  land->PaintTexture(0, 20, &dirt, 0.5f);
  EXPECT_EQ(land->GetLayerTexture(0, 0), &dirt);
  EXPECT_EQ(land->GetLayerOpacity(0, 20, 0), 0.5f);
  EXPECT_EQ(land->GetBaseOpacity(0, 20), 0.5f);
  for (int layer = 1; layer < 6; ++layer) EXPECT_EQ(land->GetLayerOpacity(0, 20, layer), 0.0f);
  land->PaintTexture(0, 20, &dirt, 0.0f);  // no strength: nothing
  land->PaintTexture(0, 20, nullptr, 1.0f);
  EXPECT_EQ(land->GetLayerOpacity(0, 20, 0), 0.5f);
  // A second texture at 0.25 shrinks the first in proportion.
  land->PaintTexture(0, 20, &rock, 0.25f);
  EXPECT_EQ(land->GetLayerTexture(0, 1), &rock);
  EXPECT_FLOAT_EQ(land->GetLayerOpacity(0, 20, 0), 0.375f);
  EXPECT_FLOAT_EQ(land->GetLayerOpacity(0, 20, 1), 0.25f);
  EXPECT_FLOAT_EQ(land->GetBaseOpacity(0, 20), 0.375f);
  // The base painted at full strength where the layers sum to 1 clears them.
  std::vector<float> most(289, 0.6f);
  std::vector<float> rest(289, 0.4f);
  ASSERT_EQ(land->AddLayer(1, &dirt, most.data()), 0);
  ASSERT_EQ(land->AddLayer(1, &rock, rest.data()), 1);
  // Painting the base adds no layer; it only shrinks the layers, here by 1 - 1 = 0. Vertex 31
  // shows that the neighbouring vertex keeps its 0.6.
  land->PaintTexture(1, 30, land->GetBaseTexture(1), 1.0f);
  EXPECT_EQ(land->GetLayerOpacity(1, 30, 0), 0.0f);
  EXPECT_EQ(land->GetLayerOpacity(1, 30, 1), 0.0f);
  EXPECT_FLOAT_EQ(land->GetBaseOpacity(1, 30), 1.0f);
  EXPECT_FLOAT_EQ(land->GetLayerOpacity(1, 31, 0), 0.6f);
}

TEST(LandLayers, ASeventhTextureFindsNoSlotWhenEverySlotIsWide) {
  QRNLandTexture textures[7];
  auto land = LoadedLand();
  std::vector<float> thin(289, 0.01f);  // 2.89 over the quad
  for (int i = 0; i < 6; ++i) ASSERT_EQ(land->AddLayer(2, &textures[i], thin.data()), i);
  // With no slot to be had the paint is dropped before anything is scaled: the six layers keep
  // their 0.01 at this very vertex even though the strength is 1.
  land->PaintTexture(2, 50, &textures[6], 1.0f);
  EXPECT_EQ(land->FindLayer(2, &textures[6]), -1);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(land->GetLayerTexture(2, i), &textures[i]);
    EXPECT_FLOAT_EQ(land->GetLayerOpacity(2, 50, i), 0.01f);
  }
  // A faint layer (below 1.0 in total) gives its slot up.
  land->SetLayerTexture(2, 3, nullptr);
  // Removing slot 3 moves slots 4 and 5 down, so the next layer goes into slot 5. Its total of 289
  // * 0.001 = 0.289 is below the limit of 1.0.
  land->RemoveLayer(2, 3);
  std::vector<float> faint(289, 0.001f);
  ASSERT_EQ(land->AddLayer(2, &textures[3], faint.data()), 5);
  land->PaintTexture(2, 50, &textures[6], 1.0f);
  EXPECT_EQ(land->FindLayer(2, &textures[3]), -1);
  EXPECT_EQ(land->FindLayer(2, &textures[6]), 5);
}

TEST(LandLayers, PaintingACellCornerPaintsItsFourCopies) {
  HandlerTestScope handler;
  auto* world = new QRNWorldSpace();
  handler->AddForm(world);
  QRNLandTexture dirt;
  QRNObjectCELL* cells[2][2];
  for (int x = 0; x < 2; ++x) {
    for (int y = 0; y < 2; ++y) cells[x][y] = handler->GetCellFromCellCoord(x, y, world, true);
  }
  // Only cell (1, 1) is asked for a land here. The other three cells must hold one once the shared
  // paint has reached the corner they have in common.
  QRNObjectLAND* land = cells[1][1]->GetOrCreateLand();
  land->PaintTextureShared(0, 0, &dirt, 0.5f);
  const struct {
    int x, y, quad, vertex;
  } copies[] = {{1, 1, 0, 0}, {0, 1, 1, 16}, {1, 0, 2, 272}, {0, 0, 3, 288}};
  for (const auto& copy : copies) {
    QRNObjectLAND* holder = cells[copy.x][copy.y]->GetLand();
    ASSERT_NE(holder, nullptr) << copy.x << ", " << copy.y;
    const int layer = holder->FindLayer(copy.quad, &dirt);
    ASSERT_EQ(layer, 0) << copy.x << ", " << copy.y;
    EXPECT_EQ(holder->GetLayerOpacity(copy.quad, copy.vertex, 0), 0.5f) << copy.x << ", " << copy.y;
    // A total equal to the strength shows that exactly one vertex was painted in the quad.
    EXPECT_EQ(holder->GetLayerTotal(copy.quad, 0), 0.5f) << copy.x << ", " << copy.y;
  }
  // The other quads of these lands don't touch the corner, so they must not use up a slot for the
  // texture.
  EXPECT_EQ(land->FindLayer(1, &dirt), -1);
  EXPECT_EQ(cells[0][0]->GetLand()->FindLayer(0, &dirt), -1);
  handler->ClearData();
}

TEST(LandLayers, TheCleanUpMakesAWiderLayerTheBase) {
  QRNLandTexture grass, dirt, rock;
  auto land = LoadedLand();
  land->SetBaseTexture(0, &grass);
  std::vector<float> dirtCover(289, 0.0f);
  std::vector<float> rockCover(289, 0.0f);
  for (int vertex = 0; vertex < 120; ++vertex) dirtCover[vertex] = 1.0f;
  for (int vertex = 120; vertex < 189; ++vertex) rockCover[vertex] = 1.0f;
  land->AddLayer(0, &dirt, dirtCover.data());  // 120
  land->AddLayer(0, &rock, rockCover.data());  // 69, leaving the base 100
  // A faint layer in another quad is emptied, and the slots above it move down.
  std::vector<float> faint(289, 0.0f);
  faint[3] = 0.2f;
  land->AddLayer(1, &grass, faint.data());
  land->AddLayer(1, &rock, rockCover.data());
  land->CleanUpLayers();
  // dirt covers 120 vertices against the base's 289 - 120 - 69 = 100, so the two change places.
  // grass takes over slot 0 with the base's former share: 0 at vertex 0, which dirt covered, and 1
  // at vertex 200, which no layer did.
  EXPECT_EQ(land->GetBaseTexture(0), &dirt);
  EXPECT_EQ(land->GetLayerTexture(0, 0), &grass);
  EXPECT_FLOAT_EQ(land->GetLayerTotal(0, 0), 100.0f);
  EXPECT_EQ(land->GetLayerOpacity(0, 0, 0), 0.0f);
  EXPECT_EQ(land->GetLayerOpacity(0, 200, 0), 1.0f);
  EXPECT_EQ(land->GetLayerTexture(0, 1), &rock);
  // grass totals only 0.2 in this quad, below 1.0, so it is dropped and rock moves from slot 1 to
  // slot 0.
  EXPECT_EQ(land->GetLayerTexture(1, 0), &rock);
  EXPECT_EQ(land->GetLayerTexture(1, 1), nullptr);
  // The dominant texture: a layer must beat the base's share outright.
  land->SetLayerOpacity(2, 26, 0, 0.5f);
  land->SetLayerTexture(2, 0, &rock);
  EXPECT_EQ(land->GetDominantTexture(2, 26), land->GetBaseTexture(2));
  EXPECT_EQ(land->GetTextureAt(1152.0f, 2176.0f), land->GetBaseTexture(2));  // vertex 26 of quad 2
  land->SetLayerOpacity(2, 26, 0, 0.6f);
  EXPECT_EQ(land->GetDominantTexture(2, 26), &rock);
  EXPECT_EQ(land->GetTextureAt(1160.0f, 2180.0f), &rock);
}

// A slot without a texture counts as free, but may still hold opacities. Unless the clean-up
// zeroes them, the next texture put into the slot would appear where nobody painted it.
TEST(LandLayers, AfterTheCleanUpAPaintIntoAFreshLayerStartsFromZero) {
  QRNLandTexture grass, dirt, rock;
  const struct {
    const char* name;
    QRNLandTexture* base;
    float dirtCover;
    float ghostCover;  // left in the empty slot 1, as an unresolved layer texture leaves it
  } cases[] = {
      {"unresolved base swapped with a wider layer", nullptr, 0.6f, 0.0f},
      {"empty slot holding opacities", &grass, 0.2f, 0.3f},
  };
  for (const auto& c : cases) {
    auto land = LoadedLand();
    land->SetBaseTexture(0, c.base);
    std::vector<float> cover(289, c.dirtCover);
    ASSERT_EQ(land->AddLayer(0, &dirt, cover.data()), 0) << c.name;
    // In the first case this writes zeros; there the leftover comes from the swap itself, which
    // would move the missing base's share of 0.4 into a slot without a texture.
    for (int vertex = 0; vertex < 289; ++vertex) land->SetLayerOpacity(0, vertex, 1, c.ghostCover);
    land->CleanUpLayers();
    EXPECT_EQ(land->GetBaseTexture(0), c.base != nullptr ? c.base : &dirt) << c.name;
    land->PaintTexture(0, 20, &rock, 0.5f);
    const int layer = land->FindLayer(0, &rock);
    ASSERT_GE(layer, 0) << c.name;
    EXPECT_FLOAT_EQ(land->GetLayerOpacity(0, 20, layer), 0.5f) << c.name;
    // Vertex 21 was not painted, so a leftover such as 0.4 or 0.3 would show here, and also in the
    // total below.
    EXPECT_EQ(land->GetLayerOpacity(0, 21, layer), 0.0f) << c.name;
    EXPECT_FLOAT_EQ(land->GetLayerTotal(0, layer), 0.5f) << c.name;
  }
}

// A null array means the group isn't wanted, and only the groups copied add their flag.
TEST(LandData, ExportCopiesTheGroupsAskedForAndTheirFlags) {
  auto land = LoadedLand();
  QRNLandTexture rock;
  land->SetHeightAt(64.0f, 0.0f, 0.0f);
  land->AddLayer(3, &rock, nullptr);
  land->SetLayerOpacity(3, 4, 0, 0.75f);
  auto vertices = std::make_unique<QRNPoint3[][289]>(4);
  auto opacities = std::make_unique<float[][289][6]>(4);
  QRNLandTexture* layers[4][6] = {};
  // Starts with a flag that this export doesn't produce, to show that the call adds to the
  // caller's flags instead of replacing them.
  uint32_t flags = QRNObjectLAND::kFlagColours;
  ASSERT_TRUE(land->ExportData(vertices.get(), nullptr, nullptr, nullptr, layers, opacities.get(), &flags));
  EXPECT_EQ(vertices[0][0].z, 64.0f);
  EXPECT_EQ(layers[3][0], &rock);
  EXPECT_EQ(opacities[3][4][0], 0.75f);
  EXPECT_EQ(flags, QRNObjectLAND::kFlagVertexData | QRNObjectLAND::kFlagColours | QRNObjectLAND::kFlagTextures);
  // The flags are required: without somewhere to report the groups the export is refused, even
  // though the vertex array is there.
  EXPECT_FALSE(land->ExportData(vertices.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  QRNObjectLAND empty;
  EXPECT_FALSE(empty.ExportData(vertices.get(), nullptr, nullptr, nullptr, nullptr, nullptr, &flags));
  // rock was declared after land, so the land has to end first here as well.
  land.reset();
}
