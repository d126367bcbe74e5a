/*
 * Cuts an edited export into usable lines, one per call. ReadLine loops over ReadRawLine, which
 * splits and counts the lines, and ParseLine, which checks the fields, until a line passes or the
 * file ends. Category names are looked up in the exporter's own table, so both sides must agree on
 * them. The open file and the line counter are the only state kept between calls.
 */
#include "QRNShared/misc/TextCompileReader.h"

#include "QRNShared/misc/LocalizationLog.h"
#include "QRNShared/misc/TextExportManager.h"
#include "QXCore/IAssertionHandler.h"

#include "Platform/Win32/Win32Crt.h"

#include <cstring>

namespace {

constexpr uint32_t kInvalidID = 0xFFFFFFFFu;

// True when the bytes are well-formed UTF-8.
bool IsValidUTF8(const std::string& text) {
  // DecodeCharacter gives a length of at least 1, so each pass moves on.
  for (size_t i = 0; i < text.size();) {
    size_t length = 1;
    bool valid = true;
    TextCompileReader::DecodeCharacter(text, i, length, valid);
    if (!valid) return false;
    i += length;
  }
  return true;
}

}  // namespace

// The value is gathered in 64 bits and checked after each digit, so nothing is cut off unnoticed:
// 0x1FFFFFFFF is refused, 0x0000000012 gives 0x12. 0xFFFFFFFF needs no test, being the failure
// result itself.
uint32_t ParseTextExportID(const char* text) {
  if (text == nullptr) return kInvalidID;
  const char* digits = text;
  if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits += 2;
  if (digits[0] == '\0') return kInvalidID;
  uint64_t value = 0;
  for (const char* c = digits; *c != '\0'; ++c) {
    uint32_t digit;
    if (*c >= '0' && *c <= '9') {
      digit = uint32_t(*c - '0');
    } else if (*c >= 'a' && *c <= 'f') {
      digit = uint32_t(*c - 'a' + 10);
    } else if (*c >= 'A' && *c <= 'F') {
      digit = uint32_t(*c - 'A' + 10);
    } else {
      return kInvalidID;
    }
    value = (value << 4) | digit;
    if (value > 0xFFFFFFFFull) return kInvalidID;
  }
  return value == 0 ? kInvalidID : uint32_t(value);
}

TextCompileReader::TextCompileReader(const char* path) {
  if (path == nullptr || fopen_s(&m_file, path, "rb") != 0 || m_file == nullptr) {
    m_file = nullptr;
    LocalizationLog(LocalizationLogLevel::Error, "Text Compile: Could not open file for read:\t%s", path ? path : "");
  }
}

TextCompileReader::~TextCompileReader() {
  if (m_file != nullptr) std::fclose(m_file);
}

bool TextCompileReader::ReadRawLine(std::string& raw, bool& tooLong) {
  raw.clear();
  tooLong = false;
  int c = std::fgetc(m_file);
  // A last line without a line end is still returned; a file ending with one yields no extra empty
  // line.
  if (c == EOF) return false;
  // The buffer starts at 32 KB and doubles as needed, up to 1 MB.
  raw.reserve(kInitialBufferSize);
  for (; c != EOF && c != '\r' && c != '\n'; c = std::fgetc(m_file)) {
    // The rest of an overlong line is consumed but dropped, so the next call begins at a real line
    // start.
    if (tooLong) continue;
    if (raw.size() + 1 >= kMaxBufferSize) {
      ReportAssertionFailure(__FILE__, __LINE__, "Text Compile: Buffer exceeding reasonable size.");
      tooLong = true;
      raw.clear();
      continue;
    }
    if (raw.size() + 1 >= raw.capacity()) raw.reserve(raw.capacity() * 2);
    raw.push_back(char(c));
  }
  // A carriage return and a line feed end one line together.
  if (c == '\r') {
    const int next = std::fgetc(m_file);
    // After a lone carriage return this character already belongs to the next line.
    if (next != '\n' && next != EOF) std::ungetc(next, m_file);
  }
  ++m_lineNumber;
  return true;
}

bool TextCompileReader::ReadLine(Line& line) {
  if (m_file == nullptr) return false;
  std::string raw;
  bool tooLong = false;
  while (ReadRawLine(raw, tooLong)) {
    if (!tooLong && raw.empty()) continue;
    if (!tooLong && ParseLine(raw, line)) return true;
    // ReadRawLine has already counted the line, so m_lineNumber names the bad one.
    LocalizationLog(LocalizationLogLevel::Warning, "Text Compile: Error parsing line %d", int(m_lineNumber));
  }
  return false;
}

bool TextCompileReader::ParseLine(const std::string& raw, Line& line) {
  // The first three tabs end the fields; the rest is the text.
  size_t tabs[3];
  size_t from = 0;
  for (size_t& tab : tabs) {
    tab = raw.find('\t', from);
    if (tab == std::string::npos) return false;
    from = tab + 1;
  }
  // With the fields 0x00000012, 0x00000ABC and Note, the tabs sit at 10, 21 and 26: the category
  // is 26 - 21 - 1 = 4 characters from 22, and the text starts at 27.
  const std::string idField = raw.substr(0, tabs[0]);
  const std::string categoryField = raw.substr(tabs[1] + 1, tabs[2] - tabs[1] - 1);
  line.m_number = m_lineNumber;
  line.m_text = raw.substr(tabs[2] + 1);
  line.m_stringID = ParseTextExportID(idField.c_str());
  if (line.m_stringID == kInvalidID) {
    LocalizationLog(LocalizationLogLevel::Warning, "Text Compile: Could not parse ID from string:\t%s",
                    idField.c_str());
    return false;
  }
  line.m_category = FindTextExportCategory(categoryField.c_str());
  if (line.m_category >= kTextExportCategoryCount) {
    LocalizationLog(LocalizationLogLevel::Warning,
                    "Text Compile: Using MISC category, could not find category match for:\t%s",
                    categoryField.c_str());
    line.m_category = kTextExportCategoryMisc;
  }
  if (line.m_text.empty()) return false;
  if (!IsValidUTF8(line.m_text)) {
    // Kept as it is (nothing is lost), but the translator has to know.
    LocalizationLog(LocalizationLogLevel::Warning, "Text Compile: Text of line %d is not valid UTF-8 (ID 0x%08X).",
                    int(m_lineNumber), line.m_stringID);
  }
  return true;
}

uint32_t TextCompileReader::DecodeCharacter(const std::string& text, size_t i, size_t& length, bool& valid) {
  const auto byte = [&](size_t k) { return uint8_t(text[k]); };
  const uint8_t lead = byte(i);
  length = 1;
  valid = lead < 0x80;
  size_t count = 0;
  uint32_t code = lead;
  // Leads C0, C1 and F5 upwards could start only overlong forms or values past U+10FFFF, so they
  // keep count 0. E2 82 AC builds up as 0x02, 0x82, 0x20AC.
  if (lead >= 0xC2 && lead <= 0xDF) {
    count = 1;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    count = 2;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    count = 3;
    code = lead & 0x07;
  }
  // ASCII leaves here with valid already true; a sequence cut short by the end of the text leaves
  // with valid false, before a byte past the end is read.
  if (count == 0 || text.size() - i <= count) return lead;
  for (size_t k = 1; k <= count; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return lead;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Two-byte forms need no range test, as the lowest lead, C2, already gives at least 0x80.
  if ((count == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
      (count == 3 && (code < 0x10000 || code > 0x10FFFF))) {
    return lead;
  }
  length = count + 1;
  valid = true;
  return code;
}
