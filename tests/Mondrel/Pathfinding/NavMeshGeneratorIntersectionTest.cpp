// Intersection cutting, overlap skirts, covered-triangle removal and the enclosure test.

#include "Mondrel/Pathfinding/NavMeshGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Mondrel/Pathfinding/NavGenParams.h"
#include "NavGenMeshChecker.h"
#include "NavGenTestMeshes.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/RecordsTestSupport.h"

using navgen_test::T;
using navgen_test::V;

namespace {

// Tests how triangles cut each other and what is removed afterwards. Cutters are loose triangles
// that share the mesh's vertices but stay out of its triangle list; IntersectTriangles works
// through them, splits the listed triangles along the crossings and leaves the cutter array empty.
// Overlap skirts are cutters made from the mesh's own outer edges, so skirting, cutting and
// removing covered triangles form one sequence. The fixture puts the global parameters at their
// defaults and gives the cell a name and form ID, because warnings quote them.
class NavMeshGeneratorIntersectionTest : public testing::Test {
 protected:
  void SetUp() override {
    NavGenMesh::Get().Clear();
    // The whole parameter set is copied before the defaults overwrite it, so TearDown can put it
    // back for other tests.
    m_saved = NavGenParams::Get();
    NavGenParams::Get().SetDefaults(true);
    NavGenParams::Get().Validate();
    m_cell.SetInterior(true);
    m_cell.SetEditorID("NavGenTestCell");
    m_cell.SetFormID(0x00ABCDEF, false);
    m_generator = std::make_unique<NavMeshGenerator>(&m_cell);
  }
  void TearDown() override {
    m_generator.reset();
    NavGenMesh::Get().ResetCounters();
    NavGenParams::Get() = m_saved;
    NavGenStatus::Reset();
  }
  static NavGenTriangle* Cutter(NiPoint3 a, NiPoint3 b, NiPoint3 c, uint16_t flags = 0) {
    // The corners are found or created in the mesh, so a cutter may share a vertex with the floor
    // when their positions match.
    return NavGenMesh::Get().CreateLooseTriangle(V(a.x, a.y, a.z), V(b.x, b.y, b.z), V(c.x, c.y, c.z),
                                                 NavGenTriangle::NGT_CUTTER | flags, nullptr);
  }
  static uint32_t Count() { return NavGenMesh::Get().triangles.GetCount(); }

