// The render window's navmesh edit module over navmeshes built in code: its
// mode table, its undo stack (steps, masks, the 30-step limit), the
// selectable flags, its hotkey rows and its status texts.

#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/Pathfinding/EditorNavMesh.h"
#include "Mondrel/Pathfinding/NavMeshEditEdge.h"
#include "Mondrel/Pathfinding/NavMeshEditTriangle.h"
#include "Mondrel/Pathfinding/NavMeshEditVertex.h"
#include "Mondrel/misc/RenderWindow/HotkeyRegistry.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/Pathfinding/NavMeshEditingManager.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXPathfinding/QXNavmeshTriangle.h"
#include "Mondrel/Pathfinding/NavMeshRenderTestSupport.h"

namespace {

// The module without its windows, as the tool windows' tests use it.
class BareNavMeshModule : public VLTRenderWindowNavMeshEditModule {
 public:
  // The module is made active by its constructor and inactive by its destructor, so a test holds
  // at most one of these at a time: a second one would take the place of the first and leave no
  // active module when it went.
  BareNavMeshModule() { SetActive(this); }
  ~BareNavMeshModule() override {
    // Path testing made the program-wide walkable overlay; later tests expect none.
    ReleaseWalkableOverlay();
    SetActive(nullptr);
  }
};

// One square of two triangles.
QXTSmartPointer<NavMesh> MakeSquare() {
  // Corners run counterclockwise from (0, 0). Both triangles share the diagonal 0-2, and the
  // relinking waits until both exist because triangle 0's neighbour is triangle 1.
  QXTSmartPointer<NavMesh> navMesh(new NavMesh());
  navMesh->AddVertex(NiPoint3(0.0f, 0.0f, 0.0f));
  navMesh->AddVertex(NiPoint3(100.0f, 0.0f, 0.0f));
  navMesh->AddVertex(NiPoint3(100.0f, 100.0f, 0.0f));
  navMesh->AddVertex(NiPoint3(0.0f, 100.0f, 0.0f));
  navMesh->AddTriangleOriented(0, 1, 2);
  navMesh->AddTriangleOriented(0, 2, 3);
  for (uint32_t t = 0; t < navMesh->GetTriangleCount(); ++t) navMesh->RelinkTriangle(uint16_t(t));
  return navMesh;
}

// Gives each test a fresh square with one edit object per vertex and triangle, and puts the
// program-wide state back afterwards.
class NavMeshEditModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both answers have to be taken before the Create calls below. TearDown uses them to remove
    // the info map and the manager only if they were absent at the start.
    m_hadInfoMap = QRN::GetNavMeshInfoMapIfExists() != nullptr;
    m_ownsManager = !NavMeshEditingManager::HasSingleton();
    NavMeshEditingManager::Create();
    EditorNavMesh::Create();
    m_set = EditorNavMesh::GetSingleton();
    m_navMesh = MakeSquare();
    m_set->CreateVertexObject(m_navMesh.Get(), 0, false);
    for (uint16_t v = 1; v < 4; ++v) m_set->CreateVertexObject(m_navMesh.Get(), v, false);
    m_set->CreateTriangleObjectForIndex(m_navMesh.Get(), 0, nullptr, false);
    m_set->CreateTriangleObjectForIndex(m_navMesh.Get(), 1, nullptr, false);
  }
  void TearDown() override {
    // The module is a member and outlives TearDown, so its selection and undo steps are emptied
    // here, while the edit objects they may refer to still exist; Shutdown comes after.
    m_module.GetSelection().Clear(true);
    m_module.GetUndoStack().Clear();
    EditorNavMesh::Shutdown();
    if (m_ownsManager) NavMeshEditingManager::Destroy();
    m_navMesh = nullptr;
    // The new vertex flags and the selectable flags are static, so a value left by one test would
    // reach the next.
    VLTRenderWindowNavMeshEditModule::SetNewVertexFlags(0);
    VLTRenderWindowNavMeshEditModule::ResetSelectableFlags();
    if (!m_hadInfoMap) QRN::DestroyNavMeshInfoMap();
  }
  // Looks the object up by index on each call, so a test that undoes or rebuilds something gets
  // the object registered now and not an old pointer.
  NavMeshEditVertex* Vertex(uint32_t i) const { return m_set->FindVertexObject(m_navMesh.Get(), uint16_t(i)); }
  NavMeshEditTriangle* Triangle(uint32_t i) const { return m_set->FindTriangleObject(m_navMesh.Get(), uint16_t(i)); }

  // Constructed with the fixture, so it is already the active module when SetUp runs and stays so
  // until after TearDown.
  BareNavMeshModule m_module;
  EditorNavMesh* m_set = nullptr;
  QXTSmartPointer<NavMesh> m_navMesh;
  bool m_ownsManager = false;
  bool m_hadInfoMap = false;
};

}  // namespace

