// The main window's command table through the main window's own procedure:
// the menu and toolbar carry every id and text, each command reaches its
// handler, its owner's "not available yet" or (without a row) the active
// MDI child; the toggles; the upload's boxes and its save-then-upload loop;
// the map marker file.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Mondrel/HeightMapEditor/VLTWorldLODSettingsDialog.h"
#include "Mondrel/misc/RenderWindow/LOSGeneratorDialog.h"
#include "Mondrel/misc/VersionControl/VersionControlWindow.h"
#include "Mondrel/QRNForms/Dialogue/PlayerDialogueBrowser.h"
#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/QRNForms/Quests/FilteredDialogueWindow.h"
#include "Mondrel/misc/MainWindow/CommandAvailability.h"
#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/misc/DialogFramework/IDListViewDialog.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/MainWindow/MainWindowCommands.h"
#include "Mondrel/misc/MainWindow/MainWindowWork.h"
#include "Mondrel/Regions/RegionWindow.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Platform/Win32/Win32CommonDialogs.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "QRNShared/LOS/VLTLOSGenerator.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/World/QRNClimate.h"
#include "QRNShared/SpeedTree/QXTreeManager.h"
#include "QRNShared/Sky/Sky.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/MapMarkerData.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FormComponents/FaceGenModelSlots.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/misc/VLTGrassManager.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxConvexVerticesShape.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/QXStream.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

std::vector<uint32_t> g_childCommands;
std::vector<std::string> g_savedNames;
int g_closeRequests = 0;

// The main window's procedure for everything but closing, and a save that
// only records the name it was given (the load and save flows have their
// own tests).
LRESULT CALLBACK StandInMainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      ++g_closeRequests;
      return 0;
    case WM_DESTROY:
    case WM_QUERYENDSESSION:
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_USER + 12:
      g_savedNames.push_back(reinterpret_cast<const char*>(lParam));
      return 1;
    default:
      return MainWindowProc(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) g_childCommands.push_back(LOWORD(wParam));
  return DefMDIChildProcA(window, message, wParam, lParam);
}

void AnswerFileDialog(Win32CommonDialogKind, void*, Win32CommonDialogAnswer* answer, void* context) {
  const auto* path = static_cast<const std::string*>(context);
  answer->isAccepted = !path->empty();
  answer->paths = {*path};
}

std::string StatusText() {
  char text[512] = "";
  SendMessageA(GetMainStatusBar(), SB_GETTEXTA, 3, reinterpret_cast<LPARAM>(text));
  return text;
}

class MainWindowCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RegisterEditorResources());
    WNDCLASSA main{};
    main.lpfnWndProc = &StandInMainProc;
    main.lpszClassName = "MainWindowCommandsMain";
    RegisterClassA(&main);
    WNDCLASSA child{};
    child.lpfnWndProc = &ChildProc;
    child.lpszClassName = "MainWindowCommandsChild";
    RegisterClassA(&child);
    m_window = CreateWindowExA(0, "MainWindowCommandsMain", "main", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr,
                               LoadMenuA(nullptr, "MAINMENU"), nullptr, nullptr);
    ASSERT_NE(m_window, nullptr);
    MDICREATESTRUCTA create{};
    create.szClass = "MainWindowCommandsChild";
    create.szTitle = "child";
    m_child = reinterpret_cast<HWND>(
        SendMessageA(MainWindow::GetMDIClient(), WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
    ASSERT_NE(m_child, nullptr);
    g_childCommands.clear();
    g_savedNames.clear();
    g_closeRequests = 0;
    // A form dialog's OK in an earlier test marks the plugin modified; these tests start unmodified.
    SetPluginModified(false);
    Win32SetCommonDialogHook(&AnswerFileDialog, &m_filePath);
    // Commands select edit modules (the primitive buttons an overlay): they are put back afterwards.
    VLTRenderWindowEditModuleManager& modules = VLTRenderWindowEditModuleManager::Get();
    m_currentModule = modules.GetCurrentModule() != nullptr ? modules.GetCurrentModule()->GetName() : "";
    m_overlayModule = modules.GetOverlayModule() != nullptr ? modules.GetOverlayModule()->GetName() : "";
  }
  void TearDown() override {
    VLTRenderWindowEditModuleManager& modules = VLTRenderWindowEditModuleManager::Get();
    modules.SelectModule("", true);
    modules.SelectModule(m_currentModule.c_str());
    if (!m_overlayModule.empty()) modules.SelectModule(m_overlayModule.c_str(), true);
    Win32SetCommonDialogHook(nullptr, nullptr);
    MainWindow::SetUploadAfterSave(false);
    SetPluginModified(false);
    if (IsWindow(m_window)) DestroyWindow(m_window);
    EditorStartupState::SetMainWindow(nullptr);
  }
  void Send(uint32_t command) { SendMessageA(m_window, WM_COMMAND, command, 0); }
  bool IsChecked(uint32_t item) const {
    return (GetMenuState(GetMenu(m_window), item, MF_BYCOMMAND) & MF_CHECKED) != 0;
  }

  HWND m_window = nullptr;
  HWND m_child = nullptr;
  std::string m_filePath;  // the file dialogs' answer; empty: cancelled
  std::string m_currentModule;
  std::string m_overlayModule;
};

// Toolbar buttons of the main toolbar: their texts are the tooltips.
bool IsToolbarCommand(uint32_t command) {
  NMTTDISPINFOA info{};
  info.hdr.idFrom = command;
  GetMainToolbarTooltip(&info);
  return std::strcmp(info.lpszText, "无效按钮的序列") != 0;
}

}  // namespace

