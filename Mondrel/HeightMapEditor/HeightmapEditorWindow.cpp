// The heightmap editor's window (see HeightmapEditorWindow.h).

#include "Mondrel/HeightMapEditor/HeightmapEditorWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "Mondrel/HeightMapEditor/ColourMaskDialog.h"
#include "Mondrel/HeightMapEditor/DeviceFramePaint.h"
#include "Mondrel/HeightMapEditor/HeightColorScheme.h"
#include "Mondrel/HeightMapEditor/HeightmapCursorSet.h"
#include "Mondrel/HeightMapEditor/HeightmapEditor.h"
#include "Mondrel/HeightMapEditor/HeightmapPreviewWindow.h"
#include "Mondrel/HeightMapEditor/OverviewWindow.h"
#include "Mondrel/HeightMapEditor/HeightmapSelection.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/Startup/EditorUtilities.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32Gdi.h"
#include "Platform/Win32/Win32Menu.h"
#include "Platform/Win32/Win32Process.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/QRNForm.h"

namespace {

// The button on the main window's toolbar that mirrors this window: InitDialog checks it, and
// WM_DESTROY or a cancelled picker unchecks it.
constexpr int kMainToolbarCommand = 40389;
constexpr uint8_t kWorldSpaceFormType = 71;
constexpr int kStatusBarId = 40139;
// Both intervals are in milliseconds, so a held stroke is applied about 20 times a second and the
// keys are polled about 4 times a second.
constexpr UINT kStrokeInterval = 50;
constexpr UINT kKeyInterval = 250;
// An index into m_slots that is also the cursor set's index and the case label in ApplyStroke. It
// names the tool of key S in kTools.
constexpr int kOpeningTool = 6;

// Controls of dialog 295 and the picker.
enum : int {
  kPickerList = 2033,
  kCanvas = 2113,
  kSizeTrack = 1014, kSizeEdit = 1000, kSizeSpin = 2040,
  kStrengthTrack = 1015, kStrengthEdit = 1001, kStrengthSpin = 2102,
  kFalloffTrack = 2097, kFalloffEdit = 1002, kFalloffSpin = 2101,
  kFrequencyTrack = 1017, kFrequencyEdit = 1003, kFrequencySpin = 2106,
  kAmplitudeTrack = 1018, kAmplitudeEdit = 1004, kAmplitudeSpin = 2107,
  kBaseTrack = 2103, kBaseEdit = 1005, kBaseSpin = 2108,
  kRaiseCheck = 1010, kLowerCheck = 1011, kRandomSeedCheck = 1012,
  kSeedEdit = 1019, kNewSeedButton = 291,
  kPersistenceTrack = 1026, kPersistenceEdit = 1022, kPersistenceSpin = 2381,
  kOctavesEdit = 1023, kGenerateButton = 3187,
  kIterationsTrack = 2104, kIterationsEdit = 1006, kIterationsSpin = 2109,
  kRateTrack = 1021, kRateEdit = 1007, kRateSpin = 2110,
  kSedimentTrack = 2105, kSedimentEdit = 1008, kSedimentSpin = 2111,
  kSmoothTrack = 1024, kSmoothEdit = 1009, kSmoothSpin = 2112,
  kErodeButton = 1035,
  // The overlay slider has no edit or spinner and so no row in kParameters. InitDialog,
  // OnParameterChange and the scroll handler each treat it separately.
  kOverlayTrack = 2244,
  kSwatch = 2152,
};

// Menu and toolbar commands.
enum : int {
  kSave = 40146, kReload = 3183, kDeleteCells = 40450, kImport = 3212, kExport = 3213, kQuickLOD = 40453,
  kFullLOD = 3214, kExit = 3105, kOverlay = 40449, kGrid = 40195, kColourMask = 40383, kOverview = 40381,
  kRegenerateOverview = 40447, kUndo = 40143, kCopy = 3204, kInvertSelection = 40407, kPreview = 40382,
};

// A parameter's trackbar, edit and spinner with its range.
struct ParameterControls {
  // The edit's id serves as the parameter's key: SetParameter finds the spinner by it, and
  // OnParameterChange switches on it whichever of the three controls changed.
  int track;
  int edit;
  int spin;
  int low;
  int high;
};

// InitDialog pairs these rows by position with its array of opening values, so a row added or
// moved here needs the same change there. Frequency is held in tenths, so 1 to 10000 means 0.1 to
// 1000. The ranges must fit 16 bits, because TBM_SETRANGE packs both ends into one LPARAM.
constexpr ParameterControls kParameters[] = {
    {kSizeTrack, kSizeEdit, kSizeSpin, 1, 300},
    {kStrengthTrack, kStrengthEdit, kStrengthSpin, 1, 4000},
    {kFalloffTrack, kFalloffEdit, kFalloffSpin, 20, 100},
    {kFrequencyTrack, kFrequencyEdit, kFrequencySpin, 1, 10000},
    {kAmplitudeTrack, kAmplitudeEdit, kAmplitudeSpin, 1, 32000},
    {kBaseTrack, kBaseEdit, kBaseSpin, 1, 32000},
    {kIterationsTrack, kIterationsEdit, kIterationsSpin, 1, 100},
    {kRateTrack, kRateEdit, kRateSpin, 1, 100},
    {kSedimentTrack, kSedimentEdit, kSedimentSpin, 1, 100},
    {kSmoothTrack, kSmoothEdit, kSmoothSpin, 1, 100},
    {kPersistenceTrack, kPersistenceEdit, kPersistenceSpin, 0, 100},
};

// The parameter a trackbar, edit or spinner belongs to, or null.
const ParameterControls* FindParameter(int control) {
  // Ids without a row, such as the octaves and seed edits, give null. OnParameterChange then
  // ignores their changes, and those edits are read when noise is made.
  for (const ParameterControls& parameter : kParameters) {
    if (parameter.track == control || parameter.edit == control || parameter.spin == control) return &parameter;
  }
  return nullptr;
}

// The tools: slot index, command, key.
struct HeightmapTool {
  // The index selects the brush slot, the cursor and the case in ApplyStroke together. A key of 0
  // means the tool has no letter, and circle is what OnToolCommand passes to SetBrushCircle.
  int32_t index;
  int command;
  char key;
  bool circle;
};

// Two other lists follow this table: the button ids in CheckToolButton and the letters polled in
// OnTimer. A new tool has to be entered there too, or its button stays checked after another tool
// is picked and its letter is not polled.
constexpr HeightmapTool kTools[] = {
    {1, 40384, 0, false},   {2, 40385, 0, false},   {3, 40380, 0, false},   {4, 40378, 'H', true},
    {6, 40374, 'S', true},  {7, 40375, 'D', true},  {8, 40379, 'B', true},  {9, 40386, 'A', true},
    {10, 40376, 'F', true}, {11, 40377, 'G', true},
};

const HeightmapTool* ToolOfCommand(int command) {
  for (const HeightmapTool& tool : kTools) {
    if (tool.command == command) return &tool;
  }
  return nullptr;
}

const HeightmapTool* ToolOfKey(WPARAM key) {
  for (const HeightmapTool& tool : kTools) {
    // Virtual-key codes of letters equal their upper-case ASCII codes, so the character can be
    // compared directly. The test for 0 keeps tools without a letter out of the match.
    if (tool.key != 0 && WPARAM(tool.key) == key) return &tool;
  }
  return nullptr;
}

// Set by the constructor and cleared by the destructor. The dialog and canvas procedures find the
// object through it, which is why Toggle keeps to one window at a time.
HeightmapEditorWindow* g_heightmapWindow = nullptr;
// Raised by RequestClose and by the picker's Cancel. Open takes it right after the picker, and
// WindowProc takes it at the next message; both lower it before acting, so it cannot close a later
// window.
bool g_heightmapCloseRequest = false;
// The canvas's own window procedure, under the one that paints the editor's frame.
WNDPROC g_heightmapCanvasProc = nullptr;
// The name of the worldspace being edited, as the picker chose it.
char g_heightmapWorldSpace[256] = {};

// The high bit means the key is down. The asynchronous state is the key as it is now, the other is
// the state as of the last message this thread took, and either one counts.
bool IsKeyHeld(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0 || (GetKeyState(key) & 0x8000) != 0; }

}  // namespace

