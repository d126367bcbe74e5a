#include "Mondrel/Script/Store.h"

#include <cstring>

#include "QXResource/QXResourceSystem.h"

namespace MRScript {

std::string Store::GetClassPath(const char* className) {
  return std::string("Scripts/") + (className != nullptr ? className : "") + ".oex";
}

bool Store::Open(const QXFixedString& className) {
  Close();
  if (className.IsNull() || className.c_str()[0] == '\0' || !QXResource::IsInitialized()) return false;
  const std::string path = GetClassPath(className.c_str());
  std::vector<uint8_t> bytes;
  if (!QXResource::ReadWholeResourceFile(path.c_str(), bytes) || bytes.size() > 0xFFFFFFFFu) return false;
  m_bytes.swap(bytes);
  m_name = path;
  SetBigEndian(false);
  return true;
}

void Store::Close() {
  std::vector<uint8_t>().swap(m_bytes);
  m_position = 0;
  m_name.clear();
}

uint32_t Store::Seek(int32_t offset, uint32_t origin) {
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
  if (uint64_t(m_position) + count > m_bytes.size()) return 1;
  if (count != 0) std::memcpy(destination, m_bytes.data() + m_position, count);
  m_position += count;
  return 0;
}

uint32_t Store::Write(uint32_t, const void*) { return 1; }

}  // namespace MRScript
