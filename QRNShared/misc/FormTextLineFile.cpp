/*
 * Writes and reads text files that hold one tab-separated line per form. FormatLine and ParseLine
 * convert a single line, while WriteFile and ReadFile move whole files and leave the line content
 * to their callbacks. An export passes the result of FormatLine to the writer that WriteFile
 * supplies; an import calls ParseLine on what ReadFile hands out.
 */
#include "QRNShared/misc/FormTextLineFile.h"

#include <cstdio>
#include <cstdlib>

#include "QRNShared/misc/TextExportTokens.h"
#include "QXCore/QXString.h"
#include "QXSystem/QXFile.h"

namespace FormTextLineFile {

std::string FormatLine(uint32_t formID, const char* editorID, const char* text) {
  // The encoded text is a buffer of its own, freed once Format has copied it into the line.
  char* encoded = EncodeTextExportTokens(text, nullptr);
  QXString line;
  line.Format("FormID: %08X\t%s\t%s\r\n", formID, editorID != nullptr && editorID[0] != '\0' ? editorID : " ",
              encoded[0] != '\0' ? encoded : " ");
  FreeTextExportBuffer(encoded);
  return line.c_str() != nullptr ? std::string(line.c_str()) : std::string();
}

bool ParseLine(std::string line, uint32_t& formID, std::string& text) {
  // The limit counts the whole line, prefix and editor ID included. The line is a copy, so the
  // caller's string keeps its length.
  if (line.size() > kLineLimit) line.resize(kLineLimit);
  if (line.empty() || line[0] == '\t') return false;
  size_t start = 0;
  // Only "Fo" is compared, then 8 characters are skipped: "FormID: 0001A2B3" leaves "0001A2B3". A
  // line without the prefix is read as an ID from its first character.
  if (line.compare(0, 2, "Fo") == 0) {
    if (line.size() < 8) return false;
    start = 8;
  }
  const size_t firstTab = line.find('\t', start);
  const std::string idText = line.substr(start, firstTab == std::string::npos ? std::string::npos : firstTab - start);
  std::string field = " ";
  if (firstTab != std::string::npos) {
    const size_t secondTab = line.find('\t', firstTab + 1);
    if (secondTab != std::string::npos) {
      const size_t thirdTab = line.find('\t', secondTab + 1);
      // The field ends at a third tab or at the end of the line; anything after a third tab is
      // ignored.
      field = line.substr(secondTab + 1, thirdTab == std::string::npos ? std::string::npos : thirdTab - secondTab - 1);
    }
  }
  // Reading stops at the first character that is not hexadecimal, and a field with no digits gives
  // form ID 0.
  formID = uint32_t(std::strtoul(idText.c_str(), nullptr, 16));
  char* decoded = DecodeTextExportTokens(field.c_str());
  text = decoded;
  FreeTextExportBuffer(decoded);
  return true;
}

bool WriteFile(const char* path, const std::function<void(const std::function<void(const std::string&)>&)>& lines) {
  if (path == nullptr) return false;
  QXFile file(path, QXFile::kWrite, 10240, false);
  if (!file.Open(0, false)) return false;
  // The caller drives the writing: it receives this function and calls it once per line, with the
  // line break already in the text.
  lines([&](const std::string& line) {
    QXString text(line.c_str());
    file.WriteString(text, false);
  });
  return true;
}

bool ReadFile(const char* path, const std::function<void(const std::string&)>& visit) {
  if (path == nullptr) return false;
  QXFile file(path, QXFile::kRead, 10240, false);
  if (!file.Exists() || !file.Open(0, false)) return false;
  std::string contents;
  char chunk[16 * 1024];
  for (uint32_t read = file.Read(chunk, sizeof chunk); read != 0; read = file.Read(chunk, sizeof chunk)) {
    contents.append(chunk, read);
  }
  size_t start = 0;
  // Empty lines are handed on, but a final line break adds none: "A\r\n\r\nB\r\n" gives "A", ""
  // and "B".
  while (start < contents.size()) {
    size_t end = contents.find('\n', start);
    if (end == std::string::npos) end = contents.size();
    std::string line = contents.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    visit(line);
    start = end + 1;
  }
  return true;
}

}  // namespace FormTextLineFile
