// The navmesh toolbar and the navmesh cover dialog over a recording navmesh
// edit module and navmesh generation.

#include "Mondrel/misc/NavMesh/NavMeshCoverDialog.h"
#include "Mondrel/misc/NavMesh/NavMeshToolbar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/Pathfinding/NavMeshEditEdge.h"
#include "Mondrel/Pathfinding/NavMeshEditTriangle.h"
#include "Mondrel/Pathfinding/NavMeshEditVertex.h"
#include "Mondrel/Pathfinding/NavMeshGeneration.h"
#include "Mondrel/Pathfinding/NavMeshRender.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/Pathing/Pathing.h"
#include "QXPathfinding/QXNavmeshTriangle.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Drives the navmesh toolbar and the cover dialog with window messages and checks the effects
// through recording doubles and real triangle records. The fixture installs a recording edit
// module and a recording generation globally before a test and takes them out afterwards. A test
// sets the module's public fields as the current selection, sends commands, then compares the
// recorded call names in order. TestEdge builds a small navmesh, so cover values written by the
// dialog can be read back from its records. Cover tests act from inside the modal loop, toolbar
// tests from outside it.
class RecordingModule : public VLTRenderWindowNavMeshEditModule {
 public:
  // Operations append a name here while setters only change the fields below, so comparing the
  // whole vector checks the order and also that no other operation ran.
  std::vector<std::string> calls;
  int32_t selectionMode = 0;
  // The toolbar test reads three of its buttons against these starting values: two of the switches
  // on, one off.
  bool triangles = true;
  bool vertices = false;
  bool edgeMode = true;
  uint32_t selectedVertices = 0;
  uint32_t selectedTriangles = 0;
  // Borrowed pointers: the TestEdge that owns an edge has to outlive the dialog run that reads it.
  std::vector<NavMeshEditEdge*> edges;

  void EndInteraction() override { calls.push_back("EndInteraction"); }
  void Refresh() override { calls.push_back("Refresh"); }
  int32_t GetSelectionMode() const override { return selectionMode; }
  void SetSelectionMode(int32_t mode) override { selectionMode = mode; }
  bool AreTrianglesSelectable() const override { return triangles; }
  void SetTrianglesSelectable(bool on) override { triangles = on; }
  bool AreVerticesSelectable() const override { return vertices; }
  void SetVerticesSelectable(bool on) override { vertices = on; }
  bool IsEdgeSelectMode() const override { return edgeMode; }
  void SetEdgeSelectMode(bool on) override { edgeMode = on; }
  uint32_t GetSelectedVertexCount() const override { return selectedVertices; }
  uint32_t GetSelectedTriangleCount() const override { return selectedTriangles; }
  uint32_t GetSelectedEdgeCount() const override { return uint32_t(edges.size()); }
  // Counts all three kinds, so it equals the edge count only while no vertex or triangle is
  // selected: one edge and one vertex give 2 against 1.
  uint32_t GetSelectedElementCount() const override {
    return uint32_t(edges.size()) + selectedVertices + selectedTriangles;
  }
  NavMeshEditEdge* GetSelectedEdge(uint32_t index) override { return index < edges.size() ? edges[index] : nullptr; }
  void StoreSelectionForEdgeProperties() override { calls.push_back("StoreSelection"); }
  void RefreshEdgeDisplay(NavMeshEditEdge&) override { calls.push_back("RefreshEdge"); }
  void DropVerticesOrFloodFill() override { calls.push_back("DropVerticesOrFloodFill"); }
  void InverseFloodFill() override { calls.push_back("InverseFloodFill"); }
  void AddPolygon() override { calls.push_back("AddPolygon"); }
  void TogglePreferredOrCreateLedgePortal() override { calls.push_back("LedgePortal"); }
  void SwapEdge() override { calls.push_back("SwapEdge"); }
  void OpenEdgePropertiesDialog() override { calls.push_back("EdgeProperties"); }
  void MergeSelectedVertices() override { calls.push_back("Merge"); }
  void DeleteNavMeshSelection() override { calls.push_back("Delete"); }
  void FinalizeCell() override { calls.push_back("FinalizeCell"); }
  void ToggleWater() override { calls.push_back("ToggleWater"); }
};

