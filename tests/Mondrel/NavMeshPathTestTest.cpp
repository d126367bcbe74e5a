// The navmesh module's path test mode over a navmesh form of a shown
// interior: the start and goal clicks with the avoid nodes gathered between
// them, the close-point radius, the line-of-sight click without a valid
// start and the sight lines of one with it, the left click on an actor, the
// kind and draw items of the Navmesh menu, and dialog 5512's actor size
// fields and overlay colour.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/NavMesh/NavMeshPathTestDialog.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Platform/Gamebryo/NiGeometryData.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Win32/Win32CommonDialogs.h"
#include "Platform/Win32/Win32Menu.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/Pathfinding/Pathing/PathingDebugGeometry.h"
#include "QRNShared/Pathfinding/PathingDebugDraw.h"
#include "QRNShared/Pathfinding/Pathing/PathingDebugGeometryData.h"
#include "QRNShared/Pathfinding/Searches/PathingRequest.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Objects/QRNObjectMISC.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/QXNavmeshRender.h"
#include "QXShader/QXFadeNode.h"

namespace {

// A navmesh edit module with no editor window around it. The constructor makes it the active
// module, which is how the tests' static calls, such as RunMenuCommand and ShowWalkableOverlay,
// reach this object; a test therefore declares one before it makes those calls.
class BarePathTestModule : public VLTRenderWindowNavMeshEditModule {
 public:
  BarePathTestModule() { SetActive(this); }
  // Teardown runs while the module is still the active one: path test mode ends first if a test
  // left it on, then the overlay node is released. SetActive(nullptr) comes last, so that no
  // pointer to the destroyed object stays behind.
  ~BarePathTestModule() override {
    if (GetSelectionMode() == kModePathTest) SetPathTestMode(false);
    ReleaseWalkableOverlay();
    SetActive(nullptr);
  }
};

// A shown hall holding one navmesh form of 6 x 6 squares of 100 units.
class NavMeshPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QRN::GetNavMeshInfoMap();
    m_hall = m_handler->NewInteriorCell("PathTestHallQ7");
    m_hall->SetLoadState(QRNObjectCELL::kLoadStateActive);
    // The navmesh gets its form ID and its cell before any geometry, and joins the hall's array
    // only once it is complete.
    m_navMesh->SetFormID(0xB71, false);
    m_navMesh->SetPathingCellFromCell(m_hall);
    constexpr uint16_t n = 6;
    for (uint16_t j = 0; j <= n; ++j) {
      for (uint16_t i = 0; i <= n; ++i) m_navMesh->AddVertex({float(i) * 100.0f, float(j) * 100.0f, 0.0f});
    }
    // Vertices are numbered row by row, seven to a row: vertex(1, 1) is 1 * 7 + 1 = 8.
    const auto vertex = [](uint16_t i, uint16_t j) { return uint16_t(j * (n + 1) + i); };
    for (uint16_t j = 0; j < n; ++j) {
      for (uint16_t i = 0; i < n; ++i) {
        // Splits the square along its diagonal from (i, j) to (i + 1, j + 1), with both halves
        // wound counter-clockwise. The first square gives 0, 1, 8 and 0, 8, 7; the 36 squares give
        // 72 triangles, a count the sight line test relies on.
        m_navMesh->AddTriangleOriented(vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1));
        m_navMesh->AddTriangleOriented(vertex(i, j), vertex(i + 1, j + 1), vertex(i, j + 1));
      }
    }
    // Links and grid are derived from the triangles, so they are built after both loops have
    // finished.
    m_navMesh->RebuildAllLinks();
    m_navMesh->BuildGrid();
    m_navMesh->EnsureNavMeshInfo();
    m_hall->GetNavMeshArray().AddNavMesh(m_navMesh);
    NavMeshInfoMap::Get()->InitItem();
    // The world singleton may already exist when the test starts. It is created only if missing,
    // and m_ownsWorld tells TearDown whether to destroy it.
    m_ownsWorld = QRN::GetSingletonOrNull() == nullptr;
    if (m_ownsWorld) QRN::Create();
    QRN::GetSingletonOrNull()->SetCurrentInteriorCell(m_hall);
    // Actor size and main menu are static state that outlives the fixture, so their values are
    // kept here for TearDown to put back.
    m_radius = VLTRenderWindowNavMeshEditModule::GetTestActorRadius();
    m_height = VLTRenderWindowNavMeshEditModule::GetTestActorHeight();
    m_savedMenu = MainWindow::GetMainMenu();
  }
  // Undoes SetUp and whatever a test left in static state, also after an ASSERT has ended the test
  // early. The world lets go of the hall, and the hall of the navmesh, before the handler's data
  // is cleared.
  void TearDown() override {
    NavMeshPathTestDialog::Close();
    VLTRenderWindowNavMeshEditModule::ClearPathDebugGeometry();
    // Without this, the sizes stored by the size field test would leak into later tests that
    // expect the dialog to open with 35.00 and 128.00.
    VLTRenderWindowNavMeshEditModule::SetTestActorSize(m_radius, m_height);
    // The old main menu goes back before the test's own is destroyed, so MainWindow is not left
    // with a dead handle.
    MainWindow::SetMainMenu(m_savedMenu);
    if (m_menu != nullptr) DestroyMenu(m_menu);
    // Drops answers still queued by a test that stopped before its dialog used them.
    Win32ClearCommonDialogAnswers();
    QRN::GetSingletonOrNull()->SetCurrentInteriorCell(nullptr);
    if (m_ownsWorld) QRN::Destroy();
    m_hall->GetNavMeshArray().RemoveAllNavMeshes();
    m_navMesh.Release();
    QRN::DestroyNavMeshInfoMap();
    m_handler->ClearData();
  }
  // A Navmesh menu holding the eight kind and five draw items as the main menu.
  void InstallMenu() {
    m_menu = CreateMenu();
    for (uint32_t command : {40595u, 40597u, 40641u, 40596u, 40604u, 40614u, 40616u, 40652u, 40584u, 40580u,
                             40582u, 40581u, 40603u}) {
      AppendMenuA(m_menu, MF_STRING, command, "item");
    }
    MainWindow::SetMainMenu(m_menu);
  }
  // Call InstallMenu first: for an item that is not in the menu GetMenuState gives -1, which has
  // the MF_CHECKED bit set and would read as checked.
  bool Checked(uint32_t command) const {
    return (GetMenuState(m_menu, command, MF_BYCOMMAND) & MF_CHECKED) != 0;
  }
  // The text of a field of the open dialog, at most 63 characters; the buffer starts out empty, so
  // a failed read gives "".
  static std::string FieldText(int field) {
    char text[64] = "";
    GetDlgItemTextA(NavMeshPathTestDialog::GetWindow(), field, text, sizeof(text));
    return text;
  }

  ReportCapture m_capture;
  HandlerTestScope m_handler;
  QRNObjectCELL* m_hall = nullptr;
  // The fixture holds its own reference to the navmesh, which TearDown drops only after the hall's
  // array has been emptied.
  QXTSmartPointer<NavMesh> m_navMesh{new NavMesh()};
  bool m_ownsWorld = false;
  float m_radius = 0.0f;
  float m_height = 0.0f;
  HMENU m_savedMenu = nullptr;
  HMENU m_menu = nullptr;
};

