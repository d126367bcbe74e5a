// The generation drivers on cells built in code: an interior floor with a
// crate on it becomes one navmesh with a hole and no top, a large import is
// asked about first, a mesh too large for one navmesh is refused, a
// triangle naming a vertex twice is left out of the navmesh and its count,
// and an exterior cell's height map over flat land covers the cell.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenParams.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "NavGenTestMeshes.h"
#include "NavGenTestReferences.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FileIO/DataHandlerEditorHooks.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshValidation.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/WorldTestSupport.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxListShape.h"
#include "QXHavok/phxRigidBody.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/QXFadeNode.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

namespace {

using navgen_test::BoxShape;
using navgen_test::PlacedReference;

// Runs the generator from placed shapes, hand-made triangles or land through to the navmesh stored
// in the cell, and judges it by the cell's navmesh array, the status text, captured reports and
// recorded message boxes. A run that succeeds marks the old navmesh deleted and adds a new one; a
// run that is refused, cancelled or left without triangles must keep the old one untouched. This
// fixture serves a bare cell, and a second one further down starts a world with land and physics
// for the height map. Both detach the navmeshes from their cell before removing them, then clear
// the shared working mesh.
class NavMeshGeneratorDriverTest : public testing::Test {
 protected:
  void SetUp() override { m_cell.SetInterior(true); }
  void TearDown() override {
    NavMeshArray& array = m_cell.GetNavMeshArray();
    // A test can still hold one of these navmeshes, as the large-import test does when it calls
    // TearDown itself, so the link to the cell is cut before the array lets go. The loop ends at
    // the first null.
    for (uint32_t i = 0; NavMesh* navMesh = array.PeekNavMesh(i); ++i) navMesh->SetPathingCellFromCell(nullptr);
    array.RemoveAllNavMeshes();
    NavGenMesh::Get().Clear();
    NavGenMesh::Get().ResetCounters();
    NavGenStatus::Reset();
  }
  // A one-triangle navmesh the cell held before.
  QXTSmartPointer<NavMesh> AddOldNavMesh() {
    // The caller gets a reference of its own, so it can still ask the old navmesh whether it was
    // deleted after the generator has run.
    QXTSmartPointer<NavMesh> old(new NavMesh());
    old->AddVertex(NiPoint3(0, 0, 0));
    old->AddVertex(NiPoint3(100, 0, 0));
    old->AddVertex(NiPoint3(0, 100, 0));
    old->AddTriangleOriented(0, 1, 2);
    m_cell.GetNavMeshArray().AddNavMesh(old);
    return old;
  }

