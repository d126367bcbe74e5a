#pragma once
// Resource IDs: the 12-byte key under which the resource system knows every
// file, computed from its relative path. Letter case and the choice of '/' or
// '\' never change an ID. IDs are never stored in files, but registration and
// lookup must agree exactly, so the hash is fixed: the engine CRC-32 of each
// byte mapped through the lower-case table (which also turns '/' into '\').

#include <cstdint>

class QXFixedString;

namespace QXResource {

// {file, ext}: the stem hash and up to four extension bytes packed
// little-endian. Key of a directory's table in the name cache.
struct FileID {
  uint32_t m_file = 0;
  uint32_t m_ext = 0;

  FileID() = default;
  FileID(uint32_t file, uint32_t ext) : m_file(file), m_ext(ext) {}
  // From a bare file name (no folder part); null gives 0, 0.
  explicit FileID(const char* fileName);

  bool operator==(const FileID& other) const { return m_file == other.m_file && m_ext == other.m_ext; }
  bool operator!=(const FileID& other) const { return !(*this == other); }
};

struct ID {
  uint32_t m_file = 0;  // path hash of the stem
  uint32_t m_ext = 0;   // extension bytes, first in bits 0-7
  uint32_t m_dir = 0;   // path hash of the directory part

  ID() = default;
  ID(uint32_t file, uint32_t ext, uint32_t dir) : m_file(file), m_ext(ext), m_dir(dir) {}
  // From a relative path; null or empty gives 0, 0, 0.
  explicit ID(const char* path);
  // For archive registration: dir is the plain CRC-32 of the stored folder
  // name (already lower case with '\' separators), file and ext from the bare
  // file name.
  ID(const char* folderName, const char* fileName);
  ID(uint32_t dir, const FileID& file) : m_file(file.m_file), m_ext(file.m_ext), m_dir(dir) {}

  FileID GetFileID() const { return FileID(m_file, m_ext); }
  bool operator==(const ID& other) const {
    return m_file == other.m_file && m_ext == other.m_ext && m_dir == other.m_dir;
  }
  bool operator!=(const ID& other) const { return !(*this == other); }
};

// Up to four bytes of extension (without the '.'), lower-cased and packed
// like the ext word of an ID: PackExtension("nif") == ID("a.nif").m_ext.
uint32_t PackExtension(const char* extension);

// The shared 256-entry table: '/' -> '\', 'A'-'Z' -> 'a'-'z', others unchanged.
const uint8_t* GetLowerCaseTable();
// Path hash of at most length bytes (stops early at a byte that maps to 0).
uint32_t HashPath(const char* text, uint32_t length);

// Makes sure name lies under prefix (a top folder ending in a separator, such
// as "meshes\"): returns name, the part of name from an embedded
// "\meshes\", or buffer holding prefix + name (cut to bufferSize).
const char* FindOrAddPathPrefix(char* buffer, uint32_t bufferSize, const char* name, const char* prefix);
// The part of name after the first occurrence of prefix (compared through
// table); name itself when prefix does not occur.
const char* StripPrefix(const char* name, const char* prefix, const uint8_t* table);
// out = path with '/' turned into '\' and one trailing '\' (empty stays empty).
void NormaliseFolderName(QXFixedString& out, const char* path);

}  // namespace QXResource