TEST_F(NavMeshPathTest, AvoidNodesGoWithOneNormalRequestOnly) {
  BarePathTestModule module;
  module.SetPathTestMode(true);
  // With the last argument false, the first click sets the start and the second runs the test.
  // With true, a click in between adds an avoid node and leaves the start set.
  EXPECT_FALSE(module.OnPathTestClick({50, 50, 0}, m_hall, false));
  EXPECT_TRUE(module.IsPathStartSet());
  module.OnPathTestClick({250, 250, 0}, m_hall, true);
  module.OnPathTestClick({300, 350, 0}, m_hall, true);
  EXPECT_EQ(module.GetAvoidNodeCount(), 2u);
  EXPECT_TRUE(module.IsPathStartSet());
  EXPECT_FALSE(module.OnPathTestClick({550, 550, 0}, m_hall, false));
  // Running the request uses up both the start and the gathered nodes, so the next plain click is
  // a start again.
  EXPECT_FALSE(module.IsPathStartSet());
  EXPECT_EQ(module.GetAvoidNodeCount(), 0u);
  PathingDebugGeometryData* data = VLTRenderWindowNavMeshEditModule::GetPathDebugData();
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->m_request);
  ASSERT_TRUE(data->m_request->m_hideAreas);
  ASSERT_EQ(data->m_request->m_hideAreas->m_entries.GetSize(), 2u);
  // Entry 1 is the second avoid click, at (300, 350), which shows that the entries keep click
  // order.
  EXPECT_FLOAT_EQ(data->m_request->m_hideAreas->m_entries[1].a.x, 300.0f);
  EXPECT_FLOAT_EQ(data->m_request->m_hideAreas->m_entries[1].weight, 1.0f);
  EXPECT_EQ(data->m_avoidNodes.GetSize(), 2u);
  // A path was built and shown under its root.
  EXPECT_EQ(data->m_failed, 0);
  ASSERT_NE(VLTRenderWindowNavMeshEditModule::GetPathDebugGeometry(), nullptr);
  EXPECT_NE(VLTRenderWindowNavMeshEditModule::GetPathDebugGeometry()->GetRoot(), nullptr);

  // A second test with no avoid clicks: its request must carry no hide areas at all, not the two
  // from before. The debug data is fetched again because it now describes this test.
  module.OnPathTestClick({50, 50, 0}, m_hall, false);
  module.OnPathTestClick({550, 50, 0}, m_hall, false);
  data = VLTRenderWindowNavMeshEditModule::GetPathDebugData();
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(data->m_request->m_hideAreas);
  EXPECT_FLOAT_EQ(data->m_request->m_goal.m_location.m_position.x, 550.0f);
  module.SetPathTestMode(false);
  EXPECT_EQ(VLTRenderWindowNavMeshEditModule::GetPathDebugGeometry(), nullptr);
}

