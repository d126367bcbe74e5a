/*
 * Compiles exported texts into the three string tables of a master file for one language.
 * CompileTextExport reads the backup folder, if one is given, and then the export folder into one
 * map keyed by string ID, and passes the map to WriteTables. That function fills staged files
 * through StringTableWriter and moves them over the targets once all three are complete. The set
 * of valid characters is shared: LoadValidCharacterSet fills it, ValidateCompiledText reads it,
 * and an empty set turns validation off.
 */
#include "QRNShared/misc/TextCompile.h"

#include "QRNShared/misc/LocalizationLog.h"
#include "QRNShared/misc/StringTable.h"
#include "QRNShared/misc/StringTableWriter.h"
#include "QRNShared/misc/TextCompileReader.h"
#include "QRNShared/misc/TextExportManager.h"
#include "QRNShared/misc/TextExportTokens.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QXSystem/QXSystemFile.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Crt.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace TextCompileSettings {
// Takes effect only together with a character set that is not empty. bValidateDoesReplacement then
// decides whether an invalid character is just logged or also changed.
SettingT<INISettingCollection> bValidateStringsOnCompile(false, "bValidateStringsOnCompile:General");
SettingT<INISettingCollection> bValidateDoesReplacement(false, "bValidateDoesReplacement:General");
SettingT<INISettingCollection> sValidNameCharsFile("Interface/FontConfig.txt", "sValidNameCharsFile:General");
}  // namespace TextCompileSettings

