#include "QRNShared/Animation/AnimationTextFileLines.h"

#include "QXResource/QXResourceSystem.h"

bool AnimationTextFileLines::Open(const std::string& path) {
  m_at = 0;
  return QXResource::ReadWholeResourceFile(path.c_str(), m_bytes);
}

uint32_t AnimationTextFileLines::Next(uint32_t size, std::string& line) {
  line.clear();
  while (m_at < m_bytes.size() && line.size() + 1 < size) {
    const char c = char(m_bytes[m_at]);
    if (c == '\n') {
      ++m_at;
      return uint32_t(line.size());
    }
    line.push_back(c);
    ++m_at;
  }
  // Cut at the buffer's size: a '\n' right after belongs to this line.
  if (m_at < m_bytes.size() && m_bytes[m_at] == '\n' && !line.empty()) ++m_at;
  return uint32_t(line.size());
}
