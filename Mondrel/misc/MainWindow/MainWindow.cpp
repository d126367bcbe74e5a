/*
 * Runs the editor's frame window: its procedure creates the bars and the MDI client, dispatches
 * commands, serves the timers and carries the data through load, save and close. HandleCommand
 * matches a command first, then offers it to RunMainWindowCommand, then to the active MDI child
 * and DefFrameProcA. Loads from the data dialog and from the first-load message both end in
 * RunLoadTail, while saves go through WM_USER+12. File-scope flags tie these paths together:
 * g_editingReady holds auto-save back during a load or save, and g_mainWindowClosing keeps the
 * close sequence from being entered twice.
 */
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/Regions/RegionWindow.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Mondrel/QRNForms/FormComponents/QRNDescriptionDialog.h"
#include "Mondrel/Script/Compile/CompileDlg.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/QRNForms/FormComponents/QRNFullNameDialog.h"
#include "Mondrel/misc/MainWindow/AboutDialog.h"
#include "Mondrel/misc/CellView/CellView.h"
#include "Mondrel/misc/MainWindow/CommandAvailability.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DataDialog/DataDialog.h"
#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/Search/FindTextDialog.h"
#include "Mondrel/misc/Search/UseInfoWindow.h"
#include "Mondrel/misc/Startup/EditorSceneRoots.h"
#include "Mondrel/misc/Startup/EditorSettingFiles.h"
#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/Startup/EditorUtilities.h"
#include "Mondrel/misc/DialogFramework/ListViewDialog.h"
#include "Mondrel/misc/Reports/LockListDialog.h"
#include "Mondrel/misc/LocalMap/LocalMapDialog.h"
#include "Mondrel/misc/Reports/QuestVoiceCountDialog.h"
#include "Mondrel/misc/Previews/VLTPreviewWindow.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/MainWindow/MainWindowCommands.h"
#include "Mondrel/misc/Undo/MainWindowUndo.h"
#include "Mondrel/misc/MainWindow/MainWindowWork.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindow.h"
#include "Mondrel/misc/MainWindow/PreferencesDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/Startup/ShellServices.h"
#include "Mondrel/misc/Undo/UndoStack.h"
#include "Mondrel/misc/VersionControl/VersionControlUser.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QXDevices/StoreClientService.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "QRNShared/DistantTerrain/VLTTerrainManager.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/Memory/ThreadLocalRecord.h"
#include "QXCore/QXStringUtilities.h"
#include "QXMain/MessageHandler.h"

EditorSceneRoots* GetEditorSceneRootsRecord();

