/*
 * Moves topic texts, prompts and response texts between the loaded forms and tab-separated files.
 * An export walks the data handler's topics and hands each to a function that formats its lines;
 * an import takes the file line by line, splits it, looks the form up by ID and changes it only
 * when the text differs. The column order is a contract between each export function and its
 * matching Apply function, so the two must change together. Editor IDs, quest, branch and subtype
 * are written for the reader and ignored on import.
 */
#include "Mondrel/QRNForms/Dialogue/DialogueTextExport.h"

#include <cstdlib>
#include <cstring>

#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"
#include "QRNShared/QRNForms/Dialogue/QRNResponse.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/misc/FormTextLineFile.h"
#include "QRNShared/misc/TextExportTokens.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr int kTextExportStatusPart = 0;
constexpr size_t kIDPrefixLength = 8;  // "FormID: ", "InfoID: "

// The text, or a single space for an empty one, as the files write it.
std::string OrSpace(const std::string& text) { return text.empty() ? std::string(" ") : text; }
// Also covers null, so the result can go straight to %s. It returns the caller's own pointer or a
// literal, so nothing is copied.
const char* OrSpace(const char* text) { return text != nullptr && text[0] != '\0' ? text : " "; }

// The hexadecimal ID after an 8-character prefix; 0 when the field is shorter.
uint32_t IDAfterPrefix(const std::string& field) {
  // Parsing starts at the ninth character: "FormID: 0001A2B3" gives 0x1A2B3. The size check keeps
  // the pointer inside the string, and a field holding just the prefix gives 0.
  return field.size() > kIDPrefixLength ? uint32_t(std::strtoul(field.c_str() + kIDPrefixLength, nullptr, 16)) : 0;
}

// Lets a line with too few columns read as empty fields. The static string keeps the returned
// reference valid; otherwise it points into fields, which must outlive it.
const std::string& FieldOrEmpty(const std::vector<std::string>& fields, size_t index) {
  static const std::string empty;
  return index < fields.size() ? fields[index] : empty;
}

// A topic without an editor ID is named by its form ID, so the status text still identifies it.
void ShowProcessing(const QRNTopic* topic) {
  QXString text;
  if (topic->GetFormEditorID()[0] != '\0') {
    text.Format("Processing topic %s", topic->GetFormEditorID());
  } else {
    text.Format("Processing topic %08X", topic->GetFormID());
  }
  SetStatusBarText(kTextExportStatusPart, text.c_str());
}

// Writes every topic's lines through lines into a new file at path.
bool WriteTopics(const char* path, void (*lines)(const QRNTopic*, const DialogueTextExport::LineWriter&)) {
  return FormTextLineFile::WriteFile(path, [lines](const DialogueTextExport::LineWriter& write) {
    QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    if (handler == nullptr || !QRNForm::HasFormMaps()) return;
    for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeDIAL); ++i) {
      // Null entries and forms that are not topics fail the cast and are passed over.
      if (const auto* topic = dynamic_cast<const QRNTopic*>(handler->GetFormAt(kFormTypeDIAL, i))) {
        ShowProcessing(topic);
        lines(topic, write);
      }
    }
  });
}

// The file dialog, the transfer, and the closing status once it succeeded.
void Run(HWND owner, const char* title, bool import, bool (*transfer)(const char*), const char* done) {
  // An export without loaded forms stops before a file is asked for. An import is not held back
  // here; its lines would report forms they cannot find.
  if (!import && !QRNForm::HasFormMaps()) return;
  if (QRNDialog::TransferTextFile(owner, "Data\\", title, import, transfer)) {
    SetStatusBarText(kTextExportStatusPart, done);
  }
}

}  // namespace

void DialogueTextExport::ExportTopicTexts(HWND owner) {
  Run(owner, "Select Topics Export File", false, &WriteTopicTextFile, "Exporting topics...Done!");
}

void DialogueTextExport::ImportTopicTexts(HWND owner) {
  Run(owner, "Select Topics Import File", true, &ReadTopicTextFile, "Importing topics...Done!");
}

void DialogueTextExport::ExportDialogueTexts(HWND owner) {
  Run(owner, "Select Dialogue Export File", false, &WriteDialogueTextFile, "Processing dialogue...Done!");
}

