/*
 * Runs the Win32 open and save dialogs and splits the chosen path into the root in front of the
 * start folder, the start folder itself and the rest. The specialised dialogs go through
 * ShowFileDialog, which hands the rest back in the caller's buffer and keeps the root in
 * s_dataRoot. ChosenFilePath joins the three again, so it has to run before another dialog
 * replaces the root. The text file functions build on that full path to ask about overwriting and
 * to call the transfer. Model selection takes a side path: the hook reads the selected path while
 * the dialog is open and sends it to s_previewWindow.
 */
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"

#include "QXCore/QXStringUtilities.h"
#include "QXMain/MessageHandler.h"
#include "QXResource/FileFinder.h"
#include "QXSystem/QXFile.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kPathSize = 260;
// Hide read-only, no change of folder, no network button, explorer style,
// long names, resizable.
constexpr DWORD kFileDialogFlags = 0x00AA000C;

// Holds the exact characters in front of the start folder, such as "C:\Game\" with its trailing
// separator, so it is joined to a start folder without adding one.
std::string s_dataRoot;
HWND s_previewWindow = nullptr;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Case-insensitive character equality in which '\' and '/' are the same: the
// dialog may answer native paths while start folders are written with '\'.
bool SameCharacter(char a, char b) {
  if (IsSeparator(a) && IsSeparator(b)) return true;
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// The last occurrence of folder in path that still has characters after it,
// or -1. An empty folder occurs at the start of any path.
long FindLastFolderOccurrence(const char* path, const char* folder) {
  const size_t pathLength = std::strlen(path), folderLength = std::strlen(folder);
  if (folderLength == 0) return pathLength > 0 ? 0 : -1;
  if (folderLength >= pathLength) return -1;
  // Starts at the rightmost place that still leaves one character after the folder. For
  // "C:\Game\Data\a.nif" (18 characters) and "Data\" (5) the search begins at 12 and answers 8.
  for (size_t start = pathLength - folderLength - 1;; --start) {
    size_t i = 0;
    while (i < folderLength && SameCharacter(path[start + i], folder[i])) ++i;
    if (i == folderLength) return static_cast<long>(start);
    // start is unsigned, so the loop has to leave at 0 before the decrement would wrap round to a
    // huge offset.
    if (start == 0) break;
  }
  return -1;
}

std::string ProgramFolder() {
  char path[kPathSize] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, kPathSize);
  // GetModuleFileNameA answers the buffer size when the path was cut, so a length of 260 is
  // treated like a failure and gives an empty folder.
  std::string folder(path, length < kPathSize ? length : 0);
  const size_t slash = folder.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

std::string InitialFolder(const char* startFolder, const char* initialFile, const char* savedFolder) {
  const char* text = (initialFile != nullptr && initialFile[0] != '\0') ? initialFile : startFolder;
  std::string folder;
  // An absolute text stands alone. Otherwise the root of an earlier choice goes before the
  // process's current folder, so the next dialog stays in the tree the user last picked from.
  if (IsAbsolutePath(text)) {
    folder = text;
  } else if (!s_dataRoot.empty()) {
    folder = s_dataRoot + text;
  } else if (savedFolder[0] != '\0') {
    folder = std::string(savedFolder) + "\\" + text;
  } else {
    folder = text;
  }
  FileFinder* finder = FileFinder::GetCurrent();
  // The composed folder is kept only when the finder knows it. Otherwise the plain start folder is
  // used, and the program's folder when that is empty.
  if (finder == nullptr || finder->FindFile(folder.c_str(), nullptr, 0, FileFinder::kAllTypes) == FileFinder::kNotFound) {
    folder = startFolder;
    if (folder.empty()) folder = ProgramFolder();
  }
  return folder;
}

}  // namespace