// Moves an edge 2 into slot 1 by rotating the triangle's vertices; side cover on both ends.
class RecordingGeneration : public NavMeshGeneration {
 public:
  std::vector<std::string> calls;
  void BeginStep() override { calls.push_back("Begin"); }
  void RunStep(uint32_t step) override { calls.push_back("Step " + std::to_string(step)); }
  void EndStep() override { calls.push_back("End"); }
  void FindCoverEdges() override { calls.push_back("FindCover"); }
  void OpenStandardGenerationDialog() override { calls.push_back("Standard"); }
  void OpenAdvancedGenerationDialog() override { calls.push_back("Advanced"); }
  // Records the triangle's index and hands the same triangle back with its record untouched.
  // Reporting success lets the dialog go on and write the cover value, which the test then looks
  // for in slot 1.
  bool MoveEdgeToInfoSlot(NavMeshEditTriangle& triangle, NavMeshEditTriangle*& newTriangle,
                          NavMeshEditEdge&) override {
    calls.push_back("Move " + std::to_string(triangle.GetIndex()));
    newTriangle = &triangle;
    return true;
  }
  // Both sides come back covered, so a computed result differs from cleared side bits; the text
  // recorded keeps which vertex order the caller passed.
  bool ComputeSideCover(const NavMeshEditEdge&, bool firstVertexAfter, bool& left, bool& right) override {
    calls.push_back(firstVertexAfter ? "Compute after" : "Compute before");
    left = true;
    right = true;
    return true;
  }
};

// One triangle object of a navmesh of triangleIndex + 1 triangles (all over
// the same three vertices) and the edge object at one of its slots, made in
// the triangle's winding; `triangle` is the navmesh's record.
struct TestEdge {
  // Has to stay declared before the triangle reference: members are initialised in declaration
  // order, and the reference is bound by MakeRecords, which already uses the navmesh.
  QXTSmartPointer<NavMesh> navMesh{new NavMesh()};
  NavMeshEditVertex* vertexObjects[3] = {};
  NavMeshEditEdge* edgeObjects[3] = {};
  NavMeshEditTriangle* triangleObject = nullptr;
  NavMeshEditEdge* edge = nullptr;
  QXNavmeshTriangle& triangle;
  TestEdge(uint16_t triangleIndex, uint32_t edgeIndex) : triangle(MakeRecords(*navMesh, triangleIndex)) {
    for (uint16_t i = 0; i < 3; ++i) vertexObjects[i] = new NavMeshEditVertex(navMesh.Get(), i, false);
    for (uint32_t i = 0; i < 3; ++i) {
      // Edge i runs from vertex i to vertex (i + 1) % 3, giving 0-1, 1-2 and 2-0, so the array
      // index is also the edge's slot in the triangle.
      edgeObjects[i] = new NavMeshEditEdge(navMesh.Get(), vertexObjects[i], vertexObjects[(i + 1) % 3], false);
    }
    triangleObject = new NavMeshEditTriangle(navMesh.Get(), triangleIndex, vertexObjects, edgeObjects, false);
    // The triangle is given its edges at construction, but the edges exist before it and can be
    // told of their triangle only now.
    for (NavMeshEditEdge* object : edgeObjects) object->AddTriangle(triangleObject, false);
    edge = edgeObjects[edgeIndex];
  }
  // Deletes in the reverse order of creation, since the triangle was built from the edges and
  // vertices, and the edges from the vertices.
  ~TestEdge() {
    delete triangleObject;
    for (NavMeshEditEdge* object : edgeObjects) delete object;
    for (NavMeshEditVertex* object : vertexObjects) delete object;
  }
  static QXNavmeshTriangle& MakeRecords(NavMesh& navMesh, uint16_t triangleIndex) {
    navMesh.AddVertex(NiPoint3(0.0f, 0.0f, 0.0f));
    navMesh.AddVertex(NiPoint3(100.0f, 0.0f, 0.0f));
    navMesh.AddVertex(NiPoint3(0.0f, 100.0f, 0.0f));
    QXNavmeshTriangle record;
    for (uint16_t i = 0; i < 3; ++i) record.vertices[i] = i;
    // The bound is inclusive: index 4 adds five equal records, 0 to 4, and the last one is
    // returned. The reference is taken after the final add.
    for (uint32_t i = 0; i <= triangleIndex; ++i) navMesh.AddTriangle(record);
    return *navMesh.GetTriangle(triangleIndex);
  }
};

std::vector<std::string> g_boxes;
// A plain function has no fixture to write to, hence the global list. Returning IDOK answers the
// box at once, so no test waits for a user.
int RecordBox(HWND, LPCSTR text, LPCSTR caption, UINT, void*) {
  g_boxes.push_back(std::string(caption) + ": " + text);
  return IDOK;
}

