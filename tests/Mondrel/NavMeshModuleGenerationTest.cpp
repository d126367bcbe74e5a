// The navmesh edit module's generation commands and object navmesh mode
// over cells built in code: which cells a command regenerates, the refusal
// when another user holds a navmesh, undo of a generation, the
// auto-generation lists (hand-changed cells keep their navmeshes), object
// navmesh mode setting aside and putting back what is not the object's,
// the import dialog, and the cutter display.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/Pathfinding/NavCutterCollector.h"
#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavMeshAutoGeneration.h"
#include "Mondrel/Pathfinding/NavMeshRender.h"
#include "Mondrel/Pathfinding/NavMeshRenderTestSupport.h"
#include "Mondrel/Pathfinding/ReRecast.h"
#include "Mondrel/VersionControlUsers.h"
#include "Mondrel/misc/NavMesh/NavMeshModuleServices.h"
#include "Mondrel/misc/NavMesh/ObjectNavMeshImportDialog.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowColumns.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNWaterForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionPointList.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXNavmeshTriangle.h"
#include "tests/Mondrel/Pathfinding/NavMeshCellFixtures.h"

namespace {

// The constructor makes this module the active one because the tests also use static commands such
// as RunMenuCommand, which are handed no module yet push their steps on this module's undo stack.
// The destructor empties that stack first, so the steps are dropped while the module is still
// registered and whole.
class BareNavMeshModule : public VLTRenderWindowNavMeshEditModule {
 public:
  BareNavMeshModule() { SetActive(this); }
  ~BareNavMeshModule() override {
    GetUndoStack().Clear();
    SetActive(nullptr);
  }
};

using NavMeshCellFixtures::ReleaseNavMeshes;
using NavMeshCellFixtures::SquareNavMesh;
using NavMeshCellFixtures::VersionControlSetting;

// Turns GetHandle's out-parameter into a return value, so that a handle can go straight into
// SelectReference.
QXPointerHandle<QRNObjectREFR> HandleOf(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  return handle;
}

// SendMessageA returns only once the dialog has handled the message, so a caller can look at the
// outcome on its next line. It serves both as a step of a ModalDialogScript and as a direct call
// on the import dialog.
void PressOK(HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDOK, 0); }

// Two interior cells with a navmesh each, one reference in each, the hall current in the render window.
class NavMeshGenerationCommandsTest : public ::testing::Test {
 protected:
  // The info map is requested before the first navmesh is made, and the window exists before the
  // current cell is set. The module comes last, when cells, navmeshes and window are all in place.
  void SetUp() override {
    QRN::Create();
    QRN::GetNavMeshInfoMap();
    m_window = std::make_unique<VLTRenderWindow>();
    m_hall = handler->NewInteriorCell("Hall");
    m_cellar = handler->NewInteriorCell("Cellar");
    m_hallMesh = SquareNavMesh(*m_hall, 0x6201);
    m_cellarMesh = SquareNavMesh(*m_cellar, 0x6202);
    // The loop order fixes the indices: m_references[0] lies in the hall and m_references[1] in
    // the cellar, which SelectBoth relies on.
    for (QRNObjectCELL* cell : {m_hall, m_cellar}) {
      auto* reference = new QRNObjectREFR();
      reference->SetFormID(handler->GetNextID(), false);
      cell->AddReference(reference);
      m_references.push_back(reference);
    }
    // The current cell has to be set before UpdateCurrentCell, which makes the window take it up.
    QRN::GetSingleton()->SetCurrentInteriorCell(m_hall);
    m_window->UpdateCurrentCell();
    m_module = std::make_unique<BareNavMeshModule>();
  }
  // Takes things down in the reverse of their dependence. The module goes first because its
  // destructor clears undo steps that concern the navmeshes; then the cells let go of the
  // navmeshes, and the fixture's own pointers are dropped before the info map and QRN are
  // destroyed.
  void TearDown() override {
    m_module.reset();
    m_window->ClearSelection(false);
    for (QRNObjectCELL* cell : {m_hall, m_cellar}) ReleaseNavMeshes(*cell);
    m_hallMesh = nullptr;
    m_cellarMesh = nullptr;
    QRN::GetSingleton()->SetCurrentInteriorCell(nullptr);
    m_window.reset();
    // NavGenMesh and NavGenStatus are reached through static calls and outlive a test, so a
    // generation's data and counters would otherwise carry over into the next one.
    NavGenMesh::Get().Clear();
    NavGenMesh::Get().ResetCounters();
    NavGenStatus::Reset();
    QRN::DestroyNavMeshInfoMap();
    QRN::Destroy();
  }
  void SelectBoth() {
    // The cellar's reference first: the selection's order is the cells' order.
    m_window->SelectReference(HandleOf(m_references[1]), false);
    m_window->SelectReference(HandleOf(m_references[0]), false);
  }

  // As a member it is built before SetUp runs and destroyed after TearDown, so form IDs can be
  // drawn from it throughout.
  HandlerTestScope handler{0x6000};
  std::unique_ptr<VLTRenderWindow> m_window;
  std::unique_ptr<BareNavMeshModule> m_module;
  QRNObjectCELL* m_hall = nullptr;
  QRNObjectCELL* m_cellar = nullptr;
  // Holding the navmeshes by smart pointer keeps them readable after a command has deleted them,
  // which is how the tests can ask IsDeleted and compare the same object after an undo.
  QXTSmartPointer<NavMesh> m_hallMesh;
  QXTSmartPointer<NavMesh> m_cellarMesh;
  std::vector<QRNObjectREFR*> m_references;
};

}  // namespace

