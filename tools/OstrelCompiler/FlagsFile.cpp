/*
 * Reads flag lines into a list of names and bits and looks names up in it without regard to ASCII
 * case. Parse cuts each line into up to three words, checks their form, then compares them with
 * the flags already stored. A bad line is reported and left out, and reading goes on with the next
 * one.
 */
#include "tools/OstrelCompiler/FlagsFile.h"

#include "tools/OstrelCompiler/Lexer.h"

namespace ostrel {

namespace {

// Carriage return counts as blank, so a file with CR LF line ends reads the same.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

bool FlagsFile::Parse(std::string_view text, const std::string& path, Diagnostics& diagnostics) {
  m_flags.clear();
  bool ok = true;
  uint32_t lineNumber = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (const size_t comment = line.find(';'); comment != std::string_view::npos) line = line.substr(0, comment);
    size_t position = 0;
    // Each call goes on where the last one stopped; at the line's end it gives an empty word.
    const auto word = [&](size_t& column) {
      while (position < line.size() && IsBlank(line[position])) ++position;
      column = position + 1;
      const size_t wordStart = position;
      while (position < line.size() && !IsBlank(line[position])) ++position;
      return line.substr(wordStart, position - wordStart);
    };
    size_t nameColumn = 0;
    size_t bitColumn = 0;
    size_t restColumn = 0;
    const std::string_view name = word(nameColumn);
    if (name.empty()) continue;
    const std::string_view bitText = word(bitColumn);
    const std::string_view rest = word(restColumn);
    const SourcePosition at{lineNumber, uint32_t(nameColumn)};
    bool nameOk = true;
    for (size_t i = 0; i < name.size(); ++i) {
      const char c = name[i];
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
      if (!(letter || (i > 0 && c >= '0' && c <= '9'))) nameOk = false;
    }
    // The value -1 marks a bad number and sticks: "3x" goes 0, 3, -1. At most two digits are
    // taken, so "07" is 7 but "007" is refused, and "32" fails the range check below.
    int bit = bitText.empty() || bitText.size() > 2 ? -1 : 0;
    for (char c : bitText) {
      if (c < '0' || c > '9') bit = -1;
      if (bit >= 0) bit = bit * 10 + (c - '0');
    }
    if (!nameOk || bit < 0 || bit > 31 || !rest.empty()) {
      diagnostics.Error(path, at, "a flag line is '<name> <bit 0-31>'");
      ok = false;
      continue;
    }
    bool duplicate = false;
    // Only good lines are stored, so a refused line reserves neither its name nor its bit. A name
    // clash is reported at the name's column, a bit clash at the bit's.
    for (const auto& [existing, existingBit] : m_flags) {
      if (ToLower(existing) == ToLower(name)) {
        diagnostics.Error(path, at, Format("the flag '%s' is defined twice", std::string(name).c_str()));
        duplicate = true;
        break;
      }
      if (existingBit == bit) {
        diagnostics.Error(path, SourcePosition{lineNumber, uint32_t(bitColumn)},
                          Format("the bit %d is used twice", bit));
        duplicate = true;
        break;
      }
    }
    if (duplicate) {
      ok = false;
      continue;
    }
    m_flags.emplace_back(std::string(name), uint8_t(bit));
  }
  return ok;
}

int FlagsFile::BitOf(const std::string& name) const {
  const std::string lower = ToLower(name);
  for (const auto& [flag, bit] : m_flags)
    if (ToLower(flag) == lower) return bit;
  return -1;
}

}  // namespace ostrel
