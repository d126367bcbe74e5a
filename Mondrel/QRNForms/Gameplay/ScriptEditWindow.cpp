/*
 * Runs modeless script edit windows, each with its own state object in the window's user data,
 * made by OnInit and deleted by OnDestroy. Commands that go to another script or close the window
 * first call SaveFromEditWindow, which asks, stores and compiles; SetFormDialog then loads the
 * next script into the controls. A failed compile puts the old text back into the script and keeps
 * the window where it is. Keys reach the windows through TranslateKey, and Install gives
 * recompile-all access to the current window.
 */
#include "Mondrel/QRNForms/Gameplay/ScriptEditWindow.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNColorControl.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindow.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Mondrel/misc/Startup/ShellServices.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32RichEdit.h"
#include "Platform/Win32/Win32RichEditParagraph.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/QRNScript.h"
#include "QRNShared/QRNForms/Gameplay/QRNScriptTools.h"
#include "QRNShared/QRNForms/Gameplay/ScriptCompiler.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"

// The edit control's colours, each component from 0 to 1.
SettingT<INISettingCollection> fScriptForegroundColorR(0.0f, "fScriptForegroundColorR:General");
SettingT<INISettingCollection> fScriptForegroundColorG(0.0f, "fScriptForegroundColorG:General");
SettingT<INISettingCollection> fScriptForegroundColorB(0.0f, "fScriptForegroundColorB:General");
// The foreground defaults to 0, 0, 0 and the background to 1, 1, 1, which is black on white.
SettingT<INISettingCollection> fScriptBackgroundColorR(1.0f, "fScriptBackgroundColorR:General");
SettingT<INISettingCollection> fScriptBackgroundColorG(1.0f, "fScriptBackgroundColorG:General");
SettingT<INISettingCollection> fScriptBackgroundColorB(1.0f, "fScriptBackgroundColorB:General");
// The addresses Help opens: the old script language's general, commands and functions pages.
SettingT<INISettingCollection> sScriptHelpContents("", "sScriptHelpContents:General");
SettingT<INISettingCollection> sScriptHelpCommands("", "sScriptHelpCommands:General");
SettingT<INISettingCollection> sScriptHelpFunctions("", "sScriptHelpFunctions:General");

namespace script_edit_window {

// The window opened last. It becomes null when that window is destroyed, even if others are still
// open, and the hooks below then have no script and no status bar to work with.
HWND g_current = nullptr;
std::vector<HWND> g_windows;  // every open script edit window
HACCEL g_keys = nullptr;      // Ctrl+F, Ctrl+G, F3
// Saving and loading the window's position both use this name and must agree on it.
constexpr const char* kPlacementName = "Script Edit";
constexpr uint32_t kScriptCategory = 66;
// The type combo's items: the type names with item data 0 (object), 1 (quest), 2 (magic effect).
constexpr const char* kTypeNames[] = {"Object", "任务", "魔法效果"};

// Null until OnInit has stored the state and again once OnDestroy has cleared it; messages such as
// WM_SIZE can arrive outside that span. A dialog with a QRNDialog extra list keeps that list in
// the same slot, so this window cannot have one as well.
ScriptEditWindowState* StateOf(HWND window) {
  return reinterpret_cast<ScriptEditWindowState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

HWND Edit(HWND window) { return GetDlgItem(window, ScriptEditWindow::kEdit); }

// The control's text with every line break as CR LF (the compiler ends lines at CR).
std::string EditText(HWND window) {
  HWND edit = Edit(window);
  // The reported length may exceed what is really copied, so the string is cut at the terminator
  // afterwards.
  const int length = GetWindowTextLengthA(edit);
  std::string raw(size_t(length) + 1, '\0');
  GetWindowTextA(edit, raw.data(), length + 1);
  raw.resize(std::strlen(raw.c_str()));
  std::string text;
  for (size_t i = 0; i < raw.size(); ++i) {
    // A CR takes a following LF with it, otherwise a pair would count as two breaks.
    // "a\rb\nc\r\nd" becomes "a\r\nb\r\nc\r\nd".
    if (raw[i] == '\r') {
      text += "\r\n";
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
    } else if (raw[i] == '\n') {
      text += "\r\n";
    } else {
      text += raw[i];
    }
  }
  return text;
}

void SetTitle(HWND window, QRNScript* script) {
  char title[700];
  if (script == nullptr) {
    std::snprintf(title, sizeof title, "脚本编辑");
  } else if (!script->IsNotCheckedOutByOther()) {
    char user[128] = "";
    script->GetCheckOutUserName(user, sizeof user);
    if (user[0] != '\0') {
      std::snprintf(title, sizeof title, "Script (%08X) '%s' checked out by '%s'", script->GetFormID(),
                    script->GetFormEditorID(), user);
    } else {
      // Without a user name the top byte of the stamp is shown instead: a stamp of 0x05001234
      // gives "(05)".
      std::snprintf(title, sizeof title, "Script (%08X) '%s' checked out by 'ERROR: NO USER-(%02X)'",
                    script->GetFormID(), script->GetFormEditorID(), unsigned(script->GetStamp() >> 24));
    }
  } else {
    // The star inside the brackets tells that the script itself is altered. The one
    // MarkTitleModified adds behind the bracket stands for text changed in the control.
    std::snprintf(title, sizeof title, "Script Edit - [%s%s]", script->GetFormEditorID(),
                  script->IsAltered() ? " *" : "");
  }
  SetWindowTextA(window, title);
}

// "Line %d\%d": the caret's line from 1 and the number of lines.
void UpdateStatusLine(HWND window) {
  ScriptEditWindowState* state = StateOf(window);
  if (state == nullptr || state->m_statusBar == nullptr) return;
  HWND edit = Edit(window);
  const LRESULT line = SendMessageA(edit, EM_LINEFROMCHAR, WPARAM(-1), 0);
  const LRESULT lines = SendMessageA(edit, EM_GETLINECOUNT, 0, 0);
  char text[64];
  std::snprintf(text, sizeof text, "Line %d\\%d", int(line) + 1, int(lines));
  SendMessageA(state->m_statusBar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text));
}

void SetStatusText(HWND window, const char* text) {
  ScriptEditWindowState* state = StateOf(window);
  if (state != nullptr && state->m_statusBar != nullptr) {
    SendMessageA(state->m_statusBar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text));
  }
}