TEST_F(NavMeshPathTest, TheClosePointRadiusIsFourFifthsOfTheDistanceUpTo128) {
  // The two rules meet at 160, where 0.8 * 160 is exactly 128. Below that the distance decides
  // (100 gives 80); above it the cap does (1000 would give 800).
  const struct {
    float distance, radius;
  } cases[] = {{100.0f, 80.0f}, {1000.0f, 128.0f}, {160.0f, 128.0f}, {0.0f, 0.0f}};
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(VLTRenderWindowNavMeshEditModule::GetClosePointSearchRadius(c.distance), c.radius) << c.distance;
  }
  // A close-point test then runs a normal request to the point it found.
  BarePathTestModule module;
  module.SetPathTestMode(true);
  module.SetPathTestKind(6);
  module.OnPathTestClick({50, 50, 0}, m_hall, false);
  module.OnPathTestClick({450, 50, 0}, m_hall, false);
  PathingDebugGeometryData* data = VLTRenderWindowNavMeshEditModule::GetPathDebugData();
  ASSERT_NE(data, nullptr);
  // Equal type keys mean a plain PathingRequest and not a derived one. The goal is compared with
  // the module's own path goal instead of the clicked 450, because the point found need not be the
  // clicked one.
  EXPECT_EQ(data->m_request->GetTypeKey(), PathingRequest::GetClassTypeKey());
  EXPECT_EQ(data->m_request->m_goal.m_location.m_position.x, module.GetPathGoal().m_position.x);
}

TEST_F(NavMeshPathTest, APathTestLeavesThePathingDebugSwitchAsItWas) {
  PathingDebugDraw* draw = PathingDebugDraw::GetSingleton();
  // The switch belongs to a singleton shared with other tests, so it is tried both off and on and
  // then put back.
  const bool before = draw->IsDebugViewOn();
  for (const bool on : {false, true}) {
    draw->SetDebugViewOn(on);
    BarePathTestModule module;
    module.SetPathTestMode(true);
    module.SetPathTestKind(0);
    module.OnPathTestClick({50, 50, 0}, m_hall, false);
    module.OnPathTestClick({450, 50, 0}, m_hall, false);
    ASSERT_NE(VLTRenderWindowNavMeshEditModule::GetPathDebugData(), nullptr) << on;
    EXPECT_EQ(draw->IsDebugViewOn(), on);
    module.SetPathTestMode(false);
  }
  draw->SetDebugViewOn(before);
}

TEST_F(NavMeshPathTest, ALineOfSightClickWithoutAValidStartRunsNothing) {
  BarePathTestModule module;
  module.SetPathTestMode(true);
  module.SetPathTestKind(4);
  // A start in a cell without navmeshes resolves to no triangle.
  QRNObjectCELL* empty = m_handler->NewInteriorCell("PathTestEmptyQ7");
  module.OnPathTestClick({50, 50, 0}, empty, false);
  // In this kind a click with true adds a sight target, where the normal request of the first test
  // gathered an avoid node.
  module.OnPathTestClick({150, 50, 0}, m_hall, true);
  EXPECT_EQ(module.GetLineOfSightTargetCount(), 1u);
  EXPECT_EQ(module.GetAvoidNodeCount(), 0u);
  // The goal click is refused for want of a start triangle: it returns false, leaves the start set
  // and produces no debug data.
  EXPECT_FALSE(module.OnPathTestClick({550, 550, 0}, m_hall, false));
  EXPECT_TRUE(module.IsPathStartSet());
  EXPECT_EQ(VLTRenderWindowNavMeshEditModule::GetPathDebugData(), nullptr);
  // A second start on the navmesh: the test runs and the next click starts again.
  module.SetPathTestMode(false);
  module.SetPathTestMode(true);
  module.OnPathTestClick({50, 50, 0}, m_hall, false);
  EXPECT_TRUE(module.OnPathTestClick({550, 550, 0}, m_hall, false));
  EXPECT_FALSE(module.IsPathStartSet());
  EXPECT_EQ(module.GetLineOfSightTargetCount(), 0u);
  ASSERT_NE(VLTRenderWindowNavMeshEditModule::GetPathDebugData(), nullptr);
}

