// Common dialogs answered headless: by a queue of answers, a hook (the
// presenter's real dialogs) or, without either, cancelled. The program's own
// hook procedures run in a hidden dialog and see the usual notifications.

#include "Platform/Win32/Win32CommonDialogs.h"

#include "Platform/Win32/Win32WindowManager.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <sys/stat.h>

using namespace Win32Internal;

// Each dialog call validates its structure, takes one answer from shared, mutex-guarded state and
// writes it back the way Win32 callers expect. File and folder calls keep the selection in a state
// object on their own stack, which a hidden dialog reads and changes while the program's hook or
// callback sends it messages. That dialog must therefore be destroyed before the call returns. An
// item list is nothing but a null-terminated path in one malloc block, so conversion to text is a
// copy and release is a plain free.
struct ITEMIDLIST {
  char path[1];
};

namespace {

struct Answers {
  std::mutex lock;
  std::deque<Win32CommonDialogAnswer> queue;
  Win32CommonDialogHook hook = nullptr;
  void* context = nullptr;
};

// Allocated once and never deleted, so a dialog call made during static destruction still finds a
// live mutex and queue.
Answers& TheAnswers() {
  static Answers* answers = new Answers;
  return *answers;
}

// Per thread, like the Win32 value. The file and colour calls reset it on entry, so FALSE with 0
// here means cancelled or refused, not failed.
thread_local DWORD t_error = 0;

// The queue wins over the hook, and the front answer is taken whatever the kind, so answers must
// be queued in the order the dialogs will open.
Win32CommonDialogAnswer Ask(Win32CommonDialogKind kind, void* dialog) {
  Win32CommonDialogAnswer answer;
  Win32CommonDialogHook hook;
  void* context;
  {
    std::lock_guard<std::mutex> guard(TheAnswers().lock);
    if (!TheAnswers().queue.empty()) {
      answer = TheAnswers().queue.front();
      TheAnswers().queue.pop_front();
      return answer;
    }
    hook = TheAnswers().hook;
    context = TheAnswers().context;
  }
  // Called on copies after the lock is released: the mutex is not recursive, so a hook that queues
  // an answer or replaces itself would otherwise deadlock.
  if (hook) hook(kind, dialog, &answer, context);
  return answer;
}

std::string FileName(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Folder(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool Exists(const std::string& path, bool folder) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return false;
  return folder ? S_ISDIR(info.st_mode) : true;
}

// The hidden dialog that stands for the common dialog: answers CDM_* from the
// current selection.
struct FileDialogState {
  std::string path;
  std::string defaultExtension;
  bool isFolderBrowser = false;  // WM_USER + 102 is BFFM_SETSELECTIONA there, CDM_GETFOLDERPATH here
};

INT_PTR CALLBACK CommonDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG stores the pointer, and for good when the creator passed no state, as
  // the colour dialog does; such messages go unhandled.
  auto* state = (FileDialogState*)GetWindowLongPtrA(dialog, DWLP_USER);
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    return FALSE;
  }
  if (!state) return FALSE;
  std::string answer;
  switch (message) {
    case CDM_GETFILEPATH: answer = state->path; break;
    case CDM_GETSPEC: answer = FileName(state->path); break;
    case CDM_GETFOLDERPATH:
      if (state->isFolderBrowser) {
        if (wParam && lParam) state->path = (const char*)lParam;  // BFFM_SETSELECTIONA with a path
        // A dialog procedure's return value only says whether the message was handled; what
        // SendMessage gives the sender has to be put in DWLP_MSGRESULT.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        return TRUE;
      }
      answer = Folder(state->path);
      break;
    case CDM_SETDEFEXT:
      state->defaultExtension = lParam ? (const char*)lParam : "";
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
      return TRUE;
    case CDM_SETCONTROLTEXT:
    case CDM_HIDECONTROL:
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
      return TRUE;
    default:
      return FALSE;
  }
  // The size needed (with the terminator) when the buffer is too small.
  LRESULT result = (LRESULT)answer.size() + 1;
  // For "/a/b.txt" the result is 9: a 9-byte buffer is filled, an 8-byte one is left untouched,
  // and both senders get 9 back.
  if (lParam && (LRESULT)wParam >= result) memcpy((char*)lParam, answer.c_str(), answer.size() + 1);
  SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
  return TRUE;
}

