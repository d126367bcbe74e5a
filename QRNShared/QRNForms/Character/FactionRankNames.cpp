/*
 * Exports faction rank titles to a tab-separated text file and imports them again. Write produces
 * one line per non-empty title through FormatLine; Read splits the file into lines and gives each
 * to ApplyLine, which finds the faction and rank and changes the title if it differs. FormatLine
 * and SplitFields must agree on the layout: an eight-character prefix, then form ID, editor ID,
 * rank, sex and title.
 */
#include "QRNShared/QRNForms/Character/FactionRankNames.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Character/QRNFaction.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/misc/TextExportTokens.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXFile.h"

namespace FactionRankNames {

namespace {

constexpr size_t kPrefixLength = 8;  // "FormID: "

// The fields of the text after the prefix, split at tabs (a run of tabs is one separator).
std::vector<std::string> SplitFields(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (start < text.size()) {
    while (start < text.size() && text[start] == '\t') ++start;
    // Reached when the text ends in tabs; no empty field is added for them.
    if (start >= text.size()) break;
    size_t end = text.find('\t', start);
    if (end == std::string::npos) end = text.size();
    // "0001A2B3\tGuards\t2\t0\tCaptain" gives five fields, the last being "Captain".
    fields.push_back(text.substr(start, end - start));
    start = end;
  }
  return fields;
}

}  // namespace

std::string FormatLine(uint32_t formID, const char* editorID, int32_t rank, uint32_t sex, const char* title) {
  // Encoded so that the title fits the one-line format; ApplyLine reverses this with
  // DecodeTextExportTokens.
  char* encoded = EncodeTextExportTokens(title, nullptr);
  // An empty editor ID is written as a space. Left empty, it would put two tabs side by side,
  // which SplitFields takes as one separator, and the later fields would move up by one.
  const char* shownID = editorID != nullptr && editorID[0] != '\0' ? editorID : " ";
  // This first call just measures the text; the second one fills a string of exactly that length.
  const int length = std::snprintf(nullptr, 0, "FormID: %08X\t%s\t%i\t%i\t%s\r\n", formID, shownID, int(rank),
                                   int(sex), encoded != nullptr ? encoded : "");
  std::string line(size_t(length > 0 ? length : 0), '\0');
  if (length > 0) {
    // The extra 1 is for the closing zero, which lands on the string's own terminator.
    std::snprintf(line.data(), line.size() + 1, "FormID: %08X\t%s\t%i\t%i\t%s\r\n", formID, shownID, int(rank),
                  int(sex), encoded != nullptr ? encoded : "");
  }
  FreeTextExportBuffer(encoded);
  return line;
}

bool Write(const char* path) {
  if (path == nullptr) return false;
  QXFile file(path, QXFile::kWrite, 10240, false);
  if (!file.Open(0, false)) return false;
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (handler == nullptr) return true;
  handler->ForEachFormOfType(kFormTypeFACT, [&](QRNForm* form) -> uint32_t {
    const auto* faction = dynamic_cast<const QRNFaction*>(form);
    if (faction == nullptr) return 1;
    for (uint32_t i = 0; i < faction->GetRankCount(); ++i) {
      const QRNFaction::FactionRank* rank = faction->GetRank(int32_t(i));
      const VLTLocalizedString* titles[2] = {&rank->m_maleTitle, &rank->m_femaleTitle};
      for (uint32_t sex = 0; sex < 2; ++sex) {
        // Empty titles are not exported, so an import leaves them as they are.
        if (titles[sex]->IsEmpty()) continue;
        const std::string line =
            FormatLine(form->GetFormID(), form->GetFormEditorID(), int32_t(i), sex, titles[sex]->GetText());
        file.Write(line.data(), uint32_t(line.size()));
      }
    }
    return 1;
  });
  return true;
}

void ApplyLine(const std::string& whole) {
  // Only the first kLineLimit characters of a line are read.
  const std::string line = whole.size() > kLineLimit ? whole.substr(0, kLineLimit) : whole;
  // The first eight characters are skipped by length and not compared with the prefix text.
  if (line.size() < kPrefixLength || line[0] == '\t') return;
  const std::vector<std::string> fields = SplitFields(line.substr(kPrefixLength));
  // Four fields are enough: a line without a title is valid and sets an empty one.
  if (fields.size() < 4) return;
  // Hexadecimal, matching the %08X in FormatLine; the rank and sex are decimal.
  const uint32_t formID = uint32_t(std::strtoul(fields[0].c_str(), nullptr, 16));
  const int32_t rankNumber = int32_t(std::strtol(fields[2].c_str(), nullptr, 10));
  const long sex = std::strtol(fields[3].c_str(), nullptr, 10);
  auto* faction = dynamic_cast<QRNFaction*>(QRNForm::LookupByID(formID));
  if (faction == nullptr) {
    ReportWarning(WarningCategory::Default, "Could not find faction %08X during import.", formID);
    return;
  }
  QRNFaction::FactionRank* rank = faction->GetRank(rankNumber);
  if (rank == nullptr) {
    ReportWarning(WarningCategory::Default, "Could not find faction rank #%i during import of faction %08X.",
                  int(rankNumber), formID);
    return;
  }
  if (sex != 0 && sex != 1) return;
  char* decoded = DecodeTextExportTokens(fields.size() > 4 ? fields[4].c_str() : "");
  VLTLocalizedString& title = sex == 0 ? rank->m_maleTitle : rank->m_femaleTitle;
  // An unchanged title stops here, so importing an unedited export checks out no faction and marks
  // none as altered.
  if (!title.EqualsText(decoded)) {
    // The checkout has to succeed before the faction is touched; otherwise the title keeps its old
    // text.
    if (faction->TryCheckOut()) {
      faction->SetAltered(true);
      title.SetText(decoded);
    } else {
      ReportWarning(WarningCategory::Default, "Could not checkout faction %08X during import", formID);
    }
  }
  // Freed only now, because the comparison and SetText both use the decoded text.
  FreeTextExportBuffer(decoded);
}

bool Read(const char* path) {
  if (path == nullptr) return false;
  QXFile file(path, QXFile::kRead, 10240, false);
  if (!file.Exists() || !file.Open(0, false)) return false;
  // The whole file is gathered before splitting, so a line that crosses the border between two
  // chunks stays in one piece.
  std::string contents;
  char chunk[16 * 1024];
  for (uint32_t read = file.Read(chunk, sizeof chunk); read != 0; read = file.Read(chunk, sizeof chunk)) {
    contents.append(chunk, read);
  }
  for (size_t start = 0; start < contents.size();) {
    size_t end = contents.find('\n', start);
    // The last line may lack a line break.
    if (end == std::string::npos) end = contents.size();
    std::string line = contents.substr(start, end - start);
    // Removes the other half of a "\r\n" ending, which would otherwise become part of the title.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ApplyLine(line);
    start = end + 1;
  }
  // True means the file was read; lines that could not be applied do not change the result.
  return true;
}

}  // namespace FactionRankNames
