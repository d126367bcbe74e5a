#pragma once
// Collects the compiler's error lines, "<source path>(<line>,<column>): error: <message>",
// lines and columns from 1 (a column counts bytes, a tab is one). After the
// hundredth error one more line "<source path>: error: too many errors" ends the list
// and later errors are dropped; IsFull tells the parser to stop.

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

struct SourcePosition {
  uint32_t m_line = 1;
  uint32_t m_column = 1;
};

class Diagnostics {
 public:
  static constexpr size_t kMaxErrors = 100;

  // Adds one error of the file at path; returns false once the list is full.
  bool Error(const std::string& path, SourcePosition position, const std::string& message);
  // An error that belongs to a file as a whole (no line).
  bool FileError(const std::string& path, const std::string& message);

  bool HasErrors() const { return m_errorCount != 0; }
  bool IsFull() const { return m_errorCount >= kMaxErrors; }
  size_t ErrorCount() const { return m_errorCount; }
  // Every line in order, each ending in "\n".
  std::string Text() const;
  const std::vector<std::string>& Lines() const { return m_lines; }

 private:
  bool Add(const std::string& path, std::string line);

  std::vector<std::string> m_lines;
  size_t m_errorCount = 0;
};

// printf-style formatting of a message text.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace ostrel
