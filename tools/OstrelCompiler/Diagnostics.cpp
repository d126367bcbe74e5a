/*
 * Turns each error into one text line and keeps it until Text joins them. Error and FileError
 * differ only in the prefix they build; both go through Add, which alone applies the limit.
 */
#include "tools/OstrelCompiler/Diagnostics.h"

#include <cstdarg>
#include <cstdio>

namespace ostrel {

bool Diagnostics::Error(const std::string& path, SourcePosition position, const std::string& message) {
  return Add(path, path + "(" + std::to_string(position.m_line) + "," + std::to_string(position.m_column) +
                       "): error: " + message);
}

bool Diagnostics::FileError(const std::string& path, const std::string& message) {
  return Add(path, path + ": error: " + message);
}

// The hundredth error stores two lines, its own and the closing one, and gives false; after that
// the first check drops everything, so the count stays at 100.
bool Diagnostics::Add(const std::string& path, std::string line) {
  if (IsFull()) return false;
  m_lines.push_back(std::move(line));
  ++m_errorCount;
  if (IsFull()) {
    m_lines.push_back(path + ": error: too many errors");
    return false;
  }
  return true;
}

std::string Diagnostics::Text() const {
  std::string text;
  for (const std::string& line : m_lines) text += line + "\n";
  return text;
}

std::string Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  // Measuring uses up a va_list, so the first pass runs on a copy and the second on the original.
  va_list copy;
  va_copy(copy, arguments);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(size > 0 ? size_t(size) : 0, '\0');
  if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  va_end(arguments);
  return text;
}

}  // namespace ostrel
