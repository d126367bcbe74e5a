#pragma once
// One open .qxa archive of the archive manager.
//
// Archive is a QXFile on the archive file plus a reference count: it lives
// while the manager's list, its type slots or any open ArchiveFile hold it.
// It keeps the header, the folder and file records (sorted by name hash), the
// names when they are retained, and a critical section that serialises reads
// of its file and the updates of its last-found indices and records.
//
// The layout read here: a 36-byte header ("QXA\0", version, folder-record
// offset, archive flags, folder count, file count, total folder-name length,
// total file-name length, u16 file flags, u16 zero); folder records of 16
// bytes (u64 hash, u32 file count, u32 offset); per folder a length byte, the
// zero-terminated name and its 16-byte file records (u64 hash, u32 size word,
// u32 offset); then the file-name block. Every count and size is checked
// against the file before it is used; a damaged archive is refused with a
// warning naming the file.

#include "QXResource/QXArchiveHash.h"

#include "QXSystem/QXFile.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

#include "Platform/Win32/Win32.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Archive : public QXFile, public QXIntrusiveRefCounted {
 public:
  // Archive flags.
  static constexpr uint32_t kFolderNames = 0x1;
  static constexpr uint32_t kFileNames = 0x2;
  static constexpr uint32_t kCompressedByDefault = 0x4;
  static constexpr uint32_t kRetainDirectoryNames = 0x8;
  static constexpr uint32_t kRetainFileNames = 0x10;
  static constexpr uint32_t kRetainFileNameOffsets = 0x20;
  static constexpr uint32_t kRetainNames = 0x80;
  static constexpr uint32_t kEmbeddedNames = 0x100;
  // State bits.
  static constexpr uint32_t kStateInvalid = 0x1;
  static constexpr uint32_t kStateTopBitRecords = 0x8;
  static constexpr uint32_t kStateFolderNamesHeld = 0x10;
  static constexpr uint32_t kStateFileNamesHeld = 0x20;
  // Size word bits and offset word bits of a file record.
  static constexpr uint32_t kSizeCompared = 0x80000000u;
  static constexpr uint32_t kSizeCompressToggle = 0x40000000u;
  static constexpr uint32_t kSizeMask = 0x3FFFFFFFu;
  static constexpr uint32_t kOffsetTopBit = 0x80000000u;
  static constexpr uint32_t kOffsetMask = 0x7FFFFFFFu;
  static constexpr uint32_t kHeaderSize = 36;
  static constexpr uint32_t kNewestVersion = 104;

  struct Header {
    uint32_t m_magic = 0;
    uint32_t m_version = 0;
    uint32_t m_folderOffset = 0;
    uint32_t m_flags = 0;
    uint32_t m_folderCount = 0;
    uint32_t m_fileCount = 0;
    uint32_t m_folderNamesLength = 0;
    uint32_t m_fileNamesLength = 0;
    uint16_t m_fileFlags = 0;
    uint16_t m_reserved = 0;
  };
  struct FileRecord {
    QXArchiveHash m_hash;
    uint32_t m_size = 0;    // bit 31 compared, bit 30 compression toggle, bits 0-29 size
    uint32_t m_offset = 0;  // bit 31 top-bit record, bits 0-30 offset; 0 = invalidated
  };
  struct Folder {
    QXArchiveHash m_hash;
    uint32_t m_fileCount = 0;
    uint32_t m_firstFile = 0;  // index of its first record in the file records
  };

  // Opens and reads the archive at path (a data path). Check IsGood and
  // IsInvalid afterwards. topBitRecords: opened for records with the top
  // offset bit (the folders are not read). overrides: every file of this
  // archive invalidates the same file in archives already open.
  Archive(const char* path, uint32_t bufferSize, bool topBitRecords, bool overrides);
  ~Archive() override;

  bool IsInvalid() const { return (m_state & kStateInvalid) != 0; }
  const Header& GetHeader() const { return m_header; }
  uint32_t GetArchiveFlags() const { return m_header.m_flags; }
  uint32_t GetFileFlags() const { return m_header.m_fileFlags; }
  void SetFileFlags(uint32_t types) { m_header.m_fileFlags = uint16_t(types); }
  uint32_t GetState() const { return m_state; }
  uint32_t GetFolderCount() const { return uint32_t(m_folders.size()); }
  uint64_t GetLastWriteTime() const { return m_lastWriteTime; }
  uint32_t GetInvalidatedCount() const { return m_invalidatedCount; }

  // Finds the folder (retrying the last one found); with path, runtime
  // collision checks and folder names, the stored name must equal the
  // path's folder part.
  bool FindFolder(QXArchiveHash hash, int32_t* folderIndex, const char* path);
  // Finds a valid file of the folder (retrying the last one found); applies
  // the loose-file check when invalidation is on.
  bool FindFileInFolder(int32_t folderIndex, QXArchiveHash hash, int32_t* fileIndex, const char* path,
                        bool anyTopBit);
  // Held names (null when not retained or out of range).
  const char* GetFolderName(int32_t folderIndex) const;
  const char* GetFileName(int32_t folderIndex, int32_t fileIndex) const;
  // A file object for the record (compressed or not); null for an
  // invalidated record. The caller owns it.
  std::unique_ptr<QXFile> OpenFileAt(int32_t folderIndex, int32_t fileIndex, uint32_t bufferSize,
                                     const char* name);
  // Clears the record's offset (keeping bit 31); true when it was valid.
  bool InvalidateFile(int32_t folderIndex, int32_t fileIndex);
  // Invalidates the file with these hashes when present.
  void OverrideFile(QXArchiveHash folder, QXArchiveHash file);
  // A copy of the record (under the lock).
  FileRecord GetRecord(int32_t folderIndex, int32_t fileIndex);
  uint32_t GetFolderFileCount(int32_t folderIndex) const;

  // Reads count bytes at offset + position + skip of the archive into
  // buffer, clamped to size - position; answers the bytes read. Under the
  // archive's lock.
  uint32_t ReadFromArchive(uint32_t offset, uint32_t size, uint32_t position, void* buffer, uint32_t count);

 private:
  bool ReadDirectory();
  void Refuse(const char* reason);
  void InvalidateOverriddenFiles();
  void InvalidateNewerLooseFiles(const std::string& diskFolder, const std::string& relative);
  bool CheckPosition(int line);

  Header m_header;
  std::vector<Folder> m_folders;
  std::vector<FileRecord> m_files;
  uint64_t m_lastWriteTime = 0;
  uint32_t m_fileNameBlockStart = 0;
  int32_t m_lastFolder = -1;
  int32_t m_lastFile = -1;
  CRITICAL_SECTION m_lock;
  uint32_t m_state = 0;
  uint32_t m_invalidatedCount = 0;
  std::vector<std::string> m_folderNames;           // held folder names
  std::vector<char> m_fileNameBlock;                // held file-name block
  std::vector<uint32_t> m_fileNameOffsets;          // per file record: offset in the block
};
