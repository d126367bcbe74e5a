/*
 * Connects the editor to the Windows shell and to its saved settings. It writes file associations
 * to the registry, keeps window rectangles in the preferences INI file, turns the start-up
 * settings into a cell, world space and camera position, and shows message boxes. Opening the
 * start cell builds on the settings reader, which in turn relies on the vector parser leaving its
 * output alone when the text is malformed. Saving and loading a window rectangle must agree on
 * section, key names and file, since nothing else links them.
 */
#include "Mondrel/misc/Startup/ShellServices.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32DesktopFileTypes.h"
#include "Platform/Win32/Win32Registry.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/FrameTimer.h"
#include "QXCore/QXStringUtilities.h"
#include "QXMain/MessageHandler.h"

namespace {

// Creates the key or opens an existing one; the null value name addresses the key's default value.
// A key that cannot be opened for writing is skipped silently, so registration carries on with the
// next one.
void SetDefaultValue(const char* key, const char* text) {
  HKEY handle = nullptr;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr) !=
      ERROR_SUCCESS) {
    return;
  }
  RegSetValueExA(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                 static_cast<DWORD>(std::strlen(text)));
  RegCloseKey(handle);
}

void GetPreferencesPath(char* out, uint32_t size) {
  // The leading ".\" matters: the profile functions look for a bare file name in the Windows
  // directory, while this form points at the current folder.
  std::snprintf(out, size, ".\\%s", EditorStartupState::GetApplicationName(4));
}

}  // namespace

// Takes the program path off the front of a command line. A quoted path runs to the closing quote,
// so "C:\My Tools\ed.exe" a.nif yields C:\My Tools\ed.exe; an unquoted one ends at the first
// space. One byte is kept for the terminator, so longer paths are cut at size - 1 characters.
void GetExecutablePathFromCommandLine(const char* commandLine, char* out, uint32_t size) {
  out[0] = '\0';
  if (commandLine == nullptr || size == 0) return;
  uint32_t used = 0;
  if (commandLine[0] == '"') {
    for (const char* at = commandLine + 1; *at != '\0' && *at != '"' && used + 1 < size; ++at) out[used++] = *at;
  } else {
    for (const char* at = commandLine; *at != '\0' && *at != ' ' && used + 1 < size; ++at) {
      if (*at != '"') out[used++] = *at;
    }
  }
  out[used] = '\0';
}

// Each call writes the extension, the program ID's description and one subkey. For .qdm with the
// icon suffix, .qdm points to VLT.Master, and VLT.Master\DefaultIcon receives the executable path
// followed by ",0".
void RegisterShellFileType(const char* extension, const char* progID, const char* description,
                           const char* valueSuffix, const char* keySuffix, const char* verb) {
  SetDefaultValue(extension, progID);
  SetDefaultValue(progID, description);
  char value[600];
  // The path takes at most 260 characters, which leaves at least 340 bytes of the buffer for the
  // suffix.
  GetExecutablePathFromCommandLine(GetCommandLineA(), value, 261);
  const size_t length = std::strlen(value);
  CopyString(value + length, static_cast<uint32_t>(sizeof(value) - length), valueSuffix);
  char key[300];
  std::snprintf(key, sizeof(key), "%s%s", progID, keySuffix);
  SetDefaultValue(key, value);
  // The default value of the shell key names the verb used when a file is opened, such as View for
  // .nif. Icon registrations pass null and leave it untouched.
  if (verb != nullptr) {
    std::snprintf(key, sizeof(key), "%s\\shell", progID);
    SetDefaultValue(key, verb);
  }
}

void RegisterShellFileTypes() {
  RegisterShellFileType(".qdm", "VLT.Master", "Zorvik Master Data File", ",0", "\\DefaultIcon", nullptr);
  RegisterShellFileType(".qdm", "VLT.Master", "Zorvik Master Data File", " \"%1\"", "\\shell\\Edit\\command", "编辑");
  RegisterShellFileType(".qdp", "VLT.Plugin", "Zorvik Plugin Data File", ",0", "\\DefaultIcon", nullptr);
  RegisterShellFileType(".qdp", "VLT.Plugin", "Zorvik Plugin Data File", " \"%1\"", "\\shell\\Edit\\command", "编辑");
  RegisterShellFileType(".nif", "VLT.ArtFile", "Zorvik Art File", ",0", "\\DefaultIcon", nullptr);
  RegisterShellFileType(".nif", "VLT.ArtFile", "Zorvik Art File", " \"%1\"", "\\shell\\View\\command", "View");
  RegisterDesktopFileTypes();
}

