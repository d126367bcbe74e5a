/*
 * Does three jobs around a check-in: waiting for a file that is open elsewhere, writing and
 * rereading records of the forms checked in, and copying a file to time-stamped backups. The wait
 * is a modal dialog whose timer retries an exclusive open and passes the handle back through a
 * WaitState. The records go to a running log and to a data file whose lines pair a form's present
 * ID with its former one; the remap reader turns the -NEW- lines back into a former-to-present
 * table. The backup keeps each master's last time in a network INI to space the copies.
 */
#include "Mondrel/misc/VersionControl/CheckInRecords.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Mondrel/misc/DataDialog/FileDetailsList.h"
#include "Mondrel/misc/Startup/EditorSettingFiles.h"
#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Platform/Win32/Win32CommonDialogs.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/VersionControl/VersionControlUser.h"
#include "Platform/Win32/Win32Profile.h"
#include "Platform/Win32/Win32Time.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32File.h"
#include "QXCore/QXRandomNumberGenerator.h"

namespace {

constexpr int kWaitDialog = 244;
constexpr int kWaitPath = 1231;
constexpr int kWaitTime = 1232;
constexpr UINT_PTR kWaitTimer = 1;

bool g_cancelAllowed = true;
FileInUseWaitHook g_waitHook = nullptr;

// Lives on WaitForFileInUse's stack while the modal dialog runs. result stays INVALID_HANDLE_VALUE
// until a retry succeeds, which is how the caller tells a cancel from a success.
struct WaitState {
  const char* path;
  HANDLE result;
  uint32_t seconds;
  std::vector<HWND> disabled;
};

// Sharing only deletion makes the open fail while anybody else has the file open for reading or
// writing, and keeps such opens out once it has succeeded. OPEN_EXISTING does not create the file,
// so the retries go on failing if it vanishes.
HANDLE TryExclusiveOpen(const char* path) {
  return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// Only windows found enabled are disabled and noted, so a window that was disabled before is not
// enabled when the dialog goes. TRUE keeps the enumeration running.
BOOL CALLBACK DisableOther(HWND window, LPARAM param) {
  auto* state = reinterpret_cast<std::pair<HWND, WaitState*>*>(param);
  if (window != state->first && IsWindowEnabled(window)) {
    EnableWindow(window, FALSE);
    state->second->disabled.push_back(window);
  }
  return TRUE;
}

INT_PTR CALLBACK WaitDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null for messages that arrive before WM_INITDIALOG has stored the pointer, hence the null
  // tests below.
  auto* state = reinterpret_cast<WaitState*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<WaitState*>(lParam);
      SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
      std::pair<HWND, WaitState*> param{dialog, state};
      EnumThreadWindows(GetCurrentThreadId(), &DisableOther, reinterpret_cast<LPARAM>(&param));
      char owner[256];
      if (GetFileOwnerNameA(state->path, owner, sizeof(owner))) {
        char title[300];
        std::snprintf(title, sizeof(title), "File in use by '%s'", owner);
        SetWindowTextA(dialog, title);
      }
      SetDlgItemTextA(dialog, kWaitPath, state->path);
      SetDlgItemTextA(dialog, kWaitTime, FormatFileInUseWait(0).c_str());
      EnableWindow(GetDlgItem(dialog, IDCANCEL), g_cancelAllowed ? TRUE : FALSE);
      // The random part keeps several editors that wait for one file from retrying in step. The
      // first attempt comes with the first tick, about a second after the dialog opens, and the
      // time shown is a count of ticks.
      SetTimer(dialog, kWaitTimer, 900 + GetSharedRandomNumberGenerator().GetRandom(200), nullptr);
      return TRUE;
    }
    case WM_TIMER:
      if (state == nullptr || wParam != kWaitTimer) return FALSE;
      ++state->seconds;
      SetDlgItemTextA(dialog, kWaitTime, FormatFileInUseWait(state->seconds).c_str());
      state->result = TryExclusiveOpen(state->path);
      // The handle stays open in state for the caller, so the file is held from this moment on.
      if (state->result != INVALID_HANDLE_VALUE) {
        KillTimer(dialog, kWaitTimer);
        EndDialog(dialog, 1);
      }
      return TRUE;
    case WM_COMMAND:
      // The flag is tested again because it can change after WM_INITDIALOG set the button, and
      // IDCANCEL can come from elsewhere than the button.
      if (LOWORD(wParam) == IDCANCEL && state != nullptr && g_cancelAllowed) {
        KillTimer(dialog, kWaitTimer);
        EndDialog(dialog, 0);
      }
      return TRUE;
    case WM_DESTROY:
      if (state != nullptr) {
        // Undoes DisableOther for both ways out, since a success and a cancel alike lead to
        // WM_DESTROY.
        for (HWND window : state->disabled) EnableWindow(window, TRUE);
        state->disabled.clear();
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

std::string FormatFileInUseWait(uint32_t seconds) {
  char text[64];
  int length = 0;
  // Hours appear from 3600 and minutes from 60; minutes wrap within the hour, hours do not wrap.
  // 59 gives "59 Waiting", 75 gives "01:15 Waiting" and 3725 gives "1:02:05 Waiting".
  if (seconds >= 3600) length += std::snprintf(text + length, sizeof(text) - length, "%d:", int(seconds / 3600));
  if (seconds >= 60) length += std::snprintf(text + length, sizeof(text) - length, "%02d:", int(seconds / 60 % 60));
  std::snprintf(text + length, sizeof(text) - length, "%02d Waiting", int(seconds % 60));
  return text;
}

void SetFileInUseCancelAllowed(bool allowed) { g_cancelAllowed = allowed; }
bool IsFileInUseCancelAllowed() { return g_cancelAllowed; }
void SetFileInUseWaitHook(FileInUseWaitHook hook) { g_waitHook = hook; }

HANDLE WaitForFileInUse(const char* path) {
  if (path == nullptr) return INVALID_HANDLE_VALUE;
  if (g_waitHook != nullptr) return g_waitHook(path);
  WaitState state{path, INVALID_HANDLE_VALUE, 0, {}};
  DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kWaitDialog), GetActiveWindow(), &WaitDialogProc,
                  reinterpret_cast<LPARAM>(&state));
  // A valid handle is the caller's to close. A cancelled wait and a dialog that could not be shown
  // both end here with ERROR_CANCELLED.
  if (state.result == INVALID_HANDLE_VALUE) SetLastError(ERROR_CANCELLED);
  return state.result;
}