// Packs falloff into bits 0 to 9, size into bits 10 to 19 and strength into the 12 bits above.
// Falloff 50, size 100 and strength 1000 give 50 + 102400 + 1048576000 = 1048678450. The ranges in
// kParameters fit: size stops at 300 of 1023 and strength at 4000 of 4095.
uint32_t HeightmapEditorWindow::PackSlot(const BrushSlot& slot) {
  return (uint32_t(slot.falloff) & 0x3FFu) | ((uint32_t(slot.size) & 0x3FFu) << 10) | (uint32_t(slot.strength) << 20);
}

HeightmapEditorWindow::BrushSlot HeightmapEditorWindow::UnpackSlot(uint32_t packed) {
  const HeightmapEditor::BrushPreset preset = HeightmapEditor::UnpackBrushPreset(packed);
  // The preset's fields are picked in the order 1, 2, 0 to suit the members of BrushSlot. Open
  // does the same with the stored presets, so the two must stay alike.
  return BrushSlot{int32_t(preset.fields[1]), int32_t(preset.fields[2]), int32_t(preset.fields[0])};
}

HeightmapEditorWindow* HeightmapEditorWindow::Get() { return g_heightmapWindow; }

// Nothing is destroyed here. The caller may be anywhere in the message handling, and the window
// goes down when WindowProc or Open next looks at the flag.
void HeightmapEditorWindow::RequestClose() { g_heightmapCloseRequest = true; }

void HeightmapEditorWindow::Toggle(HWND mainWindow, HWND mainToolbar) {
  if (g_heightmapWindow != nullptr) {
    RequestClose();
    // The request is taken at the window's next message.
    if (HWND dialog = g_heightmapWindow->GetDialog()) PostMessageA(dialog, WM_NULL, 0, 0);
    return;
  }
  // No pointer is kept here, because the object registers itself and deletes itself: in Open when
  // the picker is cancelled or the dialog fails, otherwise in WM_DESTROY. After Open returns, this
  // pointer may already be dead.
  HeightmapEditorWindow* window = new HeightmapEditorWindow(mainWindow, mainToolbar);
  window->Open(GetModuleHandleA(nullptr));
}

HeightmapEditorWindow::HeightmapEditorWindow(HWND mainWindow, HWND mainToolbar)
    : m_mainWindow(mainWindow), m_mainToolbar(mainToolbar) {
  // Paired with SaveToSettings in the destructor, so the colour scheme is written back even when
  // the picker was cancelled.
  HeightColorScheme::Get().LoadFromSettings();
  g_heightmapWindow = this;
}

HeightmapEditorWindow::~HeightmapEditorWindow() {
  if (g_heightmapWindow == this) g_heightmapWindow = nullptr;
  HeightColorScheme::Get().SaveToSettings();
  // The slots are written back on every way out, a cancelled picker included. That is why Open
  // fills them from the presets before it shows the picker; otherwise a cancel would store slots
  // that were never loaded.
  for (int i = 0; i < kBrushSlotCount; ++i) HeightmapEditor::SetBrushPreset(uint32_t(i), PackSlot(m_slots[i]));
  HeightmapEditor::SaveBrushPresets();
  if (m_swatchBrush != nullptr) DeleteObject(m_swatchBrush);
  // Released in the reverse of the order they were made: InitDialog makes the cursor set, then
  // Open makes the editor, and last the overview, which takes its worldspace from the editor.
  m_overview.reset();
  m_editor.reset();
  m_cursorSet.reset();
}

void HeightmapEditorWindow::Open(HINSTANCE instance) {
  m_instance = instance;
  // 1. The slots.
  for (int i = 0; i < kBrushSlotCount; ++i) {
    const HeightmapEditor::BrushPreset preset = HeightmapEditor::GetBrushPreset(uint32_t(i));
    m_slots[i] = BrushSlot{int32_t(preset.fields[1]), int32_t(preset.fields[2]), int32_t(preset.fields[0])};
  }
  // 2-3. The worldspace.
  g_heightmapWorldSpace[0] = '\0';
  // Modal, so the choice has been made when this returns. Its result is not used: the name comes
  // back in g_heightmapWorldSpace and a cancel in g_heightmapCloseRequest.
  DialogBoxParamA(instance, MAKEINTRESOURCEA(kPickerResource), m_mainWindow, &PickerProc, 0);
  if (g_heightmapCloseRequest) {
    g_heightmapCloseRequest = false;
    // The object ends here, so the return has to follow at once with no member touched. The same
    // holds for the failure path below.
    delete this;
    return;
  }
  // 4-5. The dialog.
  m_tileX = m_tileY = 0;
  m_mapSize = HeightmapEditor::kSize;
  // WM_INITDIALOG is sent before this call returns. InitDialog has therefore already run, and the
  // toolbar and cursor set exist by the time the result is stored.
  m_dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(kDialogResource), m_mainWindow, &DialogProc,
                                reinterpret_cast<LPARAM>(this));
  if (m_dialog == nullptr) {
    char text[128];
    std::snprintf(text, sizeof(text), "HeightmapEditor Initialization failed: GetLastError returned %u\n",
                  unsigned(GetLastError()));
    MessageBoxA(m_mainWindow, text, "Error", MB_OK);
    delete this;
    return;
  }
  // A status bar places and sizes itself along the bottom of its parent, so the zero position and
  // size are enough.
  m_statusBar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, m_dialog,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusBarId)), instance, nullptr);
  // Right edges of the parts in pixels, with -1 running to the window's edge. UpdateReadout writes
  // the cell to part 1 (175 to 350), then x, y and z to parts 2, 3 and 4.
  int parts[6] = {175, 350, 450, 550, 650, -1};
  SendMessageA(m_statusBar, SB_SETPARTS, 6, reinterpret_cast<LPARAM>(parts));
  m_canvas = GetDlgItem(m_dialog, kCanvas);
  // CanvasProc needs the previous procedure for whatever it does not paint itself. Until m_editor
  // is set below, that includes WM_PAINT.
  g_heightmapCanvasProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(m_canvas, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CanvasProc)));
  ShowWindow(m_dialog, SW_SHOW);
  UpdateWindow(m_dialog);
  // 6. The editor.
  m_editor = std::make_unique<HeightmapEditor>(instance, m_canvas, m_tileX, m_tileY, g_heightmapWorldSpace);
  m_overview = std::make_unique<OverviewWindow>(instance, m_dialog, OverviewWindow::kDefaultSize, 0, 0,
                                                m_editor->GetWorldSpace());
  // Stretches the canvas over the free area and gives the editor its first viewport size. It has
  // to follow the editor's creation, since Layout skips that step without one.
  Layout();
  // 7-8.
  SelectBrush(kOpeningTool);
  m_editor->SetBrushCircle(true);
  Redraw();
  // The timers start last. Stroke ticks repeat a held button's stroke, and key ticks poll letters,
  // late layouts and clicks in the overview.
  SetTimer(m_dialog, kStrokeTimer, kStrokeInterval, nullptr);
  SetTimer(m_dialog, kKeyTimer, kKeyInterval, nullptr);
  // 9.
  UpdateReadout();
  if (QRNDataHandler* handler = QRNDataHandler::GetSingleton()) handler->CloseAllFiles();
}

