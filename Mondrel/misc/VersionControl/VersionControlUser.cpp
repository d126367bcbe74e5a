/*
 * Keeps a table of 256 version-control users backed by one section of the network INI, and
 * supplies the date and slot parts of the stamps. Constructing the own user finds or claims its
 * slot in the INI, reloads entries 1 to 255 and sets the two date bytes that every later stamp
 * reads. The own user sits in entry 0 and takes the other entries with it when destroyed, so it is
 * created and destroyed through the static methods. The start-up check at the end settles the
 * network path on which the INI access depends.
 */
#include "Mondrel/misc/VersionControl/VersionControlUser.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QXCore/QXStringUtilities.h"
#include "QXMain/MessageHandler.h"

namespace {

// The section maps both ways: a slot number as key gives a name, and a name as key gives its slot
// number.
constexpr const char* kUsedSection = "已用";
constexpr uint32_t kRegionSlot = 255;

// Owns its entries. Entry 0 is the own user under whatever slot it holds, so the same name can
// also appear as a second object at that slot.
VersionControlUser* g_users[256] = {};
// Both bytes stay 0 until a user is constructed by name or SetStampDate is called.
uint8_t g_stampDay = 0;
uint8_t g_stampMonthCount = 0;

// Null becomes an empty string, so the result can be passed on without a test. The length + 1
// carries the terminator along; the destructor frees the copy with delete[].
char* CopyName(const char* name) {
  const size_t length = std::strlen(name != nullptr ? name : "");
  char* copy = new char[length + 1];
  std::memcpy(copy, name != nullptr ? name : "", length + 1);
  return copy;
}

// Splits the stamp into its two low bytes: 0x4B0F gives day 15 (0x0F) and month count 75 (0x4B).
void ComputeTodayStamp() {
  const uint32_t today = QRNVersionControlServices::GetLocalDateStamp();
  g_stampDay = static_cast<uint8_t>(today);
  g_stampMonthCount = static_cast<uint8_t>(today >> 8);
}

}  // namespace

void GetNetworkINIPath(char* out, uint32_t size) {
  std::snprintf(out, size, "%s\\MondrelNetwork.ini", EditorShellSettings::sNetworkPath.GetString());
}

// Touches neither the INI nor the table, which lets LoadUserSlots build entries without starting
// another load.
VersionControlUser::VersionControlUser(uint8_t slot, const char* name) : m_slot(slot), m_name(CopyName(name)) {}

// The slot stays 0 when version control is off, the network path is empty or no slot is free.
VersionControlUser::VersionControlUser(const char* name) : m_name(CopyName(name)) {
  if (QRNLoadSettings::bUseVersionControl.GetBool()) {
    const char* networkPath = EditorShellSettings::sNetworkPath.GetString();
    if (networkPath == nullptr || networkPath[0] == '\0') {
      ReportWarning(WarningCategory::MasterFile, "[General] sNetwork Path needs to be set in file :\r\n\r\n%s.",
                    ".\\VardelEditorPrefs.ini");
    } else {
      char path[600];
      GetNetworkINIPath(path, sizeof(path));
      uint32_t slot = GetPrivateProfileIntA(kUsedSection, m_name, 0, path);
      // Only the low byte fits in m_slot, so a stored 256 counts as no slot, just like a missing
      // key.
      if ((slot & 0xFF) == 0) {
        // The first free slot; 255 belongs to the region generator.
        for (slot = 1; slot < kRegionSlot; ++slot) {
          char key[16];
          char value[32];
          std::snprintf(key, sizeof(key), "%u", slot);
          GetPrivateProfileStringA(kUsedSection, key, "", value, sizeof(value), path);
          if (value[0] != '\0') continue;
          // Both directions are written: the name key finds the slot at the next start, the number
          // key lets LoadUserSlots find the name.
          WritePrivateProfileStringA(kUsedSection, key, m_name, path);
          WritePrivateProfileStringA(kUsedSection, m_name, key, path);
          break;
        }
        // The loop reaches 255 only when it ended without a break, that is, with slots 1 to 254
        // all taken.
        if (slot >= kRegionSlot) {
          slot = 0;
          ReportWarning(WarningCategory::MasterFile, "All the user slots are filled in %s.", path);
        }
      }
      m_slot = static_cast<uint8_t>(slot);
    }
    // Runs after the claim so that a slot taken just now is in the table too.
    LoadUserSlots();
  }
  ComputeTodayStamp();
}