class NavMeshToolWindowsTest : public ::testing::Test {
 protected:
  // The box list is global and outlives a test, so it is emptied here. The previous generation and
  // the draw mode are kept because they too belong to the whole process.
  void SetUp() override {
    VLTRenderWindowNavMeshEditModule::SetActive(&m_module);
    m_previousGeneration = NavMeshGeneration::Set(&m_generation);
    g_boxes.clear();
    Win32SetMessageBoxHook(&RecordBox, nullptr);
    m_savedDrawMode = Pathing::GetSingleton()->GetNavMeshDrawMode();
  }
  // The toolbar goes first, while the module, the generation and the box hook are still installed
  // for whatever its closing does. The rest puts the global state back before the fixture's
  // members are destroyed, so no global pointer to them is left behind.
  void TearDown() override {
    if (HWND toolbar = GetNavMeshToolbarWindow()) DestroyWindow(toolbar);
    Win32SetMessageBoxHook(nullptr, nullptr);
    VLTRenderWindowNavMeshEditModule::SetActive(nullptr);
    NavMeshGeneration::Set(m_previousGeneration);
    Pathing::GetSingleton()->SetNavMeshDrawMode(m_savedDrawMode);
    NavMeshRender::SetLowAlphaMode(false);
    VLTRenderWindowEditModuleManager::Get().SelectModule("ReferenceEditModule");
  }
  // Runs the cover dialog with one step; false when it did not open.
  bool RunCover(const ModalDialogScript::Step& step) {
    // The script has to exist before the dialog opens, because EditNavMeshCover does not return
    // until the step has closed the dialog. Each step therefore ends with IDOK or IDCANCEL.
    ModalDialogScript script({step});
    EditNavMeshCover();
    return script.Opened() == 1;
  }

  // The toolbar keeps its placement in the preferences file of the current
  // folder: each test has a folder of its own (tests run side by side).
  TemporaryWorkingFolder m_folder;
  RecordingModule m_module;
  RecordingGeneration m_generation;
  NavMeshGeneration* m_previousGeneration = nullptr;
  uint32_t m_savedDrawMode = 0;
};

// The edge sits at slot 2 while slot 0 holds cover 9 with both sides set. The dialog must show
// value 0 and no sides, which proves that it does not pick up a neighbouring slot's cover.
TEST_F(NavMeshToolWindowsTest, TheCoverComboListsTheCoverValuesAndEdgeTwoShowsNoCover) {
  TestEdge edge(4, 2);
  QXNavmeshTriangle::SetEdgeInfo(edge.triangle, 0, 9, true, true);
  m_module.edges = {edge.edge};
  std::vector<std::pair<std::string, uintptr_t>> entries;
  // The starting values here and on the next line are the opposite of what is expected, so a step
  // that reads nothing cannot pass.
  uintptr_t selected = 99;
  bool left = true, right = true, compute = false;
  ASSERT_TRUE(RunCover([&](HWND dialog) {
    HWND combo = GetDlgItem(dialog, 1020);
    const int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      // CB_GETLBTEXT takes no buffer size, so the array must be longer than the longest entry.
      char text[64] = "";
      SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      entries.emplace_back(text, reinterpret_cast<uintptr_t>(ComboBoxGetItemData(combo, i)));
    }
    selected = reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(combo));
    left = IsDlgButtonChecked(dialog, 1006) == BST_CHECKED;
    right = IsDlgButtonChecked(dialog, 1007) == BST_CHECKED;
    compute = IsDlgButtonChecked(dialog, 1008) == BST_CHECKED;
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  }));
  // The values run from 0 to 15 without 3, which makes 16 - 1 = 15 entries. From index 3 on, the
  // value is the index plus one: entry 13 carries 14.
  ASSERT_EQ(entries.size(), 15u);
  EXPECT_EQ(entries[0], (std::pair<std::string, uintptr_t>{"Open Edge No Cover", 0}));
  EXPECT_EQ(entries[1], (std::pair<std::string, uintptr_t>{"Wall With No Cover", 1}));
  EXPECT_EQ(entries[2], (std::pair<std::string, uintptr_t>{"Ledge Cover", 2}));
  // The label shows 16 units for each step of the value: 4 gives 64, 5 gives 80 and 14 gives 224.
  EXPECT_EQ(entries[3], (std::pair<std::string, uintptr_t>{"Cover    (64 units)", 4}));
  EXPECT_EQ(entries[4], (std::pair<std::string, uintptr_t>{"   Cover (80 units)", 5}));
  EXPECT_EQ(entries[13], (std::pair<std::string, uintptr_t>{"Cover    (224 units)", 14}));
  EXPECT_EQ(entries[14], (std::pair<std::string, uintptr_t>{"Max Cover", 15}));
  for (const auto& entry : entries) EXPECT_NE(entry.second, 3u);
  EXPECT_EQ(selected, 0u);
  EXPECT_FALSE(left);
  EXPECT_FALSE(right);
  EXPECT_TRUE(compute);
  // Cancel changed nothing.
  EXPECT_EQ(edge.triangle.GetCoverValue(0), 9u);
}