namespace {

using namespace TextCompileSettings;

constexpr uint32_t kInvalidID = 0xFFFFFFFFu;
constexpr uint32_t kMaxValidCharacters = 511;
// In bytes, 1 MiB. The limit applies to the files with one string each and also to the file that
// lists the valid characters.
constexpr uint32_t kMaxSingleStringFile = 1048576;
constexpr char kValidCharsKey[] = "validNameChars";
// Appended to the table's extension, so that the writer creates, for example, a
// ".DLSTRINGS.compile" file and the existing table stays untouched until the move.
constexpr const char* kStagingSuffix = ".compile";

std::set<uint32_t> s_validCharacters;

// One character of text at i: its code point (a byte that is not valid UTF-8
// stands for itself) and its length in bytes.
uint32_t DecodeCharacter(const std::string& text, size_t i, size_t& length) {
  bool valid = true;
  return TextCompileReader::DecodeCharacter(text, i, length, valid);
}

// The plain character for a typographic one (the legacy code page's value or
// its Unicode form), 0 when there is none.
char PlainReplacement(uint32_t code) {
  // The values below 0x100 can come from bytes that are not valid UTF-8, such as 0x93 for an
  // opening quote in text saved with a Windows code page. One character gives exactly one, so an
  // ellipsis becomes a single full stop.
  switch (code) {
    case 0x85:
    case 0x2026: return '.';
    case 0x91:
    case 0x92:
    case 0x2018:
    case 0x2019: return '\'';
    case 0x93:
    case 0x94:
    case 0x201C:
    case 0x201D: return '"';
    case 0x96:
    case 0xAD:
    case 0x2013: return '-';
    default: return 0;
  }
}

// The character as text for the log ("?" for a byte that is not UTF-8).
std::string Printable(const std::string& text, size_t i, size_t length, uint32_t code) {
  // A lone byte of 0x80 or above is not a complete UTF-8 sequence, and copying it would put broken
  // text in the log.
  if (length == 1 && code >= 0x80) return "?";
  return text.substr(i, length);
}

// The kind selects the table, and so the writer, that receives the text.
struct CompiledString {
  StringTableKind m_kind;
  std::string m_text;
};

// Everything read from the inputs, by string ID (a later text replaces an earlier one).
using CompiledStrings = std::map<uint32_t, CompiledString>;

bool ReadPrimaryFile(const char* path, CompiledStrings& strings) {
  TextCompileReader reader(path);
  if (!reader.IsOpen()) return false;
  TextCompileReader::Line line;
  while (reader.ReadLine(line)) {
    // A duplicate is logged but still replaces the earlier text. The map is shared by the folders,
    // so an export text that overrides one from the backup is reported here too.
    if (strings.count(line.m_stringID) != 0) {
      LocalizationLog(LocalizationLogLevel::Warning, "Text Compile: Duplicate ID found (0x%08X) in input file: %s",
                      line.m_stringID, path);
    }
    // The decoded buffer has to be released by this function, which it does once the map holds its
    // own copy. A null result is stored as an empty text.
    char* decoded = DecodeTextExportTokens(line.m_text.c_str());
    strings[line.m_stringID] = {GetTextExportCategoryTable(line.m_category), decoded ? decoded : ""};
    FreeTextExportBuffer(decoded);
  }
  return true;
}

// The whole content of a single-string file; false (logged) when it is too large or unreadable.
bool ReadSingleStringFile(const char* path, std::string& content) {
  FILE* file = nullptr;
  // Binary mode keeps the bytes read equal to the size measured below; in text mode Windows would
  // shorten the line ends and the check for a full read would fail.
  if (fopen_s(&file, path, "rb") != 0 || file == nullptr) {
    LocalizationLog(LocalizationLogLevel::Warning, "Text Compile: Could not open file for read, skipping:\t%s", path);
    return false;
  }
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  // The size is -1 when the seek failed, and ok is true further on only with a size of 0 or more,
  // so the casts to unsigned types do not see a negative number.
  const long size = ok ? std::ftell(file) : -1;
  ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
  if (ok && uint64_t(size) > kMaxSingleStringFile) {
    std::fclose(file);
    LocalizationLog(LocalizationLogLevel::Warning, "Text Compile: Unreasonably large string file, skipping:\t%s",
                    path);
    return false;
  }
  if (ok) {
    content.resize(size_t(size));
    // An empty file is accepted as an empty string without a read. A read that returns fewer bytes
    // than the measured size is a failure.
    ok = content.empty() || std::fread(content.data(), 1, content.size(), file) == content.size();
  }
  std::fclose(file);
  if (!ok) {
    LocalizationLog(LocalizationLogLevel::Warning, "Text Compile: Could not open file for read, skipping:\t%s", path);
  }
  return ok;
}

void ReadSingleStringFolder(const std::string& folder, CompiledStrings& strings) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "/*.*").c_str(), &found);
  // A folder that cannot be listed adds nothing and is no error, so an export without one of the
  // subfolders still compiles.
  if (search == INVALID_HANDLE_VALUE) return;
  // Sorted names make the compile's order (and its duplicate warnings) repeatable.
  std::vector<std::string> names;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.emplace_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    const uint32_t id = ParseIDFromFileName(name.c_str());
    if (id == kInvalidID) {
      LocalizationLog(LocalizationLogLevel::Warning, "Text Compile: Could not parse ID from filename: %s. Skipping.",
                      path.c_str());
      continue;
    }
    if (strings.count(id) != 0) {
      LocalizationLog(LocalizationLogLevel::Warning, "Text Compile: Duplicate ID found (0x%08X) on input file: %s", id,
                      path.c_str());
    }
    std::string content;
    // After a failed read the text stored earlier for this ID, if there is one, stays in the map.
    if (!ReadSingleStringFile(path.c_str(), content)) continue;
    // The content is stored as it was read, without the token decoding that the lines of the
    // primary file get.
    strings[id] = {StringTableKind::DLStrings, std::move(content)};
  }
}

