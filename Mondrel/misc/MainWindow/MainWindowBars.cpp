/*
 * Builds the main window's bars and keeps its title, save state and autosave timer, and readies
 * the other windows for a load and refreshes them after it. CreateToolbar turns constant button
 * tables into controls, and AnswerTooltip searches the same tables when a tooltip is wanted.
 * SetPluginModified stores the unsaved flag and rebuilds the title from it; QuerySaveChanges reads
 * the flag to decide whether to ask. The status bar and main toolbar handles live in file-level
 * variables and are read through getters that check the window still exists. PrepareWindowsForLoad
 * belongs before the data changes, RefreshWindowsAfterLoad after it.
 */
#include "Mondrel/misc/MainWindow/MainWindowBars.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/Startup/EditorUtilities.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/CellView/CellView.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindow.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32Crt.h"
#include "Platform/Win32/Win32Version.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QXCore/Memory/ThreadLocalRecord.h"
#include "QXCore/QXStringUtilities.h"
#include "QXMain/MessageHandler.h"

namespace {

// One row of a toolbar table. The command is what the button sends and also the key by which
// AnswerTooltip finds the row again; text is a position in that toolbar's own tooltip array, so
// table and array have to be edited together.
struct ToolbarButton {
  int bitmap;
  int command;
  BYTE style;  // 0 push, 2 check, 1 separator
  int text;    // tooltip index, -1 none
};

constexpr ToolbarButton kSeparator = {-1, -1, TBSTYLE_SEP, -1};

// Row order is the order on screen. A new row needs this array size and the count 46 in
// CreateMainToolbar and GetMainToolbarTooltip raised with it. Example of the text index: {17,
// 40195, 2, 16} shows string 16 of kMainTooltips, "NavMesh Mode (Ctrl+E)".
const ToolbarButton kMainButtons[46] = {
    {0, 40372, 0, 0},   {1, 40145, 0, 1},   {2, 40146, 0, 2},   {3, 40138, 0, 3},   kSeparator,
    {4, 40143, 0, 4},   {5, 40164, 0, 5},   kSeparator,         {6, 40134, 2, 6},   {7, 40135, 2, 7},
    kSeparator,         {8, 40389, 2, 8},   {9, 40190, 2, 9},   {10, 40425, 2, 10}, {43, 40427, 2, 11},
    kSeparator,         {11, 40208, 2, 12}, {12, 40228, 2, 13}, {42, 40960, 2, 14}, kSeparator,
    {15, 40244, 0, 15}, kSeparator,         {17, 40195, 2, 16}, kSeparator,         {25, 40617, 2, 17},
    {26, 31059, 2, 18}, {27, 40619, 2, 19}, {28, 40626, 2, 20}, {41, 40868, 2, 21}, {32, 40647, 0, 22},
    {31, 40646, 2, 23}, {29, 40645, 2, 24}, {34, 40649, 2, 25}, {33, 40648, 0, 26}, {35, 40656, 0, 27},
    {36, 40657, 0, 28}, kSeparator,         {23, 40673, 2, 29}, {24, 40674, 2, 30}, kSeparator,
    {37, 40680, 2, 31}, {38, 40679, 2, 32}, {39, 40681, 2, 33}, {44, 40974, 2, 34}, {45, 40976, 2, 35},
    {46, 40977, 2, 36},
};

const char* const kMainTooltips[] = {
    "Version Control", "Load Master/Plugin Files", "Save Plugin (Ctrl+S)", "Preferences", "Undo (Ctrl+Z)",
    "Redo (Ctrl+Y)", "Snap to Grid (Q)", "Snap to Angle (Ctrl+Q)", "World (Heightmap) Editing",
    "Landscape Editing (H)", "Run Havok Sim", "Animate Lights and Effects", "Toggle Lights (A)", "Toggle Sky (6)",
    "Toggle Grass (8)", "Open Filtered Dialogue window", "NavMesh Mode (Ctrl+E)", "Create Trigger",
    "Create a Multibound Cube", "Create a Multibound Sphere", "Create an Occlusion Plane", "Create an Occlusion Cube",
    "Join/Break Occlusion Planes", "Create a Roombound", "Enter Portal Mode (Ctrl+P)", "Create a Portal",
    "Link Portal to Room", "Detach Portal from Room", "Join Rooms", "Create a Sound Emitter",
    "Create an Acoustic Space", "Create a Collision Plane", "Create a Collision Cube", "Create a Collision Sphere",
    "Create a Current Plane", "Create a Current Cube", "Create a Current Sphere",
};

// Commands 40679 to 40681 also stand in the main toolbar under other tooltips: 40679 is "Negative
// Box" here and "Create a Collision Cube" there. Each toolbar's tooltips must therefore be looked
// up in its own table.
const ToolbarButton kNavMeshButtons[34] = {
    {0, 40547, 2, 0},   {1, 40551, 2, 1},   {2, 40552, 2, 2},   kSeparator,         {10, 40723, 2, 10},
    {11, 40712, 2, 11}, {12, 40713, 2, 12}, kSeparator,         {3, 40555, 2, 3},   {27, 40770, 0, 24},
    {21, 40718, 0, 20}, {19, 40717, 0, 19}, {22, 40719, 0, 21}, {23, 40720, 0, 22}, kSeparator,
    {6, 40704, 0, 6},   {7, 40706, 0, 7},   {17, 40714, 0, 17}, {18, 40716, 0, 18}, {26, 40768, 0, 23},
    kSeparator,         {4, 40721, 0, 4},   {5, 40707, 0, 5},   {13, 40705, 0, 13}, {14, 40709, 0, 14},
    {15, 40710, 0, 15}, {16, 40711, 0, 16}, kSeparator,         {8, 40722, 0, 8},   {9, 40708, 0, 9},
    kSeparator,         {28, 40679, 0, 25}, {29, 40681, 0, 26}, {30, 40680, 0, 27},
};

// In string-index order.
const char* const kNavMeshTooltips[] = {
    "Select triangles (T)", "Select vertices (V)", "Select edges (G)", "Test navmesh ", "Find triangle (Ctrl-F)",
    "Create triangle/quad (A)", "Flood fill (F)", "Inverse flood fill (I)", "Toggle water (O)",
    "Toggle preferred pathing (P)", "View mode: standard (W)", "View mode: on top (W)",
    "View mode: navmesh only (W)", "Drop vertices", "Edge rotate", "Edit cover for edge", "Merge vertices (Q)",
    "Delete selected object (R)", "Deselect (D)", "Finalize current cell's navmeshes (Ctrl-F1)",
    "Find cover edges for current cell (Ctrl-F2)", "Open navmesh generation dialog (Ctrl-F3)",
    "Open advanced navmesh generation dialog (Ctrl-F4)", "Cut selected object", "Balance for Optimization",
    "Negative Box", "Negative Sphere", "Negative Plane",
};

const ToolbarButton kHeightmapButtons[22] = {
    {0, 40146, 0, -1},  kSeparator,         {1, 40143, 0, -1},  kSeparator,         {2, 40195, 2, -1},
    {3, 40383, 2, -1},  {4, 40384, 2, -1},  {5, 40385, 2, -1},  kSeparator,         {6, 40386, 2, -1},
    {7, 40374, 2, -1},  {8, 40375, 2, -1},  {9, 40376, 2, -1},  {10, 40377, 2, -1}, {11, 40378, 2, -1},
    kSeparator,         {12, 40382, 2, -1}, {13, 40381, 2, -1}, kSeparator,         {14, 40379, 2, -1},
    kSeparator,         {15, 40380, 2, -1},
};

const ToolbarButton kScriptButtons[10] = {
    {0, 40145, 0, -1}, {1, 40146, 0, -1}, kSeparator, {5, 40247, 0, -1}, {6, 40246, 0, -1},
    kSeparator,        {2, 40210, 0, -1}, {3, 40211, 0, -1}, kSeparator, {4, 40212, 0, -1},
};

HWND g_statusBar = nullptr;
HWND g_mainToolbar = nullptr;
bool g_pluginModified = false;
// Set while a title is being built and stored. SetWindowTextA sends WM_SETTEXT to the window
// before it returns, so code run from there could ask for the title again; that inner request is
// refused.
bool g_titleReentry = false;

// The table is copied into TBBUTTON records that only have to live until CreateToolbarEx returns,
// because the control keeps its own copy. TBSTYLE_TOOLTIPS makes the control ask its parent for
// tooltip texts, which is where the tooltip getters come in.
HWND CreateToolbar(HWND parent, UINT id, int bitmapResource, const ToolbarButton* table, int count) {
  std::vector<TBBUTTON> buttons(static_cast<size_t>(count));
  int bitmaps = 0;
  for (int i = 0; i < count; ++i) {
    TBBUTTON& button = buttons[static_cast<size_t>(i)];
    button = TBBUTTON{};
    button.iBitmap = table[i].bitmap;
    button.idCommand = table[i].command;
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = table[i].style;
    button.iString = table[i].text;
    // The control needs the number of images in the bitmap, taken as the highest index used plus
    // one: 46 in kMainButtons gives 47. Separators have index -1, give 0 and so never raise it.
    if (table[i].bitmap + 1 > bitmaps) bitmaps = table[i].bitmap + 1;
  }
  return CreateToolbarEx(parent, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TBSTYLE_TOOLTIPS | CCS_TOP, id, bitmaps,
                         MainWindow::GetDialogInstance(), static_cast<UINT_PTR>(bitmapResource), buttons.data(),
                         count, 0, 0, 0, 0, sizeof(TBBUTTON));
}

// Finds the row by the command ID in the notification and copies its text into the notification's
// own buffer. Some text is written for any non-null info: one fallback covers an unknown command
// or a row without text, the other an index past the array or an empty string.
void AnswerTooltip(NMTTDISPINFOA* info, const ToolbarButton* table, int count, const char* const* texts,
                   int textCount) {
  if (info == nullptr) return;
  int index = 0;
  while (index < count && table[index].command != static_cast<int>(info->hdr.idFrom)) ++index;
  const char* text = "无效按钮的序列";
  if (index < count && table[index].text != -1) {
    const int string = table[index].text;
    text = string < textCount && texts[string][0] != '\0' ? texts[string] : "工具提示字符串未找到";
  }
  // The text goes through szText, which belongs to the notification, so lpszText stays valid for
  // as long as the tooltip control uses the structure.
  CopyString(info->szText, sizeof(info->szText), text);
  info->lpszText = info->szText;
}

// The flag is part of a per-thread record, so this tells only about the calling thread. Title
// updates and autosaves are refused while it is set.
bool IsThreadBusy() { return ThreadLocalRecord::Get().m_busy; }

// Reads the decimal number at *text and moves past it.
long ReadVersionPart(const char*& text) {
  char* end = nullptr;
  // Without digits strtol returns 0 and leaves the end at the start, so an empty part counts as 0
  // and the position does not move.
  const long value = std::strtol(text, &end, 10);
  text = end;
  return value;
}

}  // namespace