  QRNObjectCELL m_cell;
};

TEST_F(NavMeshGeneratorDriverTest, AFloorWithACrateBecomesOneNavMeshWithAHoleAndNoTop) {
  const QXTSmartPointer<NavMesh> old = AddOldNavMesh();
  // Box sizes are half extents. A floor 8 thick each way, centred at z = -8, has its top at 0, and
  // the crate centred at 48 stands on it, reaching from 0 to 96.
  NiPointer<phxBoxShape> floorShape = BoxShape({512, 512, 8});
  NiPointer<phxBoxShape> crateShape = BoxShape({64, 64, 48});
  PlacedReference floor(m_cell, floorShape, {0, 0, -8});
  PlacedReference crate(m_cell, crateShape, {0, 0, 48});
  MessageBoxRecorder boxes;
  EXPECT_FALSE(IsNavMeshGenerationRunning());
  {
    // The running flag follows the generator's lifetime, not the call to Generate, so the block
    // has to close before the flag is expected to be off.
    NavMeshGenerator generator(&m_cell);
    EXPECT_TRUE(IsNavMeshGenerationRunning());
    generator.Generate();
  }
  EXPECT_FALSE(IsNavMeshGenerationRunning());
  // The save checks, off while the navmesh was finished, are on again.
  EXPECT_TRUE(NavMesh::AreSaveChecksOn());
  EXPECT_TRUE(boxes.m_boxes.empty());
  EXPECT_TRUE(old->IsDeleted());
  // The old navmesh is only marked deleted and keeps index 0, so the new one is at index 1.
  ASSERT_EQ(m_cell.GetNavMeshCount(), 2u);
  NavMesh* made = m_cell.GetNavMeshAt(1);
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->IsDeleted());
  // A square ring needs eight triangles at least.
  EXPECT_GE(made->GetTriangleCount(), 8u);
  // Starts after the generation, so that what it counts comes from the check of the finished
  // navmesh.
  ReportCapture capture;
  QXTArray<NavMeshProblem> problems;
  CheckNavMesh(*made, false, &problems);
  EXPECT_EQ(problems.GetSize(), 0u);
  EXPECT_EQ(capture.m_reports.size(), 0u);
  // A steeper face has a smaller normal z, so the slope limit becomes a lower bound: a limit of 45
  // degrees, for example, would ask for at least 0.707.
  const float cosMaxSlope = std::cos(NavGenParams::Get().MaxWalkableAngle * 3.14159265f / 180.0f);
  for (uint32_t t = 0; t < made->GetTriangleCount(); ++t) {
    const QXNavmeshTriangle* triangle = made->GetTriangle(t);
    const NiPoint3& a = *made->GetVertex(triangle->vertices[0]);
    const NiPoint3& b = *made->GetVertex(triangle->vertices[1]);
    const NiPoint3& c = *made->GetVertex(triangle->vertices[2]);
    const NiPoint3 centroid = (a + b + c) / 3.0f;
    // The floor's top only: nothing on the crate and nothing under it.
    EXPECT_NEAR(centroid.z, 0.0f, 1.0f) << t;
    // The crate covers 64 units to each side of the origin, so a centroid inside that square on
    // both axes would lie in the hole.
    EXPECT_FALSE(std::fabs(centroid.x) < 64.0f && std::fabs(centroid.y) < 64.0f) << t;
    // The corner order decides the sign of z, so a triangle wound to face down fails the slope
    // check as well.
    NiPoint3 normal = (b - a).Cross(c - a);
    normal = normal / normal.Length();
    EXPECT_GE(normal.z, cosMaxSlope) << t;
  }
  char complete[128];
  std::snprintf(complete, sizeof(complete), "NavMeshGeneration: Complete %u triangles and %u vertices",
                made->GetTriangleCount(), made->GetVertexCount());
  // A prefix test again: the counts in the status must be those of the stored navmesh, and text
  // after them is ignored.
  EXPECT_EQ(std::string(NavGenStatus::GetText()).rfind(complete, 0), 0u) << NavGenStatus::GetText();
}

TEST_F(NavMeshGeneratorDriverTest, AGenerationThatMakesNoTriangleKeepsTheNavMeshAndNamesThePassThatRemovedThem) {
  const QXTSmartPointer<NavMesh> old = AddOldNavMesh();
  // A floor too small to stand on: its top is thinner than the thin-area probe.
  NiPointer<phxBoxShape> floorShape = BoxShape({20, 20, 8});
  PlacedReference floor(m_cell, floorShape, {0, 0, -8});
  ReportCapture capture;
  {
    NavMeshGenerator generator(&m_cell);
    generator.Generate();
  }
  ASSERT_EQ(m_cell.GetNavMeshCount(), 1u);
  // The count alone could hide a replacement, so the navmesh itself is compared.
  EXPECT_EQ(m_cell.GetNavMeshAt(0), old.Get());
  EXPECT_FALSE(old->IsDeleted());
  EXPECT_EQ(old->GetTriangleCount(), 1u);
  ASSERT_EQ(capture.m_reports.size(), 1u);
  // The 12 imported triangles are the box's six faces, two triangles each.
  EXPECT_EQ(capture.m_reports[0].m_text.rfind("NavMeshGeneration: no triangle was made from 12 imported triangles (the "
                                            "last were removed by thin-area removal); the cell keeps its "
                                            "navmesh.",
                                            0),
            0u)
      << capture.m_reports[0].m_text;
  EXPECT_EQ(std::string(NavGenStatus::GetText()).rfind("NavMeshGeneration: No triangles made, 12 imported", 0), 0u)
      << NavGenStatus::GetText();
}

