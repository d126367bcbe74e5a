/*
 * Sorts each string of a loading master into a category and writes it to the export. Begin
 * prepares the folders and registers for the load event, ProcessEvent then handles one string per
 * event, and End closes and unregisters. The category decides the string's path: book and message
 * texts go to WriteSingleStringFile, the others are encoded and appended to the primary file. The
 * compile side uses the same category numbers and names, through FindTextExportCategory, to read
 * the lines back.
 */
#include "QRNShared/misc/TextExportManager.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/misc/LocalizationLog.h"
#include "QRNShared/misc/TextExportTokens.h"
#include "QXCore/IAssertionHandler.h"
#include "QXSystem/QXSystemFile.h"

#include "Platform/Win32/Win32Crt.h"

#include <cstring>

namespace {

// The position is the category number, so the order must match the numbers returned by
// GetTextExportCategory and the constants in the header. The names are written into the export and
// matched again on reading: after a name is changed, lines of exports made before no longer match
// and TextCompileReader puts them under the miscellaneous category.
constexpr const char* kCategoryNames[kTextExportCategoryCount] = {
    "Response Text",
    "Quest Stage Log Entry",
    "Quest Objective Display Text",
    "名称",
    "Topic Text",
    "Game Setting",
    "书籍",
    "Description",
    "Faction Rank",
    "Note",
    "讯息",
    "Message Box Button",
    "Ammo Short Name",
    "Body Part Name",
    "Alternate Activation Text",
    "Activate Choice Label",
    "加载画面文本",
    "杂项",
};


// The signature of the current record ("" past the form types).
void GetRecordSignature(QRNFile* file, char* out, uint32_t size) {
  // The type is checked against the count before it indexes the table; an entry without a string
  // also gives an empty signature.
  const uint8_t type = file->GetCurrentFormType();
  const char* text = type < kFormTypeCount && formEnumString[type].pFormString ? formEnumString[type].pFormString : "";
  std::snprintf(out, size, "%s", text);
}

}  // namespace

// Codes with a meaning special to the form type are tried first; a case that breaks falls through
// to the general DESC and FULL rules at the end. For a book, DESC gives 6 and CNAM 7, while FULL
// matches neither and ends as 3. The same code can differ by type: CNAM is 1 on a quest.
uint32_t GetTextExportCategory(uint8_t formType, uint32_t chunkCode) {
  auto is = [chunkCode](const char(&code)[5]) { return chunkCode == MakeChunkID(code); };
  switch (formType) {
    // Game settings have one category whatever the sub-record code is.
    case kFormTypeGMST: return 5;
    case kFormTypeFACT:
      if (is("MNAM") || is("FNAM")) return 8;
      break;
    case kFormTypeACTI:
    case kFormTypeFLOR:
      if (is("RNAM")) return 14;
      break;
    case kFormTypeBOOK:
      if (is("DESC")) return 6;
      if (is("CNAM")) return 7;
      break;
    case kFormTypeAMMO:
      if (is("ONAM")) return 12;
      break;
    case kFormTypeNPC_:
      if (is("SHRT")) return 3;
      break;
    case kFormTypeNOTE:
      if (is("TNAM")) return 9;
      break;
    case kFormTypeREGN:
      if (is("RDMP")) return 3;
      break;
    case kFormTypeDIAL:
      if (is("FULL")) return 4;
      break;
    case kFormTypeINFO:
      if (is("NAM1")) return 0;
      if (is("RNAM")) return 4;
      break;
    case kFormTypeQUST:
      if (is("CNAM")) return 1;
      if (is("NNAM")) return 2;
      break;
    case kFormTypeLSCR:
      if (is("DESC")) return 16;
      if (is("FULL")) return 3;
      return kTextExportCategoryMisc;
    case kFormTypePERK:
      if (is("EPF2")) return 15;
      break;
    case kFormTypeBPTD:
      if (is("BPTN")) return 13;
      break;
    case kFormTypeMESG:
      if (is("DESC")) return 10;
      if (is("ITXT")) return 11;
      break;
    default: break;
  }
  if (chunkCode == kDESC) return 7;
  if (chunkCode == kFULL) return 3;
  return kTextExportCategoryMisc;
}