bool RegisterDesktopFileTypes() {
  // The desktop starts the program from anywhere: its absolute path, not the command line's.
  char program[4096] = "";
  const DWORD length = GetModuleFileNameA(nullptr, program, sizeof(program));
  // On truncation the call returns the buffer size, so a length that reaches it means an
  // incomplete path and is refused along with failure.
  if (length == 0 || length >= sizeof(program)) return false;
  return Win32RegisterDesktopFileTypes("tarnwick", EditorStartupState::GetApplicationName(0), program,
                                       {{".qdm", "application/x-vlt-master", "Zorvik Master Data File"},
                                        {".qdp", "application/x-vlt-plugin", "Zorvik Plugin Data File"},
                                        {".nif", "application/x-vlt-art", "Zorvik Art File"}});
}

void SaveWindowPlacement(HWND window, const char* name) {
  if (window == nullptr) return;
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof(placement);
  if (!GetWindowPlacement(window, &placement)) return;
  char className[256] = "";
  // An unnamed window is filed under its class name. The loader has no such fallback, so its
  // caller must pass that class name itself.
  if (name == nullptr || name[0] == '\0') {
    GetClassNameA(window, className, sizeof(className));
    name = className;
  }
  char path[300];
  GetPreferencesPath(path, sizeof(path));
  // This is the restored rectangle, so a maximised or minimised window saves its normal size. Left
  // 100 and right 900 are stored as X 100 and W 800.
  const RECT& r = placement.rcNormalPosition;
  const int values[4] = {r.left, r.top, r.right - r.left, r.bottom - r.top};
  const char* const suffixes[4] = {"X", "Y", "W", "H"};
  for (int i = 0; i < 4; ++i) {
    char key[300];
    char text[32];
    std::snprintf(key, sizeof(key), "%s %s", name, suffixes[i]);
    std::snprintf(text, sizeof(text), "%d", values[i]);
    WritePrivateProfileStringA("常规", key, text, path);
  }
}

bool LoadWindowPlacement(const char* name, int* rectangle) {
  if (rectangle == nullptr) return false;
  char path[300];
  GetPreferencesPath(path, sizeof(path));
  const char* const suffixes[4] = {"X", "Y", "W", "H"};
  for (int i = 0; i < 4; ++i) {
    char key[300];
    std::snprintf(key, sizeof(key), "%s %s", name != nullptr ? name : "", suffixes[i]);
    rectangle[i] = static_cast<int>(GetPrivateProfileIntA("常规", key, 0, path));
  }
  // Missing keys read as 0, so a window that was never saved fails here. The rectangle has been
  // overwritten by then, and callers must not use it after false.
  if (rectangle[2] == 0 || rectangle[3] == 0) return false;
  // A 10 by 10 square at the saved corner selects the monitor, the nearest one if the corner is
  // off every screen. With X saved as -1900 and only a monitor whose work area starts at 0, X is
  // raised to 0.
  RECT corner = {rectangle[0], rectangle[1], rectangle[0] + 10, rectangle[1] + 10};
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  if (GetMonitorInfoA(MonitorFromRect(&corner, MONITOR_DEFAULTTONEAREST), &info)) {
    if (rectangle[0] < info.rcWork.left) rectangle[0] = info.rcWork.left;
    if (rectangle[1] < info.rcWork.top) rectangle[1] = info.rcWork.top;
  }
  return true;
}

// Works on a copy because the commas are overwritten with terminators. Text with fewer than two
// commas leaves out unchanged, so callers fill in defaults first; a part that is not a number
// becomes 0.
void ParseVectorText(const char* text, float* out) {
  char buffer[512];
  CopyString(buffer, sizeof(buffer), text != nullptr ? text : "");
  char* first = std::strchr(buffer, ',');
  if (first == nullptr) return;
  char* second = std::strchr(first + 1, ',');
  if (second == nullptr) return;
  *first = '\0';
  *second = '\0';
  out[0] = static_cast<float>(std::atof(buffer));
  out[1] = static_cast<float>(std::atof(first + 1));
  out[2] = static_cast<float>(std::atof(second + 1));
}

