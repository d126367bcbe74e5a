// The bounds of the navmeshes that share a cell: boxes, builder shapes, the
// one navmesh left without, the tasklet variant and its failures, and the
// check that cells with several infos carry enough bounds.

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/Pathfinding/Pathing/PathingCell.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXCore/QXTaskletManager.h"
#include "QXPathfinding/QXNavmeshExpandedBounds.h"
#include "QXPathfinding/QXNavmeshInfo.h"

namespace {

using NavMeshPointer = QXTSmartPointer<NavMesh>;

// What a navmesh's info ends with.
enum class Bounds { kNone, kBox, kShape };

// One navmesh of a case: a right triangle over [x0, x0 + 100] x [y0, y0 + 100]
// at height z, or none (empty); deleted or without info on request.
struct Mesh {
  float x0;
  float y0;
  float z;
  bool empty = false;
  bool deleted = false;
  bool noInfo = false;
};

// The map owns the infos, while navmeshes and infos point at each other with raw pointers. The
// destructor therefore clears the cells, and with them the navmeshes they hold, before it destroys
// the map; left to member destruction, the cells would go after the map.
class NavMeshBoundsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { QXTaskletManager::GetSingleton()->Start(); }
  // Called for its side effect: Map() dereferences the map without a null check, so it has to
  // exist before a test body runs.
  NavMeshBoundsTest() { QRN::GetNavMeshInfoMap(); }
  ~NavMeshBoundsTest() override {
    m_cells.clear();
    QRN::DestroyNavMeshInfoMap();
  }

  static NavMeshInfoMap& Map() { return *NavMeshInfoMap::Get(); }

  // Each cell has its own heap allocation, so the returned reference stays valid when the vector
  // grows.
  QRNObjectCELL& AddCell(uint32_t id) {
    auto cell = std::make_unique<QRNObjectCELL>();
    cell->SetInterior(true);
    cell->SetFormID(id, false);
    m_cells.push_back(std::move(cell));
    return *m_cells.back();
  }

  // Builds the navmesh, links it with its info and puts it in the cell's array. That array keeps
  // it alive after the local pointer is gone, so the returned reference is good as long as the
  // cell holds the navmesh.
  NavMesh& AddNavMesh(QRNObjectCELL& cell, uint32_t id, const Mesh& mesh) {
    NavMeshPointer navMesh(new NavMesh());
    navMesh->SetFormID(id, false);
    navMesh->SetPathingCellFromCell(&cell);
    if (!mesh.empty) {
      navMesh->AddVertex({mesh.x0, mesh.y0, mesh.z});
      navMesh->AddVertex({mesh.x0 + 100.0f, mesh.y0, mesh.z});
      navMesh->AddVertex({mesh.x0, mesh.y0 + 100.0f, mesh.z});
      // A vertex no triangle uses stays out of the box.
      navMesh->AddVertex({mesh.x0 + 5000.0f, mesh.y0, mesh.z});
      // Only vertices 0 to 2 are used. If the fourth counted, a navmesh at x0 = 0 would reach x =
      // 5000 instead of the 100 that the box check expects.
      QXNavmeshTriangle triangle;
      triangle.vertices[0] = 0;
      triangle.vertices[1] = 1;
      triangle.vertices[2] = 2;
      navMesh->AddTriangle(triangle);
    }
    if (!mesh.noInfo) {
      auto info = std::make_unique<QXNavmeshInfo>();
      info->m_navmeshID = id;
      info->m_parentCell = PathingCell::ForCell(cell);
      info->m_navmesh = navMesh.Get();
      // The raw pointer has to be taken before the next line moves the info into the map.
      navMesh->SetNavmeshInfo(info.get());
      Map().AddNavmeshInfo(std::move(info));
    }
    if (mesh.deleted) navMesh->SetDeleted(true);
    cell.GetNavMeshArray().AddNavMesh(navMesh);
    return *navMesh;
  }

  // Bounds without triangles are a plain box, and those with triangles a builder shape. A missing
  // info reads the same as an info without bounds.
  static Bounds BoundsOf(const NavMesh& navMesh) {
    const QXNavmeshInfo* info = navMesh.GetNavmeshInfo();
    if (info == nullptr || !info->m_bounds) return Bounds::kNone;
    return info->m_bounds->GetTriangleCount() == 0 ? Bounds::kBox : Bounds::kShape;
  }