void DialogueTextExport::ImportDialogueTexts(HWND owner) {
  Run(owner, "Select Dialogue Import File", true, &ReadDialogueTextFile, "Importing dialogue...Done!");
}

bool DialogueTextExport::WriteTopicTextFile(const char* path) { return WriteTopics(path, &WriteTopicExportLines); }

bool DialogueTextExport::WriteDialogueTextFile(const char* path) {
  return WriteTopics(path, &WriteDialogueExportLines);
}

bool DialogueTextExport::ReadTopicTextFile(const char* path) { return FormTextLineFile::ReadFile(path, &ApplyTopicLine); }

bool DialogueTextExport::ReadDialogueTextFile(const char* path) {
  return FormTextLineFile::ReadFile(path, &ApplyDialogueLine);
}

void DialogueTextExport::WriteTopicExportLines(const QRNTopic* topic, const LineWriter& write) {
  const char* editorID = OrSpace(topic->GetFormEditorID());
  QXString line;
  // The dashes stand where an info's line has its ID, and ApplyTopicLine tells the two kinds of
  // line apart by the first of them. The temporary strings live until the whole statement ends, so
  // their c_str() pointers hold during Format.
  line.Format("FormID: %08X\t%s\tInfoID: --------\t%s\r\n", topic->GetFormID(), editorID,
              OrSpace(EncodeTextExportText(topic->GetText())).c_str());
  write(line.c_str());
  for (uint32_t i = 0; i < topic->GetInfoCount(); ++i) {
    const QRNTopicInfo* info = topic->GetInfoAt(i);
    // An info without a prompt gets no line, so the exported file offers no place to fill one in
    // for it.
    if (info == nullptr || info->GetPrompt()[0] == '\0') continue;
    line.Format("FormID: %08X\t%s\tInfoID: %08X\t%s\r\n", topic->GetFormID(), editorID, info->GetFormID(),
                EncodeTextExportText(info->GetPrompt()).c_str());
    write(line.c_str());
  }
}

void DialogueTextExport::WriteDialogueExportLines(const QRNTopic* topic, const LineWriter& write) {
  const TopicSubtype* subtype = DialogueSubtypeTable::GetSubtype(topic->GetSubtype());
  // Four spaces, because the line prints exactly four characters one by one with %c. The code
  // therefore needs no terminator, and a missing subtype keeps the column's width.
  const char* code = subtype != nullptr ? subtype->m_code : "    ";
  QXString line;
  for (uint32_t i = 0; i < topic->GetInfoCount(); ++i) {
    const QRNTopicInfo* info = topic->GetInfoAt(i);
    if (info == nullptr) continue;
    const bool walkAway = (info->GetInfoFlags() & QRNTopicInfo::kFlagWalkAway) != 0;
    // Counts responses from 0 within each info. ApplyDialogueLine finds the response by this
    // number, so reordering an info's responses between export and import would send texts to the
    // wrong ones.
    int32_t index = 0;
    for (const QRNResponse& response : info->GetResponses()) {
      // Columns from 0: info ID, quest, branch, topic, subtype code, response number, text, notes,
      // walk-away mark. The import reads 0, 5, 6 and 7, so a column inserted before these shifts
      // its indexes.
      line.Format("FormID: %08X\t%s\t%s\t%s\t%c%c%c%c\t%i\t%s\t%s\t%s\r\n", info->GetFormID(),
                  topic->GetQuest() != nullptr ? OrSpace(topic->GetQuest()->GetFormEditorID()) : " ",
                  topic->GetBranch() != nullptr ? OrSpace(topic->GetBranch()->GetFormEditorID()) : " ",
                  OrSpace(topic->GetFormEditorID()), code[0], code[1], code[2], code[3], int(index++),
                  EncodeTextExportText(response.GetText()).c_str(), EncodeTextExportText(response.m_notes.c_str()).c_str(),
                  walkAway ? "Walk Away" : " ");
      write(line.c_str());
    }
  }
}

std::vector<std::string> DialogueTextExport::SplitLine(const std::string& line) {
  std::vector<std::string> fields;
  if (line.size() < kIDPrefixLength || line[0] == '\t') return fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    // The last field runs to the end of the line. "FormID: 1\t\tX" gives "FormID: 1", an empty
    // field and "X", and a tab at the end adds an empty last field.
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return fields;
}