// Runs the preparation alone first, on a context filled in by hand, to see the chosen cells and
// old navmeshes before anything is deleted. Then it runs a whole command through its dialog and
// undoes it.
TEST_F(NavMeshGenerationCommandsTest, TheCurrentCellOrTheSelectedReferencesCellsAreGenerated) {
  SelectBoth();
  // From the selection: both cells in selection order, nothing deleted yet.
  {
    VLTRenderWindowNavMeshEditModule::GenerationContext context;
    context.selection = &m_window->GetSelection();
    context.selectionMode = true;
    ASSERT_TRUE(m_module->PrepareGeneration(context));
    ASSERT_EQ(context.cells.GetSize(), 2u);
    EXPECT_EQ(context.cells[0], m_cellar);
    EXPECT_EQ(context.cells[1], m_hall);
    EXPECT_EQ(context.oldNavMeshes.GetSize(), 2u);
    EXPECT_FALSE(m_hallMesh->IsDeleted() || m_cellarMesh->IsDeleted());
    // Whatever the preparation left on the stack must go, since the count of exactly one step
    // further down is meant for GenerateStandard alone.
    m_module->GetUndoStack().Clear();
  }
  // The standard generation takes the current cell only, whatever is selected.
  MessageBoxRecorder boxes;
  // The script presses OK in the dialog that the command opens; without it the modal dialog would
  // wait for input.
  ModalDialogScript script({&PressOK});
  m_module->GenerateStandard();
  EXPECT_EQ(script.Opened(), 1);
  // The old navmesh is marked deleted, not destroyed, so the same object can come back on undo
  // with its 2 triangles.
  EXPECT_TRUE(m_hallMesh->IsDeleted());
  EXPECT_FALSE(m_cellarMesh->IsDeleted());
  EXPECT_EQ(m_cellarMesh->GetTriangleCount(), 2u);
  ASSERT_EQ(m_module->GetUndoStack().GetStepCount(), 1u);
  // Undo brings the hall's navmesh back whole and takes away what the run made.
  ASSERT_TRUE(m_module->GetUndoStack().Undo());
  EXPECT_FALSE(m_hallMesh->IsDeleted());
  EXPECT_EQ(m_hallMesh->GetTriangleCount(), 2u);
  EXPECT_EQ(m_hall->GetNavMeshArray().CountLiveNavMeshes(), 1u);
}

// The three commands can run one after the other on the same fixture because each refusal has to
// leave the cell as it found it. A command that changed something would fail its own checks.
TEST_F(NavMeshGenerationCommandsTest, ANavMeshHeldByAnotherUserStopsEveryGenerationBeforeAnythingChanges) {
  struct Case {
    const char* name;
    void (VLTRenderWindowNavMeshEditModule::*command)();
    // How many modal dialogs the command opens although it ends in a refusal: GenerateFromObjects
    // opens none, the other two open one each.
    int dialogs;
  } cases[] = {
      {"standard", &VLTRenderWindowNavMeshEditModule::GenerateStandard, 1},
      {"from objects", &VLTRenderWindowNavMeshEditModule::GenerateFromObjects, 0},
      {"through Recast", &VLTRenderWindowNavMeshEditModule::GenerateWithRecast, 1},
  };
  VersionControlUsers users;
  VersionControlSetting setting(true);
  // The navmesh is given the address of this local file, so its file list is cleared at the end of
  // the test, before the file goes out of scope.
  QRNFile master("Hall.qdm", "");
  master.SetStateFlags(0x1);
  m_hallMesh->AddFile(&master);
  m_hallMesh->SetStamp(0x07000000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new recorder for each case makes the expected single box the one from this command and not
    // a sum over the loop.
    MessageBoxRecorder boxes;
    ModalDialogScript script({&PressOK});
    (m_module.get()->*c.command)();
    EXPECT_EQ(script.Opened(), c.dialogs);
    ASSERT_EQ(boxes.m_boxes.size(), 1u);
    EXPECT_EQ(boxes.m_boxes[0].caption, "ERROR");
    EXPECT_EQ(boxes.m_boxes[0].text, "Failed to check out all meshes in cell Hall. Generation aborted.");
    EXPECT_FALSE(m_hallMesh->IsDeleted());
    EXPECT_EQ(m_hallMesh->GetTriangleCount(), 2u);
    EXPECT_EQ(m_hall->GetNavMeshCount(), 1u);
    // A refused run must not leave an empty step behind, or the user's next undo would appear to
    // do nothing.
    EXPECT_EQ(m_module->GetUndoStack().GetStepCount(), 0u);
  }
  m_hallMesh->ClearFileList();
  m_hallMesh->SetStamp(0);
}

// With no world space the check comes before the dialog: the script stands ready to press OK, yet
// its count stays at 0 and one error box is the whole outcome.
TEST_F(NavMeshGenerationCommandsTest, AutoGenerationWithoutAWorldSpaceSaysSoAndOpensNoDialog) {
  MessageBoxRecorder boxes;
  ModalDialogScript script({&PressOK});
  VLTRenderWindowNavMeshEditModule::AutoGenerate(nullptr);
  EXPECT_EQ(script.Opened(), 0);
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].caption, "ERROR");
  EXPECT_EQ(boxes.m_boxes[0].text, "Must have a valid worldspace cell loaded for auto generation");
}