// ---- check-in log and data files -------------------------------------------------------

namespace {

constexpr const char* kDashes = "----------------------------------------------------\r\n";

// An empty or null folder stays empty instead of becoming a lone backslash, so a file name added
// to it resolves against the current directory.
std::string FolderWithSeparator(const char* folder) {
  std::string text = folder != nullptr ? folder : "";
  if (!text.empty() && text.back() != '\\' && text.back() != '/') text += '\\';
  return text;
}

// Writes text to the end of path (created when missing); false when it cannot.
bool AppendText(const char* path, const std::string& text, bool append) {
  // CREATE_ALWAYS empties an existing file, so without append the seek below lands at 0. Sharing
  // only reading makes a second writer's open fail while this handle is open.
  HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, append ? OPEN_ALWAYS : CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER end = {};
  SetFilePointerEx(file, end, nullptr, FILE_END);
  DWORD written = 0;
  const bool ok = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
  CloseHandle(file);
  return ok;
}

std::string LogEntry(const char* comment, const char* masterName, const char* userName, const SYSTEMTIME& now) {
  char line[600];
  std::snprintf(line, sizeof(line), "--User: %s QDM: %s Date: %i-%i-%i %02i:%02i\r\n", userName, masterName,
                int(now.wYear), int(now.wMonth), int(now.wDay), int(now.wHour), int(now.wMinute));
  // The comment is joined outside the 600-byte line buffer, so that buffer does not limit its
  // length.
  return std::string(kDashes) + line + kDashes + comment + "\r\n\r\n";
}

// A bracketed hexadecimal number: the whole text must parse and be non-zero.
bool ParseBracketedID(const std::string& line, size_t* from, uint32_t* id) {
  const size_t open = line.find('(', *from);
  if (open == std::string::npos) return false;
  const size_t close = line.find(')', open + 1);
  if (close == std::string::npos || close == open + 1 || close - open - 1 > 8) return false;
  const std::string digits = line.substr(open + 1, close - open - 1);
  char* end = nullptr;
  const unsigned long value = std::strtoul(digits.c_str(), &end, 16);
  // strtoul would accept a leading blank or sign, so these are refused by hand, and *end catches a
  // tail that is not hexadecimal. "(0001A2B3)" gives 0x1A2B3, while "(0)" and "(-1)" fail. On
  // failure neither from nor id has been changed.
  if (end == nullptr || *end != '\0' || value == 0 || digits.find_first_of(" +-") != std::string::npos) return false;
  *id = uint32_t(value);
  *from = close + 1;
  return true;
}

}  // namespace

