// Generation through Recast on meshes and cells built in code: the job's
// input frame, what Recast makes of a floor, a pillar, a clockwise floor and
// a steep slope, a refused heightfield, and the driver's outcomes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenMeshRecastImport.h"
#include "Mondrel/Pathfinding/NavGenParams.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "Mondrel/Pathfinding/RecastSettings.h"
#include "Mondrel/misc/NavMesh/VLTRecastModule.h"
#include "NavGenTestMeshes.h"
#include "NavGenTestReferences.h"
#include "Platform/Recast/RecastAllocator.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

namespace {

using navgen_test::BoxShape;
using navgen_test::PlacedReference;

// Runs Recast over small hand-built meshes and over a cell's collision shapes, then checks the
// triangles that come back in the game's z-up frame. Most tests put vertices and triangles into
// the shared NavGenMesh, and BuildJob wraps that mesh in a job, builds it and turns the polygons
// into OutTriangle values. The driver test instead places references in the cell and calls
// GenerateRecast, which works from the shared RecastSettings. Mesh, settings and status are global
// state, so the fixture puts them back after each test, and a generator is constructed before any
// geometry is added.
RecastConfig DefaultConfig() {
  RecastSettings::SetDefaults();
  RecastConfig config;
  RecastSettings::CopyToConfig(config);
  return config;
}

// A triangle of the Recast output, z up.
struct OutTriangle {
  NiPoint3 a, b, c;
  // The length is twice the triangle's area; the tests use just the sign of z, positive for a
  // triangle counter-clockwise seen from above.
  NiPoint3 Normal() const { return (b - a).Cross(c - a); }
};

// Callback for RecastPolyMeshToTriangles. The context must point to a std::vector<OutTriangle>,
// since the cast cannot check it.
void CollectTriangle(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, void* context) {
  static_cast<std::vector<OutTriangle>*>(context)->push_back({a, b, c});
}

// Whether p lies inside the triangle in x/y.
bool CoversXY(const OutTriangle& t, float x, float y) {
  // Cross product of p-q with p-(x, y): positive when the point lies left of the edge. For p (0,
  // 0), q (10, 0) and the point (5, 2) it is 10 * 2 - 0 * 5 = 20.
  auto side = [x, y](const NiPoint3& p, const NiPoint3& q) {
    return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
  };
  const float d1 = side(t.a, t.b), d2 = side(t.b, t.c), d3 = side(t.c, t.a);
  // Taking either sign makes the test independent of winding. Zero counts as inside, so a point on
  // an edge is covered.
  return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

class NavMeshGeneratorRecastTest : public testing::Test {
 protected:
  void SetUp() override {
    RecastSettings::SetDefaults();
    m_cell.SetInterior(true);
  }
  // The cell belongs to one test, but the working mesh, its counters, the status and the settings
  // outlive it and would leak into the next test.
  void TearDown() override {
    NavMeshArray& array = m_cell.GetNavMeshArray();
    // The link back to the cell is cut while the array still lists the meshes; after
    // RemoveAllNavMeshes this loop would find none. It ends at the first null entry.
    for (uint32_t i = 0; NavMesh* navMesh = array.PeekNavMesh(i); ++i) navMesh->SetPathingCellFromCell(nullptr);
    array.RemoveAllNavMeshes();
    NavGenMesh::Get().Clear();
    NavGenMesh::Get().ResetCounters();
    NavGenStatus::Reset();
    RecastSettings::SetDefaults();
  }
  // Recast over the working mesh as it stands; the output fans (empty when the build failed).
  std::vector<OutTriangle> BuildJob(const RecastConfig& config, bool allWalkable, bool* built = nullptr,
                                    int32_t* polygons = nullptr) {
    // The job reads the global working mesh, so callers add their geometry before calling and pass
    // nothing but the settings.
    NavGenMesh& mesh = NavGenMesh::Get();
    NavGenUtil::NavGenMeshRecastImport job(config, mesh.vertices, mesh.triangles);
    job.AllWalkable = allWalkable;
    const bool ok = VLTRecastModule::BuildRecastPolyMesh(job);
    if (built != nullptr) *built = ok;
    // The count and the triangles are both taken before FreeBuffers, because the view refers to
    // the job's own polygon mesh.
    if (polygons != nullptr) *polygons = job.PolyMesh.GetPolygonCount();
    std::vector<OutTriangle> out;
    if (ok) RecastPolyMeshToTriangles(job.GetPolyMeshView(), &CollectTriangle, &out);
    // Reached after a failed build too; the heightfield test counts live Recast blocks right after
    // this call.
    job.FreeBuffers();
    return out;
  }

  QRNObjectCELL m_cell;
};

// Recast is y-up, so (x, y, z) goes in as (x, z, -y): vertex b at (10, 2, 3) becomes (10, 3, -2).
// This is a rotation, not a mirroring, so the winding survives and the indices keep the order a,
// b, c.
TEST_F(NavMeshGeneratorRecastTest, TheJobTakesTheWorkingMeshInRecastsFrameAndReservesItsRoom) {
  NavMeshGenerator generator(&m_cell);
  NavGenVertex* a = navgen_test::V(1, 2, 3);
  NavGenVertex* b = navgen_test::V(10, 2, 3);
  NavGenVertex* c = navgen_test::V(1, 20, 3);
  navgen_test::T(a, b, c);
  NavGenMesh& mesh = NavGenMesh::Get();
  NavGenUtil::NavGenMeshRecastImport job(DefaultConfig(), mesh.vertices, mesh.triangles);
  // Room is reserved by the constructor, before any input is filled in. At least the reserve is
  // asked for, as an array may hold more.
  EXPECT_GE(job.InputVertices.GetCapacity(), VLTRecastModule::RecastJob::kVertexReserve);
  EXPECT_GE(job.InputIndices.GetCapacity(), VLTRecastModule::RecastJob::kIndexReserve);
  EXPECT_EQ(job.PolyMesh.GetPolygonCount(), 0);
  EXPECT_FALSE(job.AllWalkable);
  job.FillInput();
  ASSERT_EQ(job.InputVertices.GetSize(), 3u);
  ASSERT_EQ(job.InputIndices.GetSize(), 3u);
  for (NavGenVertex* vertex : {a, b, c}) {
    // A vertex's id is its position in the input array, which is also what the triangle indices
    // below refer to.
    const NiPoint3& in = job.InputVertices[vertex->id];
    EXPECT_EQ(in.x, vertex->position.x);
    EXPECT_EQ(in.y, vertex->position.z);
    EXPECT_EQ(in.z, -vertex->position.y);
  }
  EXPECT_EQ(job.InputIndices[0], a->id);
  EXPECT_EQ(job.InputIndices[1], b->id);
  EXPECT_EQ(job.InputIndices[2], c->id);
}

TEST_F(NavMeshGeneratorRecastTest, RecastMakesOnePolygonOfAFloorAndLeavesAHoleAtAPillar) {
  struct Case {
    const char* name;
    bool pillar;
  };
  for (const Case& item : {Case{"floor", false}, Case{"floor and pillar", true}}) {
    SCOPED_TRACE(item.name);
    NavMeshGenerator generator(&m_cell);
    // One square of 4096 starting at -2048, so the floor is centred on the origin, where the
    // pillar stands.
    navgen_test::Grid(1, 1, 4096, -2048, -2048);
    if (item.pillar) {
      // A closed box 256 wide and 512 high standing on the floor's middle.
      std::vector<NavGenVertex*> v;
      // The bits of i choose the corner: bit 0 gives x, bit 1 gives y, bit 2 gives z. Corner 5 is
      // (128, -128, 512).
      for (int i = 0; i < 8; ++i) v.push_back(navgen_test::V(i & 1 ? 128 : -128, i & 2 ? 128 : -128, i & 4 ? 512 : 0));
      // Each face is counter-clockwise seen from outside the box. The top therefore faces up just
      // as the floor does, and its winding and slope alone would not keep polygons off it.
      const int faces[6][4] = {{4, 5, 7, 6}, {0, 2, 3, 1}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
      for (const auto& f : faces) {
        navgen_test::T(v[f[0]], v[f[1]], v[f[2]]);
        navgen_test::T(v[f[0]], v[f[2]], v[f[3]]);
      }
    }
    int32_t polygons = 0;
    bool built = false;
    const std::vector<OutTriangle> out = BuildJob(DefaultConfig(), false, &built, &polygons);
    ASSERT_TRUE(built);
    if (!item.pillar) {
      // The square is one convex polygon of four corners, which fans into 4 - 2 = 2 triangles.
      // With the pillar the split around the hole is left open.
      EXPECT_EQ(polygons, 1);
      EXPECT_EQ(out.size(), 2u);
    }
    ASSERT_FALSE(out.empty());
    for (const OutTriangle& t : out) {
      EXPECT_GT(t.Normal().z, 0.0f);
      // Recast stores heights in whole cells, so the floor may come back slightly off zero.
      EXPECT_NEAR(t.a.z, 0.0f, 16.0f);
      if (item.pillar) {
        // Nothing over the pillar's footprint, nothing on its top.
        for (float x : {-120.0f, 0.0f, 120.0f}) {
          for (float y : {-120.0f, 0.0f, 120.0f}) EXPECT_FALSE(CoversXY(t, x, y)) << x << ", " << y;
        }
      }
    }
  }
}

TEST_F(NavMeshGeneratorRecastTest, WindingAndSlopeDecideWhatIsWalkable) {
  struct Case {
    const char* name;
    bool clockwise;
    float slopeDegrees;
    bool allWalkable;
    bool polygons;
  };
  const Case cases[] = {
      {"counter-clockwise floor", false, 0, false, true},
      {"clockwise floor", true, 0, false, false},
      {"60 degree slope", false, 60, false, false},
      {"60 degree slope, all walkable", false, 60, true, true},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    NavMeshGenerator generator(&m_cell);
    // The floor climbs along x: at 60 degrees the far side is tan(60) * 2048, about 3547 units up,
    // and at 0 degrees it stays flat.
    const float rise = std::tan(item.slopeDegrees * 3.14159265f / 180.0f) * 2048.0f;
    NavGenVertex* p00 = navgen_test::V(0, 0, 0);
    NavGenVertex* p10 = navgen_test::V(2048, 0, rise);
    NavGenVertex* p11 = navgen_test::V(2048, 2048, rise);
    NavGenVertex* p01 = navgen_test::V(0, 2048, 0);
    if (item.clockwise) {
      // Swapping the last two corners of both triangles turns their normals down while the shape
      // stays the same.
      navgen_test::T(p00, p11, p10);
      navgen_test::T(p00, p01, p11);
    } else {
      navgen_test::T(p00, p10, p11);
      navgen_test::T(p00, p11, p01);
    }
    bool built = false;
    const std::vector<OutTriangle> out = BuildJob(DefaultConfig(), item.allWalkable, &built);
    // Input without any walkable surface still builds successfully; the result is just empty. A
    // caller has to look at the output as well as the return value.
    EXPECT_TRUE(built);
    EXPECT_EQ(!out.empty(), item.polygons);
    for (const OutTriangle& t : out) EXPECT_GT(t.Normal().z, 0.0f);
  }
}

TEST_F(NavMeshGeneratorRecastTest, ACellSizeOrHeightOfZeroOrAHugeGridRefusesTheHeightfield) {
  struct Case {
    const char* name;
    float cellSize;
    float cellHeight;
  };
  const Case cases[] = {{"cell size 0", 0.0f, 8.0f}, {"cell height -1", 8.0f, -1.0f}, {"grid past 2^28", 0.01f, 8.0f},
                        {"built", 64.0f, 8.0f}};
  // The balance is compared with this starting count rather than zero, as blocks may be live
  // before the test.
  const long liveBefore = RecastAllocator::GetLiveBlocks();
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    NavMeshGenerator generator(&m_cell);
    navgen_test::Grid(1, 1, 4096);
    RecastConfig config = DefaultConfig();
    config.cellSize = item.cellSize;
    config.cellHeight = item.cellHeight;
    ReportCapture capture;
    // Starts as true, so a false afterwards was really written by BuildJob.
    bool built = true;
    BuildJob(config, false, &built);
    // The last case alone has a cell size of 64, giving 64 x 64 cells. At 0.01 the same floor
    // needs 409600 cells a side, about 1.7 * 10^11 in all, far past 2^28.
    const bool refused = item.cellSize != 64.0f;
    EXPECT_EQ(built, !refused);
    EXPECT_EQ(capture.Count(VLTRecastModule::kHeightfieldFailed, int(WarningCategory::Editor)), refused ? 1 : 0);
    // Recast's blocks came from the memory manager and all went back.
    EXPECT_EQ(RecastAllocator::GetLiveBlocks(), liveBefore);
  }
  EXPECT_TRUE(RecastAllocator::IsInstalled());
  // An empty input is no build and no warning.
  NavMeshGenerator generator(&m_cell);
  ReportCapture capture;
  bool built = true;
  BuildJob(DefaultConfig(), false, &built);
  EXPECT_FALSE(built);
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST_F(NavMeshGeneratorRecastTest, TheSettingsBecomeRecastCellsRoundedUpWithTruncatedEdgesAndSquaredAreas) {
  struct Case {
    const char* name;
    RecastConfig config;
    VLTRecastModule::VoxelConfig expected;
  };
  // cellHeight, cellSize, agentHeight, slope, climb, radius, region min, region merge, edge length, edge error.
  const Case cases[] = {
      {"climb 50 over 20", {20, 8, 128, 45, 50, 32, 8, 20, 512.9f, 1.3f}, {7, 3, 4, 512, 64, 400, 8}},
      {"exact multiples", {8, 8, 128, 45, 32, 32, 1, 0, 12, 1}, {16, 4, 4, 12, 1, 0, 8}},
      {"radius and height just past a cell", {10, 10, 10.5f, 45, 0, 10.1f, 3, 3, 0.99f, 1}, {2, 0, 2, 0, 9, 9, 8}},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    // In the first case the height is 128 / 20 = 6.4, up to 7, the climb 50 / 20 = 2.5, up to 3,
    // and the radius 32 / 8 = 4. The edge length 512.9 is cut to 512 without being divided by the
    // cell size, and region sizes 8 and 20 become areas 64 and 400.
    const VLTRecastModule::VoxelConfig voxels = VLTRecastModule::MakeVoxelConfig(item.config);
    EXPECT_EQ(voxels.walkableHeight, item.expected.walkableHeight);
    EXPECT_EQ(voxels.walkableClimb, item.expected.walkableClimb);
    EXPECT_EQ(voxels.walkableRadius, item.expected.walkableRadius);
    EXPECT_EQ(voxels.maxEdgeLength, item.expected.maxEdgeLength);
    EXPECT_EQ(voxels.minRegionArea, item.expected.minRegionArea);
    EXPECT_EQ(voxels.mergeRegionArea, item.expected.mergeRegionArea);
    // Eight in each case: none of the settings feeds it.
    EXPECT_EQ(voxels.maxVertsPerPoly, item.expected.maxVertsPerPoly);
  }
}

TEST_F(NavMeshGeneratorRecastTest, TheAgentRadiusKeepsThePolygonsThatFarFromTheFloorsEdge) {
  // The floor spans -1024..1024; how far in from its edge the polygons start.
  for (float radius : {0.0f, 96.0f, 256.0f}) {
    SCOPED_TRACE(radius);
    NavMeshGenerator generator(&m_cell);
    navgen_test::Grid(1, 1, 2048, -1024, -1024);
    RecastConfig config = DefaultConfig();
    config.agentRadius = radius;
    bool built = false;
    const std::vector<OutTriangle> out = BuildJob(config, false, &built);
    ASSERT_TRUE(built);
    ASSERT_FALSE(out.empty());
    float minimumX = 1e9f;
    for (const OutTriangle& t : out) minimumX = std::min({minimumX, t.a.x, t.b.x, t.c.x});
    // For radius 96 the polygons should start near -928. The borders follow the cell grid, hence a
    // tolerance of one and a half cells.
    EXPECT_NEAR(minimumX, -1024.0f + radius, config.cellSize * 1.5f);
    // The middle must remain covered, so a stray fragment near the expected border does not pass
    // for the eroded floor.
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](const OutTriangle& t) { return CoversXY(t, 0, 0); }));
  }
}

