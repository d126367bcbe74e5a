/*
 * Collects files in memory and lays them out as one archive. AddFile normalises a path, splits it
 * into folder and name and keeps a copy of the bytes; nothing is laid out until WriteToMemory,
 * which groups the files by folder, sorts both levels by HashName and writes the parts front to
 * back. Offsets and sizes that are not known yet go out as zeros and are patched later, which is
 * why the output is built in a vector. WriteToFile saves that vector once it is complete.
 */
#include "tools/Qxa/QxaWriter.h"

#include "Platform/Zlib/Zlib.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

namespace Qxa {

namespace {

void PutU8(std::vector<uint8_t>& out, uint8_t value) { out.push_back(value); }

void PutU16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
}

void PutU64(std::vector<uint8_t>& out, uint64_t value) {
  PutU32(out, static_cast<uint32_t>(value));
  PutU32(out, static_cast<uint32_t>(value >> 32));
}

// Overwrites four bytes already written; at + 4 must not pass the end of out, so the placeholder
// has to be put first.
void SetU32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    out[at + i] = static_cast<uint8_t>(value >> (8 * i));
  }
}

// Changes ASCII letters only, whatever the locale, so names hash alike on every machine and bytes
// of UTF-8 sequences stay as they are.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Hashes the range [from, to), wrapping at 32 bits; an empty range gives 0. "ab" gives 97 x 65599
// + 98 = 6363201. The cast keeps bytes above 0x7F from being sign-extended.
uint32_t HashChars(const std::string& text, size_t from, size_t to) {
  uint32_t hash = 0;
  for (size_t i = from; i < to; ++i) {
    hash = hash * 65599u + static_cast<uint8_t>(text[i]);
  }
  return hash;
}

struct TypeEntry {
  const char* m_extension;
  uint16_t m_type;
};

// Extensions stand here without the dot and in lower case, because FileTypeOf lowers its input
// before comparing. The values are single bits, so the types of several files can be ORed
// together.
constexpr TypeEntry kTypes[] = {
    {"kf", 1},   {"nif", 1},  {"egm", 1},  {"egt", 1},  {"tri", 1},  {"cmp", 1},  {"lst", 1},  {"dtl", 1},
    {"ztr", 1},  {"zto", 1},  {"dds", 2},  {"tai", 2},  {"tga", 2},  {"bmp", 2},  {"xml", 4},  {"txt", 4},
    {"wav", 8},  {"ogg", 16}, {"lip", 16}, {"xwm", 16}, {"vso", 32}, {"pso", 32}, {"vsh", 32}, {"psh", 32},
    {"lsl", 32}, {"h", 32},   {"spt", 64}, {"fnt", 128}, {"tex", 128},
};

}  // namespace

QxaWriter::QxaWriter() = default;

QxaWriter::QxaWriter(const Options& options) : m_options(options) {}

std::string QxaWriter::NormalisePath(const std::string& path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    c = c == '/' ? '\\' : Lower(c);
    // Drops a separator at the start or after another one: "/Meshes//Clutter/" becomes
    // "meshes\clutter\" here, and the loop below takes off the last one.
    if (c == '\\' && (out.empty() || out.back() == '\\')) {
      continue;
    }
    out.push_back(c);
  }
  while (!out.empty() && out.back() == '\\') {
    out.pop_back();
  }
  return out;
}