TEST_F(NavMeshEditModuleTest, ModesFollowTheTableAndASaveLeavesAndReentersObjectMode) {
  HandlerTestScope handler;
  auto* genCell = new QRNObjectCELL();
  genCell->SetInterior(true);
  // The ID is what matters here: a change to the cell with this form ID keeps the object navmesh
  // mode, as the first OnCellChanged below expects.
  genCell->SetFormID(VLTRenderWindowNavMeshEditModule::kObjectNavMeshCellID, false);
  handler->AddForm(genCell);
  auto* otherCell = new QRNObjectCELL();
  otherCell->SetInterior(true);
  otherCell->SetFormID(handler->GetNextID(), false);
  handler->AddForm(otherCell);

  EXPECT_EQ(m_module.GetSelectionMode(), VLTRenderWindowNavMeshEditModule::kModeEditing);
  // The cell stands in as the base object. Entering the mode also changes the flags given to new
  // vertices from 0 to 1, so the checks follow mode and flags together.
  m_module.EnterObjectNavMeshMode(otherCell);
  EXPECT_EQ(m_module.GetSelectionMode(), VLTRenderWindowNavMeshEditModule::kModeObjectNavMesh);
  EXPECT_EQ(VLTRenderWindowNavMeshEditModule::GetNewVertexFlags(), 1u);
  m_module.OnCellChanged(genCell);  // the object navmesh cell keeps mode 1
  EXPECT_EQ(m_module.GetSelectionMode(), VLTRenderWindowNavMeshEditModule::kModeObjectNavMesh);
  // A save is a pair of calls: the first falls back to editing mode with flags 0, the second
  // returns to the mode with the same base object. The base must therefore survive the time in
  // between.
  m_module.OnSaveBegin();
  EXPECT_EQ(m_module.GetSelectionMode(), VLTRenderWindowNavMeshEditModule::kModeEditing);
  EXPECT_EQ(VLTRenderWindowNavMeshEditModule::GetNewVertexFlags(), 0u);
  m_module.OnSaveEnd();
  EXPECT_EQ(m_module.GetSelectionMode(), VLTRenderWindowNavMeshEditModule::kModeObjectNavMesh);
  EXPECT_EQ(m_module.GetObjectBase(), otherCell);
  // This cell is also the current base object, yet it ends the mode, because its form ID is not
  // that of the object navmesh cell.
  m_module.OnCellChanged(otherCell);  // any other cell leaves it
  EXPECT_EQ(m_module.GetSelectionMode(), VLTRenderWindowNavMeshEditModule::kModeEditing);
  EXPECT_EQ(VLTRenderWindowNavMeshEditModule::GetNewVertexFlags(), 0u);
  EXPECT_EQ(m_module.GetObjectBase(), nullptr);

  // Path testing goes through the selection mode both ways; a save outside mode 1 enters nothing.
  m_module.SetSelectionMode(VLTRenderWindowNavMeshEditModule::kModePathTest);
  EXPECT_EQ(m_module.GetSelectionMode(), VLTRenderWindowNavMeshEditModule::kModePathTest);
  m_module.OnSaveBegin();
  m_module.OnSaveEnd();
  EXPECT_EQ(m_module.GetSelectionMode(), VLTRenderWindowNavMeshEditModule::kModePathTest);
  m_module.SetSelectionMode(VLTRenderWindowNavMeshEditModule::kModeEditing);
  EXPECT_EQ(m_module.GetSelectionMode(), VLTRenderWindowNavMeshEditModule::kModeEditing);
}