TEST_F(NavMeshPathTest, OneKindAndOneDrawItemCarryACheckMark) {
  InstallMenu();
  BarePathTestModule module;
  module.SetPathTestKind(0);
  EXPECT_TRUE(Checked(40595));
  // The command changes the module's kind to 4 and moves the check mark, so the loop below must
  // find 40604 checked and the other kinds clear.
  ASSERT_TRUE(VLTRenderWindowNavMeshEditModule::RunMenuCommand(40604));
  EXPECT_EQ(module.GetPathTestKind(), 4u);
  for (uint32_t kind = 0; kind < VLTRenderWindowNavMeshEditModule::kPathTestKindCount; ++kind) {
    const uint32_t command = VLTRenderWindowNavMeshEditModule::GetPathTestKindCommand(kind);
    EXPECT_EQ(Checked(command), command == 40604) << command;
  }
  // 9 is out of range, and the setter ignores it instead of clamping: the kind stays 4.
  module.SetPathTestKind(9);
  EXPECT_EQ(module.GetPathTestKind(), 4u);

  // The items exclude one another although their flags overlap: 1 is part of each value, and 49 is
  // 17 and 33 combined. A new choice must therefore replace the old flags, not add to them.
  const struct {
    uint32_t command, flags;
  } draws[] = {{40580, 17}, {40582, 33}, {40581, 49}, {40603, 3}, {40584, 1}};
  for (const auto& d : draws) {
    ASSERT_TRUE(VLTRenderWindowNavMeshEditModule::RunMenuCommand(d.command));
    EXPECT_EQ(module.GetPathDrawFlags(), d.flags);
    EXPECT_EQ(VLTRenderWindowNavMeshEditModule::GetProgramPathDrawFlags(), d.flags);
    for (const auto& other : draws) EXPECT_EQ(Checked(other.command), other.command == d.command) << d.command;
  }
}

TEST_F(NavMeshPathTest, SizeFieldsOfZeroOrLessTakeTheLastGoodValues) {
  BarePathTestModule module;
  ASSERT_NE(NavMeshPathTestDialog::Open(nullptr), nullptr);
  EXPECT_EQ(FieldText(NavMeshPathTestDialog::kRadiusField), "35.00");
  EXPECT_EQ(FieldText(NavMeshPathTestDialog::kHeightField), "128.00");
  module.SetPathTestMode(true);
  // The rows build on each other: the second falls back on the 40 and 100 stored by the first.
  // Each field is judged alone, so the third row keeps radius 40 yet accepts height 90. An
  // accepted text stays as typed ("40"), while a rejected one is rewritten from the stored value
  // with two decimals ("40.00").
  const struct {
    const char* radius;
    const char* height;
    float storedRadius, storedHeight;
    const char* shownRadius;
    const char* shownHeight;
  } cases[] = {
      {"40", "100", 40.0f, 100.0f, "40", "100"},
      {"0", "-1", 40.0f, 100.0f, "40.00", "100.00"},
      {"abc", "90", 40.0f, 90.0f, "40.00", "90"},
  };
  for (const auto& c : cases) {
    HWND dialog = NavMeshPathTestDialog::GetWindow();
    SetDlgItemTextA(dialog, NavMeshPathTestDialog::kRadiusField, c.radius);
    SetDlgItemTextA(dialog, NavMeshPathTestDialog::kHeightField, c.height);
    // The fields are read when a path test runs, so it takes a start and a goal click to bring the
    // typed sizes into the module and the request.
    module.OnPathTestClick({50, 50, 0}, m_hall, false);
    module.OnPathTestClick({350, 50, 0}, m_hall, false);
    EXPECT_FLOAT_EQ(VLTRenderWindowNavMeshEditModule::GetTestActorRadius(), c.storedRadius) << c.radius;
    EXPECT_FLOAT_EQ(VLTRenderWindowNavMeshEditModule::GetTestActorHeight(), c.storedHeight) << c.height;
    EXPECT_EQ(FieldText(NavMeshPathTestDialog::kRadiusField), c.shownRadius);
    EXPECT_EQ(FieldText(NavMeshPathTestDialog::kHeightField), c.shownHeight);
    PathingDebugGeometryData* data = VLTRenderWindowNavMeshEditModule::GetPathDebugData();
    ASSERT_NE(data, nullptr);
    EXPECT_FLOAT_EQ(data->m_request->m_actorRadius, c.storedRadius);
    EXPECT_FLOAT_EQ(data->m_request->m_actorSize, c.storedHeight);
  }
}