TEST_F(MainWindowCommandsTest, TheMenuAndTheToolbarCarryEveryIdAndTextOfTheTable) {
  uint32_t count = 0;
  const MainCommandRow* rows = GetMainCommandRows(&count);
  ASSERT_EQ(count, 215u);
  // Accelerator and internal ids that neither the menu nor the toolbar shows.
  const std::set<uint32_t> unshown = {40013, 40123, 40124, 40140, 40194, 40644};
  HMENU menu = GetMenu(m_window);
  for (uint32_t i = 0; i < count; ++i) {
    const MainCommandRow& row = rows[i];
    if (unshown.count(row.m_command) != 0) continue;
    if (IsToolbarCommand(row.m_command)) {
      NMTTDISPINFOA info{};
      info.hdr.idFrom = row.m_command;
      GetMainToolbarTooltip(&info);
      EXPECT_STREQ(info.lpszText, row.m_text) << row.m_command;
      continue;
    }
    char text[256] = "";
    ASSERT_GT(GetMenuStringA(menu, row.m_command, text, sizeof text, MF_BYCOMMAND), 0) << row.m_command;
    EXPECT_STREQ(text, row.m_text) << row.m_command;
  }
  // The ids the MDI children answer are in the menu too, without a row.
  for (uint32_t command : {290u, 40028u, 40524u, 40620u, 40756u, 40936u, 40937u}) {
    EXPECT_EQ(FindMainCommandRow(command), nullptr);
    EXPECT_NE(GetMenuState(menu, command, MF_BYCOMMAND), UINT(-1)) << command;
  }
}

// Before any load: every command of the table reaches its handler (which
// does nothing without data) or says once that its owner is not there yet;
// only the ids without a row reach the active MDI child.
TEST_F(MainWindowCommandsTest, EachCommandReachesItsHandlerItsOwnersNoticeOrTheMdiChild) {
  // The object palette makes its folder where the editor runs.
  TemporaryWorkingFolder folder;
  // The script manager (40943) is made with the script VM object at start-up.
  MondrelVM::Create();
  ReportCapture capture;
  MessageBoxRecorder boxes;
  // The data dialog, the save and the upload run their own flows (tested apart).
  const std::set<uint32_t> ownFlows = {40017, 40145, 40127, 40146, 40994, 40013,
                                       // the navmesh audit writes a file in the current folder
                                       40703,
                                       // the pick-to-compile window and the archive browser are modal
                                       40853, 40993,
                                       // the heightmap editor's worldspace picker is modal
                                       40389, 284};
  // Rows of later owners whose part the shell does now.
  const std::set<uint32_t> handledNow = {40030, 40031, 40032, 40033, 40118, 40121, 40124, 40134, 40135,
                                         40189, 40190, 40191, 40194, 40195, 40206, 40208, 40223, 40228, 40480,
                                         40423, 40629, 40632, 40644, 40651, 40677, 40763, 40971, 40607, 40686, 40558,
                                         40097, 40143, 40162, 40164, 40776, 40035, 40684, 40759, 40185,
                                         40960, 40963, 40735, 40758, 40761, 40744, 40098, 40099, 40100, 40774, 40760, 40762, 40491, 40535, 40852, 40537, 40538, 40780, 40781, 40516, 40490, 40492, 40419, 40695,
                                         // the dialogue text exports and imports, the full dialogue export, the voice lists
                                         40737, 40738, 40465, 40468, 40959, 40747,
                                         // the facial animation files, the all-quests dialogue export
                                         245, 40413,
                                         // the messages' text export and import
                                         40733, 40732,
                                         // the notes' text export and import
                                         40688, 40687,
                                         // the script message-box texts' export and import, recompile all
                                         40474, 40475, 40654,
                                         // the script manager window
                                         40943,
                                         // the quest stage and objective texts' export and import
                                         40466, 40469, 40771, 40772,
                                         // the alias use list
                                         40929,
                                         // the neutral emotion dialogue list
                                         40975,
                                         // the camera path window
                                         40586,
                                         // the line-of-sight generator's window
                                         40813,
                                         // the world LOD settings dialog
                                         40557,
                                         // the version-control window (menu and toolbar)
                                         239, 40372,
                                         // the filtered dialogue window
                                         40060, 40244,
                                         // the primitive tools and the portal links
                                         40617, 31059, 40674, 40673, 40619, 40626, 40868, 40645, 40649,
                                         40646, 40680, 40679, 40681, 40974, 40976, 40977, 40648, 40656,
                                         // the navmesh module's draw mode, cover and finalize commands
                                         40550, 40566, 40569, 40608, 40640, 40767, 40940, 40775, 40766,
                                         // its check, Select Triangle and move to a new navmesh
                                         40568, 40594, 40757,
                                         // removing the cell's navmeshes, the auto-generated mark, the islands
                                         40562, 40696, 40697, 40942,
                                         // its path test kinds and path draw items, the player dialogue browser
                                         40595, 40597, 40641, 40596, 40604, 40614, 40616, 40652,
                                         40584, 40580, 40582, 40581, 40603, 40742,
                                         // the archive analysis (its folder browser cancelled)
                                         40778,
                                         // the region window
                                         247};
  // The sky toggles follow the menu's check, not the sky: the sky is put back after.
  const bool skyEnabled = Sky::GetSingleton()->IsEnabled();
  uint32_t count = 0;
  const MainCommandRow* rows = GetMainCommandRows(&count);
  for (uint32_t i = 0; i < count; ++i) {
    const MainCommandRow& row = rows[i];
    if (ownFlows.count(row.m_command) != 0) continue;
    const bool pending = row.m_owner != MainCommandOwner::kShell && handledNow.count(row.m_command) == 0;
    char expected[300];
    GetCommandNotAvailableText(row.m_command, expected, sizeof expected);
    for (int time = 0; time < 2; ++time) {
      SetStatusBarText(3, "");
      Send(row.m_command);
      if (pending) {
        EXPECT_EQ(StatusText(), expected) << row.m_command;
      } else {
        EXPECT_EQ(StatusText().find("not available yet"), std::string::npos) << row.m_command;
      }
    }
    int logged = 0;
    for (const CapturedReport& report : capture.m_reports) logged += report.m_text == expected;
    EXPECT_EQ(logged, pending ? 1 : 0) << row.m_command;
  }
  Sky::GetSingleton()->SetEnabled(skyEnabled);
  // The line-of-sight window (and its generator) goes with the test.
  ASSERT_NE(LOSGeneratorDialog::GetWindow(), nullptr);
  EXPECT_TRUE(VLTLOSGenerator::HasSingleton());
  DestroyWindow(LOSGeneratorDialog::GetWindow());
  EXPECT_FALSE(VLTLOSGenerator::HasSingleton());
  // The region window needs loaded data: before a load it does not open.
  EXPECT_EQ(RegionWindow::Get(), nullptr);
  // So does the world LOD settings dialog, one for both sends.
  ASSERT_NE(VLTWorldLODSettingsDialog::Get(), nullptr);
  DestroyWindow(VLTWorldLODSettingsDialog::Get());
  EXPECT_EQ(VLTWorldLODSettingsDialog::Get(), nullptr);
  // So does the version-control window: one window for both commands, each sent twice.
  ASSERT_NE(VersionControlWindow::GetWindow(), nullptr);
  DestroyWindow(VersionControlWindow::GetWindow());
  EXPECT_EQ(VersionControlWindow::GetWindow(), nullptr);
  EXPECT_TRUE(g_childCommands.empty());
  EXPECT_EQ(g_closeRequests, 2);  // 40003, sent twice
  for (uint32_t command : {290u, 40028u, 40524u, 40620u, 40756u, 40936u, 40937u}) Send(command);
  EXPECT_EQ(g_childCommands, (std::vector<uint32_t>{290, 40028, 40524, 40620, 40756, 40936, 40937}));
  FilteredDialogueWindow::CloseAll();
  PlayerDialogueBrowser::Close();
  Send(40013);  // the windows the sweep opened go; the main window stays
  EXPECT_TRUE(IsWindow(m_window));
}

