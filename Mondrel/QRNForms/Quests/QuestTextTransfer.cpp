/*
 * Carries quest stage and objective texts out to tab-separated files and back. A command goes
 * through Run, which hands the file dialog the function that writes or reads the chosen path.
 * Writing walks the data handler's quests and gives each to a line producer; reading gives each
 * line to an apply function, which finds the quest by its form ID and then the stage or objective
 * by its index. Producers and apply functions must agree on the order of the fields, because an
 * import picks them by number.
 */
#include "Mondrel/QRNForms/Quests/QuestTextTransfer.h"

#include <cstdlib>

#include "Mondrel/QRNForms/Dialogue/DialogueTextExport.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QRNQuestObjective.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStage.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStageItem.h"
#include "QRNShared/misc/FormTextLineFile.h"
#include "QRNShared/misc/TextExportTokens.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr int kStatusPart = 0;
constexpr size_t kIDPrefixLength = 8;  // "FormID: "

// A null or empty editor ID is written as one space. The column is there for the reader of the
// file; the import takes nothing from it.
const char* EditorIDOrSpace(const QRNQuest* quest) {
  const char* editorID = quest->GetFormEditorID();
  return editorID != nullptr && editorID[0] != '\0' ? editorID : " ";
}

// A line with too few fields reads as if the missing ones were empty, so Number gives 0 for them.
// The empty string is static because a reference to it is returned.
const std::string& Field(const std::vector<std::string>& fields, size_t index) {
  static const std::string empty;
  return index < fields.size() ? fields[index] : empty;
}

// Parsing stops at the first character that is not a digit: "12x" gives 12, and a field without a
// leading number gives 0.
int32_t Number(const std::string& field) { return int32_t(std::strtol(field.c_str(), nullptr, 10)); }

// The quest a line names ("Importing quest %08X" on the status bar); null, reported, when none.
QRNQuest* QuestOfLine(const std::vector<std::string>& fields, uint32_t& questID) {
  // Needs at least one field; both apply functions return on an empty split before they call this.
  const std::string& first = fields[0];
  // The prefix is skipped by length and the rest read as hexadecimal: "FormID: 0001A2B3" loses 8
  // characters and gives 0x0001A2B3. A field of 8 characters or fewer gives 0.
  questID = first.size() > kIDPrefixLength ? uint32_t(std::strtoul(first.c_str() + kIDPrefixLength, nullptr, 16)) : 0;
  QXString status;
  status.Format("Importing quest %08X", questID);
  SetStatusBarText(kStatusPart, status.c_str());
  // A form of another kind fails the cast and is reported just like an ID that finds nothing.
  auto* quest = dynamic_cast<QRNQuest*>(QRNForm::LookupByID(questID));
  if (quest == nullptr) {
    ReportWarning(WarningCategory::Quests, "Could not find quest %08X during import.", questID);
  }
  return quest;
}

// Writes each quest's lines into a new file at path, the status bar naming the quest.
bool WriteQuests(const char* path, const char* statusName, void (*lines)(const QRNQuest*, const QuestTextTransfer::LineWriter&)) {
  // The callback returns nothing, so the result is WriteFile's alone: without a data handler no
  // lines are written, yet that does not by itself make the export fail.
  return FormTextLineFile::WriteFile(path, [statusName, lines](const QuestTextTransfer::LineWriter& write) {
    QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    if (handler == nullptr) return;
    for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeQUST); ++i) {
      const auto* quest = dynamic_cast<const QRNQuest*>(handler->GetFormAt(kFormTypeQUST, i));
      if (quest == nullptr) continue;
      QXString status;
      const char* name = quest->GetFullName();
      // Quests without a full name are shown by form ID, so the status bar can still tell them
      // apart.
      if (name != nullptr && name[0] != '\0') {
        status.Format("Exporting quest %s for quest %s", statusName, name);
      } else {
        status.Format("Exporting quest %s for quest %08X", statusName, quest->GetFormID());
      }
      SetStatusBarText(kStatusPart, status.c_str());
      lines(quest, write);
    }
  });
}

// The file dialog, the transfer, and the closing status once it succeeded.
void Run(HWND owner, const char* title, bool import, bool (*transfer)(const char*), const char* done) {
  // When the transfer returns false, the status bar keeps whatever text was set last.
  if (QRNDialog::TransferTextFile(owner, "", title, import, transfer)) SetStatusBarText(kStatusPart, done);
}

}  // namespace

void QuestTextTransfer::ExportQuestStages(HWND owner) {
  Run(owner, "Select Quest Stages Export File", false, &WriteStageFile, "Exporting quest stages...Done!");
}

void QuestTextTransfer::ExportQuestObjectives(HWND owner) {
  Run(owner, "Select Quest Objectives Export File", false, &WriteObjectiveFile, "Exporting quest objectives...Done!");
}

void QuestTextTransfer::ImportQuestStages(HWND owner) {
  Run(owner, "Select Quest Stages Import File", true, &ReadStageFile, "Importing quest stages...Done!");
}

void QuestTextTransfer::ImportQuestObjectives(HWND owner) {
  Run(owner, "Select Quest Objectives Import File", true, &ReadObjectiveFile, "Importing quest objectives...Done!");
}

bool QuestTextTransfer::WriteStageFile(const char* path) { return WriteQuests(path, "stages", &ForEachQuestExportStages); }

bool QuestTextTransfer::WriteObjectiveFile(const char* path) {
  return WriteQuests(path, "objectives", &ForEachQuestExportObjectives);
}