  NavGenParams m_saved;
  QRNObjectCELL m_cell;
  std::unique_ptr<NavMeshGenerator> m_generator;
};

TEST_F(NavMeshGeneratorIntersectionTest, OnlyRealCrossingsCut) {
  struct Case {
    const char* name;
    NiPoint3 cutter[3];
    uint16_t flags;
    bool sharesCornerB;  // the cutter's first corner is the triangle's corner B itself
    bool sameOrigin;
    bool cut;
    float area;  // left covered: a cut end snapped onto an edge moves the edge
  };
  // The wall at x = 2 meets z = 0 from y = -1.67 to 15, past both sides of the floor. The
  // corner-to-inside cutter meets it from corner A to (3, 3), which is not cut. The last two
  // cutters have the same geometry, so the steep flag alone decides whether a cut from a shared
  // corner is made.
  const Case cases[] = {
      {"crossing wall", {{2, -5, -5}, {2, 20, -5}, {2, 5, 10}}, 0, false, false, true, 50},
      {"nearly parallel", {{-5, 2, -0.001f}, {20, 2, 0.001f}, {-5, 8, 0}}, 0, false, false, false, 50},
      {"same source triangle", {{2, -5, -5}, {2, 20, -5}, {2, 5, 10}}, 0, false, true, false, 50},
      {"corner to inside", {{-3, -3, -5}, {3, 3, -5}, {3, 3, 5}}, 0, false, false, false, 50},
      {"steep, one shared corner", {{10, 0, 0}, {0, 5, -10}, {0, 5, 10}}, NavGenTriangle::NGT_STEEP, true, false, true, 43.75f},
      {"one shared corner", {{10, 0, 0}, {0, 5, -10}, {0, 5, 10}}, 0, true, false, false, 50},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    NavGenMesh::Get().Clear();
    NavGenVertex* a = V(0, 0);
    NavGenVertex* b = V(10, 0);
    NavGenVertex* c = V(0, 10);
    NavGenTriangle* floor = T(a, b, c);
    // When a corner is shared, the cutter must use vertex b itself, because the case concerns a
    // common vertex and not merely an equal position.
    NavGenTriangle* cutter =
        item.sharesCornerB
            ? NavGenMesh::Get().CreateLooseTriangle(b, V(item.cutter[1].x, item.cutter[1].y, item.cutter[1].z),
                                                    V(item.cutter[2].x, item.cutter[2].y, item.cutter[2].z),
                                                    NavGenTriangle::NGT_CUTTER | item.flags, nullptr)
            : Cutter(item.cutter[0], item.cutter[1], item.cutter[2], item.flags);
    // Equal origin ids mark both as pieces of one source triangle. The wall that cuts in the first
    // case must then leave the floor whole.
    if (item.sameOrigin) floor->originId = cutter->originId = 5;
    QXTArray<NavGenTriangle*> cutters;
    cutters.Add(cutter);
    QXTArray<NavGenTriangle*> made;
    {
      ReportCapture capture;
      m_generator->IntersectTriangles(cutters, true, &made);
      EXPECT_EQ(capture.m_reports.size(), 0u);
    }
    EXPECT_EQ(cutters.GetSize(), 0u);
    // An uncut floor stays a single triangle, and a cut one becomes several.
    EXPECT_EQ(Count() > 1, item.cut);
    EXPECT_EQ(made.GetSize() != 0, item.cut);
    EXPECT_NEAR(navgen_test::TotalArea(), item.area, 1e-3f);
    for (NavGenTriangle* piece : NavGenMesh::Get().triangles) EXPECT_GT(piece->normal.z, 0.0f);
    // A vertex without triangles would be a leftover of the cutter or of the crossing.
    for (NavGenVertex* vertex : NavGenMesh::Get().vertices) EXPECT_FALSE(vertex->triangles.IsEmpty());
    EXPECT_TRUE(CheckNavGenMesh());
  }
}

TEST_F(NavMeshGeneratorIntersectionTest, ASharedCornerCutMustLeaveTheCorner) {
  struct Case {
    float p, q;  // distances from the corner along x
    bool kept;
  };
  // Weld and snap distances 2.5.
  for (const Case& item : {Case{1, 6, false}, Case{6, 1, true}, Case{1, 1.5f, false}, Case{3, 5, false},
                           Case{3, 6, true}}) {
    EXPECT_EQ(NavMeshGenerator::KeepsSharedCornerCut({0, 0, 0}, {item.p, 0, 0}, {item.q, 0, 0}), item.kept)
        << item.p << " " << item.q;
  }
}

TEST_F(NavMeshGeneratorIntersectionTest, NeighbourSplitsReportMismatchedCorners) {
  struct Case {
    const char* name;
    bool edgeVertex;  // SplitNeighboursAtEdgeVertex, else SplitNeighboursAtCorner
    bool opposite;    // the vertex is the neighbour's far corner, else a corner on the shared edge
    int category;
    const char* message;
  };
  // The two triangles share the diagonal from a to c. Neither a, an end of that edge, nor d, the
  // neighbour's far corner, is a point where the neighbour can be split, and each call answers
  // with a message of its own.
  const Case cases[] = {
      {"corner on the edge", false, false, -1, "corners don't match"},
      {"far corner", false, true, int(WarningCategory::Pathfinding),
       "Navmesh Generation: Error tessellating Corner-Edge intersection in cell NavGenTestCell (00abcdef) bad "
       "geometry may result."},
      {"edge vertex on the edge", true, false, -1, "verts dont match"},
      {"edge vertex far", true, true, -1, "Distance too large"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    NavGenMesh::Get().Clear();
    NavGenVertex* a = V(0, 0);
    NavGenVertex* c = V(10, 10);
    NavGenVertex* d = V(0, 10);
    NavGenTriangle* first = T(a, V(10, 0), c);
    T(a, c, d);
    NavGenVertex* vertex = item.opposite ? d : a;
    ReportCapture capture;
    const uint32_t bits = item.edgeVertex ? m_generator->SplitNeighboursAtEdgeVertex(first, first, NGE_CA, vertex, nullptr)
                                          : m_generator->SplitNeighboursAtCorner(first, NGE_CA, vertex, nullptr);
    // The call still returns kCutNeighbours although the split failed, and one of the two
    // triangles is gone afterwards.
    EXPECT_EQ(bits, NavMeshGenerator::kCutNeighbours);
    ASSERT_EQ(capture.m_reports.size(), 1u);
    EXPECT_EQ(capture.m_reports[0].m_category, item.category);
    EXPECT_EQ(capture.m_reports[0].m_text, item.message);
    EXPECT_EQ(Count(), 1u);
    EXPECT_TRUE(CheckNavGenMesh());
  }
}

TEST_F(NavMeshGeneratorIntersectionTest, SkirtsCutTheFloorAndTheCoveredPartGoes) {
  // A 256-unit floor of 64-unit squares and the 64-unit top of a box standing on it.
  navgen_test::Grid(4, 4, 64);
  NavGenVertex* top[4] = {V(100, 90, 64), V(164, 90, 64), V(164, 154, 64), V(100, 154, 64)};
  T(top[0], top[1], top[2]);
  T(top[0], top[2], top[3]);
  NavGenMesh::Get().ClassifyBoundaries();
  QXTArray<NavGenTriangle*> skirts;
  // The floor has 16 outer edges and the box top 4, and each gets two skirt triangles: 20 * 2 =
  // 40. The reach of 128 is more than the box's height of 64, so the top's skirts meet the floor.
  EXPECT_EQ(NavMeshGenerator::CreateOverlapSkirts(128.0f, skirts), 40u);
  for (NavGenTriangle* skirt : skirts) EXPECT_NE(skirt->flags & NavGenTriangle::NGT_CUTTER, 0);
  EXPECT_EQ(Count(), 34u);  // skirts stay out of the list
  EXPECT_TRUE(CheckNavGenMesh());
  m_generator->IntersectTriangles(skirts, true, nullptr);
  EXPECT_EQ(skirts.GetSize(), 0u);
  EXPECT_TRUE(CheckNavGenMesh());
  // Cutting divides triangles without losing area: 65536 for the floor plus 4096 for the top.
  // Removal comes as a separate step after it.
  EXPECT_NEAR(navgen_test::TotalArea(), 256.0f * 256.0f + 64.0f * 64.0f, 0.5f);
  const uint32_t removed = NavMeshGenerator::RemoveCoveredTriangles(128.0f, 0.5f, nullptr);
  EXPECT_GT(removed, 0u);
  float floorArea = 0;
  float topArea = 0;
  for (NavGenTriangle* triangle : NavGenMesh::Get().triangles) {
    NiPoint3 centre;
    triangle->Centroid(centre);
    // Half the box's height tells pieces of the top from pieces of the floor.
    if (centre.z > 32) {
      topArea += triangle->area;
      continue;
    }
    floorArea += triangle->area;
    // The box's outline drawn in by 0.5, the inset given to the removal, so a piece that only
    // touches the border does not count as under it.
    const bool under = centre.x > 100.5f && centre.x < 163.5f && centre.y > 90.5f && centre.y < 153.5f;
    EXPECT_FALSE(under) << centre.x << "," << centre.y;
  }
  // Nothing outside the box went; a cut from a piece's corner to the box's
  // corner inside it is not made, so a little of the floor under the box may stay.
  EXPECT_GT(floorArea, 256.0f * 256.0f - 64.0f * 64.0f - 0.5f);
  // At least half of the 4096 units under the box must be gone, which leaves less than 63488.
  EXPECT_LT(floorArea, 256.0f * 256.0f - 64.0f * 64.0f / 2.0f);
  EXPECT_NEAR(topArea, 64.0f * 64.0f, 1e-3f);
  for (NavGenVertex* vertex : NavGenMesh::Get().vertices) {
    // Vertices survive at the floor's or the top's height, and none from the lower ends of the
    // skirts.
    EXPECT_TRUE(std::fabs(vertex->position.z) < 1e-3f || std::fabs(vertex->position.z - 64.0f) < 1e-3f)
        << vertex->position.z;
  }
  EXPECT_TRUE(CheckNavGenMesh());
}

TEST_F(NavMeshGeneratorIntersectionTest, APointIsEnclosedWhenTheFirstSurfaceFacesAway) {
  // A closed 10-unit cube with outward faces, each split along a diagonal.
  NavGenVertex* k[8];
  // The bits of n select x, y and z, so vertex 5 is (10, 0, 10).
  for (int n = 0; n < 8; ++n) k[n] = V((n & 1) ? 10.0f : 0.0f, (n & 2) ? 10.0f : 0.0f, (n & 4) ? 10.0f : 0.0f);
  const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  QXTArray<NavGenTriangle*> cube;
  for (const auto& face : faces) {
    cube.Add(T(k[face[0]], k[face[1]], k[face[2]]));
    cube.Add(T(k[face[0]], k[face[2]], k[face[3]]));
  }
  // The enclosure test relies on the faces' direction, so the table's winding is checked first:
  // each normal must point away from the centre (5, 5, 5).
  for (NavGenTriangle* triangle : cube) {
    NiPoint3 centre;
    triangle->Centroid(centre);
    EXPECT_GT(triangle->normal.Dot(centre - NiPoint3(5, 5, 5)), 0.0f);
  }
  struct Case {
    NiPoint3 point;
    int axis;
    bool enclosed;
  };
  // From inside, the face met along the axis has its front turned away. From (3, 6, -4) the
  // nearest face is the bottom one, whose front looks at the point, so it is outside. At (5, 5)
  // the line runs through the diagonal shared by two triangles and must still find the face.
  const Case cases[] = {{{3, 6, 4}, 0, true},   {{3, 6, 4}, 1, true},    {{3, 6, 4}, 2, true},
                        {{3, 6, 14}, 2, false}, {{3, 6, -4}, 2, false},  {{13, 6, 4}, 0, false},
                        {{13, 6, 4}, 2, false}, {{5, 5, 4}, 2, true}};
  for (const Case& item : cases) {
    EXPECT_EQ(NavMeshGenerator::IsPointEnclosedAlongAxis(item.point, item.axis, cube), item.enclosed)
        << item.point.x << "," << item.point.y << "," << item.point.z << " axis " << item.axis;
  }
}

}  // namespace