namespace {

// Null until WM_CREATE takes it from the CREATESTRUCT; the dialogs opened here and the MDI client
// are created with it.
HINSTANCE g_dialogInstance = nullptr;
HWND g_mdiClient = nullptr;
HMENU g_mainMenu = nullptr;
// The shortcut table, loaded with the first key press.
HACCEL g_shortcuts = nullptr;
// Set on entry to RunCloseSequence and cleared only when the save question is refused. It also
// stops timer 2 from auto-saving during the teardown.
bool g_mainWindowClosing = false;
// False while the data dialog, a load or a save command runs. RunLoadTail sets it at its end, and
// a path that leaves earlier must set it itself.
bool g_editingReady = false;
bool g_uploadAfterSave = false;
bool g_landscapeEditing = false;
bool g_brightLight = false;
// This and g_titleBuffer are heap buffers of 260 characters, made by AllocateNameBuffers and freed
// in RunCloseSequence, so both can be null. An empty active name makes the save command ask for
// one.
char* g_activeFileName = nullptr;
char* g_titleBuffer = nullptr;

void SetWaitCursor(bool wait) { SetCursor(LoadCursorA(nullptr, wait ? IDC_WAIT : IDC_ARROW)); }

// Hears the end of a cell test run (the last cell, or a stop) and unchecks
// the two menu items that start one.
class CellTestEndSink : public QXTEventSink<QRN::CellTestFinishedEvent> {
 public:
  QXEventResult ProcessEvent(const QRN::CellTestFinishedEvent*, QXTEventSource<QRN::CellTestFinishedEvent>*) override {
    // The sink outlives the window it was pointed at, so the stored handle is tested before its
    // menu is touched.
    if (m_window != nullptr && IsWindow(m_window)) {
      for (UINT item : {40231u, 40232u}) CheckMenuItem(GetMenu(m_window), item, MF_BYCOMMAND | MF_UNCHECKED);
    }
    return QXEventResult::Continue;
  }
  HWND m_window = nullptr;
};
// Made with the first main window and kept for the process.
CellTestEndSink* g_cellTestEndSink = nullptr;

// Registers the sink once and afterwards only points it at the new main window. Adding a sink per
// window would leave the old ones registered with dead handles.
void ListenForCellTestEnd(HWND window) {
  if (g_cellTestEndSink == nullptr) {
    g_cellTestEndSink = new CellTestEndSink();
    QRN::GetCellTestFinishedEvents().AddEventSink(g_cellTestEndSink);
  }
  g_cellTestEndSink->m_window = window;
}

bool IsThreadBusy() { return ThreadLocalRecord::Get().m_busy; }

// Close steps 4: the current cells become the next start.
void SaveStartCellSettings() {
  // An id stays 0 when there is no world, interior cell or worldspace, and both settings are
  // written in every case, so the value of an earlier session does not linger.
  uint32_t interior = 0;
  uint32_t worldSpace = 0;
  if (QRN* world = QRN::GetSingletonOrNull()) {
    if (QRNObjectCELL* cell = world->GetCurrentInteriorCell()) interior = cell->GetFormID();
    if (QRNWorldSpace* space = world->GetCurrentWorldSpace()) worldSpace = space->GetFormID();
  }
  EditorShellSettings::uEditorStartInteriorID.SetUnsigned(interior);
  EditorShellSettings::uEditorStartWorldSpaceID.SetUnsigned(worldSpace);
}

// The box of a save or close refused while dialog boxes are open.
void WarnOpenDialogBoxes() {
  MessageBoxA(EditorStartupState::GetMainWindow(), "You must close all open Dialog Boxes before saving.", "警告",
              MB_ICONWARNING | MB_OK);
}

// Tears the editor down in stages: settings while the window and the world are still there, then
// edit state and dialogs, then cells and terrain, then the render window, the scene's children and
// the remaining windows. Moving a step up can take away what a later one reads. Batch mode skips
// the save question.
LRESULT RunCloseSequence(HWND window) {
  if (g_mainWindowClosing) return 0;
  g_mainWindowClosing = true;
  if (!EditorStartupState::IsBatchMode() && !QuerySaveChanges()) {
    // A refused close opens the guard again; otherwise every later WM_CLOSE would return at once
    // and the window could not be closed any more.
    g_mainWindowClosing = false;
    return 0;
  }
  KillTimer(window, 2);
  KillTimer(window, 5);
  KillTimer(window, 6);
  // Comes before ClearWorld and UnloadCells, since it asks the world for its current cell and
  // worldspace.
  SaveStartCellSettings();
  WINDOWPLACEMENT placement = {};
  // GetWindowPlacement needs the length filled in before the call.
  placement.length = sizeof(placement);
  GetWindowPlacement(window, &placement);
  SaveEditorPreferences(EditorStartupState::IsModelViewer(), placement.showCmd == SW_SHOWMAXIMIZED);
  if (QRN::GetSingletonOrNull() != nullptr) QRN::ClearWorld();
  if (VLTRenderWindow::Get() != nullptr && !EditorStartupState::IsBatchMode() &&
      !EditorShellSettings::bNoRenderer.GetBool()) {
    VLTRenderWindowEditModuleManager::Get().SelectModule("ReferenceEditModule");
  }
  ResetEditorState();
  CloseEditorDialogs();
  UndoStack::Destroy();
  delete[] g_titleBuffer;
  g_titleBuffer = nullptr;
  SaveWindowPlacement(window, EditorStartupState::GetApplicationName(0));
  SaveLandscapeColors();
  const bool with3D = !QRNLoadSettings::bNo3D.GetBool();
  if (with3D) {
    if (QRN* world = QRN::GetSingletonOrNull()) world->UnloadCells(false, false);
    VLTTerrainManager::ReleaseSharedRoots();
    ReleaseLODNodes();
  }
  delete[] g_activeFileName;
  g_activeFileName = nullptr;
  if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->DestroyWindowNow();
  // The scene tree comes apart; the record itself goes at shutdown.
  if (EditorSceneRoots* roots = GetEditorSceneRootsRecord(); with3D && roots != nullptr) {
    DetachAllChildren(roots->m_sceneRoot);
  }
  if (HWND preview = QRNDialog::GetPreviewWindow()) {
    DestroyWindow(preview);
    // The stored handle is cleared along with the window, so later callers of GetPreviewWindow do
    // not get a dead one.
    QRNDialog::SetPreviewWindow(nullptr);
  }
  if (HWND cellView = GetCellViewWindow()) DestroyWindow(cellView);
  CloseObjectWindows();
  CloseListViewDialogs();
  // SendMessageA returns only when the command has run, so the other windows have been dealt with
  // before the quit message is posted.
  SendMessageA(window, WM_COMMAND, kCommandDestroyOtherWindows, 0);
  PostQuitMessage(0);
  return 0;
}

// Command 40013: every other top-level window of this program goes. The
// windows are gathered first, since destroying one may destroy others.
void DestroyOtherTopLevelWindows(HWND) {
  struct Collect {
    static BOOL CALLBACK Each(HWND window, LPARAM lParam) {
      auto* list = reinterpret_cast<std::vector<HWND>*>(lParam);
      list->push_back(window);
      return TRUE;
    }
  };
  std::vector<HWND> windows;
  EnumWindows(&Collect::Each, reinterpret_cast<LPARAM>(&windows));
  for (HWND window : windows) {
    // Called by hand with the arguments of an EnumWindows callback, the instance in lParam; its
    // return value is not used.
    if (IsWindow(window)) DestroyOwnWindowProc(window, reinterpret_cast<LPARAM>(g_dialogInstance));
  }
}

// Shows the modal data dialog and loads when it is accepted. A result of 0 or -1, the latter being
// DialogBoxParamA's failure value, loads nothing and makes editing ready again. Any other result
// goes on to RunLoadTail, which sets g_editingReady itself.
LRESULT RunDataCommand(HWND window) {
  if (IsThreadBusy()) return 0;
  // The modal dialog runs its own message loop, which still delivers timer 2; the cleared flag
  // keeps AutoSave from running under it.
  g_editingReady = false;
  if (HWND preview = QRNDialog::GetPreviewWindow()) {
    DestroyWindow(preview);
    QRNDialog::SetPreviewWindow(nullptr);
  }
  const INT_PTR result = DialogBoxParamA(g_dialogInstance, MAKEINTRESOURCEA(162), window, &DataDialogProc, 0);
  if (result == 0 || result == -1) {
    SetPluginModified(false);
    g_editingReady = true;
    SetAutoSaveTimer(false);
    return 0;
  }
  // Newer script sources come from version control before the files load.
  if (MondrelVM* vm = MondrelVM::GetSingletonOrNull()) {
    vm->GetScriptVersionControl().UpdateScriptsFromPerforce(
        window, [window](const std::vector<std::string>& names) { MRScript::CompileScripts(window, names); });
  }
  RunLoadTail(window);
  return 0;
}

// WM_USER+12: saves to the name in lParam; 1 on success.
LRESULT SaveToName(const char* name) {
  // A false result from BringToolWindowsToTop refuses the save, unless bAllowUnsafeSave lets it go
  // on with dialogs open. The refusal returns 0, which the save command treats like a failed save.
  if (!BringToolWindowsToTop() && !EditorShellSettings::bAllowUnsafeSave.GetBool()) {
    WarnOpenDialogBoxes();
    return 0;
  }
  SetWaitCursor(true);
  // Works on its own copy, since the name may be g_activeFileName itself. A null name becomes an
  // empty one, which fails further down without calling Save.
  char copy[260];
  CopyString(copy, sizeof(copy), name != nullptr ? name : "");
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  const bool saved = handler != nullptr && copy[0] != '\0' && handler->Save(copy);
  if (saved) {
    // Compares pointers, not text: the save command passes g_activeFileName itself, and then there
    // is nothing to copy. A name from another sender becomes the active one only after its save
    // has worked.
    if (g_activeFileName != nullptr && g_activeFileName != name) {
      CopyString(g_activeFileName, 260, copy);
    }
    UpdateMainWindowTitle(EditorStartupState::GetMainWindow(), copy);
  }
  SetWaitCursor(false);
  return saved ? 1 : 0;
}

// Saves under the active name, asking for one when it is empty, by sending WM_USER+12 to the
// window. Each way out, including the two cancelled ones, sets g_editingReady again; without that
// the auto-save timer would do nothing until the next load or save.
LRESULT RunSaveCommand(HWND window) {
  g_editingReady = false;
  // The first argument of FindWindowA is a window class, so application name 1 is compared with
  // class names and not with window titles.
  if (FindWindowA(EditorStartupState::GetApplicationName(1), nullptr) != nullptr) {
    if (MessageBoxA(window,
                    "Saving a plugin that is currently loaded in the game may cause the game to become "
                    "unstable.\n\nDo you wish to continue?",
                    "Save Warning", MB_YESNO | MB_ICONWARNING) == IDNO) {
      g_editingReady = true;
      return 0;
    }
  }
  // AllocateNameBuffers empties the active name, so it is called only while the buffer is missing.
  // Calling it each time would lose the name and bring up the file dialog on every save.
  if (g_activeFileName == nullptr) MainWindow::AllocateNameBuffers();
  bool asked = false;
  if (g_activeFileName[0] == '\0') {
    if (!QRNDialog::ShowDataFileDialog(window, EditorShellSettings::sLocalMasterPath.GetString(), false, g_activeFileName, 260,
                            nullptr)) {
      g_editingReady = true;
      return 0;
    }
    asked = true;
  }
  if (SendMessageA(window, WM_USER + 12, 0, reinterpret_cast<LPARAM>(g_activeFileName)) != 0) {
    SetPluginModified(false);
  } else if (asked) {
    // A name just picked in the dialog is dropped when its save fails, so the next save asks
    // again. A name that was already there is kept.
    g_activeFileName[0] = '\0';
  }
  if (g_uploadAfterSave) {
    // Cleared before command 40994 is sent, so a save started by that command does not send it a
    // second time.
    g_uploadAfterSave = false;
    SendMessageA(window, WM_COMMAND, 40994, 0);
  }
  g_editingReady = true;
  return 0;
}

// WM_USER+18: the model viewer, or the user's own plugin.
void RunFirstLoad(HWND window) {
  // Model viewer mode opens the preview with the given model and ends here; no plugin is looked
  // up.
  if (EditorStartupState::IsModelViewer()) {
    VLTPreviewWindow::LoadModel(VLTPreviewWindow::Open(window, g_dialogInstance), EditorStartupState::GetModelPath());
    return;
  }
  if (!QRNLoadSettings::bLoadTheUserPlugin.GetBool()) return;
  VersionControlUser* user = VersionControlUser::GetOwnUser();
  if (user == nullptr || user->GetName() == nullptr) return;
  char name[260];
  std::snprintf(name, sizeof(name), "%s.qdp", user->GetName());
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  // The list is built first, so that LookupFileByName has the files of this path to search. A user
  // without a plugin of that name ends at the null test below, and nothing is loaded.
  handler->BuildFileList(EditorShellSettings::sLocalMasterPath.GetString());
  QRNFile* file = handler->LookupFileByName(name);
  if (file == nullptr) return;
  // With a user name of up to 255 characters the last character is the "p" of ".qdp", so the file
  // becomes the active one. snprintf cuts a longer name at 259 characters, and the test then looks
  // at whatever character is last.
  const size_t length = std::strlen(name);
  if (length > 0 && (name[length - 1] == 'p' || name[length - 1] == 'P')) file->SetActive(true);
  file->SetSelected(true);
  RunLoadTail(window);
}

// Command 40031: the menu check and bLight Radius:General flip together, and
// every light form shows its radius accordingly.
void ToggleLightRadiusDisplay(HWND window) {
  VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  if (renderWindow != nullptr && renderWindow->GetWindow() != nullptr) {
    SendMessageA(renderWindow->GetWindow(), WM_COMMAND, 40031, 0);
  }
  HMENU menu = GetMenu(window);
  // The menu check is the old state, so an unchecked item gives true. For a missing item
  // GetMenuState returns -1, which has the checked bit set, and the result is false.
  const bool on = (GetMenuState(menu, 40031, MF_BYCOMMAND) & MF_CHECKED) == 0;
  CheckMenuItem(menu, 40031, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
  EditorPreferences::Get().bLightRadius.SetBool(on);
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ForEachFormOfType(kFormTypeLIGH, [](QRNForm* form) { return uint32_t(ApplyLightRadiusDisplay(form)); });
  }
}

// Commands 40190 and 40191: landscape editing on selects the landscape edit
// module, off the reference edit module; the menu item and the toolbar
// button show the state.
void ToggleLandscapeEditing() {
  // The flag flips first, and the module, the menu check and the toolbar button are all set from
  // it, so they follow one state.
  g_landscapeEditing = !g_landscapeEditing;
  VLTRenderWindowEditModuleManager::Get().SelectModule(g_landscapeEditing ? "LandscapeEditModule" : "ReferenceEditModule");
  if (HMENU menu = MainWindow::GetMainMenu()) {
    CheckMenuItem(menu, 40191, MF_BYCOMMAND | (g_landscapeEditing ? MF_CHECKED : MF_UNCHECKED));
  }
  if (HWND toolbar = GetMainToolbar()) SendMessageA(toolbar, TB_CHECKBUTTON, 40190, g_landscapeEditing ? TRUE : FALSE);
}

// The names and descriptions text files; nothing before data is loaded.
void RunTextFileCommand(HWND window, uint32_t command) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr || handler->GetLoadedFileCount() == 0) return;
  switch (command) {
    case 40472: QRNFullNameDialog::RunNamesExport(window); break;
    case 40473: QRNFullNameDialog::RunNamesImport(window); break;
    case 40493: QRNDescriptionDialog::RunDescriptionImport(window); break;
    case 40494: QRNDescriptionDialog::RunDescriptionExport(window); break;
    default: break;
  }
}

