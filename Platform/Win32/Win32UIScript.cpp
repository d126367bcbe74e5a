#include "Platform/Win32/Win32UIScript.h"

#include "Platform/Flowchart/FlowchartWindow.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <strings.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32CommonDialogs.h"
#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Menu.h"
#include "Platform/Win32/Win32Resources.h"
#include "Platform/Win32/Win32WindowObserver.h"

namespace {

Win32ScreenshotFunction g_screenshot = nullptr;
Win32MenuTitlesFunction g_menuTitles = nullptr;
Win32DesktopDialogFunction g_desktopDialog = nullptr;
std::atomic<int> g_boxAnswer{0};
// The file every message box is written into ("boxlog" step); empty for none.
std::mutex g_boxLogLock;
std::string g_boxLogPath;

// A screenshot or a read of the menu titles asked for by the script thread,
// run on the UI thread.
enum class RequestKind { Screenshot, MenuTitles, Pixel, Key };
std::mutex g_requestLock;
std::condition_variable g_requestDone;
RequestKind g_requestKind = RequestKind::Screenshot;
HWND g_requestWindow = nullptr;
std::string g_requestPath;
std::vector<POINT> g_requestPoints;
int g_requestMaxWidth = 0;
int g_requestMaxHeight = 0;
// The virtual key of a Key request.
int g_requestKey = 0;
bool g_requestPending = false;
bool g_requestResult = false;

// Runs a request on the UI thread: the window's picture, or its menu titles
// written one per line into the file.
// The colour a window's own painting gives its client point: the last image
// it drew there (StretchDIBits), written as "RRGGBB" in hex; "none" when no
// image covers the point.
std::string PaintedPixelText(const std::vector<Win32PaintOperation>& operations, POINT point) {
  std::string answer = "none";
  for (const Win32PaintOperation& op : operations) {
    if (op.kind != Win32PaintOperation::Kind::Image || op.imageWidth <= 0 || op.imageHeight <= 0) continue;
    const RECT& r = op.rect;
    if (point.x < r.left || point.y < r.top || point.x >= r.right || point.y >= r.bottom) continue;
    const long x = (point.x - r.left) * op.imageWidth / (r.right - r.left);
    const long y = (point.y - r.top) * op.imageHeight / (r.bottom - r.top);
    const std::uint32_t texel = op.pixels[static_cast<size_t>(y) * static_cast<size_t>(op.imageWidth) + x];
    char text[8];
    std::snprintf(text, sizeof(text), "%06X", texel & 0xFFFFFFu);
    answer = text;
  }
  return answer;
}

// The toolbar among the window's descendants that has a button of the command; null for none.
HWND FindToolbarWithCommand(HWND window, WPARAM command) {
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[64] = "";
    GetClassNameA(child, name, sizeof(name));
    if (std::strcmp(name, TOOLBARCLASSNAMEA) == 0 && SendMessageA(child, TB_COMMANDTOINDEX, command, 0) >= 0)
      return child;
    if (HWND inner = FindToolbarWithCommand(child, command)) return inner;
  }
  return nullptr;
}

// Writes every item of a list box or a combo box's list to path, one a line
// (count and text: the control's item-count and item-text messages); false
// when the file could not be written.
bool WriteListItems(HWND control, UINT countMessage, UINT textMessage, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const int count = static_cast<int>(SendMessageA(control, countMessage, 0, 0));
  for (int index = 0; index < count; ++index) {
    char text[512] = "";
    SendMessageA(control, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    out << text << "\n";
  }
  return static_cast<bool>(out);
}

// The caption of a tab control's tab; empty past its tabs.
std::string TabCaption(HWND tabs, int index) {
  char text[512] = "";
  TCITEMA tab = {};
  tab.mask = TCIF_TEXT;
  tab.pszText = text;
  tab.cchTextMax = sizeof(text);
  if (index >= 0) SendMessageA(tabs, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&tab));
  return text;
}

bool IsTreeView(HWND window) {
  char className[64] = "";
  GetClassNameA(window, className, sizeof(className));
  return strcasecmp(className, "SysTreeView32") == 0;
}

bool IsListBox(HWND window) {
  char className[64] = "";
  GetClassNameA(window, className, sizeof(className));
  return strcasecmp(className, "ListBox") == 0;
}

// The tree's items from item on, depth first: their handles and their texts
// indented two spaces a level (either list may be null).
void CollectTreeItems(HWND tree, HTREEITEM item, int depth, std::vector<HTREEITEM>* items,
                      std::vector<std::string>* texts) {
  for (; item != nullptr;
       item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
    if (items != nullptr) items->push_back(item);
    if (texts != nullptr) {
      char text[512] = "";
      TVITEMA data = {};
      data.mask = TVIF_TEXT;
      data.hItem = item;
      data.pszText = text;
      data.cchTextMax = sizeof(text);
      SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
      texts->push_back(std::string(static_cast<size_t>(depth) * 2, ' ') + text);
    }
    CollectTreeItems(tree,
                     reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item))),
                     depth + 1, items, texts);
  }
}

