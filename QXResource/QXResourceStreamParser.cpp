/*
 * Reads a whole text into memory and hands it out piece by piece; GetToken and GetRestOfLine share
 * one read position, so calls to them can be mixed, and Open starts afresh.
 */
#include "QXResource/QXResourceStreamParser.h"

#include <cstring>

#include "QXResource/QXResourceSystem.h"
#include "QXSystem/QXSystemFile.h"

namespace QXResource {

bool StreamParser::Open(const char* name) {
  m_text.clear();
  m_position = 0;
  m_open = false;
  if (name == nullptr) return false;
  if (!IsInitialized()) {
    // Before the resource system runs (tools and tests): the loose file under "Data\".
    QXSystemFile file((std::string("Data\\") + name).c_str(), QXSystemFile::kRead, QXSystemFile::kOpenExisting, false);
    if (!file.IsOpen()) return false;
    char buffer[4096];
    for (;;) {
      uint64_t read = 0;
      if (file.Read(buffer, sizeof buffer, &read) != QXFileCode::Success || read == 0) break;
      m_text.append(buffer, size_t(read));
    }
    m_open = true;
    return true;
  }
  StreamPtr stream;
  if (OpenStream(name, stream, 0) != kResultSuccess || !stream) return false;
  if (stream->Open() != kResultSuccess) return false;
  // Read in pieces until the stream ends: its size may not be known before.
  char buffer[4096];
  for (;;) {
    uint64_t read = 0;
    // A failed read ends the text just as the end of the data does, and Open still answers true.
    if (stream->DoRead(buffer, sizeof buffer, &read) != kResultSuccess || read == 0) break;
    m_text.append(buffer, size_t(read));
  }
  stream->Close();
  m_open = true;
  return true;
}

bool StreamParser::GetToken(std::string& token, const char* separators) {
  token.clear();
  // strchr also finds the terminator of separators, so without the first test a zero byte in the
  // text would count as a separator.
  auto isSeparator = [separators](char c) { return c != '\0' && std::strchr(separators, c) != nullptr; };
  while (m_position < m_text.size() && isSeparator(m_text[m_position])) ++m_position;
  if (m_position >= m_text.size()) return false;
  while (m_position < m_text.size() && !isSeparator(m_text[m_position])) token.push_back(m_text[m_position++]);
  if (m_position < m_text.size()) ++m_position;  // the separator that ended the token
  return true;
}

// After a token that ended at a line feed, this returns the following line. A carriage return with
// a line feed takes two calls: "ab\r\ncd" gives "ab", an empty line, then "cd".
bool StreamParser::GetRestOfLine(std::string& line) {
  line.clear();
  if (m_position >= m_text.size()) return false;
  while (m_position < m_text.size() && m_text[m_position] != '\n' && m_text[m_position] != '\r') {
    line.push_back(m_text[m_position++]);
  }
  if (m_position < m_text.size()) ++m_position;
  return true;
}

}  // namespace QXResource
