#pragma once
// QXResourceStreamParser: the tokens of a text file found through the
// resource system (a loose file or one in an archive). The whole file is
// read at Open; tokens are separated by the separator characters given
// (blank, line feed and carriage return by default). Any thread, one parser
// per thread.

#include <cstdint>
#include <string>

namespace QXResource {

class StreamParser {
 public:
  static constexpr const char* kDefaultSeparators = " \n\r";

  // Reads name (relative to the resource root; before the resource system
  // starts, the loose file under "Data\") whole; false when it cannot be opened.
  bool Open(const char* name);
  bool IsOpen() const { return m_open; }
  // Skips leading separators, collects the characters up to the next
  // separator and consumes that separator; false at the end of the file.
  bool GetToken(std::string& token, const char* separators = kDefaultSeparators);
  // The rest of the current line (up to a line feed or carriage return,
  // which is consumed); false at the end of the file.
  bool GetRestOfLine(std::string& line);

 private:
  std::string m_text;
  size_t m_position = 0;
  bool m_open = false;
};

}  // namespace QXResource