TEST_F(NavMeshEditModuleTest, UndoMasksRecordTheirKindsAndRestoreThem) {
  struct Case {
    uint32_t mask;
    bool recorded;
    bool vertexRestored;
    bool triangleRestored;
  };
  // Each mask decides which kinds a step stores. With kMaskTrianglesOnly, for example, there is a
  // step to undo, but the vertex keeps the flag it was given after the push.
  const Case cases[] = {
      {NavMeshUndoStack::kMaskAll, true, true, true},
      {NavMeshUndoStack::kMaskTrianglesOnly, true, false, true},
      {NavMeshUndoStack::kMaskVerticesOnly, true, true, false},
      {NavMeshUndoStack::kMaskNothing, false, false, false},
  };
  NavMeshSelection& selection = m_module.GetSelection();
  NavMeshUndoStack& undo = m_module.GetUndoStack();
  for (const Case& item : cases) {
    SCOPED_TRACE(item.mask);
    selection.Clear(true);
    undo.Clear();
    // The case before may have left flags behind, since a kind outside its mask is not restored.
    // Both bits are cleared so that each case starts from 0.
    Vertex(1)->SetFlags(0);
    m_navMesh->GetTriangle(0)->flags &= ~0x40u;
    ASSERT_TRUE(selection.Add(Vertex(1)));
    ASSERT_TRUE(selection.Add(Triangle(0)));
    // The push has to come before the change: the step holds the state at the time of the push.
    undo.PushSelection(selection, item.mask);
    EXPECT_EQ(undo.GetStepCount(), item.recorded ? 1u : 0u);
    Vertex(1)->SetFlags(NavMeshEditVertex::kFlagPNAM);
    m_navMesh->GetTriangle(0)->flags |= 0x40u;
    // Undo reports whether there was a step, so it returns false for kMaskNothing.
    EXPECT_EQ(undo.Undo(), item.recorded);
    EXPECT_EQ(Vertex(1)->GetFlags(), item.vertexRestored ? 0u : NavMeshEditVertex::kFlagPNAM);
    EXPECT_EQ(m_navMesh->GetTriangle(0)->flags & 0x40u, item.triangleRestored ? 0u : 0x40u);
  }
  // An empty selection records nothing.
  selection.Clear(false);
  undo.PushSelection(selection, NavMeshUndoStack::kMaskAll);
  EXPECT_EQ(undo.GetStepCount(), 0u);
}

TEST_F(NavMeshEditModuleTest, AThirtyFirstStepDropsTheOldestAndANavMeshStepRestoresTheWholeNavMesh) {
  NavMeshSelection& selection = m_module.GetSelection();
  NavMeshUndoStack& undo = m_module.GetUndoStack();
  selection.Add(Vertex(2));
  // The bound is inclusive, so this pushes 31 steps. Step i stores flags i and the vertex then
  // gets i + 1, which lets the flags tell which step was undone.
  for (uint32_t i = 0; i <= NavMeshUndoStack::kMaxSteps; ++i) {
    undo.PushSelection(selection, NavMeshUndoStack::kMaskVerticesOnly);
    Vertex(2)->SetFlags(i + 1);
  }
  EXPECT_EQ(undo.GetStepCount(), NavMeshUndoStack::kMaxSteps);
  // Undo returns false on an empty stack, which ends the loop. The flags go from 31 down to 30, 29
  // and so on to 1.
  while (undo.Undo()) {
  }
  // The step that held flags 0 was dropped: the oldest left holds 1.
  EXPECT_EQ(Vertex(2)->GetFlags(), 1u);

  // The loop above emptied the stack, so this is its sole step. One undo has to take back both the
  // added fifth vertex and the changed triangle flag.
  undo.PushNavMesh(m_navMesh.Get());
  EXPECT_TRUE(undo.IsNewestNavMeshStep());
  m_navMesh->AddVertex(NiPoint3(50.0f, 50.0f, 0.0f));
  m_navMesh->GetTriangle(1)->flags |= 0x200u;
  ASSERT_TRUE(undo.Undo());
  EXPECT_EQ(m_navMesh->GetVertexCount(), 4u);
  EXPECT_EQ(m_navMesh->GetTriangle(1)->flags & 0x200u, 0u);
  // Vertex 2 was selected at the start of the test; undoing a navmesh step is expected to leave no
  // selection behind.
  EXPECT_TRUE(m_module.GetSelection().IsEmpty());
}

TEST_F(NavMeshEditModuleTest, SwitchedOffKindsAreNotSelectable) {
  // The edges came into being with the two triangle objects in SetUp; vertex 0 is a corner of
  // both.
  const NavMeshEditObject* edge = Vertex(0)->GetEdges()[0];
  EXPECT_TRUE(VLTRenderWindowNavMeshEditModule::IsSelectable(Triangle(0)));
  m_module.SetTrianglesSelectable(false);
  EXPECT_FALSE(VLTRenderWindowNavMeshEditModule::IsSelectable(Triangle(0)));
  EXPECT_TRUE(VLTRenderWindowNavMeshEditModule::IsSelectable(Vertex(0)));
  m_module.SetVerticesSelectable(false);
  m_module.SetEdgeSelectMode(false);
  EXPECT_FALSE(VLTRenderWindowNavMeshEditModule::IsSelectable(Vertex(0)));
  EXPECT_FALSE(VLTRenderWindowNavMeshEditModule::IsSelectable(edge));
  EXPECT_EQ(VLTRenderWindowNavMeshEditModule::GetPickedEditObject(nullptr), nullptr);
  // The instance getters below read the static flags, so the static reset shows through the
  // module.
  VLTRenderWindowNavMeshEditModule::ResetSelectableFlags();
  EXPECT_TRUE(m_module.AreTrianglesSelectable() && m_module.AreVerticesSelectable() && m_module.IsEdgeSelectMode());
}