namespace QRNDialog {

const char kModelFileFilter[] = "NetImmerse Models (*.NIF)\0*.NIF\0";
const char kIconFileFilter[] = "DDS Files (*.DDS)\0*.DDS\0";
const char kTextFileFilter[] = "Text File (Tab Delimited) (*.TXT)\0*.TXT\0";
const char kMasterFileFilter[] = "QRN Master Files (*.qdm)\0*.qdm\0";
const char kPluginFileFilter[] = "QRN Plugin Files (*.qdp)\0*.qdp\0";
static const char kAnyFileFilter[] = "*.*\0*.*\0";

bool ShowFileDialog(HWND owner, const char* startFolder, const char* filter, const char* title,
                    const char* defaultExtension, LPOFNHOOKPROC hook, uint32_t /*reserved*/, bool save, char* result,
                    uint32_t resultSize, const char* initialFile) {
  if (result == nullptr || resultSize == 0 || startFolder == nullptr) return false;

  // Keep the current folder; clear the buffers.
  char savedFolder[kPathSize] = {};
  // The call answers the needed size when the folder does not fit. An empty savedFolder then means
  // "unknown": InitialFolder passes over it and the restore at the end is skipped.
  if (GetCurrentDirectoryA(kPathSize, savedFolder) >= kPathSize) savedFolder[0] = '\0';
  // Clearing first means that a cancelled or rejected choice leaves result as an empty text.
  std::memset(result, 0, resultSize);
  char file[kPathSize] = {};

  // The initial folder.
  const std::string initialFolder = InitialFolder(startFolder, initialFile, savedFolder);

  // The dialog.
  OPENFILENAMEA dialog = {};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter != nullptr ? filter : kAnyFileFilter;
  dialog.lpstrFile = file;
  dialog.nMaxFile = kPathSize;
  // The structure only borrows this pointer, so initialFolder must stay alive until the dialog
  // call has returned.
  dialog.lpstrInitialDir = initialFolder.c_str();
  dialog.lpstrTitle = title != nullptr ? title : "Select File";
  dialog.lpstrDefExt = defaultExtension;
  // The flags hold no OFN_OVERWRITEPROMPT, so the save dialog itself does not ask about an
  // existing file. Text exports ask through ConfirmOverwrite.
  dialog.Flags = kFileDialogFlags;
  if (hook != nullptr) {
    dialog.lpfnHook = hook;
    // Windows ignores lpfnHook unless this flag is set with it.
    dialog.Flags |= OFN_ENABLEHOOK;
  }
  const BOOL accepted = save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog);

  // Keep the part after the start folder and what stands in front of it.
  bool chosen = false;
  if (accepted) {
    const long at = FindLastFolderOccurrence(file, startFolder);
    // For "C:\Game\Data\a.txt" and "Data\" at is 8: result becomes "a.txt" and the root
    // "C:\Game\". An empty start folder gives 0, so result takes the whole path and the root
    // becomes empty.
    if (at >= 0) {
      std::string relative(file + at + std::strlen(startFolder));
      // A path below a data folder is written with '\' as the data files
      // expect; without a start folder the chosen path is kept as it is.
      if (startFolder[0] != '\0') {
        for (char& c : relative) {
          if (c == '/') c = '\\';
        }
      }
      CopyString(result, resultSize, relative.c_str());
      s_dataRoot.assign(file, static_cast<size_t>(at));
      chosen = true;
    } else {
      MessageBoxA(owner, "无效的目录。", "文件错误", MB_OK | MB_ICONWARNING);
    }
  }
  // Back to the caller's folder.
  if (savedFolder[0] != '\0') SetCurrentDirectoryA(savedFolder);
  return chosen;
}

bool ShowModelFileDialog(HWND owner, const char* startFolder, char* result, uint32_t resultSize,
                         const char* initialFile) {
  return ShowFileDialog(owner, startFolder != nullptr ? startFolder : "Data\\Meshes\\", kModelFileFilter,
                        "Select NetImmerse Model", nullptr, ModelFileDialogHook, 0, false, result, resultSize,
                        initialFile);
}

// Unlike the model and text dialogs this one has no default start folder; a null one makes
// ShowFileDialog answer false without showing anything.
bool ShowIconFileDialog(HWND owner, const char* startFolder, const char* filter, char* result, uint32_t resultSize,
                        const char* initialFile) {
  return ShowFileDialog(owner, startFolder, filter != nullptr ? filter : kIconFileFilter, "Select Icon File", nullptr,
                        nullptr, 0, false, result, resultSize, initialFile);
}

bool ShowTextFileDialog(HWND owner, const char* startFolder, const char* title, bool open, char* result,
                        uint32_t resultSize, const char* initialFile) {
  return ShowFileDialog(owner, startFolder != nullptr ? startFolder : "Data\\", kTextFileFilter, title, "txt",
                        nullptr, 0, !open, result, resultSize, initialFile);
}

namespace {

// Asks before an export replaces an existing file, and deletes it on Yes.
bool ConfirmOverwrite(HWND owner, const char* path) {
  QXFile existing(path, QXFile::kRead, 0, false);
  if (!existing.Exists()) return true;
  if (MessageBoxA(owner, "File already exists.  Overwrite?", "File Already Exists", MB_YESNO) != IDYES) return false;
  DeleteFileA(path);
  return true;
}

}  // namespace