CheckInIDMap& GetCheckInRemapTable() {
  // Made on first use and never destroyed, so references to it stay valid until the process ends.
  static auto* table = new CheckInIDMap;
  return *table;
}

void WriteCheckInLog(const char* comment, const char* masterName, const char* userName) {
  if (comment == nullptr || comment[0] == '\0' || masterName == nullptr || masterName[0] == '\0') return;
  SYSTEMTIME now = {};
  GetSystemTime(&now);
  const std::string path = FolderWithSeparator(EditorShellSettings::sNetworkMasterPath.GetString()) + "CheckInLog.txt";
  AppendText(path.c_str(), LogEntry(comment, masterName, userName != nullptr ? userName : "", now), true);
}

std::string FormatFormLine(const QRNForm* form, const CheckInIDMap& idMap) {
  if (form == nullptr) return "";
  // The map runs from former to received ID, so the former one has to be searched for by value. A
  // form that is not in the map counts as unchanged and shows the same ID twice.
  uint32_t before = form->GetFormID();
  for (const auto& [old, received] : idMap) {
    if (received == form->GetFormID()) {
      before = old;
      break;
    }
  }
  char line[600];
  // The -NEW- mark goes by the former ID, from 0x1000000 up. With 01000D62 mapped to 0001A2B3 the
  // line holds -NEW-, then (0001A2B3), then (01000D62). ParseCheckInDataRemap relies on that
  // order, so the columns cannot be swapped here alone.
  std::snprintf(line, sizeof(line), "%s\t%s\t%s\t(%08X)\t(%08X)\t%s\t%i\r\n", GetFormTypeSignature(form->GetFormType()),
                form->IsDeleted() ? "-DEL-" : "", before >= 0x1000000 ? "-NEW-" : "", form->GetFormID(), before,
                form->GetEditorID().c_str(), int(form->GetRevision() & 0x0F));
  return line;
}

std::string MakeCheckInDataFileName(const char* pluginName, const char* masterName, const char* userName,
                                    const SYSTEMTIME& time) {
  std::string plugin = pluginName != nullptr ? pluginName : "";
  const size_t dot = plugin.rfind('.');
  if (dot != std::string::npos) plugin.resize(dot);
  char name[800];
  // The time goes down to the millisecond, which matters because WriteCheckInRecords writes
  // without append: a repeated name would replace the earlier record.
  std::snprintf(name, sizeof(name), "%s%s_%s_%s_%i-%i-%i_%02ih%02im%02is%03ims.cid",
                FolderWithSeparator(EditorShellSettings::sNewVersionBackupPath.GetString()).c_str(), plugin.c_str(),
                masterName, userName, int(time.wYear), int(time.wMonth), int(time.wDay), int(time.wHour),
                int(time.wMinute), int(time.wSecond), int(time.wMilliseconds));
  return name;
}