// Each output is optional and skipped when null. An ID that finds no form, or one of another type,
// gives null, which also keeps the downcast valid.
void ReadStartCellSettings(QRNObjectCELL** cell, QRNWorldSpace** worldSpace, float* position, float* axes) {
  if (cell != nullptr) {
    QRNForm* form = QRNForm::LookupByID(EditorShellSettings::uEditorStartInteriorID.GetUnsigned());
    *cell = form != nullptr && form->GetFormType() == kFormTypeCELL ? static_cast<QRNObjectCELL*>(form) : nullptr;
  }
  if (worldSpace != nullptr) {
    QRNForm* form = QRNForm::LookupByID(EditorShellSettings::uEditorStartWorldSpaceID.GetUnsigned());
    *worldSpace =
        form != nullptr && form->GetFormType() == kFormTypeWRLD ? static_cast<QRNWorldSpace*>(form) : nullptr;
  }
  if (position != nullptr) {
    position[0] = position[1] = position[2] = 0.0f;
    const char* text = EditorShellSettings::sEditorStartingPos.GetString();
    if (text == nullptr || text[0] == '\0') {
      // Only an empty setting gives the height of 16384; malformed text leaves the position at the
      // origin.
      position[2] = 16384.0f;
    } else {
      ParseVectorText(text, position);
    }
  }
  if (axes != nullptr) {
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Identity is what a malformed row falls back to, while an empty row takes its entry from
    // defaults. Bad text in row 1 therefore leaves (0,1,0), and an empty one gives (0,0,1).
    std::memcpy(axes, identity, sizeof(identity));
    const Setting* rows[3] = {&EditorShellSettings::sEditorStartingDir0, &EditorShellSettings::sEditorStartingDir1,
                              &EditorShellSettings::sEditorStartingDir2};
    const float defaults[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    for (int row = 0; row < 3; ++row) {
      const char* text = rows[row]->GetString();
      if (text == nullptr || text[0] == '\0') {
        std::memcpy(axes + 3 * row, defaults[row], sizeof(defaults[row]));
      } else {
        ParseVectorText(text, axes + 3 * row);
      }
    }
  }
}

void OpenStartCell(QRNObjectCELL** cellOut, float* position) {
  QRNObjectCELL* cell = nullptr;
  QRNWorldSpace* worldSpace = nullptr;
  ReadStartCellSettings(&cell, &worldSpace, position, nullptr);
  QRN* world = QRN::GetSingletonOrNull();
  VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  if (cell != nullptr) {
    if (cell->IsInterior() && world != nullptr) world->SetInteriorCell(cell, position);
    if (cellOut != nullptr) *cellOut = cell;
    // The render window shows it and puts its camera above it.
    if (renderWindow != nullptr) renderWindow->ShowCell(cell, true);
  } else {
    QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    // The first world space is set before the configured one, so it remains in place when the
    // setting names no valid world space.
    if (world != nullptr && handler != nullptr && handler->GetFormCount(kFormTypeWRLD) > 0) {
      world->SetWorldSpace(static_cast<QRNWorldSpace*>(handler->GetFormAt(kFormTypeWRLD, 0)), true);
    }
    if (world != nullptr && worldSpace != nullptr) world->SetWorldSpace(worldSpace, true);
    if (renderWindow != nullptr) renderWindow->PlaceCamera(position);
  }
  if (world != nullptr) world->SetExteriorCentre(position, false);
}

int ShowEditorMessageBox(const char* text, const char* caption, uint32_t type) {
  // Blocked boxes are answered before the timer is paused, so this return needs no Resume. Ignore
  // answers abort/retry/ignore boxes and Yes answers every other type, even a plain OK box.
  if (EditorShellSettings::bBlockMessageBoxes.GetBool()) {
    return (type & MB_TYPEMASK) == MB_ABORTRETRYIGNORE ? IDIGNORE : IDYES;
  }
  // The engine stands still while the box waits for its answer.
  GetFrameTimer().Pause();
  const bool yesNoCancel = (type & MB_TYPEMASK) == MB_YESNOCANCEL;
  if (yesNoCancel) {
    InstallYesToAllHook();
    // The modality bits are swapped and the rest of the type is kept: 0x1003 becomes 0x2003.
    if (type & MB_SYSTEMMODAL) type = (type & ~static_cast<uint32_t>(MB_SYSTEMMODAL)) | MB_TASKMODAL;
  }
  HWND owner = nullptr;
  // The main window owns the box only for calls on its own thread; other threads, and top-most
  // warnings, get a box without an owner.
  if (!EditorShellSettings::bTopMostWarnings.GetBool() && GetCurrentThreadId() == EditorStartupState::GetUIThreadId()) {
    owner = EditorStartupState::GetMainWindow();
  }
  int answer = MessageBoxA(owner, text, caption, type);
  if (yesNoCancel) RemoveYesToAllHook();
  GetFrameTimer().Resume();
  // Retry is folded into Ignore, so callers never receive IDRETRY and need no retry loop.
  if (answer == IDRETRY) answer = IDIGNORE;
  return answer;
}

namespace {

// The answer texts of the message boxes.
constexpr GameSettingTableEntry kMessageBoxGameSettings[] = {
    TextGameSetting("sYesText", "Yes"),
    TextGameSetting("sNoText", "No"),
    TextGameSetting("sYesToAllText", "Yes to All"),
    TextGameSetting("sAbortText", "Abort"),
    TextGameSetting("sRetryText", "Retry"),
    TextGameSetting("sIgnoreText", "Ignore"),
    TextGameSetting("sOKText", "OK"),
    TextGameSetting("sContinueText", "Continue Running Executable?"),
};
static_assert(IsGameSettingTableSound(kMessageBoxGameSettings));

}  // namespace

// The span refers to a table with static storage, so it stays valid for the whole run.
std::span<const GameSettingTableEntry> MessageBoxGameSettings() { return kMessageBoxGameSettings; }
