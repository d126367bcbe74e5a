#include "QXResource/QXResourceID.h"

#include "QXCore/QXCRC32.h"
#include "QXSystem/QXFixedString.h"

#include <cstring>
#include <initializer_list>

namespace QXResource {

namespace {

struct LowerCaseTable {
  uint8_t m_map[256];
  LowerCaseTable() {
    for (int c = 0; c < 256; ++c) {
      m_map[c] = static_cast<uint8_t>(c);
    }
    for (int c = 'A'; c <= 'Z'; ++c) {
      m_map[c] = static_cast<uint8_t>(c - 'A' + 'a');
    }
    m_map[static_cast<uint8_t>('/')] = static_cast<uint8_t>('\\');
  }
};

const uint32_t* CrcTable() {
  static const uint32_t* s_table = [] {
    const uint32_t* table = nullptr;
    GetCRC32Table(table);
    return table;
  }();
  return s_table;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

// Up to four mapped bytes of text (stopping at the terminator), packed low byte first.
uint32_t PackExtension(const char* text) {
  if (text == nullptr) {
    return 0;
  }
  const uint8_t* map = GetLowerCaseTable();
  uint32_t ext = 0;
  for (uint32_t i = 0; i < 4 && text[i] != '\0'; ++i) {
    ext |= static_cast<uint32_t>(map[static_cast<uint8_t>(text[i])]) << (8 * i);
  }
  return ext;
}

const uint8_t* GetLowerCaseTable() {
  static const LowerCaseTable s_table;
  return s_table.m_map;
}

uint32_t HashPath(const char* text, uint32_t length) {
  const uint8_t* map = GetLowerCaseTable();
  const uint32_t* table = CrcTable();
  uint32_t hash = 0;
  for (uint32_t i = 0; i < length; ++i) {
    const uint8_t mapped = map[static_cast<uint8_t>(text[i])];
    if (mapped == 0) {
      break;
    }
    hash = (hash >> 8) ^ table[(mapped ^ hash) & 0xFF];
  }
  return hash;
}

FileID::FileID(const char* fileName) {
  if (fileName == nullptr || fileName[0] == '\0') {
    return;
  }
  const char* lastDot = std::strrchr(fileName, '.');
  const uint32_t length = static_cast<uint32_t>(std::strlen(fileName));
  m_file = HashPath(fileName, lastDot != nullptr ? static_cast<uint32_t>(lastDot - fileName) : length);
  m_ext = lastDot != nullptr ? PackExtension(lastDot + 1) : 0;
}

ID::ID(const char* path) {
  if (path == nullptr || path[0] == '\0') {
    return;
  }
  // One pass for the last '.', the last separator and the end.
  int64_t lastDot = -1;
  int64_t lastSeparator = -1;
  int64_t end = 0;
  for (; path[end] != '\0'; ++end) {
    if (path[end] == '.') {
      lastDot = end;
    } else if (IsSeparator(path[end])) {
      lastSeparator = end;
    }
  }
  int64_t fileStart = 0;
  if (lastSeparator >= 0) {
    m_dir = HashPath(path, static_cast<uint32_t>(lastSeparator));
    fileStart = lastSeparator + 1;
  }
  // A '.' that lies in the directory part is no extension: the ID must match
  // the one that archive registration builds from the bare file name.
  const bool dotInFile = lastDot >= fileStart;
  if (fileStart < end && path[fileStart] != '.') {
    const int64_t stemEnd = dotInFile ? lastDot : end;
    m_file = HashPath(path + fileStart, static_cast<uint32_t>(stemEnd - fileStart));
  }
  if (dotInFile) {
    m_ext = PackExtension(path + lastDot + 1);
  }
}

ID::ID(const char* folderName, const char* fileName) {
  CalculateCRC32ForString(m_dir, folderName, CRC32StringMode::AsIs);
  const FileID file(fileName);
  m_file = file.m_file;
  m_ext = file.m_ext;
}

const char* FindOrAddPathPrefix(char* buffer, uint32_t bufferSize, const char* name, const char* prefix) {
  if (name == nullptr || prefix == nullptr || prefix[0] == '\0') {
    return name;
  }
  const uint8_t* map = GetLowerCaseTable();
  auto same = [map](char a, char b) { return map[static_cast<uint8_t>(a)] == map[static_cast<uint8_t>(b)]; };
  const size_t prefixLength = std::strlen(prefix);
  if (same(name[0], prefix[0])) {
    size_t i = 0;
    while (i < prefixLength && name[i] != '\0' && same(name[i], prefix[i])) {
      ++i;
    }
    if (i == prefixLength) {
      return name;
    }
  } else {
    // Look for "<sep><prefix without its separator><sep>" inside the name.
    for (const char* at = name; *at != '\0'; ++at) {
      if (!IsSeparator(*at)) {
        continue;
      }
      size_t i = 0;
      while (i + 1 < prefixLength && at[1 + i] != '\0' && same(at[1 + i], prefix[i])) {
        ++i;
      }
      if (i + 1 == prefixLength && IsSeparator(at[1 + i])) {
        return at + 1;
      }
    }
  }
  if (buffer == nullptr || bufferSize == 0) {
    return name;
  }
  size_t used = 0;
  for (const char* from : {prefix, name}) {
    for (; *from != '\0' && used + 1 < bufferSize; ++from) {
      buffer[used++] = *from;
    }
  }
  buffer[used] = '\0';
  return buffer;
}

const char* StripPrefix(const char* name, const char* prefix, const uint8_t* table) {
  if (name == nullptr || prefix == nullptr || prefix[0] == '\0') {
    return name;
  }
  if (table == nullptr) {
    table = GetLowerCaseTable();
  }
  for (const char* start = name; *start != '\0'; ++start) {
    size_t i = 0;
    while (prefix[i] != '\0' && start[i] != '\0' &&
           table[static_cast<uint8_t>(start[i])] == table[static_cast<uint8_t>(prefix[i])]) {
      ++i;
    }
    if (prefix[i] == '\0') {
      return start + i;
    }
  }
  return name;
}

void NormaliseFolderName(QXFixedString& out, const char* path) {
  char buffer[260];
  uint32_t length = 0;
  if (path != nullptr) {
    for (; length < 258 && path[length] != '\0'; ++length) {
      buffer[length] = path[length] == '/' ? '\\' : path[length];
    }
  }
  if (length > 0 && buffer[length - 1] != '\\') {
    buffer[length++] = '\\';
  }
  buffer[length] = '\0';
  out = buffer;
}

}  // namespace QXResource