HWND CreateMainStatusBar(HWND parent) {
  g_statusBar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kMainStatusBarId)),
                                MainWindow::GetDialogInstance(), nullptr);
  // Right edges of the four parts, not widths: the parts are 150, 75 and 275 pixels wide, and -1
  // lets the last one run to the end of the bar.
  int parts[4] = {150, 225, 500, -1};
  SendMessageA(g_statusBar, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(parts));
  EditorPreferences::Get().statusBar = g_statusBar;
  return g_statusBar;
}

// The handle is not reset when the bar is destroyed, so IsWindow decides whether it can still be
// used. Callers have to expect null.
HWND GetMainStatusBar() { return g_statusBar != nullptr && IsWindow(g_statusBar) ? g_statusBar : nullptr; }

// Does nothing while there is no status bar, so progress texts may be set at any time. A null text
// empties the part.
void SetStatusBarText(int part, const char* text) {
  if (HWND status = GetMainStatusBar()) {
    SendMessageA(status, SB_SETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text != nullptr ? text : ""));
  }
}

void ClearStatusBar(bool keepLast) {
  const int last = keepLast ? 2 : 3;
  for (int part = 0; part <= last; ++part) SetStatusBarText(part, "");
}

bool GetMainWindowFreeArea(RECT* area) {
  HWND main = EditorStartupState::GetMainWindow();
  if (main == nullptr || area == nullptr) return false;
  RECT client = {};
  GetClientRect(main, &client);
  int top = 0;
  int bottom = client.bottom;
  RECT bar = {};
  // The bars' rectangles are in screen coordinates, but only their heights are used. With a client
  // area of 1000 by 700, a toolbar of 28 and a status bar of 22, top is 28 and bottom 678, so the
  // result is 650 high. A missing bar takes nothing away.
  if (HWND toolbar = GetMainToolbar(); toolbar != nullptr && GetWindowRect(toolbar, &bar)) top = bar.bottom - bar.top;
  if (HWND status = GetMainStatusBar(); status != nullptr && GetWindowRect(status, &bar)) bottom -= bar.bottom - bar.top;
  POINT origin = {0, top};
  ClientToScreen(main, &origin);
  *area = RECT{origin.x, origin.y, origin.x + client.right, origin.y + (bottom - top)};
  return true;
}

