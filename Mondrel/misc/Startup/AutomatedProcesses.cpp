/*
 * Runs the batch jobs named on the command line. ParseCommandLineSwitch records each known switch
 * as a bit and stores its argument in the slot of the same index; RunAutomatedProcesses then walks
 * the bits upwards, so jobs run in table order, not in the order typed. All jobs but the text
 * compile and the control registration are runner objects, which RunAutomatedProcess calls between
 * loading the named master and clearing the data. The bits, slots and flags are shared by the
 * whole file, so parsing has to be finished before the run starts.
 */
#include "Mondrel/misc/Startup/AutomatedProcesses.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Mondrel/QRNForms/Dialogue/DialogueFullExport.h"
#include "Mondrel/misc/DataDialog/ConsoleMasterOptimization.h"
#include "Mondrel/misc/LipSync/LipSynchManager.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Platform/Ole/OleClassTable.h"
#include "QRNShared/FaceGen/QXFaceGenManager.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "Platform/Win32/Win32Crt.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/misc/DelocalizationManager.h"
#include "QRNShared/misc/LocalizedString.h"
#include "QRNShared/misc/TagificationManager.h"
#include "QRNShared/misc/TextCompile.h"
#include "QRNShared/misc/TextExportManager.h"
#include "QXMain/MessageHandler.h"

namespace {

// A switch's position here is also its bit in g_switchWord, its slot in g_arguments and its case
// in RunAutomatedProcesses, so the order can't change in one place alone. "-ExportText" at index
// 6, for example, is bit 0x40.
const char* const kSwitches[AutomatedProcesses::kSwitchCount] = {
    "-OptimizeMasterFile", "-BuildShaderList", "-ExportDialogue",  "-GenerateLips",
    "-ExportFaceGenData",  "-TagifyMasterfile", "-ExportText",     "-CompileTextExport",
    "-DelocalizeMasterfile", "-Install",
};

char g_arguments[AutomatedProcesses::kSwitchCount][AutomatedProcesses::kArgumentSize];
uint32_t g_switchWord = 0;
// Switches whose argument did not fit its slot: refused when their turn comes.
uint32_t g_overlongArguments = 0;
bool g_batchMode = false;
bool g_running = false;

// ---- The runners: each does its work on the loaded master file ----

class IAutomatedProcessRunner {
 public:
  virtual ~IAutomatedProcessRunner() = default;
  virtual void Run() = 0;
};

// The master file the running process works on (set by RunAutomatedProcess).
QRNFile* g_currentMasterFile = nullptr;

// Removes duplicate references, writes the exterior cell positions and then
// makes the console copy without questions; the copy's failure is reported
// by the optimisation itself.
class MasterfileOptimizer : public IAutomatedProcessRunner {
 public:
  void Run() override {
    QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    if (handler == nullptr) return;
    handler->RemoveDuplicateReferences();
    handler->ExportExteriorCellPositions();
    OptimizeMasterFileForConsole(nullptr, g_currentMasterFile);
  }
};

class ShaderListBuilder : public IAutomatedProcessRunner {
 public:
  void Run() override {
    if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) handler->TestModels(false, true);
  }
};

// The dialogue of every quest of the loaded files, written without boxes.
class DialogueExporter : public IAutomatedProcessRunner {
 public:
  // Keeps the pointer without copying the name; it points into g_arguments, which outlives the
  // runner.
  explicit DialogueExporter(const char* name) : m_name(name) {}
  void Run() override {
    QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    // The name only decides whether the export runs at all; it isn't passed on to the writer.
    if (handler == nullptr || handler->LookupFileByName(m_name) == nullptr) return;
    DialogueFullExport::WriteDialogueExport(nullptr, nullptr, nullptr);
  }

 private:
  const char* m_name;
};

class LipGenerator : public IAutomatedProcessRunner {
 public:
  void Run() override { LipSynchManager::GenerateAllLipFiles(false); }
};