INT_PTR CALLBACK HeightmapEditorWindow::PickerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    HWND list = GetDlgItem(dialog, kPickerList);
    if (QRNDataHandler* handler = QRNDataHandler::GetSingleton()) {
      handler->ForEachFormOfType(kWorldSpaceFormType, [list](QRNForm* form) -> uint32_t {
        if (form != nullptr) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(form->GetFormEditorID()));
        return 1;
      });
    }
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int command = LOWORD(wParam);
  if (command == IDOK) {
    HWND list = GetDlgItem(dialog, kPickerList);
    const LRESULT item = SendMessageA(list, LB_GETCURSEL, 0, 0);
    g_heightmapWorldSpace[0] = '\0';
    // LB_GETTEXT copies without a limit, so the length is tested first. The length leaves out the
    // terminator; with 256 bytes, a name of 255 characters still fits and one of 256 is passed
    // over.
    if (item != LB_ERR && SendMessageA(list, LB_GETTEXTLEN, WPARAM(item), 0) < LRESULT(sizeof(g_heightmapWorldSpace))) {
      SendMessageA(list, LB_GETTEXT, WPARAM(item), reinterpret_cast<LPARAM>(g_heightmapWorldSpace));
    }
    EndDialog(dialog, IDOK);
    return TRUE;
  }
  if (command == IDCANCEL) {
    g_heightmapCloseRequest = true;
    EndDialog(dialog, IDCANCEL);
    // WM_DESTROY unchecks this button for a window that was open. After a cancel the editor's
    // dialog is never created, so the picker has to do it.
    if (g_heightmapWindow != nullptr && g_heightmapWindow->m_mainToolbar != nullptr)
      SendMessageA(g_heightmapWindow->m_mainToolbar, TB_CHECKBUTTON, kMainToolbarCommand, FALSE);
    return TRUE;
  }
  return FALSE;
}

// Only WM_INITDIALOG carries the object, in lParam; later messages find it through
// g_heightmapWindow. Messages that arrive before m_dialog is set, or after WM_DESTROY has deleted
// the object, get FALSE and the default handling.
INT_PTR CALLBACK HeightmapEditorWindow::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    HeightmapEditorWindow* window = reinterpret_cast<HeightmapEditorWindow*>(lParam);
    // Set before InitDialog because SetParameter and CheckOverview work on m_dialog, and
    // CreateDialogParamA has not yet returned the handle to Open.
    window->m_dialog = dialog;
    window->InitDialog(dialog);
    return TRUE;
  }
  HeightmapEditorWindow* window = g_heightmapWindow;
  if (window == nullptr || window->m_dialog != dialog) return FALSE;
  // WindowProc may delete the object during the call, so nothing but the returned value may be
  // used afterwards.
  return window->WindowProc(dialog, message, wParam, lParam);
}

void HeightmapEditorWindow::InitDialog(HWND dialog) {
  EnableUndo(false);
  if (m_mainToolbar != nullptr) SendMessageA(m_mainToolbar, TB_CHECKBUTTON, kMainToolbarCommand, TRUE);
  m_cursorSet = std::make_unique<HeightmapCursorSet>(m_instance, GetDlgItem(dialog, kCanvas));
  m_toolbar = CreateHeightmapToolbar(dialog);
  CheckOverview(true);
  // Writing an edit's text sends EN_CHANGE at once. The flag makes WindowProc drop those, which
  // would otherwise feed half-filled controls back into the slots and members.
  m_updatingControls = true;
  // One value for each row of kParameters, in the same order. Frequency is multiplied by ten to
  // match its row, and the closing 50 is the persistence, read later as 0.5.
  const int initial[] = {m_slots[0].size, m_slots[0].strength, m_slots[0].falloff, int(m_frequency * 10.0f),
                         int(m_amplitude), int(m_baseOffset), m_erosionIterations, m_erosionRate, m_sedimentation,
                         m_smoothing, 50};
  for (size_t i = 0; i < std::size(kParameters); ++i) {
    const ParameterControls& parameter = kParameters[i];
    SendDlgItemMessageA(dialog, parameter.track, TBM_SETRANGE, TRUE, MAKELPARAM(parameter.low, parameter.high));
    HWND spin = GetDlgItem(dialog, parameter.spin);
    SendMessageA(spin, UDM_SETBASE, 10, 0);
    SendMessageA(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(dialog, parameter.edit)), 0);
    SendMessageA(spin, UDM_SETRANGE32, WPARAM(parameter.low), LPARAM(parameter.high));
    SetParameter(parameter.edit, parameter.track, initial[i]);
  }
  SendDlgItemMessageA(dialog, kOverlayTrack, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  SendDlgItemMessageA(dialog, kOverlayTrack, TBM_SETPOS, TRUE, 50);
  SetDlgItemInt(dialog, kOctavesEdit, 8, FALSE);
  SetDlgItemInt(dialog, kSeedEdit, 0, FALSE);
  CheckDlgButton(dialog, kRaiseCheck, m_canRaise ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kLowerCheck, m_canLower ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kRandomSeedCheck, m_randomSeed ? BST_CHECKED : BST_UNCHECKED);
  m_updatingControls = false;
}

// Shows a value in the edit, trackbar and spinner without storing it. Callers keep the slot or
// member up to date themselves, since the change notices are held back here.
void HeightmapEditorWindow::SetParameter(int edit, int trackbar, int value) {
  // The old state is put back at the end instead of false, so a call from inside InitDialog does
  // not lift the guard that InitDialog is still holding.
  const bool updating = m_updatingControls;
  m_updatingControls = true;
  SetDlgItemInt(m_dialog, edit, UINT(value), TRUE);
  SendDlgItemMessageA(m_dialog, trackbar, TBM_SETPOS, TRUE, value);
  if (const ParameterControls* parameter = FindParameter(edit))
    SendDlgItemMessageA(m_dialog, parameter->spin, UDM_SETPOS32, 0, value);
  m_updatingControls = updating;
}