TEST_F(MainWindowCommandsTest, TogglesFlipTheMenuCheckTheToolbarButtonAndTheMovementFlags) {
  HWND toolbar = GetMainToolbar();
  ASSERT_NE(toolbar, nullptr);
  // Bright lighting: menu 40206 and toolbar 40208 follow each other.
  const bool bright = MainWindow::IsBrightLight();
  Send(40208);
  EXPECT_EQ(IsChecked(40206), !bright);
  EXPECT_EQ(SendMessageA(toolbar, TB_ISBUTTONCHECKED, 40208, 0) != 0, !bright);
  Send(40206);
  EXPECT_EQ(IsChecked(40206), bright);
  EXPECT_EQ(MainWindow::IsBrightLight(), bright);
  // The snaps and the T key are read from their buttons into uFlags:Movement bits 0, 1 and 9.
  Setting& flags = EditorPreferences::Get().movement.uFlags;
  const uint32_t saved = flags.GetUnsigned();
  flags.SetUnsigned(0x10);
  SendMessageA(toolbar, TB_CHECKBUTTON, 40134, TRUE);
  Send(40134);
  SendMessageA(toolbar, TB_CHECKBUTTON, 40135, TRUE);
  Send(40135);
  EXPECT_EQ(flags.GetUnsigned(), 0x13u);
  SendMessageA(toolbar, TB_CHECKBUTTON, 40134, FALSE);
  Send(40134);
  EXPECT_EQ(flags.GetUnsigned(), 0x12u);
  flags.SetUnsigned(0x200);
  Send(40644);  // no button of its own: unchecked
  EXPECT_EQ(flags.GetUnsigned(), 0u);
  flags.SetUnsigned(saved);
  // The status bar hides and comes back with its check.
  ASSERT_TRUE(IsChecked(40026));
  Send(40026);
  EXPECT_FALSE(IsChecked(40026));
  EXPECT_EQ(GetWindowLongA(GetMainStatusBar(), GWL_STYLE) & WS_VISIBLE, 0);
  Send(40026);
  EXPECT_TRUE(IsChecked(40026));
  EXPECT_NE(GetWindowLongA(GetMainStatusBar(), GWL_STYLE) & WS_VISIBLE, 0);
}

TEST_F(MainWindowCommandsTest, TheHavokToggleFlipsTheFrozenWorldAndTheCollisionDisplayFollowsThePhysicsWorld) {
  HandlerTestScope handler;
  QRN* world = QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
  const bool frozen = QRN::IsWorldFrozen();
  Send(40426);
  EXPECT_EQ(QRN::IsWorldFrozen(), !frozen);
  EXPECT_EQ(IsChecked(40426), frozen);
  EXPECT_EQ(SendMessageA(GetMainToolbar(), TB_ISBUTTONCHECKED, 40425, 0) != 0, frozen);
  Send(40425);
  EXPECT_EQ(QRN::IsWorldFrozen(), frozen);
  const bool shown = world->GetCurrentPhysicsWorld()->IsDebugDisplayOn();
  Send(40189);
  EXPECT_EQ(world->GetCurrentPhysicsWorld()->IsDebugDisplayOn(), !shown);
  EXPECT_EQ(IsChecked(40189), !shown);
  Send(40189);
  EXPECT_EQ(IsChecked(40189), shown);
  QRN::Destroy();
}