// Paints the window once and writes each point's colour (PaintedPixelText)
// into its file: the path itself for one point, else <path>_<x>_<y>.txt.
bool WritePaintedPixels(HWND window, const std::vector<POINT>& points, const std::string& path) {
  std::vector<Win32PaintOperation> operations;
  if (!Win32PaintAndRecord(window, &operations)) return false;
  // The visible child windows paint over the window (an owner-drawn 3D item
  // draws on its own context), at their place in its client area.
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    std::vector<Win32PaintOperation> drawn;
    if (!Win32PaintAndRecord(child, &drawn)) continue;
    // A picture the program copied onto the child (BitBlt) lies over it, as the presenter shows it.
    Win32PaintOperation picture;
    if (Win32GetWindowPicture(child, &picture)) drawn.push_back(std::move(picture));
    POINT origin{0, 0};
    MapWindowPoints(child, window, &origin, 1);
    for (Win32PaintOperation& op : drawn) {
      OffsetRect(&op.rect, origin.x, origin.y);
      operations.push_back(std::move(op));
    }
  }
  for (const POINT& point : points) {
    const std::string file =
        points.size() == 1 ? path : path + "_" + std::to_string(point.x) + "_" + std::to_string(point.y) + ".txt";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << PaintedPixelText(operations, point) << '\n';
    if (!out) return false;
  }
  return true;
}

bool RunRequest(RequestKind kind, HWND window, const std::string& path) {
  if (kind == RequestKind::Screenshot)
    return g_screenshot != nullptr && g_screenshot(window, path, g_requestMaxWidth, g_requestMaxHeight);
  if (kind == RequestKind::Pixel) return WritePaintedPixels(window, g_requestPoints, path);
  if (kind == RequestKind::Key) {
    // Where the keyboard focus is, as the desktop sends a key.
    const WPARAM key = static_cast<WPARAM>(g_requestKey);
    return Win32InjectKey(WM_KEYDOWN, key, 0) != nullptr && Win32InjectKey(WM_KEYUP, key, 0) != nullptr;
  }
  std::vector<std::string> titles;
  if (g_menuTitles == nullptr || !g_menuTitles(window, &titles)) return false;
  std::ofstream out(path, std::ios::binary);
  for (const std::string& title : titles) out << title << '\n';
  return static_cast<bool>(out);
}

struct FindByTitle {
  std::string prefix;
  HWND found = nullptr;
  static BOOL CALLBACK Each(HWND window, LPARAM lParam) {
    auto* self = reinterpret_cast<FindByTitle*>(lParam);
    if (!IsWindowVisible(window)) return TRUE;
    char title[512] = "";
    GetWindowTextA(window, title, sizeof(title));
    if (std::string(title).rfind(self->prefix, 0) == 0) {
      self->found = window;
      return FALSE;
    }
    return TRUE;
  }
};

// A control that is no direct child: the first visible one of that ID inside
// the window's child panes, depth first (embedded panes repeat IDs in hidden panes).
HWND FindVisibleDescendant(HWND window, int id) {
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    if (HWND direct = GetDlgItem(child, id); direct != nullptr && IsWindowVisible(direct)) return direct;
    if (HWND deeper = FindVisibleDescendant(child, id)) return deeper;
  }
  return nullptr;
}

HWND FindTitled(const std::string& prefix) {
  FindByTitle find{prefix};
  EnumWindows(&FindByTitle::Each, reinterpret_cast<LPARAM>(&find));
  return find.found;
}

[[noreturn]] void Fail(const std::string& step, const char* why) {
  std::fprintf(stderr, "ui script: %s: %s\n", step.c_str(), why);
  std::fflush(stderr);
  std::_Exit(3);
}

HWND WaitFor(const std::string& step, const std::string& title) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < until) {
    if (HWND window = FindTitled(title)) return window;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Fail(step, "timed out waiting for the window");
}

// Appends the box's caption and text, one line per box (line breaks in the
// text written as "\n"), to the box log when there is one.
void LogScriptedBox(LPCSTR text, LPCSTR caption) {
  std::lock_guard<std::mutex> guard(g_boxLogLock);
  if (g_boxLogPath.empty()) return;
  std::string line = std::string(caption != nullptr ? caption : "") + "|";
  for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
    if (*c == '\n') {
      line += "\\n";
    } else if (*c != '\r') {
      line += *c;
    }
  }
  std::ofstream(g_boxLogPath, std::ios::binary | std::ios::app) << line << '\n';
}

int AnswerBox(HWND, LPCSTR text, LPCSTR caption, UINT type, void*) {
  LogScriptedBox(text, caption);
  const int answer = g_boxAnswer.load();
  if (answer != 0) return answer;
  // The default button: the first one of the type.
  switch (type & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDYES;
    case MB_OKCANCEL:
    default:
      return IDOK;
  }
}

// The visible top-level windows now.
std::vector<HWND> VisibleTopLevelWindows() {
  struct Collect {
    std::vector<HWND> windows;
    static BOOL CALLBACK Each(HWND window, LPARAM lParam) {
      if (IsWindowVisible(window)) reinterpret_cast<Collect*>(lParam)->windows.push_back(window);
      return TRUE;
    }
  } collect;
  EnumWindows(&Collect::Each, reinterpret_cast<LPARAM>(&collect));
  return collect.windows;
}

// The command the next popup menu answers with (a "dialogs" step that opens
// its rows through a popup menu), taken once.
UINT ChoosePopupCommandOnce(HMENU, int, int, HWND, void* context) {
  UINT* command = static_cast<UINT*>(context);
  const UINT chosen = *command;
  *command = 0;
  return chosen;
}

// The command the next popup menu answers with (a "popup" step), taken once.
std::atomic<UINT> g_nextPopupCommand{0};
UINT ChooseScriptedPopupCommand(HMENU, int, int, HWND, void*) {
  return g_nextPopupCommand.exchange(0);
}

