#pragma once
// TextCompileReader: reads the primary file of a text export line by line
// for the text compile. A line ends at a carriage return, a line feed or
// both; empty lines are skipped (and counted). The first three tabs end the
// fields string ID (hexadecimal, "0x" allowed), form ID (not used) and
// category name (matched ignoring case, the miscellaneous category when none
// matches); the rest of the line, tabs included, is the text, still encoded.
// Lines that cannot be used are reported to the Localization log with their
// number and skipped. UI thread.

#include <cstdint>
#include <cstdio>
#include <string>

class TextCompileReader {
 public:
  static constexpr uint32_t kInitialBufferSize = 32768;
  static constexpr uint32_t kMaxBufferSize = 1048576;

  // One UTF-8 character of text at i: its code point and length in bytes, and
  // whether it is well-formed (no overlong forms, surrogates or values above
  // U+10FFFF). A byte that is not stands for itself, one byte long.
  static uint32_t DecodeCharacter(const std::string& text, size_t i, size_t& length, bool& valid);

  // One usable line.
  struct Line {
    uint32_t m_stringID = 0;
    uint32_t m_category = 0;
    uint32_t m_number = 0;  // 1-based line number in the file
    std::string m_text;     // encoded, as in the file
  };

  // Opens path for reading; a failure logs "Text Compile: Could not open file for read:\t%s".
  explicit TextCompileReader(const char* path);
  ~TextCompileReader();
  TextCompileReader(const TextCompileReader&) = delete;
  TextCompileReader& operator=(const TextCompileReader&) = delete;

  bool IsOpen() const { return m_file != nullptr; }
  // The next usable line; false at the end of the file.
  bool ReadLine(Line& line);
  uint32_t GetLineNumber() const { return m_lineNumber; }

 private:
  // The raw next line (without its end); false at the end. A line longer
  // than kMaxBufferSize is reported, read to its end and given as too long.
  bool ReadRawLine(std::string& raw, bool& tooLong);
  bool ParseLine(const std::string& raw, Line& line);

  FILE* m_file = nullptr;
  uint32_t m_lineNumber = 0;
};

// The string ID of a field: hexadecimal ("0x" allowed) with nothing after it;
// 0xFFFFFFFF for anything else, 0 or 0xFFFFFFFF.
uint32_t ParseTextExportID(const char* text);
