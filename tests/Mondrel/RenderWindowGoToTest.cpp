// The render window's go-to from the lock list (it selects the reference;
// its framing is tested with a drawn reference in a dialog of its own), the
// pick record, the Havok stop and the light radius display with its
// main-window command.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/Startup/EditorUtilities.h"
#include "Mondrel/misc/Reports/LockListDialog.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/Objects/QRNObjectCONT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/WorldFormFactories.h"

namespace {

// The map sits in a function-local static, so it outlives each test and holds plain pointers it
// does not own. A test that fills it has to clear it before the lists it points to are destroyed.
std::map<QRNForm*, ExtraDataList*>& Lists() {
  static std::map<QRNForm*, ExtraDataList*> lists;
  return lists;
}

// Passed to ExtraDataList as its lookup callback. It uses find rather than the index operator, so
// asking about an unregistered form gives null and adds no entry.
ExtraDataList* ListOf(QRNForm* form) {
  auto found = Lists().find(form);
  return found != Lists().end() ? found->second : nullptr;
}

// Finds a row by the pointer stored in its item data, not by its text, so the answer does not
// depend on sorting or column contents. Gives -1 when no row carries the pointer.
int RowOf(HWND list, const void* data) {
  const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = i;
    SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    if (reinterpret_cast<const void*>(item.lParam) == data) return i;
  }
  return -1;
}

// Builds the notification a list view sends its parent on a double-click and hands it straight to
// the dialog. SendMessageA returns only after the dialog has handled it, so callers can check the
// effects at once. Row -1 is what a list view reports for a click outside its items.
void DoubleClick(HWND window, int row) {
  NMITEMACTIVATE click = {};
  click.hdr.hwndFrom = GetDlgItem(window, kLockListListItem);
  click.hdr.idFrom = kLockListListItem;
  click.hdr.code = static_cast<UINT>(NM_DBLCLK);
  click.iItem = row;
  SendMessageA(window, WM_NOTIFY, kLockListListItem, reinterpret_cast<LPARAM>(&click));
}

int g_havokCommands = 0;

// The low word of wParam holds the command id, so the high word is masked off before comparing.
// Counted messages still go on to the default procedure.
LRESULT CALLBACK CommandCounterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == kCommandToggleHavokSimulation) ++g_havokCommands;
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

TEST(RenderWindowGoTo, ALockListDoubleClickTakesTheRenderWindowToTheRowsReference) {
  ReportCapture capture;
  HandlerTestScope handler;
  ExtraDataList::SetFormListFunction(&ListOf);
  VLTRenderWindow renderWindow;

  QRNObjectCONT chest;
  chest.SetFormID(0x900, false);
  QRNObjectCELL cell;
  cell.SetFormID(0x901, false);
  // References are counted objects; the test holds one count on each, as a cell does.
  std::vector<QRNObjectREFR*> references;
  // Owns the extra data lists, while the map keeps only raw pointers to them; the map is therefore
  // cleared before this vector goes out of scope.
  std::vector<std::unique_ptr<ExtraDataList>> lists;
  for (uint32_t i = 0; i < 2; ++i) {
    references.push_back(new QRNObjectREFR());
    QRNObjectREFR* reference = references.back();
    reference->IncRefCount();
    reference->SetFormID(0xA00 + i, false);
    reference->SetBaseObject(&chest);
    reference->SetParentCell(&cell);
    // Gives x = 100 for the first reference and 200 for the second, so the camera check further
    // down, against 200 and -50, is about the second one's origin.
    reference->SetPosition({100.0f * float(i + 1), -50.0f, 8.0f});
    lists.push_back(std::make_unique<ExtraDataList>());
    Lists()[reference] = lists.back().get();
  }
  QRNObjectREFR* second = references[1];

  // No message loop runs between this call and the row lookup, so the rows must already be there
  // when creation returns. The references are set up beforehand for that reason.
  HWND window = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kLockListDialogResource), nullptr, LockListDlgProc, 0);
  ASSERT_NE(window, nullptr);
  HWND list = GetDlgItem(window, kLockListListItem);
  const int row = RowOf(list, second);
  ASSERT_GE(row, 0);

  DoubleClick(window, row);
  // The selection group is compared by handle value, not by pointer, so the test needs the
  // reference's own handle.
  QXPointerHandle<QRNObjectREFR> handle;
  second->GetHandle(handle);
  ASSERT_FALSE(handle.IsNull());
  EXPECT_EQ(renderWindow.GetSelectionGroup(), std::vector<uint32_t>{handle.GetValue()});
  EXPECT_EQ(renderWindow.GetShownCell(), &cell);
  // Without a dialog there is no camera to frame the reference with, and the
  // camera is never put at the reference's origin, inside it.
  EXPECT_FALSE(renderWindow.GetCameraPosition()[0] == 200.0f && renderWindow.GetCameraPosition()[1] == -50.0f);

  // Outside the rows nothing changes.
  DoubleClick(window, -1);
  EXPECT_EQ(renderWindow.GetSelectionGroup(), std::vector<uint32_t>{handle.GetValue()});

  // A stale handle goes nowhere.
  QXPointerHandle<QRNObjectREFR> stale = handle;
  // Only the handle is ended here: the reference itself still lives through the count the test
  // holds. The copy in stale keeps the old value, which must no longer resolve.
  second->DestroyHandle();
  EXPECT_FALSE(renderWindow.GoToReference(stale));
  EXPECT_FALSE(renderWindow.GoToReference(QXPointerHandle<QRNObjectREFR>()));

  // The rows carry reference pointers as item data, so the dialog goes before the references are
  // released.
  DestroyWindow(window);
  Lists().clear();
  for (QRNObjectREFR* reference : references) reference->DecRefCount();
  RegisterWorldFormFactories();  // start-up's hooks back
}