// The sky toggle (40223, toolbar 40228): turned on, the sky takes the
// current worldspace's climate, else the first worldspace's.
TEST_F(MainWindowCommandsTest, TurningTheSkyOnTakesTheWorldspacesClimate) {
  HandlerTestScope handler;
  QRN* world = QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
  auto climate = [&](uint32_t id) {
    auto* form = new QRNClimate();
    form->SetFormID(id, false);
    handler->AddForm(form);
    return form;
  };
  QRNClimate* northern = climate(0x3500);
  QRNClimate* southern = climate(0x3501);
  auto* one = new QRNWorldSpace();
  one->SetFormID(0x3510, false);
  handler->AddForm(one);
  auto* two = new QRNWorldSpace();
  two->SetFormID(0x3511, false);
  handler->AddForm(two);
  // The handler's first worldspace takes the northern climate, another the southern one.
  auto* first = dynamic_cast<QRNWorldSpace*>(handler->GetFormAt(kFormTypeWRLD, 0));
  ASSERT_NE(first, nullptr);
  QRNWorldSpace* south = first == one ? two : one;
  QRNForm* firstClimate = first->GetOwnClimate();
  first->SetClimate(northern);
  south->SetClimate(southern);
  Sky* sky = Sky::GetSingleton();
  const bool enabled = sky->IsEnabled();
  if (IsChecked(40223)) Send(40223);
  sky->SetClimate(nullptr, true);
  Send(40223);  // on, no worldspace shown: the first worldspace's climate
  EXPECT_TRUE(IsChecked(40223));
  EXPECT_EQ(sky->GetClimate(), northern);
  Send(40228);  // off: the climate stays
  EXPECT_FALSE(IsChecked(40223));
  world->SetWorldSpace(south, true);
  Send(40228);
  EXPECT_TRUE(IsChecked(40223));
  EXPECT_EQ(sky->GetClimate(), southern);
  Send(40223);
  world->SetWorldSpace(nullptr, true);
  // The sky as it was (off, it would light the next tests' interiors by their ambient colour alone).
  sky->SetEnabled(enabled);
  first->SetClimate(firstClimate);
  sky->SetClimate(nullptr, true);
  QRN::Destroy();
}

// Trees (40480, Alt-T): the tree display and the menu check flip.
TEST_F(MainWindowCommandsTest, TheTreeCommandFlipsTheTreeDisplayAndItsCheck) {
  const bool shown = QXTreeManager::IsEnabled();
  const bool checked = IsChecked(40480);
  Send(40480);
  EXPECT_EQ(QXTreeManager::IsEnabled(), !shown);
  EXPECT_EQ(IsChecked(40480), !checked);
  Send(40480);
  EXPECT_EQ(QXTreeManager::IsEnabled(), shown);
  EXPECT_EQ(IsChecked(40480), checked);
}

// F4 (40189) over a crate whose collision is a convex hull: the current
// physics world builds the crate's "phxColDisp" node from the hull and shows
// it; F4 again hides it.
TEST_F(MainWindowCommandsTest, F4DrawsACratesHullUnderItsNodeAndF4AgainHidesIt) {
  HandlerTestScope handler;
  QRN* world = QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
  phxWorld::InitPhysics();
  phxWorld* physics = world->GetCurrentPhysicsWorld();
  ASSERT_NE(physics, nullptr);
  if (physics->IsDebugDisplayOn()) Send(40189);
  NiPointer<phxConvexVerticesShape> hull = new phxConvexVerticesShape();
  bool created = false;
  auto* points = static_cast<phxConvexVerticesShapeCinfo*>(hull->GetCinfo(created));
  for (int i = 0; i < 8; ++i) points->m_vertices.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f, 0});
  hull->CreateHavokObject(points);
  NiPointer<phxRigidBody> body = new phxRigidBody();
  body->SetShapeWrapper(hull);
  body->CreateHavokObject(body->GetCinfo(created));
  NiPointer<NiNode> crate = new NiNode();
  NiPointer<phxCollisionObject> collision = new phxCollisionObject(body);
  crate->SetCollisionObject(collision);
  physics->AddObject(collision);
  Send(40189);
  EXPECT_TRUE(IsChecked(40189));
  NiNode* display = phxWorld::FindDebugDisplayNode(collision);
  ASSERT_NE(display, nullptr);
  EXPECT_FALSE(display->GetAppCulled());
  ASSERT_EQ(display->GetArrayCount(), 1u);
  EXPECT_STREQ(display->GetAt(0)->GetName().c_str(), "phxConvexVerticesShape");
  Send(40189);
  EXPECT_FALSE(IsChecked(40189));
  EXPECT_TRUE(display->GetAppCulled());
  physics->RemoveObject(collision);
  QRN::Destroy();
}

// The grass command: the menu check and the toolbar button follow each other
// and the grass manager's display switch follows them.
TEST_F(MainWindowCommandsTest, TheGrassToggleSwitchesTheGrassDisplayWithItsMenuCheckAndButton) {
  const bool created = VLTGrassManager::GetSingleton() == nullptr;
  VLTGrassManager* grass = VLTGrassManager::Create();
  ASSERT_FALSE(IsChecked(40963));
  Send(40963);
  EXPECT_TRUE(IsChecked(40963));
  EXPECT_NE(SendMessageA(GetMainToolbar(), TB_ISBUTTONCHECKED, 40960, 0), 0);
  EXPECT_TRUE(grass->IsEnabled());
  Send(40960);
  EXPECT_FALSE(IsChecked(40963));
  EXPECT_EQ(SendMessageA(GetMainToolbar(), TB_ISBUTTONCHECKED, 40960, 0), 0);
  EXPECT_FALSE(grass->IsEnabled());
  grass->SetEnabled(true);
  if (created) VLTGrassManager::Destroy();
}

// Before new data loads: a running simulation stops (its menu check goes)
// and the render window's selection empties.
TEST_F(MainWindowCommandsTest, ResettingTheEditorStopsTheSimulationAndEmptiesTheSelection) {
  HandlerTestScope handler;
  QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
  VLTRenderWindow renderWindow;
  QRNObjectREFR* reference = new QRNObjectREFR();
  reference->IncRefCount();
  reference->SetFormID(0xA10, false);
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  renderWindow.GetSelection().AddReference(handle, false);
  ASSERT_EQ(renderWindow.GetSelectionGroup().size(), 1u);
  ASSERT_TRUE(QRN::IsWorldFrozen());
  Send(40426);  // the simulation runs
  ASSERT_FALSE(QRN::IsWorldFrozen());

  ResetEditorState();
  EXPECT_TRUE(QRN::IsWorldFrozen());
  EXPECT_FALSE(IsChecked(40426));
  EXPECT_TRUE(renderWindow.GetSelectionGroup().empty());
  ResetEditorState();  // a stopped simulation stays stopped
  EXPECT_TRUE(QRN::IsWorldFrozen());

  reference->DecRefCount();
  QRN::Destroy();
}