// Only the own user passes the test below. The entries it deletes run this same destructor, fail
// the test and free just their names.
VersionControlUser::~VersionControlUser() {
  delete[] m_name;
  if (g_users[0] == this) {
    g_users[0] = nullptr;
    for (uint32_t slot = 1; slot < 256; ++slot) {
      delete g_users[slot];
      g_users[slot] = nullptr;
    }
  }
}

VersionControlUser* VersionControlUser::GetOwnUser() { return g_users[0]; }

// The earlier user must go first: its destructor clears entries 1 to 255, which would wipe the
// table the new constructor has just loaded. Until that constructor returns, GetOwnUser gives
// null.
VersionControlUser* VersionControlUser::CreateOwnUser(const char* name) {
  DestroyOwnUser();
  g_users[0] = new VersionControlUser(name);
  return g_users[0];
}

void VersionControlUser::DestroyOwnUser() { delete g_users[0]; }

VersionControlUser* VersionControlUser::GetUser(uint32_t slot) { return slot < 256 ? g_users[slot] : nullptr; }

uint8_t VersionControlUser::GetStampDay() { return g_stampDay; }
uint8_t VersionControlUser::GetStampMonthCount() { return g_stampMonthCount; }

uint32_t VersionControlUser::GetStampDate() { return g_stampDay | uint32_t(g_stampMonthCount) << 8; }

// Reads fixed positions without checking them, so month and day need two digits. "03/15/09" gives
// month 3, day 15 and year digit 9, since only the last digit of the year is used.
void VersionControlUser::ComputeDateStamp(const char* date, uint8_t* day, uint8_t* monthCount) {
  const int month = (date[0] - '0') * 10 + (date[1] - '0');
  const int dayOfMonth = (date[3] - '0') * 10 + (date[4] - '0');
  const uint32_t stamp = QRNVersionControlServices::MakeDateStamp(uint32_t(month), uint32_t(dayOfMonth),
                                                                 uint32_t(date[7] - '0'));
  *day = static_cast<uint8_t>(stamp);
  *monthCount = static_cast<uint8_t>(stamp >> 8);
}

void VersionControlUser::SetStampDate(const char* date) { ComputeDateStamp(date, &g_stampDay, &g_stampMonthCount); }

// Replaces every object in entries 1 to 255, so pointers from GetUser must not be kept across a
// call. Entry 0 is left alone.
void LoadUserSlots() {
  char path[600];
  GetNetworkINIPath(path, sizeof(path));
  for (uint32_t slot = 1; slot < kRegionSlot; ++slot) {
    delete g_users[slot];
    g_users[slot] = nullptr;
    char key[16];
    char value[260];
    std::snprintf(key, sizeof(key), "%u", slot);
    GetPrivateProfileStringA(kUsedSection, key, "", value, sizeof(value), path);
    if (value[0] != '\0') g_users[slot] = new VersionControlUser(static_cast<uint8_t>(slot), value);
  }
  // The region entry comes from the code, not from the INI, and exists after every load.
  delete g_users[kRegionSlot];
  g_users[kRegionSlot] = new VersionControlUser(static_cast<uint8_t>(kRegionSlot), "Region System");
}

// Slot 0 is answered before the table is read, because entry 0 holds the own user and would give
// that name instead of "NONE".
const char* GetUserSlotName(uint32_t slot) {
  if (slot == 0) return "NONE";
  if (slot == kRegionSlot) return "the Region system";
  if (slot < 256 && g_users[slot] != nullptr) return g_users[slot]->GetName();
  return "UNKNOWN";
}

// With day 15, month count 75, slot 7 and a previous stamp of 0x05030A11 the result is 0x07034B0F:
// only the 03 survives.
uint32_t MakeFormStamp(const VersionControlUser* user, uint32_t previousStamp) {
  return QRNVersionControlServices::ComposeFormStamp(VersionControlUser::GetStampDate(), previousStamp,
                                                     user != nullptr ? user->GetSlot() : 0);
}

