/*
 * Packs a name into two 32-bit words: length and end characters in the first, a multiply-and-add
 * hash of the remaining characters in the second. FromPath only cuts a path into folder and file
 * text and hands each to FromName, so both hashes follow one rule. Characters are lowered before
 * they count, so the case of a path does not change its hash.
 */
#include "QXResource/QXArchiveHash.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// The inner cast matters: tolower is undefined for negative values other than EOF, and a plain
// char above 127 can be negative.
uint8_t Lower(char character) { return uint8_t(std::tolower(uint8_t(character))); }

uint32_t Accumulate(uint32_t hash, const char* text, size_t length) {
  for (size_t index = 0; index < length; ++index) hash = hash * 65599u + Lower(text[index]);
  return hash;
}

}  // namespace

QXArchiveHash QXArchiveHash::FromName(const char* name, int32_t length, const char* extension) {
  QXArchiveHash hash;
  if (!name) name = "";
  const size_t count = length < 0 ? std::strlen(name) : size_t(length);
  uint8_t bytes[4] = {0, 0, 0, 0};
  if (count == 1) {
    bytes[0] = Lower(name[0]);
    bytes[2] = 1;
    bytes[3] = Lower(name[0]);
  } else if (count == 2) {
    bytes[0] = Lower(name[1]);
    bytes[2] = 2;
    bytes[3] = Lower(name[0]);
  } else if (count >= 3) {
    bytes[0] = Lower(name[count - 1]);
    bytes[1] = Lower(name[count - 2]);
    bytes[2] = uint8_t(count);
    bytes[3] = Lower(name[0]);
    // "abcde" sums only "bc" here, since 'a', 'd' and 'e' already sit in the bytes; at length 3
    // nothing is left to sum.
    hash.m_second = Accumulate(0, name + 1, count - 3);
  }
  if (extension && *extension) {
    hash.m_second += Accumulate(0, extension, std::strlen(extension));
    static const char* const kKnown[] = {"", ".nif", ".kf", ".dds", ".wav", ".adp"};
    char lowered[5] = {0, 0, 0, 0, 0};
    for (int index = 0; index < 4 && extension[index]; ++index) lowered[index] = char(Lower(extension[index]));
    for (uint32_t d = 0; d < 6; ++d) {
      if (std::strncmp(lowered, kKnown[d], 4) != 0) continue;
      // The sums wrap at 8 bits: d = 3 (".dds") adds 128 to bytes 0 and 1, while d = 4 (".wav")
      // changes byte 3 alone, because 256 and 512 wrap to 0.
      bytes[3] = uint8_t(bytes[3] + (d & 0xFCu) * 32u);
      bytes[0] = uint8_t(bytes[0] + (d & 0xFEu) * 64u);
      bytes[1] = uint8_t(bytes[1] + d * 128u);
      break;
    }
  }
  hash.m_first = uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
                 (uint32_t(bytes[3]) << 24);
  return hash;
}

void QXArchiveHash::FromPath(const char* path, QXArchiveHash* folder, QXArchiveHash* file) {
  if (!path) path = "";
  const size_t length = std::strlen(path);
  // The file part starts after the last separator (or a drive's colon).
  size_t fileStart = 0;
  for (size_t index = 0; index < length; ++index) {
    if (path[index] == '\\' || path[index] == '/' || (index == 1 && path[index] == ':')) fileStart = index + 1;
  }
  const char* fileName = path + fileStart;
  // Searched in the file part only, so a dot in a folder name is not taken for an extension.
  const char* dot = std::strrchr(fileName, '.');
  if (file) {
    if (dot) {
      *file = FromName(fileName, int32_t(dot - fileName), dot);
    } else {
      *file = FromName(fileName, -1, nullptr);
    }
  }
  if (folder) {
    std::string folderText(path, fileStart);
    for (char& character : folderText) {
      if (character == '/') character = '\\';
    }
    if (!folderText.empty() && folderText.back() == '\\') folderText.pop_back();
    if (folderText.empty()) folderText.assign(1, '.');
    *folder = FromName(folderText.c_str(), int32_t(folderText.size()), nullptr);
  }
}
