/*
 * Checks how a pathing location finds its place on a navmesh: at construction from a cell, an
 * info, a hint or a search record, later through the Resolve methods, and after saving and
 * loading. LocationWorld supplies the surroundings, with cell 5 leading to an array of candidate
 * infos. One candidate places a location at once; with several it keeps the array until a Resolve
 * call chooses. Each test starts its PathingReportCapture before building a world, so reports made
 * during the setup are caught as well.
 */
#include "QXPathfinding/QXPathingLocation.h"

#include <gtest/gtest.h>

#include <cstring>

#include "NavmeshTestSupport.h"
#include "QXPathfinding/QXFastNavmeshEdgeLocation.h"
#include "QXPathfinding/QXFastNavmeshTriLocation.h"
#include "QXPathfinding/QXTPathingFactory.h"
#include "QXSystem/QXTCreateFactoryManager.h"

namespace {

QXTSmartPointer<QXPathingCell> MakeCell(uint32_t id) {
  auto* cell = new TestPathingCell;
  cell->m_id = id;
  return QXTSmartPointer<QXPathingCell>(cell);
}

// Navmeshes (one square of 100 units each, at their own heights over the
// same ground) with infos in cell 5, the map and a pathing singleton.
struct LocationWorld {
  explicit LocationWorld(std::initializer_list<float> heights) {
    // IDs count up from 1 in the order of the heights, so infos[0] has navmesh ID 1.
    uint32_t id = 1;
    for (float z : heights) {
      auto mesh = std::make_unique<TestNavmesh>(id);
      // The extra count keeps reference counting from deleting a mesh that the unique_ptr owns;
      // the destructor takes it back.
      ++*mesh->GetRefCountWord();
      mesh->BuildQuadGrid(1, 100.0f, z);
      auto info = std::make_unique<QXNavmeshInfo>();
      info->m_navmeshID = id++;
      info->m_navmesh = mesh.get();
      info->m_parentCell = cell;
      // Links mesh and info both ways, as search records know only the mesh and have to reach the
      // info through it.
      mesh->SetNavmeshInfo(info.get());
      map.Add(*info);
      candidates.Add(info.get());
      meshes.push_back(std::move(mesh));
      infos.push_back(std::move(info));
    }
    // Only the array's address is stored, so the array must outlive the lookups for cell 5.
    pathing.m_cells[5] = &candidates;
  }
  ~LocationWorld() {
    // The infos let go of their meshes first, while the meshes still exist; only then is the extra
    // count removed.
    for (auto& info : infos) info->m_navmesh = nullptr;
    for (auto& mesh : meshes) --*mesh->GetRefCountWord();
  }
  QXTSmartPointer<QXPathingCell> cell = MakeCell(5);
  TestPathing pathing;
  TestNavmeshInfoMap map;
  std::vector<std::unique_ptr<TestNavmesh>> meshes;
  std::vector<std::unique_ptr<QXNavmeshInfo>> infos;
  QXTArray<QXNavmeshInfo*> candidates;
};

std::string Describe(const QXPathingLocation& location) {
  char text[400];
  location.GetDescription(text, sizeof text);
  return text;
}

TEST(QXPathingLocation, DescriptionsNameWhatIsKnownWithinTheirBound) {
  PathingReportCapture capture;
  LocationWorld world({0, 0});
  QXPathingLocation unplaced;
  EXPECT_EQ(Describe(unplaced), "<Unknown Pathing Location>");
  // With its array gone the cell has no candidates, so the description can name only the cell.
  world.pathing.m_cells.clear();
  EXPECT_EQ(Describe(QXPathingLocation({1, 2, 3}, world.cell)), "<Cell TestCell5 has no navmesh>");
  // The navmesh ID is written as eight hex digits, and the triangle is named only when one is set.
  EXPECT_EQ(Describe(QXPathingLocation({1, 2, 3}, world.infos[0].get(), 5)), "00000001, Tri 5, 1.00 2.00 3.00");
  EXPECT_EQ(Describe(QXPathingLocation({1, 2, 3}, world.infos[0].get())), "00000001, 1.00 2.00 3.00");
  QXTArray<QXNavmeshInfo*> many;
  // 25 candidates with IDs 1 and 2 in turn; the description lists the first 20 and drops the rest
  // without a mark.
  for (int i = 0; i < 25; ++i) many.Add(world.infos[i % 2].get());
  world.pathing.m_cells[5] = &many;
  std::string expected = "1.00 2.00 3.00 [";
  for (int i = 0; i < 20; ++i) expected += i % 2 == 0 ? "00000001, " : "00000002, ";
  EXPECT_EQ(Describe(QXPathingLocation({1, 2, 3}, world.cell)), expected + "]");
  // Large coordinates with 20 IDs need more than the text holds: cut at 259.
  const std::string cut = Describe(QXPathingLocation({-3e38f, -3e38f, -3e38f}, world.cell));
  // Each coordinate takes 43 characters, so the full text would be 131 + 2 + 200 + 1 = 334. That
  // would fit the 400 bytes passed in, so the limit of 259 is the method's own.
  EXPECT_EQ(cut.size(), 259u);
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXPathingLocation, CellsPlaceAtOnceOnlyWithOneCandidate) {
  PathingReportCapture capture;
  LocationWorld world({0, 0});
  QXTArray<QXNavmeshInfo*> one;
  one.Add(world.infos[1].get());
  // One candidate, two candidates and no array at all.
  const QXTArray<QXNavmeshInfo*>* arrays[] = {&one, &world.candidates, nullptr};
  for (const QXTArray<QXNavmeshInfo*>* array : arrays) {
    world.pathing.m_cells.clear();
    if (array != nullptr) world.pathing.m_cells[5] = array;
    const QXPathingLocation location({10, 10, 0}, world.cell);
    EXPECT_EQ(location.m_navmeshInfo, array == &one ? world.infos[1].get() : nullptr);
    // The array is kept only while a choice is still open; a placed location has none.
    EXPECT_EQ(location.m_candidates, array == &one ? nullptr : array);
    EXPECT_EQ(location.m_flags, array == &one ? 1 : 0);
    EXPECT_EQ(location.GetBestNavMeshInfo(), location.m_navmeshInfo);
  }
  const QXPathingLocation none({0, 0, 0}, QXTSmartPointer<QXPathingCell>());
  EXPECT_EQ(capture.Count("Pathfinding - Attempting to create PathingLocation with a NULL cell"), 1);
  // A hint on a navmesh places a location over it; off it, a test cell leads nowhere.
  const QXPathingLocation hint({10, 10, 0}, world.infos[0].get());
  const QXPathingLocation near({20, 10, 0}, hint);
  EXPECT_EQ(near.m_navmeshInfo, world.infos[0].get());
  EXPECT_EQ(near.m_triangle, 0);
  EXPECT_EQ(near.m_cell.Get(), world.cell.Get());
  // x = 500 lies far off the 100-unit square. The hint has a cell here but none can be found for
  // the new point, while the orphan's hint has no cell to start from; the two cases report
  // differently.
  const QXPathingLocation far({500, 10, 0}, hint);
  EXPECT_EQ(far.m_navmeshInfo, nullptr);
  EXPECT_EQ(capture.Count("QXPathingLocation() - Could not determine pathing cell from hint location"), 1);
  const QXPathingLocation orphan({500, 10, 0}, QXPathingLocation());
  EXPECT_EQ(capture.Count("QXPathingLocation() - Hint Location has NULL pathing cell"), 1);
}

TEST(QXPathingLocation, SearchRecordsPlaceOnTheirNavmeshesInfo) {
  PathingReportCapture capture;
  LocationWorld world({0});
  // The record is taken at its word: the point keeps its height of 7 although the mesh lies at 0.
  const QXPathingLocation placed(QXFastNavmeshTriLocation{world.meshes[0].get(), 1, {5, 6, 7}});
  EXPECT_EQ(placed.m_navmeshInfo, world.infos[0].get());
  EXPECT_EQ(placed.m_triangle, 1);
  EXPECT_EQ(placed.m_flags, 1);
  EXPECT_EQ(placed.m_cell.Get(), world.cell.Get());
  QXFastNavmeshTriLocation out;
  ASSERT_TRUE(placed.GetFastNavmeshTriLocation(out));
  EXPECT_EQ(out.navmesh, world.meshes[0].get());
  EXPECT_EQ(out.point, NiPoint3(5, 6, 7));
  // A record without a navmesh is reported and leaves the location unplaced.
  const QXPathingLocation lost(QXFastNavmeshEdgeLocation{nullptr, 1, 2, {}});
  EXPECT_EQ(lost.m_navmeshInfo, nullptr);
  EXPECT_EQ(capture.Count("NULL navmesh when creating Pathing Location from a FastNavmeshEdgeLocation"), 1);
}

TEST(QXPathingLocation, ResolvingTakesTheFirstCloseTriangleElseTheNearest) {
  PathingReportCapture capture;
  struct Case {
    const char* name;
    std::initializer_list<float> heights;
    // A navmesh ID, counted from 1 in the order of the heights.
    uint32_t chosen;
  } const cases[] = {
      {"30 and 35 below: the first under 40", {-30, -35}, 1},
      {"50 and 45 below: the nearer", {-50, -45}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocationWorld world(c.heights);
    QXPathingLocation location({25, 75, 0}, world.cell);
    // Two candidates leave the choice open; with one the constructor would have placed the
    // location already.
    ASSERT_NE(location.m_candidates, nullptr);
    ASSERT_TRUE(location.ResolveTriangleDefault());
    ASSERT_NE(location.m_navmeshInfo, nullptr);
    EXPECT_EQ(location.m_navmeshInfo->m_navmeshID, c.chosen);
    EXPECT_EQ(location.m_triangle, 1);
    EXPECT_EQ(location.m_flags, 1);
    EXPECT_EQ(location.m_candidates, nullptr);
  }
  LocationWorld world({0});
  QXPathingLocation frozen({25, 75, 0}, world.cell);
  // A single candidate places the location at construction, so it is unplaced by hand here to show
  // that kNoFixedPlace stops both resolving methods.
  frozen.m_navmeshInfo = nullptr;
  frozen.m_candidates = &world.candidates;
  frozen.m_flags = QXPathingLocation::kNoFixedPlace;
  EXPECT_FALSE(frozen.ResolveTriangleDefault());
  EXPECT_FALSE(frozen.ResolveNavMeshInfo());
  EXPECT_EQ(frozen.m_navmeshInfo, nullptr);
  // Placed on a navmesh that is not loaded: resolved, still without a triangle.
  QXPathingLocation unloaded({25, 75, 0}, world.infos[0].get());
  // Cleared after the location was made, so the location keeps its info but finds no mesh to
  // search.
  world.infos[0]->m_navmesh = nullptr;
  EXPECT_TRUE(unloaded.ResolveTriangleDefault());
  EXPECT_EQ(unloaded.m_triangle, 0xFFFF);
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXPathingLocation, APointBesideTheNavmeshMovesNineTenthsTowardItsExit) {
  PathingReportCapture capture;
  LocationWorld world({0});
  QXPathingLocation location({150, 25, 0}, world.cell);
  ASSERT_TRUE(location.ResolveTriangleNearestDefault());
  EXPECT_EQ(location.m_triangle, 0);
  // The line from the centre of triangle 0, (66.67, 33.33), to the point (150, 25) leaves the
  // square at (100, 30). A tenth of the centre plus nine tenths of that exit gives about (96.67,
  // 30.33), just inside the edge.
  EXPECT_NEAR(location.m_position.x, 0.1f * 200.0f / 3.0f + 0.9f * 100.0f, 1e-3f);
  EXPECT_NEAR(location.m_position.y, 0.1f * 100.0f / 3.0f + 0.9f * 30.0f, 1e-3f);
  // Over the navmesh, 20 above: the height comes onto the plane.
  QXPathingLocation over({25, 75, 20}, world.cell);
  ASSERT_TRUE(over.ResolveTriangleNearestDefault());
  EXPECT_EQ(over.m_triangle, 1);
  EXPECT_EQ(over.m_position.z, 0.0f);
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXPathingLocation, CandidatesAreConnectedOnlyAsOneGroup) {
  PathingReportCapture capture;
  LocationWorld world({0, 0, 0});
  // The links form a chain, 1 to 2 and 2 to 3, so all three are one group although 1 and 3 are not
  // linked directly.
  const uint32_t toB[] = {2}, toC[] = {3};
  world.infos[0]->SetAdjacency(toB, 1, nullptr, 0);
  world.infos[1]->SetAdjacency(toC, 1, nullptr, 0);
  QXPathingLocation location({25, 75, 0}, world.cell);
  EXPECT_TRUE(location.AreCandidatesConnected());
  EXPECT_TRUE(location.ResolveNavMeshInfo());
  // For a connected group the first candidate stands for the whole.
  EXPECT_EQ(location.GetBestNavMeshInfo(), world.infos[0].get());
  // Cuts 3 off from 1 and 2, and one candidate outside the group is enough for a no.
  world.infos[1]->SetAdjacency(nullptr, 0, nullptr, 0);
  EXPECT_FALSE(location.AreCandidatesConnected());
  world.infos[0]->SetAdjacency(nullptr, 0, nullptr, 0);
  EXPECT_FALSE(location.ResolveNavMeshInfo());
  // The flag from the earlier success must not survive, since the links are looked at again on
  // each call.
  EXPECT_EQ(location.m_flags & QXPathingLocation::kResolved, 0);
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXPathingLocation, SavedLocationsLoadPlacedOrThroughASingleCandidate) {
  PathingReportCapture capture;
  // Static because the manager is given its address.
  static const QXTDerivedCreator<TestPathingCell, QXPathingCell> creator;
  auto& manager = QXTSmartPointerPathingFactoryManager<QXPathingCell>::GetSingleton();
  // Loading creates the cell through the factory registered under its type key, so this has to
  // come before the first Load.
  ASSERT_TRUE(manager.Register(TestPathingCell::TypeKey(), &creator));
  LocationWorld world({0});
  QXPathingLocation placed({1, 2, 3}, world.infos[0].get(), 1);
  // Unusual flag and owner values, so that a field lost in saving shows up after loading.
  placed.m_flags = 0x81;
  placed.m_ownerByte = 0x0C;
  // Keeps the cell but not the info. On loading, the cell's single candidate supplies the info
  // again, while the triangle stays 0xFFFF.
  QXPathingLocation cellOnly = placed;
  cellOnly.m_navmeshInfo = nullptr;
  cellOnly.m_triangle = 0xFFFF;
  for (const QXPathingLocation* saved : {&placed, &cellOnly}) {
    MemoryStream stream;
    ASSERT_TRUE(saved->Save(stream));
    // Both forms take the same 28 bytes, whether or not the location has an info.
    EXPECT_EQ(stream.m_bytes.size(), 12u + 8u + 4u + 4u);
    QXPathingLocation loaded;
    ASSERT_TRUE(loaded.Load(stream));
    EXPECT_EQ(loaded.m_position, placed.m_position);
    EXPECT_EQ(loaded.m_navmeshInfo, world.infos[0].get());
    EXPECT_EQ(loaded.m_triangle, saved->m_triangle);
    EXPECT_EQ(loaded.m_flags, 0x81);
    EXPECT_EQ(loaded.m_ownerByte, 0x0C);
    // A cut save loses nothing of the location it is loaded into.
    MemoryStream cut;
    // Drops only the last byte, so Load fails as late as it can, after nearly all the data could
    // be read.
    cut.m_bytes = stream.m_bytes.substr(0, stream.m_bytes.size() - 1);
    QXPathingLocation kept = placed;
    EXPECT_FALSE(kept.Load(cut));
    EXPECT_EQ(kept.m_triangle, 1);
  }
  // The manager is a singleton and would otherwise keep the creator for later tests.
  manager.Unregister(TestPathingCell::TypeKey());
  EXPECT_TRUE(capture.m_reports.empty());
}

}  // namespace