TEST_F(NavMeshGenerationCommandsTest, AGenerationInACellWithoutNavMeshesIsAnUndoStepOfItsOwn) {
  // The hall now has no old navmesh for the generation to record. That is the case where a run
  // could be mistaken for part of the step already on the stack.
  ReleaseNavMeshes(*m_hall);
  m_hallMesh = nullptr;
  // An earlier edit of the cellar's navmesh.
  m_module->GetUndoStack().PushNavMesh(m_cellarMesh.Get());
  MessageBoxRecorder boxes;
  ModalDialogScript script({&PressOK});
  m_module->GenerateStandard();
  // One step from the earlier edit and one from the run. Were the two merged, the count would be 1
  // and a single undo would also revert the cellar's edit.
  ASSERT_EQ(m_module->GetUndoStack().GetStepCount(), 2u);
  ASSERT_TRUE(m_module->GetUndoStack().Undo());
  EXPECT_EQ(m_module->GetUndoStack().GetStepCount(), 1u);
  // The hall goes back to having no live navmesh, which is its state before the run, while the
  // cellar's step and navmesh stay.
  EXPECT_EQ(m_hall->GetNavMeshArray().CountLiveNavMeshes(), 0u);
  EXPECT_EQ(m_cellar->GetNavMeshArray().CountLiveNavMeshes(), 1u);
}

TEST_F(NavMeshGenerationCommandsTest, FlaggingWaterTrianglesIsOneUndoStep) {
  // A water volume over the hall's navmesh.
  QRNWaterForm water;
  QRNObjectACTI activator;
  activator.SetWaterForm(&water);
  // Minimum corner first, then maximum. Placed at (256, 256, 0), the volume reaches from -744 to
  // 1256 in x and y and from -100 to 50 in z.
  const int16_t bounds[6] = {-1000, -1000, -100, 1000, 1000, 50};
  activator.SetBounds(bounds);
  QRNObjectREFR volume;
  volume.SetBaseObject(&activator);
  volume.SetPosition({256, 256, 0});
  m_hall->AddReference(&volume);
  m_module->FlagWaterTriangles();
  for (uint16_t t = 0; t < 2; ++t) EXPECT_NE(m_hallMesh->GetTriangle(t)->flags & QXNavmeshTriangle::kWater, 0u);
  // The command works on the current cell, so the cellar's triangles must not gain the flag.
  EXPECT_EQ(m_cellarMesh->GetTriangle(0)->flags & QXNavmeshTriangle::kWater, 0u);
  // Both triangles were flagged, yet there is one step: a single undo clears the flag from the two
  // of them.
  ASSERT_EQ(m_module->GetUndoStack().GetStepCount(), 1u);
  ASSERT_TRUE(m_module->GetUndoStack().Undo());
  for (uint16_t t = 0; t < 2; ++t) EXPECT_EQ(m_hallMesh->GetTriangle(t)->flags & QXNavmeshTriangle::kWater, 0u);
  // The volume is a local object, so the cell may not keep it past this function.
  m_hall->RemoveReference(&volume);
}

// Drives the commands by menu number through the static RunMenuCommand, which reaches the
// fixture's module because that is the active one. The cellar serves as the cell that must not
// change.
TEST_F(NavMeshGenerationCommandsTest, TheCellCommandsMarkAndRemoveTheCurrentCellsNavMeshesAndCtrlZBringsThemBack) {
  MessageBoxRecorder boxes;
  // 40696 and 40697 set and clear the auto-generated mark of the hall's navmesh only; it is to be saved.
  m_hallMesh->SetAltered(false);
  ASSERT_TRUE(VLTRenderWindowNavMeshEditModule::RunMenuCommand(40696));
  EXPECT_TRUE(m_hallMesh->IsFinalized());
  EXPECT_TRUE(m_hallMesh->IsAltered());
  EXPECT_FALSE(m_cellarMesh->IsFinalized());
  ASSERT_TRUE(VLTRenderWindowNavMeshEditModule::RunMenuCommand(40697));
  EXPECT_FALSE(m_hallMesh->IsFinalized());
  // 40562 deletes the hall's navmesh, one undo step brings it back whole.
  ASSERT_TRUE(VLTRenderWindowNavMeshEditModule::RunMenuCommand(40562));
  EXPECT_TRUE(m_hallMesh->IsDeleted());
  EXPECT_FALSE(m_cellarMesh->IsDeleted());
  ASSERT_EQ(m_module->GetUndoStack().GetStepCount(), 1u);
  ASSERT_TRUE(m_module->GetUndoStack().Undo());
  EXPECT_FALSE(m_hallMesh->IsDeleted());
  EXPECT_EQ(m_hallMesh->GetTriangleCount(), 2u);
  // The undo has to bring back the navmesh's info as well as its triangles.
  EXPECT_NE(m_hallMesh->GetNavmeshInfo(), nullptr);
  EXPECT_TRUE(boxes.m_boxes.empty());
}