bool QuestTextTransfer::ReadStageFile(const char* path) { return FormTextLineFile::ReadFile(path, &ApplyStageLine); }

bool QuestTextTransfer::ReadObjectiveFile(const char* path) {
  return FormTextLineFile::ReadFile(path, &ApplyObjectiveLine);
}

void QuestTextTransfer::ForEachQuestExportStages(const QRNQuest* quest, const LineWriter& write) {
  QXString line;
  for (uint32_t s = 0; s < quest->GetStageCount(); ++s) {
    const QRNQuestStage* stage = quest->GetStageAt(s);
    // The null test sits in the loop condition, so a null stage simply yields no lines.
    for (uint32_t i = 0; stage != nullptr && i < stage->GetItemCount(); ++i) {
      // The item is identified only by its position within the stage: the second item of stage 10
      // is written with 10 and 1. Reordering a stage's items between export and import would
      // therefore send texts to the wrong items.
      line.Format("FormID: %08X\t%s\t%i\t%i\t%s\r\n", quest->GetFormID(), EditorIDOrSpace(quest), int(stage->GetIndex()),
                  int(i), EncodeTextExportText(stage->GetItem(i)->GetLogText().GetText()).c_str());
      write(line.c_str());
    }
  }
}

void QuestTextTransfer::ForEachQuestExportObjectives(const QRNQuest* quest, const LineWriter& write) {
  QXString line;
  for (uint32_t i = 0; i < quest->GetObjectiveCount(); ++i) {
    const QRNQuestObjective* objective = quest->GetObjectiveAt(i);
    if (objective == nullptr) continue;
    line.Format("FormID: %08X\t%s\t%i\t%s\r\n", quest->GetFormID(), EditorIDOrSpace(quest), int(objective->GetIndex()),
                EncodeTextExportText(objective->GetDisplayText().GetText()).c_str());
    write(line.c_str());
  }
}

// Uses field 0 for the quest, 2 for the stage index, 3 for the item position and 4 for the text.
// Each lookup that fails reports its own warning and leaves the quest as it was.
void QuestTextTransfer::ApplyStageLine(const std::string& line) {
  const std::vector<std::string> fields = DialogueTextExport::SplitLine(line);
  if (fields.empty()) return;
  uint32_t questID = 0;
  QRNQuest* quest = QuestOfLine(fields, questID);
  if (quest == nullptr) return;
  const int32_t index = Number(Field(fields, 2));
  const int32_t position = Number(Field(fields, 3));
  const std::string text = DecodeTextExportText(Field(fields, 4).c_str());
  QRNQuestStage* stage = nullptr;
  // The search ends at the first stage with the index, unlike objectives, where each match is
  // handled.
  for (uint32_t s = 0; s < quest->GetStageCount() && stage == nullptr; ++s) {
    if (int32_t(quest->GetStageAt(s)->GetIndex()) == index) stage = quest->GetStageAt(s);
  }
  if (stage == nullptr) {
    ReportWarning(WarningCategory::Quests, "Could not find stage index %i in quest %08X during import.", int(index),
                  questID);
    return;
  }
  // The sign is tested before the cast, since -1 as unsigned would become 4294967295. A negative
  // position thus ends in the warning below.
  QRNQuestStageItem* item = position >= 0 ? stage->GetItem(uint32_t(position)) : nullptr;
  if (item == nullptr) {
    ReportWarning(WarningCategory::Quests, "Could not find stage item #%i during import of stage %i in quest %08X.",
                  int(position), int(index), questID);
    return;
  }
  // Comparing before the checkout keeps a quest whose texts are all unchanged from being checked
  // out or marked altered.
  if (item->GetLogText().EqualsText(text.c_str())) return;
  // The checkout must succeed before the quest is touched; after a refusal neither the altered
  // mark nor the text is set.
  if (!quest->TryCheckOut()) {
    ReportWarning(WarningCategory::Forms, "Could not checkout form %08X during import", questID);
    return;
  }
  quest->SetAltered(true);
  item->GetLogText().SetText(text.c_str());
}

// Objective lines have no position column, so the text is field 3. With two objectives of index
// 20, one already holding the text, only the other is changed.
void QuestTextTransfer::ApplyObjectiveLine(const std::string& line) {
  const std::vector<std::string> fields = DialogueTextExport::SplitLine(line);
  if (fields.empty()) return;
  uint32_t questID = 0;
  QRNQuest* quest = QuestOfLine(fields, questID);
  if (quest == nullptr) return;
  const int32_t index = Number(Field(fields, 2));
  const std::string text = DecodeTextExportText(Field(fields, 3).c_str());
  bool found = false;
  // Every objective of the index takes the text.
  for (uint32_t i = 0; i < quest->GetObjectiveCount(); ++i) {
    QRNQuestObjective* objective = quest->GetObjectiveAt(i);
    if (objective == nullptr || int32_t(objective->GetIndex()) != index) continue;
    // Set before the text and checkout tests, so the closing warning means that no objective has
    // the index, not that nothing was changed.
    found = true;
    if (objective->GetDisplayText().EqualsText(text.c_str())) continue;
    if (!quest->TryCheckOut()) {
      ReportWarning(WarningCategory::Forms, "Could not check out form %08X during import", questID);
      // Goes on to the next objective, so another match with a differing text tries the checkout
      // again.
      continue;
    }
    quest->SetAltered(true);
    objective->GetDisplayText().SetText(text.c_str());
  }
  if (!found) {
    ReportWarning(WarningCategory::Quests, "Could not find objective index %i in quest %08X during import.", int(index),
                  questID);
  }
}