HWND CreateMainToolbar(HWND parent) {
  g_mainToolbar = CreateToolbar(parent, 1, 152, kMainButtons, 46);
  EditorPreferences::Get().mainToolbar = g_mainToolbar;
  const uint32_t flags = EditorPreferences::Get().movement.uFlags.GetUnsigned();
  // The snap buttons start from the saved movement flags: a value of 3 presses both.
  // TB_CHECKBUTTON sends no command back, so this does not write the flags again.
  SendMessageA(g_mainToolbar, TB_CHECKBUTTON, 40134, (flags & 1) != 0);
  SendMessageA(g_mainToolbar, TB_CHECKBUTTON, 40135, (flags & 2) != 0);
  if (!QRNLoadSettings::bUseVersionControl.GetBool()) SendMessageA(g_mainToolbar, TB_HIDEBUTTON, 40372, TRUE);
  return g_mainToolbar;
}

HWND GetMainToolbar() { return g_mainToolbar != nullptr && IsWindow(g_mainToolbar) ? g_mainToolbar : nullptr; }

HWND CreateNavMeshToolbar(HWND parent) { return CreateToolbar(parent, 1, 382, kNavMeshButtons, 34); }
HWND CreateHeightmapToolbar(HWND parent) { return CreateToolbar(parent, 1, 40395, kHeightmapButtons, 22); }
HWND CreateScriptWindowToolbar(HWND parent, UINT id) { return CreateToolbar(parent, id, 219, kScriptButtons, 10); }