// Three navmeshes meet here: a marked one with a link, an unmarked one and a marked one without
// links. Just the last may be removed, whether the removal comes from the post-generation step or
// from the menu.
TEST_F(NavMeshGenerationCommandsTest, IslandRemovalTakesOnlyUnlinkedAutoGeneratedNavMeshes) {
  MessageBoxRecorder boxes;
  // The hall: a linked auto-generated navmesh; the cellar's is hand-made.
  for (NavMesh* navMesh : {m_hallMesh.Get(), m_cellarMesh.Get()}) {
    navMesh->EnsureNavMeshInfo();
    ASSERT_NE(navMesh->GetNavmeshInfo(), nullptr);
  }
  m_hallMesh->SetFinalized(true);
  // The hall's big navmesh leads into the cellar's.
  QXNavmeshInfo& linked = *m_hallMesh->GetNavmeshInfo();
  // The adjacency array holds form IDs and belongs to the info. The array and its count are set
  // separately and have to agree: one element, count 1.
  linked.m_adjacent = std::make_unique<uint32_t[]>(1);
  linked.m_adjacent[0] = m_cellarMesh->GetFormID();
  linked.m_adjacencyCount = 1;
  QXTArray<QRNObjectCELL*> generated;
  generated.Add(m_hall);
  // The step after an auto-generation run, and menu 40942 over every cell
  // (an undo step); each time a small unlinked auto-generated navmesh lies beside.
  uint32_t islandID = 0x6203;
  // Each pass makes its own island, 0x6203 and then 0x6204, because the first pass leaves its
  // island deleted and has no undo step to restore it.
  for (const bool fromMenu : {false, true}) {
    QXTSmartPointer<NavMesh> island = SquareNavMesh(*m_hall, islandID++);
    island->EnsureNavMeshInfo();
    ASSERT_NE(island->GetNavmeshInfo(), nullptr);
    island->SetFinalized(true);
    if (fromMenu) {
      ASSERT_TRUE(VLTRenderWindowNavMeshEditModule::RunMenuCommand(40942));
    } else {
      RunNavMeshPostGeneration(generated);
    }
    EXPECT_TRUE(island->IsDeleted()) << fromMenu;
    EXPECT_FALSE(m_hallMesh->IsDeleted()) << fromMenu;
    EXPECT_FALSE(m_cellarMesh->IsDeleted()) << fromMenu;
    // The post-generation call adds no step of its own; the menu command adds one. The first pass
    // therefore ends with 0 steps and the second with 1.
    EXPECT_EQ(m_module->GetUndoStack().GetStepCount(), fromMenu ? 1u : 0u) << fromMenu;
    if (!fromMenu) continue;
    ASSERT_TRUE(m_module->GetUndoStack().Undo());
    EXPECT_FALSE(island->IsDeleted());
    EXPECT_EQ(island->GetTriangleCount(), 2u);
  }
  EXPECT_TRUE(boxes.m_boxes.empty());
}

// Lays five cells in a row, one for each case, and checks the lists for the world space, then for
// a region, and then the two ways of deleting. The later parts build on what the earlier ones
// leave, so their order matters.
TEST(NavMeshAutoGenerationLists, HandChangedCellsKeepTheirNavMeshesAndRegionsListTheirCellsOnly) {
  HandlerTestScope handler(0x6000);
  QRN::GetNavMeshInfoMap();
  QRNWorldSpace world;
  struct CellCase {
    const char* name;
    bool navMesh;
    bool finalized;
    bool handChanged;
    int listedAutoGenOnly;  // 0 none, 1 new, 2 existing
    int listedAll;
  } cases[] = {
      {"without navmesh", false, false, false, 1, 1},
      {"auto-generated", true, true, false, 2, 2},
      {"hand-changed", true, true, true, 0, 0},
      {"edited by hand", true, false, false, 0, 2},
      {"outside the bounds", false, false, false, 0, 0},
  };
  constexpr uint32_t kCount = sizeof(cases) / sizeof(cases[0]);
  // The cells are locals whose addresses go into the world space, so each is taken out again at
  // the end of the test.
  QRNObjectCELL cells[kCount];
  for (uint32_t x = 0; x < kCount; ++x) {
    cells[x].SetInterior(false);
    cells[x].SetGridCoordinates(int32_t(x), 0);
    cells[x].SetFormID(0x6100 + x, false);
    ASSERT_TRUE(world.AddCell(&cells[x]));
    if (cases[x].navMesh) SquareNavMesh(cells[x], 0x6200 + x)->SetFinalized(cases[x].finalized);
    // This flag on the cell outranks the navmesh's mark: the hand-changed cell has a finalized
    // navmesh and is still listed in neither mode.
    if (cases[x].handChanged) cells[x].SetCellFlag(QRNObjectCELL::kCellFlagMoved, true);
  }
  // A cell is 4096 units wide. The bounds end at x 16384, so the cells at 0 to 3 lie inside, while
  // the fifth begins exactly at 16384 and is left out.
  world.SetBounds(0.0f, 0.0f, 4.0f * 4096.0f, 4096.0f);
  for (bool autoGenOnly : {true, false}) {
    QXTArray<QRNObjectCELL*> newCells;
    QXTArray<QRNObjectCELL*> existing;
    // The return value is not the number of listed cells: it is 5 in both passes, though 2 cells
    // are listed with the limit on and 3 with it off.
    EXPECT_EQ(VLTRenderWindowNavMeshEditModule::CollectAutoGenCellsInWorldSpace(&world, newCells, existing, autoGenOnly),
              int32_t(kCount));
    for (uint32_t x = 0; x < kCount; ++x) {
      SCOPED_TRACE(std::string(cases[x].name) + (autoGenOnly ? " (auto-generated only)" : ""));
      const int listed = newCells.Contains(&cells[x]) ? 1 : (existing.Contains(&cells[x]) ? 2 : 0);
      EXPECT_EQ(listed, autoGenOnly ? cases[x].listedAutoGenOnly : cases[x].listedAll);
    }
  }
  // A region lists the cells of its areas' range (x 0 to 2) that name it.
  QRNRegion region;
  region.SetWorldSpace(&world);
  QRNRegionPointList* area = region.AddArea();
  area->AppendPoint({100.0f, 100.0f});
  // The area spans x from 100 to 12188. Divided by 4096 that gives cells 0 to 2, so cell 3 is not
  // listed although it names the region too.
  area->AppendPoint({3.0f * 4096.0f - 100.0f, 100.0f});
  area->AppendPoint({3.0f * 4096.0f - 100.0f, 4000.0f});
  for (uint32_t x : {0u, 1u, 2u, 3u}) cells[x].GetRegionList(true)->AddRegion(&region);
  {
    QXTArray<QRNObjectCELL*> newCells;
    QXTArray<QRNObjectCELL*> existing;
    // Three cells are in range but two are listed: cell 0 as new and cell 1 as existing. Cell 2
    // counts towards the 3 and is passed over because it is hand-changed.
    EXPECT_EQ(VLTRenderWindowNavMeshEditModule::CollectAutoGenCellsInRegion(&region, newCells, existing, false), 3);
    ASSERT_EQ(newCells.GetSize(), 1u);
    EXPECT_EQ(newCells[0], &cells[0]);
    ASSERT_EQ(existing.GetSize(), 1u);
    EXPECT_EQ(existing[0], &cells[1]);
  }
  // Clearing the region's auto-generated navmeshes asks first.
  for (int answer : {IDNO, IDYES}) {
    MessageBoxRecorder boxes;
    // The answer has to be queued before the command runs, since the box is answered inside that
    // call.
    boxes.m_answers.push_back(answer);
    VLTRenderWindowNavMeshEditModule::ClearRegionNavMeshes(&region, true);
    ASSERT_EQ(boxes.m_boxes.size(), 1u);
    EXPECT_EQ(boxes.m_boxes[0].caption, "Clear NavMeshes?");
    EXPECT_EQ(boxes.m_boxes[0].text, "About to remove all autogenerated navmeshes from 1 cells. Continue?");
    EXPECT_EQ(cells[1].GetNavMeshArray().CountLiveNavMeshes(), answer == IDYES ? 0u : 1u);
  }
  // Deleting the navmeshes of listed cells passes over the hand-changed one.
  QXTArray<QRNObjectCELL*> both;
  both.Add(&cells[2]);
  both.Add(&cells[3]);
  VLTRenderWindowNavMeshEditModule::DeleteNavMeshesOfCells(both, true);
  EXPECT_EQ(cells[2].GetNavMeshArray().CountLiveNavMeshes(), 1u);
  EXPECT_EQ(cells[3].GetNavMeshArray().CountLiveNavMeshes(), 0u);
  // The region was declared after the cells and so is destroyed before them; its entry must leave
  // their lists first. The last cell was never given a region list here, hence the null check.
  for (QRNObjectCELL& cell : cells) {
    if (QRNRegionList* regions = cell.GetRegionList(false)) regions->Remove(&region);
    ReleaseNavMeshes(cell);
    world.RemoveCell(&cell);
    cell.SetWorldSpace(nullptr);
  }
  NavMeshAutoGeneration::Reset();
  QRN::DestroyNavMeshInfoMap();
}