std::string FormatFullCellBlock(QRNObjectCELL* cell, const CheckInIDMap& idMap) {
  if (cell == nullptr) return "";
  std::string text = FormatFormLine(cell, idMap);
  for (uint32_t i = cell->GetReferenceCount(); i > 0; --i) {
    if (const QRNObjectREFR* reference = cell->GetReferenceAt(i - 1)) text += FormatFormLine(reference, idMap);
  }
  if (!cell->IsInterior()) {
    if (const QRNObjectLAND* land = cell->GetOrCreateLand()) text += FormatFormLine(land, idMap);
  }
  // Indexes run up to the first null, which ends the list.
  for (uint32_t i = 0; const NavMesh* navMesh = cell->GetNavMeshAt(i); ++i) text += FormatFormLine(navMesh, idMap);
  return text;
}

bool WriteCheckInRecords(const char* pluginName, const char* comment, const std::vector<QRNForm*>& forms,
                         const CheckInIDMap& idMap, const char* masterName, const char* userName,
                         const std::vector<QRNObjectCELL*>& fullCells) {
  // All inputs are checked before anything is written, so false means that neither the log nor the
  // data file was touched.
  if (comment == nullptr || comment[0] == '\0' || pluginName == nullptr || pluginName[0] == '\0' ||
      (forms.empty() && fullCells.empty()) ||
      masterName == nullptr || masterName[0] == '\0' || userName == nullptr || userName[0] == '\0') {
    return false;
  }
  WriteCheckInLog(comment, masterName, userName);
  SYSTEMTIME now = {};
  GetSystemTime(&now);
  std::string text = std::string("<COMMENT>\r\n") + comment + "\r\n</COMMENT>\r\n";
  for (const QRNForm* form : forms) text += FormatFormLine(form, idMap);
  text += "-----\r\n";
  for (QRNObjectCELL* cell : fullCells) text += FormatFullCellBlock(cell, idMap);
  AppendText(MakeCheckInDataFileName(pluginName, masterName, userName, now).c_str(), text, false);
  return true;
}

bool ParseCheckInDataRemap(const std::string& text, CheckInIDMap* table) {
  if (table == nullptr || text.find("</COMMENT>") == std::string::npos) return false;
  for (size_t at = text.find("-NEW-"); at != std::string::npos; at = text.find("-NEW-", at + 5)) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    size_t from = 0;
    uint32_t received = 0;
    uint32_t before = 0;
    // The first bracket is the present ID and the second the former one, as FormatFormLine writes
    // them. A line that does not parse empties the whole table, entries from earlier calls
    // included, instead of leaving half a map.
    if (!ParseBracketedID(line, &from, &received) || !ParseBracketedID(line, &from, &before)) {
      table->clear();
      return false;
    }
    (*table)[before] = received;
  }
  return true;
}

bool ReadCheckInDataRemap() {
  if (!CanUserMerge(EditorStartupState::GetUserName())) return false;
  if (MessageBoxA(nullptr, "Do you wish to select a Check In Data file to use for assign forms new IDs on check in?",
                  "Remap FormIDs?", MB_YESNO | MB_TOPMOST | MB_TASKMODAL) != IDYES) {
    return false;
  }
  char path[MAX_PATH] = "";
  OPENFILENAMEA dialog = {};
  dialog.lStructSize = sizeof(dialog);
  dialog.lpstrFilter = "Check In Data (*.CID)\0*.CID\0\0";
  dialog.lpstrFile = path;
  dialog.nMaxFile = sizeof(path);
  dialog.lpstrDefExt = "CID";
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  if (!GetOpenFileNameA(&dialog)) return false;
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string text;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) text.append(buffer, read);
  CloseHandle(file);
  // The table is first touched here; a declined question, a cancelled dialog or a file that cannot
  // be opened leaves it as it was.
  return ParseCheckInDataRemap(text, &GetCheckInRemapTable());
}