// Hands the help page of setting to the desktop's default handler; the
// status line says when none is set or it could not be opened.
void OpenHelpPage(HWND window, const Setting& setting) {
  const char* address = setting.GetString();
  char text[400];
  if (address == nullptr || address[0] == '\0') {
    std::snprintf(text, sizeof text, "No help page is set (%s).", setting.GetName());
    SetStatusText(window, text);
    return;
  }
  // ShellExecute reports success by a value above 32; the returned handle is good for nothing but
  // this comparison.
  if (reinterpret_cast<INT_PTR>(ShellExecuteA(window, "open", address, nullptr, nullptr, SW_SHOWNORMAL)) <= 32) {
    // The address is limited to 300 characters so that it fits the 400-byte buffer together with
    // the words before it.
    std::snprintf(text, sizeof text, "The help page could not be opened: %.300s", address);
    SetStatusText(window, text);
  }
}

// Fits the edit control between the toolbar and the status bar. The hidden placeholder is never
// moved here, so it keeps marking the upper left corner and the side margin.
void Layout(HWND window) {
  ScriptEditWindowState* state = StateOf(window);
  if (state == nullptr) return;
  RECT client{};
  GetClientRect(window, &client);
  state->m_client = client;
  if (state->m_toolbar != nullptr) SendMessageA(state->m_toolbar, TB_AUTOSIZE, 0, 0);
  // The bar places itself at the new lower edge on WM_SIZE. This comes before its rectangle is
  // measured below.
  if (state->m_statusBar != nullptr) SendMessageA(state->m_statusBar, WM_SIZE, 0, 0);
  RECT placeholder{};
  GetWindowRect(GetDlgItem(window, ScriptEditWindow::kPlaceholder), &placeholder);
  // A RECT is handled as two points, which turns screen coordinates into client ones.
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&placeholder), 2);
  RECT status{};
  if (state->m_statusBar != nullptr) GetWindowRect(state->m_statusBar, &status);
  const int bottom = client.bottom - (status.bottom - status.top);
  // The left margin is repeated on the right. With the placeholder at 10, 60, a client area of 800
  // by 600 and a status bar 20 high, the edit becomes 780 wide and 520 high.
  MoveWindow(Edit(window), placeholder.left, placeholder.top, client.right - placeholder.left * 2,
             bottom - placeholder.top, TRUE);
}


// A colour byte is the component times 255, truncated.
BYTE ColourByte(const Setting& component) {
  // Settings may hold anything, and a float outside the byte's range must not be converted. 0.5
  // gives 127.5 and so 127; 1.7 is held at 1 and gives 255.
  const float value = std::clamp(component.GetFloat(), 0.0f, 1.0f);
  return BYTE(value * 255.0f);
}

COLORREF ForegroundColour() {
  return RGB(ColourByte(fScriptForegroundColorR), ColourByte(fScriptForegroundColorG),
             ColourByte(fScriptForegroundColorB));
}

COLORREF BackgroundColour() {
  return RGB(ColourByte(fScriptBackgroundColorR), ColourByte(fScriptBackgroundColorG),
             ColourByte(fScriptBackgroundColorB));
}