const char* GetTextExportCategoryName(uint32_t category) {
  return category < kTextExportCategoryCount ? kCategoryNames[category] : "";
}

// The result for no match equals the table size, so callers must test it before using it as an
// index.
uint32_t FindTextExportCategory(const char* name) {
  if (name == nullptr) return kTextExportCategoryCount;
  for (uint32_t i = 0; i < kTextExportCategoryCount; ++i) {
    if (_stricmp(name, kCategoryNames[i]) == 0) return i;
  }
  return kTextExportCategoryCount;
}

StringTableKind GetTextExportCategoryTable(uint32_t category) {
  switch (category) {
    case 0: return StringTableKind::ILStrings;
    case 1:
    case 6:
    case 7:
    case 10: return StringTableKind::DLStrings;
    // An index outside the table also ends up here.
    default: return StringTableKind::Strings;
  }
}

// ---- TextExportManager -----------------------------------------------------------------

TextExportManager& TextExportManager::GetSingleton() {
  static TextExportManager manager;
  return manager;
}

bool TextExportManager::Begin(const char* masterName) {
  // A second Begin without End would otherwise register the sink twice and lose the open primary
  // file. This also closes the Localization log.
  if (m_registered) End();
  std::snprintf(m_masterName, sizeof(m_masterName), "%s", masterName ? masterName : "");
  char path[700];
  std::snprintf(path, sizeof(path), "%s/%s/", "TextExport", m_masterName);
  bool created = QXSystemFile::CreateDirectoryPath(path) == QXFileCode::Success;
  for (const char* subfolder : {"Books", "Messages"}) {
    char folder[760];
    std::snprintf(folder, sizeof(folder), "%s%s/", path, subfolder);
    // The call stands before the && so that the second subfolder is attempted even when an earlier
    // folder failed, while one failure still keeps the result false.
    created = QXSystemFile::CreateDirectoryPath(folder) == QXFileCode::Success && created;
  }
  std::snprintf(path, sizeof(path), "%s/%s/%s", "TextExport", m_masterName, "TextExport.txt");
  if (!created || fopen_s(&m_primary, path, "wb") != 0 || m_primary == nullptr) {
    m_primary = nullptr;
    LocalizationLog(LocalizationLogLevel::Error, "Text Export: Failed to create file: %s, aborting...", path);
    ReportAssertionFailure(__FILE__, __LINE__,
                           "Text Export: Failed to create primary export file. See warnings for filepath");
  }
  // Registration happens even without a primary file: book and message texts are still exported
  // then. End is therefore needed after a false result too.
  GetLocalizedStringLoadEventSource().AddEventSink(this);
  m_registered = true;
  return m_primary != nullptr;
}

void TextExportManager::End() {
  if (m_primary != nullptr) {
    std::fclose(m_primary);
    m_primary = nullptr;
  }
  CloseLocalizationLog();
  GetLocalizedStringLoadEventSource().UnregisterSink(this);
  m_registered = false;
}