namespace {

constexpr const char* kBackupSection = "CheckinBackups";
// FILETIME ticks (100 ns) per minute and in a month of 30 days.
constexpr uint64_t kTicksPerMinute = 600000000ull;
// kTicksPerMinute is 64-bit and comes first, so the product, 25,920,000,000,000, is computed in 64
// bits.
constexpr uint64_t kTicksPerMonth = kTicksPerMinute * 60 * 24 * 30;

uint64_t Ticks(const FILETIME& time) { return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

// Half of a FILETIME can reach 4294967295, so it is read as text and parsed unsigned. A missing
// key gives 0, and MakeCheckInBackup takes 0 in both halves as no earlier backup.
uint32_t ReadBackupValue(const char* key, const char* ini) {
  char text[32] = "";
  GetPrivateProfileStringA(kBackupSection, key, "0", text, sizeof(text), ini);
  return uint32_t(std::strtoul(text, nullptr, 10));
}

void WriteBackupTime(const std::string& name, uint32_t low, uint32_t high, const char* ini) {
  WritePrivateProfileStringA(kBackupSection, ("LO" + name).c_str(), std::to_string(low).c_str(), ini);
  WritePrivateProfileStringA(kBackupSection, ("HI" + name).c_str(), std::to_string(high).c_str(), ini);
}

// The editor program's last write time as local time (all zero without it).
SYSTEMTIME ProgramBuildTime() {
  SYSTEMTIME build = {};
  // The relative name is looked up in the current directory. When the open fails, the zero time
  // shows in the backup names as 0-0_00h00m.
  HANDLE program = CreateFileA("Tarnwick.exe", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (program == INVALID_HANDLE_VALUE) return build;
  FILETIME written = {}, local = {};
  if (GetFileTime(program, nullptr, nullptr, &written) && FileTimeToLocalFileTime(&written, &local)) {
    FileTimeToSystemTime(&local, &build);
  }
  CloseHandle(program);
  return build;
}

}  // namespace

bool MakeCheckInBackup(const QRNFile* file) {
  if (file == nullptr || file->GetFileName() == nullptr || file->GetFileName()[0] == '\0') return false;
  // 1.
  char ini[MAX_PATH];
  GetNetworkINIPath(ini, sizeof(ini));
  const std::string folder = std::string(EditorShellSettings::sNetworkPath.GetString()) + "\\CheckInBackups\\";
  // The result is not looked at: an existing folder makes this call fail too, and a folder that is
  // really missing shows when the copy fails.
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string name = file->GetFileName();
  const bool master = file->GetStateFlag0();
  const uint32_t oldLow = ReadBackupValue(("LO" + name).c_str(), ini);
  const uint32_t oldHigh = ReadBackupValue(("HI" + name).c_str(), ini);
  // 2.
  const SYSTEMTIME build = ProgramBuildTime();
  // 3. A master backed up within its interval is not copied again.
  FILETIME nowTicks = {};
  GetSystemTimeAsFileTime(&nowTicks);
  if (master && (oldLow != 0 || oldHigh != 0)) {
    const uint64_t last = (uint64_t(oldHigh) << 32) | oldLow;
    const uint64_t interval = GetPrivateProfileIntA(kBackupSection, "BackupIntervalMinutes", 0, ini);
    // The first test keeps the unsigned subtraction from wrapping when the stored time lies ahead
    // of this clock. Minutes are whole: with an interval of 60, a backup 59 min 59 s old skips the
    // copy and one 60 min old does not; the default of 0 skips nothing. From 30 days on a copy is
    // made whatever the interval.
    if (Ticks(nowTicks) >= last && Ticks(nowTicks) - last < kTicksPerMonth &&
        (Ticks(nowTicks) - last) / kTicksPerMinute < interval) {
      return true;
    }
  }
  // 4.
  const size_t dot = name.rfind('.');
  // Without a dot, substr(0, npos) is the whole name and the extension becomes "ERR".
  const std::string stem = name.substr(0, dot);
  const std::string extension = dot != std::string::npos ? name.substr(dot + 1) : "ERR";
  SYSTEMTIME now = {};
  GetSystemTime(&now);
  const char* firstMaster = file->GetMasterCount() > 0 ? file->GetMasterName(0) : nullptr;
  const QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  const bool firstLoaded = firstMaster != nullptr && handler != nullptr && handler->LookupFileByName(firstMaster) != nullptr;
  char network[MAX_PATH * 2];
  if (firstLoaded) {
    // The first time in the name is the program's, in local time; the second is the moment of the
    // backup, in UTC.
    std::snprintf(network, sizeof(network), "%s%s_%s_%i-%i_%02ih%02im_%i-%i-%i_%02ih%02im%02is%03ims.%s", folder.c_str(),
                  stem.c_str(), firstMaster, build.wMonth, build.wDay, build.wHour, build.wMinute, now.wYear, now.wMonth,
                  now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds, extension.c_str());
  } else {
    std::snprintf(network, sizeof(network), "%s%s_%i-%i_%02ih%02im_%i-%i-%i_%02ih%02im%02is%03ims.%s", folder.c_str(),
                  stem.c_str(), build.wMonth, build.wDay, build.wHour, build.wMinute, now.wYear, now.wMonth, now.wDay,
                  now.wHour, now.wMinute, now.wSecond, now.wMilliseconds, extension.c_str());
  }
  char local[MAX_PATH * 2];
  std::snprintf(local, sizeof(local), "%s\\%s_%i-%i_%02ih%02im_%i-%i-%i_%02ih%02im%02is%03ims.%s", "Data\\CheckInBackup",
                stem.c_str(), build.wMonth, build.wDay, build.wHour, build.wMinute, now.wYear, now.wMonth, now.wDay,
                now.wHour, now.wMinute, now.wSecond, now.wMilliseconds, extension.c_str());
  // 5.
  if (master) WriteBackupTime(name, nowTicks.dwLowDateTime, nowTicks.dwHighDateTime, ini);
  // 6.
  char status[MAX_PATH + 64];
  std::snprintf(status, sizeof(status), "Backing up file '%s'...", name.c_str());
  SetStatusBarText(3, status);
  // Joined without a separator, so GetFolder has to end in one.
  const std::string source = std::string(file->GetFolder() != nullptr ? file->GetFolder() : "") + name;
  // The master's new time is already in the INI here, so another editor that asks during a long
  // copy finds it and, within the interval, skips its own.
  bool copied = CopyFileA(source.c_str(), network, FALSE) != FALSE;
  if (!copied) {
    // 8.
    ReportWarning(WarningCategory::MasterFile, "Could not create check-in backup file: \n\n'%s'", network);
    // The old time goes back so that a failed copy does not hold off the next attempt; if both
    // halves were 0, the file again counts as not backed up.
    if (master) WriteBackupTime(name, oldLow, oldHigh, ini);
  } else if (!master) {
    // 7. A plugin is kept locally as well.
    CreateDirectoryA("Data\\CheckInBackup", nullptr);
    // Reached only after the network copy succeeded. From here copied stands for both copies, so a
    // failed local one makes the result false.
    copied = CopyFileA(source.c_str(), local, FALSE) != FALSE;
    if (!copied) ReportWarning(WarningCategory::MasterFile, "Could not create local check-in backup file: \n\n'%s'", local);
  }
  std::snprintf(status, sizeof(status), "Backing up file '%s'...%s", name.c_str(), copied ? "Done" : "FAILED!");
  SetStatusBarText(3, status);
  return copied;
}
