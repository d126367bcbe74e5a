// The advanced generation passes on cells built in code: a series of passes
// undoes step by step back to the very forms it took, a pass on another
// cell, a release and a save each make the series final so that no replaced
// navmesh is left out of its cell undeleted, later passes take the series'
// own result even behind a hidden navmesh, a pass whose navmesh would be too
// large (its copy, or its generated result with the kept triangles) is taken
// back whole, and dialog 3279 shows and reads its twelve fields and runs its
// buttons.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/DialogDrivingSupport.h"
#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/Pathfinding/AdvancedNavMeshGeneration.h"
#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenParams.h"
#include "Mondrel/Pathfinding/NavMeshGeneration.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "NavGenTestReferences.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

namespace {

using Pass = AdvancedNavMeshGeneration;
using DialogDriving::Text;

int g_closedMessages = 0;

LRESULT CALLBACK MainStandInProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 15) ++g_closedMessages;
  return DefWindowProcA(window, message, wParam, lParam);
}

// A square navmesh of two triangles at x offset.
QXTSmartPointer<NavMesh> Square(QRNObjectCELL& cell, float x) {
  QXTSmartPointer<NavMesh> navMesh(new NavMesh());
  navMesh->SetPathingCellFromCell(&cell);
  navMesh->AddVertex(NiPoint3(x, 0, 0));
  navMesh->AddVertex(NiPoint3(x + 256, 0, 0));
  navMesh->AddVertex(NiPoint3(x + 256, 256, 0));
  navMesh->AddVertex(NiPoint3(x, 256, 0));
  navMesh->AddTriangleOriented(0, 1, 2);
  navMesh->AddTriangleOriented(0, 2, 3);
  navMesh->RebuildAllLinks();
  cell.GetNavMeshArray().AddNavMesh(navMesh);
  return navMesh;
}

class AdvancedNavMeshGenerationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedParams = NavGenParams::Get();
    m_first.SetInterior(true);
    m_second.SetInterior(true);
    QRN::Create();
    m_window = std::make_unique<VLTRenderWindow>();
    Show(&m_first);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &MainStandInProc;
    windowClass.lpszClassName = "AdvancedNavGenMainStandIn";
    RegisterClassA(&windowClass);
    m_main = CreateWindowExA(0, "AdvancedNavGenMainStandIn", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                             nullptr, nullptr);
    EditorStartupState::SetMainWindow(m_main);
    g_closedMessages = 0;
  }
  void TearDown() override {
    ReleaseAdvancedNavMeshes();
    m_window->ClearSelection(false);
    EditorStartupState::SetMainWindow(nullptr);
    DestroyWindow(m_main);
    for (QRNObjectCELL* cell : {&m_first, &m_second}) {
      NavMeshArray& array = cell->GetNavMeshArray();
      for (uint32_t i = 0; NavMesh* navMesh = array.PeekNavMesh(i); ++i) navMesh->SetPathingCellFromCell(nullptr);
      array.RemoveAllNavMeshes();
    }
    m_window.reset();
    QRN::GetSingletonOrNull()->SetCurrentInteriorCell(nullptr);
    QRN::Destroy();
    NavGenMesh::Get().Clear();
    NavGenMesh::Get().ResetCounters();
    NavGenStatus::Reset();
    NavGenParams::Get() = m_savedParams;
  }
  void Show(QRNObjectCELL* cell) {
    QRN::GetSingletonOrNull()->SetCurrentInteriorCell(cell);
    m_window->UpdateCurrentCell();
  }
  // The live navmeshes of the cell's array, in order.
  static std::vector<NavMesh*> Live(const QRNObjectCELL& cell) {
    std::vector<NavMesh*> live;
    for (uint32_t i = 0; NavMesh* navMesh = cell.GetNavMeshArray().PeekNavMesh(i); ++i) {
      if (!navMesh->IsDeleted()) live.push_back(navMesh);
    }
    return live;
  }
  // Runs the pass, which is refused: one box says why.
  static void ExpectRefused(uint32_t command) {
    MessageBoxRecorder boxes;
    EXPECT_EQ(RunAdvancedGenerationPass(command), -1);
    ASSERT_EQ(boxes.m_boxes.size(), 1u);
    EXPECT_EQ(boxes.m_boxes[0].text,
              "The pass was not run: its navmesh would have more than 65535 vertices or triangles. "
              "The navmeshes of the cell are left as they were.");
  }
  // Every form either lives in the cell or is deleted: none is left out of it undeleted.
  static void ExpectNoOrphans(const QRNObjectCELL& cell, const std::vector<QXTSmartPointer<NavMesh>>& forms) {
    const std::vector<NavMesh*> live = Live(cell);
    for (const QXTSmartPointer<NavMesh>& navMesh : forms) {
      const bool inCell = std::find(live.begin(), live.end(), navMesh.Get()) != live.end();
      EXPECT_TRUE(inCell || navMesh->IsDeleted()) << "form left out of the cell";
    }
  }

  NavGenParams m_savedParams;
  QRNObjectCELL m_first;
  QRNObjectCELL m_second;
  std::unique_ptr<VLTRenderWindow> m_window;
  HWND m_main = nullptr;
};

}  // namespace

