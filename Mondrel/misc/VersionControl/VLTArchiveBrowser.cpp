// The archive browser: its list of Data-relative names, drops, Delete, and
// the build through our archive tool.
#include "Mondrel/misc/VersionControl/VLTArchiveBrowser.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/misc/DialogFramework/ProgressDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Path.h"
#include "Platform/Win32/Win32Process.h"
#include "Platform/Win32/Win32Shell.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

// Written without the dot, since AddDroppedPath passes the text after it.
constexpr const char* kAllowedExtensions[] = {
    "dds", "png", "nif", "oex", "osc", "wav", "swf", "gfx", "bik", "xml", "lod", "hkx", "hkp", "sgc",
    "dat", "ai",  "fuz", "xwm", "lip", "txt", "zto", "ztr", "ztt", "tri", "gid", "strings", "dlstrings", "ilstrings"};
constexpr const char kFileGroupName[] = "newarchivefg.txt";
constexpr const char kScriptName[] = "newarchivescript.txt";
// The wait window's template and how often its loop looks at the tool.
constexpr uint16_t kToolWaitTemplate = 5539;
// Also the longest pause between two rounds of message handling while the tool runs, so a large
// value would make the wait window sluggish.
constexpr DWORD kToolPollMilliseconds = 50;

// The archive tool: the setting's program, else "archive.exe" beside the editor (then on the path).
SettingT<INISettingCollection> sArchiveTool("", "sArchiveTool:General");

const char* ArchiveToolName() {
  const char* named = sArchiveTool.GetString();
  return named != nullptr && named[0] != '\0' ? named : "archive.exe";
}

// Waits for the tool's exit while the wait window's bar moves and its
// messages are handled; Cancel stops the tool. False when cancelled.
bool WaitForTool(HWND owner, HANDLE process, const char* archivePath) {
  ProgressDialog progress(GetModuleHandleA(nullptr), owner, 0, 100, 2, kToolWaitTemplate);
  progress.Show();
  progress.SetText(archivePath);
  bool cancelled = false;
  // A timeout means the tool is still running, and the body then handles the waiting messages,
  // looks at Cancel and moves the bar. A tool that has already ended leaves the loop at once.
  while (WaitForSingleObject(process, kToolPollMilliseconds) != WAIT_OBJECT_0) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      // Messages the dialog has taken are already processed and must not be dispatched a second
      // time.
      if (progress.GetWindow() != nullptr && IsDialogMessageA(progress.GetWindow(), &message)) continue;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (progress.IsCancelled()) {
      TerminateProcess(process, 1);
      // TerminateProcess only starts the ending. Waiting up to five seconds lets the tool let go
      // of its files before BuildArchive deletes them.
      WaitForSingleObject(process, 5000);
      cancelled = true;
      break;
    }
    progress.Step();
  }
  progress.Close();
  return !cancelled;
}

bool SameIgnoringCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  }
  // The loop stops at the end of the shorter text, so the two are equal only if both ended: "dds"
  // against "ddsx" compares the terminator with 'x' and fails.
  return *a == *b;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The first "Data\" (or "Data/"), ignoring case; npos when absent.
size_t FindDataFolder(const std::string& path) {
  // The bound keeps path[i + 4], the separator, inside the text; a path shorter than five
  // characters does not enter the loop.
  for (size_t i = 0; i + 5 <= path.size(); ++i) {
    if (IsSeparator(path[i + 4]) && std::tolower(static_cast<unsigned char>(path[i])) == 'd' &&
        std::tolower(static_cast<unsigned char>(path[i + 1])) == 'a' &&
        std::tolower(static_cast<unsigned char>(path[i + 2])) == 't' &&
        std::tolower(static_cast<unsigned char>(path[i + 3])) == 'a')
      return i;
  }
  return std::string::npos;
}

// A name that stays below Data: not empty, no ".." component.
bool StaysBelowData(const std::string& name) {
  if (name.empty()) return false;
  size_t start = 0;
  // Walks the components between separators. "a\..\b" yields "a" and then "..", which fails, while
  // "a..b" is a single component and passes. After the last component start becomes size + 1,
  // which ends the loop.
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

bool IsAllowedExtension(const char* extension) {
  for (const char* allowed : kAllowedExtensions) {
    if (SameIgnoringCase(extension, allowed)) return true;
  }
  return false;
}

void ShowAddFailure(HWND owner, const char* format, const char* path) {
  // A message too long for the buffer is cut off by snprintf.
  char text[1100];
  std::snprintf(text, sizeof(text), format, path);
  MessageBoxA(owner, text, "Failed to add file", MB_OK);
}

std::filesystem::path Resolved(const char* path) { return std::filesystem::path(Win32ResolvePath(path)); }

}  // namespace

VLTArchiveBrowser::VLTArchiveBrowser() { m_resourceID = kResource; }