// Only the low word of wParam is the command id. The high word tells a menu choice from a
// shortcut, so both reach the same case. A handled command returns 0 and does not get as far as
// the MDI child or DefFrameProcA.
LRESULT HandleCommand(HWND window, WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kCommandData:
    case kCommandDataToolbar:
      return RunDataCommand(window);
    case kCommandSaveMenu:
    case kCommandSaveToolbar:
      return RunSaveCommand(window);
    case kCommandDestroyOtherWindows:
      DestroyOtherTopLevelWindows(window);
      return 0;
    case kCommandRenderWindow:
      if (EditorShellSettings::bNoRenderer.GetBool()) return 0;
      if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) {
        renderWindow->Show(window, g_dialogInstance);
        CheckMenuItem(GetMenu(window), 40423, MF_BYCOMMAND | MF_CHECKED);
      }
      return 0;
    case kCommandCellView:
    case 40140:
      ShowCellView();
      return 0;
    case 40200:  // cell view on or off
      ToggleCellView();
      return 0;
    case 40003:  // exit
      // Exit goes through WM_CLOSE, so it meets the same test for a form dialog inside its OK and
      // the same save question as the window's close button.
      SendMessageA(window, WM_CLOSE, 0, 0);
      return 0;
    case 40136:  // preferences
    case 40138:
      OpenPreferencesDialog(window, 0);
      return 0;
    case 40016:  // about
      CreateDialogParamA(g_dialogInstance, MAKEINTRESOURCEA(100), window, &AboutDlgProc, 0);
      return 0;
    case kCommandFindText:
      OpenFindTextWindow(window);
      return 0;
    case kCommandLockList:
      CreateDialogParamA(g_dialogInstance, MAKEINTRESOURCEA(kLockListDialogResource), window, &LockListDlgProc, 0);
      return 0;
    case kCommandQuestVoiceCounts:
      if (MessageBoxA(window, "This might take a while.", "Continue?", MB_YESNO) == IDYES) {
        CreateDialogParamA(g_dialogInstance, MAKEINTRESOURCEA(kQuestVoiceCountDialogResource), window,
                           &QuestVoiceCountDlgProc, 0);
      }
      return 0;
    case 40199:  // object window
      ShowObjectWindow();
      return 0;
    case kCommandLocalMaps:
      LocalMapDialog::Open(window);
      return 0;
    case 40190:  // landscape editing on or off (toolbar 40190, menu 40191)
    case 40191:
      // Both ids are passed on as 40191, so the undo routing sees a single command whichever
      // control was used.
      RouteUndoCommand(40191);
      ToggleLandscapeEditing();
      return 0;
    case 40031:  // light radius display on or off
      ToggleLightRadiusDisplay(window);
      return 0;
    case 40476:  // test the models of all forms
    case 40483:  // update the model bounds
      // The two commands share one call; its first argument is true for 40483 and false for 40476.
      if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) handler->TestModels(LOWORD(wParam) == 40483, false);
      return 0;
    case 40477:  // test icons and textures
      if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) handler->CheckIconsAndTextures();
      return 0;
    case 40522:  // the model size list
      if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) handler->ExportModelSizes();
      return 0;
    case 40545:  // the texture lists of every model
      if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) handler->UpdateAllModelTextureLists();
      return 0;
    case 40232: {  // test the interior cells; a second choice stops the run
      const bool running = (GetMenuState(GetMenu(window), 40232, MF_BYCOMMAND) & MF_CHECKED) != 0;
      // Checked before the start: a run that ends at once unchecks it again.
      CheckMenuItem(GetMenu(window), 40232, MF_BYCOMMAND | (running ? MF_UNCHECKED : MF_CHECKED));
      // A checked item means a run is under way, so -1 is sent to stop it; an unchecked one sends
      // 2 to start a run.
      if (QRN* world = QRN::GetSingletonOrNull()) world->RunCellTest(running ? -1 : 2);
      return 0;
    }
    case 40749:  // equipment in perfect condition
      if (QRN* world = QRN::GetSingletonOrNull()) world->ExportEquipmentInPerfectCondition();
      return 0;
    case 40458:  // positions of the exterior cells ("COCInfo.dat")
      if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) handler->ExportExteriorCellPositions();
      return 0;
    case 40460:  // component data of every form but the world's
      if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) handler->ExportFormComponents();
      return 0;
    case 40472:  // export names
    case 40473:  // import names
    case 40493:  // import descriptions
    case 40494:  // export descriptions
      RunTextFileCommand(window, LOWORD(wParam));
      return 0;
    default:
      break;
  }
  if (RunMainWindowCommand(window, LOWORD(wParam))) return 0;
  // Commands the frame does not know go to the active MDI child.
  HWND active = reinterpret_cast<HWND>(SendMessageA(g_mdiClient, WM_MDIGETACTIVE, 0, 0));
  if (active != nullptr) SendMessageA(active, WM_COMMAND, wParam, lParam);
  // Called even when a child got the command, because DefFrameProcA handles the choices from the
  // MDI window list, whose ids start at 50000.
  return DefFrameProcA(window, g_mdiClient, WM_COMMAND, wParam, lParam);
}

}  // namespace