TEST_F(AdvancedNavMeshGenerationTest, PassesThenUndosGiveBackTheSameFormsAndLeaveHiddenOnesAlone) {
  const QXTSmartPointer<NavMesh> a = Square(m_first, 0);
  const QXTSmartPointer<NavMesh> hidden = Square(m_first, 1000);
  hidden->SetHidden(true);
  const QXTSmartPointer<NavMesh> b = Square(m_first, 300);
  ReleaseAdvancedNavMeshes();
  std::vector<QXTSmartPointer<NavMesh>> results;
  for (uint32_t command : {Pass::kIslands, Pass::kEdgeSwap, Pass::kBalance}) {
    ASSERT_EQ(RunAdvancedGenerationPass(command), 0);
    const std::vector<NavMesh*> live = Live(m_first);
    // The hidden navmesh stays, and one result stands for everything else.
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0], hidden.Get());
    EXPECT_EQ(live[1], Pass::GetLastResult());
    EXPECT_EQ(Pass::GetLastResult()->GetTriangleCount() >= 4u, true);
    results.push_back(QXTSmartPointer<NavMesh>(Pass::GetLastResult()));
  }
  EXPECT_EQ(Pass::GetUndoDepth(), 3);
  EXPECT_EQ(Pass::GetUndoCell(), &m_first);
  ASSERT_EQ(Pass::GetInitialNavMeshes().GetSize(), 2u);
  EXPECT_EQ(Pass::GetInitialNavMeshes()[0].Get(), a.Get());
  EXPECT_EQ(Pass::GetInitialNavMeshes()[1].Get(), b.Get());
  EXPECT_EQ(Pass::GetUndoNavMeshes().GetSize(), 2u);
  EXPECT_NE(std::string(NavGenStatus::GetText()).find("NavMeshGeneration: Complete, "), std::string::npos);

  // Each undo deletes the last result and gives back the one before.
  for (int depth = 2; depth >= 0; --depth) {
    ASSERT_EQ(RunAdvancedGenerationPass(Pass::kUndo), 0);
    EXPECT_EQ(Pass::GetUndoDepth(), depth);
    EXPECT_TRUE(results[size_t(depth)]->IsDeleted());
    if (depth > 0) {
      EXPECT_EQ(Pass::GetLastResult(), results[size_t(depth) - 1].Get());
    }
  }
  EXPECT_EQ(Live(m_first), (std::vector<NavMesh*>{hidden.Get(), a.Get(), b.Get()}));
  EXPECT_EQ(a->GetTriangleCount(), 2u);
  EXPECT_EQ(b->GetTriangleCount(), 2u);
  EXPECT_EQ(std::string(NavGenStatus::GetText()).rfind("NavMeshGeneration: Undo Complete", 0), 0u);
  // A further undo only reports.
  EXPECT_EQ(RunAdvancedGenerationPass(Pass::kUndo), 0);
  EXPECT_EQ(Pass::GetUndoDepth(), 0);
}