TEST(RenderWindowGoTo, APickRecordStartsWithOneHitAndTheViewCamera) {
  VLTRenderWindowPick pick;
  // The fields are filled with wrong values first, so the checks prove that the initialiser
  // overwrites them. The cast addresses only need to be non-null and are not followed here.
  pick.m_root = reinterpret_cast<NiAVObject*>(&pick);
  pick.m_firstHit = reinterpret_cast<NiAVObject*>(&pick);
  pick.m_count = 9;
  for (bool& flag : pick.m_laterFlags) flag = true;
  InitRenderWindowPick(pick);  // no render window: no camera
  EXPECT_EQ(pick.m_root, nullptr);
  EXPECT_EQ(pick.m_firstHit, nullptr);
  EXPECT_EQ(pick.m_count, 1u);
  EXPECT_TRUE(pick.m_flags[0] && pick.m_flags[1]);
  EXPECT_FALSE(pick.m_laterFlags[0] || pick.m_laterFlags[1] || pick.m_laterFlags[2]);
  EXPECT_EQ(pick.m_camera, nullptr);

  // The initialiser takes no window argument, so constructing this object is what lets it find
  // one.
  VLTRenderWindow renderWindow;
  InitRenderWindowPick(pick);  // a render window without a camera
  EXPECT_EQ(pick.m_camera, nullptr);
  NiPointer<NiCamera> camera = new NiCamera();
  renderWindow.SetViewCamera(camera);
  InitRenderWindowPick(pick);
  EXPECT_EQ(pick.m_camera, camera);
}

TEST(RenderWindowGoTo, StoppingHavokSendsTheToggleOnlyWhileTheSimulationRuns) {
  ReportCapture capture;
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = CommandCounterProc;
  windowClass.lpszClassName = "RenderWindowGoToCommandCounter";
  RegisterClassA(&windowClass);
  HWND mainWindow = CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    nullptr, nullptr);
  ASSERT_NE(mainWindow, nullptr);
  HWND previousMain = EditorStartupState::GetMainWindow();
  EditorStartupState::SetMainWindow(mainWindow);
  QRN* world = QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
  ASSERT_NE(world, nullptr);

  g_havokCommands = 0;
  world->SetWorldFrozen(true);
  StopHavokSimulation();
  EXPECT_EQ(g_havokCommands, 0);
  world->SetWorldFrozen(false);
  // No message loop runs in this test, so the count can reach 1 only if the command is delivered
  // during the call; a posted message would still be waiting.
  StopHavokSimulation();
  EXPECT_EQ(g_havokCommands, 1);

  world->SetWorldFrozen(true);
  QRN::Destroy();
  // The previous main window is restored first, so the shared state never names a destroyed
  // window.
  EditorStartupState::SetMainWindow(previousMain);
  DestroyWindow(mainWindow);
}

TEST(RenderWindowGoTo, TheLightRadiusDisplayFollowsTheSettingOnLightsOnly) {
  auto& setting = EditorPreferences::Get().bLightRadius;
  const bool previous = setting.GetBool();
  QRNObjectLIGH light;
  QRNObjectCONT chest;
  setting.SetBool(true);
  EXPECT_EQ(ApplyLightRadiusDisplay(&light), 1);
  EXPECT_TRUE(light.IsRadiusDisplayed());
  // The result is 1 for a light, another form and null alike, so it does not tell whether a
  // display changed.
  EXPECT_EQ(ApplyLightRadiusDisplay(&chest), 1);
  EXPECT_EQ(ApplyLightRadiusDisplay(nullptr), 1);
  setting.SetBool(false);
  // The function has to run again after the setting changes, in the off direction too.
  ApplyLightRadiusDisplay(&light);
  EXPECT_FALSE(light.IsRadiusDisplayed());
  setting.SetBool(previous);
}

TEST(RenderWindowGoTo, TheMainWindowsLightRadiusCommandFlipsTheCheckTheSettingAndEveryLight) {
  auto& setting = EditorPreferences::Get().bLightRadius;
  const bool previous = setting.GetBool();
  HandlerTestScope handler;
  // The test does not delete the light itself, and must not use the pointer after ClearData.
  auto* light = new QRNObjectLIGH();
  ASSERT_TRUE(handler->AddForm(light));
  HWND window = CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                nullptr);
  ASSERT_NE(window, nullptr);
  HMENU menu = CreateMenu();
  AppendMenuA(menu, MF_STRING | MF_UNCHECKED, 40031, "Light radius");
  SetMenu(window, menu);

  // The window is a plain STATIC control, so the procedure under test is called directly instead
  // of through a message.
  MainWindowProc(window, WM_COMMAND, 40031, 0);
  EXPECT_TRUE(GetMenuState(menu, 40031, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(setting.GetBool());
  EXPECT_TRUE(light->IsRadiusDisplayed());
  MainWindowProc(window, WM_COMMAND, 40031, 0);
  EXPECT_FALSE(GetMenuState(menu, 40031, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(setting.GetBool());
  EXPECT_FALSE(light->IsRadiusDisplayed());

  // Destroying a window also destroys the menu assigned to it, so the menu needs no cleanup of its
  // own.
  DestroyWindow(window);
  handler->ClearData();
  setting.SetBool(previous);
}