  std::vector<std::unique_ptr<QRNObjectCELL>> m_cells;
  ReportCapture m_capture;
};

// A navmesh that overlaps no other gets a box, and one that overlaps gets a shape. With {0, 0, 0},
// {10, 10, 100} and {5000, 0, 0} the first two overlap and get shapes, while the third is the one
// left without. A lone live navmesh gets nothing.
TEST_F(NavMeshBoundsTest, AllButOneLiveNavMeshOfACellGetBounds) {
  struct Case {
    const char* name;
    std::vector<Mesh> meshes;
    std::vector<Bounds> expected;  // per mesh; deleted ones keep what they had (none)
  };
  const Case cases[] = {
      {"one live navmesh", {{0, 0, 0}}, {Bounds::kNone}},
      {"two apart", {{0, 0, 0}, {1000, 0, 0}}, {Bounds::kBox, Bounds::kNone}},
      {"a deleted one between", {{0, 0, 0}, {50, 50, 0, false, true}, {1000, 0, 0}},
       {Bounds::kBox, Bounds::kNone, Bounds::kNone}},
      {"z 359 apart overlap", {{0, 0, 0}, {0, 0, 359}}, {Bounds::kShape, Bounds::kNone}},
      {"z 360 apart do not", {{0, 0, 0}, {0, 0, 360}}, {Bounds::kBox, Bounds::kNone}},
      {"an empty navmesh overlaps all", {{0, 0, 0, true}, {1000, 0, 0}}, {Bounds::kBox, Bounds::kNone}},
      {"equal regions: the later keeps none", {{0, 0, 0}, {10, 10, 100}, {5000, 0, 0}},
       {Bounds::kShape, Bounds::kShape, Bounds::kNone}},
  };
  // The cases share one map, so their ids must not clash. The first cell is 0xC01 and its
  // navmeshes start at 0xC010, which leaves room for 16 per cell.
  uint32_t cellID = 0xC00;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QRNObjectCELL& cell = AddCell(++cellID);
    std::vector<NavMesh*> navMeshes;
    for (size_t i = 0; i < c.meshes.size(); ++i) {
      navMeshes.push_back(&AddNavMesh(cell, cellID * 16 + uint32_t(i), c.meshes[i]));
      // Bounds from before are replaced.
      if (QXNavmeshInfo* info = navMeshes.back()->GetNavmeshInfo()) {
        // Where kNone is expected, this old box also proves that the recompute removes bounds and
        // does not merely skip the navmesh.
        QXNavmeshExpandedBounds old;
        old.SetBox({-1, -1, -1}, {1, 1, 1});
        info->SetBounds(&old);
      }
    }
    // Cleared after the setup, so that the check below sees only what the recompute sets.
    Map().SetAltered(false);
    Map().RecomputeBoundsForCell(&cell);
    for (size_t i = 0; i < c.meshes.size(); ++i) {
      // A deleted navmesh is not checked; its entry in the expected list only keeps the indexes
      // aligned.
      if (c.meshes[i].deleted) continue;
      EXPECT_EQ(BoundsOf(*navMeshes[i]), c.expected[i]) << i;
      // The navmesh left without bounds must be marked as modified too.
      EXPECT_TRUE(navMeshes[i]->GetNavmeshInfo()->m_modified) << i;
    }
    EXPECT_TRUE(Map().IsAltered());
    const QXNavmeshInfo* first = navMeshes[0]->GetNavmeshInfo();
    if (c.expected[0] == Bounds::kBox) {
      // The box matches the triangle exactly in x, 0 to 100 for x0 = 0, while an empty navmesh
      // gets an unlimited one.
      const float low = c.meshes[0].empty ? -FLT_MAX : c.meshes[0].x0;
      const float high = c.meshes[0].empty ? FLT_MAX : c.meshes[0].x0 + 100.0f;
      EXPECT_EQ(first->m_bounds->m_min.x, low);
      EXPECT_EQ(first->m_bounds->m_max.x, high);
    }
  }
  EXPECT_EQ(m_capture.Count(""), 0);
}