TEST_F(NavMeshGeneratorDriverTest, ALargeImportAnsweredNoChangesNothing) {
  NiPointer<phxBoxShape> box = BoxShape({16, 16, 16});
  // 1668 boxes of 12 triangles: 20016 raw triangles.
  NiPointer<phxListShape> list = new phxListShape();
  {
    bool created = false;
    auto* cinfo = static_cast<phxListShapeCinfo*>(list->GetCinfo(created));
    for (int i = 0; i < 1668; ++i) {
      // The children share one box shape. Each child gets a filter entry along with it, so the two
      // lists have equal length when the list shape is built from them.
      cinfo->m_children.push_back(NiPointer<phxShape>(static_cast<phxShape*>(box)));
      cinfo->m_filterInfos.push_back(0);
    }
    list->CreateHavokObject(cinfo);
  }
  struct Case {
    const char* name;
    bool interior;
    const char* suggestion;
  };
  // The advice in the box depends on the kind of cell, and the two kinds also go through different
  // drivers below.
  const Case cases[] = {
      {"interior", true, "Suggestions: Use Advanced NavMesh Generation pass \"Generate Objects\" on sub groups."},
      {"exterior", false, "Suggestions: Use the \"Height Map Only\" generation option"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    m_cell.SetInterior(item.interior);
    PlacedReference pile(m_cell, list, {0, 0, 0});
    const QXTSmartPointer<NavMesh> old = AddOldNavMesh();
    MessageBoxRecorder boxes;
    // The answer is queued before the generation starts, because the box is answered from this
    // list while the driver is running.
    boxes.m_answers.push_back(IDNO);
    ReportCapture capture;  // an exterior without a worldspace is reported
    {
      NavMeshGenerator generator(&m_cell);
      if (item.interior) {
        generator.Generate();
      } else {
        generator.GenerateExterior();
      }
    }
    // One box and no more: after the No, the driver stops without asking anything further.
    ASSERT_EQ(boxes.m_boxes.size(), 1u);
    EXPECT_EQ(boxes.m_boxes[0].caption, "Large Number of Havok Triangles");
    EXPECT_EQ(boxes.m_boxes[0].text.rfind("Warning Imported 20016 raw Havok triangles, generation could take", 0), 0u);
    EXPECT_NE(boxes.m_boxes[0].text.find(item.suggestion), std::string::npos) << boxes.m_boxes[0].text;
    EXPECT_EQ(std::string(NavGenStatus::GetText()).rfind("NavMeshGeneration: Cancelled, 20016 raw triangles", 0), 0u);
    EXPECT_EQ(m_cell.GetNavMeshCount(), 1u);
    EXPECT_FALSE(old->IsDeleted());
    // Empties the cell between the cases, so the next one also starts from a single old navmesh.
    // The framework's own call after the last case then finds nothing left to remove.
    TearDown();
  }
}

TEST_F(NavMeshGeneratorDriverTest, ATriangleNamingAVertexTwiceIsLeftOutOfTheNavMeshAndTheCompleteCount) {
  using navgen_test::T;
  using navgen_test::V;
  NavMeshGenerator generator(&m_cell);
  NavGenVertex* a = V(0, 0);
  NavGenVertex* b = V(100, 0);
  NavGenVertex* c = V(100, 100);
  NavGenVertex* d = V(0, 100);
  T(a, b, c);
  // Shares the edge a-c with the first triangle, so the two make a square out of four vertices.
  T(a, c, d);
  // A triangle collapsed onto one of its corners: the find-or-create of the
  // working mesh takes it as it is (marked degenerate).
  NavGenVertex* e = V(300, 0);
  NavGenTriangle* collapsed = T(e, e, V(400, 0));
  ASSERT_NE(collapsed, nullptr);
  ASSERT_EQ(NavGenMesh::Get().triangles.GetCount(), 3u);
  // The commit works from the shared mesh just filled by hand; nothing is imported from the cell.
  generator.CommitNavMesh(&m_cell, true, true);
  ASSERT_EQ(m_cell.GetNavMeshCount(), 1u);
  const NavMesh* made = m_cell.GetNavMeshAt(0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetTriangleCount(), 2u);
  // The square's four vertices plus the two of the collapsed triangle. Leaving a triangle out does
  // not drop its vertices.
  EXPECT_EQ(made->GetVertexCount(), 6u);
  EXPECT_EQ(std::string(NavGenStatus::GetText()).rfind("NavMeshGeneration: Complete 2 triangles and 6 vertices", 0), 0u)
      << NavGenStatus::GetText();
}

TEST_F(NavMeshGeneratorDriverTest, AMeshTooLargeForOneNavMeshIsRefusedAndTheCellKeepsItsNavMesh) {
  const QXTSmartPointer<NavMesh> old = AddOldNavMesh();
  NavMeshGenerator generator(&m_cell);
  // Column i % 1000 and row i / 1000 give each vertex a position of its own, so find-or-create
  // makes 65536 separate ones.
  for (uint32_t i = 0; i < 65536; ++i) navgen_test::V(float(i % 1000), float(i / 1000));
  // A height of 5 keeps these corners apart from the grid below, which brings the total to 65536 +
  // 3 = 65539, four over the limit named in the report.
  navgen_test::T(navgen_test::V(0, 0, 5), navgen_test::V(1, 0, 5), navgen_test::V(1, 1, 5));
  ReportCapture capture;
  generator.CommitNavMesh(&m_cell, true, true);
  EXPECT_EQ(m_cell.GetNavMeshCount(), 1u);
  EXPECT_FALSE(old->IsDeleted());
  EXPECT_EQ(old->GetTriangleCount(), 1u);
  EXPECT_EQ(capture.Count("NavMeshGeneration: 65539 vertices do not fit in one navmesh (at most 65535), nothing "
                          "committed.",
                          int(WarningCategory::Pathfinding)),
            1);
  // The working mesh is emptied even when the commit is refused.
  EXPECT_EQ(NavGenMesh::Get().triangles.GetCount(), 0u);
}

// The status lines shown while a test runs.
std::vector<std::string>& StatusLines() {
  // The status hook installed below is a lambda without captures, so it has to reach the list
  // through a function with static storage.
  static std::vector<std::string> lines;
  return lines;
}

// An exterior cell at (0, 0) of a worldspace, its cells loaded around its
// middle, over the exterior physics world of start-up.
class NavMeshGeneratorHeightMapTest : public WorldTest::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // Remembers whether the physics world was missing, so TearDown releases it only if this
    // fixture made it.
    m_ownsPhysics = QRNObjectCELL::GetExteriorPhysicsWorld() == nullptr;
    if (m_ownsPhysics) QRNObjectCELL::InitWorldPhysics();
    QRN* world = StartWorld();
    world->SetWorldSpace(m_worldSpace, true);
    // The middle of cell (0, 0), whose sides are 4096 long.
    const float centre[2] = {2048.0f, 2048.0f};
    world->SetExteriorCentre(centre, false);
    // Both hooks are read before Install replaces them. The file dialog is passed through
    // unchanged, since Install sets the two together.
    m_statusText = DataHandlerEditorHooks::GetStatusTextFunction();
    m_textFileDialog = DataHandlerEditorHooks::GetTextFileDialogFunction();
    StatusLines().clear();
    DataHandlerEditorHooks::Install([](int, const char* text) { StatusLines().push_back(text); }, m_textFileDialog);
  }
  void TearDown() override {
    // The former hooks go back first, so status text from the rest of the teardown no longer lands
    // in the test's list.
    DataHandlerEditorHooks::Install(m_statusText, m_textFileDialog);
    StatusLines().clear();
    // The cell is looked up while the world is still running, and it may be missing if SetUp did
    // not get that far.
    if (QRNObjectCELL* cell = Cell(0, 0)) {
      NavMeshArray& array = cell->GetNavMeshArray();
      for (uint32_t i = 0; NavMesh* navMesh = array.PeekNavMesh(i); ++i) navMesh->SetPathingCellFromCell(nullptr);
      array.RemoveAllNavMeshes();
    }
    NavGenMesh::Get().Clear();
    NavGenMesh::Get().ResetCounters();
    NavGenStatus::Reset();
    StopWorld();
    // Released after StopWorld, the reverse of the order in SetUp.
    if (m_ownsPhysics) QRNObjectCELL::ReleaseWorldPhysics();
    WorldFixture::TearDown();
  }

  bool m_ownsPhysics = false;
  DataHandlerEditorHooks::StatusTextFunction m_statusText = nullptr;
  DataHandlerEditorHooks::TextFileDialogFunction m_textFileDialog = nullptr;
};

