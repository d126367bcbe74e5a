#include "Mondrel/misc/Startup/AutomatedProcesses.h"

#include <cstdio>
#include <cstring>

#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/misc/Startup/FaceGenDataExporter.h"
#include "Platform/Win32/Win32Crt.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/misc/DelocalizationManager.h"
#include "QRNShared/misc/TagificationManager.h"
#include "QRNShared/misc/TextCompile.h"
#include "QRNShared/misc/TextExportManager.h"
#include "QXMain/MessageHandler.h"

namespace {

const char* const kSwitches[AutomatedProcesses::kSwitchCount] = {
    "-OptimizeMasterFile", "-BuildShaderList", "-ExportDialogue",  "-GenerateLips",
    "-ExportFaceGenData",  "-TagifyMasterfile", "-ExportText",     "-CompileTextExport",
    "-DelocalizeMasterfile", "-Install",
};

char g_arguments[AutomatedProcesses::kSwitchCount][AutomatedProcesses::kArgumentSize];
uint32_t g_switchWord = 0;
bool g_batchMode = false;
bool g_running = false;

// ---- The string-ID and text-export runners (switches 5 to 8) ----

// Loads the named master with its masters, runs run on it and clears the
// data again. False, reported, when the name names no data file.
bool RunOnMasterFile(const char* name, void (*run)()) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNFile* file = handler != nullptr && name != nullptr && name[0] != '\0' ? handler->LookupFileByName(name) : nullptr;
  if (file == nullptr) {
    if (name != nullptr && name[0] != '\0') {
      ReportWarning(WarningCategory::MasterFile, "Could not get file pointer for %s, aborting automated process.", name);
    } else {
      ReportWarning(WarningCategory::MasterFile, "No masterfile specified, aborting automated process.");
    }
    return false;
  }
  file->SetSelected(true);
  handler->LoadFiles(false);
  run();
  handler->ClearData();
  return true;
}

// The two switches that rewrite a master are refused while the master path
// points into the network share.
bool IsNetworkMasterPathLive() {
  const char* network = EditorShellSettings::sNetworkPath.GetString();
  const char* master = EditorShellSettings::sNetworkMasterPath.GetString();
  if (network == nullptr || master == nullptr || network[0] == '\0' || master[0] == '\0') return false;
  return _strnicmp(master, network, std::strlen(network)) == 0;
}

// The next token of text, in double quotes (blanks allowed) or up to the next
// character that is not printable; the text is cut in place. Null when none.
char* NextQuotedToken(char* text, char** next) {
  if (text == nullptr) {
    if (next != nullptr) *next = nullptr;
    return nullptr;
  }
  auto isPrintable = [](char c) { return static_cast<unsigned char>(c) > ' ' && c != 0x7F; };
  char* start = nullptr;
  bool quoted = false;
  char* c = text;
  for (; *c != '\0'; ++c) {
    if (start == nullptr) {
      if (*c == '"') {
        quoted = true;
        start = c + 1;
        if (*start == '\0' || *start == '"') {
          ++c;
          break;
        }
      } else if (isPrintable(*c)) {
        start = c;
      }
      continue;
    }
    if (*c == '"' || (!quoted && !isPrintable(*c))) break;
  }
  if (*c != '\0') {
    *c = '\0';
    ++c;
  }
  if (next != nullptr) *next = c;
  return start;
}

void TagifyMasterFile() { TagificationManager::GetSingleton().Run(); }
void CompleteTextExport() { TextExportManager::GetSingleton().End(); }
void DelocalizeMasterFile() { DelocalizationManager::GetSingleton().Run(); }

void RunTagification(const char* name) {
  if (IsNetworkMasterPathLive()) {
    ReportWarning(WarningCategory::Default,
                  "Attempting to Tagify the live QDM, aborting. (need to remap sNetworkMasterPath)");
    return;
  }
  TagificationManager::GetSingleton().Begin(name);
  if (!RunOnMasterFile(name, &TagifyMasterFile)) TagificationManager::GetSingleton().End();
}

void RunTextExport(const char* name) {
  TextExportManager::GetSingleton().Begin(name);
  if (!RunOnMasterFile(name, &CompleteTextExport)) TextExportManager::GetSingleton().End();
}