TEST_F(NavMeshBoundsTest, ANavMeshWithoutInfoIsReportedAndSkipped) {
  QRNObjectCELL& cell = AddCell(0xC01);
  cell.SetEditorID("BoundsHall");
  NavMesh& withInfo = AddNavMesh(cell, 0xA01, {0, 0, 0});
  AddNavMesh(cell, 0xA02, {10, 10, 100, false, false, true});
  AddNavMesh(cell, 0xA03, {5000, 0, 0});
  Map().RecomputeBoundsForCell(&cell);
  EXPECT_EQ(m_capture.Count("Missing NavMeshInfo for NavMesh (00000A02) in cell 'BoundsHall' (00000C01) on Save.",
                            int(WarningCategory::MasterFile)),
            1);
  EXPECT_EQ(m_capture.Count("Missing NavMeshInfo on Save. See warnings for more info.", -1), 1);
  // The third navmesh is far away at x = 5000, so the shape can only come from the overlap with
  // the one lacking an info: it gets no bounds but still counts as a neighbour.
  EXPECT_EQ(BoundsOf(withInfo), Bounds::kShape);
}

TEST_F(NavMeshBoundsTest, TaskletsGiveTheSameBoundsAsTheUIThread) {
  std::vector<QRNObjectCELL*> cells;
  for (uint32_t i = 0; i < 16; ++i) {
    QRNObjectCELL& cell = AddCell(0xD00 + i);
    AddNavMesh(cell, 0xE000 + i * 4, {0, 0, 0});
    // Even cells place this navmesh over the first, odd ones place it apart, so both shapes and
    // boxes are compared.
    AddNavMesh(cell, 0xE001 + i * 4, {float(i % 2 == 0 ? 10 : 1000), 10, 100});
    AddNavMesh(cell, 0xE002 + i * 4, {3000, 0, 0});
    cells.push_back(&cell);
  }
  // Reduces each navmesh's bounds to a text, in cell and index order, so that two runs compare by
  // value. Each navmesh must have an info here.
  const auto snapshot = [&] {
    std::vector<std::string> out;
    for (QRNObjectCELL* cell : cells) {
      for (uint32_t i = 0; i < cell->GetNavMeshArray().GetCount(); ++i) {
        const QXNavmeshInfo* info = cell->GetNavMeshArray().PeekNavMesh(i)->GetNavmeshInfo();
        std::string text = info->m_bounds ? "b" : "-";
        if (info->m_bounds) {
          text += std::to_string(info->m_bounds->m_min.x) + "," + std::to_string(info->m_bounds->m_max.y) + "," +
                  std::to_string(info->m_bounds->GetTriangleCount()) + "," +
                  std::to_string(info->m_bounds->GetVertexCount());
        }
        out.push_back(text);
      }
    }
    return out;
  };
  for (QRNObjectCELL* cell : cells) Map().RecomputeBoundsForCell(cell);
  const std::vector<std::string> onUIThread = snapshot();
  // Without this wipe the second snapshot would match even if the tasklets did nothing.
  for (QRNObjectCELL* cell : cells) {
    for (uint32_t i = 0; i < cell->GetNavMeshArray().GetCount(); ++i) {
      cell->GetNavMeshArray().PeekNavMesh(i)->GetNavmeshInfo()->SetBounds(nullptr);
    }
  }
  Map().SetAltered(false);
  QXTArray<const QRNObjectCELL*> list;
  for (QRNObjectCELL* cell : cells) list.Add(cell);
  Map().RecomputeBoundsWithTasklets(list);
  EXPECT_EQ(snapshot(), onUIThread);
  EXPECT_TRUE(Map().IsAltered());
  EXPECT_EQ(m_capture.Count(""), 0);
}

// A tasklet manager whose group fails at one step.
class FailingTaskletManager : public QXTaskletManager {
 public:
  enum class Step { kCreate, kOpen, kAdd };
  // No work is ever queued, so waiting returns at once.
  class Group : public QXTaskletGroup {
   public:
    void Wait(bool) override {}
    void Cancel() override {}
    bool WaitFor(float) override { return true; }
  };