namespace MainWindow {
HINSTANCE GetDialogInstance() { return g_dialogInstance; }
HWND GetMDIClient() { return g_mdiClient; }
HMENU GetMainMenu() { return g_mainMenu; }
void SetMainMenu(HMENU menu) { g_mainMenu = menu; }
bool IsClosing() { return g_mainWindowClosing; }
bool IsEditingReady() { return g_editingReady; }
char* GetActiveFileName() { return g_activeFileName; }
// Makes whichever buffer is missing, zero-filled, but empties the active name on every call. A
// caller that wants to keep the name must test for the buffer first.
void AllocateNameBuffers() {
  if (g_activeFileName == nullptr) g_activeFileName = new char[260]();
  if (g_titleBuffer == nullptr) g_titleBuffer = new char[260]();
  g_activeFileName[0] = '\0';
}
void SetUploadAfterSave(bool upload) { g_uploadAfterSave = upload; }
bool IsLandscapeEditing() { return g_landscapeEditing; }
bool IsBrightLight() { return g_brightLight; }
void SetBrightLight(bool on) { g_brightLight = on; }
// Returns true when the key was a shortcut. TranslateAcceleratorA has then already sent the
// command to the main window, so the message loop must not translate or dispatch the message
// again.
bool TranslateShortcut(HWND mainWindow, MSG* message) {
  if (mainWindow == nullptr || message == nullptr || message->hwnd == nullptr) return false;
  // Keys typed into other top-level windows (the Cell View's own Ctrl+D,
  // a dialog's edit fields) stay theirs.
  HWND root = GetAncestor(message->hwnd, GA_ROOT);
  // The render window counts as ours although its root can differ from the main window; its
  // shortcuts are sent to the main window all the same.
  VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  const bool ours =
      root == mainWindow || (renderWindow != nullptr && root != nullptr && root == renderWindow->GetWindow());
  if (!ours) return false;
  // A table that fails to load stays null: the key is reported as not handled, and the next
  // message that gets this far tries again.
  if (g_shortcuts == nullptr) g_shortcuts = LoadAcceleratorsA(nullptr, "MAINACCEL");
  return g_shortcuts != nullptr && TranslateAcceleratorA(mainWindow, g_shortcuts, message) != 0;
}
}  // namespace MainWindow

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      // Runs before CreateWindowExA has returned to its caller, so the code called from here on
      // can already ask for the main window.
      EditorStartupState::SetMainWindow(window);
      QRNDialog::SetMainWindow(window);
      ResetCommandAvailabilityReports();
      CreateMainToolbar(window);
      CreateMainStatusBar(window);
      const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      g_dialogInstance = create != nullptr ? create->hInstance : nullptr;
      CLIENTCREATESTRUCT client = {};
      // MDI children are numbered from 50000 up, clear of the 40000 range of the numbered commands
      // in HandleCommand. An overlap would make DefFrameProcA take a command for a window choice.
      client.idFirstChild = 50000;
      // Created with no size; DefFrameProcA fits it to the frame when WM_SIZE arrives.
      g_mdiClient = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                    0, 0, 0, 0, window, reinterpret_cast<HMENU>(1), g_dialogInstance, &client);
      // Load progress goes to part 3 of the status bar, the part that the "not available yet"
      // answers use, so the later text replaces the earlier one.
      QRNLoadContext::s_statusText = [](const char* text) { SetStatusBarText(3, text); };
      ListenForCellTestEnd(window);
      return 0;
    }
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
      // A form dialog inside its OK (a modal box of its own is up) would be
      // destroyed under it: the open dialogs are closed first, as for a save.
      if (QRNDialog::IsFormDialogInsideOK()) {
        BringToolWindowsToTop();
        WarnOpenDialogBoxes();
        return 0;
      }
      return RunCloseSequence(window);
    case WM_DESTROY:
      // Serves a window that is destroyed without a WM_CLOSE. After a finished close the guard
      // makes this return 0 at once.
      return RunCloseSequence(window);
    case WM_SIZE:
      // The bars lay themselves out first; the break then lets DefFrameProcA resize the MDI
      // client, so returning here would leave the client at its old size.
      if (HWND toolbar = GetMainToolbar()) SendMessageA(toolbar, WM_SIZE, wParam, lParam);
      if (HWND status = GetMainStatusBar()) SendMessageA(status, WM_SIZE, wParam, lParam);
      break;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header != nullptr && header->code == TTN_NEEDTEXTA) {
        // The NMHDR is the first member of NMTTDISPINFOA, so the same lParam can be read as the
        // larger structure once the code is known.
        GetMainToolbarTooltip(reinterpret_cast<NMTTDISPINFOA*>(lParam));
      }
      break;
    }
    case WM_COMMAND:
      return HandleCommand(window, wParam, lParam);
    case WM_TIMER:
      // Timer 2 auto-saves, 5 refreshes the title from the data handler and 6 runs the store
      // client's callbacks. RunCloseSequence kills these same three ids, so a new timer belongs
      // there too.
      if (wParam == 2) {
        if (g_editingReady && !g_mainWindowClosing) AutoSave();
      } else if (wParam == 5) {
        if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
          UpdateMainWindowTitle(window, handler->GetActiveFile() != nullptr ? handler->GetActiveFileName() : nullptr);
        }
      } else if (wParam == 6) {
        StoreClientService::Get()->RunCallbacks();
      }
      break;
    case WM_HOTKEY:
      if (wParam == 0) return 0;
      break;
    case WM_USER + 4:
      return QRNDataHandler::HasSingleton() ? 1 : 0;
    case WM_USER + 6:
      return reinterpret_cast<LRESULT>(GetEditorSceneRootsRecord());
    case WM_USER + 12:
      return SaveToName(reinterpret_cast<const char*>(lParam));
    case WM_USER + 15:
      // The navmeshes of a cell changed: the Cell View lists its objects again.
      if (HWND cellView = GetCellViewWindow()) SendMessageA(cellView, kCellViewRefillObjectsMessage, 0, 0);
      return 0;
    case WM_USER + 18:
      RunFirstLoad(window);
      break;
    case WM_USER + 19:
      return g_landscapeEditing ? 1 : 0;
    case WM_USER + 21:
      return RunSecondHalfOfStartup(window);
    default:
      break;
  }
  return DefFrameProcA(window, g_mdiClient, message, wParam, lParam);
}