void GetMainToolbarTooltip(NMTTDISPINFOA* info) {
  AnswerTooltip(info, kMainButtons, 46, kMainTooltips, static_cast<int>(std::size(kMainTooltips)));
}

void GetNavMeshToolbarTooltip(NMTTDISPINFOA* info) {
  AnswerTooltip(info, kNavMeshButtons, 34, kNavMeshTooltips, static_cast<int>(std::size(kNavMeshTooltips)));
}

bool UpdateMainWindowTitle(HWND window, const char* fileName) {
  if (g_titleReentry) return false;
  // Refused before anything is built, so a busy thread also skips the version files that
  // IsEditorUpdateAvailable may read below.
  if (QRNDataHandler::HasSingleton() && IsThreadBusy()) return false;
  g_titleReentry = true;
  char title[260];
  CopyString(title, sizeof(title), EditorStartupState::GetApplicationName(0));
  auto append = [&title](const char* text) {
    // Each piece is given only the room left: with 250 characters in the title, 10 bytes remain,
    // terminator included.
    const size_t used = std::strlen(title);
    CopyString(title + used, static_cast<uint32_t>(sizeof(title) - used), text);
  };
  if (fileName != nullptr) {
    append(" - [");
    append(fileName);
    append("]");
  }
  if (g_pluginModified) append("*");
  if (IsEditorUpdateAvailable()) append("    *** EDITOR UPDATE AVAILABLE ***");
  const bool set = window != nullptr && SetWindowTextA(window, title) != FALSE;
  g_titleReentry = false;
  return set;
}

// Compares part by part as numbers, so "1.9" is older than "1.10". The first unequal part decides.
bool IsVersionOlder(const char* own, const char* published) {
  const char* a = own;
  const char* b = published;
  while (true) {
    const long partA = ReadVersionPart(a);
    const long partB = ReadVersionPart(b);
    if (partA != partB) return partA < partB;
    // Ends as soon as either text has no further part. "1.2" against "1.2.1" is therefore not
    // older, and a line break at the end of the published line does no harm.
    if (*a != '.' || *b != '.') return false;
    ++a;
    ++b;
  }
}