TEST_F(AdvancedNavMeshGenerationTest, EveryEndOfASeriesLeavesNoReplacedFormOutsideItsCell) {
  // How the series ends: a pass on another cell, a release, a save, the toolbar's steps.
  enum class End { kOtherCell, kRelease, kSave, kToolbar };
  for (End end : {End::kOtherCell, End::kRelease, End::kSave, End::kToolbar}) {
    SCOPED_TRACE(int(end));
    Show(&m_first);
    const QXTSmartPointer<NavMesh> original = Square(m_first, 0);
    const QXTSmartPointer<NavMesh> other = Square(m_second, 0);
    ReleaseAdvancedNavMeshes();
    std::vector<QXTSmartPointer<NavMesh>> forms = {original};
    if (end == End::kToolbar) {
      NavMeshGeneration generation;
      generation.BeginStep();
      generation.RunStep(Pass::kBalance);
      generation.EndStep();
    } else {
      ASSERT_EQ(RunAdvancedGenerationPass(Pass::kIslands), 0);
      forms.push_back(QXTSmartPointer<NavMesh>(Pass::GetLastResult()));
      ASSERT_EQ(RunAdvancedGenerationPass(Pass::kEdgeSwap), 0);
      forms.push_back(QXTSmartPointer<NavMesh>(Pass::GetLastResult()));
      switch (end) {
        case End::kOtherCell:
          Show(&m_second);
          ASSERT_EQ(RunAdvancedGenerationPass(Pass::kIslands), 0);
          EXPECT_EQ(Pass::GetUndoCell(), &m_second);
          EXPECT_EQ(Pass::GetUndoDepth(), 1);
          // Undo on the second cell gives back its own navmesh, never the first cell's.
          ASSERT_EQ(RunAdvancedGenerationPass(Pass::kUndo), 0);
          EXPECT_EQ(Live(m_second), std::vector<NavMesh*>{other.Get()});
          break;
        case End::kRelease:
          ReleaseAdvancedNavMeshes();
          break;
        case End::kSave: {
          QRNDataHandlerEditorEvent event;
          event.m_code = QRNDataHandlerEditorEvent::kSaveStarted;
          VLTRenderWindowEditModuleManager::Get().ProcessEvent(&event, nullptr);
          break;
        }
        case End::kToolbar:
          break;
      }
    }
    EXPECT_EQ(Pass::GetUndoDepth(), 0);
    EXPECT_TRUE(Pass::GetInitialNavMeshes().IsEmpty());
    EXPECT_TRUE(Pass::GetUndoNavMeshes().IsEmpty());
    EXPECT_TRUE(original->IsDeleted());
    const std::vector<NavMesh*> live = Live(m_first);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_NE(live[0], original.Get());
    // The intermediate result is deleted, the final one stays.
    if (forms.size() == 3) {
      EXPECT_TRUE(forms[1]->IsDeleted());
    }
    ExpectNoOrphans(m_first, forms);
    for (QRNObjectCELL* cell : {&m_first, &m_second}) {
      for (uint32_t i = 0; NavMesh* navMesh = cell->GetNavMeshArray().PeekNavMesh(i); ++i) {
        navMesh->SetPathingCellFromCell(nullptr);
      }
      cell->GetNavMeshArray().RemoveAllNavMeshes();
    }
  }
}