// The "dialogs" step: each row of the list view opened by a double click (or,
// with a popup command, selected and right-clicked with that command chosen
// from its popup menu), its window closed with the button; one line a row into path:
// <the row's first cell>\t<caption>\t<closed|stayed|none>. Rows are taken by their item data
// as listed at the start, so a list refilled by a commit goes on where it was.
void OpenAndCloseEveryRow(const std::string& line, HWND window, HWND list, int listId, int button,
                          const std::string& path, UINT popupCommand) {
  std::vector<LPARAM> rows;
  const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    rows.push_back(item.lParam);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (size_t index = 0; index < rows.size(); ++index) {
    LVFINDINFOA find = {};
    find.flags = LVFI_PARAM;
    find.lParam = rows[index];
    const int row = static_cast<int>(SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
    char name[512] = "";
    LVITEMA text = {};
    text.pszText = name;
    text.cchTextMax = sizeof(name);
    if (row >= 0) SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&text));
    out << name << '\t';
    if (row < 0) {
      out << "\tnone\n";
      continue;
    }
    const std::vector<HWND> before = VisibleTopLevelWindows();
    NMITEMACTIVATE notify = {};
    notify.hdr.hwndFrom = list;
    notify.hdr.idFrom = static_cast<UINT_PTR>(listId);
    notify.hdr.code = static_cast<UINT>(popupCommand != 0 ? NM_RCLICK : NM_DBLCLK);
    notify.iItem = row;
    static UINT s_popupCommand = 0;
    if (popupCommand != 0) {
      // The row alone is selected and focused, as a right click leaves it.
      LVITEMA state = {};
      state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
      state.state = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
      s_popupCommand = popupCommand;
      Win32SetPopupMenuHook(&ChoosePopupCommandOnce, &s_popupCommand);
    }
    SendMessageA(window, WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
    if (popupCommand != 0) Win32SetPopupMenuHook(nullptr, nullptr);
    HWND opened = nullptr;
    HWND withoutButton = nullptr;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (opened == nullptr && std::chrono::steady_clock::now() < until) {
      for (HWND candidate : VisibleTopLevelWindows()) {
        if (std::find(before.begin(), before.end(), candidate) != before.end()) continue;
        if (GetDlgItem(candidate, button) != nullptr) {
          opened = candidate;
          break;
        }
        withoutButton = candidate;
      }
      if (opened == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Only a window still shown after the wait counts (a box answered by the script is gone by then).
    if (opened == nullptr && withoutButton != nullptr && IsWindow(withoutButton) && IsWindowVisible(withoutButton)) {
      // A window without the button is closed as a person would, so that the next row starts alone.
      char caption[512] = "";
      GetWindowTextA(withoutButton, caption, sizeof(caption));
      PostMessageA(withoutButton, WM_CLOSE, 0, 0);
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (IsWindow(withoutButton) && IsWindowVisible(withoutButton) && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (IsWindow(withoutButton) && IsWindowVisible(withoutButton)) Fail(line, "a window would not close");
      out << caption << "\tnobutton\n";
      continue;
    }
    if (opened == nullptr) {
      out << "\tnone\n";
      continue;
    }
    char caption[512] = "";
    GetWindowTextA(opened, caption, sizeof(caption));
    out << caption << '\t';
    SendMessageA(GetDlgItem(opened, button), BM_CLICK, 0, 0);
    auto gone = [&](int seconds) {
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
      while (IsWindow(opened) && IsWindowVisible(opened)) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      return true;
    };
    if (gone(5)) {
      out << "closed\n";
      continue;
    }
    out << "stayed\n";
    // A window that stays is cancelled, so that the next row starts alone.
    if (HWND cancel = GetDlgItem(opened, IDCANCEL)) SendMessageA(cancel, BM_CLICK, 0, 0);
    if (!gone(5)) PostMessageA(opened, WM_CLOSE, 0, 0);
    if (!gone(5)) Fail(line, "a window would not close");
  }
  if (!out) Fail(line, "the rows could not be written");
}

// The first control of that ID inside a child window of window (a pane
// placed in a dialog as a window of its own), depth first.
HWND FindDescendant(HWND window, int id) {
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (HWND inner = GetDlgItem(child, id)) return inner;
    if (HWND deeper = FindDescendant(child, id)) return deeper;
  }
  return nullptr;
}

// The control of that ID below window (not its own children) after skip
// others, depth first; skip counts down over the ones passed.
HWND FindNthDescendant(HWND window, int id, int& skip) {
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(child) == id && skip-- == 0) return child;
    if (HWND deeper = FindNthDescendant(child, id, skip)) return deeper;
  }
  return nullptr;
}