// Without WS_VISIBLE the dialog never appears. The state travels as the WM_INITDIALOG parameter
// and stays owned by the caller.
HWND CreateHidden(HWND owner, FileDialogState* state) {
  Win32DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  t.cx = 300;
  t.cy = 200;
  return CreateDialogIndirectParamA(nullptr, &t, owner, CommonDialogProc, (LPARAM)state);
}

// The common dialogs' hooks return UINT_PTR, a dialog procedure INT_PTR: the
// child's procedure is this trampoline, which calls the hook through its own
// type. The hook waits in t_pendingHook until the child's first message and
// then stays in a window property.
typedef UINT_PTR(CALLBACK* CommonDialogHook)(HWND, UINT, WPARAM, LPARAM);
constexpr const char* kHookProperty = "Win32CommonDialogHook";
thread_local CommonDialogHook t_pendingHook = nullptr;

INT_PTR CALLBACK HookTrampoline(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
  auto hook = reinterpret_cast<CommonDialogHook>(GetPropA(child, kHookProperty));
  if (!hook && t_pendingHook) {
    hook = t_pendingHook;
    // Cleared once claimed, so a further child created from inside the hook cannot pick up this
    // one's procedure.
    t_pendingHook = nullptr;
    SetPropA(child, kHookProperty, reinterpret_cast<HANDLE>(hook));
  }
  return hook ? static_cast<INT_PTR>(hook(child, message, wParam, lParam)) : FALSE;
}

// Works on a copy of the registered template, or an empty one if none is found, so the style
// change does not reach the registry. WS_POPUP must go because it conflicts with WS_CHILD. The
// parameter reaches the hook as lParam of WM_INITDIALOG.
HWND CreateHookChild(HWND parent, LPCSTR templateName, CommonDialogHook hook, LPARAM param) {
  const Win32DialogTemplate* registered = templateName ? Win32FindDialogTemplate(templateName) : nullptr;
  Win32DialogTemplate t = registered ? *registered : Win32DialogTemplate{};
  t.style = (t.style & ~(WS_POPUP | WS_VISIBLE)) | WS_CHILD | DS_CONTROL;
  t_pendingHook = hook;
  HWND child = CreateDialogIndirectParamA(nullptr, &t, parent, &HookTrampoline, param);
  // Also drops the hook when creation failed before any message claimed it.
  t_pendingHook = nullptr;
  return child;
}

// The hook gets the parent in hwndFrom and can send CDM_* messages to it. pszFile points into the
// state's own string, so it holds only while that path is unchanged.
LRESULT NotifyHook(HWND child, HWND parent, UINT code, OPENFILENAMEA* dialog, FileDialogState& state) {
  OFNOTIFYA note{};
  note.hdr.hwndFrom = parent;
  note.hdr.idFrom = 0;
  note.hdr.code = code;
  note.lpOFN = dialog;
  note.pszFile = state.path.data();
  return SendMessageA(child, WM_NOTIFY, 0, (LPARAM)&note);
}