// Writes the three tables beside their targets and renames them over the
// targets when all are complete; the staged files are removed otherwise.
bool WriteTables(const char* masterName, const char* language, const CompiledStrings& strings) {
  // The order has to match the numeric values of the enum, because the kind is used below as the
  // index into writers.
  const StringTableKind kinds[3] = {StringTableKind::Strings, StringTableKind::DLStrings, StringTableKind::ILStrings};
  std::unique_ptr<StringTableWriter> writers[3];
  bool opened = true;
  for (int i = 0; i < 3; ++i) {
    const std::string extension = std::string(GetStringTableExtension(kinds[i])) + kStagingSuffix;
    // The plain strings table is the one without length prefixes.
    writers[i] = std::make_unique<StringTableWriter>(kinds[i] != StringTableKind::Strings, masterName,
                                                     extension.c_str(), language);
    // A failure does not end the loop, because discard calls GetPath on all three writers and
    // needs them to exist.
    opened = opened && !writers[i]->HasFailed();
  }
  auto discard = [&writers]() {
    for (auto& writer : writers) {
      // The path is copied because it lives inside the writer. The writer goes first so that its
      // files are closed by the time the staged one is deleted.
      const std::string staged = writer->GetPath();
      writer.reset();
      QXSystemFile::Delete(staged.c_str());
    }
  };
  if (!opened) {
    LocalizationLog(LocalizationLogLevel::Error, "Text Compile: Could not open all output files, aborting process.");
    discard();
    return false;
  }
  const bool validate = bValidateStringsOnCompile.GetBool() && !s_validCharacters.empty();
  for (const auto& [id, string] : strings) {
    // Validation may change the text, so it works on a copy and leaves the map as it was read.
    std::string text = string.m_text;
    if (validate) ValidateCompiledText(text, id);
    writers[uint32_t(string.m_kind)]->Add(id, text.c_str());
  }
  bool written = true;
  // Write stands before the && so that it runs for each writer even after one has failed, and each
  // can log its own error.
  for (auto& writer : writers) written = writer->Write() && written;
  if (!written) {
    LocalizationLog(LocalizationLogLevel::Error,
                    "Text Compile: Could not write all output files; the string tables were left as they were.");
    discard();
    return false;
  }
  bool replaced = true;
  // The tables are replaced one after the other. When a move fails, its staged file is removed and
  // the loop goes on, so a false result can come with some tables already replaced.
  for (int i = 0; i < 3; ++i) {
    char target[300];
    BuildStringTablePath(target, sizeof(target), masterName, GetStringTableExtension(kinds[i]), language, true);
    const std::string staged = writers[i]->GetPath();
    writers[i].reset();
    if (QXSystemFile::Move(staged.c_str(), target, false) != QXFileCode::Success) {
      LocalizationLog(LocalizationLogLevel::Error, "Text Compile: Could not replace file:\t%s", target);
      QXSystemFile::Delete(staged.c_str());
      replaced = false;
    }
  }
  return replaced;
}

}  // namespace

uint32_t ParseIDFromFileName(const char* name) {
  if (name == nullptr) return kInvalidID;
  const size_t length = std::strlen(name);
  const char* dot = std::strrchr(name, '.');
  const size_t end = dot != nullptr ? size_t(dot - name) : length;
  // Eight characters must stand before the last dot: "Book_0001A2B3.txt" yields the digits
  // "0001A2B3", while "12345.txt" is refused. Without a dot the end of the name counts instead.
  if (end < 8) return kInvalidID;
  char digits[9];
  std::memcpy(digits, name + end - 8, 8);
  digits[8] = '\0';
  // A prefix would use up two of the eight places: "0x0012AB" holds just six digits.
  if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) return kInvalidID;  // exactly eight digits
  return ParseTextExportID(digits);
}

bool LoadValidCharacterSet() {
  // Emptied first, so that a failed load leaves no characters from an earlier one behind.
  s_validCharacters.clear();
  const char* path = sValidNameCharsFile.GetString() ? sValidNameCharsFile.GetString() : "";
  StringTableStream stream;
  std::string content;
  if (stream.Open(path)) {
    const uint64_t size = stream.GetSize();
    // A file over the limit or a failed read leaves the content empty, and the search below then
    // ends in the same error as a missing line.
    if (size <= kMaxSingleStringFile) {
      content.resize(size_t(size));
      if (!content.empty() && !stream.Read(content.data(), uint32_t(content.size()))) content.clear();
    }
  }
  size_t start = 0;
  bool found = false;
  while (start < content.size()) {
    // Either character ends a line. A "\r\n" pair therefore gives an extra empty line in between,
    // which does not contain the key and is passed over.
    size_t end = content.find_first_of("\r\n", start);
    if (end == std::string::npos) end = content.size();
    const std::string line = content.substr(start, end - start);
    const size_t key = line.find(kValidCharsKey);
    if (key != std::string::npos) {
      // Whatever follows the key counts, blanks and quote marks included: after the key, the rest
      // ' "ab"' adds the blank, the quote mark, a and b. The 1 taken off is the terminator that
      // sizeof includes.
      const std::string characters = line.substr(key + sizeof(kValidCharsKey) - 1);
      uint32_t count = 0;
      for (size_t i = 0; i < characters.size();) {
        size_t characterLength = 1;
        const uint32_t code = DecodeCharacter(characters, i, characterLength);
        // Repeated characters count too. The 512th ends the reading, but the 511 before it stay in
        // the set and the load still counts as successful.
        if (++count > kMaxValidCharacters) {
          ReportAssertionFailure(__FILE__, __LINE__, "Too many character codes in validNameChars line.");
          break;
        }
        s_validCharacters.insert(code);
        i += characterLength;
      }
      found = true;
      // The first line with the key decides; later ones are not looked at.
      break;
    }
    start = end + 1;
  }
  if (!found) {
    LocalizationLog(LocalizationLogLevel::Error, "Text Compile: Could not load valid character set from %s.", path);
  }
  return found;
}