// The faces of the named master's NPCs (face models and TGA tints only: a
// batch run writes no DDS).
class FaceGenDataExporter : public IAutomatedProcessRunner {
 public:
  explicit FaceGenDataExporter(const char* name) : m_name(name) {}
  void Run() override {
    QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    QRNFile* file = handler != nullptr ? handler->LookupFileByName(m_name) : nullptr;
    if (file == nullptr) return;
    const std::vector<std::string> files = {file->GetFileName()};
    // Raised only after the file was found, so the early return above can't leave the flag set.
    QRNNPC::SetBatchRunInProgress(true);
    QXFaceGenManager::ExportFaceGenData(true, true, &files);
    QRNNPC::SetBatchRunInProgress(false);
  }

 private:
  const char* m_name;
};

class MasterfileTagifier : public IAutomatedProcessRunner {
 public:
  void Run() override { TagificationManager::GetSingleton().Run(); }
};

class MasterfileTextExporter : public IAutomatedProcessRunner {
 public:
  // The runner's whole work is End: RunTextExport calls Begin before the master is loaded, and
  // this call comes after the load.
  void Run() override { TextExportManager::GetSingleton().End(); }
};

class MasterfileDelocalizer : public IAutomatedProcessRunner {
 public:
  void Run() override { DelocalizationManager::GetSingleton().Run(); }
};

// Loads the named master with its masters, runs the runner on it and clears
// the data again. False, reported, when the name names no data file. With
// renderDevice the render window is opened first (a render device for the
// faces) and hidden again.
bool RunAutomatedProcess(IAutomatedProcessRunner& runner, const char* name, bool renderDevice = false) {
  if (renderDevice) {
    // SendMessageA returns only once the command has been handled, so the render window can be
    // looked up straight after it.
    SendMessageA(EditorStartupState::GetMainWindow(), WM_COMMAND, kCommandRenderWindow, 0);
    if (VLTRenderWindow* window = VLTRenderWindow::Get()) {
      if (window->GetWindow() != nullptr) ShowWindow(window->GetWindow(), SW_HIDE);
    }
  }
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  // A missing data handler, a null or empty name and an unknown file all end up as a null file;
  // the two warnings below only tell an empty name from the rest.
  QRNFile* file = handler != nullptr && name != nullptr && name[0] != '\0' ? handler->LookupFileByName(name) : nullptr;
  g_currentMasterFile = file;
  if (file == nullptr) {
    if (name != nullptr && name[0] != '\0') {
      ReportWarning(WarningCategory::MasterFile, "Could not get file pointer for %s, aborting automated process.", name);
    } else {
      ReportWarning(WarningCategory::MasterFile, "No masterfile specified, aborting automated process.");
    }
    // The runner has not run at this point, which is why callers that began a manager have to end
    // it when they get false.
    return false;
  }
  // LoadFiles is given no file name, so the master has to be selected before the call.
  file->SetSelected(true);
  handler->LoadFiles(false);
  runner.Run();
  handler->ClearData();
  // Dropped together with the loaded data, so no later job sees the previous master.
  g_currentMasterFile = nullptr;
  return true;
}

// The two switches that rewrite a master are refused while the master path
// points into the network share.
bool IsNetworkMasterPathLive() {
  const char* network = EditorShellSettings::sNetworkPath.GetString();
  const char* master = EditorShellSettings::sNetworkMasterPath.GetString();
  // An empty network path would match every master path, because a comparison over zero characters
  // is equal, so an unset path counts as not live.
  if (network == nullptr || master == nullptr || network[0] == '\0' || master[0] == '\0') return false;
  // A prefix test without regard to case: with the network path "N:\Data", a master path of
  // "n:\data\Master" counts as live.
  return _strnicmp(master, network, std::strlen(network)) == 0;
}