BOOL GetFileName(OPENFILENAMEA* dialog, bool isSave) {
  t_error = 0;
  // Accepts the shorter, older structure that ends before pvReserved; no field from there on is
  // touched here.
  if (!dialog || dialog->lStructSize < offsetof(OPENFILENAMEA, pvReserved)) {
    t_error = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (!dialog->lpstrFile || dialog->nMaxFile == 0) {
    t_error = CDERR_INITIALIZATION;
    return FALSE;
  }
  Win32CommonDialogAnswer answer = Ask(isSave ? Win32CommonDialogKind::SaveFile : Win32CommonDialogKind::OpenFile, dialog);
  if (!answer.isAccepted || answer.paths.empty()) return FALSE;
  std::string first = answer.paths[0];
  std::string extension = dialog->lpstrDefExt ? dialog->lpstrDefExt : "";
  FileDialogState state{first, extension};

  if ((dialog->Flags & OFN_ENABLEHOOK) && dialog->lpfnHook) {
    HWND parent = CreateHidden(dialog->hwndOwner, &state);
    HWND child = parent ? CreateHookChild(parent, (dialog->Flags & OFN_ENABLETEMPLATE) ? dialog->lpTemplateName : nullptr,
                                          dialog->lpfnHook, (LPARAM)dialog)
                        : nullptr;
    LRESULT refused = 0;
    if (child) {
      NotifyHook(child, parent, CDN_INITDONE, dialog, state);
      NotifyHook(child, parent, CDN_FOLDERCHANGE, dialog, state);
      NotifyHook(child, parent, CDN_SELCHANGE, dialog, state);
      // A nonzero reply to CDN_FILEOK rejects the selection. The call then returns FALSE with the
      // error still 0 and the caller's buffer unwritten.
      refused = NotifyHook(child, parent, CDN_FILEOK, dialog, state);
    }
    // Takes the child down with it, and comes before every return below because the dialog points
    // at the local state.
    if (parent) DestroyWindow(parent);
    if (!child) {
      t_error = FNERR_SUBCLASSFAILURE;
      return FALSE;
    }
    if (refused) return FALSE;
    // Read back because the hook may have sent CDM_SETDEFEXT during the notifications.
    extension = state.defaultExtension;
  }
  // The default extension is given without its dot; one given with a dot
  // still makes a single one.
  const size_t extensionStart = extension.find_first_not_of('.');
  extension.erase(0, extensionStart == std::string::npos ? extension.size() : extensionStart);

  std::string result;
  bool multiple = answer.paths.size() > 1 && (dialog->Flags & OFN_ALLOWMULTISELECT);
  if (multiple) {
    // Folder, then each name, each null-terminated, and a final null.
    result = Folder(first);
    // The null is built as a one-character string since the literal "\0" would append nothing.
    // "/a/x.txt" and "/a/y.txt" give "/a", "x.txt", "y.txt", each with its null: 15 characters,
    // and the terminator written later is the final one.
    for (const std::string& p : answer.paths) result += std::string(1, '\0') + FileName(p);
    result.push_back('\0');
  } else {
    result = first;
    // Only the name is searched for a dot, so "/a.b/save" with "txt" still becomes
    // "/a.b/save.txt".
    if (!extension.empty() && FileName(result).find('.') == std::string::npos) result += "." + extension;
    if (!isSave && (dialog->Flags & OFN_FILEMUSTEXIST) && !Exists(result, false)) return FALSE;
    if ((dialog->Flags & OFN_PATHMUSTEXIST) && !Folder(result).empty() && !Exists(Folder(result), true)) return FALSE;
  }
  if (result.size() + 1 > dialog->nMaxFile) {
    // The first two bytes tell the size needed, as on Windows.
    t_error = FNERR_BUFFERTOOSMALL;
    if (dialog->nMaxFile >= 2) {
      // The size has to fit in two bytes, so larger needs are reported as 65535.
      WORD needed = (WORD)std::min<size_t>(result.size() + 1, 0xFFFF);
      memcpy(dialog->lpstrFile, &needed, sizeof needed);
    }
    return FALSE;
  }
  // memcpy by length, because a multiple selection has nulls inside it that would stop a string
  // copy.
  memcpy(dialog->lpstrFile, result.data(), result.size());
  dialog->lpstrFile[result.size()] = 0;
  std::string name = multiple ? std::string() : FileName(result);
  // Offsets count from the start of the buffer. "/a/save.txt" gives file offset 3 and extension
  // offset 8, just past the dot. A name without a dot points the extension at the terminator; a
  // multiple selection points at its first name and sets the extension to 0.
  dialog->nFileOffset = (WORD)(multiple ? Folder(first).size() + 1 : result.size() - name.size());
  size_t dot = name.rfind('.');
  dialog->nFileExtension = (WORD)(multiple || dot == std::string::npos ? (multiple ? 0 : result.size())
                                                                        : dialog->nFileOffset + dot + 1);
  if (dialog->lpstrFileTitle && dialog->nMaxFileTitle) CopyText(name, dialog->lpstrFileTitle, (int)dialog->nMaxFileTitle);
  if (answer.filterIndex) dialog->nFilterIndex = answer.filterIndex;
  return TRUE;
}

}  // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA dialog) { return GetFileName(dialog, false); }
BOOL GetSaveFileNameA(LPOPENFILENAMEA dialog) { return GetFileName(dialog, true); }