// The text colour (all text) and the background from the six settings.
void ApplyColours(HWND edit) {
  CHARFORMAT2A format{};
  format.cbSize = sizeof format;
  // Only the colour is marked as valid, so the font and the other character attributes stay as
  // they are.
  format.dwMask = CFM_COLOR;
  format.crTextColor = ForegroundColour();
  SendMessageA(edit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
  SendMessageA(edit, EM_SETBKGNDCOLOR, 0, LPARAM(BackgroundColour()));
}

// Tab stops every 300 twips: 32 of them, 300 to 9,600.
void SetTabStops(HWND edit) {
  PARAFORMAT format{};
  format.cbSize = sizeof format;
  format.dwMask = PFM_TABSTOPS;
  format.cTabCount = MAX_TAB_STOPS;
  for (int i = 0; i < MAX_TAB_STOPS; ++i) format.rgxTabs[i] = 300 * (i + 1);
  // The message works on the paragraphs of the selection. OnInit calls this while the control is
  // still empty, before a script's text goes in.
  SendMessageA(edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
}

// The first ID doubles as the key by which ColourDialogProc finds a colour control again, so the
// two sets must begin with different IDs.
const ColorControlIDs kForegroundIDs(ScriptEditWindow::kForegroundRed, 1033, 1110, 1123, 1124, 1125, 1122, 1121);
const ColorControlIDs kBackgroundIDs(ScriptEditWindow::kBackgroundRed, 1034, 1112, 1126, 1127, 1128, 1130, 1129);

void StoreColour(uint32_t colour, Setting& red, Setting& green, Setting& blue) {
  // A COLORREF has red in its lowest byte: 0x000080FF is stored as red 1.0, green 128/255 and blue
  // 0.
  red.SetFloat(float(colour & 0xFF) / 255.0f);
  green.SetFloat(float((colour >> 8) & 0xFF) / 255.0f);
  blue.SetFloat(float((colour >> 16) & 0xFF) / 255.0f);
}

HWND g_colourEdit = nullptr;  // the edit control the open colour dialog colours

// The colour dialog (383); its parameter is the edit control. OK stores both
// colours in the six settings and applies them; Cancel changes nothing.
INT_PTR CALLBACK ColourDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      g_colourEdit = reinterpret_cast<HWND>(lParam);  // the window's user data holds the dialog's extra list
      // The list has to exist before the colour controls are added to the dialog; WM_DESTROY takes
      // it down again.
      if (QRNDialog::GetExtraList(dialog) == nullptr) QRNDialog::CreateExtraList(dialog);
      if (QRNColorControl* colour = QRNDialog::FindOrAddColorControl(dialog, kForegroundIDs)) {
        colour->SetColor(ForegroundColour());
      }
      if (QRNColorControl* colour = QRNDialog::FindOrAddColorControl(dialog, kBackgroundIDs)) {
        colour->SetColor(BackgroundColour());
      }
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        if (QRNColorControl* colour = QRNDialog::FindColorControl(dialog, uint32_t(kForegroundIDs.m_red))) {
          StoreColour(colour->GetColor(), fScriptForegroundColorR, fScriptForegroundColorG, fScriptForegroundColorB);
        }
        if (QRNColorControl* colour = QRNDialog::FindColorControl(dialog, uint32_t(kBackgroundIDs.m_red))) {
          StoreColour(colour->GetColor(), fScriptBackgroundColorR, fScriptBackgroundColorG, fScriptBackgroundColorB);
        }
        // Comes after both colours are stored, because ApplyColours reads the settings and not the
        // dialog.
        if (g_colourEdit != nullptr) ApplyColours(g_colourEdit);
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
    case WM_DESTROY:
      if (QRNDialog::GetExtraList(dialog) != nullptr) QRNDialog::DestroyExtraList(dialog);
      return FALSE;
    default: break;
  }
  // Whatever the switch did not finish, commands other than OK and Cancel included, goes to the
  // colour controls.
  INT_PTR result = 0;
  if (QRNDialog::HandleColorControls(dialog, message, wParam, lParam, &result)) return result;
  return FALSE;
}

void MarkTitleModified(HWND window) {
  char title[700] = "";
  GetWindowTextA(window, title, sizeof title);
  const size_t length = std::strlen(title);
  // Changes are reported again and again while someone types, so a title that already ends in a
  // star is left alone.
  if (length == 0 || title[length - 1] != '*') {
    std::string marked = title;
    marked += " *";
    SetWindowTextA(window, marked.c_str());
  }
}

// Tab indents and Shift+Tab unindents the selected lines. The selection's
// positions are mapped onto the text with CR LF line breaks (a control that
// keeps a break as one character and ours, which keeps CR LF, both fit); the
// whole text is replaced, so the caret goes to the start.
void IndentSelection(HWND window, bool unindent) {
  HWND edit = Edit(window);
  DWORD start = 0;
  DWORD end = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const int length = GetWindowTextLengthA(edit);
  std::string raw(size_t(length) + 1, '\0');
  GetWindowTextA(edit, raw.data(), length + 1);
  raw.resize(std::strlen(raw.c_str()));
  // The CR LF text and, for each control position, its index in that text.
  std::string text;
  // One element more than there are characters, since a selection may end behind the last one.
  std::vector<size_t> at(raw.size() + 1, 0);
  for (size_t i = 0; i < raw.size(); ++i) {
    at[i] = text.size();
    if (raw[i] == '\r' || raw[i] == '\n') {
      text += "\r\n";
      // The LF of a pair is mapped to its own place and skipped. "a\r\nb" gives 0, 1, 2, 3 and the
      // end 4; "a\rb", whose break grows by one character, gives 0, 1, 3 and the end 4.
      if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') at[++i] = text.size() - 1;
    } else {
      text += raw[i];
    }
  }
  at[raw.size()] = text.size();
  // A rich edit can report a selection that reaches past the last character, so the position is
  // limited before it serves as an index.
  const size_t from = at[std::min<size_t>(start, raw.size())];
  const size_t to = at[std::min<size_t>(end, raw.size())];
  std::string result;
  if (!unindent) {
    result = text.substr(0, from);
    // The first tab goes in where the selection starts, unless a line break stands there. The
    // others follow the line feeds inside the selection: "ab\r\ncd" wholly selected becomes
    // "\tab\r\n\tcd".
    if (from < text.size() && text[from] != '\r' && text[from] != '\n') result += '\t';
    for (size_t i = from; i < to; ++i) {
      result += text[i];
      if (text[i] == '\n') result += '\t';
    }
    result += text.substr(to);
  } else {
    // The tab after a line feed within the selection, the one just before its
    // start included; a selection from the start of the text takes the first
    // line's tab too, so that Shift+Tab undoes Tab there as well.
    std::vector<bool> drop(text.size(), false);
    // Stepping back onto the line feed before the selection lets the loop find the first line's
    // tab. In "\tab\r\n\tcd", wholly selected, the loop marks index 5 and the test after it index
    // 0, which leaves "ab\r\ncd".
    const size_t first = from > 0 && text[from - 1] == '\n' ? from - 1 : from;
    for (size_t i = first; i < to && i + 1 < text.size(); ++i) {
      if (text[i] == '\n' && text[i + 1] == '\t') drop[i + 1] = true;
    }
    if (from == 0 && to > 0 && !text.empty() && text[0] == '\t') drop[0] = true;
    for (size_t i = 0; i < text.size(); ++i) {
      if (!drop[i]) result += text[i];
    }
  }
  // With nothing to remove, the text is not replaced and the selection stays.
  if (result == text) return;
  SetWindowTextA(edit, result.c_str());
  SendMessageA(edit, EM_SETSEL, 0, 0);
  // Replacing the text by program does not count as an edit, so the flag is set by hand.
  // SaveFromEditWindow relies on it when it decides whether to ask.
  SendMessageA(edit, EM_SETMODIFY, TRUE, 0);
  ScriptEditWindowState* state = StateOf(window);
  if (state != nullptr && state->m_currentScript != nullptr) MarkTitleModified(window);
  UpdateStatusLine(window);
}