void RunTextCompile(const char* argument) {
  char text[AutomatedProcesses::kArgumentSize];
  std::snprintf(text, sizeof(text), "%s", argument != nullptr ? argument : "");
  // File name and language are plain blank-separated words; the paths may be quoted.
  auto nextWord = [](char*& cursor) -> char* {
    while (*cursor == ' ') ++cursor;
    if (*cursor == '\0') return nullptr;
    char* word = cursor;
    while (*cursor != '\0' && *cursor != ' ') ++cursor;
    if (*cursor == ' ') *cursor++ = '\0';
    return word;
  };
  char* cursor = text;
  char* fileName = nextWord(cursor);
  char* language = fileName != nullptr ? nextWord(cursor) : nullptr;
  char* exportPath = nullptr;
  char* backupPath = nullptr;
  if (language != nullptr) {
    char* next = nullptr;
    exportPath = NextQuotedToken(cursor, &next);
    if (exportPath != nullptr) backupPath = NextQuotedToken(next, &next);
  }
  if (fileName == nullptr || language == nullptr || exportPath == nullptr || exportPath[0] == '\0') {
    ReportWarning(WarningCategory::Default,
                  "Command-line parse error.  Usage: %s:<QDMFilename> <Language> <PathToTextExport> "
                  "[PathToBackupTextExport]",
                  "-CompileTextExport");
    return;
  }
  CompileTextExport(fileName, language, exportPath, backupPath);
}

void RunDelocalization(const char* name) {
  if (IsNetworkMasterPathLive()) {
    ReportWarning(WarningCategory::Default,
                  "Attempting to Delocalize the live QDM, aborting.  (need to remap sNetworkMasterPath)");
    return;
  }
  DelocalizationManager::GetSingleton().Begin(name);
  if (!RunOnMasterFile(name, &DelocalizeMasterFile)) DelocalizationManager::GetSingleton().End();
}

}  // namespace

namespace AutomatedProcesses {
const char* GetSwitchName(int index) { return index >= 0 && index < kSwitchCount ? kSwitches[index] : ""; }
const char* GetSwitchArgument(int index) {
  return index >= 0 && index < kSwitchCount ? g_arguments[index] : "";
}
uint32_t GetSwitchWord() { return g_switchWord; }
bool IsBatchMode() { return g_batchMode; }
bool IsRunningAutomatedProcess() { return g_running; }
void Reset() {
  std::memset(g_arguments, 0, sizeof(g_arguments));
  g_switchWord = 0;
  g_batchMode = false;
}
}  // namespace AutomatedProcesses

bool ParseCommandLineSwitch(const char* text) {
  if (text == nullptr) return false;
  for (int i = 0; i < AutomatedProcesses::kSwitchCount; ++i) {
    const size_t length = std::strlen(kSwitches[i]);
    if (_strnicmp(text, kSwitches[i], length) != 0) continue;
    g_switchWord |= 1u << i;
    if (text[length] == ':') {
      std::strncpy(g_arguments[i], text + length + 1, AutomatedProcesses::kArgumentSize - 1);
      g_arguments[i][AutomatedProcesses::kArgumentSize - 1] = '\0';
    }
    break;
  }
  if (g_switchWord != 0) g_batchMode = true;
  return g_switchWord != 0;
}

bool RunAutomatedProcesses() {
  if (g_switchWord == 0) return false;
  g_running = true;
  for (int i = 0; i < AutomatedProcesses::kSwitchCount; ++i) {
    if ((g_switchWord & (1u << i)) == 0) continue;
    switch (i) {
      case 4: FaceGenDataExporter::Run(g_arguments[4]); continue;
      case 5: RunTagification(g_arguments[5]); continue;
      case 6: RunTextExport(g_arguments[6]); continue;
      case 7: RunTextCompile(g_arguments[7]); continue;
      case 8: RunDelocalization(g_arguments[8]); continue;
      default: break;
    }
    // The runners behind the switches come with the tools that do the work;
    // until then the run says so instead of pretending to have done it.
    ReportWarning(WarningCategory::Default, "The batch process \"%s\" is not available in this editor.", kSwitches[i]);
  }
  g_running = false;
  return true;
}