TEST_F(NavMeshPathTest, TheOverlayColourSurvivesReopeningTheDialog) {
  Setting* preference = INIPrefSettingCollection::GetSingleton()->Find("uOverlayColorPref:NavMeshOverlay");
  ASSERT_NE(preference, nullptr);
  const uint32_t saved = preference->GetUnsigned();
  EXPECT_EQ(saved, NavMeshPathTestDialog::kDefaultOverlayColour);
  ASSERT_NE(NavMeshPathTestDialog::Open(nullptr), nullptr);
  Win32CommonDialogAnswer answer;
  answer.isAccepted = true;
  answer.colour = 0x00123456;
  // The answer must be queued before the button message, because SendMessage does not return until
  // the chooser has been handled.
  Win32QueueCommonDialogAnswer(answer);
  SendMessageA(NavMeshPathTestDialog::GetWindow(), WM_COMMAND, NavMeshPathTestDialog::kColourButton, 0);
  EXPECT_EQ(NavMeshPathTestDialog::GetOverlayColour(), 0x00123456u);
  EXPECT_EQ(VLTRenderWindowNavMeshEditModule::GetOverlayMaterialColour(), 0x00123456u);
  NavMeshPathTestDialog::Close();
  EXPECT_EQ(preference->GetUnsigned(), 0x00123456u);
  // Overwrites the colour held in memory, so that the reopened dialog can only get 0x00123456 from
  // the preference.
  NavMeshPathTestDialog::SetOverlayColour(0);
  ASSERT_NE(NavMeshPathTestDialog::Open(nullptr), nullptr);
  EXPECT_EQ(NavMeshPathTestDialog::GetOverlayColour(), 0x00123456u);
  // A cancelled chooser changes nothing.
  Win32QueueCommonDialogAnswer(Win32CommonDialogAnswer());
  SendMessageA(NavMeshPathTestDialog::GetWindow(), WM_COMMAND, NavMeshPathTestDialog::kColourButton, 0);
  EXPECT_EQ(NavMeshPathTestDialog::GetOverlayColour(), 0x00123456u);
  NavMeshPathTestDialog::Close();
  // Both copies of the colour, the preference and the one in memory, outlive the test and are
  // restored.
  preference->SetUnsigned(saved);
  VLTRenderWindowNavMeshEditModule::SetOverlayColour(saved);
}

TEST_F(NavMeshPathTest, TheWalkableOverlayHangsUnderTheNavMeshRootAndGoesWithRemove) {
  BarePathTestModule module;
  // The overlay is refused while path test mode is off and, once it is on, for a null cell.
  EXPECT_FALSE(VLTRenderWindowNavMeshEditModule::ShowWalkableOverlay(m_hall, 35.0f));
  module.SetPathTestMode(true);
  EXPECT_FALSE(VLTRenderWindowNavMeshEditModule::ShowWalkableOverlay(nullptr, 35.0f));
  ASSERT_TRUE(VLTRenderWindowNavMeshEditModule::ShowWalkableOverlay(m_hall, 35.0f));
  NiNode* node = VLTRenderWindowNavMeshEditModule::GetWalkableOverlayNode();
  ASSERT_NE(node, nullptr);
  uint32_t shapes = 0;
  // GetArrayCount counts slots, including empty ones, so only the filled ones are added up.
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) shapes += node->GetAt(i) != nullptr ? 1 : 0;
  EXPECT_EQ(shapes, 1u);
  VLTRenderWindowNavMeshEditModule::RemoveWalkableOverlay();
  EXPECT_EQ(node->GetParent(), nullptr);
  shapes = 0;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) shapes += node->GetAt(i) != nullptr ? 1 : 0;
  EXPECT_EQ(shapes, 0u);
}

}  // namespace