QXEventResult TextExportManager::ProcessEvent(const LocalizedStringLoadEvent* event,
                                              QXTEventSource<LocalizedStringLoadEvent>*) {
  // The name comparison is case-sensitive, so masterName must be spelled exactly as the file
  // reports it.
  if (event == nullptr || event->m_string == nullptr || event->m_file == nullptr ||
      std::strcmp(event->m_file->GetFileName(), m_masterName) != 0) {
    return QXEventResult::Continue;
  }
  QRNFile* file = event->m_file;
  const IVLTLocalizedString* string = event->m_string;
  const uint32_t formID = file->GetFormID();
  const uint32_t chunkCode = file->GetCurrentChunkType();
  char type[8];
  GetRecordSignature(file, type, sizeof(type));
  char chunk[8];
  ChunkIDToString(chunkCode, chunk, sizeof(chunk));
  const char* text = string->GetText() ? string->GetText() : "";

  const uint32_t stringID = string->GetStringID();
  // Without an ID the text could not be assigned to a table entry on compiling, so it is only
  // reported, and only when it is not empty.
  if (stringID == kInvalidStringID) {
    if (text[0] != '\0') {
      LocalizationLog(LocalizationLogLevel::Warning,
                      "Text Export: Untagged string found on (form/type/chunk):\t0x%08X\t%s\t%s", formID, type, chunk);
    }
    return QXEventResult::Continue;
  }
  const uint32_t category = GetTextExportCategory(file->GetCurrentFormType(), chunkCode);
  LocalizationLog(LocalizationLogLevel::Information,
                  "Text Export: Found StringID\t0x%08X\ton form (ID/type/chunk/category):\t0x%08X\t%s\t%s\t%s",
                  stringID, formID, type, chunk, GetTextExportCategoryName(category));
  // This comes before the test of m_primary because these texts do not need the primary file.
  if (category == kTextExportCategoryBook || category == kTextExportCategoryMessage) {
    WriteSingleStringFile(category, stringID, formID, text);
    return QXEventResult::Continue;
  }
  if (m_primary == nullptr) return QXEventResult::Continue;
  uint32_t length = 0;
  // Encoding keeps the record on one line and the text free of tabs: Say "hi" becomes Say
  // [QUOTE]hi[QUOTE]. If the buffer cannot be allocated, the line is still ended, with an empty
  // text.
  char* encoded = EncodeTextExportTokens(text, &length);
  std::fprintf(m_primary, "0x%08X\t0x%08X\t%s\t", stringID, formID, GetTextExportCategoryName(category));
  if (encoded != nullptr) std::fwrite(encoded, 1, length, m_primary);
  std::fputc('\n', m_primary);
  FreeTextExportBuffer(encoded);
  return QXEventResult::Continue;
}

void TextExportManager::WriteSingleStringFile(uint32_t category, uint32_t stringID, uint32_t formID,
                                              const char* text) {
  const char* subfolder = category == kTextExportCategoryBook ? "Books" : "Messages";
  // An unknown form or one without an editor ID leads to the shorter file name below.
  const QRNForm* form = QRNForm::LookupByID(formID);
  const char* editorID = form != nullptr ? form->GetFormEditorID() : "";
  char path[760];
  if (editorID != nullptr && editorID[0] != '\0') {
    // The ID must stay the last eight characters before the dot, where ParseIDFromFileName looks
    // for it; the editor ID in front is only for the reader. ID 0x12 on a form called MyBook gives
    // MyBook-00000012.txt.
    std::snprintf(path, sizeof(path), "%s/%s/%s/%s-%08X.txt", "TextExport", m_masterName, subfolder, editorID,
                  stringID);
  } else {
    std::snprintf(path, sizeof(path), "%s/%s/%s/%08X.txt", "TextExport", m_masterName, subfolder, stringID);
  }
  FILE* output = nullptr;
  const size_t length = std::strlen(text);
  bool ok = fopen_s(&output, path, "wb") == 0 && output != nullptr;
  if (ok) {
    ok = std::fwrite(text, 1, length, output) == length;
    // The file is closed even after a failed write, and a failed close counts as an error because
    // buffered data may be written only then.
    ok = std::fclose(output) == 0 && ok;
  }
  if (!ok) {
    LocalizationLog(LocalizationLogLevel::Error, "Text Export: Failed to create file: %s", path);
    ReportAssertionFailure(__FILE__, __LINE__,
                           "Text Export: Failed to create a file. Check EditorWarnings.txt for details.");
  }
}