  explicit FailingTaskletManager(Step step) : m_step(step) { m_running = true; }
  void Shutdown() override {}
  bool IsWorkerThread(DWORD) override { return false; }
  bool CreateGroup(QXTaskletGroup** group) override {
    if (m_step == Step::kCreate) return false;
    *group = new Group;
    return true;
  }
  bool BeginGroup(QXTaskletGroup*) override { return m_step != Step::kOpen; }
  // Fails for each step; kAdd is the case in which the two calls before it succeed.
  bool AddToGroup(QXTaskletGroup*, QXTaskletData*, bool) override { return false; }
  bool EndGroup(QXTaskletGroup*) override { return true; }
  // The count shows whether the caller gave back the group it created: 0 when creation failed, 1
  // when a later step did.
  void DeleteGroup(QXTaskletGroup* group) override {
    delete group;
    ++m_deleted;
  }

  Step m_step;
  int m_deleted = 0;
};

TEST_F(NavMeshBoundsTest, ATaskletGroupThatFailsIsReportedAndTheCellsKeepTheirBounds) {
  using Step = FailingTaskletManager::Step;
  struct Case {
    Step step;
    const char* text;
    int deleted;
  };
  const Case cases[] = {
      {Step::kCreate, "Could not create group for navmesh info bounds computation", 0},
      {Step::kOpen, "Could not open group for navmesh info bounds computation", 1},
      {Step::kAdd, "Could not add recompute navmesh bounds task for cell TaskHall (00000c02)", 1},
  };
  QRNObjectCELL& cell = AddCell(0xC02);
  cell.SetEditorID("TaskHall");
  NavMesh& only = AddNavMesh(cell, 0xA01, {0, 0, 0});
  AddNavMesh(cell, 0xA02, {1000, 0, 0});
  QXNavmeshExpandedBounds old;
  old.SetBox({-1, -1, -1}, {1, 1, 1});
  only.GetNavmeshInfo()->SetBounds(&old);
  QXTArray<const QRNObjectCELL*> list;
  list.Add(&cell);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh manager for each case starts the deletion count at 0, while the report capture is
    // shared and relies on the texts being different.
    FailingTaskletManager manager(c.step);
    Map().RecomputeBoundsWithTasklets(list, &manager);
    EXPECT_EQ(m_capture.Count(c.text, int(WarningCategory::Pathfinding)), 1);
    EXPECT_EQ(manager.m_deleted, c.deleted);
    // The old box ends at x = 1; a recompute would have moved it to 100.
    EXPECT_EQ(only.GetNavmeshInfo()->m_bounds->m_max.x, 1.0f);
  }
}

TEST_F(NavMeshBoundsTest, ACellListLackingBoundsIsReportedUnlessAnInfoChangedFirst) {
  QRNObjectCELL& cell = AddCell(0xC03);
  cell.SetEditorID("CheckHall");
  NavMesh& first = AddNavMesh(cell, 0xA01, {0, 0, 0});
  AddNavMesh(cell, 0xA02, {1000, 0, 0});
  AddNavMesh(cell, 0xA03, {3000, 0, 0});
  // Three live navmeshes need two bounds and have none, so this gives the first of the two reports
  // counted at the end.
  Map().InitItem();
  const std::string text = "NavMesh in cell CheckHall (00000c03) should be refinalized, there are navmesh bounds missing";
  EXPECT_EQ(m_capture.Count(text, int(WarningCategory::Pathfinding)), 1);
  Map().SetAltered(false);
  EXPECT_FALSE(Map().ValidateNavmeshBounds());
  // The bounds are still missing, but a modified info makes the check pass without a report.
  Map().SetNavMeshInfoModified(*first.GetNavmeshInfo(), true);
  EXPECT_TRUE(Map().ValidateNavmeshBounds());
  Map().RecomputeBoundsForCell(&cell);
  // Cleared again so that the last check passes because of the bounds, now on two of three
  // navmeshes, and not because of a pending change.
  Map().SetAltered(false);
  EXPECT_TRUE(Map().ValidateNavmeshBounds());
  EXPECT_EQ(m_capture.Count(text), 2);
}

}  // namespace