TEST_F(NavMeshToolWindowsTest, LedgeCoverWithComputeClearsBothSideBitsAndTheSameCoverTwiceWritesNothing) {
  TestEdge edge(1, 0);
  QXNavmeshTriangle::SetEdgeInfo(edge.triangle, 0, 8, true, true);
  // Serves as a marker for writes: the dialog clears this bit when it changes the cover, so a bit
  // that is still set afterwards means the record was left alone.
  edge.triangle.flags |= QXNavmeshTriangle::kFlagBit30;
  m_module.edges = {edge.edge};
  // The inner lambda copies the value, because it runs later, inside the dialog, when the outer
  // call's parameter is gone.
  auto choose = [](uintptr_t value) {
    return [value](HWND dialog) {
      ComboBoxSelectByData(GetDlgItem(dialog, 1020), reinterpret_cast<void*>(value));
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
  };
  ASSERT_TRUE(RunCover(choose(2)));
  EXPECT_EQ(edge.triangle.GetCoverValue(0), 2u);
  EXPECT_FALSE(edge.triangle.HasLeftCover(0));
  EXPECT_FALSE(edge.triangle.HasRightCover(0));
  EXPECT_EQ(edge.triangle.flags & QXNavmeshTriangle::kFlagBit30, 0u);
  EXPECT_TRUE(m_generation.calls.empty());  // a value below 3 computes nothing

  // A real cover computes its sides from the edge's orientation.
  ASSERT_TRUE(RunCover(choose(6)));
  // Edge 0 runs with the triangle's winding, and the dialog passes false for the vertex order. The
  // recording generation answers true for both sides, so the left bit cleared by the first run is
  // set again.
  EXPECT_EQ(m_generation.calls, std::vector<std::string>{"Compute before"});
  EXPECT_EQ(edge.triangle.GetCoverValue(0), 6u);
  EXPECT_TRUE(edge.triangle.HasLeftCover(0));
  // Value 6 is already stored, so choosing it once more must leave the marker bit set.
  edge.triangle.flags |= QXNavmeshTriangle::kFlagBit30;
  ASSERT_TRUE(RunCover(choose(6)));
  EXPECT_NE(edge.triangle.flags & QXNavmeshTriangle::kFlagBit30, 0u);
}

// Three selected edges take three paths. Triangle 7 has slots 0 and 1 in use and is refused with a
// box, triangle 8 needs its edge 2 moved, and triangle 9 takes the value at its own slot 1. The
// refusal comes first in the selection, so the later two show that the loop goes on.
TEST_F(NavMeshToolWindowsTest, AThirdCoverEdgeIsRefusedAndTheOtherEdgesStillGo) {
  TestEdge full(7, 2);
  QXNavmeshTriangle::SetEdgeInfo(full.triangle, 0, 4, false, false);
  QXNavmeshTriangle::SetEdgeInfo(full.triangle, 1, 5, false, false);
  TestEdge free(8, 2);
  TestEdge plain(9, 1);
  m_module.edges = {full.edge, free.edge, plain.edge};
  bool disabled = false;
  ASSERT_TRUE(RunCover([&](HWND dialog) {
    disabled = !IsWindowEnabled(GetDlgItem(dialog, 1006)) && !IsWindowEnabled(GetDlgItem(dialog, 1008));
    // CheckDlgButton also works on a disabled box. With the tick gone, the recorded calls are
    // expected to hold the move alone and no side computation.
    CheckDlgButton(dialog, 1008, BST_UNCHECKED);
    ComboBoxSelectByData(GetDlgItem(dialog, 1020), reinterpret_cast<void*>(uintptr_t(10)));
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }));
  EXPECT_TRUE(disabled);
  EXPECT_EQ(g_boxes, std::vector<std::string>{
                         "NavMesh Cover: Triangles can have a maximum of 2 cover edges, unable to add cover edge to "
                         "triangle 7"});
  EXPECT_EQ(full.triangle.GetCoverValue(0), 4u);
  EXPECT_EQ(full.triangle.GetCoverValue(1), 5u);
  // The free triangle's edge was moved into slot 1 first.
  EXPECT_EQ(m_generation.calls, std::vector<std::string>{"Move 8"});
  EXPECT_EQ(free.triangle.GetCoverValue(1), 10u);
  EXPECT_EQ(plain.triangle.GetCoverValue(1), 10u);
}

TEST_F(NavMeshToolWindowsTest, ASelectionWithAVertexEndsTheOperationInsteadOfOpening) {
  TestEdge edge(1, 0);
  m_module.edges = {edge.edge};
  m_module.selectedVertices = 1;
  EXPECT_FALSE(NavMeshCoverSelectionIsEdgesOnly());
  // The step cancels only as a precaution: should the dialog open after all, the test fails
  // instead of hanging in the modal loop.
  EXPECT_FALSE(RunCover([](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); }));
  EXPECT_EQ(m_module.calls, std::vector<std::string>{"EndInteraction"});
}

