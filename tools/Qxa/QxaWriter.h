#pragma once
// QxaWriter: builds .qxa archives for tests, the sample data and qxa-pack.
// The layout (all integers little-endian, written field by field):
//
//   header (36)      "QXA\0", version 104, folder-record offset 36, archive
//                    flags, folder count, file count, total folder-name
//                    length (sum of L), total file-name length, file flags
//                    (u16, type bits of the files' extensions), u16 zero
//   folder records   16 each: u64 folder hash, u32 file count, u32 offset of
//                    the folder's block
//   folder blocks    per folder: u8 L (name length with its zero), the name,
//                    then its file records (16 each: u64 file hash, u32 size
//                    word = stored size | 0x40000000 when the file's
//                    compression differs from archive flag 0x4, u32 offset of
//                    the stored data)
//   file-name block  every file name, zero-terminated, in record order
//   stored data      per file: [flag 0x100: u8 n + n bytes "folder\name"]
//                    then either the bytes, or u32 uncompressed size + zlib
//
// Names are stored as the resource IDs hash them: lower case, '\'
// separators, no leading or trailing separator. Folders are sorted by folder
// hash and files within a folder by file hash (the archive manager searches
// them by binary search); the hash is the 64-bit archive name hash (see
// HashName). Not thread-safe; one writer per archive.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Qxa {

class QxaWriter {
 public:
  // Archive flags.
  static constexpr uint32_t kFolderNames = 0x1;
  static constexpr uint32_t kFileNames = 0x2;
  static constexpr uint32_t kCompressedByDefault = 0x4;
  static constexpr uint32_t kFullPathNames = 0x10;
  static constexpr uint32_t kEmbeddedNames = 0x100;

  enum class Compression { Default, Compressed, Plain };

  struct Options {
    uint32_t m_archiveFlags = kFolderNames | kFileNames;
    // True: the header's file flags are the type bits of the files'
    // extensions; false: m_fileFlags is written as it stands.
    bool m_computeFileFlags = true;
    uint16_t m_fileFlags = 0;
    int m_compressionLevel = 6;
  };

  QxaWriter();
  explicit QxaWriter(const Options& options);

  // path: "meshes\clutter\cup.nif" ('/' or '\', any case). A path added
  // twice keeps the last data.
  void AddFile(const std::string& path, const void* data, size_t size, Compression compression = Compression::Default);
  void AddFile(const std::string& path, const std::string& data, Compression compression = Compression::Default) {
    AddFile(path, data.data(), data.size(), compression);
  }

  // False when a file is too large for the format (stored size above
  // 0x3FFFFFFF, offsets from 0x80000000) or compression failed.
  [[nodiscard]] bool WriteToMemory(std::vector<uint8_t>& out) const;
  [[nodiscard]] bool WriteToFile(const std::string& path) const;

  // The archive name hash of a name; with withExtension the part from the
  // last '.' counts as the extension.
  static uint64_t HashName(const std::string& name, bool withExtension);
  // The type bit of a file name's extension (256 for any other).
  static uint16_t FileTypeOf(const std::string& fileName);
  // Lower case, '\' separators, no leading or trailing separator.
  static std::string NormalisePath(const std::string& path);

  size_t GetFileCount() const { return m_files.size(); }

 private:
  struct File {
    std::string m_folder;
    std::string m_name;
    std::vector<uint8_t> m_data;
    Compression m_compression;
  };
  Options m_options;
  std::vector<File> m_files;
};

}  // namespace Qxa