void HeightmapEditorWindow::EnableUndo(bool enabled) {
  if (HMENU menu = GetMenu(m_dialog)) EnableMenuItem(menu, kUndo, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
  if (m_toolbar != nullptr) SendMessageA(m_toolbar, TB_ENABLEBUTTON, kUndo, enabled ? TRUE : FALSE);
}

// The cursor set is the one place that holds the current tool. Before it exists the answer is 0, a
// valid slot index that is no tool in kTools.
int32_t HeightmapEditorWindow::GetTool() const { return m_cursorSet != nullptr ? m_cursorSet->GetCursorIndex() : 0; }

HeightmapEditorWindow::BrushSlot& HeightmapEditorWindow::CurrentSlot() {
  // The clamp keeps the reference inside m_slots whatever index the cursor set reports, so callers
  // may write through it without a check.
  return m_slots[std::clamp(GetTool(), 0, kBrushSlotCount - 1)];
}

// Makes the slot's tool current, shows its three values and passes its size to the editor. Circle
// display and toolbar buttons are left to the caller, as in OnToolCommand.
void HeightmapEditorWindow::SelectBrush(int32_t index) {
  if (index < 0 || index >= kBrushSlotCount || m_cursorSet == nullptr) return;
  m_cursorSet->SetCursorIndex(index);
  const BrushSlot& slot = m_slots[index];
  SetParameter(kSizeEdit, kSizeTrack, slot.size);
  SetParameter(kStrengthEdit, kStrengthTrack, slot.strength);
  SetParameter(kFalloffEdit, kFalloffTrack, slot.falloff);
  // The editor takes a full width and height, twice the slot's size: a size of 100 becomes 200 by
  // 200.
  if (m_editor != nullptr) m_editor->SetBrushSize(2 * slot.size, 2 * slot.size);
}

void HeightmapEditorWindow::CheckToolButton(int command) {
  if (m_toolbar == nullptr) return;
  static const int kToolButtons[] = {40386, 40374, 40375, 40376, 40377, 40378, 40380, 40379, 40384, 40385};
  // The buttons are treated as one group by hand: the ten tools are unchecked first and the chosen
  // one checked last. In the other order it would be cleared again.
  for (int button : kToolButtons) SendMessageA(m_toolbar, TB_CHECKBUTTON, button, FALSE);
  SendMessageA(m_toolbar, TB_CHECKBUTTON, command, TRUE);
}

void HeightmapEditorWindow::OnToolCommand(int command) {
  const HeightmapTool* tool = ToolOfCommand(command);
  if (tool == nullptr) return;
  SelectBrush(tool->index);
  if (m_editor != nullptr) m_editor->SetBrushCircle(tool->circle);
  CheckToolButton(command);
  // This is tool 3, which picks the target height. Repainting the swatch sends WM_CTLCOLORBTN,
  // where WindowProc mixes the colour of the current target height.
  if (command == 40380) InvalidateRect(GetDlgItem(m_dialog, kSwatch), nullptr, TRUE);
  Redraw();
}

void HeightmapEditorWindow::Redraw() {
  if (m_editor == nullptr) return;
  // Geometry comes before rendering, so edits made since the last frame are in the picture.
  m_editor->UpdateGeometry();
  m_editor->Render();
}

LRESULT CALLBACK HeightmapEditorWindow::CanvasProc(HWND canvas, UINT message, WPARAM wParam, LPARAM lParam) {
  HeightmapEditorWindow* window = g_heightmapWindow;
  if (message == WM_PAINT && window != nullptr && window->m_canvas == canvas && window->m_editor != nullptr) {
    // The canvas shows the editor's frame in place of the group box's own painting.
    return PaintDeviceFrame(canvas, [window] { window->Redraw(); });
  }
  return CallWindowProcA(g_heightmapCanvasProc, canvas, message, wParam, lParam);
}

void HeightmapEditorWindow::UpdateReadout() {
  if (m_editor == nullptr) return;
  char text[300];
  std::snprintf(text, sizeof(text), "Cell%s", m_editor->GetStatusText());
  // The same text serves as the window's title and as part 1 of the status bar.
  SetWindowTextA(m_dialog, text);
  SendMessageA(m_statusBar, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>(text));
  const int32_t height = m_editor->GetCursorHeight();
  char x[64], y[64], z[64];
  if (height == HeightmapEditor::kNoCursorHeight) {
    std::snprintf(z, sizeof(z), "z: ( not loaded )");
    std::snprintf(x, sizeof(x), "x: ( not loaded )");
    std::snprintf(y, sizeof(y), "y: ( not loaded )");
  } else {
    // Stored heights have their zero at 4096 and count in steps of two: 4096 shows as 0, 5096 as
    // 2000 and 4000 as -192.
    std::snprintf(z, sizeof(z), "z: ( %.0f )", double(height - 4096) * 2.0);
    std::snprintf(x, sizeof(x), "x: ( %i )", int(m_editor->GetCursorWorldX()));
    std::snprintf(y, sizeof(y), "y: ( %i )", int(m_editor->GetCursorWorldY()));
  }
  SendMessageA(m_statusBar, SB_SETTEXTA, 2, reinterpret_cast<LPARAM>(x));
  SendMessageA(m_statusBar, SB_SETTEXTA, 3, reinterpret_cast<LPARAM>(y));
  SendMessageA(m_statusBar, SB_SETTEXTA, 4, reinterpret_cast<LPARAM>(z));
}

// Keeps the canvas's top left corner and stretches it to the dialog's right edge and down to the
// status bar. In a client area of 1000 by 800, with the corner at 200, 60 and a status bar 22
// high, the canvas becomes 800 by 718.
void HeightmapEditorWindow::Layout() {
  if (m_dialog == nullptr || m_canvas == nullptr) return;
  RECT client{}, canvas{}, status{};
  GetClientRect(m_dialog, &client);
  GetWindowRect(m_canvas, &canvas);
  POINT corner{canvas.left, canvas.top};
  ScreenToClient(m_dialog, &corner);
  int bottom = client.bottom;
  if (m_statusBar != nullptr && GetWindowRect(m_statusBar, &status)) bottom -= status.bottom - status.top;
  // At least one pixel each way, so a dialog shrunk below the corner never passes a zero or
  // negative size on to the editor.
  const int width = std::max(1, int(client.right - corner.x));
  const int height = std::max(1, bottom - int(corner.y));
  MoveWindow(m_canvas, corner.x, corner.y, width, height, TRUE);
  if (m_editor != nullptr) {
    m_editor->SetViewportSize(width, height);
    Redraw();
  }
}

// Takes a point in the dialog's client coordinates. The rectangle tests need screen coordinates
// and ChildWindowFromPoint needs the dialog's, hence both forms. It answers false while a message
// box is up.
bool HeightmapEditorWindow::IsOnCanvas(POINT dialogPoint) const {
  if (m_canvas == nullptr || m_messageBoxUp) return false;
  RECT canvas{};
  GetWindowRect(m_canvas, &canvas);
  POINT screen = dialogPoint;
  ClientToScreen(m_dialog, &screen);
  if (!PtInRect(&canvas, screen)) return false;
  // The rectangle alone is not enough: another control of the dialog may lie over the canvas, and
  // then the point belongs to that control.
  if (ChildWindowFromPoint(m_dialog, dialogPoint) != m_canvas) return false;
  // A window of the editor's own lying over the canvas takes the mouse there.
  const HWND others[] = {GetOpenColourMaskDialog(), m_editor != nullptr ? m_editor->GetPreviewWindow() : nullptr,
                         m_overview != nullptr ? m_overview->GetDialog() : nullptr};
  for (HWND other : others) {
    RECT frame{};
    if (other != nullptr && IsWindowVisible(other) && GetWindowRect(other, &frame) && PtInRect(&frame, screen))
      return false;
  }
  return true;
}

// WindowProc calls this for nearly every message, so pointer and focus follow the mouse without
// enter or leave events. Both steps must therefore do nothing when the state is already right.
void HeightmapEditorWindow::UpdateCursorVisibility() {
  POINT point{};
  if (!GetCursorPos(&point)) return;
  ScreenToClient(m_dialog, &point);
  const bool onCanvas = IsOnCanvas(point) && !m_messageBoxUp;
  // Over the canvas the keys go to the editor (its tools' letters), not to a panel's control.
  if (onCanvas && !m_takingFocus && GetActiveWindow() == m_dialog && GetFocus() != m_dialog) {
    // SetFocus sends WM_SETFOCUS before it returns, which comes back through WindowProc into this
    // method. The flag stops a second SetFocus and lets WM_SETFOCUS answer TRUE.
    m_takingFocus = true;
    SetFocus(m_dialog);
    m_takingFocus = false;
  }
  if (onCanvas && !m_cursorHidden) {
    // ShowCursor counts calls instead of switching. m_cursorHidden makes sure the count goes down
    // once for each time the mouse enters the canvas, not once per message.
    ShowCursor(FALSE);
    m_cursorHidden = true;
  } else if (!onCanvas && m_cursorHidden) {
    // The pointer is visible when the count is 0 or more, so the loop goes on until it gets there,
    // even if something else lowered the count too.
    while (ShowCursor(TRUE) < 0) {
    }
    m_cursorHidden = false;
  }
}

// Scales m_mouse, which is relative to the canvas, to the map's size. With a map size of 1024 and
// a canvas 800 wide, 400 becomes 512. The vertical value also gets the height of the canvas's
// border, the difference between its frame and its client area. The sizes are at least 1, so the
// division cannot be by zero.
void HeightmapEditorWindow::MouseToMap(int32_t& x, int32_t& y) const {
  RECT client{}, frame{};
  GetClientRect(m_canvas, &client);
  GetWindowRect(m_canvas, &frame);
  const int32_t width = std::max<int32_t>(1, client.right - client.left);
  const int32_t height = std::max<int32_t>(1, client.bottom - client.top);
  x = int32_t(m_mouse.x) * m_mapSize / width;
  y = int32_t(m_mouse.y) * m_mapSize / height + ((frame.bottom - frame.top) - height);
}

// Applies one step of the current tool at a view position. Mouse moves and the stroke timer both
// call it, so a button held still keeps working the terrain. The caller must have set the button
// flags first.
void HeightmapEditorWindow::ApplyStroke(int32_t x, int32_t y) {
  if (m_editor == nullptr) return;
  float column = 0.0f, row = 0.0f;
  m_editor->ViewToWindow(float(x), float(y), column, row);
  const BrushSlot& slot = CurrentSlot();
  // The slider's 20 to 100 becomes 0.4 to 2.0, with 50 as 1.0.
  const float falloff = float(slot.falloff) / 50.0f;
  bool changed = false;
  // 1. A copied block follows the brush until a right-button stroke.
  if (m_editor->IsPastePreview()) {
    if (m_leftDown) {
      m_editor->PasteClipboard(int32_t(column), int32_t(row));
      changed = true;
    } else if (m_rightDown) {
      m_editor->SetPastePreview(false);
    }
  } else if (m_leftDown || m_rightDown) {
    const bool left = m_leftDown;
    switch (GetTool()) {
      case 6:
      case 7: {
        // Tool 6 gives a positive strength on the left button and a negative one on the right;
        // tool 7 does the reverse. For tool 7 on the right button, false == false gives 1.
        const int32_t sign = (GetTool() == 6) == left ? 1 : -1;
        m_editor->RaiseLower(column, row, slot.size, sign * slot.strength, 0, falloff);
        changed = true;
        break;
      }
      case 8:
        if (left) {
          m_editor->FlattenToTarget(column, row, slot.size, float(-slot.strength), 0.0f, falloff);
          changed = true;
        }
        break;
      case 9:
        if (left) {
          // The first step of a stroke samples the height under the brush, with -1 meaning none is
          // held yet. Later steps reuse what FlattenTo returned, so the stroke keeps to one height
          // instead of sampling anew at every move. EndStroke puts back -1.
          const int32_t target = m_flattenHeight != -1 ? m_flattenHeight : int32_t(m_editor->SampleAt(column, row));
          m_flattenHeight = m_editor->FlattenTo(column, row, 0.0f, slot.size, target, 0.0f, falloff);
          changed = true;
        }
        break;
      case 10:
        if (left) {
          // Strength runs from 1 to 4000, so the amount lies between 0.00025 and 1; 2000 gives
          // 0.5. Average below uses the same scale.
          m_editor->Smooth(column, row, slot.size, float(slot.strength) / 4000.0f, falloff);
          changed = true;
        }
        break;
      case 4:
        if (left) {
          m_editor->Average(column, row, slot.size, float(slot.strength) / 4000.0f, falloff);
          changed = true;
        }
        break;
      case 11: {
        BOOL read = FALSE;
        // Read straight from the edit at each step. Empty or unreadable text gives 0, and then the
        // noise loop does not run and just the RaiseLower part takes effect.
        const int32_t octaves = int32_t(GetDlgItemInt(m_dialog, kOctavesEdit, &read, FALSE));
        const float persistence =
            std::min(0.95f, float(SendDlgItemMessageA(m_dialog, kPersistenceTrack, TBM_GETPOS, 0, 0)) / 100.0f);
        const int32_t sign = left ? 1 : -1;
        m_editor->RaiseLower(column, row, slot.size, sign * slot.strength, 0, falloff);
        // One box ticked limits the noise to that direction. Both ticked or both clear allows both
        // directions.
        const bool oneFlag = m_canRaise != m_canLower;
        const bool raise = oneFlag ? m_canRaise : true;
        const bool lower = oneFlag ? m_canLower : true;
        for (int32_t n = octaves; n >= 1; --n) {
          // With persistence 0.5, octave 3 has an eighth of the amplitude and eight times the
          // frequency. The true flag goes with the brush's position, size and falloff; Generate
          // passes false and zeros there.
          m_editor->ApplyNoise(m_amplitude * std::pow(persistence, float(n)), m_frequency * std::pow(2.0f, float(n)),
                               raise, lower, 0, m_baseOffset, true, column, row, slot.size, falloff);
        }
        changed = true;
        break;
      }
      case 1:
      case 2:
        // The selection itself is drawn in OnMouse. A right stroke clears it here, and a left one
        // just asks for a redraw.
        if (!left) m_editor->GetSelection().ClearSelection();
        changed = true;
        break;
      default:
        break;
    }
  }
  if (changed) Redraw();
}

void HeightmapEditorWindow::OnMouse(UINT message, WPARAM, LPARAM lParam) {
  if (m_editor == nullptr) return;
  // The macros keep the sign, so points left of or above the dialog during a drag stay negative
  // instead of turning into large positive numbers.
  const POINT dialogPoint{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  RECT canvas{};
  GetWindowRect(m_canvas, &canvas);
  POINT origin{canvas.left, canvas.top};
  ScreenToClient(m_dialog, &origin);
  // The mouse arrives in the dialog's coordinates while m_mouse is relative to the canvas's top
  // left corner, as MouseToMap expects.
  const POINT point{dialogPoint.x - origin.x, dialogPoint.y - origin.y};
  int32_t x = 0, y = 0;
  switch (message) {
    case WM_MOUSEMOVE: {
      m_previousMouse = m_mouse;
      m_mouse = point;
      if (IsOnCanvas(dialogPoint)) {
        MouseToMap(x, y);
        float column = 0.0f, row = 0.0f;
        m_editor->ViewToWindow(float(x), float(y), column, row);
        HeightmapSelection& selection = m_editor->GetSelection();
        // The corner keeps the column in x and the row in y, while SetRectangle takes the row
        // first. The arguments are swapped for that reason.
        if (GetTool() == 1 && m_leftDown && !m_editor->IsPastePreview()) {
          // From the corner where the button went down to the mouse.
          selection.SetRectangle(m_selectionCorner.y, m_selectionCorner.x, int32_t(row), int32_t(column));
        } else if (GetTool() == 2 && m_leftDown) {
          const int32_t count = selection.GetPointCount();
          const SelectionPoint last = selection.GetPoint(count - 1);
          // A new outline point is taken after more than 10 columns or rows of movement. From 100,
          // 100 the mouse at 108, 95 adds nothing and at 111, 100 adds a point, which keeps the
          // outline short.
          if (count == 0 || std::abs(int32_t(column) - last.x) > 10 || std::abs(int32_t(row) - last.y) > 10)
            selection.AddPoint(int32_t(column), int32_t(row));
        }
        // Moves the brush before the stroke, so the redraw inside ApplyStroke shows it at the new
        // place.
        m_editor->UpdateCursor(float(x), float(y));
        ApplyStroke(x, y);
      }
      if (m_middleDown) {
        // Panning stands outside the canvas test, so a drag goes on when the mouse leaves the
        // canvas. 64 pixels pan by 0.0625.
        m_editor->PanX(float(m_mouse.x - m_previousMouse.x) / 1024.0f);
        m_editor->PanY(float(m_mouse.y - m_previousMouse.y) / 1024.0f);
      }
      Redraw();
      UpdateReadout();
      break;
    }
    case WM_LBUTTONDOWN: {
      m_leftDown = true;
      m_mouse = point;
      // Opened at the press and closed by EndStroke at the release, so the many steps of one
      // stroke fall into one undo group.
      m_editor->BeginUndoGroup();
      MouseToMap(x, y);
      float column = 0.0f, row = 0.0f;
      m_editor->ViewToWindow(float(x), float(y), column, row);
      HeightmapSelection& selection = m_editor->GetSelection();
      if (GetTool() == 1 && !m_editor->IsPastePreview()) {
        selection.SetMode(0);
        m_selectionCorner = POINT{int32_t(column), int32_t(row)};
        selection.SetRectangle(int32_t(row), int32_t(column), int32_t(row), int32_t(column));
      } else if (GetTool() == 2 && !m_editor->IsPastePreview()) {
        selection.SetMode(1);
        // An outline from an earlier drag has more than one point, so a new press starts afresh
        // instead of adding to it.
        if (selection.GetPointCount() > 1) selection.ClearSelection();
        selection.AddPoint(int32_t(column), int32_t(row));
      } else if (GetTool() == 3) {
        m_editor->SetTargetHeight(m_editor->SampleAt(column, row));
        InvalidateRect(GetDlgItem(m_dialog, kSwatch), nullptr, TRUE);
      }
      break;
    }
    case WM_LBUTTONUP:
      m_leftDown = false;
      EndStroke();
      if (GetTool() == 1 && !m_editor->IsPastePreview()) m_editor->GetSelection().Close();
      break;
    case WM_RBUTTONDOWN:
      m_rightDown = true;
      m_mouse = point;
      m_editor->BeginUndoGroup();
      break;
    case WM_RBUTTONUP:
      m_rightDown = false;
      EndStroke();
      break;
    case WM_MBUTTONDOWN:
      m_middleDown = true;
      // Records where the press happened. EndStroke sets m_mouse to 0, 0, so without this the
      // first move after the press could pan by the whole distance from the corner.
      m_mouse = point;
      break;
    case WM_MBUTTONUP:
      m_middleDown = false;
      break;
    default:
      break;
  }
}

void HeightmapEditorWindow::EndStroke() {
  m_editor->EndUndoGroup();
  // A stroke may leave nothing to undo, so the count decides and not the mere end of the stroke.
  EnableUndo(m_editor->GetUndoStack().GetCount() > 0);
  // The next stroke of tool 9 samples its own height again.
  m_flattenHeight = -1;
  m_mouse = m_previousMouse = POINT{0, 0};
}

void HeightmapEditorWindow::OnWheel(WPARAM wParam) {
  if (m_editor == nullptr) return;
  // The wheel delta is a signed 16-bit value. The cast through short keeps downward turns
  // negative.
  const int delta = int(short(HIWORD(wParam)));
  const WORD keys = LOWORD(wParam);
  const bool shift = (keys & MK_SHIFT) != 0 || IsKeyHeld(VK_SHIFT);
  const bool control = (keys & MK_CONTROL) != 0 || IsKeyHeld(VK_CONTROL);
  if (shift || control) {
    BrushSlot& slot = CurrentSlot();
    // Ctrl steps by 10 and Shift by 1, with Ctrl winning when both are held. Just the direction of
    // the turn counts here, so a fast turn in one message still makes one step.
    const int step = (control ? 10 : 1) * (delta > 0 ? 1 : delta < 0 ? -1 : 0);
    // The same limits as the size row of kParameters: 295 with one Ctrl step up gives 305 and is
    // held at 300. The slot is written directly, because SetParameter holds back the change notice
    // that would store it.
    slot.size = std::clamp(slot.size + step, 1, 300);
    SetParameter(kSizeEdit, kSizeTrack, slot.size);
    m_editor->SetBrushSize(2 * slot.size, 2 * slot.size);
  } else {
    m_editor->Zoom(float(delta));
  }
  Redraw();
}

// Brings a change in any one of a parameter's controls to the other two and to the value behind
// them. Edit text arrives through EN_CHANGE and trackbars through scroll and release messages.
void HeightmapEditorWindow::OnParameterChange(int control) {
  const ParameterControls* parameter = FindParameter(control);
  if (parameter == nullptr && control != kOverlayTrack) return;
  if (control == kOverlayTrack) {
    if (m_editor != nullptr)
      m_editor->SetOverlayAlpha(float(SendDlgItemMessageA(m_dialog, kOverlayTrack, TBM_GETPOS, 0, 0)) / 100.0f);
    return;
  }
  int value = 0;
  if (control == parameter->track) {
    value = int(SendDlgItemMessageA(m_dialog, parameter->track, TBM_GETPOS, 0, 0));
  } else {
    BOOL read = FALSE;
    value = int(GetDlgItemInt(m_dialog, parameter->edit, &read, TRUE));
    // Text that is not a number, such as an edit emptied for retyping, leaves the old value
    // standing.
    if (!read) return;
  }
  value = std::clamp(value, parameter->low, parameter->high);
  SetParameter(parameter->edit, parameter->track, value);
  // Size, strength and falloff belong to the current tool's slot, so each tool keeps its own. The
  // remaining values are shared by the whole window.
  BrushSlot& slot = CurrentSlot();
  switch (parameter->edit) {
    case kSizeEdit: slot.size = value; break;
    case kStrengthEdit: slot.strength = value; break;
    case kFalloffEdit: slot.falloff = value; break;
    case kFrequencyEdit: m_frequency = float(value) / 10.0f; break;
    case kAmplitudeEdit: m_amplitude = float(value); break;
    case kBaseEdit: m_baseOffset = float(value); break;
    case kIterationsEdit: m_erosionIterations = value; break;
    case kRateEdit: m_erosionRate = value; break;
    case kSedimentEdit: m_sedimentation = value; break;
    case kSmoothEdit: m_smoothing = value; break;
    // Persistence ends up here. It has no member, and its trackbar holds the value that Generate
    // and the noise brush read.
    default: break;
  }
  if (m_editor != nullptr) m_editor->SetBrushSize(2 * slot.size, 2 * slot.size);
}

// Lays the octaves of noise over the map one after another, taking the settings from the controls
// as they stand at the click.
void HeightmapEditorWindow::Generate() {
  if (m_editor == nullptr) return;
  BOOL read = FALSE;
  const int32_t octaves = int32_t(GetDlgItemInt(m_dialog, kOctavesEdit, &read, FALSE));
  const float persistence = float(SendDlgItemMessageA(m_dialog, kPersistenceTrack, TBM_GETPOS, 0, 0)) / 100.0f;
  m_canRaise = IsDlgButtonChecked(m_dialog, kRaiseCheck) == BST_CHECKED;
  m_canLower = IsDlgButtonChecked(m_dialog, kLowerCheck) == BST_CHECKED;
  m_randomSeed = IsDlgButtonChecked(m_dialog, kRandomSeedCheck) == BST_CHECKED;
  bool raise = m_canRaise;
  for (int32_t n = 1; n <= octaves; ++n) {
    // The first octave runs at the set frequency, because 2 / 2 = 1, and already has persistence
    // applied once. With persistence 0.5, frequency 10 and amplitude 1000, octave 1 is 10 and 500,
    // and octave 3 is 40 and 125.
    const float frequency = std::pow(2.0f, float(n)) / 2.0f * m_frequency;
    const float amplitude = std::pow(persistence, float(n)) * m_amplitude;
    uint32_t seed = 0;
    if (m_randomSeed) {
      // The added 1 keeps a random seed from being 0.
      seed = uint32_t(std::rand()) + 1u;
    } else {
      seed = GetDlgItemInt(m_dialog, kSeedEdit, &read, FALSE);
    }
    const uint32_t used = m_editor->ApplyNoise(amplitude, frequency, raise, m_canLower, seed, m_baseOffset, false,
                                               0.0f, 0.0f, 0, 1.0f);
    // Shows the seed in use. A new one is drawn for each octave, so the edit ends with the last
    // octave's seed. With the box clear, the octaves share the number in the edit.
    if (m_randomSeed) SetDlgItemInt(m_dialog, kSeedEdit, used, FALSE);
    raise = true;
    // Escape released during the octave (which then stopped after its row) or
    // among the keys waiting after it stops before the next octave.
    if (m_editor->WasNoiseStopped() || HeightmapEditor::TakeEscapeRelease()) break;
  }
  Redraw();
}

void HeightmapEditorWindow::Erode() {
  if (m_editor == nullptr) return;
  // The sliders run from 1 to 100: a sedimentation of 50 passes 1.6 and a smoothing of 50 passes
  // 0.5. The rate has its own conversion in the editor.
  m_editor->Erode(m_erosionIterations, HeightmapEditor::ErosionRateFromSetting(m_erosionRate),
                  float(m_sedimentation) * 0.032f, 1.0f, float(m_smoothing) / 100.0f, 0, 0);
  Redraw();
}

// Handles menu items, toolbar buttons and the dialog's controls by id. WindowProc and
// OnOverviewClick also call it directly for undo, preview and save, so those take the same path as
// a click.
void HeightmapEditorWindow::OnCommand(int command) {
  if (ToolOfCommand(command) != nullptr) {
    OnToolCommand(command);
    return;
  }
  HMENU menu = GetMenu(m_dialog);
  switch (command) {
    case kSave:
      if (m_editor == nullptr) return;
      m_editor->SaveWindowToLand(m_tileX, m_tileY);
      // Follows the save, so the overview's four tiles are refreshed from land that has just been
      // written.
      RefreshOverviewTiles();
      UpdateReadout();
      return;
    case kOverview:
      ToggleOverview();
      return;
    case kRegenerateOverview:
      if (m_overview == nullptr) return;
      // While this is set, IsOnCanvas answers false. The pointer hidden over the canvas therefore
      // comes back, and mouse moves leave the terrain alone. Each branch that sets it must clear
      // it again, or the brush stays dead.
      m_messageBoxUp = true;
      m_overview->Regenerate();
      m_messageBoxUp = false;
      return;
    case kReload:
      if (m_editor != nullptr) m_editor->RevertWindow();
      Redraw();
      return;
    case kImport: {
      if (m_editor == nullptr) return;
      m_messageBoxUp = true;
      const int answer = MessageBoxA(m_dialog,
                                     "Import raw images from Data\\HeightField directory?\n\n(images must be "
                                     "1024x1024 and in 16-bit RAW format)",
                                     "Import?", MB_YESNO);
      m_messageBoxUp = false;
      if (answer == IDYES) m_editor->ImportRawFolder();
      return;
    }
    case kExport:
      if (m_editor != nullptr) m_editor->ExportRawQuadrants(m_tileX, m_tileY);
      return;
    case kDeleteCells: {
      if (m_editor == nullptr) return;
      // Every cell of the window goes, with its land, navmeshes and
      // references: the user says so first.
      m_messageBoxUp = true;
      const int answer = MessageBoxA(m_dialog,
                                     "Delete every cell of the four tiles around the window's centre, with their "
                                     "land, navmeshes and references?",
                                     "Delete all cells?", MB_YESNO);
      m_messageBoxUp = false;
      if (answer == IDYES) m_editor->DeleteWindowCells(m_tileX, m_tileY);
      return;
    }
    case kQuickLOD:
    case kFullLOD: {
      if (m_editor == nullptr || m_editor->GetProgress() == nullptr || m_editor->GetWorldSpace() == nullptr) return;
      m_messageBoxUp = true;
      const int answer =
          command == kQuickLOD
              ? MessageBoxA(m_dialog,
                            "This will (relatively) quickly produce incomplete LOD landscape for testing purposes.\n "
                            "Proceed?",
                            "Quick Generation", MB_YESNO)
              : MessageBoxA(m_dialog, "This could take a very long time.\n Are you sure?",
                            "You might want to go get a sandwich or something.", MB_YESNO);
      if (answer == IDYES) MessageBoxA(m_dialog, "LOD Generation Complete.", "Done", MB_OK);
      m_messageBoxUp = false;
      return;
    }
    case IDOK:
    case IDCANCEL:
    case kExit:
      // WM_DESTROY runs inside this call and deletes the object, so the return must follow without
      // touching a member.
      DestroyWindow(m_dialog);
      return;
    case kOverlay: {
      if (m_editor == nullptr) return;
      // The editor holds the state and the menu's tick just copies it. Reading it from the editor
      // keeps the two from drifting apart.
      const bool on = !m_editor->IsOverlayVisible();
      m_editor->SetOverlayVisible(on);
      CheckMenuItem(menu, kOverlay, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
      Redraw();
      return;
    }
    case kGrid: {
      if (m_editor == nullptr) return;
      const bool on = !m_editor->IsGridVisible();
      m_editor->SetGridVisible(on);
      CheckMenuItem(menu, kGrid, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
      SendMessageA(m_toolbar, TB_CHECKBUTTON, kGrid, on ? TRUE : FALSE);
      return;
    }
    case kUndo:
      if (m_editor == nullptr) return;
      // The result of UndoLast decides whether the command stays enabled, in step with the count
      // that EndStroke tests.
      EnableUndo(m_editor->UndoLast() > 0);
      Redraw();
      return;
    case kCopy:
      if (m_editor != nullptr && m_editor->GetSelection().IsActive()) {
        m_editor->CopySelection();
        // The copied block then follows the brush, and ApplyStroke stamps it on a left press until
        // a right press ends the preview.
        m_editor->SetPastePreview(true);
      }
      return;
    case kInvertSelection:
      if (m_editor != nullptr) m_editor->GetSelection().SetInverted(true);
      return;
    case kNewSeedButton:
      SetDlgItemInt(m_dialog, kSeedEdit, UINT(std::rand()), FALSE);
      return;
    case kGenerateButton:
      Generate();
      return;
    case kErodeButton:
      Erode();
      return;
    case kPreview:
      if (m_editor != nullptr) m_editor->ShowPreview();
      CheckPreviewButton();
      return;
    case kColourMask:
      if (m_editor == nullptr) return;
      if (m_toolbar != nullptr) SendMessageA(m_toolbar, TB_CHECKBUTTON, kColourMask, TRUE);
      // Modal, so the button stays down just as long as the dialog is open. Swatch and map are
      // repainted afterwards because both draw with the height colours.
      DialogBoxParamA(m_instance, MAKEINTRESOURCEA(ColourMaskDialog::kTemplate), m_dialog, &ColourMaskProc,
                      reinterpret_cast<LPARAM>(m_editor.get()));
      if (m_toolbar != nullptr) SendMessageA(m_toolbar, TB_CHECKBUTTON, kColourMask, FALSE);
      InvalidateRect(GetDlgItem(m_dialog, kSwatch), nullptr, TRUE);
      Redraw();
      return;
    case kRaiseCheck:
      m_canRaise = IsDlgButtonChecked(m_dialog, kRaiseCheck) == BST_CHECKED;
      return;
    case kLowerCheck:
      m_canLower = IsDlgButtonChecked(m_dialog, kLowerCheck) == BST_CHECKED;
      return;
    case kRandomSeedCheck:
      m_randomSeed = IsDlgButtonChecked(m_dialog, kRandomSeedCheck) == BST_CHECKED;
      return;
    default:
      return;
  }
}

void HeightmapEditorWindow::CheckOverview(bool checked) {
  if (m_toolbar != nullptr) SendMessageA(m_toolbar, TB_CHECKBUTTON, kOverview, checked ? TRUE : FALSE);
  if (HMENU menu = GetMenu(m_dialog)) CheckMenuItem(menu, kOverview, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void HeightmapEditorWindow::ToggleOverview() {
  HWND overview = m_overview != nullptr ? m_overview->GetDialog() : nullptr;
  if (overview == nullptr) return;
  // The window's own visibility is the state, so no flag can disagree with it.
  if (IsWindowVisible(overview)) {
    AnimateWindow(overview, 200, AW_CENTER | AW_HIDE);
    CheckOverview(false);
    return;
  }
  AnimateWindow(overview, 200, AW_CENTER);
  CheckOverview(true);
  // Drawn after the animation, when the window is showing.
  m_overview->Render();
}

void HeightmapEditorWindow::OnOverviewClick() {
  m_messageBoxUp = true;
  const int answer = MessageBoxA(m_dialog, "Save Current Texture?", "Save?", MB_YESNOCANCEL);
  m_messageBoxUp = false;
  if (answer == IDCANCEL) return;
  // The save must come before the new tile is read, because it writes to m_tileX and m_tileY. In
  // the other order the old terrain would be stored at the new place.
  if (answer == IDYES) OnCommand(kSave);
  m_overview->GetSelectedTile(m_tileX, m_tileY);
  if (m_editor != nullptr) {
    m_editor->SetWindow(m_tileX, m_tileY);
    // The read-out names the cell under the mouse in the new window.
    int32_t x = 0, y = 0;
    MouseToMap(x, y);
    m_editor->UpdateCursor(float(x), float(y));
  }
  m_overview->Render();
  UpdateReadout();
}

void HeightmapEditorWindow::RefreshOverviewTiles() {
  if (m_overview == nullptr) return;
  // The window's own four tiles, in the order the save writes them.
  for (auto [x, y] : {std::pair{m_tileX - 1, m_tileY - 1}, {m_tileX, m_tileY - 1}, {m_tileX - 1, m_tileY}, {m_tileX, m_tileY}}) {
    m_overview->RefreshTile(x, y);
  }
}

void HeightmapEditorWindow::OnTimer(UINT_PTR timer) {
  if (m_editor == nullptr) return;
  if (timer == kStrokeTimer) {
    // Ctrl with V or C is polled here while no left stroke is running. The action repeats with
    // each tick as long as the keys are held, and V wins if both letters are down.
    if (!m_leftDown && IsKeyHeld(VK_CONTROL)) {
      int32_t x = 0, y = 0;
      MouseToMap(x, y);
      float column = 0.0f, row = 0.0f;
      m_editor->ViewToWindow(float(x), float(y), column, row);
      if (IsKeyHeld('V')) {
        m_editor->PasteClipboard(int32_t(column), int32_t(row));
      } else if (IsKeyHeld('C') && m_editor->GetSelection().IsActive()) {
        m_editor->CopySelection();
        m_editor->SetPastePreview(true);
      }
    }
    // Mouse moves stop when the hand does. This repeats the stroke at the last position, so a held
    // button keeps building up.
    if (m_leftDown || m_rightDown) {
      int32_t x = 0, y = 0;
      MouseToMap(x, y);
      ApplyStroke(x, y);
    }
    return;
  }
  if (timer != kKeyTimer) return;
  // The state of the keys is read directly, so the letters work whatever control has the focus.
  // The first held letter in this order wins, and picking the tool again while it is held does no
  // more than show its slot anew.
  for (char key : {'A', 'S', 'D', 'F', 'G', 'H', 'B'}) {
    if (!IsKeyHeld(key)) continue;
    if (const HeightmapTool* tool = ToolOfKey(WPARAM(key))) OnToolCommand(tool->command);
    break;
  }
  // WM_SIZE sets this to 2, so the layout is done again on the next two ticks after the last
  // change of size.
  if (m_relayout > 0) {
    Layout();
    --m_relayout;
  }
  // Space opens or refreshes the preview; Z puts its marker under the brush.
  if (IsKeyHeld(VK_SPACE)) m_editor->ShowPreview();
  // Ctrl+Z is undo, so the marker stays put while Ctrl is held.
  if (IsKeyHeld('Z') && !IsKeyHeld(VK_CONTROL)) PlacePreviewMarker();
  // The preview may have been closed by itself since the last tick, so its button is brought into
  // line on every one.
  CheckPreviewButton();
  // A tile picked in the overview since the last tick.
  if (m_overview != nullptr && m_overview->TakeClick()) OnOverviewClick();
}

void HeightmapEditorWindow::PlacePreviewMarker() {
  HeightmapPreviewWindow* preview = m_editor != nullptr ? m_editor->GetPreview() : nullptr;
  if (preview == nullptr) return;
  int32_t x = 0, y = 0;
  MouseToMap(x, y);
  float column = 0.0f, row = 0.0f;
  m_editor->ViewToWindow(float(x), float(y), column, row);
  // The preview takes a quarter of the map's columns and rows and a size as a fraction of 2048:
  // column 1024 becomes 256 and a brush of 300 about 0.146.
  preview->SetMarker(column / 4.0f, row / 4.0f, float(CurrentSlot().size) / 2048.0f);
  preview->Render();
}

void HeightmapEditorWindow::CheckPreviewButton() {
  if (m_toolbar == nullptr) return;
  const bool open = m_editor != nullptr && m_editor->GetPreview() != nullptr;
  SendMessageA(m_toolbar, TB_CHECKBUTTON, kPreview, open ? TRUE : FALSE);
}

INT_PTR HeightmapEditorWindow::WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // A close asked for from outside is carried out at the first message that comes in. The two
  // destroy messages are let through, so the teardown can do its own work.
  if (g_heightmapCloseRequest && message != WM_DESTROY && message != WM_NCDESTROY) {
    // Lowered before DestroyWindow, whose messages come back into this method and would otherwise
    // start the close again.
    g_heightmapCloseRequest = false;
    if (m_cursorHidden) {
      while (ShowCursor(TRUE) < 0) {
      }
      m_cursorHidden = false;
    }
    DestroyWindow(dialog);
    return TRUE;
  }
  if (message != WM_DESTROY && message != WM_NCDESTROY) UpdateCursorVisibility();
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == EN_CHANGE) {
        // Only text typed or stepped by the user goes on. Text written by SetParameter or
        // InitDialog is dropped here.
        if (!m_updatingControls) OnParameterChange(LOWORD(wParam));
        return TRUE;
      }
      OnCommand(LOWORD(wParam));
      return TRUE;
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
      // Sent by a trackbar when the mouse lets go of it, which catches the final position of a
      // drag.
      if (header != nullptr && header->code == NM_RELEASEDCAPTURE) OnParameterChange(int(header->idFrom));
      return TRUE;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
      const int code = LOWORD(wParam);
      HWND control = reinterpret_cast<HWND>(lParam);
      // Scroll bars of the window itself send no control handle. Of a trackbar's codes, the drag
      // and the end of a move are enough, since the position is read from the control.
      if (control != nullptr && (code == TB_THUMBTRACK || code == TB_ENDTRACK)) {
        const int id = GetDlgCtrlID(control);
        // Spinners send scroll messages as well, and their ids are in the table too. The test on
        // track leaves them out.
        if (FindParameter(id) != nullptr && FindParameter(id)->track == id) {
          OnParameterChange(id);
          Redraw();
        } else if (id == kOverlayTrack) {
          OnParameterChange(id);
          Redraw();
        }
      }
      return TRUE;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      OnMouse(message, wParam, lParam);
      return TRUE;
    case WM_MOUSEWHEEL:
      OnWheel(wParam);
      return TRUE;
    case WM_KEYDOWN:
      // Ctrl+Z undoes a stroke as Edit > Undo does; Space shows the preview; the letters alone pick tools.
      if (wParam == 'Z' && IsKeyHeld(VK_CONTROL)) {
        OnCommand(kUndo);
      } else if (wParam == VK_SPACE) {
        // As the key timer does while Space is held.
        OnCommand(kPreview);
      } else if (wParam == 'Z') {
        // A press shorter than the key timer's tick moves the marker too.
        PlacePreviewMarker();
      } else if (const HeightmapTool* tool = ToolOfKey(wParam)) {
        OnToolCommand(tool->command);
      }
      return TRUE;
    case WM_TIMER:
      OnTimer(UINT_PTR(wParam));
      return TRUE;
    case WM_SIZE:
      // Toolbar and status bar place themselves when they get WM_SIZE. They must do so before
      // Layout, which measures the status bar to find the canvas's lower edge.
      if (m_toolbar != nullptr) SendMessageA(m_toolbar, WM_SIZE, wParam, lParam);
      if (m_statusBar != nullptr) SendMessageA(m_statusBar, WM_SIZE, wParam, lParam);
      m_relayout = 2;
      Layout();
      if (m_overview != nullptr) m_overview->Render();
      return TRUE;
    case WM_MOVE:
      Redraw();
      if (m_overview != nullptr) m_overview->Render();
      return TRUE;
    case WM_CTLCOLORBTN:
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, kSwatch) && m_editor != nullptr) {
        HeightColour colour;
        HeightColorScheme::Get().ColourAt(m_editor->GetTargetHeight(), colour);
        // The system paints with the returned brush after this call, so it cannot be freed here.
        // It lives in the member until the next repaint of the swatch or the destructor.
        if (m_swatchBrush != nullptr) DeleteObject(m_swatchBrush);
        // Colour parts from 0 to 1 are scaled and cut off, not rounded, so 0.5 becomes 127.
        m_swatchBrush = CreateSolidBrush(RGB(int(colour.r * 255.0f), int(colour.g * 255.0f), int(colour.b * 255.0f)));
        return reinterpret_cast<INT_PTR>(m_swatchBrush);
      }
      return FALSE;
    case WM_SETFOCUS:
      // Taken for the canvas, the focus stays with the dialog instead of going back to a control.
      return m_takingFocus ? TRUE : FALSE;
    case WM_CLOSE:
      DestroyWindow(dialog);
      return TRUE;
    case WM_DESTROY: {
      // The timers go first, so no tick is raised for an object on its way out.
      KillTimer(dialog, kStrokeTimer);
      KillTimer(dialog, kKeyTimer);
      if (m_mainToolbar != nullptr) SendMessageA(m_mainToolbar, TB_CHECKBUTTON, kMainToolbarCommand, FALSE);
      PrintProgrammerOutput("Exiting HeightmapEditor");
      if (m_cursorHidden) {
        while (ShowCursor(TRUE) < 0) {
        }
      }
      // With this null and g_heightmapWindow cleared by the destructor, DialogProc turns away
      // messages that still arrive, WM_NCDESTROY among them.
      m_dialog = nullptr;
      // The window owns itself, and this is its ordinary end. After it, nothing but the constant
      // result may be returned.
      delete this;
      return TRUE;
    }
    default:
      return FALSE;
  }
}