TEST_F(NavMeshEditModuleTest, TheSelectionCentreAveragesEveryUseOfAVertex) {
  NavMeshSelection& selection = m_module.GetSelection();
  NiPoint3 centre(-1.0f, -1.0f, -1.0f);
  // An empty selection has radius 0, with no division by a zero count showing in the result.
  EXPECT_EQ(selection.GetCentre(nullptr, centre), 0.0f);
  selection.Add(Triangle(0));  // (0,0) (100,0) (100,100)
  selection.Add(Vertex(2));    // (100,100) again
  // The corner (100, 100) counts twice, once through the triangle and once by itself: x is (0 +
  // 100 + 100 + 100) / 4 = 75 and y is (0 + 0 + 100 + 100) / 4 = 50. Counting it once would give
  // 66.7 and 33.3.
  const float radius = selection.GetCentre(nullptr, centre);
  EXPECT_FLOAT_EQ(centre.x, 75.0f);
  EXPECT_FLOAT_EQ(centre.y, 50.0f);
  EXPECT_FLOAT_EQ(radius, std::sqrt(25.0f * 25.0f + 50.0f * 50.0f));
  EXPECT_TRUE(selection.Contains(Vertex(2)));
  EXPECT_EQ(Vertex(2)->GetState(), NavMeshEditObject::kStateSelected);
  selection.Clear(true);
  EXPECT_EQ(Vertex(2)->GetState(), NavMeshEditObject::kStateNormal);
}

TEST_F(NavMeshEditModuleTest, EditObjectsCoverTheCellsAroundTheCellAndUnhidingOnlyTheVisitedOnes) {
  ScopedNavMeshRender render;
  // Removes the objects of SetUp's square, so the counts below come from this test's cells alone.
  m_set->Clear(false);
  NavMeshRender::SetShown(true);
  HandlerTestScope handler;
  auto* world = new QRNWorldSpace();
  world->SetFormID(handler->GetNextID(), false);
  handler->AddForm(world);
  // With 5 grids loaded the cells up to two away count: (2, 0) does, (3, 0) does not.
  QXTSmartPointer<NavMesh> navMeshes[3];
  QRNObjectCELL* cells[3] = {};
  const int32_t columns[3] = {0, 2, 3};
  for (int i = 0; i < 3; ++i) {
    auto* cell = new QRNObjectCELL();
    cell->SetFormID(handler->GetNextID(), false);
    cell->SetWorldSpace(world);
    cell->SetGridCoordinates(columns[i], 0);
    handler->AddForm(cell);
    world->AddCell(cell);
    cells[i] = cell;
    navMeshes[i] = MakeSquare();
    cell->GetNavMeshArray().AddNavMesh(navMeshes[i], false);
    // Just the centre cell's navmesh starts visible.
    navMeshes[i]->SetHidden(i != 0);
  }
  QRNObjectCELL* centre = cells[0];
  m_module.RefreshEditorNavMeshes(centre, false, false);
  EXPECT_EQ(m_set->GetTriangles().GetSize(), 2u);  // the hidden ones get none
  // With the last argument true, the navmesh of cell (2, 0) is unhidden and adds its two triangles
  // to the centre's two. Cell (3, 0) is not visited, so its navmesh stays hidden.
  m_module.RefreshEditorNavMeshes(centre, false, true);
  EXPECT_EQ(m_set->GetTriangles().GetSize(), 4u);
  EXPECT_FALSE(navMeshes[1]->IsHidden());
  EXPECT_TRUE(navMeshes[2]->IsHidden());
  // The single cell view builds the current cell only.
  m_module.ToggleSingleCellView();
  // The navmesh of (2, 0) is visible by now, so the drop from 4 to 2 is due to the single cell
  // view and not to hiding.
  m_module.RefreshEditorNavMeshes(centre, false, false);
  EXPECT_EQ(m_set->GetTriangles().GetSize(), 2u);
  m_module.ToggleSingleCellView();
  m_module.RefreshEditorNavMeshes(centre, false, false);
  ASSERT_EQ(m_set->GetTriangles().GetSize(), 4u);
  // Hiding goes by the selected triangles' navmeshes only.
  m_module.GetSelection().Add(m_set->GetTriangles()[0]);
  // Read before the call, so the check does not depend on the triangle object outliving it.
  NavMesh* selectedNavMesh = m_set->GetTriangles()[0]->GetNavMesh();
  m_module.HideSelectedNavMeshes();
  EXPECT_TRUE(selectedNavMesh->IsHidden());
  EXPECT_TRUE(m_module.GetSelection().IsEmpty());
  // The set is emptied before the navmesh pointers are let go, so no edit object is left pointing
  // at a released navmesh.
  NavMeshRender::SetShown(false);
  m_set->Clear(false);
  for (QXTSmartPointer<NavMesh>& navMesh : navMeshes) navMesh = nullptr;
}

