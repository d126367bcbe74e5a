// The clipboard: one text, shared by every thread.

#include "Platform/Win32/Win32Clipboard.h"

#include "Platform/Win32/Win32WindowManager.h"

using namespace Win32Internal;

namespace {

// Keeps one in-process text clipboard behind Win32-style calls and a direct get/set pair. The
// Win32 route runs open, empty or set, then close, and changes are accepted just from the thread
// that holds it open. One mutex guards the shared state, and every successful change ends by
// telling the registered observer, on the thread that made it.
struct Clipboard {
  std::mutex lock;
  bool isOpen = false;
  DWORD openThread = 0;
  HWND owner = nullptr;
  bool hasText = false;
  std::string text;
  Win32ClipboardObserver observer = nullptr;
  void* context = nullptr;
};

// Allocated on first use and never deleted, so calls made during static destruction at exit still
// find a live mutex.
Clipboard& TheClipboard() {
  static Clipboard* clipboard = new Clipboard;
  return *clipboard;
}

// Callers must have released the lock. The observer is copied under it but run outside it, because
// std::mutex is not recursive and an observer that reads the clipboard would deadlock.
void Changed() {
  Win32ClipboardObserver observer;
  void* context;
  {
    std::lock_guard<std::mutex> guard(TheClipboard().lock);
    observer = TheClipboard().observer;
    context = TheClipboard().context;
  }
  if (observer) observer(context);
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
  std::lock_guard<std::mutex> guard(TheClipboard().lock);
  Clipboard& c = TheClipboard();
  // The holding thread may open again, but opens are not counted: open, open, close leaves it
  // closed.
  if (c.isOpen && c.openThread != CurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  c.isOpen = true;
  c.openThread = CurrentThreadId();
  c.owner = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  std::lock_guard<std::mutex> guard(TheClipboard().lock);
  Clipboard& c = TheClipboard();
  if (!c.isOpen || c.openThread != CurrentThreadId()) return FALSE;
  // The owner stays set, so GetClipboardOwner still reports the last opener's window.
  c.isOpen = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  {
    std::lock_guard<std::mutex> guard(TheClipboard().lock);
    Clipboard& c = TheClipboard();
    if (!c.isOpen || c.openThread != CurrentThreadId()) {
      SetLastError(1418);  // ERROR_CLIPBOARD_NOT_OPEN
      return FALSE;
    }
    c.hasText = false;
    c.text.clear();
  }
  Changed();
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  if (format != CF_TEXT && format != CF_OEMTEXT) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> guard(TheClipboard().lock);
    Clipboard& c = TheClipboard();
    if (!c.isOpen || c.openThread != CurrentThreadId()) {
      SetLastError(1418);
      return nullptr;
    }
    // Null data means no text, while "" counts as text that is present but empty.
    c.hasText = data != nullptr;
    c.text = data ? (const char*)data : "";
  }
  Changed();
  return data;
}

HANDLE GetClipboardData(UINT format) {
  std::lock_guard<std::mutex> guard(TheClipboard().lock);
  Clipboard& c = TheClipboard();
  if (!c.isOpen || (format != CF_TEXT && format != CF_OEMTEXT) || !c.hasText) return nullptr;
  return (HANDLE)c.text.c_str();
}

BOOL IsClipboardFormatAvailable(UINT format) {
  std::lock_guard<std::mutex> guard(TheClipboard().lock);
  return (format == CF_TEXT || format == CF_OEMTEXT) && TheClipboard().hasText;
}

HWND GetClipboardOwner() {
  std::lock_guard<std::mutex> guard(TheClipboard().lock);
  return TheClipboard().owner;
}

// Needs no open, and replaces the text even while a thread holds the clipboard.
void Win32SetClipboardText(const char* text) {
  {
    std::lock_guard<std::mutex> guard(TheClipboard().lock);
    TheClipboard().hasText = text != nullptr;
    TheClipboard().text = text ? text : "";
  }
  Changed();
}

BOOL Win32GetClipboardText(std::string* text) {
  std::lock_guard<std::mutex> guard(TheClipboard().lock);
  // On failure the caller's string is left untouched.
  if (!TheClipboard().hasText || !text) return FALSE;
  *text = TheClipboard().text;
  return TRUE;
}

void Win32SetClipboardObserver(Win32ClipboardObserver observer, void* context) {
  // Both fields change under one lock, so Changed never pairs an observer with another's context.
  std::lock_guard<std::mutex> guard(TheClipboard().lock);
  TheClipboard().observer = observer;
  TheClipboard().context = context;
}