void OnInit(HWND window, LPARAM lParam) {
  auto* state = new ScriptEditWindowState();
  // Stored before anything else is built, because Layout, SetFormDialog and the status line all
  // fetch the state from the window.
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  state->m_menu = GetMenu(window);
  // 1. Toolbar and combos.
  // Its own ID: the window's OK (1) stays the button's.
  state->m_toolbar = CreateScriptWindowToolbar(window, ScriptEditWindow::kToolbar);
  HWND types = GetDlgItem(window, ScriptEditWindow::kTypeCombo);
  for (uintptr_t kind = 0; kind < 3; ++kind) {
    ComboBoxAddItem(types, kTypeNames[kind], reinterpret_cast<void*>(kind), false);
  }
  QRNDialog::FillFormComboBox(GetDlgItem(window, ScriptEditWindow::kQuestCombo), kFormTypeQUST, true, true, nullptr,
                              nullptr, nullptr, nullptr);
  // 2. The rich edit control over the placeholder, reporting changes, selection, keys and mouse.
  HWND placeholder = GetDlgItem(window, ScriptEditWindow::kPlaceholder);
  // Hidden but not destroyed: its rectangle is needed here and again in each Layout.
  ShowWindow(placeholder, SW_HIDE);
  RECT area{};
  GetWindowRect(placeholder, &area);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&area), 2);
  HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, RICHEDIT_CLASSA, "",
                              WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | ES_MULTILINE |
                                  ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN,
                              area.left, area.top, area.right - area.left, area.bottom - area.top, window,
                              reinterpret_cast<HMENU>(intptr_t(ScriptEditWindow::kEdit)), nullptr, nullptr);
  // A rich edit sends no such notices by default. Without ENM_CHANGE the title would get no star,
  // and without ENM_SELCHANGE the line number would stand still.
  SendMessageA(edit, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE | ENM_KEYEVENTS | ENM_MOUSEEVENTS);
  SetTabStops(edit);
  ApplyColours(edit);
  // 3. Status bar, placement, the sorted script list; the window becomes the current one.
  state->m_statusBar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE, "", window, ScriptEditWindow::kStatusBar);
  int placement[4] = {};
  // The four numbers are x, y, width and height. When nothing is stored, the window keeps the size
  // from its resource.
  if (LoadWindowPlacement(kPlacementName, placement)) {
    MoveWindow(window, placement[0], placement[1], placement[2], placement[3], FALSE);
  }
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) handler->SortScripts();
  // Called explicitly, since without a stored placement no size change need have arrived after the
  // bars were made.
  Layout(window);
  // The window is no form dialog: it does not hold up saving the plugin.
  g_current = window;
  g_windows.push_back(window);
  // The script comes from Open by way of lParam; null gives an empty editor. This needs the state,
  // the edit control and the status bar, and so comes near the end.
  ScriptEditWindow::SetFormDialog(window, reinterpret_cast<QRNScript*>(lParam));
  ShowWindow(window, SW_SHOW);
}

void OnDestroy(HWND window) {
  ScriptEditWindowState* state = StateOf(window);
  if (state != nullptr) {
    if (state->m_toolbar != nullptr) DestroyWindow(state->m_toolbar);
    // Cleared before the state is freed, so that StateOf gives null, not a dangling pointer, for
    // messages that arrive while the child windows go.
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    delete state;
  }
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) handler->SortScripts();
  if (g_current == window) g_current = nullptr;
  g_windows.erase(std::remove(g_windows.begin(), g_windows.end(), window), g_windows.end());
}

// Shows next after the current script was saved (with asking); false keeps the current one.
bool ShowScript(HWND window, QRNScript* next) {
  ScriptEditWindowState* state = StateOf(window);
  if (state == nullptr || next == nullptr) return false;
  // A cancelled picker arrives as null and ends above. The save is still given the old script's
  // new-script mark, which is reset only after the change. Answering No lets the change go on; a
  // script that does not compile holds it back.
  if (next != state->m_currentScript && !ScriptEditWindow::SaveFromEditWindow(window, true, state->m_isNewScript)) {
    return false;
  }
  ScriptEditWindow::SetFormDialog(window, next);
  state->m_isNewScript = false;
  return true;
}