TEST_F(NavMeshGeneratorHeightMapTest, AHeightMapOverFlatLandCoversTheCellAtTheLandsHeight) {
  QRNObjectCELL* cell = Cell(0, 0);
  ASSERT_NE(cell, nullptr);
  // The cell's far sides are read from its neighbours' lands.
  for (int32_t x = 0; x <= 1; ++x) {
    for (int32_t y = 0; y <= 1; ++y) {
      QRNObjectLAND* land = Cell(x, y)->GetOrCreateLand();
      ASSERT_NE(land, nullptr);
      // 33 points a side, 128 apart: the last is at 32 * 128 = 4096, on the line shared with the
      // next cell, so neighbouring lands agree there.
      for (int i = 0; i <= 32; ++i) {
        for (int j = 0; j <= 32; ++j) {
          land->SetHeightAt(100.0f, 4096.0f * float(x) + 128.0f * float(i), 4096.0f * float(y) + 128.0f * float(j));
        }
      }
    }
  }
  // Checks the ground before generating on it. Both points have y = 4096, on the far side of the
  // cell, and the second is its far corner, where heights depend on the neighbours.
  for (const float x : {1000.0f, 4096.0f}) {
    const float point[3] = {x, 4096.0f, 0.0f};
    float height = 0.0f;
    ASSERT_TRUE(QRN::GetSingletonOrNull()->GetLandHeight(point, height));
    ASSERT_EQ(height, 100.0f);
  }
  MessageBoxRecorder boxes;
  {
    NavMeshGenerator generator(cell);
    generator.GenerateHeightMap(true, 0);
  }
  // The land answered every ray: no box.
  EXPECT_TRUE(boxes.m_boxes.empty());
  // The cell had no navmesh before, so the new one is the first and stands at index 0.
  ASSERT_EQ(cell->GetNavMeshCount(), 1u);
  const NavMesh* made = cell->GetNavMeshAt(0);
  ASSERT_NE(made, nullptr);
  ASSERT_GE(made->GetTriangleCount(), 2u);
  float area = 0.0f;
  for (uint32_t t = 0; t < made->GetTriangleCount(); ++t) {
    NiPoint3 a, b, c;
    made->GetTriangleVertices(t, a, b, c);
    // The bounds allow 0.01 for rounding. Together with the area below they show coverage:
    // triangles that stay inside the cell and add up to its area leave no large gap unless others
    // overlap.
    for (const NiPoint3& corner : {a, b, c}) {
      EXPECT_NEAR(corner.z, 100.0f, 0.01f) << t;
      EXPECT_GE(corner.x, -0.01f) << t;
      EXPECT_LE(corner.x, 4096.01f) << t;
      EXPECT_GE(corner.y, -0.01f) << t;
      EXPECT_LE(corner.y, 4096.01f) << t;
    }
    const NiPoint3 normal = (b - a).Cross(c - a);
    // The normal points up, so the triangles are wound to be walked on from above.
    EXPECT_GT(normal.z, 0.0f) << t;
    area += 0.5f * normal.Length();
  }
  // The tolerance of 4096 equals a strip one unit wide along one side, out of nearly 16.8 million.
  EXPECT_NEAR(area, 4096.0f * 4096.0f, 4096.0f);
  // The small outside triangles are looked for four times (a new message
  // ends in its blank; the progress dots rewrite it without).
  int removals = 0;
  for (const std::string& line : StatusLines()) {
    // Adds 1 for a matching line. The prefix is tested first, so back() is not called on an empty
    // line.
    removals += line.rfind("NavMeshGeneration: Removing small outside triangles on", 0) == 0 && line.back() == ' ';
  }
  EXPECT_EQ(removals, 4);
  char complete[128];
  std::snprintf(complete, sizeof(complete), "NavMeshGeneration: Complete %u triangles and %u vertices",
                made->GetTriangleCount(), made->GetVertexCount());
  EXPECT_EQ(std::string(NavGenStatus::GetText()).rfind(complete, 0), 0u) << NavGenStatus::GetText();
}

}  // namespace
