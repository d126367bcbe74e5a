// QRNQuest: the stages tab's export of the quest's stage log texts into a
// text file of its own, for reading.

#include <cstdio>
#include <string>

#include "Platform/Win32/Win32.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/FileIO/DataHandlerEditorHooks.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStage.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStageItem.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr int kStatusPart = 0;

}  // namespace

// Writes one line for each stage item, so a stage without items adds none. False means cancelled
// at the first question or failed.
bool QRNQuest::ExportStagesToFile(HWND owner) const {
  char path[300];
  // A relative name, so the file lands in the process's current directory.
  std::snprintf(path, sizeof path, "questStageExport_%s.txt", GetFormEditorID());
  char question[400];
  std::snprintf(question, sizeof question, "Quest stage export will be saved to:\n\n\t%s", path);
  if (MessageBoxA(owner, question, "Export Quest Stages", MB_OKCANCEL) == IDCANCEL) return false;
  // Opening for reading serves as the test for existence. The handle is closed before the removal
  // below, as Windows would refuse to delete a file still open here.
  if (std::FILE* existing = std::fopen(path, "rb")) {
    std::fclose(existing);
    if (MessageBoxA(owner, "Quest stage export file already exists.  Overwrite?", "警告", MB_YESNO | MB_ICONQUESTION) !=
        IDYES) {
      // Declining to overwrite counts as handled, not as a failure, and leaves the old file as it
      // was.
      return true;
    }
    if (std::remove(path) != 0) {
      ReportWarning(WarningCategory::Quests, "Unable to complete operation due to failure removing previous file.");
      return false;
    }
  }
  // Binary mode keeps the "\r\n" written below as it is; text mode on Windows would turn it into
  // "\r\r\n".
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  bool written = true;
  for (const auto& stage : m_stages) {
    char status[64];
    std::snprintf(status, sizeof status, "Exporting stage %d", int(stage->GetIndex()));
    DataHandlerEditorHooks::SetStatusBarText(kStatusPart, status);
    for (uint32_t i = 0; written && i < stage->GetItemCount(); ++i) {
      const QRNQuestStageItem* item = stage->GetItem(i);
      const char* log = item->GetLogText().GetText();
      // Stage 10 with the log text Find the key gives 10, a tab, the text and a tab, then each
      // condition with a space before it. A null text leaves its column empty.
      std::string line = std::to_string(int(stage->GetIndex())) + "\t" + (log != nullptr ? log : "") + "\t";
      for (const QRNConditionItem& condition : item->GetConditions().GetItems()) {
        line += " ";
        condition.BuildText(line, 0xFFFFFFFFu);
      }
      line += "\r\n";
      written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    }
    if (!written) break;
  }
  // Closing flushes buffered data, so a full disk may show up only here; the file counts as
  // written only if this succeeds too.
  if (std::fclose(file) != 0) written = false;
  if (!written) return false;
  DataHandlerEditorHooks::SetStatusBarText(kStatusPart, "Exporting quest stages...Done!");
  return true;
}