// Built afresh on each call and not filtered here, so a script marked as deleted can be picked
// again, on which the undelete in DeleteScript depends.
std::vector<QRNScript*> Scripts() {
  std::vector<QRNScript*> scripts;
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ForEachFormOfType(kFormTypeSCPT, [&](QRNForm* form) -> uint32_t {
      scripts.push_back(static_cast<QRNScript*>(form));
      return 1;
    });
  }
  return scripts;
}

// The script before or after the current one, wrapping round.
QRNScript* Neighbour(HWND window, bool next) {
  const std::vector<QRNScript*> scripts = Scripts();
  if (scripts.empty()) return nullptr;
  ScriptEditWindowState* state = StateOf(window);
  // The size serves as "not found". Next then begins with the first script and Previous with the
  // last.
  size_t index = scripts.size();
  for (size_t i = 0; i < scripts.size(); ++i) {
    if (state != nullptr && scripts[i] == state->m_currentScript) index = i;
  }
  if (index == scripts.size()) return next ? scripts.front() : scripts.back();
  if (next) return scripts[(index + 1) % scripts.size()];
  // The size is added before 1 is taken off, as the unsigned index must not go below 0. With five
  // scripts, 0 leads back to (0 + 5 - 1) % 5 = 4, and Next from 4 leads to 0.
  return scripts[(index + scripts.size() - 1) % scripts.size()];
}

void NewScript(HWND window) {
  ScriptEditWindowState* state = StateOf(window);
  if (state == nullptr) return;
  // The current script is settled before the new one is made, so a refused save leaves no empty
  // script behind.
  if (state->m_currentScript != nullptr &&
      !ScriptEditWindow::SaveFromEditWindow(window, true, state->m_isNewScript)) {
    return;
  }
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  auto* script = static_cast<QRNScript*>(handler->CreateFormByType(kFormTypeSCPT));
  if (script == nullptr) return;
  script->SetFormID(handler->GetNextID(), true);
  script->SetAltered(true);
  handler->AddForm(script);
  handler->SortScripts();
  ScriptEditWindow::SetFormDialog(window, script);
  // Lets a No to the save question remove the script again. It is set after loading, when the
  // previous script's mark is no longer needed.
  state->m_isNewScript = true;
  // SetFormDialog has just cleared this flag. Setting it makes even an untouched new script count
  // as modified.
  SendMessageA(Edit(window), EM_SETMODIFY, TRUE, 0);
}

void DeleteScript(HWND window) {
  ScriptEditWindowState* state = StateOf(window);
  QXTArray<QRNForm*> candidates;
  for (QRNScript* script : Scripts()) candidates.Add(script);
  auto* picked = static_cast<QRNScript*>(
      QRNDialog::ShowFormSelectionDialog(window, state->m_currentScript, &candidates, nullptr, nullptr, false));
  // Cancel, a script checked out by someone else and a failed checkout all end here with nothing
  // changed.
  if (picked == nullptr || !picked->IsNotCheckedOutByOther() || !picked->TryCheckOut()) return;
  // Picking a script that is already marked deleted brings it back and shows it. If it is not the
  // current one, the current one is saved first.
  if (picked->IsDeleted()) {
    if (picked != state->m_currentScript &&
        !ScriptEditWindow::SaveFromEditWindow(window, true, state->m_isNewScript)) {
      return;
    }
    picked->SetDeleted(false);
    ScriptEditWindow::SetFormDialog(window, picked);
    state->m_isNewScript = false;
    return;
  }
  picked->SetDeleted(true);
  // Loading it again lets SetFormDialog see the deleted mark and make the controls read-only.
  if (picked == state->m_currentScript) ScriptEditWindow::SetFormDialog(window, picked);
}

// Case-blind search for text from the end of the selection; the hit is selected.
void FindText(HWND window, const char* text) {
  HWND edit = Edit(window);
  if (text == nullptr || text[0] == '\0') return;
  const std::string content = EditText(window);
  std::string lowerContent = content;
  std::string lowerText = text;
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 have where char is signed. Lowering works byte by byte, so positions in the
  // copy match those in the text.
  for (char& c : lowerContent) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : lowerText) c = char(std::tolower(static_cast<unsigned char>(c)));
  DWORD start = 0;
  DWORD end = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // Starting at the selection's end lets a repeated search move on: in "foo Foo" with 0 to 3
  // selected, "foo" is found at 4. The search does not wrap, and without a hit the selection
  // stays.
  const size_t at = lowerContent.find(lowerText, end);
  if (at == std::string::npos) return;
  SendMessageA(edit, EM_SETSEL, WPARAM(at), LPARAM(at + lowerText.size()));
  SendMessageA(edit, EM_SCROLLCARET, 0, 0);
  UpdateStatusLine(window);
}

// Shared by all script edit windows, so Find Next in one repeats a search entered in another.
char g_searchText[260] = "";

// The one-line input dialog (174) titled title into text (size bytes); false on Cancel.
bool AskText(HWND window, const char* title, char* text, uint32_t size) {
  QRNDialog::TextInputParams params;
  params.m_title = title;
  params.m_size = size;
  params.m_buffer = text;
  // Anything but 1 counts as Cancel, including the -1 that tells the dialog could not be created.
  return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(QRNDialog::kTextInputDialog), window, &QRNDialog::TextInputDlgProc,
                         reinterpret_cast<LPARAM>(&params)) == 1;
}