void RunStep(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream stream(line);
  std::string field;
  while (std::getline(stream, field, '|')) fields.push_back(field);
  if (fields.empty() || fields[0].empty() || fields[0][0] == '#') return;
  const std::string& verb = fields[0];
  auto need = [&](size_t count) {
    if (fields.size() < count) Fail(line, "missing fields");
  };
  // A control by its ID; "id#n" is the n-th child (from 0) of that ID, for
  // panes that repeat their controls' IDs in one window (own children first,
  // then inside the panes).
  auto control = [&](HWND window) {
    if (fields[2] == "0") return window;
    const size_t hash = fields[2].find('#');
    const int id = std::atoi(fields[2].c_str());
    auto find = [&]() -> HWND {
      if (hash == std::string::npos) {
        if (HWND direct = GetDlgItem(window, id)) return direct;
        if (HWND visible = FindVisibleDescendant(window, id)) return visible;
        return FindDescendant(window, id);
      }
      int skip = std::atoi(fields[2].c_str() + hash + 1);
      for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(child) == id && skip-- == 0) return child;
      }
      // Then those inside the window's panes, depth first.
      for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (HWND inner = FindNthDescendant(child, id, skip)) return inner;
      }
      return nullptr;
    };
    // A window is found by its title as soon as it is made, which can be
    // before its dialog procedure has made every control: wait for it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    HWND item = find();
    while (item == nullptr && IsWindow(window) && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      item = find();
    }
    if (item == nullptr) Fail(line, "no such control");
    return item;
  };
  if (verb == "wait") {
    need(2);
    WaitFor(line, fields[1]);
  } else if (verb == "gone") {
    // gone|caption[|seconds]: waits for the window to close (30 seconds unless given).
    need(2);
    const int seconds = fields.size() > 2 ? std::max(1, std::atoi(fields[2].c_str())) : 30;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (FindTitled(fields[1]) != nullptr) {
      if (std::chrono::steady_clock::now() > until) Fail(line, "the window stayed");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  } else if (verb == "waitfile") {
    // waitfile|path[|seconds]: waits for the file to exist (60 seconds unless
    // given): programs run side by side by one test take turns by files.
    need(2);
    const int seconds = fields.size() > 2 ? std::max(1, std::atoi(fields[2].c_str())) : 60;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!std::ifstream(fields[1]).good()) {
      if (std::chrono::steady_clock::now() > until) Fail(line, "the file never came");
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  } else if (verb == "sleep") {
    need(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(fields[1].c_str())));
  } else if (verb == "command") {
    need(3);
    PostMessageA(WaitFor(line, fields[1]), WM_COMMAND, static_cast<WPARAM>(std::atoi(fields[2].c_str())), 0);
  } else if (verb == "click") {
    need(3);
    PostMessageA(control(WaitFor(line, fields[1])), BM_CLICK, 0, 0);
  } else if (verb == "notify") {
    need(5);
    HWND window = WaitFor(line, fields[1]);
    HWND item = control(window);
    NMITEMACTIVATE notify = {};
    notify.hdr.hwndFrom = item;
    notify.hdr.idFrom = static_cast<UINT_PTR>(std::atoi(fields[2].c_str()));
    notify.hdr.code = static_cast<UINT>(std::atoi(fields[3].c_str()));
    notify.iItem = std::atoi(fields[4].c_str());
    // A control inside a pane notifies the pane, its own parent.
    HWND parent = item != window ? GetParent(item) : nullptr;
    SendMessageA(parent != nullptr ? parent : window, WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
  } else if (verb == "message") {
    need(6);
    HWND target = control(WaitFor(line, fields[1]));
    SendMessageA(target, static_cast<UINT>(std::strtoul(fields[3].c_str(), nullptr, 0)),
                 static_cast<WPARAM>(std::strtoull(fields[4].c_str(), nullptr, 0)),
                 static_cast<LPARAM>(std::strtoll(fields[5].c_str(), nullptr, 0)));
  } else if (verb == "select") {
    need(4);
    HWND target = control(WaitFor(line, fields[1]));
    if (IsTreeView(target)) {
      // A tree view: the item at that place depth first, selected as by a click.
      std::vector<HTREEITEM> items;
      CollectTreeItems(target, reinterpret_cast<HTREEITEM>(SendMessageA(target, TVM_GETNEXTITEM, TVGN_ROOT, 0)), 0,
                       &items, nullptr);
      const int index = std::atoi(fields[3].c_str());
      if (index < 0 || index >= static_cast<int>(items.size())) Fail(line, "no such tree item");
      SendMessageA(target, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(items[static_cast<size_t>(index)]));
      return;
    }
    if (IsListBox(target)) {
      // A list box: the item becomes the selection, as by a click.
      if (SendMessageA(target, LB_SETCURSEL, static_cast<WPARAM>(std::atoi(fields[3].c_str())), 0) == LB_ERR) {
        Fail(line, "no such list box item");
      }
      return;
    }
    LVITEMA state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(control(WaitFor(line, fields[1])), LVM_SETITEMSTATE, static_cast<WPARAM>(std::atoi(fields[3].c_str())),
                 reinterpret_cast<LPARAM>(&state));
  } else if (verb == "selecttext") {
    // selecttext|title|control|text: adds the list-view row whose first cell is text to the selection.
    need(4);
    HWND target = control(WaitFor(line, fields[1]));
    const int count = static_cast<int>(SendMessageA(target, LVM_GETITEMCOUNT, 0, 0));
    int found = -1;
    for (int row = 0; row < count && found < 0; ++row) {
      char text[512] = "";
      LVITEMA cell = {};
      cell.pszText = text;
      cell.cchTextMax = sizeof(text);
      SendMessageA(target, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
      if (fields[3] == text) found = row;
    }
    if (found < 0) Fail(line, "no row reads the text");
    LVITEMA state = {};
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    SendMessageA(target, LVM_SETITEMSTATE, static_cast<WPARAM>(found), reinterpret_cast<LPARAM>(&state));
  } else if (verb == "dblclick") {
    // A double click on a list box's selected item.
    need(3);
    HWND window = WaitFor(line, fields[1]);
    HWND item = control(window);
    const int id = std::atoi(fields[2].c_str());
    SendMessageA(GetParent(item) != nullptr ? GetParent(item) : window, WM_COMMAND, MAKEWPARAM(id, LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(item));
  } else if (verb == "choose") {
    need(4);
    HWND window = WaitFor(line, fields[1]);
    HWND item = control(window);
    const int id = std::atoi(fields[2].c_str());
    if (SendMessageA(item, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(fields[3].c_str())) ==
        CB_ERR) {
      Fail(line, "no item starts with the text");
    }
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(item));
  } else if (verb == "settext") {
    need(4);
    HWND window = WaitFor(line, fields[1]);
    HWND item = control(window);
    const int id = std::atoi(fields[2].c_str());
    SendMessageA(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(fields[3].c_str()));
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(item));
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(item));
  } else if (verb == "key") {
    // key|title|control|virtual key[|ctrl,shift,alt]: the modifiers go down
    // first and up last, as a keyboard sends them.
    need(4);
    HWND item = control(WaitFor(line, fields[1]));
    const std::string modifiers = fields.size() > 4 ? fields[4] : "";
    std::vector<WPARAM> keys;
    if (modifiers.find("ctrl") != std::string::npos) keys.push_back(VK_CONTROL);
    if (modifiers.find("shift") != std::string::npos) keys.push_back(VK_SHIFT);
    if (modifiers.find("alt") != std::string::npos) keys.push_back(VK_MENU);
    keys.push_back(static_cast<WPARAM>(std::atoi(fields[3].c_str())));
    for (WPARAM key : keys) PostMessageA(item, WM_KEYDOWN, key, 0);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) PostMessageA(item, WM_KEYUP, *key, 0);
  } else if (verb == "mouse") {
    // mouse|title|message|x|y[|wParam]: a mouse message at client (x, y), as
    // the presenter posts it (the message loop tracks the buttons' state).
    need(5);
    HWND window = WaitFor(line, fields[1]);
    // The wheel's delta rides in the high word: the whole value, read as unsigned.
    const WPARAM buttons = fields.size() > 5 ? static_cast<WPARAM>(std::strtoul(fields[5].c_str(), nullptr, 0)) : 0;
    PostMessageA(window, static_cast<UINT>(std::atoi(fields[2].c_str())), buttons,
                 MAKELPARAM(std::atoi(fields[3].c_str()), std::atoi(fields[4].c_str())));
  } else if (verb == "pointer") {
    need(5);
    HWND window = WaitFor(line, fields[1]);
    POINT point = {std::atoi(fields[3].c_str()), std::atoi(fields[4].c_str())};
    ClientToScreen(window, &point);
    const WPARAM buttons = fields.size() > 5 ? static_cast<WPARAM>(std::strtoul(fields[5].c_str(), nullptr, 0)) : 0;
    if (Win32InjectMouse(static_cast<UINT>(std::atoi(fields[2].c_str())), point, buttons) == nullptr)
      Fail(line, "no window takes the mouse there");
  } else if (verb == "hold") {
    need(3);
    Win32SetKeyDown(std::atoi(fields[1].c_str()), fields[2] == "1");
  } else if (verb == "cursorshown") {
    need(2);
    std::ofstream out(fields[1], std::ios::binary | std::ios::trunc);
    out << (Win32GetCursorShowCount() >= 0 ? "1" : "0");
    if (!out) Fail(line, "the state could not be written");
  } else if (verb == "mousein") {
    // mousein|title|control|message|x|y[|wParam]: as mouse, at the control's client point.
    need(6);
    HWND item = control(WaitFor(line, fields[1]));
    if (HWND chart = FlowchartWindow::FindWindowOver(item)) item = chart;
    const WPARAM buttons = fields.size() > 6 ? static_cast<WPARAM>(std::atoi(fields[6].c_str())) : 0;
    PostMessageA(item, static_cast<UINT>(std::atoi(fields[3].c_str())), buttons,
                 MAKELPARAM(std::atoi(fields[4].c_str()), std::atoi(fields[5].c_str())));
  } else if (verb == "chart") {
    // chart|title|control|path: the chart's items, described on the UI thread.
    need(4);
    HWND item = control(WaitFor(line, fields[1]));
    if (HWND chart = FlowchartWindow::FindWindowOver(item)) item = chart;
    std::string text;
    if (!SendMessageA(item, FlowchartWindow::kDescribeMessage, 0, reinterpret_cast<LPARAM>(&text))) {
      Fail(line, "no chart there");
    }
    std::ofstream out(fields[3], std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) Fail(line, "the chart could not be written");
  } else if (verb == "mouseover") {
    need(6);
    HWND window = WaitFor(line, fields[1]);
    HWND other = WaitFor(line, fields[3]);
    POINT point = {std::atoi(fields[4].c_str()), std::atoi(fields[5].c_str())};
    ClientToScreen(other, &point);
    // The cursor goes there too, as a real mouse takes it (a drop target asks where it is).
    Win32SetCursorPosition(point);
    ScreenToClient(window, &point);
    const WPARAM buttons = fields.size() > 6 ? static_cast<WPARAM>(std::atoi(fields[6].c_str())) : 0;
    PostMessageA(window, static_cast<UINT>(std::atoi(fields[2].c_str())), buttons, MAKELPARAM(point.x, point.y));
  } else if (verb == "filedialog") {
    need(2);
    Win32CommonDialogAnswer answer;
    answer.isAccepted = true;
    answer.paths = {fields[1]};
    Win32QueueCommonDialogAnswer(answer);
  } else if (verb == "desktopdialog") {
    need(2);
    if (g_desktopDialog == nullptr || !g_desktopDialog(fields[1])) Fail(line, "no desktop dialog was answered");
  } else if (verb == "boxes") {
    need(2);
    g_boxAnswer = fields[1] == "no" ? IDNO : (fields[1] == "cancel" ? IDCANCEL : IDYES);
  } else if (verb == "boxlog") {
    need(2);
    std::lock_guard<std::mutex> guard(g_boxLogLock);
    g_boxLogPath = fields[1];
    std::ofstream(g_boxLogPath, std::ios::binary | std::ios::trunc);
  } else if (verb == "screenshot" || verb == "menutitles" || verb == "pixel" || verb == "pixels") {
    // pixel|title|x|y|path: the window's painted colour at client (x, y);
    // pixels|title|x,y;x,y...|prefix: the same for many points from one painting.
    const bool many = verb == "pixels";
    const bool pixel = verb == "pixel" || many;
    need(many ? 4 : pixel ? 5 : 3);
    HWND window = WaitFor(line, fields[1]);
    std::unique_lock<std::mutex> guard(g_requestLock);
    g_requestKind = pixel ? RequestKind::Pixel : verb == "screenshot" ? RequestKind::Screenshot : RequestKind::MenuTitles;
    g_requestWindow = window;
    g_requestPath = fields[many ? 3 : pixel ? 4 : 2];
    g_requestPoints.clear();
    const bool sized = verb == "screenshot" && fields.size() >= 5;
    g_requestMaxWidth = sized ? std::atoi(fields[3].c_str()) : 0;
    g_requestMaxHeight = sized ? std::atoi(fields[4].c_str()) : 0;
    if (many) {
      std::istringstream list(fields[2]);
      for (std::string point; std::getline(list, point, ';');) {
        const size_t comma = point.find(',');
        if (comma == std::string::npos) Fail(line, "a point is not x,y");
        g_requestPoints.push_back(POINT{std::atoi(point.c_str()), std::atoi(point.c_str() + comma + 1)});
      }
      if (g_requestPoints.empty()) Fail(line, "no points");
    } else if (pixel) {
      g_requestPoints.push_back(POINT{std::atoi(fields[2].c_str()), std::atoi(fields[3].c_str())});
    }
    g_requestPending = true;
    PostMessageA(window, WM_NULL, 0, 0);
    if (!g_requestDone.wait_for(guard, std::chrono::seconds(30), [] { return !g_requestPending; })) {
      Fail(line, "the request was not run");
    }
    if (!g_requestResult) Fail(line, "the request failed");
  } else if (verb == "type") {
    need(3);
    HWND window = WaitFor(line, fields[1]);
    std::unique_lock<std::mutex> guard(g_requestLock);
    g_requestKind = RequestKind::Key;
    g_requestWindow = window;
    g_requestKey = std::atoi(fields[2].c_str());
    g_requestPending = true;
    PostMessageA(window, WM_NULL, 0, 0);
    if (!g_requestDone.wait_for(guard, std::chrono::seconds(30), [] { return !g_requestPending; })) {
      Fail(line, "the request was not run");
    }
    if (!g_requestResult) Fail(line, "no window has the keyboard focus");
  } else if (verb == "shown") {
    need(4);
    HWND item = control(WaitFor(line, fields[1]));
    std::ofstream(fields[3], std::ios::binary | std::ios::trunc) << (IsWindowVisible(item) ? "1" : "0");
  } else if (verb == "checked") {
    // checked|title|control|path: "1" when the box or button is checked, else "0".
    need(4);
    HWND item = control(WaitFor(line, fields[1]));
    const bool on = fields.size() > 4
                        ? SendMessageA(item, TB_ISBUTTONCHECKED, static_cast<WPARAM>(std::atoi(fields[4].c_str())), 0) != 0
                        : SendMessageA(item, BM_GETCHECK, 0, 0) == BST_CHECKED;
    std::ofstream out(fields[3], std::ios::binary | std::ios::trunc);
    out << (on ? "1" : "0");
    if (!out) Fail(line, "the state could not be written");
  } else if (verb == "colours") {
    need(4);
    HWND item = control(WaitFor(line, fields[1]));
    COLORREF text = 0, background = 0;
    if (!Win32QueryControlColours(item, &text, &background)) Fail(line, "the control has no colours");
    char colours[16];
    std::snprintf(colours, sizeof(colours), "%02X%02X%02X/%02X%02X%02X", GetRValue(text), GetGValue(text),
                  GetBValue(text), GetRValue(background), GetGValue(background), GetBValue(background));
    std::ofstream out(fields[3], std::ios::binary | std::ios::trunc);
    out << colours;
    if (!out) Fail(line, "the colours could not be written");
  } else if (verb == "enabled") {
    // enabled|title|control|path: "1" when the control takes input, else "0".
    need(4);
    HWND item = control(WaitFor(line, fields[1]));
    std::ofstream(fields[3], std::ios::binary | std::ios::trunc) << (IsWindowEnabled(item) ? "1" : "0");
  } else if (verb == "text") {
    // text|title|control|path: the control's text (a button's caption, an edit's contents);
    // text|title|control|path|part: the text of that part of a status bar.
    need(4);
    HWND item = control(WaitFor(line, fields[1]));
    std::string text;
    if (fields.size() > 4) {
      const WPARAM part = static_cast<WPARAM>(std::atoi(fields[4].c_str()));
      text.assign(static_cast<size_t>(LOWORD(SendMessageA(item, SB_GETTEXTLENGTHA, part, 0))) + 1, '\0');
      SendMessageA(item, SB_GETTEXTA, part, reinterpret_cast<LPARAM>(text.data()));
    } else {
      text.assign(static_cast<size_t>(std::max(0, GetWindowTextLengthA(item))) + 1, '\0');
      GetWindowTextA(item, text.data(), static_cast<int>(text.size()));
    }
    text.resize(std::strlen(text.c_str()));
    std::ofstream out(fields[3], std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) Fail(line, "the text could not be written");
  } else if (verb == "untiltext" || verb == "untilfind") {
    need(4);
    HWND item = control(WaitFor(line, fields[1]));
    const int seconds = fields.size() > 4 ? std::max(1, std::atoi(fields[4].c_str())) : 60;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
      std::string text(static_cast<size_t>(std::max(0, GetWindowTextLengthA(item))) + 1, '\0');
      GetWindowTextA(item, text.data(), static_cast<int>(text.size()));
      text.resize(std::strlen(text.c_str()));
      if (verb == "untiltext" ? text == fields[3] : text.find(fields[3]) != std::string::npos) break;
      if (std::chrono::steady_clock::now() > until) Fail(line, "the control never read the text");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  } else if (verb == "selected") {
    // selected|title|control|path: a tab control's selected caption, or the first cell of
    // each selected row of a list view, one a line.
    need(4);
    HWND item = control(WaitFor(line, fields[1]));
    char className[64] = "";
    GetClassNameA(item, className, sizeof(className));
    std::ofstream out(fields[3], std::ios::binary | std::ios::trunc);
    if (strcasecmp(className, WC_TABCONTROLA) == 0) {
      out << TabCaption(item, static_cast<int>(SendMessageA(item, TCM_GETCURSEL, 0, 0))) << "\n";
    } else {
      for (int row = -1;;) {
        row = static_cast<int>(SendMessageA(item, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED));
        if (row < 0) break;
        char text[512] = "";
        LVITEMA cell = {};
        cell.pszText = text;
        cell.cchTextMax = sizeof(text);
        SendMessageA(item, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
        out << text << "\n";
      }
    }
    if (!out) Fail(line, "the selection could not be written");
  } else if (verb == "firstrow") {
    need(4);
    HWND list = control(WaitFor(line, fields[1]));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      char text[512] = "";
      LVITEMA item = {};
      item.pszText = text;
      item.cchTextMax = sizeof(text);
      if (SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) > 0) SendMessageA(list, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item));
      if (fields[3] == text) break;
      if (std::chrono::steady_clock::now() > until) Fail(line, "the first row never read the text");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  } else if (verb == "rows") {
    // rows|title|control|path: each row of a list view, its cells separated by tabs
    // (a list box: each item; a combo box: the selected item).
    need(4);
    HWND list = control(WaitFor(line, fields[1]));
    char className[64] = "";
    GetClassNameA(list, className, sizeof(className));
    std::string lowered(className);
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lowered == "combobox") {
      // A combo box: the selected item's text, one line.
      std::ofstream out(fields[3], std::ios::binary | std::ios::trunc);
      const int selected = static_cast<int>(SendMessageA(list, CB_GETCURSEL, 0, 0));
      char text[512] = "";
      if (selected >= 0) SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text));
      out << text << "\n";
      if (!out) Fail(line, "the rows could not be written");
      return;
    }
    if (lowered == "systreeview32") {
      // A tree view: one line an item, depth first, indented two spaces a level.
      std::vector<std::string> texts;
      CollectTreeItems(list, reinterpret_cast<HTREEITEM>(SendMessageA(list, TVM_GETNEXTITEM, TVGN_ROOT, 0)), 0, nullptr,
                       &texts);
      std::ofstream out(fields[3], std::ios::binary | std::ios::trunc);
      for (const std::string& text : texts) out << text << "\n";
      if (!out) Fail(line, "the rows could not be written");
      return;
    }
    if (strcasecmp(className, WC_TABCONTROLA) == 0) {
      // A tab control: each tab's caption, one a line.
      std::ofstream out(fields[3], std::ios::binary | std::ios::trunc);
      const int tabs = static_cast<int>(SendMessageA(list, TCM_GETITEMCOUNT, 0, 0));
      for (int index = 0; index < tabs; ++index) out << TabCaption(list, index) << "\n";
      if (!out) Fail(line, "the rows could not be written");
      return;
    }
    if (lowered == "listbox") {
      // A list box: one line an item.
      if (!WriteListItems(list, LB_GETCOUNT, LB_GETTEXT, fields[3])) Fail(line, "the rows could not be written");
      return;
    }
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    const int columns = header != nullptr ? static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
    const int rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    std::ofstream out(fields[3], std::ios::binary | std::ios::trunc);
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < std::max(columns, 1); ++column) {
        char text[512] = "";
        LVITEMA item = {};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof(text);
        SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        out << (column > 0 ? "\t" : "") << text;
      }
      out << "\n";
    }
    if (!out) Fail(line, "the rows could not be written");
  } else if (verb == "dialogs") {
    // dialogs|title|control|button|path[|popup command]: every row opened (by a double click, or
    // by that command of its popup menu) and its window closed with the button.
    need(5);
    HWND window = WaitFor(line, fields[1]);
    const UINT popupCommand = fields.size() > 5 ? static_cast<UINT>(std::atoi(fields[5].c_str())) : 0;
    OpenAndCloseEveryRow(line, window, control(window), std::atoi(fields[2].c_str()), std::atoi(fields[3].c_str()),
                         fields[4], popupCommand);
  } else if (verb == "items") {
    // items|title|control|path: every item of a combo box's list, one a line.
    need(4);
    HWND combo = control(WaitFor(line, fields[1]));
    if (!WriteListItems(combo, CB_GETCOUNT, CB_GETLBTEXT, fields[3])) Fail(line, "the items could not be written");
  } else if (verb == "rowcolours") {
    // rowcolours|title|control|path: the text colour each row of a list view is drawn in, RRGGBB.
    need(4);
    HWND list = control(WaitFor(line, fields[1]));
    const int rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    std::ofstream out(fields[3], std::ios::binary | std::ios::trunc);
    for (int row = 0; row < rows; ++row) {
      Win32ItemLook look{};
      if (!Win32QueryItemLook(list, static_cast<DWORD_PTR>(row), &look)) Fail(line, "not a list view");
      char colour[8];
      std::snprintf(colour, sizeof(colour), "%02X%02X%02X", GetRValue(look.text), GetGValue(look.text), GetBValue(look.text));
      out << colour << "\n";
    }
    if (!out) Fail(line, "the colours could not be written");
  } else if (verb == "cellcolours") {
    // cellcolours|title|control|path: each cell's text and background colour, RRGGBB/RRGGBB, tab-separated.
    need(4);
    HWND list = control(WaitFor(line, fields[1]));
    const int rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    int columns = 0;
    for (LVCOLUMNA column{LVCF_WIDTH}; SendMessageA(list, LVM_GETCOLUMNA, columns, reinterpret_cast<LPARAM>(&column));)
      ++columns;
    columns = std::max(1, columns);
    std::ofstream out(fields[3], std::ios::binary | std::ios::trunc);
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        Win32ItemLook look{};
        if (!Win32QueryCellLook(list, row, column, &look)) Fail(line, "not a list view");
        char colours[16];
        std::snprintf(colours, sizeof(colours), "%02X%02X%02X/%02X%02X%02X", GetRValue(look.text), GetGValue(look.text),
                      GetBValue(look.text), GetRValue(look.background), GetGValue(look.background),
                      GetBValue(look.background));
        out << (column > 0 ? "\t" : "") << colours;
      }
      out << "\n";
    }
    if (!out) Fail(line, "the colours could not be written");
  } else if (verb == "wheel") {
    need(5);
    HWND window = WaitFor(line, fields[1]);
    POINT point = {std::atoi(fields[2].c_str()), std::atoi(fields[3].c_str())};
    ClientToScreen(window, &point);
    const WORD keys = fields.size() > 5 ? static_cast<WORD>(std::atoi(fields[5].c_str())) : 0;
    PostMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(std::atoi(fields[4].c_str()))),
                 MAKELPARAM(point.x, point.y));
  } else if (verb == "popup") {
    need(2);
    g_nextPopupCommand = static_cast<UINT>(std::atoi(fields[1].c_str()));
    Win32SetPopupMenuHook(&ChooseScriptedPopupCommand, nullptr);
  } else if (verb == "cursor") {
    // cursor|path: the cursor shown now, as its hot spot and its rows of pixels.
    need(2);
    std::ofstream out(fields[1], std::ios::binary | std::ios::trunc);
    Win32CursorImage image;
    if (!Win32GetCursorImage(GetCursor(), &image)) {
      out << "system\n";
    } else {
      out << "hot " << image.hotX << " " << image.hotY << "\n";
      for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
          const uint32_t pixel = image.pixels[(size_t)y * (size_t)image.width + (size_t)x];
          out << (pixel >> 24 == 0 ? '.' : pixel == 0xFF000000u ? '#' : pixel == 0xFFFFFFFFu ? 'o' : '?');
        }
        out << "\n";
      }
    }
    if (!out) Fail(line, "the cursor could not be written");
  } else if (verb == "drop") {
    // drop|title|path[|path...]: files dropped on the window's client area.
    need(3);
    HWND window = WaitFor(line, fields[1]);
    std::vector<const char*> paths;
    for (size_t i = 2; i < fields.size(); ++i) paths.push_back(fields[i].c_str());
    if (!Win32DropFiles(window, paths.data(), static_cast<int>(paths.size()), POINT{10, 10}))
      Fail(line, "the window takes no files");
  } else if (verb == "move") {
    // move|title|x|y: the window moved to screen point (x, y), its size kept.
    need(4);
    SetWindowPos(WaitFor(line, fields[1]), nullptr, std::atoi(fields[2].c_str()), std::atoi(fields[3].c_str()), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (verb == "toolchecked") {
    // toolchecked|title|command|path: "1" when the window's toolbar button of the command is checked, else "0".
    need(4);
    HWND window = WaitFor(line, fields[1]);
    const WPARAM command = static_cast<WPARAM>(std::atoi(fields[2].c_str()));
    HWND toolbar = FindToolbarWithCommand(window, command);
    if (toolbar == nullptr) Fail(line, "no toolbar has the command");
    std::ofstream out(fields[3], std::ios::binary | std::ios::trunc);
    out << (SendMessageA(toolbar, TB_ISBUTTONCHECKED, command, 0) != 0 ? "1" : "0");
    if (!out) Fail(line, "the state could not be written");
  } else if (verb == "close") {
    need(2);
    PostMessageA(WaitFor(line, fields[1]), WM_CLOSE, 0, 0);
  } else {
    Fail(line, "unknown step");
  }
}

}  // namespace