TEST_F(AdvancedNavMeshGenerationTest, LaterPassesAndTheUndoTakeTheSeriesResultNotAHiddenFirstNavMesh) {
  const QXTSmartPointer<NavMesh> original = Square(m_first, 0);
  ReleaseAdvancedNavMeshes();
  ASSERT_EQ(RunAdvancedGenerationPass(Pass::kIslands), 0);
  const QXTSmartPointer<NavMesh> first(Pass::GetLastResult());
  // A hidden navmesh now leads the cell's array.
  const QXTSmartPointer<NavMesh> hidden = Square(m_first, 1000);
  hidden->SetHidden(true);
  m_first.GetNavMeshArray().RemoveNavMesh(hidden);
  QXTSmartPointer<NavMesh> rest[2] = {m_first.GetNavMeshArray().GetNavMesh(0), m_first.GetNavMeshArray().GetNavMesh(1)};
  m_first.GetNavMeshArray().RemoveAllNavMeshes();
  m_first.GetNavMeshArray().AddNavMesh(hidden);
  for (const auto& navMesh : rest) m_first.GetNavMeshArray().AddNavMesh(navMesh);
  ASSERT_EQ(RunAdvancedGenerationPass(Pass::kEdgeSwap), 0);
  EXPECT_FALSE(hidden->IsDeleted());
  EXPECT_FALSE(first->IsDeleted());
  EXPECT_EQ(Live(m_first), (std::vector<NavMesh*>{hidden.Get(), Pass::GetLastResult()}));
  ASSERT_EQ(RunAdvancedGenerationPass(Pass::kUndo), 0);
  EXPECT_FALSE(hidden->IsDeleted());
  EXPECT_EQ(Live(m_first), (std::vector<NavMesh*>{hidden.Get(), first.Get()}));
}

TEST_F(AdvancedNavMeshGenerationTest, APassWhoseCopyWouldPassTheVertexLimitChangesNothingAndSaysWhy) {
  // Together the two navmeshes hold 65,536 vertices, one more than a navmesh can.
  const QXTSmartPointer<NavMesh> large = Square(m_first, 0);
  const QXTSmartPointer<NavMesh> small = Square(m_first, 300);
  while (large->GetVertexCount() < 65000) large->AddVertex(NiPoint3(-10.0f, float(large->GetVertexCount()), 0.0f));
  while (small->GetVertexCount() < 536) small->AddVertex(NiPoint3(600.0f, float(small->GetVertexCount()), 0.0f));
  ReleaseAdvancedNavMeshes();
  ExpectRefused(Pass::kIslands);
  EXPECT_EQ(Live(m_first), (std::vector<NavMesh*>{large.Get(), small.Get()}));
  EXPECT_EQ(Pass::GetUndoDepth(), 0);
  EXPECT_TRUE(Pass::GetInitialNavMeshes().IsEmpty());
  // Ending the series deletes nothing either.
  ReleaseAdvancedNavMeshes();
  EXPECT_EQ(Live(m_first), (std::vector<NavMesh*>{large.Get(), small.Get()}));
  EXPECT_EQ(large->GetTriangleCount(), 2u);
  EXPECT_EQ(small->GetTriangleCount(), 2u);
}

TEST_F(AdvancedNavMeshGenerationTest, AnObjectPassWhoseResultCannotTakeTheKeptTrianglesIsTakenBackWhole) {
  // The square leaves room for one vertex more: the crate's generated
  // triangles and the square's kept ones do not fit in one navmesh.
  const QXTSmartPointer<NavMesh> floor = Square(m_first, -128);
  while (floor->GetVertexCount() < 65534) floor->AddVertex(NiPoint3(900.0f, float(floor->GetVertexCount()), 0.0f));
  NiPointer<phxBoxShape> crateShape = navgen_test::BoxShape({64, 64, 48});
  navgen_test::PlacedReference crate(m_first, crateShape, {0, 0, 40});
  QXPointerHandle<QRNObjectREFR> handle;
  crate.Reference().GetHandle(handle);
  m_window->GetSelection().Add(handle);
  ReleaseAdvancedNavMeshes();
  ExpectRefused(Pass::kGenerateObjects);
  // The square is back in the cell as it was; the pass left no step to undo and no result.
  EXPECT_EQ(Live(m_first), std::vector<NavMesh*>{floor.Get()});
  EXPECT_EQ(floor->GetTriangleCount(), 2u);
  EXPECT_EQ(floor->GetVertexCount(), 65534u);
  EXPECT_EQ(Pass::GetUndoDepth(), 0);
  EXPECT_TRUE(Pass::GetInitialNavMeshes().IsEmpty());
  EXPECT_EQ(Pass::GetLastResult(), nullptr);
  EXPECT_EQ(NavGenMesh::Get().triangles.GetCount(), 0u);
  // An undo has nothing to take back, and ending the series deletes nothing.
  EXPECT_EQ(RunAdvancedGenerationPass(Pass::kUndo), 0);
  ReleaseAdvancedNavMeshes();
  EXPECT_EQ(Live(m_first), std::vector<NavMesh*>{floor.Get()});
  EXPECT_FALSE(floor->IsDeleted());
}