namespace {

// The first line of the deploy folder's version file; false when it cannot be read.
bool ReadPublishedEditorVersion(char (&published)[260]) {
  char path[600];
  // The network path setting has to end in a backslash, because ".." follows it directly.
  std::snprintf(path, sizeof(path), "%s..\\Deploy\\PC\\DevVersion.txt", EditorShellSettings::sNetworkPath.GetString());
  FILE* file = nullptr;
  if (fopen_s(&file, path, "r") != 0 || file == nullptr) return false;
  published[0] = '\0';
  const bool read = std::fgets(published, sizeof(published), file) != nullptr;
  std::fclose(file);
  return read;
}

// The product version of the program's version resource, in the language of
// its translation table (with anyLanguage, of the US English block when there
// is no table); false when it cannot be read.
bool ReadOwnProductVersion(std::string& version, bool anyLanguage) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA("Tarnwick.exe", &handle);
  if (size == 0) return false;
  std::vector<uint8_t> block(size);
  if (!GetFileVersionInfoA("Tarnwick.exe", 0, size, block.data())) return false;
  void* translation = nullptr;
  UINT length = 0;
  char query[64] = "\\StringFileInfo\\040904b0\\ProductVersion";
  // A translation entry is two 16-bit words, language and code page, hence the 4 bytes. Words
  // 0x0409 and 0x04B0 give the block name "040904B0".
  if (VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &translation, &length) && length >= 4) {
    const auto* words = static_cast<const uint16_t*>(translation);
    std::snprintf(query, sizeof(query), "\\StringFileInfo\\%04X%04X\\ProductVersion", words[0], words[1]);
  } else if (!anyLanguage) {
    return false;
  }
  void* value = nullptr;
  if (!VerQueryValueA(block.data(), query, &value, &length) || value == nullptr) return false;
  // The value points into block, which is freed on return, so the string is copied out here.
  version = static_cast<const char*>(value);
  return true;
}

}  // namespace

// Here an unreadable version on either side counts as an available update, whereas
// IsEditorOutOfDate treats it as no newer editor. Without version control nothing is read and the
// answer is false.
bool IsEditorUpdateAvailable() {
  if (!QRNLoadSettings::bUseVersionControl.GetBool()) return false;
  char published[260];
  std::string own;
  if (!ReadPublishedEditorVersion(published) || !ReadOwnProductVersion(own, false)) return true;
  return IsVersionOlder(own.c_str(), published);
}

bool IsEditorOutOfDate() {
  char published[260];
  std::string own;
  return ReadPublishedEditorVersion(published) && ReadOwnProductVersion(own, true) &&
         IsVersionOlder(own.c_str(), published);
}

bool IsPluginModified() { return g_pluginModified; }

bool SetPluginModified(bool modified) {
  if (g_pluginModified == modified) return false;
  // Stored before the title is rebuilt, since UpdateMainWindowTitle reads the flag for its "*".
  // Without an active file the title has no bracketed name.
  g_pluginModified = modified;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  const char* name = handler != nullptr && handler->GetActiveFile() != nullptr ? handler->GetActiveFileName() : nullptr;
  return UpdateMainWindowTitle(EditorStartupState::GetMainWindow(), name);
}

void SetAutoSaveTimer(bool saveNow) {
  HWND mainWindow = EditorStartupState::GetMainWindow();
  const uint32_t period = static_cast<uint32_t>(EditorPreferences::Get().iAutoSaveTime.GetInt());
  if ((period & 0xFF) != 0) {
    // The setting is in minutes and SetTimer wants milliseconds: 5 becomes 300000. Setting timer 2
    // again on the same window replaces the running one, so a changed preference takes effect
    // without a KillTimer.
    SetTimer(mainWindow, 2, period * 60000u, nullptr);
  } else {
    KillTimer(mainWindow, 2);
  }
  if (saveNow) AutoSave();
}