// Opens the shell's windows by sending the frame its own commands, so the menu checks follow as
// they do for a user's choice. In model viewer mode the windows are made all the same, then hidden
// or closed at the end.
void CreateObjectWindows() {
  HWND mainWindow = EditorStartupState::GetMainWindow();
  if (EditorPreferences::Get().bMaximizeEditor.GetBool() && !EditorStartupState::IsModelViewer()) {
    ShowWindow(mainWindow, SW_SHOWMAXIMIZED);
  }
  SendMessageA(mainWindow, WM_COMMAND, kCommandRenderWindow, 0);
  SendMessageA(mainWindow, WM_COMMAND, kCommandCellView, 0);
  char path[300];
  // The leading ".\" makes GetPrivateProfileIntA read from the current directory; a bare file name
  // would be looked for in the Windows directory. A missing or zero count still gives one Object
  // Window.
  std::snprintf(path, sizeof(path), ".\\%s", EditorStartupState::GetApplicationName(4));
  int count = static_cast<int>(GetPrivateProfileIntA("常规", "Num Object Windows", 0, path));
  if (count < 1) count = 1;
  for (int i = 0; i < count; ++i) CreateObjectWindow();
  if (EditorPreferences::Get().bShowHide.GetBool()) SendMessageA(mainWindow, WM_COMMAND, kCommandShowHide, 0);
  // ToggleLightRadiusDisplay decides from the menu check and not from the preference, so the check
  // is cleared here when the preference is off.
  if (!EditorPreferences::Get().bLightRadius.GetBool()) {
    CheckMenuItem(GetMenu(mainWindow), 40031, MF_BYCOMMAND | MF_UNCHECKED);
  }
  if (EditorStartupState::IsModelViewer()) {
    if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->SetVisible(false);
    if (HWND cellView = GetCellViewWindow()) ShowWindow(cellView, SW_HIDE);
    ShowWindow(mainWindow, SW_HIDE);
    CloseObjectWindows();
    CloseListViewDialogs();
  }
}

