/*
 * Collects batch switches from command-line texts and then walks through them.
 * ParseCommandLineSwitch sets a bit for a recognised switch in a shared word and keeps the text
 * after a colon in the slot of the same index. RunAutomatedProcesses reads that word, reports a
 * warning for each set bit and leaves the word as it was, so parsing has to come first. Reset
 * clears what parsing collected.
 */
#include "Mondrel/misc/AutomatedProcesses.h"

#include <cstring>

#include "Platform/Win32/Win32Crt.h"
#include "QXMain/MessageHandler.h"

namespace {

// The position here is both the bit number in g_switchWord and the slot in g_arguments, so
// reordering renumbers the bits.
const char* const kSwitches[AutomatedProcesses::kSwitchCount] = {
    "-OptimizeMasterFile", "-BuildShaderList", "-ExportDialogue",  "-GenerateLips",
    "-ExportFaceGenData",  "-TagifyMasterfile", "-ExportText",     "-CompileTextExport",
    "-DelocalizeMasterfile", "-Install",
};

char g_arguments[AutomatedProcesses::kSwitchCount][AutomatedProcesses::kArgumentSize];
uint32_t g_switchWord = 0;
bool g_batchMode = false;
bool g_running = false;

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
    // "-ExportDialogue:abc" matches index 2: the word gains 4 and slot 2 holds "abc".
    g_switchWord |= 1u << i;
    if (text[length] == ':') {
      std::strncpy(g_arguments[i], text + length + 1, AutomatedProcesses::kArgumentSize - 1);
      // strncpy writes no terminator when the argument fills the slot; longer text is cut.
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
    // The runners behind the switches come with the tools that do the work;
    // until then the run says so instead of pretending to have done it.
    ReportWarning(WarningCategory::Default, "The batch process \"%s\" is not available in this editor.", kSwitches[i]);
  }
  g_running = false;
  return true;
}