// Relies on s_dataRoot from the dialog that answered relative.
std::string ChosenFilePath(const char* startFolder, const char* relative) {
  return s_dataRoot + (startFolder != nullptr ? startFolder : "Data\\") + (relative != nullptr ? relative : "");
}

bool ChooseTextFile(HWND owner, const char* startFolder, const char* title, bool open, char* result,
                    uint32_t resultSize) {
  if (result == nullptr || resultSize == 0) return false;
  char relative[kPathSize] = "";
  if (!ShowTextFileDialog(owner, startFolder, title, open, relative, sizeof relative, nullptr)) return false;
  const std::string path = ChosenFilePath(startFolder, relative);
  // A path that would be cut names a different file, so it is refused. result is not written on
  // this or any other false answer.
  if (path.size() >= resultSize) {
    MessageBoxA(owner, "无效的目录。", "文件错误", MB_OK | MB_ICONWARNING);
    return false;
  }
  CopyString(result, resultSize, path.c_str());
  return true;
}

bool ChooseTextExportFile(HWND owner, const char* startFolder, const char* title, char* result, uint32_t resultSize) {
  if (!ChooseTextFile(owner, startFolder, title, false, result, resultSize)) return false;
  // result already holds the chosen path here, even when the user then declines to overwrite.
  return ConfirmOverwrite(owner, result);
}

bool TransferTextFile(HWND owner, const char* startFolder, const char* title, bool import,
                      bool (*transfer)(const char*)) {
  char chosen[kPathSize] = "";
  if (!ChooseTextFile(owner, startFolder, title, import, chosen, sizeof chosen)) return false;
  const std::string path = chosen;
  if (!import && !ConfirmOverwrite(owner, path.c_str())) return false;
  // transfer is called without a null check, so callers must pass a function. Cancelling earlier
  // answers false without a warning.
  if (transfer(path.c_str())) return true;
  ReportWarning(WarningCategory::Editor, import ? "Could not read the file '%s'." : "Could not write the file '%s'.",
                path.c_str());
  return false;
}

bool ShowDataFileDialog(HWND owner, const char* startFolder, bool master, char* result, uint32_t resultSize,
                        const char* initialFile) {
  return ShowFileDialog(owner, startFolder != nullptr ? startFolder : "Data\\",
                        master ? kMasterFileFilter : kPluginFileFilter,
                        master ? "Select Target Master for Data" : "Select Target Plugin", master ? "qdm" : "qdp",
                        nullptr, 0, true, result, resultSize, initialFile);
}

// The pointer goes into s_dataRoot and may become invalid once another dialog succeeds or the root
// is reset.
const char* GetDataRoot() { return s_dataRoot.c_str(); }
void ResetDataRoot() { s_dataRoot.clear(); }
void SetPreviewWindow(HWND window) { s_previewWindow = window; }
HWND GetPreviewWindow() { return s_previewWindow; }

}  // namespace QRNDialog

bool IsAbsolutePath(const char* text) {
  if (text == nullptr) return false;
  const size_t length = std::strlen(text);
  const char* path = text[0] == '"' ? text + 1 : text;
  if (path[0] == '/') return true;
  // Testing path[0] first keeps the read of path[1] inside the text when it is just a quote. "C:x"
  // counts as absolute, while "\Data", with a single backslash, does not.
  if (length >= 2 && path[0] != '\0' && path[1] == ':') return true;
  return length > 2 && path[0] == '\\' && path[1] == '\\';
}

UINT_PTR CALLBACK ModelFileDialogHook(HWND dialog, UINT message, WPARAM /*wParam*/, LPARAM lParam) {
  if (message != WM_NOTIFY || lParam == 0) return 0;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->code != CDN_SELCHANGE) return 0;
  char path[kPathSize] = {};
  // An explorer-style hook gets a child window of the dialog; its parent is the dialog that
  // answers CDM_GETFILEPATH.
  SendMessageA(GetParent(dialog), CDM_GETFILEPATH, kPathSize, reinterpret_cast<LPARAM>(path));
  HWND preview = QRNDialog::GetPreviewWindow();
  // The stored handle may outlive its window, hence IsWindow. SendMessageA waits for the receiver,
  // so the local buffer is valid during the call, but the receiver must not keep the pointer.
  if (path[0] != '\0' && preview != nullptr && IsWindow(preview)) {
    SendMessageA(preview, WM_USER + 1, 0, reinterpret_cast<LPARAM>(path));
  }
  return 0;
}