BOOL ChooseColorA(CHOOSECOLORA* dialog) {
  t_error = 0;
  if (!dialog || dialog->lStructSize != sizeof(CHOOSECOLORA)) {
    t_error = CDERR_STRUCTSIZE;
    return FALSE;
  }
  Win32CommonDialogAnswer answer = Ask(Win32CommonDialogKind::Colour, dialog);
  // The hook gets its start-up and destroy messages even when the answer is a cancel, and its
  // result does not affect the outcome.
  if ((dialog->Flags & CC_ENABLEHOOK) && dialog->lpfnHook) {
    HWND hidden = CreateHidden(dialog->hwndOwner, nullptr);
    HWND child = hidden ? CreateHookChild(hidden, nullptr, dialog->lpfnHook, (LPARAM)dialog) : nullptr;
    (void)child;
    if (hidden) DestroyWindow(hidden);
  }
  if (!answer.isAccepted) return FALSE;
  dialog->rgbResult = answer.colour;
  return TRUE;
}

PIDLIST_ABSOLUTE SHBrowseForFolderA(BROWSEINFOA* info) {
  if (!info) return nullptr;
  Win32CommonDialogAnswer answer = Ask(Win32CommonDialogKind::Folder, info);
  FileDialogState state{answer.paths.empty() ? std::string() : answer.paths[0], std::string(), true};
  if (info->lpfn) {
    HWND hidden = CreateHidden(info->hwndOwner, &state);
    info->lpfn(hidden, BFFM_INITIALIZED, 0, info->lParam);
    // The callback may have preselected a folder during BFFM_INITIALIZED. An answer with a path
    // overrides that; an accepted answer without paths keeps the callback's choice.
    if (answer.isAccepted && !answer.paths.empty()) state.path = answer.paths[0];
    // The raw path can stand in for an item list here because the characters are the structure's
    // first member.
    info->lpfn(hidden, BFFM_SELCHANGED, (LPARAM)state.path.c_str(), info->lParam);
    if (hidden) DestroyWindow(hidden);
  }
  if (!answer.isAccepted || state.path.empty()) return nullptr;
  if (info->pszDisplayName) CopyText(FileName(state.path), info->pszDisplayName, MAX_PATH);
  // Sized for the path and its terminator, "/a" taking 3 bytes. The caller owns the block and
  // releases it with ILFree.
  auto* list = (ITEMIDLIST*)malloc(state.path.size() + 1);
  if (!list) return nullptr;
  memcpy(list->path, state.path.c_str(), state.path.size() + 1);
  return list;
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path) {
  if (!list || !path) return FALSE;
  size_t length = strlen(list->path);
  // The output buffer is taken to hold MAX_PATH characters, so the longest path accepted is one
  // shorter, leaving room for the null.
  if (length >= MAX_PATH) return FALSE;
  memcpy(path, list->path, length + 1);
  return TRUE;
}

void ILFree(LPITEMIDLIST list) { free(list); }

DWORD CommDlgExtendedError() { return t_error; }

// Hook and context change together under the lock, so a dialog never pairs one with the other's
// predecessor. A call already past the lock may still run the old hook, so its context must
// outlive that.
void Win32SetCommonDialogHook(Win32CommonDialogHook hook, void* context) {
  std::lock_guard<std::mutex> guard(TheAnswers().lock);
  TheAnswers().hook = hook;
  TheAnswers().context = context;
}

void Win32QueueCommonDialogAnswer(const Win32CommonDialogAnswer& answer) {
  std::lock_guard<std::mutex> guard(TheAnswers().lock);
  TheAnswers().queue.push_back(answer);
}

// Drops pending answers only; an installed hook stays and answers the next dialog.
void Win32ClearCommonDialogAnswers() {
  std::lock_guard<std::mutex> guard(TheAnswers().lock);
  TheAnswers().queue.clear();
}