TEST_F(MainWindowCommandsTest, UploadingAModifiedPluginOnlyAsksToSaveFirst) {
  MessageBoxRecorder boxes;
  SetPluginModified(true);
  Send(40994);
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text, "There are altered forms that need to be saved before you can upload your plugin.");
  EXPECT_EQ(boxes.m_boxes[0].caption, "Save changes");
  EXPECT_TRUE(g_savedNames.empty());
  EXPECT_EQ(StatusText(), "");
}

TEST_F(MainWindowCommandsTest, UploadingWithoutAnActivePluginSavesOneAndThenRunsTheUploadAgain) {
  TemporaryWorkingFolder folder;
  MessageBoxRecorder boxes;
  boxes.m_answers = {IDOK, IDNO};
  MainWindow::AllocateNameBuffers();  // no active file
  m_filePath = "C:\\Game\\Data\\Mine.qdp";
  Send(40994);
  EXPECT_EQ(g_savedNames, (std::vector<std::string>{"Mine.qdp"}));
  ASSERT_EQ(boxes.m_boxes.size(), 3u);
  EXPECT_EQ(boxes.m_boxes[0].text,
            "No active plugin loaded. Create a plugin first to contain data changes for this mod.");
  EXPECT_EQ(boxes.m_boxes[0].caption, "Save changes");
  // The second run has the plugin: no asset files, and No skips the archive.
  EXPECT_EQ(boxes.m_boxes[1].text, "An archive might not be necessary. Add files to an archive by hand?");
  EXPECT_EQ(boxes.m_boxes[1].caption, "No files required");
  // The upload dialog opens; without the local workshop no store client runs.
  EXPECT_EQ(boxes.m_boxes[2].text, "Steam is not initialized");
  EXPECT_EQ(boxes.m_boxes[2].caption, "Error");
  EXPECT_EQ(StatusText(), "");
  // Cancel leaves the plugin unsaved and does not come back.
  g_savedNames.clear();
  boxes.m_boxes.clear();
  boxes.m_answers = {IDCANCEL};
  MainWindow::AllocateNameBuffers();
  Send(40994);
  EXPECT_TRUE(g_savedNames.empty());
  EXPECT_EQ(boxes.m_boxes.size(), 1u);
}

TEST_F(MainWindowCommandsTest, AnExistingArchiveIsOfferedForTheUpload) {
  // A plugin left modified by an earlier test would only be asked to be saved.
  SetPluginModified(false);
  TemporaryWorkingFolder folder;
  std::filesystem::create_directories(folder.GetPath() / "Data");
  std::ofstream(folder.GetPath() / "Data" / "Mine.qxa") << "archive";
  MessageBoxRecorder boxes;
  MainWindow::AllocateNameBuffers();
  std::strcpy(MainWindow::GetActiveFileName(), "Mine.qdp");
  Send(40994);
  ASSERT_EQ(boxes.m_boxes.size(), 2u);
  EXPECT_EQ(boxes.m_boxes[0].text, "Archive Data\\Mine.qxa already exists. Use it?");
  EXPECT_EQ(boxes.m_boxes[0].caption, "Archive exists");
  // Taken as it is, the archive goes to the upload dialog, which finds no store client running.
  EXPECT_EQ(boxes.m_boxes[1].text, "Steam is not initialized");
  EXPECT_EQ(StatusText(), "");
}

TEST(MainWindowWork, TheMapMarkerFileListsEveryMarkerReferenceInMapOrder) {
  TemporaryWorkingFolder folder;
  HandlerTestScope handler;
  auto* marker = new QRNBoundObject(kFormTypeSTAT);
  marker->SetFormID(0x10, false);
  marker->SetEditorID("MapMarker");
  handler->AddForm(marker);
  QRNBuiltInForms::Set(BuiltInForm::MapMarker, marker);
  auto* cell = new QRNObjectCELL();
  cell->SetFormID(0x900, false);
  cell->SetEditorID("Tamber_3_m2");
  cell->SetFullName("Riverbend");
  cell->SetGridCoordinates(3, -2);
  handler->AddForm(cell);
  auto* place = new QRNBoundObject(kFormTypeSTAT);
  place->SetFormID(0x901, false);
  place->SetEditorID("RiverbendLocation");
  handler->AddForm(place);
  auto* town = new QRNObjectREFR();
  town->SetFormID(0xA00, false);
  town->SetBaseObject(marker);
  auto data = std::make_unique<MapMarkerData>();
  data->SetName("Riverbend");
  data->SetType(2);
  town->GetExtraDataList().SetMapMarker(std::move(data));
  town->GetExtraDataList().SetLocation(place);
  cell->AddReference(town);
  auto* bare = new QRNObjectREFR();
  bare->SetFormID(0xA01, false);
  bare->SetBaseObject(marker);
  cell->AddReference(bare);
  auto* other = new QRNObjectREFR();  // not a marker: not listed
  other->SetFormID(0xA02, false);
  other->SetBaseObject(place);
  cell->AddReference(other);

  ASSERT_TRUE(WriteMapMarkerData("MapMarkerData.txt"));
  const std::string header = "MarkerName\tType\tID\tCell\tLocation\tFlaggedClearable\tBossCount\r\n";
  const std::string townLine = "Riverbend\tTown\t'(00000A00)'\tRiverbend (3, -2)\tRiverbendLocation\tN\t0\r\n";
  const std::string bareLine = "NONE\tNONE\t'(00000A01)'\tRiverbend (3, -2)\tNONE\tN\t0\r\n";
  const std::string text = folder.Read("MapMarkerData.txt");
  EXPECT_TRUE(text == header + townLine + bareLine || text == header + bareLine + townLine) << text;
  // A second export replaces the file.
  ASSERT_TRUE(WriteMapMarkerData("MapMarkerData.txt"));
  EXPECT_EQ(folder.Read("MapMarkerData.txt"), text);
  QRNBuiltInForms::Set(BuiltInForm::MapMarker, nullptr);
}