TEST(NavMeshEditEdge, TheEdgeSlotAndTheWindingOrderComeFromTheTriangle) {
  TestEdge edge(0, 1);
  EXPECT_EQ(edge.edge->GetEdgeIndexInTriangle(0), 1);
  EXPECT_EQ(edge.edgeObjects[2]->GetEdgeIndexInTriangle(0), 2);
  EXPECT_EQ(edge.edgeObjects[0]->GetEdgeIndexInTriangle(0), 0);
  // The edge has no triangle 5, and the lookup answers -1 rather than a slot.
  EXPECT_EQ(edge.edge->GetEdgeIndexInTriangle(5), -1);
  NavMeshEditVertex* first = nullptr;
  NavMeshEditVertex* second = nullptr;
  edge.edge->GetOrderedVertices(0, first, second);
  EXPECT_EQ(first, edge.vertexObjects[1]);  // vertex 1 starts edge 1
  EXPECT_EQ(second, edge.vertexObjects[2]);
  // An edge made against the winding is given in the winding's order.
  NavMeshEditEdge reversed(edge.navMesh.Get(), edge.vertexObjects[2], edge.vertexObjects[1], false);
  NavMeshEditEdge* const edges[3] = {edge.edgeObjects[0], &reversed, edge.edgeObjects[2]};
  NavMeshEditTriangle other(edge.navMesh.Get(), 0, edge.vertexObjects, edges, false);
  reversed.AddTriangle(&other, false);
  EXPECT_EQ(reversed.GetEdgeIndexInTriangle(0), 1);
  reversed.GetOrderedVertices(0, first, second);
  EXPECT_EQ(first, edge.vertexObjects[1]);
  EXPECT_EQ(second, edge.vertexObjects[2]);
}

TEST_F(NavMeshToolWindowsTest, TheToolbarReopensWhereItWasClosedAndShowsTheModuleState) {
  char path[300];
  std::snprintf(path, sizeof path, ".\\%s", EditorStartupState::GetApplicationName(4));
  for (const char* key : {"Navmesh Toolbar X", "Navmesh Toolbar Y", "Navmesh Toolbar W", "Navmesh Toolbar H"}) {
    // A null value deletes the key, so the first window opens without a stored placement.
    WritePrivateProfileStringA("常规", key, nullptr, path);
  }
  HWND window = CreateNavMeshToolbarWindow(nullptr);
  ASSERT_NE(window, nullptr);
  HWND toolbar = GetNavMeshToolbarControl();
  ASSERT_NE(toolbar, nullptr);
  // TB_BUTTONCOUNT includes separators, so this is not the number of commands.
  EXPECT_EQ(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0), 34);
  EXPECT_NE(SendMessageA(toolbar, TB_GETSTATE, 40547, 0) & TBSTATE_CHECKED, 0);
  EXPECT_EQ(SendMessageA(toolbar, TB_GETSTATE, 40551, 0) & TBSTATE_CHECKED, 0);
  EXPECT_NE(SendMessageA(toolbar, TB_GETSTATE, 40552, 0) & TBSTATE_CHECKED, 0);
  RECT first{};
  GetWindowRect(window, &first);
  SetWindowPos(window, nullptr, first.left + 40, first.top + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  RECT moved{};
  GetWindowRect(window, &moved);

  // A display switch follows its button.
  SendMessageA(toolbar, TB_CHECKBUTTON, 40551, TRUE);
  SendMessageA(window, WM_COMMAND, 40551, 0);
  EXPECT_TRUE(m_module.vertices);

  // Makes the navmesh module the active one, so that the return to the reference module on closing
  // can be seen.
  VLTRenderWindowEditModuleManager::Get().SelectModule("NavMeshEditModule");
  SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(GetNavMeshToolbarWindow(), nullptr);
  EXPECT_STREQ(VLTRenderWindowEditModuleManager::Get().GetActiveModuleName(), "ReferenceEditModule");

  window = CreateNavMeshToolbarWindow(nullptr);
  RECT again{};
  GetWindowRect(window, &again);
  // Compared with the rectangle read back after the move, not with first plus 40 and 30, so an
  // adjustment made by the system does no harm.
  EXPECT_EQ(again.left, moved.left);
  EXPECT_EQ(again.top, moved.top);
}

