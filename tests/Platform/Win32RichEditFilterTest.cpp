// The rich edit's message filter: with ENM_KEYEVENTS or ENM_MOUSEEVENTS set,
// the parent sees each key or mouse message first (EN_MSGFILTER) and drops it
// with a nonzero answer or rewrites it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32RichEdit.h"

namespace {

struct FilterLog {
  std::vector<UINT> messages;
  LRESULT answer = 0;
  WPARAM replacement = 0;  // nonzero: the character the parent puts in
};
FilterLog* g_filterLog = nullptr;

LRESULT CALLBACK FilterParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && g_filterLog != nullptr) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->code == EN_MSGFILTER) {
      auto* filter = reinterpret_cast<MSGFILTER*>(lParam);
      g_filterLog->messages.push_back(filter->msg);
      if (g_filterLog->replacement != 0 && filter->msg == WM_CHAR) filter->wParam = g_filterLog->replacement;
      return g_filterLog->answer;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

std::string Text(HWND window) {
  char buffer[64] = "";
  GetWindowTextA(window, buffer, sizeof buffer);
  return buffer;
}

}  // namespace

TEST(Win32RichEditFilter, TheParentSeesDropsOrRewritesMaskedMessages) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = FilterParentProc;
  windowClass.lpszClassName = "RichEditFilterParent";
  RegisterClassA(&windowClass);
  HWND parent = CreateWindowExA(0, "RichEditFilterParent", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                                nullptr);
  HWND rich = CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 200, 100, parent,
                              reinterpret_cast<HMENU>(INT_PTR(77)), nullptr, nullptr);
  FilterLog log;
  g_filterLog = &log;
  struct Row {
    DWORD mask;
    LRESULT answer;
    WPARAM replacement;
    const char* text;
    size_t seen;
  };
  const std::vector<Row> rows = {
      {ENM_NONE, 1, 0, "a", 0},          // no mask: the parent is not asked
      {ENM_KEYEVENTS, 0, 0, "a", 1},     // seen and passed on
      {ENM_KEYEVENTS, 1, 0, "", 1},      // dropped
      {ENM_KEYEVENTS, 0, 'z', "z", 1},   // rewritten
      {ENM_MOUSEEVENTS, 1, 0, "a", 0},   // a key is no mouse event
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    SetWindowTextA(rich, "");
    log = FilterLog{{}, row.answer, row.replacement};
    SendMessageA(rich, EM_SETEVENTMASK, 0, LPARAM(row.mask));
    SendMessageA(rich, WM_CHAR, 'a', 0);
    EXPECT_EQ(Text(rich), row.text);
    EXPECT_EQ(log.messages.size(), row.seen);
  }
  log = FilterLog{};
  SendMessageA(rich, EM_SETEVENTMASK, 0, ENM_MOUSEEVENTS);
  SendMessageA(rich, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  SendMessageA(rich, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(log.messages, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  g_filterLog = nullptr;
  DestroyWindow(parent);
}