namespace {

// The navmesh generation cell holding a chair's and a table's navmesh and
// collision boxes, and one reference without a primitive.
class ObjectNavMeshModeTest : public ::testing::Test {
 protected:
  // Builds the generation cell with two objects, each with a navmesh and a box. The module is
  // created last and starts outside the object mode; a test enters it when it needs to.
  void SetUp() override {
    handler->CreateDefaultObjects();
    QRN::Create();
    QRN::GetNavMeshInfoMap();
    m_cell = NavMesh::GetNavMeshGenCell(true);
    ASSERT_NE(m_cell, nullptr);
    m_chair = AddStatic("Chair");
    m_table = AddStatic("Table");
    m_chairMesh = ObjectNavMesh(m_chair);
    m_tableMesh = ObjectNavMesh(m_table);
    m_chairBox = AddReference(m_chair, true);
    m_tableBox = AddReference(m_table, true);
    // Has the chair as its base but no primitive, so entering the mode for the chair does not
    // treat it as one of the chair's boxes.
    m_plain = AddReference(m_chair, false);
    m_module = std::make_unique<BareNavMeshModule>();
  }
  void TearDown() override {
    m_module.reset();
    ReleaseNavMeshes(*m_cell);
    m_chairMesh = nullptr;
    m_tableMesh = nullptr;
    // Entering the mode takes this reference out of the cell without putting it on the set-aside
    // list. With no parent cell left to hold it, the fixture has to release it.
    if (m_plain->GetParentCell() == nullptr) QRNObjectREFR::Release(m_plain);
    NavGenMesh::Get().Clear();
    QRN::DestroyNavMeshInfoMap();
    QRN::Destroy();
  }
  QRNForm* AddStatic(const char* editorID) {
    auto* form = new QRNObjectSTAT();
    form->SetFormID(handler->GetNextID(), false);
    form->SetEditorID(editorID);
    handler->AddForm(form);
    return form;
  }
  // A navmesh belongs to an object through two things together: the object's form ID in its
  // generation list and the flag that makes the list count. A navmesh with the ID alone is treated
  // as nobody's.
  QXTSmartPointer<NavMesh> ObjectNavMesh(QRNForm* base) {
    QXTSmartPointer<NavMesh> navMesh = SquareNavMesh(*m_cell, handler->GetNextID());
    navMesh->SetFlagBit31(true);
    navMesh->AddGenerationID(base->GetFormID());
    return navMesh;
  }
  QRNObjectREFR* AddReference(QRNForm* base, bool box) {
    auto* reference = new QRNObjectREFR();
    reference->SetFormID(handler->GetNextID(), false);
    reference->SetBaseObject(base);
    if (box) {
      // The reference's extra data takes ownership of the primitive, and it is in place before the
      // cell receives the reference.
      reference->GetExtraDataList().AddPrimitive(
          std::make_unique<VLTPrimitiveBox>(NiPoint3(64.0f, 64.0f, 64.0f), VLTPrimitive::Colour{}));
    }
    m_cell->AddReference(reference);
    return reference;
  }
  bool CellHolds(const QRNObjectREFR* reference) const {
    for (uint32_t i = 0; i < m_cell->GetReferenceCount(); ++i) {
      if (m_cell->GetReferenceAt(i) == reference) return true;
    }
    return false;
  }
  // Compares pointers and does not look at the deleted mark, so a deleted navmesh that is still in
  // the cell counts as held.
  bool CellHolds(const NavMesh* navMesh) const {
    for (uint32_t i = 0; i < m_cell->GetNavMeshCount(); ++i) {
      if (m_cell->GetNavMeshAt(i) == navMesh) return true;
    }
    return false;
  }