// Carries out menu commands, toolbar buttons, accelerators and the edit's notices; true means the
// command was handled. DialogProc sends the close box through here too.
bool OnCommand(HWND window, uint32_t command, uint32_t code) {
  ScriptEditWindowState* state = StateOf(window);
  if (state == nullptr) return false;
  if (command == ScriptEditWindow::kEdit) {
    // A change notice that arrives without the modified flag set leaves the title unstarred.
    if (code == EN_CHANGE && state->m_currentScript != nullptr && SendMessageA(Edit(window), EM_GETMODIFY, 0, 0)) {
      MarkTitleModified(window);
    }
    return true;
  }
  // A toolbar button does what its menu command does.
  const struct {
    uint32_t button;
    uint32_t command;
  } buttons[] = {{ScriptEditWindow::kOpenButton, ScriptEditWindow::kOpen},
                 {ScriptEditWindow::kSaveButton, ScriptEditWindow::kSave},
                 {ScriptEditWindow::kPreviousButton, ScriptEditWindow::kPrevious},
                 {ScriptEditWindow::kNextButton, ScriptEditWindow::kNext},
                 {ScriptEditWindow::kRecompileAllButton, ScriptEditWindow::kRecompileAll},
                 {ScriptEditWindow::kDeleteButton, ScriptEditWindow::kDelete},
                 {ScriptEditWindow::kExitButton, ScriptEditWindow::kExit}};
  for (const auto& entry : buttons) {
    // Button IDs are translated before the switch, so a button and its menu item share one case.
    if (command == entry.button) command = entry.command;
  }
  switch (command) {
    case ScriptEditWindow::kExit:
    case IDCANCEL:
    case IDOK:  // Enter outside the text closes the window as a dialog would
      // A save that does not compile keeps the window open. After a No the save function reports
      // true and the window closes.
      if (!ScriptEditWindow::SaveFromEditWindow(window, true, state->m_isNewScript)) return true;
      // Has to come before DestroyWindow, while there is still a window to measure.
      SaveWindowPlacement(window, kPlacementName);
      DestroyWindow(window);
      return true;
    case ScriptEditWindow::kNew: NewScript(window); return true;
    case ScriptEditWindow::kOpen: {
      QXTArray<QRNForm*> candidates;
      for (QRNScript* script : Scripts()) candidates.Add(script);
      auto* picked = static_cast<QRNScript*>(
          QRNDialog::ShowFormSelectionDialog(window, state->m_currentScript, &candidates, nullptr, nullptr, false));
      ShowScript(window, picked);
      return true;
    }
    case ScriptEditWindow::kPrevious:
    case ScriptEditWindow::kNext:
      ShowScript(window, Neighbour(window, command == ScriptEditWindow::kNext));
      return true;
    case ScriptEditWindow::kSave: ScriptEditWindow::SaveFromEditWindow(window, false, state->m_isNewScript); return true;
    case ScriptEditWindow::kRecompileAll:
      if (MessageBoxA(window, "Are you sure you want to recompile all the scripts?", "Confirm", MB_YESNO) == IDYES) {
        RecompileAllScripts(0, 0);
      }
      return true;
    case ScriptEditWindow::kDelete: DeleteScript(window); return true;
    case ScriptEditWindow::kPreferences:
      // The dialog gets the edit control itself, which it recolours on OK.
      DialogBoxParamA(nullptr, MAKEINTRESOURCEA(ScriptEditWindow::kColourDialog), window, &ColourDialogProc,
                      reinterpret_cast<LPARAM>(Edit(window)));
      return true;
    case ScriptEditWindow::kHelpContents: OpenHelpPage(window, sScriptHelpContents); return true;
    case ScriptEditWindow::kHelpCommands: OpenHelpPage(window, sScriptHelpCommands); return true;
    case ScriptEditWindow::kHelpFunctions: OpenHelpPage(window, sScriptHelpFunctions); return true;
    case ScriptEditWindow::kUndo: SendMessageA(Edit(window), EM_UNDO, 0, 0); return true;
    case ScriptEditWindow::kRedo: SendMessageA(Edit(window), EM_REDO, 0, 0); return true;
    case ScriptEditWindow::kFindText:
      g_searchText[0] = '\0';
      if (AskText(window, "Enter Search Text", g_searchText, sizeof g_searchText)) {
        FindText(window, g_searchText);
      }
      return true;
    case ScriptEditWindow::kFindNext:
      // With no text to repeat, Find Next asks for one. The call goes only one level deep, as the
      // Find case does not return here.
      if (g_searchText[0] == '\0') return OnCommand(window, ScriptEditWindow::kFindText, 0);
      FindText(window, g_searchText);
      return true;
    case ScriptEditWindow::kGoToLine: {
      char number[32] = "";
      if (!AskText(window, "Go To Line", number, sizeof number)) return true;
      const int line = std::atoi(number);
      HWND edit = Edit(window);
      const LRESULT start = line > 0 ? SendMessageA(edit, EM_LINEINDEX, WPARAM(line - 1), 0) : -1;
      if (start < 0) return true;
      const LRESULT length = SendMessageA(edit, EM_LINELENGTH, WPARAM(start), 0);
      SendMessageA(edit, EM_SETSEL, WPARAM(start), LPARAM(start + length));
      SendMessageA(edit, EM_SCROLLCARET, 0, 0);
      UpdateStatusLine(window);
      return true;
    }
    default: return false;
  }
}