uint64_t QxaWriter::HashName(const std::string& name, bool withExtension) {
  std::string lower;
  for (char c : name) {
    lower.push_back(Lower(c));
  }
  std::string stem = lower;
  std::string extension;
  if (withExtension) {
    const size_t dot = lower.rfind('.');
    if (dot != std::string::npos) {
      stem = lower.substr(0, dot);
      extension = lower.substr(dot);
    }
  }
  // The low word packs the last character, the one before it, the length and the first character,
  // from low byte to high. "cup" gives 0x70, 0x75, 3 and 0x63, so 0x63037570. Shorter stems leave
  // bytes at zero, and of a length above 255 the low byte is kept.
  const size_t length = stem.size();
  uint8_t bytes[4] = {0, 0, 0, 0};
  uint32_t second = 0;
  if (length == 1) {
    bytes[0] = static_cast<uint8_t>(stem[0]);
    bytes[2] = 1;
    bytes[3] = static_cast<uint8_t>(stem[0]);
  } else if (length == 2) {
    bytes[0] = static_cast<uint8_t>(stem[1]);
    bytes[2] = 2;
    bytes[3] = static_cast<uint8_t>(stem[0]);
  } else if (length >= 3) {
    bytes[0] = static_cast<uint8_t>(stem[length - 1]);
    bytes[1] = static_cast<uint8_t>(stem[length - 2]);
    bytes[2] = static_cast<uint8_t>(length);
    bytes[3] = static_cast<uint8_t>(stem[0]);
    // Covers the characters not packed into the low word, without the first and the last two; for
    // a stem of three the range is empty and the result 0.
    second = HashChars(stem, 1, length - 2);
  }
  if (!extension.empty()) {
    // The extension is hashed with its dot and added to the high word, wrapping at 32 bits.
    second += HashChars(extension, 0, extension.size());
    static const char* const kKnown[] = {"", ".nif", ".kf", ".dds", ".wav", ".adp"};
    for (uint32_t d = 0; d < 6; ++d) {
      if (std::strncmp(extension.c_str(), kKnown[d], 4) == 0) {
        // The position in kKnown is spread over the top bits of three bytes, each sum wrapping at
        // 8 bits. For ".nif", d is 1 and only bytes[1] gains 128, so "cup.nif" has the low word
        // 0x6303F570. For ".dds", d is 3 and bytes[0] and bytes[1] gain 128 each. Reordering the
        // table would change the hashes.
        bytes[3] = static_cast<uint8_t>(bytes[3] + (d & 0xFC) * 32);
        bytes[0] = static_cast<uint8_t>(bytes[0] + (d & 0xFE) * 64);
        bytes[1] = static_cast<uint8_t>(bytes[1] + d * 128);
        break;
      }
    }
  }
  const uint32_t first = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                         uint32_t(bytes[3]) << 24;
  return uint64_t(second) << 32 | first;
}

uint16_t QxaWriter::FileTypeOf(const std::string& fileName) {
  const size_t dot = fileName.rfind('.');
  if (dot == std::string::npos) {
    return 256;
  }
  std::string extension;
  for (size_t i = dot + 1; i < fileName.size(); ++i) {
    extension.push_back(Lower(fileName[i]));
  }
  for (const TypeEntry& entry : kTypes) {
    if (extension == entry.m_extension) {
      return entry.m_type;
    }
  }
  return 256;
}

void QxaWriter::AddFile(const std::string& path, const void* data, size_t size, Compression compression) {
  const std::string normalised = NormalisePath(path);
  const size_t separator = normalised.rfind('\\');
  File file;
  file.m_folder = separator == std::string::npos ? std::string() : normalised.substr(0, separator);
  file.m_name = separator == std::string::npos ? normalised : normalised.substr(separator + 1);
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  file.m_data.assign(bytes, bytes + size);
  file.m_compression = compression;
  // The path after normalising is the key, so "A/b.nif" and "a\B.NIF" are one file. A replacement
  // takes over data and compression mode and does not raise the file count.
  for (File& existing : m_files) {
    if (existing.m_folder == file.m_folder && existing.m_name == file.m_name) {
      existing = std::move(file);
      return;
    }
  }
  m_files.push_back(std::move(file));
}