  HandlerTestScope handler{0x6000};
  std::unique_ptr<BareNavMeshModule> m_module;
  QRNObjectCELL* m_cell = nullptr;
  QRNForm* m_chair = nullptr;
  QRNForm* m_table = nullptr;
  QXTSmartPointer<NavMesh> m_chairMesh;
  QXTSmartPointer<NavMesh> m_tableMesh;
  QRNObjectREFR* m_chairBox = nullptr;
  QRNObjectREFR* m_tableBox = nullptr;
  QRNObjectREFR* m_plain = nullptr;
};

}  // namespace

// Enters the mode for the chair, makes the kinds of change an edit can make, leaves, and checks
// that the chair's share is updated and the table's is returned unchanged.
TEST_F(ObjectNavMeshModeTest, TheCellHoldsOnlyTheObjectsNavMeshesAndMarkersUntilTheModeEnds) {
  QRNForm* marker = QRNBuiltInForms::Get(BuiltInForm::CollisionMarker);
  ASSERT_NE(marker, nullptr);
  m_module->EnterObjectNavMeshMode(m_chair);
  EXPECT_EQ(m_module->GetSelectionMode(), VLTRenderWindowNavMeshEditModule::kModeObjectNavMesh);
  // This value is static and not part of the module, so leaving the mode has to put it back to 0.
  EXPECT_EQ(VLTRenderWindowNavMeshEditModule::GetNewVertexFlags(), 1u);
  EXPECT_TRUE(CellHolds(m_chairMesh.Get()));
  EXPECT_FALSE(CellHolds(m_tableMesh.Get()));
  ASSERT_EQ(m_module->GetOtherNavMeshes().GetSize(), 1u);
  EXPECT_EQ(m_module->GetOtherNavMeshes()[0].Get(), m_tableMesh.Get());
  // The chair's box stays in the cell, but its base is swapped for the marker while the mode
  // lasts; leaving swaps the chair back in.
  EXPECT_EQ(m_chairBox->GetBaseObject(), marker);
  EXPECT_FALSE(CellHolds(m_tableBox));
  EXPECT_FALSE(CellHolds(m_plain));
  // Just the table's box is kept for putting back. The reference without a primitive is gone from
  // the cell and is not on this list either.
  ASSERT_EQ(m_module->GetSetAsideReferences().GetSize(), 1u);
  EXPECT_EQ(m_module->GetSetAsideReferences()[0], m_tableBox);
  // The object stands at the origin as a reference of its own.
  QXHandleRefPointer<QRNObjectREFR> object;
  QXPointerHandle<QRNObjectREFR> handle = m_module->GetObjectReference();
  // Besides proving that the handle resolves, the smart pointer keeps the reference alive, so it
  // can still be compared after the mode has removed it from the cell.
  ASSERT_TRUE(QXPointerHandleManagerInterface<QRNObjectREFR>::GetSmartPointer(handle, object));
  EXPECT_EQ(object->GetBaseObject(), m_chair);
  EXPECT_TRUE(CellHolds(object.Get()));

  // An edit makes a new navmesh and empties another.
  QXTSmartPointer<NavMesh> added = SquareNavMesh(*m_cell, handler->GetNextID());
  QXTSmartPointer<NavMesh> emptied = ObjectNavMesh(m_chair);
  emptied->Clear();
  m_module->LeaveObjectNavMeshMode();
  EXPECT_EQ(m_module->GetSelectionMode(), VLTRenderWindowNavMeshEditModule::kModeEditing);
  EXPECT_EQ(VLTRenderWindowNavMeshEditModule::GetNewVertexFlags(), 0u);
  EXPECT_EQ(m_module->GetObjectBase(), nullptr);
  // The emptied navmesh is among those still held: it is marked deleted and stays in the cell.
  for (NavMesh* navMesh : {m_chairMesh.Get(), m_tableMesh.Get(), added.Get(), emptied.Get()}) {
    EXPECT_TRUE(CellHolds(navMesh));
  }
  EXPECT_TRUE(added->HasGenerationID(m_chair->GetFormID()));
  EXPECT_NE(added->GetFlags() & NavMesh::kFlagGenerationCell, 0u);
  EXPECT_FALSE(added->IsDeleted());
  EXPECT_TRUE(emptied->IsDeleted());
  // The chair's ID goes to navmeshes that were in the cell during the mode, not to those set
  // aside.
  EXPECT_FALSE(m_tableMesh->HasGenerationID(m_chair->GetFormID()));
  EXPECT_EQ(m_chairBox->GetBaseObject(), m_chair);
  EXPECT_TRUE(CellHolds(m_tableBox));
  EXPECT_EQ(m_tableBox->GetBaseObject(), m_table);
  EXPECT_FALSE(CellHolds(object.Get()));
  EXPECT_TRUE(m_module->GetSetAsideReferences().IsEmpty());
  EXPECT_TRUE(m_module->GetOtherNavMeshes().IsEmpty());
}