// The script edit window's answers to recompile all.
QRNScript* CurrentScriptOfWindow() {
  ScriptEditWindowState* state = g_current != nullptr ? StateOf(g_current) : nullptr;
  return state != nullptr ? state->m_currentScript : nullptr;
}

void SaveCurrentScriptOfWindow() {
  ScriptEditWindowState* state = g_current != nullptr ? StateOf(g_current) : nullptr;
  // Saves without asking, as the Save command does, and ignores whether the script compiled.
  if (state != nullptr) ScriptEditWindow::SaveFromEditWindow(g_current, false, state->m_isNewScript);
}

void GetWindowStatusText(char* text, uint32_t size) {
  ScriptEditWindowState* state = g_current != nullptr ? StateOf(g_current) : nullptr;
  // Emptied before the tests, so the caller gets a terminated string even without a window or
  // status bar; with size 0 nothing is written.
  if (size > 0) text[0] = '\0';
  if (state == nullptr || state->m_statusBar == nullptr || size == 0) return;
  GetWindowTextA(state->m_statusBar, text, int(size));
}

void SetWindowStatusText(const char* text) {
  if (g_current != nullptr) SetStatusText(g_current, text);
}

}  // namespace script_edit_window

namespace edit_window = script_edit_window;

HWND ScriptEditWindow::Open(QRNScript* script, HWND owner) {
  // A modeless dialog: the call returns at once with the window, which later ends through
  // DestroyWindow and not EndDialog. The script travels as lParam to OnInit.
  return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kResource), owner, &DialogProc, reinterpret_cast<LPARAM>(script));
}

HWND ScriptEditWindow::GetCurrentWindow() { return edit_window::g_current; }