uint32_t MakeUserStamp(const VersionControlUser* user) { return MakeSlotStamp(user != nullptr ? user->GetSlot() : 0); }

uint32_t MakeSlotStamp(uint8_t slot) {
  return QRNVersionControlServices::ComposeUserStamp(VersionControlUser::GetStampDate(), slot);
}

// A path already set lets version control start without questions. Without version control the
// user is asked only when the INI lists them with a slot.
bool CheckVersionControlNetworkLocation() {
  const bool versionControl = QRNLoadSettings::bUseVersionControl.GetBool();
  const char* networkPath = EditorShellSettings::sNetworkPath.GetString();
  const bool havePath = networkPath != nullptr && networkPath[0] != '\0';
  if (versionControl && havePath) return true;
  if (versionControl) {
    char folder[260];
    // Left only by cancelling the first box, which stops start-up, or with folder filled; every
    // rejected choice asks again.
    while (true) {
      if (MessageBoxA(nullptr,
                      "Version control is enabled. A network location must be selected to proceed.\r\n\r\nSelect "
                      "OK to locate a MondrelNetwork.ini file and continue.",
                      "Continue?", MB_OKCANCEL) == IDCANCEL) {
        MessageBoxA(nullptr,
                    "Version control can be disabled by setting bUseVersionControl to 0 in the Mondrel.ini file.", "",
                    MB_OK);
        return false;
      }
      char chosen[260] = "";
      // The file dialog's filter list ends with two nulls; the second is the literal's own
      // terminator.
      static const char kFilter[] = "Mondrel Network INI\0MondrelNetwork.ini\0";
      if (!QRNDialog::ShowFileDialog(EditorStartupState::GetMainWindow(), "", kFilter,
                                     "Select MondrelNetwork.INI File", "ini", nullptr, 0, false, chosen,
                                     sizeof(chosen), nullptr) ||
          chosen[0] == '\0') {
        continue;
      }
      // Makes the search below independent of case; the stored folder is lower case as a result.
      for (char* at = chosen; *at != '\0'; ++at) *at = static_cast<char>(std::tolower(static_cast<unsigned char>(*at)));
      // Cutting the text at the file name leaves the folder with its trailing backslash:
      // "\\server\share\mondrelnetwork.ini" becomes "\\server\share\".
      char* name = std::strstr(chosen, "mondrelnetwork.ini");
      if (name == nullptr) {
        MessageBoxA(nullptr, "Invalid file selected. Please select the MondrelNetwork.ini file.", "Invalid file",
                    MB_OK);
        continue;
      }
      *name = '\0';
      // A colon in second place means a drive letter, which may stand for another place on another
      // machine.
      if (chosen[0] != '\0' && chosen[1] == ':') {
        MessageBoxA(nullptr,
                    "Only full paths are allowed. Please select the file through a network path that includes the "
                    "machine name.",
                    "Invalid path", MB_OK);
        continue;
      }
      CopyString(folder, sizeof(folder), chosen);
      break;
    }
    char path[600];
    EditorShellSettings::sNetworkPath.SetString(folder);
    // The folder still ends in a backslash, so the subfolder names follow it directly.
    std::snprintf(path, sizeof(path), "%sData\\", folder);
    EditorShellSettings::sNetworkMasterPath.SetString(path);
    std::snprintf(path, sizeof(path), "%sVersionBackup\\", folder);
    EditorShellSettings::sNewVersionBackupPath.SetString(path);
    return true;
  }
  if (havePath) {
    char path[600];
    GetNetworkINIPath(path, sizeof(path));
    if (GetPrivateProfileIntA(kUsedSection, EditorStartupState::GetUserName(), 0, path) != 0) {
      if (MessageBoxA(nullptr, "Version control is currently disabled. Would you like to continue without version "
                               "control?",
                      "Continue?", MB_YESNO) == IDNO) {
        MessageBoxA(nullptr,
                    "Version control can be enabled by setting bUseVersionControl to 1 in the Mondrel.ini file.", "",
                    MB_OK);
        return false;
      }
    }
  }
  return true;
}