TEST_F(NavMeshGeneratorRecastTest, TheDriverReplacesTheCellsNavMeshOrWarnsAndKeepsIt) {
  // Held here as well, so that IsDeleted can still be asked after the driver has replaced the
  // mesh.
  QXTSmartPointer<NavMesh> old(new NavMesh());
  old->AddVertex(NiPoint3(0, 0, 0));
  old->AddVertex(NiPoint3(100, 0, 0));
  old->AddVertex(NiPoint3(0, 100, 0));
  old->AddTriangleOriented(0, 1, 2);
  m_cell.GetNavMeshArray().AddNavMesh(old);
  struct Case {
    const char* name;
    bool geometry;
    bool selected;
    // Squared into an area in cells: 1000 asks for 1,000,000 cells, more than this floor is
    // expected to yield.
    uint32_t regionMinSize;
    // Null means no such report is expected. A case with neither a warning nor a box is the
    // successful one, and it has to stay last because it marks the old mesh deleted.
    const char* warning;
    const char* box;
  };
  // An interior never gets the ground mesh, with the landscape switch on too.
  const Case cases[] = {
      {"nothing collidable", false, false, 50, "Cannot run Recast Navmesh Generation, No geometry in cell.", nullptr},
      {"nothing selected", true, true, 50, "Cannot run Selective Recast Navmesh Generation, No geometry selected.",
       nullptr},
      {"regions too small", true, false, 1000, nullptr, "No Triangles Generated"},
      {"floor with a crate", true, false, 50, nullptr, nullptr},
  };
  // The landscape switch goes back as it was, whatever the test does.
  struct HeightMapOn {
    // Member initialisers run before the constructor's body, so this holds the value from before
    // the switch is set.
    uint32_t before = NavGenParams::Get().HeightMapMode;
    HeightMapOn() { NavGenParams::Get().HeightMapMode = 1; }
    ~HeightMapOn() { NavGenParams::Get().HeightMapMode = before; }
  } heightMapOn;
  NiPointer<phxBoxShape> floorShape = BoxShape({1024, 1024, 8});
  NiPointer<phxBoxShape> crateShape = BoxShape({128, 128, 256});
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    std::unique_ptr<PlacedReference> floor, crate;
    if (item.geometry) {
      // Taking the sizes as half extents, the floor's top is at -8 + 8 = 0 and the crate stands on
      // it from 0 to 512.
      floor = std::make_unique<PlacedReference>(m_cell, floorShape, NiPoint3(0, 0, -8));
      crate = std::make_unique<PlacedReference>(m_cell, crateShape, NiPoint3(0, 0, 256));
    }
    RecastSettings::SetDefaults();
    RecastConfig config;
    RecastSettings::CopyToConfig(config);
    // GenerateRecast takes no config, so the size goes in through the shared settings. It must
    // follow SetDefaults, which would overwrite it and which also clears the previous case's
    // value.
    RecastSettings::GetSettingOfField(RecastSettings::kRegionMinSizeField)->SetUnsigned(item.regionMinSize);
    MessageBoxRecorder boxes;
    ReportCapture capture;
    {
      // The inner block ends the generator's life before the checks, so they see what it leaves
      // behind.
      NavMeshGenerator generator(&m_cell);
      generator.GenerateRecast(item.selected);
    }
    if (item.warning != nullptr) {
      EXPECT_EQ(capture.Count(item.warning, int(WarningCategory::Pathfinding)), 1);
    }
    if (item.box != nullptr) {
      ASSERT_EQ(boxes.m_boxes.size(), 1u);
      EXPECT_EQ(boxes.m_boxes[0].caption, item.box);
      EXPECT_EQ(boxes.m_boxes[0].text,
                "Recast failed to produce any triangles from the given input. Try reducing the Region Min Size "
                "parameter when generating smaller areas.");
    } else {
      EXPECT_TRUE(boxes.m_boxes.empty());
    }
    if (item.warning != nullptr || item.box != nullptr) {
      EXPECT_EQ(m_cell.GetNavMeshCount(), 1u);
      EXPECT_FALSE(old->IsDeleted());
      continue;
    }
    EXPECT_EQ(capture.Count("Recast", int(WarningCategory::Pathfinding)), 0);
    EXPECT_TRUE(old->IsDeleted());
    // The old mesh keeps its slot at index 0, marked deleted, and the new one is appended at index
    // 1.
    ASSERT_EQ(m_cell.GetNavMeshCount(), 2u);
    NavMesh* made = m_cell.GetNavMeshAt(1);
    ASSERT_NE(made, nullptr);
    ASSERT_GT(made->GetTriangleCount(), 0u);
    for (uint32_t t = 0; t < made->GetTriangleCount(); ++t) {
      const QXNavmeshTriangle* triangle = made->GetTriangle(t);
      const OutTriangle out{*made->GetVertex(triangle->vertices[0]), *made->GetVertex(triangle->vertices[1]),
                            *made->GetVertex(triangle->vertices[2])};
      EXPECT_GT(out.Normal().z, 0.0f) << t;
      // Keeps polygons off the crate's top, which is far above this limit.
      EXPECT_LT(out.a.z, 32.0f) << t;
      // The origin lies under the crate, so the new mesh must have a hole there.
      EXPECT_FALSE(CoversXY(out, 0, 0)) << t;
    }
  }
}

}  // namespace