// A map marker file the disk does not take whole is named in a warning and
// the export never answers "完成.".
TEST(MainWindowWork, AMapMarkerFileTheDiskRefusesIsReportedAndNotAnsweredAsDone) {
  TemporaryWorkingFolder folder;
  HandlerTestScope handler;
  auto* marker = new QRNBoundObject(kFormTypeSTAT);
  marker->SetFormID(0x10, false);
  handler->AddForm(marker);
  QRNBuiltInForms::Set(BuiltInForm::MapMarker, marker);
  auto* cell = new QRNObjectCELL();
  cell->SetFormID(0x900, false);
  handler->AddForm(cell);
  auto* town = new QRNObjectREFR();
  town->SetFormID(0xA00, false);
  town->SetBaseObject(marker);
  cell->AddReference(town);
  struct Case {
    rlim_t m_bytes;  // the disk's room
    const char* m_what;
  };
  // Nothing at all fits, the header but not the line, and only the line's first bytes.
  for (const Case& c : {Case{0, "empty disk"}, Case{64, "header only"}, Case{90, "part of the line"}}) {
    ReportCapture capture;
    MessageBoxRecorder boxes;
    {
      DiskFullScope full(c.m_bytes);
      RunMapMarkerExport(nullptr);
    }
    EXPECT_EQ(capture.Count("Unable to write file \"MapMarkerData.txt\"."), 1) << c.m_what;
    EXPECT_FALSE(boxes.Shown("完成.")) << c.m_what;
  }
  // With room the same export is done.
  MessageBoxRecorder boxes;
  RunMapMarkerExport(nullptr);
  EXPECT_TRUE(boxes.Shown("完成."));
  EXPECT_NE(folder.Read("MapMarkerData.txt").find("'(00000A00)'"), std::string::npos);
  QRNBuiltInForms::Set(BuiltInForm::MapMarker, nullptr);
}