void Win32SetScreenshotFunction(Win32ScreenshotFunction function) { g_screenshot = function; }
void Win32SetMenuTitlesFunction(Win32MenuTitlesFunction function) { g_menuTitles = function; }
void Win32SetDesktopDialogFunction(Win32DesktopDialogFunction function) { g_desktopDialog = function; }

bool Win32StartUIScript(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  std::ifstream file(path);
  if (!file) {
    std::fprintf(stderr, "ui script: cannot read %s\n", path);
    return false;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  Win32SetMessageBoxHook(&AnswerBox, nullptr);
  // The leading box steps hold from the program's first box on: they run
  // here, before the program goes on, the rest on the script thread.
  size_t first = 0;
  while (first < lines.size() && (lines[first].rfind("boxes|", 0) == 0 || lines[first].rfind("boxlog|", 0) == 0)) {
    RunStep(lines[first++]);
  }
  std::thread([lines, first] {
    for (size_t i = first; i < lines.size(); ++i) RunStep(lines[i]);
  }).detach();
  return true;
}

void Win32RunPendingUIScriptWork() {
  std::lock_guard<std::mutex> guard(g_requestLock);
  if (!g_requestPending) return;
  g_requestResult = RunRequest(g_requestKind, g_requestWindow, g_requestPath);
  g_requestPending = false;
  g_requestDone.notify_all();
}