// The next token of text, in double quotes (blanks allowed) or up to the next
// character that is not printable; the text is cut in place. Null when none.
char* NextQuotedToken(char* text, char** next) {
  // For the text "a b" c, with the first part in quotes, the first call returns a b and sets next
  // just behind the closing quote. The second call skips the blank, returns c and leaves next on
  // the terminator, so a third call returns null.
  if (text == nullptr) {
    if (next != nullptr) *next = nullptr;
    return nullptr;
  }
  // The cast makes bytes from 0x80 up count as printable; as signed characters they would be
  // negative and would end a path at its first accented letter.
  auto isPrintable = [](char c) { return static_cast<unsigned char>(c) > ' ' && c != 0x7F; };
  char* start = nullptr;
  bool quoted = false;
  char* c = text;
  for (; *c != '\0'; ++c) {
    if (start == nullptr) {
      if (*c == '"') {
        quoted = true;
        start = c + 1;
        // An empty pair of quotes yields an empty string, not null, so callers have to check the
        // first character too. Stepping c forward makes the cut below fall on the closing quote.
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
  // At the end of the text nothing is cut and next stays on the terminator instead of moving past
  // it.
  if (*c != '\0') {
    *c = '\0';
    ++c;
  }
  if (next != nullptr) *next = c;
  return start;
}

void RunTagification(const char* name) {
  // Checked before Begin, so a refused run leaves the manager untouched.
  if (IsNetworkMasterPathLive()) {
    ReportWarning(WarningCategory::Default,
                  "Attempting to Tagify the live QDM, aborting. (need to remap sNetworkMasterPath)");
    return;
  }
  TagificationManager::GetSingleton().Begin(name);
  MasterfileTagifier runner;
  if (!RunAutomatedProcess(runner, name)) TagificationManager::GetSingleton().End();
}

void RunTextExport(const char* name) {
  TextExportManager::GetSingleton().Begin(name);
  MasterfileTextExporter runner;
  // End runs once either way: in the runner after a successful load, or here when the master could
  // not be loaded.
  if (!RunAutomatedProcess(runner, name)) TextExportManager::GetSingleton().End();
}

void RunTextCompile(const char* argument) {
  char text[AutomatedProcesses::kArgumentSize];
  // The words are cut in place, so the work is done on a copy; it has the size of an argument
  // slot, so a stored argument fits whole.
  std::snprintf(text, sizeof(text), "%s", argument != nullptr ? argument : "");
  // File name and language are plain blank-separated words; the paths may be quoted.
  auto nextWord = [](char*& cursor) -> char* {
    while (*cursor == ' ') ++cursor;
    if (*cursor == '\0') return nullptr;
    char* word = cursor;
    while (*cursor != '\0' && *cursor != ' ') ++cursor;
    // Steps past the blank it replaced, so the cursor is ready for the next word; at the end of
    // the text it stays on the terminator.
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
    // Stays null when no second path is given, which is allowed; the other three parts are
    // required.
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
  MasterfileDelocalizer runner;
  // As with the tagifier, End is called here only when the load failed and Run was never reached.
  if (!RunAutomatedProcess(runner, name)) DelocalizationManager::GetSingleton().End();
}

}  // namespace

namespace AutomatedProcesses {
const char* GetSwitchName(int index) { return index >= 0 && index < kSwitchCount ? kSwitches[index] : ""; }
const char* GetSwitchArgument(int index) {
  // An index outside the table gives an empty string, so the result is never null.
  return index >= 0 && index < kSwitchCount ? g_arguments[index] : "";
}
uint32_t GetSwitchWord() { return g_switchWord; }
bool IsBatchMode() { return g_batchMode; }
bool IsRunningAutomatedProcess() { return g_running; }
void Reset() {
  std::memset(g_arguments, 0, sizeof(g_arguments));
  g_switchWord = 0;
  g_overlongArguments = 0;
  g_batchMode = false;
}
}  // namespace AutomatedProcesses

// Takes one command-line word. "-GenerateLips:A.qdm" sets bit 3 and copies "A.qdm" to slot 3;
// without a colon the slot is left as it is.
bool ParseCommandLineSwitch(const char* text) {
  if (text == nullptr) return false;
  for (int i = 0; i < AutomatedProcesses::kSwitchCount; ++i) {
    const size_t length = std::strlen(kSwitches[i]);
    // Only the switch's own length is compared, without regard to case, and the first match wins.
    // A new switch that starts with the text of an earlier one would therefore be taken for the
    // earlier one.
    if (_strnicmp(text, kSwitches[i], length) != 0) continue;
    g_switchWord |= 1u << i;
    if (text[length] == ':') {
      // A cut master-file name or path would name another file: a too long one is refused, not cut.
      const char* argument = text + length + 1;
      // One character of the slot is kept for the terminator, so an argument of exactly
      // kArgumentSize - 1 characters still fits.
      if (std::strlen(argument) > AutomatedProcesses::kArgumentSize - 1) {
        g_overlongArguments |= 1u << i;
      } else {
        std::strcpy(g_arguments[i], argument);
      }
    }
    break;
  }
  if (g_switchWord != 0) g_batchMode = true;
  // Answers for all words parsed so far, so an unknown word after a valid switch still gives true.
  return g_switchWord != 0;
}

// False only when the registration function itself reports failure; a missing library or function
// shows a box and still gives true.
bool RegisterFlowchartControl() {
  HMODULE module = LoadLibraryA("FlowchartX32.dll");
  if (module == nullptr) {
    MessageBoxA(nullptr, "Could not find FlowchartX32.dll; scene and dialogue view editing will not be available.",
                "Error", MB_OK);
    return true;
  }
  const auto function = reinterpret_cast<OleRegisterFunction>(GetProcAddress(module, "DllRegisterServer"));
  if (function == nullptr) {
    MessageBoxA(nullptr, "Could not find registration function", "Error", MB_OK);
    FreeLibrary(module);
    return true;
  }
  const HRESULT result = function();
  // The library has to stay loaded until the function has returned; the result is a plain number
  // and outlives it.
  FreeLibrary(module);
  return !FAILED(result);
}

bool RunAutomatedProcesses() {
  if (g_switchWord == 0) return false;
  g_running = true;
  // Paired with the decrement after the loop. Refused jobs use continue and nothing in between
  // returns, so the count comes back to its old value.
  IncrementMessageBoxSuppressCount();
  for (int i = 0; i < AutomatedProcesses::kSwitchCount; ++i) {
    if ((g_switchWord & (1u << i)) == 0) continue;
    // Only this job is dropped; the switches after it still run.
    if ((g_overlongArguments & (1u << i)) != 0) {
      ReportWarning(WarningCategory::MasterFile,
                    "The argument of %s is longer than %u characters; the automated process was not run.",
                    kSwitches[i], AutomatedProcesses::kArgumentSize - 1);
      continue;
    }
    switch (i) {
      case 0: {
        // A localized master's strings keep their IDs through the load and the copies' saves.
        QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
        const QRNFile* file = handler != nullptr ? handler->LookupFileByName(g_arguments[0]) : nullptr;
        if (file != nullptr && file->IsLocalized()) {
          SetTagStringsOnLookup(true);
          SetSaveStringsAsIDs(true);
        }
        MasterfileOptimizer runner;
        RunAutomatedProcess(runner, g_arguments[0]);
        break;
      }
      case 1: {
        ShaderListBuilder runner;
        RunAutomatedProcess(runner, g_arguments[1]);
        break;
      }
      case 2: {
        DialogueExporter runner(g_arguments[2]);
        RunAutomatedProcess(runner, g_arguments[2]);
        break;
      }
      case 3: {
        LipGenerator runner;
        RunAutomatedProcess(runner, g_arguments[3]);
        break;
      }
      case 4: {
        FaceGenDataExporter runner(g_arguments[4]);
        // The only job that asks for the render window before its master is loaded.
        RunAutomatedProcess(runner, g_arguments[4], true);
        break;
      }
      case 5: RunTagification(g_arguments[5]); break;
      case 6: RunTextExport(g_arguments[6]); break;
      case 7: RunTextCompile(g_arguments[7]); break;
      case 8: RunDelocalization(g_arguments[8]); break;
      case 9: RegisterFlowchartControl(); break;
      default: break;
    }
  }
  DecrementMessageBoxSuppressCount();
  g_running = false;
  // True means that a switch was present, not that the jobs succeeded: a master that wasn't found
  // is reported as a warning and the result is still true.
  return true;
}