void AutoSave() {
  HWND active = GetActiveWindow();
  HWND mainWindow = EditorStartupState::GetMainWindow();
  // GetActiveWindow is null when none of this thread's windows is active, so no autosave happens
  // while the user works in another program.
  if (active == nullptr || EditorPreferences::Get().autoSavePermitted == 0) return;
  // Besides the main window itself, only windows it directly owns or parents count.
  if (active != mainWindow && GetWindow(active, GW_OWNER) != mainWindow && GetParent(active) != mainWindow) return;
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (handler == nullptr || IsThreadBusy()) return;
  SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  SetStatusBarText(2, "自动保存...");
  PrintMessage(kPrintProgrammerOutput, "%s", "自动保存...");
  handler->AutoSave();
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  SetStatusBarText(2, "自动保存...完成！");
}

// True means the caller may drop the data: nothing was changed, the user chose No, or the save
// went through. After No the modified flag stays set.
bool QuerySaveChanges() {
  if (!g_pluginModified) return true;
  const int answer =
      MessageBoxA(nullptr, "是否保存已更改的插件？", "保存插件？", MB_YESNOCANCEL | MB_TASKMODAL | MB_TOPMOST);
  if (answer == IDCANCEL) return false;
  if (answer == IDNO) return true;
  char* name = MainWindow::GetActiveFileName();
  if (name == nullptr) {
    MainWindow::AllocateNameBuffers();
    name = MainWindow::GetActiveFileName();
  }
  // The file dialog is shown only when no name is known yet. It gets the active-file buffer
  // itself, whose size is the 260 passed here.
  if (name[0] == '\0' &&
      !QRNDialog::ShowDataFileDialog(EditorStartupState::GetMainWindow(), EditorShellSettings::sLocalMasterPath.GetString(),
                          false, name, 260, nullptr)) {
    return false;
  }
  // The main window's procedure does the work and answers zero when it did not succeed. The flag
  // is cleared only after a nonzero answer, so a failed save leaves the plugin marked as modified.
  if (SendMessageA(EditorStartupState::GetMainWindow(), WM_USER + 12, 0, reinterpret_cast<LPARAM>(name)) == 0) {
    return false;
  }
  SetPluginModified(false);
  return true;
}

void PrepareWindowsForLoad() {
  // The simulation moves references of the data about to change.
  if (QRN::GetSingletonOrNull() != nullptr) StopHavokSimulation();
  if (HWND cellView = GetCellViewWindow()) SendMessageA(cellView, kCellViewClearMessage, 0, 0);
  if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) {
    renderWindow->ClearSelectionGroup();
    renderWindow->UpdateFrame();
  }
  VLTRenderWindow::GetLandscapeColors().currentLandTexture = nullptr;
}

void RefreshWindowsAfterLoad() {
  SetStatusBarText(3, "初始化物件窗口......");
  RebuildObjectWindows();
  if (HWND cellView = GetCellViewWindow()) {
    SetStatusBarText(3, "正在初始化单元视图窗口...");
    // Sent to a window that already exists, so the Cell View's WM_INITDIALOG handling must stand
    // being run more than once.
    SendMessageA(cellView, WM_INITDIALOG, 0, 0);
    SendMessageA(cellView, kCellViewRefreshMessage, 0, 0);
    SyncCellViewWorldSpace();
    VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
    // Without a render window there is no camera position, and null is passed instead.
    UpdateCellView(renderWindow != nullptr ? renderWindow->GetCameraPosition() : nullptr, true);
  }
  if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) {
    SetStatusBarText(3, "初始化渲染窗口...");
    if (HWND window = renderWindow->GetWindow()) {
      // Bit 0x10 of the movement flags leaves out two of the three messages; WM_USER + 23 with 5
      // is sent either way, and last.
      if ((EditorPreferences::Get().movement.uFlags.GetUnsigned() & 0x10) == 0) {
        SendMessageA(window, WM_USER + 23, 6, 0);
        SendMessageA(window, WM_USER + 10, 0, 1);
      }
      SendMessageA(window, WM_USER + 23, 5, 0);
    }
  }
  SetStatusBarText(3, "完成.");
}

void InstallUnsavedChangesHook() {
  // A lambda without captures, so the hook holds no state; each call goes through
  // SetPluginModified, which does nothing when the value is unchanged.
  QRNFormEditorHooks::Get().m_setUnsavedChanges = [](bool unsaved) { SetPluginModified(unsaved); };
}