// A marker's location answers the clearable keyword and counts its special
// references of the boss type (default objects 209 and 34).
TEST(MainWindowWork, TheMapMarkerFileCountsTheLocationsBossesAndItsClearableKeyword) {
  DataFolderScope data;
  FixtureBuilder b(false);
  const std::string types = b.Group(0, CodeOf("LCRT"), b.Record("LCRT", 0x802, b.Text("EDID", "Boss")) +
                                                          b.Record("LCRT", 0x803, b.Text("EDID", "Guard")));
  const std::string keywords = b.Group(0, CodeOf("KYWD"), b.Record("KYWD", 0x804, b.Text("EDID", "Clearable")));
  const std::string lair = b.Text("EDID", "Lair") + b.Sub()
                                                         .Chunk("KSIZ", b.Sub().U32(1).Get())
                                                         .Chunk("KWDA", b.Sub().U32(0x804).Get())
                                                         .Chunk("LCSR", b.Sub().U32(0x802).U32(0x901).U32(0).U32(0).Get())
                                                         .Chunk("LCSR", b.Sub().U32(0x803).U32(0x902).U32(0).U32(0).Get())
                                                         .Chunk("LCSR", b.Sub().U32(0x802).U32(0x903).U32(0).U32(0).Get())
                                                         .Get();
  const std::string locations = b.Group(0, CodeOf("LCTN"), b.Record("LCTN", 0x810, lair));
  data.WriteFile("Lair.qdp", b.File(types + keywords + locations));
  data.Select({}, "Lair.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  VLTDefaultObjectManager* defaults = VLTDefaultObjectManager::GetSingleton();
  defaults->SetDefaultObject(34, QRNForm::LookupByID(0x802));
  defaults->SetDefaultObject(209, QRNForm::LookupByID(0x804));
  auto* marker = new QRNBoundObject(kFormTypeSTAT);
  marker->SetFormID(0x10, false);
  data->AddForm(marker);
  QRNBuiltInForms::Set(BuiltInForm::MapMarker, marker);
  QRNObjectCELL* cell = data->NewInteriorCell("Cave");
  auto* reference = new QRNObjectREFR();
  reference->SetFormID(0xA00, false);
  reference->SetBaseObject(marker);
  reference->GetExtraDataList().SetLocation(QRNForm::LookupByID(0x810));
  cell->AddReference(reference);

  ASSERT_TRUE(WriteMapMarkerData("MapMarkerData.txt"));
  const std::string text = data.ReadFile("../MapMarkerData.txt");
  EXPECT_NE(text.find("\tLair\tY\t2\r\n"), std::string::npos) << text;
  QRNBuiltInForms::Set(BuiltInForm::MapMarker, nullptr);
}

namespace {

class FaceGenTestForm : public QRNBoundObject, public FaceGenModelSlots {
 public:
  FaceGenTestForm() : QRNBoundObject(kFormTypeARMO) {}
  bool DoesFaceGenModelExist(uint32_t slot) const override { return m_exists[slot]; }
  bool m_exists[2] = {false, false};
};

}  // namespace

TEST(MainWindowWork, FaceGenSlotFlagsFollowTheModelFilesAndMarkTheFormAltered) {
  HandlerTestScope handler;
  FaceGenTestForm form;
  form.m_exists[0] = true;
  form.SetFaceGenSlotFlags(1, FaceGenModelSlots::kFlagAvailable | 0x4);
  EXPECT_EQ(FixArmorFaceGenFlags(&form, nullptr), 1u);
  EXPECT_TRUE(form.IsFaceGenModelAvailable(0));
  EXPECT_EQ(form.GetFaceGenSlotFlags(1), 0x4);  // only the availability bit changes
  EXPECT_TRUE(form.IsAltered());
  QRNBoundObject plain(kFormTypeARMO);
  EXPECT_EQ(FixArmorFaceGenFlags(&plain, nullptr), 1u);
  EXPECT_FALSE(plain.IsAltered());
}

namespace {

// Counts the file dialogs shown and answers them with the path (empty: cancelled).
struct CountedFileAnswer {
  std::string path;
  int shown = 0;
};
void AnswerCountedFileDialog(Win32CommonDialogKind, void* dialog, Win32CommonDialogAnswer* answer, void* context) {
  auto* counted = static_cast<CountedFileAnswer*>(context);
  ++counted->shown;
  EXPECT_STREQ(static_cast<OPENFILENAMEA*>(dialog)->lpstrTitle, "Select Export File");
  answer->isAccepted = !counted->path.empty();
  answer->paths = {counted->path};
}

// Three references of a crate and one of a barrel in one interior cell.
struct ExportFixture {
  explicit ExportFixture(HandlerTestScope& handler) {
    crate = new QRNBoundObject(kFormTypeSTAT);
    crate->SetFormID(0x20, false);
    crate->SetEditorID("Crate");
    handler->AddForm(crate);
    barrel = new QRNBoundObject(kFormTypeSTAT);
    barrel->SetFormID(0x21, false);
    barrel->SetEditorID("Barrel");
    handler->AddForm(barrel);
    cellar = handler->NewInteriorCell("Cellar");
    const struct {
      QRNForm* base;
      QRNPoint3 position;
      QRNPoint3 angle;
      float scale;
    } places[] = {{crate, {1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 1.57079632679f}, 1.0f},
                  {crate, {-10.25f, 0.0f, 64.0f}, {0.0f, 0.0f, 0.0f}, 0.5f},
                  {crate, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 1.0f},
                  {barrel, {5.0f, 6.0f, 7.0f}, {0.0f, 0.0f, 0.0f}, 2.0f}};
    for (const auto& place : places) {
      QXPointerHandle<QRNObjectREFR> handle;
      handler->CreateReference(handle, place.base, place.position, place.angle, cellar, nullptr, nullptr, nullptr,
                               nullptr, false);
      QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
      if (reference.Get() != nullptr) reference->SetScale(place.scale);
      handles.push_back(handle);
    }
  }
  QRNBoundObject* crate = nullptr;
  QRNBoundObject* barrel = nullptr;
  QRNObjectCELL* cellar = nullptr;
  std::vector<QXPointerHandle<QRNObjectREFR>> handles;
};

const char kExportHeader[] = "Object\tPos X\tPos Y\tPos Z\tRot X\tRot Y\tRot Z\tScale\r\n";
const char kCellarLines[] =
    "Crate001\t1.0000\t2.0000\t3.0000\t0.0000\t0.0000\t90.0000\t1.0000\r\n"
    "Crate002\t-10.2500\t0.0000\t64.0000\t0.0000\t0.0000\t0.0000\t0.5000\r\n"
    "Crate003\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\t1.0000\r\n"
    "Barrel001\t5.0000\t6.0000\t7.0000\t0.0000\t0.0000\t0.0000\t2.0000\r\n";

}  // namespace

TEST_F(MainWindowCommandsTest, TheCurrentCellsReferencesAreExportedNumberedPerBaseWithoutZeroBytes) {
  TemporaryWorkingFolder folder;
  HandlerTestScope handler;
  QRN* world = QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
  ExportFixture fixture(handler);
  CountedFileAnswer answer;
  Win32SetCommonDialogHook(&AnswerCountedFileDialog, &answer);
  const std::filesystem::path target = folder.GetPath() / "refs.txt";

  // No current cell: no dialog and no file.
  answer.path = target.string();
  Send(40575);
  EXPECT_EQ(answer.shown, 0);
  EXPECT_FALSE(std::filesystem::exists(target));

  // Cancelled: nothing is written.
  world->SetCurrentInteriorCell(fixture.cellar);
  answer.path = "";
  Send(40575);
  EXPECT_EQ(answer.shown, 1);
  EXPECT_FALSE(std::filesystem::exists(target));

  // Two runs into the same, longer file: each restarts its numbering and the file holds only the last run.
  std::ofstream(target, std::ios::binary) << std::string(2000, 'x');
  answer.path = target.string();
  Send(40575);
  Send(40575);
  const std::string written = folder.Read("refs.txt");
  EXPECT_EQ(written, std::string(kExportHeader) + kCellarLines);
  EXPECT_EQ(written.find('\0'), std::string::npos);

  world->SetCurrentInteriorCell(nullptr);
  handler->ClearData();  // the forms filed here do not outlive the test
  QRN::Destroy();
}

TEST_F(MainWindowCommandsTest, TheSelectionIsExportedInItsOrderWithItsOwnNumbering) {
  TemporaryWorkingFolder folder;
  HandlerTestScope handler;
  QRN* world = QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
  (void)world;
  VLTRenderWindow renderWindow;
  ExportFixture fixture(handler);
  CountedFileAnswer answer;
  Win32SetCommonDialogHook(&AnswerCountedFileDialog, &answer);
  answer.path = (folder.GetPath() / "selected.txt").string();

  // An empty selection asks nothing.
  Send(40574);
  EXPECT_EQ(answer.shown, 0);
  EXPECT_FALSE(std::filesystem::exists(folder.GetPath() / "selected.txt"));

  // The barrel, then the second crate: numbered in the selection's order.
  renderWindow.GetSelection().AddReference(fixture.handles[3], false);
  renderWindow.GetSelection().AddReference(fixture.handles[1], false);
  Send(40574);
  EXPECT_EQ(answer.shown, 1);
  EXPECT_EQ(folder.Read("selected.txt"),
            std::string(kExportHeader) +
                "Barrel001\t5.0000\t6.0000\t7.0000\t0.0000\t0.0000\t0.0000\t2.0000\r\n"
                "Crate001\t-10.2500\t0.0000\t64.0000\t0.0000\t0.0000\t0.0000\t0.5000\r\n");

  renderWindow.ClearSelectionGroup();
  handler->ClearData();
  QRN::Destroy();
}

TEST_F(MainWindowCommandsTest, LandNormalsAskAboutTheWorldThatSuppliesTheLandAndSayWhenDone) {
  HandlerTestScope handler;
  MessageBoxRecorder boxes;
  auto* other = new QRNWorldSpace();  // the first worldspace, shown selected
  other->SetEditorID("Other");
  handler->AddForm(other);
  auto* mother = new QRNWorldSpace();
  mother->SetEditorID("Mother");
  handler->AddForm(mother);
  auto* child = new QRNWorldSpace();
  child->SetEditorID("Child");
  child->SetParent(mother);
  child->SetParentUseFlag(QRNWorldSpace::kUseLand, true);
  handler->AddForm(child);
  const auto pickChild = [child](HWND dialog) {
    ListViewSelectItemByData(GetDlgItem(dialog, QRNDialog::kFormPickerList), child, false);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  };
  char question[260];
  std::snprintf(question, sizeof(question),
                "Recalculate normals for all land in world 'Mother' (%08X)?\r\n\r\nThis may take a long time.",
                mother->GetFormID());
  {
    ModalDialogScript script({pickChild});
    boxes.m_answers = {IDNO};
    Send(40528);
    EXPECT_EQ(script.Opened(), 1);
  }
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text, question);
  EXPECT_EQ(boxes.m_boxes[0].caption, "Are you sure?");
  {
    ModalDialogScript script({pickChild});
    Send(40528);
  }
  ASSERT_EQ(boxes.m_boxes.size(), 3u);
  EXPECT_EQ(boxes.m_boxes[2].text, "Done");
  EXPECT_EQ(boxes.m_boxes[2].caption, "Done");
  handler->ClearData();
}

