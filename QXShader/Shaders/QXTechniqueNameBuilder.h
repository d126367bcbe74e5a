#pragma once
// QXTechniqueNameBuilder: appends the name parts of a technique to a
// caller's buffer, cutting at its size (always terminated).

#include <cstddef>
#include <cstdio>
#include <cstring>

class QXTechniqueNameBuilder {
 public:
  QXTechniqueNameBuilder(char* buffer, size_t size, const char* start) : m_buffer(buffer), m_size(size) {
    if (m_buffer != nullptr && m_size > 0) m_buffer[0] = '\0';
    Append(start);
  }
  void Append(const char* part) {
    if (m_buffer == nullptr || m_size == 0 || part == nullptr) return;
    const size_t used = std::strlen(m_buffer);
    std::snprintf(m_buffer + used, m_size - used, "%s", part);
  }

 private:
  char* m_buffer;
  size_t m_size;
};