// Shared by load and close: empties the Object Windows, the list dialogs, the remembered reference
// and the undo history. Both callers run it before files are loaded or cells unloaded, so these do
// not hold on to forms of the old data.
void ResetEditorState() {
  PrepareWindowsForLoad();
  ResetObjectWindows();
  CloseListViewDialogs();
  if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->SetRememberedReference(0);
  if (UndoStack* history = UndoStack::Get()) history->Clear();
}

// Closes the use info and region windows through their own functions, then gathers the other
// windows owned by the main window and destroys them after the enumeration, so the window list
// does not change while it is being walked.
void CloseEditorDialogs() {
  CloseUseInfoWindows();
  CloseRegionWindow();
  HWND mainWindow = EditorStartupState::GetMainWindow();
  struct Collect {
    HWND mainWindow;
    std::vector<HWND> windows;
    static BOOL CALLBACK Each(HWND window, LPARAM lParam) {
      auto* self = reinterpret_cast<Collect*>(lParam);
      // For an owned popup GetParent returns the owner, so this picks the main window's popups.
      // One without any child window is left alone.
      if (GetParent(window) == self->mainWindow && GetWindow(window, GW_CHILD) != nullptr) {
        self->windows.push_back(window);
      }
      return TRUE;
    }
  };
  Collect collect{mainWindow, {}};
  EnumWindows(&Collect::Each, reinterpret_cast<LPARAM>(&collect));
  VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  for (HWND window : collect.windows) {
    // The render window, the Cell View and the Object Windows are the shell's own, not dialogs.
    if (renderWindow != nullptr && window == renderWindow->GetWindow()) continue;
    if (window == GetCellViewWindow()) continue;
    bool objectWindow = false;
    for (int i = 0; i < GetObjectWindowCount(); ++i) objectWindow |= GetObjectWindow(i) == window;
    // Destroying one dialog also destroys the windows it owns, which may stand later in the list,
    // so the handle is tested again.
    if (!objectWindow && IsWindow(window)) DestroyWindow(window);
  }
}