// Meant for the message loop, ahead of the normal handling of a message. True means the key is
// used up and must not be dispatched again.
bool ScriptEditWindow::TranslateKey(MSG* message) {
  if (message == nullptr || message->hwnd == nullptr || edit_window::g_windows.empty()) return false;
  // Keys are addressed to the focused child, so its top-level window is what gets compared with
  // the open script windows. Keys for other windows return false below and keep their usual
  // meaning.
  HWND window = GetAncestor(message->hwnd, GA_ROOT);
  if (std::find(edit_window::g_windows.begin(), edit_window::g_windows.end(), window) == edit_window::g_windows.end()) {
    return false;
  }
  // Tab with a selection in the text indents, Shift+Tab unindents; the key inserts nothing.
  if (message->message == WM_KEYDOWN && message->wParam == VK_TAB &&
      message->hwnd == edit_window::Edit(window) && (GetKeyState(VK_CONTROL) & 0x8000) == 0) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(message->hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // With nothing selected, Tab is left to whatever the caller does next.
    if (start == end) return false;
    edit_window::IndentSelection(window, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
    return true;
  }
  // Loaded at the first key that needs it and kept for all windows; after a failed load the next
  // key tries again.
  if (edit_window::g_keys == nullptr) edit_window::g_keys = LoadAcceleratorsA(nullptr, "SCRIPTEDITACCEL");
  return edit_window::g_keys != nullptr && TranslateAcceleratorA(window, edit_window::g_keys, message) != 0;
}

// Loads a script, or an empty page for null, into the controls without saving what was there;
// callers that leave a script save it first.
void ScriptEditWindow::SetFormDialog(HWND window, QRNScript* script) {
  ScriptEditWindowState* state = edit_window::StateOf(window);
  if (state == nullptr) return;
  HWND edit = edit_window::Edit(window);
  SetWindowTextA(edit, script != nullptr && script->GetText() != nullptr ? script->GetText() : "");
  HWND types = GetDlgItem(window, kTypeCombo);
  HWND quests = GetDlgItem(window, kQuestCombo);
  ComboBoxSelectByData(types, reinterpret_cast<void*>(uintptr_t(script != nullptr ? uint32_t(script->GetKind()) : 0)));
  ComboBoxSelectByData(quests, script != nullptr ? script->GetParentQuest() : nullptr);
  // Cleared after the text is in, so that the loaded text counts as unmodified. NewScript sets the
  // flag again afterwards.
  SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
  state->m_currentScript = script;
  // No script at all leaves the controls enabled; a script that is deleted or checked out by
  // someone else can be read but not changed.
  const bool readOnly = script != nullptr && (!script->IsNotCheckedOutByOther() || script->IsDeleted());
  SendMessageA(edit, EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
  EnableWindow(types, readOnly ? FALSE : TRUE);
  EnableWindow(quests, readOnly ? FALSE : TRUE);
  // Written after the text was replaced, which drops any star that belonged to the previous
  // contents.
  edit_window::SetTitle(window, script);
  edit_window::UpdateStatusLine(window);
}

// Returns whether the caller may go on: true without a script, without changes or after a No,
// otherwise whether the script is marked compiled. If the checkout fails nothing is written, and
// the mark from earlier decides.
bool ScriptEditWindow::SaveFromEditWindow(HWND window, bool ask, bool isNewScript) {
  ScriptEditWindowState* state = edit_window::StateOf(window);
  QRNScript* script = state != nullptr ? state->m_currentScript : nullptr;
  if (script == nullptr) return true;
  HWND edit = edit_window::Edit(window);
  // 1. A change of type or quest counts as a change.
  const void* typeData = ComboBoxGetSelectedData(GetDlgItem(window, kTypeCombo));
  // Item data outside 0 to 2 falls back to 0; as the number is unsigned, a -1 is caught by the
  // same test.
  const auto kind = static_cast<QRNScript::Kind>(uintptr_t(typeData) <= 2 ? uintptr_t(typeData) : 0);
  auto* quest = static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, kQuestCombo)));
  const bool otherChanges = kind != script->GetKind() || quest != script->GetParentQuest();
  // 2. Nothing to do. Asked on leaving the script, the edit's modified flag tells; on Save, the text
  // itself: a compiled script whose text is unchanged is neither recompiled nor marked changed.
  const bool modified = SendMessageA(edit, EM_GETMODIFY, 0, 0) != 0;
  const bool unchanged =
      ask ? !modified : edit_window::EditText(window) == (script->GetText() != nullptr ? script->GetText() : "");
  // A script not marked compiled goes on even when nothing was changed, so one that failed before
  // is tried again.
  if (unchanged && script->GetHeader().m_isCompiled != 0 && !otherChanges) return true;
  // 3. The question.
  if (ask) {
    char question[700];
    std::snprintf(question, sizeof question, "Do you want to save the current script?\n\nCurrent = %s",
                  script->GetFormEditorID());
    if (MessageBoxA(window, question, "Save Current Script?", MB_YESNO) != IDYES) {
      if (isNewScript) {
        // A new script that is declined disappears altogether. It leaves the handler's lists and
        // the window's state before it is freed, so neither CurrentScriptOfWindow nor the
        // refreshed object windows meet a dead pointer.
        if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) handler->RemoveFormFromLists(script);
        RefreshObjectWindowsOfCategory(edit_window::kScriptCategory);
        state->m_currentScript = nullptr;
        state->m_isNewScript = false;
        delete script;
      }
      return true;
    }
  }
  // 4. The text, type and quest go into the script, which is compiled.
  if (script->TryCheckOut()) {
    // A copy, because SetText below replaces the text GetText refers to. hadText remembers the
    // difference between no text and an empty one for the way back.
    const std::string oldText = script->GetText() != nullptr ? script->GetText() : "";
    const bool hadText = script->GetText() != nullptr;
    const std::string text = edit_window::EditText(window);
    // Compared with the old values before they are overwritten; compiling the same text again does
    // not mark the script as altered.
    if (text != oldText || otherChanges) script->SetAltered(true);
    script->SetText(text.c_str());
    script->SetKind(kind);
    script->SetParentQuest(quest);
    const bool compiled = ScriptCompiler::GetSingleton().Compile(script, ScriptCompileMode::kDefault);
    // Read again by the next save, which skips an unchanged script only when this is set, and by
    // the return at the end.
    script->GetHeader().m_isCompiled = compiled ? 1 : 0;
    QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    if (compiled) {
      const uint8_t type = handler != nullptr ? handler->GetFormTypeByEditorID(script->GetFormEditorID()) : 0;
      // 0 means that no form was found under the name. When a form of another type has it, the
      // script stays compiled but the modified flag is left set, so leaving the script asks again.
      if (type != 0 && type != kFormTypeSCPT) {
        const char* name = handler->GetFactoryName(type);
        ReportWarning(WarningCategory::Scripts, "Script ID \"%s\" is not unique! Previous object is type %s.\r\n",
                      script->GetFormEditorID(), name != nullptr ? name : "UNKNOWN");
      } else {
        SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
      }
      if (handler != nullptr) handler->SortScripts();
      // From now on the script is an ordinary one, and a later No discards only the edits, not the
      // script.
      state->m_isNewScript = false;
      edit_window::SetTitle(window, script);
      RefreshObjectWindowsOfCategory(edit_window::kScriptCategory);
    } else {
      // The window keeps the edited text; the script keeps its old one.
      script->SetText(hadText ? oldText.c_str() : nullptr);
    }
  }
  // 5.
  return script->GetHeader().m_isCompiled != 0;
}

void ScriptEditWindow::Install() {
  // The hooks work on g_current alone, whichever windows are open besides it.
  ScriptEditWindowHooks hooks;
  hooks.m_getCurrentScript = &edit_window::CurrentScriptOfWindow;
  hooks.m_saveCurrentScript = &edit_window::SaveCurrentScriptOfWindow;
  hooks.m_getStatusText = &edit_window::GetWindowStatusText;
  hooks.m_setStatusText = &edit_window::SetWindowStatusText;
  SetScriptEditWindowHooks(hooks);
}

INT_PTR CALLBACK ScriptEditWindow::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: edit_window::OnInit(window, lParam); return TRUE;
    case WM_SIZE: edit_window::Layout(window); return TRUE;
    case WM_COMMAND: return edit_window::OnCommand(window, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // Notices from other controls, the toolbar's among them, are left to the default handling.
      if (header == nullptr || header->idFrom != UINT_PTR(kEdit)) return FALSE;
      if (header->code == EN_SELCHANGE) edit_window::UpdateStatusLine(window);
      // FALSE also answers the key and mouse notices the event mask asked for, which leaves the
      // input to the edit control.
      return FALSE;
    }
    // Closing takes the same way as the Exit command, with the save question and the stored
    // placement.
    case WM_CLOSE: return edit_window::OnCommand(window, kExit, 0) ? TRUE : FALSE;
    case WM_DESTROY: edit_window::OnDestroy(window); return FALSE;
    default: return FALSE;
  }
}
