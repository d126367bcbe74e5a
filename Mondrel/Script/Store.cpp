#include "Mondrel/Script/Store.h"

#include <cstring>

#include "QXResource/QXResourceSystem.h"

namespace MRScript {

std::string Store::GetClassPath(const char* className) {
  return std::string("Scripts/") + (className != nullptr ? className : "") + ".oex";
}

bool Store::Open(const QXFixedString& className) {
  Close();
  m_good = false;
  if (className.IsNull() || className.c_str()[0] == '\0' || !QXResource::IsInitialized()) return false;
  const std::string path = GetClassPath(className.c_str());
  std::vector<uint8_t> bytes;
  if (!QXResource::ReadWholeResourceFile(path.c_str(), bytes) || bytes.size() > 0xFFFFFFFFu) return false;
  m_bytes.swap(bytes);
  m_name = path;
  m_open = true;
  m_good = true;
  SetBigEndian(false);
  return true;
}

void Store::Close() {
  std::vector<uint8_t>().swap(m_bytes);
  m_position = 0;
  m_name.clear();
  m_open = false;
}

bool Store::IsAtEnd() const { return !m_open || !m_good || m_position >= m_bytes.size(); }

uint32_t Store::GetSize() const { return m_open && m_good ? uint32_t(m_bytes.size()) : 0; }

uint32_t Store::GetPosition() const { return m_open && m_good ? m_position : 0xFFFFFFFFu; }

uint32_t Store::Seek(int32_t offset, uint32_t origin) {
  if (!m_open || !m_good) return 1;
  const int64_t size = int64_t(m_bytes.size());
  int64_t target = 0;
  switch (origin) {
    case kBegin: target = offset; break;
    case kCurrent: target = int64_t(m_position) + offset; break;
    case kEnd: target = size + offset; break;
    default: return 0;
  }
  // The end itself is a place to seek to (skipping the last object of a file lands there).
  if (target < 0 || target > size) return 1;
  m_position = uint32_t(target);
  return 0;
}

uint32_t Store::Read(uint32_t count, void* destination) {
  if (count == 0) return 0;
  std::memset(destination, 0, count);
  if (IsAtEnd()) return 1;
  const uint32_t remaining = uint32_t(m_bytes.size()) - m_position;
  const uint32_t read = count < remaining ? count : remaining;
  std::memcpy(destination, m_bytes.data() + m_position, read);
  m_position += read;
  if (read == count) return 0;
  // A short read is a read error: the store stays unusable until it opens again.
  m_good = false;
  return 1;
}

uint32_t Store::Write(uint32_t, const void*) { return 2; }

}  // namespace MRScript