void DialogueTextExport::ApplyTopicLine(const std::string& line) {
  const std::vector<std::string> fields = SplitLine(line);
  if (fields.empty()) return;
  const uint32_t topicID = IDAfterPrefix(fields[0]);
  const std::string& infoField = FieldOrEmpty(fields, 2);
  std::string text = DecodeTextExportText(FieldOrEmpty(fields, 3).c_str());
  // Undoes the export's OrSpace: a lone space stands for an empty text, and without this step an
  // untouched empty topic would differ from its line and be altered.
  if (text == " ") text.clear();

  auto* topic = dynamic_cast<QRNTopic*>(QRNForm::LookupByID(topicID));
  if (topic == nullptr) {
    ReportWarning(WarningCategory::MasterFile, "Could not find named topic %08X during import.", topicID);
    return;
  }
  // The size check comes first so that the index is within the field. "InfoID: --------" has '-'
  // at index 8 and means the topic's own text.
  if (infoField.size() > kIDPrefixLength && infoField[kIDPrefixLength] == '-') {
    // Unchanged text returns before the checkout, so importing an unedited file does not check out
    // its topics.
    if (text == topic->GetText()) return;
    // The text is written only once the checkout succeeded; a refusal leaves the topic as it was
    // and is reported.
    if (topic->TryCheckOut()) {
      topic->SetAltered(true);
      topic->SetText(text.c_str());
    } else {
      ReportWarning(WarningCategory::Forms, "Could not checkout info %08X during import", topicID);
    }
    return;
  }
  const uint32_t infoID = IDAfterPrefix(infoField);
  // The info is found by its own ID alone; the topic ID serves only the warning from here on.
  auto* info = dynamic_cast<QRNTopicInfo*>(QRNForm::LookupByID(infoID));
  if (info == nullptr) {
    ReportWarning(WarningCategory::Forms, "Info %08X under topic %08X no longer exists", infoID, topicID);
    return;
  }
  if (text == info->GetPrompt()) return;
  if (info->TryCheckOut()) {
    info->SetAltered(true);
    info->SetPrompt(text.c_str());
  } else {
    ReportWarning(WarningCategory::Forms, "Could not check out info %08X during import", infoID);
  }
}

void DialogueTextExport::ApplyDialogueLine(const std::string& line) {
  const std::vector<std::string> fields = SplitLine(line);
  if (fields.empty()) return;
  const uint32_t infoID = IDAfterPrefix(fields[0]);
  const long index = std::strtol(FieldOrEmpty(fields, 5).c_str(), nullptr, 10);
  const std::string text = DecodeTextExportText(FieldOrEmpty(fields, 6).c_str());
  const std::string notes = DecodeTextExportText(FieldOrEmpty(fields, 7).c_str());
  QXString status;
  status.Format("Importing topic info %08X", infoID);
  SetStatusBarText(kTextExportStatusPart, status.c_str());

  auto* info = dynamic_cast<QRNTopicInfo*>(QRNForm::LookupByID(infoID));
  if (info == nullptr) {
    ReportWarning(WarningCategory::Dialogue, "Could not find topic %08X during import.", infoID);
    return;
  }
  std::vector<QRNResponse>& responses = info->GetResponses();
  // Catches lines whose response is gone since the export: an info with two responses takes 0 and
  // 1, and a 2 is reported and skipped.
  if (index < 0 || size_t(index) >= responses.size()) {
    ReportWarning(WarningCategory::Dialogue, "Could not find response #%i during import of topic %08X.", int(index),
                  infoID);
    return;
  }
  // A reference, so the assignments below change the info's own response and not a copy.
  QRNResponse& response = responses[size_t(index)];
  // Text and notes share one line, so both must match for it to be skipped; a change in either
  // writes both.
  if (text == response.GetText() && notes == response.m_notes.c_str()) return;
  if (!info->TryCheckOut()) {
    ReportWarning(WarningCategory::Forms, "Could not checkout form %08X during import", infoID);
    return;
  }
  // The info is what gets checked out and marked, since its responses are part of it.
  info->SetAltered(true);
  response.m_text.SetText(text.c_str());
  response.m_notes = notes.c_str();
}
