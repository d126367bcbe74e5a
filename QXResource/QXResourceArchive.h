#pragma once
// .qxa archives: one file holding many folders of files, each stored plainly
// or zlib-compressed. Registration reads the header and directory once,
// creates one stream per file and enters it into the entry database of its
// extension or into the name cache, so later opens of the name find it
// before loose files. Everything read from the file is checked against what
// is left of it: a damaged archive is refused as a whole with a warning that
// names it. The writer (tools/Qxa) documents the layout field by field.

#include "QXCore/QXTArray.h"
#include "QXResource/QXResourceArchiveSource.h"
#include "QXResource/QXResourceStream.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXIntrusiveRefCounted.h"

#include <cstdint>

namespace QXResource {

class Location;

class Archive : public QXIntrusiveRefCounted {
 public:
  static constexpr uint32_t kVersion = 104;
  static constexpr uint32_t kHeaderSize = 36;
  static constexpr uint32_t kFolderRecordSize = 16;
  static constexpr uint32_t kFileRecordSize = 16;

  // Archive flags.
  static constexpr uint32_t kFolderNames = 0x1;
  static constexpr uint32_t kFileNames = 0x2;
  static constexpr uint32_t kCompressedByDefault = 0x4;
  static constexpr uint32_t kFullPathNames = 0x10;
  static constexpr uint32_t kEmbeddedNames = 0x100;
  // Bits of a file record's size word.
  static constexpr uint32_t kSizeMask = 0x3FFFFFFF;
  static constexpr uint32_t kCompressionToggle = 0x40000000;

  struct Header {
    char m_magic[4] = {'Q', 'X', 'A', '\0'};
    uint32_t m_version = kVersion;
    uint32_t m_folderRecordOffset = kHeaderSize;
    uint32_t m_archiveFlags = 0;
    uint32_t m_folderCount = 0;
    uint32_t m_fileCount = 0;
    uint32_t m_folderNamesLength = 0;
    uint32_t m_fileNamesLength = 0;
    uint16_t m_fileFlags = 0;
    uint16_t m_padding = 0;

    // From the 36 bytes at data (little-endian, field by field).
    void Parse(const uint8_t* data);
  };

  Archive(const char* name, ArchiveSource* source);
  ~Archive() override;

  // Reads and checks the directory and creates the file streams. False
  // after a warning naming the archive when it is damaged.
  [[nodiscard]] bool Load();
  // Enters every file stream into its entry database or the name cache.
  void Register();
  // Frees the name tables (after registration).
  void FreeTables();

  const Header& GetHeader() const { return m_header; }
  const QXFixedString& GetName() const { return m_name; }
  uint32_t GetFileCount() const { return m_streams.GetSize(); }
  Stream* GetFileStream(uint32_t index) const { return m_streams[index].Get(); }
  // Valid until FreeTables.
  const char* GetFolderName(uint32_t index) const { return m_pairs[index].m_folder; }
  const char* GetFileName(uint32_t index) const { return m_pairs[index].m_file; }

 private:
  struct NamePair {
    const char* m_folder;
    const char* m_file;
  };
  bool Refuse(const char* reason);
  bool ReadExactly(void* destination, uint64_t position, uint64_t count);

  QXFixedString m_name;
  ArchiveSourcePtr m_source;
  Header m_header;
  QXTArray<StreamPtr> m_streams;
  QXTArray<NamePair> m_pairs;
  uint8_t* m_tables = nullptr;  // folder names, then file names
};

// Opens, reads and registers one archive (through location, then the global
// paths). A missing archive is skipped silently; null or empty does nothing.
void RegisterArchive(const char* name, Location* location = nullptr);
// Comma-separated names, split like RegisterPrefixList.
void RegisterArchiveList(const char* names, Location* location = nullptr);

}  // namespace QXResource
