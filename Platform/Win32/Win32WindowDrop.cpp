// Shell file drops: WM_DROPFILES with an HDROP listing the paths.

#include "Platform/Win32/Win32CommonControls.h"

#include "Platform/Win32/Win32WindowManager.h"

#include <unordered_map>

using namespace Win32Internal;

// Keeps the paths and drop point of each posted drop in a mutex-guarded table keyed by HDROP.
// Win32DropFiles fills a record, stores it and posts its address as the handle in WM_DROPFILES;
// the receiver passes that handle to the query calls and ends with DragFinish, which frees the
// record. Handles are looked up in the table and not dereferenced, so an unknown or finished one
// yields 0 or FALSE.
struct HDROP__ {
  std::vector<std::string> paths;
  POINT point{0, 0};
};

namespace {
struct DropTable {
  std::mutex lock;
  std::unordered_map<HDROP, std::unique_ptr<HDROP__>> drops;
};
DropTable& Drops() {
  // Allocated once and never deleted, so the table and its mutex stay usable while other static
  // objects are being destroyed.
  static DropTable* table = new DropTable;
  return *table;
}
}  // namespace

void DragAcceptFiles(HWND window, BOOL accept) {
  DWORD ex = (DWORD)GetWindowLongA(window, GWL_EXSTYLE);
  SetWindowLongA(window, GWL_EXSTYLE, (LONG)(accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~WS_EX_ACCEPTFILES)));
}

UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT bufferSize) {
  std::lock_guard<std::mutex> guard(Drops().lock);
  auto found = Drops().drops.find(drop);
  if (found == Drops().drops.end()) return 0;
  const std::vector<std::string>& paths = found->second->paths;
  // This index asks for the number of paths, so it has to be tested before the range check, which
  // would answer 0.
  if (index == 0xFFFFFFFFu) return (UINT)paths.size();
  if (index >= paths.size()) return 0;
  // Length without the terminator; a caller needs one more byte for the buffer.
  if (!buffer) return (UINT)paths[index].size();
  return (UINT)CopyText(paths[index], buffer, (int)bufferSize);
}

BOOL DragQueryPoint(HDROP drop, LPPOINT point) {
  std::lock_guard<std::mutex> guard(Drops().lock);
  auto found = Drops().drops.find(drop);
  if (found == Drops().drops.end() || !point) return FALSE;
  *point = found->second->point;
  return TRUE;
}

void DragFinish(HDROP drop) {
  std::lock_guard<std::mutex> guard(Drops().lock);
  Drops().drops.erase(drop);
}

BOOL Win32DropFiles(HWND window, const char* const* paths, int count, POINT clientPoint) {
  // The drop goes to the window, or the nearest ancestor, that accepts files.
  while (window && !(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)) window = GetParent(window);
  if (!window || !paths || count <= 0) return FALSE;
  auto drop = std::make_unique<HDROP__>();
  for (int i = 0; i < count; ++i)
    if (paths[i]) drop->paths.emplace_back(paths[i]);
  drop->point = clientPoint;
  // Taken before the move below, which leaves the unique_ptr empty.
  HDROP handle = drop.get();
  {
    std::lock_guard<std::mutex> guard(Drops().lock);
    Drops().drops.emplace(handle, std::move(drop));
  }
  return PostMessageA(window, WM_DROPFILES, (WPARAM)handle, 0);
}