TEST_F(ObjectNavMeshModeTest, TheObjectWindowNavMeshColumnSaysWhetherTheObjectHasANavMeshOrAReferenceThere) {
  QRNForm* rock = AddStatic("Rock");
  ObjectNavMesh(rock);
  QRNForm* lamp = AddStatic("Lamp");
  AddReference(lamp, false);
  QRNForm* crate = AddStatic("Crate");
  QXTSmartPointer<NavMesh> unflagged = SquareNavMesh(*m_cell, handler->GetNextID());
  unflagged->AddGenerationID(crate->GetFormID());  // the list counts only with the navmesh's list flag
  QRNForm* bare = AddStatic("Bare");
  auto* activator = new QRNObjectACTI();
  activator->SetFormID(handler->GetNextID(), false);
  handler->AddForm(activator);
  // The reference is built in a lambda called on the spot. It gives the activator a reference in
  // the cell, which earns the lamp a minus, yet the activator's column stays blank.
  m_cell->AddReference([&] {
    auto* reference = new QRNObjectREFR();
    reference->SetFormID(handler->GetNextID(), false);
    reference->SetBaseObject(activator);
    return reference;
  }());
  const auto text = [](const QRNForm* form) {
    // Starts as "x" so that an empty result shows the function wrote an empty text and did not
    // just leave the buffer alone.
    char buffer[16] = "x";
    GetObjectWindowCellText(form, 109, buffer, sizeof(buffer));
    return std::string(buffer);
  };
  const struct {
    const QRNForm* form;
    // A plus stands for a navmesh, a minus for a reference, and both together for both. The chair
    // has a navmesh and a box, the rock a navmesh, the lamp a reference.
    const char* expected;
  } cases[] = {{m_chair, "+/-"}, {rock, "+"}, {lamp, "-"}, {crate, ""}, {bare, ""}, {activator, ""}};
  for (const auto& entry : cases) EXPECT_EQ(text(entry.form), entry.expected) << entry.form->GetFormEditorID();

  // While the chair's navmesh is edited, the module holds the others' navmeshes and references aside.
  m_module->EnterObjectNavMeshMode(m_chair);
  ASSERT_FALSE(CellHolds(m_tableMesh.Get()));
  ASSERT_FALSE(CellHolds(m_tableBox));
  // The table's things are out of the cell at this point, so the answer cannot come from the cell
  // alone; it has to take in what the module holds aside.
  EXPECT_EQ(text(m_table), "+/-");
  EXPECT_EQ(text(rock), "+");
  EXPECT_EQ(text(m_chair), "+/-");
  m_module->LeaveObjectNavMeshMode();
  EXPECT_EQ(text(m_table), "+/-");
}

// OnSaveBegin and OnSaveEnd work as a pair: the first leaves the mode, the second enters it again
// for the same object. The test runs the pair once in order and once with the object's reference
// missing.
TEST_F(ObjectNavMeshModeTest, ASaveLeavesAndReentersTheModeAndReportsALostObjectReference) {
  m_module->EnterObjectNavMeshMode(m_chair);
  const uint32_t first = m_module->GetObjectReference().GetValue();
  ASSERT_NE(first, 0u);
  {
    ReportCapture capture;
    m_module->OnSaveBegin();
    // During the save the cell holds what it holds outside the mode.
    EXPECT_EQ(m_module->GetSelectionMode(), VLTRenderWindowNavMeshEditModule::kModeEditing);
    EXPECT_TRUE(CellHolds(m_tableMesh.Get()));
    EXPECT_TRUE(CellHolds(m_tableBox));
    EXPECT_EQ(m_chairBox->GetBaseObject(), m_chair);
    m_module->OnSaveEnd();
    EXPECT_TRUE(capture.m_reports.empty());
  }
  EXPECT_EQ(m_module->GetSelectionMode(), VLTRenderWindowNavMeshEditModule::kModeObjectNavMesh);
  EXPECT_EQ(m_module->GetObjectBase(), m_chair);
  EXPECT_FALSE(CellHolds(m_tableMesh.Get()));
  // The object's reference gone from under the mode is reported; the save goes on.
  QXPointerHandle<QRNObjectREFR> handle = m_module->GetObjectReference();
  QXHandleRefPointer<QRNObjectREFR> object;
  ASSERT_TRUE(QXPointerHandleManagerInterface<QRNObjectREFR>::GetSmartPointer(handle, object));
  // Out of the cell, then the local pointer dropped, then the handle destroyed: after this the
  // handle the module still holds leads to nothing.
  m_cell->RemoveReference(object.Get());
  object = nullptr;
  QXPointerHandleManagerInterface<QRNObjectREFR>::DestroyHandle(handle);
  {
    ReportCapture capture;
    m_module->OnSaveBegin();
    ASSERT_EQ(capture.m_reports.size(), 1u);
    EXPECT_EQ(capture.m_reports[0].m_text, "In Object Navmeshing mode without a valid reference or base object.");
    m_module->OnSaveEnd();
  }
  EXPECT_EQ(m_module->GetSelectionMode(), VLTRenderWindowNavMeshEditModule::kModeObjectNavMesh);
  // Leaving puts the table's navmesh and box back into the cell, where the fixture's teardown
  // expects to find them.
  m_module->LeaveObjectNavMeshMode();
}

TEST_F(ObjectNavMeshModeTest, TheImportDialogListsTheOtherObjectsAndCopiesTheirNavMeshesAndMarkers) {
  m_module->EnterObjectNavMeshMode(m_chair);
  // This dialog is not modal: the call returns with the window open, so the test sends it messages
  // directly and needs no script.
  m_module->OpenImportDialog();
  HWND dialog = m_module->GetImportDialog();
  ASSERT_NE(dialog, nullptr);
  HWND combo = GetDlgItem(dialog, kObjectNavMeshImportCombo);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kObjectNavMeshImportPositiveBox), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kObjectNavMeshImportNegativeBox), BST_CHECKED);
  // The table's navmesh and box name it once.
  ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 1);
  char text[64] = {};
  SendMessageA(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Table");
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
  // Without both boxes nothing is offered.
  for (int box : {kObjectNavMeshImportPositiveBox, kObjectNavMeshImportNegativeBox}) {
    CheckDlgButton(dialog, box, BST_UNCHECKED);
    // CheckDlgButton changes the box without notifying the dialog, so the click has to be sent by
    // hand for the list to be rebuilt.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(box, BN_CLICKED), 0);
  }
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
  for (int box : {kObjectNavMeshImportPositiveBox, kObjectNavMeshImportNegativeBox}) {
    CheckDlgButton(dialog, box, BST_CHECKED);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(box, BN_CLICKED), 0);
  }
  // Taken just before OK, so that exactly one more reference afterwards is the copied box.
  const uint32_t references = m_cell->GetReferenceCount();
  PressOK(dialog);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(m_module->GetImportDialog(), nullptr);
  // The navmesh is the table's own object, back in the cell. The box differs: a new reference
  // comes in and the original stays set aside.
  EXPECT_TRUE(CellHolds(m_tableMesh.Get()));
  ASSERT_EQ(m_cell->GetReferenceCount(), references + 1);
  QRNObjectREFR* copy = m_cell->GetReferenceAt(m_cell->GetReferenceCount() - 1);
  EXPECT_NE(copy, m_tableBox);
  EXPECT_EQ(copy->GetBaseObject(), QRNBuiltInForms::Get(BuiltInForm::CollisionMarker));
  EXPECT_NE(copy->GetExtraDataList().GetPrimitive(), nullptr);
  m_module->LeaveObjectNavMeshMode();
  // The copied box is now the chair's.
  EXPECT_EQ(copy->GetBaseObject(), m_chair);
  EXPECT_EQ(m_tableBox->GetBaseObject(), m_table);
}