TEST_F(NavMeshToolWindowsTest, ButtonsReachTheirOperationsAndAHighDrawModeStays) {
  HWND window = CreateNavMeshToolbarWindow(nullptr);
  HWND toolbar = GetNavMeshToolbarControl();
  Pathing* pathing = Pathing::GetSingleton();
  // Starts from a known mode, since the draw mode is held by the process-wide Pathing object.
  pathing->SetNavMeshDrawMode(0);
  SendMessageA(window, WM_COMMAND, 40712, 0);  // mode 1 fades the navmesh
  EXPECT_FLOAT_EQ(NavMeshRender::GetTriangleColour(0).a, 0.2f);
  SendMessageA(window, WM_COMMAND, 40713, 0);
  EXPECT_EQ(pathing->GetNavMeshDrawMode(), 2u);
  EXPECT_FLOAT_EQ(NavMeshRender::GetTriangleColour(0).a, 0.35f);
  EXPECT_NE(SendMessageA(toolbar, TB_GETSTATE, 40713, 0) & TBSTATE_CHECKED, 0);
  EXPECT_EQ(SendMessageA(toolbar, TB_GETSTATE, 40723, 0) & TBSTATE_CHECKED, 0);
  // Mode 3 lies above the modes 1 and 2 that these two buttons stand for. Command 40712 then moves
  // the checked state to its own button but must not lower the mode.
  pathing->SetNavMeshDrawMode(3);
  SendMessageA(window, WM_COMMAND, 40712, 0);
  EXPECT_EQ(pathing->GetNavMeshDrawMode(), 3u);
  EXPECT_NE(SendMessageA(toolbar, TB_GETSTATE, 40712, 0) & TBSTATE_CHECKED, 0);
  EXPECT_EQ(SendMessageA(toolbar, TB_GETSTATE, 40713, 0) & TBSTATE_CHECKED, 0);

  SendMessageA(window, WM_COMMAND, 40704, 0);  // flood fill: nothing selected
  SendMessageA(window, WM_COMMAND, 40705, 0);  // drop: needs vertices
  // Set only after the first two commands, which went out with an empty selection and together
  // must give a single recorded call. With vertices selected, the selection is not edges only, and
  // 40710 leads to the edge properties.
  m_module.selectedVertices = 3;
  SendMessageA(window, WM_COMMAND, 40707, 0);
  SendMessageA(window, WM_COMMAND, 40714, 0);
  SendMessageA(window, WM_COMMAND, 40710, 0);  // not edges only: the edge properties
  SendMessageA(window, WM_COMMAND, 40555, 0);
  EXPECT_EQ(m_module.selectionMode, 2);
  EXPECT_EQ(m_module.calls, (std::vector<std::string>{"DropVerticesOrFloodFill", "AddPolygon", "Delete",
                                                      "StoreSelection", "EdgeProperties"}));
  SendMessageA(window, WM_COMMAND, 40768, 0);
  SendMessageA(window, WM_COMMAND, 40718, 0);
  EXPECT_EQ(m_generation.calls, (std::vector<std::string>{"Begin", "Step 1039", "End", "FindCover"}));
  // Control notifications are not commands.
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(40714, 1), 0);
  EXPECT_EQ(m_module.calls.size(), 6u);  // the cover search's refresh only
  EXPECT_EQ(GetActiveNavMeshEditModule(&m_module), &m_module);
  // A null argument stays null even though SetUp has made a module active.
  EXPECT_EQ(GetActiveNavMeshEditModule(nullptr), nullptr);
}

}  // namespace
