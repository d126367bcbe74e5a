#pragma once
// The batch switches of the command line: the switch table, the argument
// slots, the parser that start-up calls, and the dispatcher that the main
// window runs at the end of the second half of start-up. A batch run shows
// no boxes and closes the editor when its process is done.

#include <cstdint>

namespace AutomatedProcesses {
constexpr int kSwitchCount = 10;
constexpr uint32_t kArgumentSize = 260;

// The switch text of bit i ("-OptimizeMasterFile" ...).
const char* GetSwitchName(int index);
// The text after switch i and its colon ("" when none).
const char* GetSwitchArgument(int index);
uint32_t GetSwitchWord();
bool IsBatchMode();
// True while RunAutomatedProcesses runs.
bool IsRunningAutomatedProcess();
// Clears the switch word, the slots and the batch flag (start-up and tests).
void Reset();
}  // namespace AutomatedProcesses

// Matches the start of text against the switch table (case-insensitive
// prefix, first match wins), records the switch and its ":" argument and
// sets the batch flag. True when a switch was given.
bool ParseCommandLineSwitch(const char* text);
// Runs the batch process of the given switch. True when a switch was given
// (the main window then closes itself), whatever the process's outcome.
bool RunAutomatedProcesses();
// "-Install": registers the flowchart control's module "FlowchartX32.dll"
// in the COM class table through its "DllRegisterServer"; a missing module
// or function is said in a box and counts as done. False when the
// registration itself failed.
bool RegisterFlowchartControl();