// Loads the selected files and brings the shell back around them. Dialogs and edit state go before
// LoadFiles, since they may show forms of the old data; the start cell, title and window refresh
// come after it. Without a data handler nothing is loaded, but the rest still runs and the active
// name ends up empty.
void RunLoadTail(HWND mainWindow) {
  VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  if (renderWindow != nullptr) {
    renderWindow->NotifyLoadBegin();
    renderWindow->SetViewFlag(VLTRenderWindow::kViewLoadDone, false);
  }
  SetWaitCursor(true);
  if (!EditorShellSettings::bNoRenderer.GetBool()) VLTRenderWindowEditModuleManager::Get().SelectModule("ReferenceEditModule");
  Setting& movementFlags = EditorPreferences::Get().movement.uFlags;
  const uint32_t savedFlags = movementFlags.GetUnsigned();
  // With the default flags 28 (0x1C) bit 0x10 is set, so 0x4 is cleared and 24 (0x18) stands
  // during the load. The saved 28 is put back near the end.
  if (savedFlags & 0x10) movementFlags.SetUnsigned(savedFlags & ~0x4u);
  // Command 40190 is a toggle, so it is sent only while landscape editing is on. Sending it also
  // clears the menu check and the toolbar button, which resetting the flag alone would leave on.
  if (g_landscapeEditing) SendMessageA(mainWindow, WM_COMMAND, 40190, 0);
  if (g_brightLight) SendMessageA(mainWindow, WM_COMMAND, 40208, 0);
  CloseEditorDialogs();
  ResetEditorState();

  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler != nullptr) {
    handler->LoadFiles(false);
    handler->RemoveDuplicateReferences();
  }

  float position[3] = {0.0f, 0.0f, 0.0f};
  // A local copy, all zero without a render window. OpenStartCell gets the same array, and the
  // render window is sent what it holds afterwards.
  if (renderWindow != nullptr) std::memcpy(position, renderWindow->GetSavedStartPosition(), sizeof(position));
  // Tests the saved flags, not the live ones. With 0x10 set, as in the default 28, no start cell
  // is opened and the render window gets the saved position with wParam 0 instead of -1.
  if ((savedFlags & 0x10) == 0) {
    QRNObjectCELL* opened = nullptr;
    OpenStartCell(&opened, position);
    if (QRN* world = QRN::GetSingletonOrNull()) world->SetSkyModeForCell(opened);
    if (renderWindow != nullptr && renderWindow->GetWindow() != nullptr) {
      // The message carries a pointer to a local array, which works because SendMessageA waits for
      // the answer; a posted message would be read after the array is gone.
      SendMessageA(renderWindow->GetWindow(), WM_USER + 13, static_cast<WPARAM>(-1),
                   reinterpret_cast<LPARAM>(position));
    }
  } else if (renderWindow != nullptr && renderWindow->GetWindow() != nullptr) {
    SendMessageA(renderWindow->GetWindow(), WM_USER + 13, 0, reinterpret_cast<LPARAM>(position));
  }

  if (g_titleBuffer != nullptr) CopyString(g_titleBuffer, 260, EditorStartupState::GetApplicationName(0));
  if (g_activeFileName == nullptr) MainWindow::AllocateNameBuffers();
  if (handler != nullptr && handler->GetActiveFile() != nullptr) {
    CopyString(g_activeFileName, 260, handler->GetActiveFileName());
    UpdateMainWindowTitle(mainWindow, g_activeFileName);
  } else {
    // The empty name makes the next save command ask for a file instead of writing to the plugin
    // of the previous load.
    g_activeFileName[0] = '\0';
    UpdateMainWindowTitle(mainWindow, nullptr);
  }
  RefreshWindowsAfterLoad();
  if (!EditorShellSettings::bNoRenderer.GetBool() && renderWindow != nullptr) {
    VLTRenderWindowEditModuleManager::Get().SelectModule("ReferenceEditModule");
    renderWindow->NotifyLoadEnd();
    renderWindow->SetViewFlag(VLTRenderWindow::kViewLoadDone, true);
  }
  // Restored only after the windows are refreshed and the render window knows that the load has
  // ended, so those steps still see the reduced flags. A change made to the flags during the load
  // is overwritten.
  movementFlags.SetUnsigned(savedFlags);
  SetWaitCursor(false);
  // Follows the load and the refreshes, so a modified mark they leave behind is dropped. Only then
  // is editing declared ready, which lets timer 2 auto-save again.
  SetPluginModified(false);
  g_editingReady = true;
  SetAutoSaveTimer(false);
}