TEST(NavMeshEditModuleTexts, SelectionCountsReadAsTheStatusBarShowsThem) {
  struct Case {
    uint32_t triangles, edges, vertices;
    const char* text;
  };
  // The three parts are joined by single spaces even when one is empty: no edges leaves two spaces
  // between "1 tri" and "2 verts", and edges alone have a space on both sides. With nothing
  // selected another text takes their place.
  const Case cases[] = {
      {0, 0, 0, "镜头"},
      {1, 0, 2, "1 tri  2 verts"},
      {2, 1, 1, "2 tris 1 edge 1 vert"},
      {0, 3, 0, " 3 edges "},
  };
  for (const Case& item : cases) {
    char text[64];
    VLTRenderWindowNavMeshEditModule::FormatSelectionStatus(item.triangles, item.edges, item.vertices, text,
                                                            sizeof(text));
    EXPECT_STREQ(text, item.text);
  }
}

TEST(NavMeshEditModuleTexts, TheCellTextCountsNavMeshesWithTriangles) {
  HandlerTestScope handler;
  auto* cell = new QRNObjectCELL();
  cell->SetInterior(true);
  cell->SetFormID(0x1234, false);
  handler->AddForm(cell);
  // The square brings two triangles and the second navmesh none, so the text counts one navmesh.
  // Its plural is fixed, and the form ID is padded to eight hex digits.
  cell->GetNavMeshArray().AddNavMesh(MakeSquare().Get(), false);
  cell->GetNavMeshArray().AddNavMesh(new NavMesh(), false);
  char text[128];
  VLTRenderWindowNavMeshEditModule::FormatCellStatus(*cell, text, sizeof(text));
  EXPECT_STREQ(text, "Cell 00001234 with 1 NavMeshes and 2 total Triangles");
}

TEST(NavMeshEditModuleFactory, MakesTheNavMeshModuleByNameAndItsRowsReplaceTheBaseKeys) {
  const VLTRenderWindowEditModuleFactory* factory = VLTRenderWindowEditModuleManager::FindFactory("NavMeshEditModule");
  ASSERT_EQ(factory, &VLTRenderWindowNavMeshEditModuleFactory::Get());
  EXPECT_TRUE(factory->CanBeCurrent());
  EXPECT_FALSE(factory->CanBeOverlay());
  BareNavMeshModule module;
  module.RegisterHotkeys();
  struct Case {
    uint8_t key;
    bool shift, ctrl, alt;
    const char* name;
  };
  // The same key appears with different modifiers, because the lookup matches key, Shift, Ctrl and
  // Alt together.
  const Case cases[] = {
      {'H', false, false, false, "HKFunc_HideSelectedNavMeshes"},
      {'H', false, true, false, "HKFunc_UnhideAllNavMeshes"},
      {'W', false, false, false, "HKFunc_ChangeDrawMode"},
      {'W', false, true, true, "HKFunc_FlagWaterTris"},
      {VK_TAB, false, true, false, "HKFunc_RotateDoubleVertexSelectionWithControlKey"},
      {'N', true, true, false, "HKFunc_ShowNavCutters"},
  };
  for (const Case& item : cases) {
    // The lookup goes from key to function and from function to row. A missing function gives a
    // null row, so one assertion covers both steps.
    const HotkeyFunction function = FindHotkeyFunction(item.key, item.shift, item.ctrl, item.alt);
    const HotkeyRow* row = function != nullptr ? FindHotkeyRow(function) : nullptr;
    ASSERT_NE(row, nullptr) << item.name;
    // Tab and Ctrl+Tab share one function: its row is the first one.
    if (item.key != VK_TAB) {
      EXPECT_STREQ(row->name.c_str(), item.name);
    }
  }
  // The module is local, so its rows have to leave the registry before it is destroyed.
  UnregisterHotkeys(&module);
  ClearLastHotkeyFunction();
}