TEST(MainWindowWork, WaterObjectsWithoutUsableGeometryAreWarnedAbout) {
  TemporaryWorkingFolder folder;
  ReportCapture capture;
  HandlerTestScope handler;
  std::filesystem::create_directories(folder.GetPath() / "Meshes");
  {
    NiNodePtr root = new NiNode();
    root->AttachChild(new NiNode());  // a plain node, not a multibound node
    QXStream stream;
    stream.InsertObject(root);
    ASSERT_TRUE(stream.SaveToFile("Meshes/Pond.nif"));
    stream.RemoveAllObjects();
  }
  auto* water = new QRNBoundObject(kFormTypeSTAT);
  water->SetFormID(0x30, false);
  handler->AddForm(water);
  const char* models[3] = {"Pond.nif", "Missing.nif", "Pond.nif"};
  for (uint32_t i = 0; i < 3; ++i) {
    auto* activator = new QRNObjectACTI();
    activator->SetFormID(0x40 + i, false);
    activator->SetEditorID(("Water" + std::to_string(i)).c_str());
    activator->SetModelPath(models[i]);
    if (i < 2) activator->SetWaterForm(water);  // the third names no water: not checked
    handler->AddForm(activator);
  }
  EXPECT_EQ(CheckWaterObjectGeometry(), 2u);
  EXPECT_EQ(capture.Count("The first child of water object Water0 (00000040) is not a multibound node."), 1);
  EXPECT_EQ(capture.Count("Could not load geometry for water object Water1 (00000041)."), 1);
  EXPECT_EQ(capture.Count("Water2"), 0);
}

TEST_F(MainWindowCommandsTest, TheWorldspaceListIsASingleInstanceWindow) {
  HandlerTestScope handler;
  auto* worldSpace = new QRNWorldSpace();
  worldSpace->SetFormID(0x50, false);
  worldSpace->SetEditorID("Tamber");
  handler->AddForm(worldSpace);
  Send(283);
  HWND list = FindIDListViewWindow(kFormTypeWRLD);
  ASSERT_NE(list, nullptr);
  Send(283);  // the open one comes forward
  EXPECT_EQ(FindIDListViewWindow(kFormTypeWRLD), list);
  // Only one window carries the list's caption.
  struct Count {
    char caption[256] = "";
    int windows = 0;
  } count;
  GetWindowTextA(list, count.caption, sizeof count.caption);
  EnumWindows(
      [](HWND window, LPARAM context) {
        auto* self = reinterpret_cast<Count*>(context);
        char caption[256] = "";
        GetWindowTextA(window, caption, sizeof caption);
        self->windows += std::strcmp(caption, self->caption) == 0 ? 1 : 0;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  EXPECT_EQ(count.windows, 1);
  DestroyWindow(list);
  EXPECT_EQ(FindIDListViewWindow(kFormTypeWRLD), nullptr);
  handler->ClearData();
}

TEST_F(MainWindowCommandsTest, TheInteriorCellTestUnchecksItsMenuItemWhenARunEndsAndRunsAgain) {
  TemporaryWorkingFolder folder;
  HandlerTestScope handler;
  QRN* world = QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
  world->SetWorldFrozen(true);
  QRNForm* box = handler->CreateFormByType(kFormTypeSTAT);
  ASSERT_NE(box, nullptr);
  handler->AddForm(box);
  for (const char* name : {"Cellar", "Attic"}) {
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(box);
    handler->NewInteriorCell(name)->AddReference(reference);
  }
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    Send(40232);
    EXPECT_TRUE(world->IsTestingCells());
    EXPECT_TRUE(IsChecked(40232));
    for (int step = 0; step < 10 && world->IsTestingCells(); ++step) world->RunCellTest(0);
    EXPECT_FALSE(world->IsTestingCells());
    EXPECT_FALSE(IsChecked(40232));
    // Each run visits both interiors: the header and two rows.
    std::ifstream rows(folder.GetPath() / "TestAllCells.xls", std::ios::binary);
    int lines = 0;
    for (std::string line; std::getline(rows, line);) ++lines;
    EXPECT_EQ(lines, 3);
  }
  // A stop from the menu ends the run and unchecks the item as well.
  Send(40232);
  ASSERT_TRUE(world->IsTestingCells());
  Send(40232);
  EXPECT_FALSE(world->IsTestingCells());
  EXPECT_FALSE(IsChecked(40232));
  handler->ClearData();
  QRN::Destroy();
}