// Null strings are left out, because the comparisons and the file group read each name's text
// without a check.
VLTArchiveBrowser::VLTArchiveBrowser(const QXTArray<QXFixedString>& files, uint32_t mode) : m_mode(mode) {
  m_resourceID = kResource;
  for (const QXFixedString& file : files) {
    if (file.c_str() != nullptr) m_files.Add(file);
  }
  Refill();
}

void VLTArchiveBrowser::Refill() {
  QXTArray<void*> items;
  // The items are the strings' own text pointers, not copies, and RemoveSelected reads them back
  // from the rows. Whoever changes m_files must therefore call Refill afterwards.
  for (const QXFixedString& file : m_files) items.Add(const_cast<char*>(file.c_str()));
  SetItems(items);
}

// Turns a dropped path into a name relative to Data and adds it; the result is false when the path
// was refused. It does not refill the list, which the drop handler does once after the last file.
bool VLTArchiveBrowser::AddDroppedPath(HWND owner, const char* path) {
  if (path == nullptr) return false;
  const std::string text(path, strnlen(path, kMaxDroppedPath));
  const size_t data = FindDataFolder(text);
  // Skips the four letters and the separator: in "C:\Game\Data\Textures/a.dds" the folder is found
  // at 8, so the name starts at 13 and becomes "Textures\a.dds" once its slashes are turned.
  std::string name = data == std::string::npos ? std::string() : text.substr(data + 5);
  for (char& c : name) {
    if (c == '/') c = '\\';
  }
  if (data == std::string::npos || !StaysBelowData(name) || name.size() > kMaxRelativeName) {
    ShowAddFailure(owner, "%s cannot be added, as all archived files must be in Data\\ or one of its subdirectories.",
                   text.c_str());
    return false;
  }
  // The last dot of the whole path counts. For "x.dds\readme" the extension would be "dds\readme",
  // which matches nothing and is refused, as is a path ending in a dot.
  const size_t dot = text.find_last_of('.');
  if (dot == std::string::npos || !IsAllowedExtension(text.c_str() + dot + 1)) {
    ShowAddFailure(owner, "%s is not a valid file type.", text.c_str());
    return false;
  }
  for (const QXFixedString& file : m_files) {
    // A name already listed counts as success but is not added twice, whatever its case.
    if (SameIgnoringCase(file.c_str(), name.c_str())) return true;
  }
  m_files.Add(QXFixedString(name.c_str()));
  return true;
}

void VLTArchiveBrowser::RemoveFiles(const QXTArray<QXFixedString>& names) {
  // The names that stay are copied aside in their order, then m_files is emptied and filled from
  // them. Names that match no entry have no effect.
  QXTArray<QXFixedString> kept;
  for (const QXFixedString& file : m_files) {
    bool removed = false;
    for (const QXFixedString& name : names) removed = removed || SameIgnoringCase(file.c_str(), name.c_str());
    if (!removed) kept.Add(file);
  }
  m_files.Clear(true);
  for (const QXFixedString& file : kept) m_files.Add(file);
  Refill();
}

void VLTArchiveBrowser::RemoveSelected() {
  HWND list = GetDlgItem(GetWindow(), kListViewDialogList);
  if (list == nullptr) return;
  // All selected names are collected before anything is removed, because RemoveFiles refills the
  // list and would disturb the selection being walked here.
  QXTArray<QXFixedString> names;
  // Starting at -1 makes the search include the first row; each further call continues after the
  // given row, and a negative result ends it.
  for (LRESULT index = SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED); index >= 0;
       index = SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(index), LVNI_SELECTED)) {
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = static_cast<int>(index);
    if (SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) && item.lParam != 0)
      names.Add(QXFixedString(reinterpret_cast<const char*>(item.lParam)));
  }
  RemoveFiles(names);
}

bool VLTArchiveBrowser::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // The button shows only in building mode, and the WM_COMMAND case checks the mode again.
      ShowWindow(GetDlgItem(window, kBuildButton), m_mode == kBuilding ? SW_SHOW : SW_HIDE);
      // Without this the window would get no WM_DROPFILES.
      DragAcceptFiles(window, TRUE);
      return false;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header != nullptr && header->idFrom == kListViewDialogList && header->code == LVN_KEYDOWN &&
          reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey == VK_DELETE) {
        RemoveSelected();
        return true;
      }
      return false;
    }
    case WM_DROPFILES: {
      auto drop = reinterpret_cast<HDROP>(wParam);
      // This index asks for the number of dropped files instead of a path.
      const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
      bool added = false;
      for (UINT i = 0; i < count; ++i) {
        char path[kMaxDroppedPath + 1] = "";
        DragQueryFileA(drop, i, path, sizeof(path));
        // The call stands left of the ||, so the remaining files are still processed after one has
        // been added.
        added = AddDroppedPath(window, path) || added;
      }
      // Frees the drop's memory, so the handle must not be used after this.
      DragFinish(drop);
      if (added) Refill();
      return true;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) != kBuildButton || m_mode != kBuilding) return false;
      // Asks for a name only while there is none, so a new try after a cancelled build goes
      // straight to building.
      if (GetArchiveName() == nullptr || GetArchiveName()[0] == '\0') {
        char picked[260] = "";
        if (QRNDialog::ShowFileDialog(window, "Data\\", "*.QXA\0*.QXA\0", "Save archive as", "QXA", nullptr, 0, true,
                                      picked, sizeof(picked), nullptr))
          SetArchiveName(picked);
      }
      {
        // A cancelled Save-As builds nothing and leaves the dialog open.
        if (GetArchiveName() == nullptr || GetArchiveName()[0] == '\0') return true;
        // BuildArchive returns false both for a failure and for a cancel; this flag tells them
        // apart and has to be reset before each try.
        m_cancelled = false;
        const bool built = BuildArchive(window, GetArchiveName());
        // A build the user cancelled leaves the browser open to try again.
        if (m_cancelled) return true;
        // Points at the local flag of ShowForBuilding, which stays 0 when the dialog closes
        // without a build.
        if (m_result != nullptr) *static_cast<uint8_t*>(m_result) = built ? 1 : 0;
        EndDialog(window, built ? 1 : 0);
      }
      return true;
    default:
      return false;
  }
}