namespace {

// The navmesh render root for a test, made when the program has none.
class NavMeshRootScope {
 public:
  // Notes whether the root was missing before creating it, so that the destructor leaves a root
  // made elsewhere alone.
  NavMeshRootScope() : m_made(QXNavmeshRender::GetSingletonOrNull() == nullptr) {
    if (m_made) QXNavmeshRender::Create();
  }
  ~NavMeshRootScope() {
    if (m_made) QXNavmeshRender::Destroy();
  }
  NiNode* Root() const { return QXNavmeshRender::GetSingleton()->GetRoot(); }

 private:
  bool m_made;
};

}  // namespace

TEST_F(NavMeshPathTest, ALineOfSightTestDrawsASightLinePerNearTriangleUntilTheNextTestOrTheModesEnd) {
  // Declared before the module and so destroyed after it: the module's destructor can still take
  // its lines off a living root.
  NavMeshRootScope root;
  BarePathTestModule module;
  module.SetPathTestMode(true);
  module.SetPathTestKind(4);
  module.OnPathTestClick({50, 50, 0}, m_hall, false);
  ASSERT_TRUE(module.OnPathTestClick({550, 550, 0}, m_hall, false));
  // The smart pointer keeps the first node alive after the next test replaces it, so its parent
  // can still be checked.
  NiPointer<NiNode> first = module.GetPathDebugNode();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetParent(), root.Root());
  // Every one of the 72 triangles lies within 2048 of the start; on the flat hall each is in sight.
  ASSERT_EQ(first->GetChildCount(), 72u);
  auto* line = NiDynamicCast<NiLines>(first->GetAt(0));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetModelData()->GetColors()[0], NiColorA(0.0f, 1.0f, 0.0f, 1.0f));
  // The next test's lines replace them; leaving the mode takes them down.
  module.OnPathTestClick({150, 150, 0}, m_hall, false);
  ASSERT_TRUE(module.OnPathTestClick({550, 550, 0}, m_hall, false));
  EXPECT_EQ(first->GetParent(), nullptr);
  NiPointer<NiNode> second = module.GetPathDebugNode();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetParent(), root.Root());
  module.SetPathTestMode(false);
  EXPECT_EQ(second->GetParent(), nullptr);
  EXPECT_EQ(module.GetPathDebugNode(), nullptr);
}

TEST_F(NavMeshPathTest, ALeftClickOnAnActorSizesTheTestActorAndOtherReferencesChangeNothing) {
  BarePathTestModule module;
  module.SetPathTestMode(true);
  ASSERT_NE(NavMeshPathTestDialog::Open(nullptr), nullptr);
  // The same bounds on a misc item (a plain reference) and on an actor.
  QRNObjectMISC misc;
  QRNNPC npc;
  // The x extent is 60 and the height 90, which gives an actor radius 30 and height 90 at scale 1,
  // and 60 and 180 at scale 2. The misc row has to come first, since it expects the default sizes
  // still untouched.
  const int16_t bounds[6] = {-20, -15, 0, 40, 15, 90};
  misc.SetBounds(bounds);
  npc.SetBounds(bounds);
  const struct {
    QRNBoundObject* base;
    float scale;
    const char* radius;
    const char* height;
  } cases[] = {
      {&misc, 1.0f, "35.00", "128.00"},
      {&npc, 1.0f, "30.00", "90.00"},
      {&npc, 2.0f, "60.00", "180.00"},
  };
  for (const auto& c : cases) {
    QRNObjectREFR reference;
    reference.SetBaseObject(c.base);
    reference.SetScale(c.scale);
    NiPointer<QXFadeNode> fade = new QXFadeNode();
    fade->SetOwner(&reference);
    NiPointer<NiNode> part = new NiNode;
    fade->AttachChild(part);
    // The click hits a child without an owner of its own, so the module has to climb to the fade
    // node to find the reference. It returns true for the misc item as well, though the fields
    // stay as they were.
    EXPECT_TRUE(module.OnLeftButtonDown(10, 10, part));
    EXPECT_EQ(FieldText(NavMeshPathTestDialog::kRadiusField), c.radius) << c.scale;
    EXPECT_EQ(FieldText(NavMeshPathTestDialog::kHeightField), c.height) << c.scale;
    // The links to the local reference and base form are cut before the reference goes out of
    // scope.
    fade->SetOwner(nullptr);
    reference.SetBaseObject(nullptr);
  }
}