TEST_F(AdvancedNavMeshGenerationTest, WithoutACurrentCellOrWithAnEmptySelectionThePassesSaySo) {
  Show(nullptr);
  EXPECT_EQ(RunAdvancedGenerationPass(Pass::kIslands), -1);
  EXPECT_EQ(Pass::GetUndoDepth(), 0);
  Show(&m_first);
  const QXTSmartPointer<NavMesh> original = Square(m_first, 0);
  MessageBoxRecorder boxes;
  for (uint32_t command : {Pass::kGenerateObjects, Pass::kInsertSelected}) {
    ASSERT_EQ(RunAdvancedGenerationPass(command), 0);
  }
  ASSERT_EQ(boxes.m_boxes.size(), 2u);
  EXPECT_EQ(boxes.m_boxes[0].caption, "No Object Selected");
  EXPECT_EQ(boxes.m_boxes[0].text,
            "You do not have any object selected.\nUse Alt-Click while in NavMesh mode to select objects to import");
  // Both still count as passes and keep the triangles.
  EXPECT_EQ(Pass::GetUndoDepth(), 2);
  EXPECT_EQ(Pass::GetLastResult()->GetTriangleCount(), 2u);
}

TEST_F(AdvancedNavMeshGenerationTest, TheDialogShowsAndReadsItsTwelveFieldsRunsItsButtonsAndCommitsOnClosing) {
  m_first.SetInterior(false);
  const QXTSmartPointer<NavMesh> original = Square(m_first, 0);
  NavGenParams::Get().SetDefaults(true);
  ASSERT_FLOAT_EQ(NavGenParams::Get().LongestEdge, 512.0f);
  const int fields[] = {2452, 1014, 2454, 2453, 2466, 2465, 2464, 2467, 2468, 2469, 2471, 2472};
  std::vector<std::string> shown;
  int depthAfterButton = -1;
  ModalDialogScript script({[&](HWND dialog) {
    for (int id : fields) shown.push_back(Text(dialog, id));
    DialogDriving::Command(dialog, Pass::kIslands, BN_CLICKED);
    depthAfterButton = Pass::GetUndoDepth();
    const char* typed[] = {"3", "200", "100", "1.5", "50", "30", "80", "12", "900", "0.8", "20", "6"};
    for (size_t i = 0; i < 12; ++i) DialogDriving::Type(dialog, fields[i], typed[i]);
    DialogDriving::Command(dialog, IDOK, BN_CLICKED);
  }});
  NavMeshGeneration generation;
  generation.OpenAdvancedGenerationDialog();
  ASSERT_EQ(script.Opened(), 1);
  // An exterior's 512 becomes 1024.
  EXPECT_EQ(shown[8], "1024.00");
  EXPECT_EQ(shown.size(), 12u);
  EXPECT_EQ(depthAfterButton, 1);
  const NavGenParams& params = NavGenParams::Get();
  const float read[] = {params.WieldVertexDistance, params.OverlapDistance, params.MinIslandArea,
                        params.SimplificationLevel, params.MaxWalkableAngle, params.SimplifyEdgeSwapAngle,
                        params.BalanceSplitLength, params.ShortestEdgeLength, params.LongestEdge,
                        params.CornerSimplifyThreshold, params.StepHeight, params.MaxXYThreshold};
  const float expected[] = {3, 200, 100, 1.5f, 50, 30, 80, 12, 900, 0.8f, 20, 6};
  for (size_t i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(read[i], expected[i]) << fields[i];
  EXPECT_EQ(g_closedMessages, 1);
  // Closing made the series final.
  EXPECT_EQ(Pass::GetUndoDepth(), 0);
  EXPECT_TRUE(original->IsDeleted());
  EXPECT_EQ(Live(m_first).size(), 1u);
}