// All three references get the marker as base, so the primitive alone decides: the chair's box
// counts, the table's line does not, and neither does the reference without a primitive.
TEST_F(ObjectNavMeshModeTest, CuttersAreTheCollisionMarkersWithABoxSphereOrPlaneAndShowUnderTheRender) {
  ScopedNavMeshRender render;
  QRNForm* marker = QRNBuiltInForms::Get(BuiltInForm::CollisionMarker);
  m_chairBox->SetBaseObject(marker);
  m_tableBox->SetBaseObject(marker);
  m_tableBox->GetExtraDataList().RemovePrimitive();
  m_tableBox->GetExtraDataList().AddPrimitive(std::make_unique<VLTPrimitiveLine>(64.0f, VLTPrimitive::Colour{}));
  m_plain->SetBaseObject(marker);
  NavCutterCollector collector;
  EXPECT_EQ(collector.CollectCell(m_cell), 1u);
  // The result counts newly added references. A second pass over the same cell finds the box
  // already collected, gives 0 and leaves the list at one entry.
  EXPECT_EQ(collector.CollectCell(m_cell), 0u);
  ASSERT_EQ(collector.GetReferences().GetSize(), 1u);
  EXPECT_EQ(collector.GetReferences()[0], m_chairBox);

  m_chairBox->SetPosition({100.0f, 200.0f, 300.0f});
  NavMeshRender::ShowCutters(collector.GetReferences());
  ASSERT_TRUE(NavMeshRender::AreCuttersShown());
  NiNode* cutters = NavMeshRender::GetSingleton()->GetCutterNode();
  ASSERT_NE(cutters, nullptr);
  EXPECT_EQ(cutters->GetParent(), NavMeshRender::GetSingleton()->GetRoot());
  ASSERT_EQ(cutters->GetChildCount(), 1u);
  // The node on display hangs under the cutter node and is not stored in the reference's
  // primitive, so showing cutters leaves the reference as it was.
  EXPECT_EQ(m_chairBox->GetExtraDataList().GetPrimitive()->GetNode(), nullptr);
  NavMeshRender::HideCutters();
  EXPECT_FALSE(NavMeshRender::AreCuttersShown());
  // The bases were changed by hand here and not by the mode, so nothing else would put them back.
  m_chairBox->SetBaseObject(m_chair);
  m_tableBox->SetBaseObject(m_table);
  m_plain->SetBaseObject(m_chair);
}

TEST(ReRecastJob, TheCellsLiveNavMeshesBecomeRecastsInputInItsFrame) {
  HandlerTestScope handler(0x6000);
  QRN::GetNavMeshInfoMap();
  QRNObjectCELL cell;
  cell.SetInterior(true);
  QXTSmartPointer<NavMesh> first = SquareNavMesh(cell, 0x6301);
  QXTSmartPointer<NavMesh> deleted = SquareNavMesh(cell, 0x6302);
  // Placed between the two live navmeshes, so that a mistake in skipping it would show: the input
  // would hold 12 points and 18 indices and the second navmesh's offset would be 8.
  deleted->SetDeleted(true);
  QXTSmartPointer<NavMesh> second = SquareNavMesh(cell, 0x6303);
  *const_cast<NiPoint3*>(second->GetVertex(2)) = NiPoint3(512.0f, 512.0f, 40.0f);
  RecastConfig config;
  ReRecast job(config, &cell, 35.0f);
  EXPECT_TRUE(job.AllWalkable);
  EXPECT_EQ(job.GetCell(), &cell);
  EXPECT_EQ(job.GetAgentRadius(), 35.0f);
  job.FillInput();
  // Two live squares of 4 points and 2 triangles each give 8 points and 12 indices.
  ASSERT_EQ(job.InputVertices.GetSize(), 8u);
  ASSERT_EQ(job.InputIndices.GetSize(), 12u);
  // (x, y, z) goes in as (x, z, -y); the second navmesh's indices follow the first's points.
  EXPECT_EQ(job.InputVertices[6], NiPoint3(512.0f, 40.0f, -512.0f));
  // Here i / 3 picks the triangle and i % 3 its corner, so i = 4 is corner 1 of triangle 1. The
  // second navmesh's indices start at 6 and are raised by the first's 4 points.
  for (uint32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(job.InputIndices[i], first->GetTriangle(i / 3)->vertices[i % 3]);
    EXPECT_EQ(job.InputIndices[6 + i], 4u + second->GetTriangle(i / 3)->vertices[i % 3]);
  }
  job.FreeBuffers();
  ReleaseNavMeshes(cell);
  QRN::DestroyNavMeshInfoMap();
}