// Clears out first. A folder name that is too long is found before anything is written; a later
// failure leaves a partial archive in out, so the contents count only when the result is true.
bool QxaWriter::WriteToMemory(std::vector<uint8_t>& out) const {
  out.clear();
  const uint32_t flags = m_options.m_archiveFlags;
  const bool compressedByDefault = (flags & kCompressedByDefault) != 0;

  // Folders by folder hash, files by file hash.
  std::map<std::string, std::vector<const File*>> byFolder;
  for (const File& file : m_files) {
    byFolder[file.m_folder].push_back(&file);
  }
  struct Folder {
    uint64_t m_hash;
    const std::string* m_name;
    std::vector<const File*> m_files;
  };
  std::vector<Folder> folders;
  // The folder entries point to keys of byFolder and to elements of m_files; both stay unchanged
  // until the method returns.
  for (auto& [name, files] : byFolder) {
    std::sort(files.begin(), files.end(), [](const File* a, const File* b) {
      return HashName(a->m_name, true) < HashName(b->m_name, true);
    });
    // Files without a folder are hashed under ".", while the name written into the block stays
    // empty.
    folders.push_back(Folder{HashName(name.empty() ? std::string(".") : name, false), &name, files});
  }
  std::sort(folders.begin(), folders.end(), [](const Folder& a, const Folder& b) { return a.m_hash < b.m_hash; });

  uint32_t folderNamesLength = 0;
  uint32_t fileNamesLength = 0;
  uint16_t fileFlags = m_options.m_fileFlags;
  for (const Folder& folder : folders) {
    // The length byte counts the terminating zero too, so 254 characters give 255, the most a byte
    // can hold.
    if (folder.m_name->size() > 254) {
      return false;
    }
    folderNamesLength += static_cast<uint32_t>(folder.m_name->size() + 1);
    for (const File* file : folder.m_files) {
      fileNamesLength += static_cast<uint32_t>(file->m_name.size() + 1);
      if (m_options.m_computeFileFlags) {
        // The type bits are added to m_options.m_fileFlags, which was the start value, and do not
        // replace it.
        fileFlags = static_cast<uint16_t>(fileFlags | FileTypeOf(file->m_name));
      }
    }
  }

  // Header.
  out.insert(out.end(), {'Q', 'X', 'A', '\0'});
  // The seven 32-bit values, the four signature bytes and the two 16-bit values make 36 bytes, the
  // folder-record offset written next.
  PutU32(out, 104);
  PutU32(out, 36);
  PutU32(out, flags);
  PutU32(out, static_cast<uint32_t>(folders.size()));
  PutU32(out, static_cast<uint32_t>(m_files.size()));
  PutU32(out, folderNamesLength);
  PutU32(out, fileNamesLength);
  PutU16(out, fileFlags);
  PutU16(out, 0);

  // Folder records; block offsets are filled in below.
  std::vector<size_t> folderOffsetAt;
  for (const Folder& folder : folders) {
    PutU64(out, folder.m_hash);
    PutU32(out, static_cast<uint32_t>(folder.m_files.size()));
    folderOffsetAt.push_back(out.size());
    PutU32(out, 0);
  }
  // Folder blocks; size words and data offsets are filled in below.
  std::vector<size_t> fileRecordAt;
  // Keeps the record order, so that entry i of fileRecordAt, the name block and the stored data
  // all belong to the same file.
  std::vector<const File*> ordered;
  for (size_t f = 0; f < folders.size(); ++f) {
    SetU32(out, folderOffsetAt[f], static_cast<uint32_t>(out.size()));
    PutU8(out, static_cast<uint8_t>(folders[f].m_name->size() + 1));
    out.insert(out.end(), folders[f].m_name->begin(), folders[f].m_name->end());
    PutU8(out, 0);
    for (const File* file : folders[f].m_files) {
      PutU64(out, HashName(file->m_name, true));
      fileRecordAt.push_back(out.size());
      PutU32(out, 0);
      PutU32(out, 0);
      ordered.push_back(file);
    }
  }
  for (const File* file : ordered) {
    out.insert(out.end(), file->m_name.begin(), file->m_name.end());
    PutU8(out, 0);
  }
  // Stored data.
  for (size_t i = 0; i < ordered.size(); ++i) {
    const File& file = *ordered[i];
    // Taken before the embedded name and the uncompressed size, so the stored size patched in
    // below counts both.
    const size_t start = out.size();
    if ((flags & kEmbeddedNames) != 0) {
      const std::string fullPath = file.m_folder.empty() ? file.m_name : file.m_folder + "\\" + file.m_name;
      if (fullPath.size() > 255) {
        return false;
      }
      PutU8(out, static_cast<uint8_t>(fullPath.size()));
      out.insert(out.end(), fullPath.begin(), fullPath.end());
    }
    const bool compressed = file.m_compression == Compression::Compressed ||
                            (file.m_compression == Compression::Default && compressedByDefault);
    if (compressed) {
      if (file.m_data.size() > 0xFFFFFFFFu) {
        return false;
      }
      PutU32(out, static_cast<uint32_t>(file.m_data.size()));
      // The buffer has the worst-case size for zlib; only the bytes actually written go into the
      // archive.
      std::vector<uint8_t> packed(Zlib::CompressBound(file.m_data.size()));
      size_t written = 0;
      if (!Zlib::Compress(file.m_data.data(), file.m_data.size(), packed.data(), packed.size(), &written,
                          m_options.m_compressionLevel)) {
        return false;
      }
      out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(written));
    } else {
      out.insert(out.end(), file.m_data.begin(), file.m_data.end());
    }
    const size_t stored = out.size() - start;
    // The size must leave bit 30 free for the toggle below, and the data must start below 2 GiB.
    if (stored > 0x3FFFFFFF || start >= 0x80000000u) {
      return false;
    }
    // Marks a departure from the archive's default, not compression itself: in an archive
    // compressed by default, a Plain file carries the bit and a compressed one does not.
    const uint32_t toggle = compressed != compressedByDefault ? 0x40000000u : 0;
    SetU32(out, fileRecordAt[i], static_cast<uint32_t>(stored) | toggle);
    SetU32(out, fileRecordAt[i] + 4, static_cast<uint32_t>(start));
  }
  return true;
}

bool QxaWriter::WriteToFile(const std::string& path) const {
  std::vector<uint8_t> bytes;
  // The archive is built before the file is opened, so a failed build leaves an existing file at
  // path untouched.
  if (!WriteToMemory(bytes)) {
    return false;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

}  // namespace Qxa