void ClearValidCharacterSet() { s_validCharacters.clear(); }

void ValidateCompiledText(std::string& text, uint32_t stringID) {
  if (s_validCharacters.empty()) return;
  const bool replace = bValidateDoesReplacement.GetBool();
  std::string result;
  // Enough for the whole result, since a character is either copied as it is or replaced by a
  // single byte.
  result.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t length = 1;
    const uint32_t code = DecodeCharacter(text, i, length);
    // Tabs and line breaks pass even when the character file does not list them.
    if (code == '\t' || code == '\n' || code == '\r' || s_validCharacters.count(code) != 0) {
      result.append(text, i, length);
      i += length;
      continue;
    }
    const std::string shown = Printable(text, i, length, code);
    // Without replacement the character is logged and kept, so the text comes out unchanged.
    if (!replace) {
      LocalizationLog(LocalizationLogLevel::Warning, "Text Compile: Invalid char code '%s' (0x%02X) in string ID 0x%08X.",
                      shown.c_str(), code, stringID);
      result.append(text, i, length);
      i += length;
      continue;
    }
    char plain = PlainReplacement(code);
    if (plain == 0) {
      LocalizationLog(LocalizationLogLevel::Warning,
                      "Text Compile: Could not auto-fix char code 0x%02X ('%s') in string ID 0x%08X. Replacing with a "
                      "space.",
                      code, shown.c_str(), stringID);
      plain = ' ';
    }
    LocalizationLog(LocalizationLogLevel::Information,
                    "Text Compile: Replacing invalid char '%s' (0x%02X) with '%c' in string ID 0x%08X.", shown.c_str(),
                    code, plain, stringID);
    result.push_back(plain);
    // Steps over the whole source character although one byte was added: the three bytes of U+2019
    // become one apostrophe, so "don’t" shrinks from 7 bytes to 5.
    i += length;
  }
  text = std::move(result);
}

bool CompileTextExport(const char* masterName, const char* language, const char* exportFolder,
                       const char* backupFolder) {
  if (masterName == nullptr || masterName[0] == '\0' || exportFolder == nullptr || exportFolder[0] == '\0') {
    LocalizationLog(LocalizationLogLevel::Error, "Text Compile: Could not open input file, aborting process. (Path: %s)",
                    exportFolder ? exportFolder : "");
    // The log is closed on each way out of this function, after the last message.
    CloseLocalizationLog();
    return false;
  }
  QXSystemFile::CreateDirectoryPath("Data/STRINGS/");
  ClearValidCharacterSet();
  // The result is not needed: a failed load leaves the set empty, and the compile goes on without
  // validation.
  if (bValidateStringsOnCompile.GetBool()) LoadValidCharacterSet();

  // Every input is read before any output is made.
  std::vector<std::string> folders;
  // The backup comes first because later texts win: an ID found in both folders ends with the text
  // from the export.
  if (backupFolder != nullptr && backupFolder[0] != '\0') folders.emplace_back(backupFolder);
  folders.emplace_back(exportFolder);
  CompiledStrings strings;
  for (const std::string& folder : folders) {
    char path[800];
    std::snprintf(path, sizeof(path), "%s/%s/%s", folder.c_str(), masterName, "TextExport.txt");
    // This holds for both folders, so a given backup folder must contain its own primary file as
    // well.
    if (!ReadPrimaryFile(path, strings)) {
      // Writing what was read so far would replace complete tables with partial ones.
      LocalizationLog(LocalizationLogLevel::Error,
                      "Text Compile: Could not open input file, aborting process. (Path: %s)", path);
      CloseLocalizationLog();
      return false;
    }
    // Read after the primary file of the same folder, so a single-string file overrides a line
    // with the same ID and moves that string to the DLStrings table.
    for (const char* subfolder : {"Books", "Messages"}) {
      ReadSingleStringFolder(folder + "/" + masterName + "/" + subfolder, strings);
    }
  }

  // And 4.
  const bool written = WriteTables(masterName, language, strings);
  CloseLocalizationLog();
  // With the set empty, a later direct call of ValidateCompiledText leaves its text alone.
  ClearValidCharacterSet();
  return written;
}