// Writes the file list and a script, runs the archive tool on the script and waits for it, then
// deletes both. Success needs a started tool, exit code 0 and an archive that can be opened.
bool VLTArchiveBrowser::BuildArchive(HWND owner, const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  std::error_code error;
  // With no files there is nothing to pack: an existing archive is removed and the build counts as
  // done, even if the removal reports an error.
  if (m_files.GetSize() == 0) {
    std::filesystem::remove(Resolved(path), error);
    return true;
  }
  {
    // The enclosing block closes both streams, which writes out their contents before the tool is
    // started.
    std::ofstream group(kFileGroupName, std::ios::binary | std::ios::trunc);
    // Binary mode keeps the explicit "\r\n" from being widened to "\r\r\n" on Windows.
    for (const QXFixedString& file : m_files) group << file.c_str() << "\r\n";
    std::ofstream script(kScriptName, std::ios::binary | std::ios::trunc);
    script << "Log: Logs\\Archives\\ArchiveLog.txt\r\n"
           << "New Archive\r\n"
           << "Set File Group Root: Data\\\r\n"
           << "Add File Group: " << kFileGroupName << "\r\n"
           << "Save Archive: " << path << "\r\n";
  }
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof(info);
  // The first flag returns the process handle that is waited on and closed below; the second
  // expands environment variables in the tool's name.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_DOENVSUBST;
  info.hwnd = owner;
  info.lpVerb = "open";
  info.lpFile = ArchiveToolName();
  info.lpParameters = kScriptName;
  info.nShow = SW_SHOWNORMAL;
  // The call can succeed without giving a process handle. That counts as not started, since there
  // would be nothing to wait for.
  const bool started = ShellExecuteExA(&info) && info.hProcess != nullptr;
  // Starts as a failure, so a tool that did not run or whose code cannot be read is not taken for
  // a success.
  DWORD exitCode = 1;
  bool cancelled = false;
  if (started) {
    // The tool reads its inputs until it ends: they go only after its exit.
    cancelled = !WaitForTool(owner, info.hProcess, path);
    if (!GetExitCodeProcess(info.hProcess, &exitCode)) exitCode = 1;
    CloseHandle(info.hProcess);
  }
  std::filesystem::remove(kFileGroupName, error);
  std::filesystem::remove(kScriptName, error);
  if (cancelled) {
    // The stopped tool's unfinished archive goes; the old one was never touched.
    std::filesystem::remove(Resolved(path).string() + ".building", error);
    m_cancelled = true;
    return false;
  }
  // An exit code of 0 alone is not enough; the archive must also be there and open for reading.
  const bool built = started && exitCode == 0 && std::ifstream(Resolved(path), std::ios::binary).good();
  if (!built) MessageBoxA(owner, "Archive process failed", "Error", MB_OK);
  return built;
}

// In viewing mode drops and Delete still work, but they change only the browser's own list, and
// nothing can be built from it.
void VLTArchiveBrowser::ShowRequiredFiles(HWND owner) {
  QXTArray<QXFixedString> files;
  QRNForm::CollectAlteredFormAssets(files);
  auto* browser = new VLTArchiveBrowser(files, kViewing);
  browser->SetTitle("Required files for altered forms");
  browser->Show(owner, true);
}

bool VLTArchiveBrowser::ShowForBuilding(HWND owner, const QXTArray<QXFixedString>& files, const char* archivePath) {
  // The dialog writes to this local through the result flag, so the code relies on Show returning
  // only after the dialog has closed.
  uint8_t built = 0;
  auto* browser = new VLTArchiveBrowser(files, kBuilding);
  browser->SetTitle("Add/remove files to archive");
  browser->SetArchiveName(archivePath);
  browser->SetResultFlag(&built);
  browser->Show(owner, true);
  return built != 0;
}
