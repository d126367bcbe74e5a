/*
 * Turns a command id or a feature text into one status bar sentence, and passes it to the warning
 * log the first time it is seen. Two sets, one keyed by command id and one by the finished
 * message, hold what was logged; the insert result decides whether to log, and the reset empties
 * both.
 */
#include "Mondrel/misc/MainWindow/CommandAvailability.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/MainWindow/MainWindowCommands.h"
#include "QXMain/MessageHandler.h"

void GetCommandNotAvailableText(uint32_t command, char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return;
  const MainCommandRow* row = FindMainCommandRow(command);
  const char* text = row != nullptr ? row->m_text : "";
  // The shortcut after the tab is not part of the name.
  const size_t length = std::strcspn(text, "\t");
  // An id without a table row, an empty text and a text that starts with a tab all end here. A
  // text "Save\tCtrl+S" has length 4 and gives "Save: not available yet".
  if (length == 0) {
    std::snprintf(buffer, size, "Command %u: not available yet", command);
  } else {
    std::snprintf(buffer, size, "%.*s: not available yet", static_cast<int>(length), text);
  }
}

namespace {
// The commands already written to the warning log for this main window.
std::set<uint32_t>& ReportedCommands() {
  static std::set<uint32_t> reported;
  return reported;
}
std::set<std::string>& ReportedFeatures() {
  static std::set<std::string> reported;
  return reported;
}
}  // namespace

void ReportCommandNotAvailable(uint32_t command) {
  char text[300];
  GetCommandNotAvailableText(command, text, sizeof(text));
  SetStatusBarText(3, text);
  if (ReportedCommands().insert(command).second) ReportWarning(WarningCategory::Editor, "%s", text);
}

void ReportFeatureNotAvailable(const char* text) {
  char message[300];
  std::snprintf(message, sizeof(message), "%s: not available yet", text != nullptr ? text : "");
  SetStatusBarText(3, message);
  if (ReportedFeatures().insert(message).second) ReportWarning(WarningCategory::Editor, "%s", message);
}

void ResetCommandAvailabilityReports() {
  ReportedCommands().clear();
  ReportedFeatures().clear();
}
