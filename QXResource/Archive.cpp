/*
 * Opens an archive, reads its directory into memory and serves lookups and reads from it. The
 * constructor checks the header, then ReadDirectory loads the folder and file records and sorts
 * them by hash, which the binary searches in FindFolder and FindFileInFolder depend on. A file is
 * taken out of use by zeroing the offset in its record, whether because of a loose file on disk or
 * another archive, and lookups and OpenFileAt then treat it as absent. Opened files share the
 * archive's single file position, so ReadFromArchive seeks and reads under the lock that also
 * guards the records and the last-hit caches.
 */
#include "QXResource/Archive.h"

#include "QXResource/ArchiveFile.h"
#include "QXResource/FilePathUtilities.h"
#include "QXResource/QXArchiveManager.h"

#include "QXCore/IAssertionHandler.h"
#include "QXSystem/QXFolderSearch.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <strings.h>

namespace {

constexpr const char* kFile = "Archive";
constexpr uint32_t kMagic = 0x00415851u;  // "QXA\0"
constexpr uint32_t kDirectoryBufferSize = 10240;

// Assembles little-endian bytes by hand, so the result does not depend on alignment or the host's
// byte order: 51 58 41 00 in hex becomes 0x00415851, the value of kMagic.
uint32_t ReadU32(const uint8_t* bytes) {
  return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}
uint16_t ReadU16(const uint8_t* bytes) { return uint16_t(bytes[0] | (bytes[1] << 8)); }

QXArchiveHash ReadHash(const uint8_t* bytes) {
  QXArchiveHash hash;
  hash.m_first = ReadU32(bytes);
  hash.m_second = ReadU32(bytes + 4);
  return hash;
}

bool PathExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // The failure value has all bits set, the directory bit among them, so it must be ruled out
  // first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder part and the file part of a lookup path ('/' read as '\').
void SplitLookupPath(const char* path, std::string* folder, std::string* file) {
  // A null path is treated as empty. "a/b/c.txt" splits into "a\b" and "c.txt"; a bare "c.txt"
  // gets the folder ".".
  std::string text = path ? path : "";
  std::replace(text.begin(), text.end(), '/', '\\');
  const size_t separator = text.rfind('\\');
  if (separator == std::string::npos) {
    if (folder) *folder = ".";
    if (file) *file = text;
    return;
  }
  if (folder) *folder = text.substr(0, separator);
  if (file) *file = text.substr(separator + 1);
}

// Holds a critical section for a scope.
class SectionGuard {
 public:
  // A critical section may be entered again by the thread that holds it, so a method holding this
  // guard can call another that takes it, as OverrideFile does with InvalidateFile.
  explicit SectionGuard(CRITICAL_SECTION* section) : m_section(section) { EnterCriticalSection(section); }
  ~SectionGuard() { LeaveCriticalSection(m_section); }
  SectionGuard(const SectionGuard&) = delete;
  SectionGuard& operator=(const SectionGuard&) = delete;

 private:
  CRITICAL_SECTION* m_section;
};

}  // namespace

// Each early return leaves an object without a directory, on which lookups simply fail. With
// topBitRecords set, the directory is not read here, and the loose-file and override passes that
// walk it are skipped too.
Archive::Archive(const char* path, uint32_t bufferSize, bool topBitRecords, bool overrides)
    : QXFile(path, kRead, bufferSize, false) {
  // Comes before the first return, because the destructor deletes the section however far opening
  // got.
  InitializeCriticalSection(&m_lock);
  if (topBitRecords) m_state |= kStateTopBitRecords;
  if (!IsGood()) return;

  // The header.
  uint8_t header[kHeaderSize];
  if (QXFile::Read(header, kHeaderSize) != kHeaderSize) {
    Refuse("the header is cut short");
    return;
  }
  // Decoded field by field at fixed offsets, so struct padding plays no part; the last field ends
  // at byte 36.
  m_header.m_magic = ReadU32(header);
  m_header.m_version = ReadU32(header + 4);
  m_header.m_folderOffset = ReadU32(header + 8);
  m_header.m_flags = ReadU32(header + 12);
  m_header.m_folderCount = ReadU32(header + 16);
  m_header.m_fileCount = ReadU32(header + 20);
  m_header.m_folderNamesLength = ReadU32(header + 24);
  m_header.m_fileNamesLength = ReadU32(header + 28);
  m_header.m_fileFlags = ReadU16(header + 32);
  m_header.m_reserved = ReadU16(header + 34);
  if (m_header.m_magic != kMagic) {
    Refuse("it is not an archive");
    return;
  }
  if (m_header.m_version > kNewestVersion) {
    Refuse("its version is newer than 104");
    return;
  }
  // Older versions are accepted, but this bit is ignored in them. With it cleared, OpenFileAt
  // passes the caller's name on to the opened file.
  if (m_header.m_version < kNewestVersion) m_header.m_flags &= ~kEmbeddedNames;

  // The folder and file records and the names.
  if (!topBitRecords && !ReadDirectory()) return;

  // The time stamp.
  WIN32_FILE_ATTRIBUTE_DATA attributes{};
  if (GetFileAttributesExA(GetPath(), GetFileExInfoStandard, &attributes)) {
    // Joins the two halves into one number that can be compared directly. It has to be set before
    // the invalidation pass below, which measures loose files against it.
    m_lastWriteTime = (uint64_t(attributes.ftLastWriteTime.dwHighDateTime) << 32) |
                      attributes.ftLastWriteTime.dwLowDateTime;
  }

  // Loose files and overriding archives.
  if (!topBitRecords) {
    if (QXArchiveManager::IsInvalidationOn()) InvalidateOverriddenFiles();
    // Announces each file in this archive to the manager by its folder and file hashes.
    if (overrides) {
      for (uint32_t folder = 0; folder < m_folders.size(); ++folder) {
        for (uint32_t file = 0; file < m_folders[folder].m_fileCount; ++file) {
          QXArchiveManager::OverrideFile(m_folders[folder].m_hash,
                                         m_files[m_folders[folder].m_firstFile + file].m_hash, GetFileFlags());
        }
      }
    }
  }

  // Small reads from now on.
  SetBufferSize(kDirectoryBufferSize);
  m_fileSize = ComputeFileSize();
}

Archive::~Archive() { DeleteCriticalSection(&m_lock); }

// Drops whatever part of the directory was already loaded, so a half-read archive cannot be
// searched. The state bits for held names are set after the last possible refusal in
// ReadDirectory, so they need no clearing here.
void Archive::Refuse(const char* reason) {
  m_state |= kStateInvalid;
  m_folders.clear();
  m_files.clear();
  m_folderNames.clear();
  m_fileNameBlock.clear();
  m_fileNameOffsets.clear();
  char text[512];
  std::snprintf(text, sizeof(text), "Archive '%s' was not opened: %s.", GetPath(), reason);
  GetAssertionHandler()->Warning(text);
}

// Reads folder records, then for each folder its optional name and file records, then the optional
// block of file names, and finally sorts everything by hash. Each failure goes through Refuse and
// returns false, which ends the constructor early.
bool Archive::ReadDirectory() {
  const uint64_t fileSize = GetFileSize();
  const uint32_t flags = m_header.m_flags;
  // Widened to 64 bits so that the size sums cannot wrap: 0x10000000 records of 16 bytes would
  // come to 0 in 32 bits and pass the check.
  const uint64_t folderCount = m_header.m_folderCount;
  const uint64_t fileCount = m_header.m_fileCount;
  // Every record must fit into the file before anything is allocated.
  if (m_header.m_folderOffset < kHeaderSize ||
      uint64_t(m_header.m_folderOffset) + folderCount * 16 + fileCount * 16 > fileSize) {
    Refuse("its folder or file records pass the end of the file");
    return false;
  }
  const bool retain = QXArchiveManager::RetainNames(flags);

  // Folder records.
  Seek(int32_t(m_header.m_folderOffset), kOriginSet);
  std::vector<uint8_t> records(size_t(folderCount) * 16);
  if (!records.empty() && QXFile::Read(records.data(), uint32_t(records.size())) != records.size()) {
    Refuse("its folder records are cut short");
    return false;
  }
  m_folders.resize(size_t(folderCount));
  // The running total gives each folder the index of its first file: counts of 3, 2 and 4 give 0,
  // 3 and 5, with a total of 9.
  uint64_t counted = 0;
  for (size_t index = 0; index < m_folders.size(); ++index) {
    m_folders[index].m_hash = ReadHash(&records[index * 16]);
    m_folders[index].m_fileCount = ReadU32(&records[index * 16 + 8]);
    m_folders[index].m_firstFile = uint32_t(counted);
    counted += m_folders[index].m_fileCount;
  }
  // Must pass before m_firstFile is used as an index: a total equal to the 32-bit header count
  // also proves that no narrowed start index was cut.
  if (counted != fileCount) {
    Refuse("its folders do not hold the file count of its header");
    return false;
  }

  // Per folder: its name, then its file records.
  m_files.resize(size_t(fileCount));
  if (retain && (flags & kFolderNames)) m_folderNames.resize(m_folders.size());
  // Follows the read position by hand, so that each step can be checked against the file size
  // before it is read.
  uint64_t position = uint64_t(m_header.m_folderOffset) + folderCount * 16;
  for (size_t index = 0; index < m_folders.size(); ++index) {
    // The name is read even when it is not kept, because the folder's file records come straight
    // after it. The length byte counts the closing zero, so "abc" has length 4 and moves the
    // position by 5. A length of at most 255 fits the buffer.
    if (flags & kFolderNames) {
      uint8_t length = 0;
      char name[256];
      if (position + 1 > fileSize || QXFile::Read(&length, 1) != 1 || length == 0 ||
          position + 1 + length > fileSize || QXFile::Read(name, length) != length || name[length - 1] != '\0') {
        Refuse("a folder name is damaged");
        return false;
      }
      position += 1 + uint64_t(length);
      if (retain) m_folderNames[index] = name;
    }
    const uint32_t count = m_folders[index].m_fileCount;
    if (position + uint64_t(count) * 16 > fileSize) {
      Refuse("its file records pass the end of the file");
      return false;
    }
    records.resize(size_t(count) * 16);
    if (count != 0 && QXFile::Read(records.data(), count * 16) != count * 16) {
      Refuse("its file records are cut short");
      return false;
    }
    position += uint64_t(count) * 16;
    for (uint32_t file = 0; file < count; ++file) {
      FileRecord& record = m_files[m_folders[index].m_firstFile + file];
      record.m_hash = ReadHash(&records[file * 16]);
      // This bit is a run-time mark that FindFileInFolder sets once it has looked for a loose
      // file, so it has to start clear whatever the archive holds.
      record.m_size = ReadU32(&records[file * 16 + 8]) & ~kSizeCompared;
      record.m_offset = ReadU32(&records[file * 16 + 12]);
      // The flag bits are masked off both values and the sum is taken in 64 bits, so a large
      // offset cannot wrap back into range.
      const uint64_t end = uint64_t(record.m_offset & kOffsetMask) + (record.m_size & kSizeMask);
      if (end > fileSize) {
        Refuse("a file's data passes the end of the archive");
        return false;
      }
    }
  }

  // The file-name block.
  m_fileNameBlockStart = uint32_t(position);
  if (flags & kFileNames) {
    if (position + m_header.m_fileNamesLength > fileSize) {
      Refuse("its file names pass the end of the file");
      return false;
    }
    if (retain) {
      m_fileNameBlock.resize(m_header.m_fileNamesLength);
      if (!m_fileNameBlock.empty() &&
          QXFile::Read(m_fileNameBlock.data(), uint32_t(m_fileNameBlock.size())) != m_fileNameBlock.size()) {
        Refuse("its file names are cut short");
        return false;
      }
      m_fileNameOffsets.resize(m_files.size());
      // Names lie one after another in the order of the file records, each ended by a zero. For
      // "a.x" followed by "bc.x" the offsets are 0 and 4. The search stops at the end of the
      // block, so an unterminated last name is refused.
      uint32_t offset = 0;
      for (size_t file = 0; file < m_files.size(); ++file) {
        const void* end = offset < m_fileNameBlock.size()
                              ? std::memchr(m_fileNameBlock.data() + offset, 0, m_fileNameBlock.size() - offset)
                              : nullptr;
        if (!end) {
          Refuse("it has fewer file names than files");
          return false;
        }
        m_fileNameOffsets[file] = offset;
        offset = uint32_t(static_cast<const char*>(end) - m_fileNameBlock.data()) + 1;
      }
      m_state |= kStateFileNamesHeld;
    }
  }
  // The second condition also sets the bit for an archive with no folders, whose name list is
  // empty.
  if (!m_folderNames.empty() || (retain && (flags & kFolderNames))) m_state |= kStateFolderNamesHeld;

  // The lookups binary-search by hash: put records in hash order (names follow).
  std::vector<uint32_t> order(m_folders.size());
  // Sorts indices instead of records, so the separate name lists can be rebuilt in the same order.
  // The stable sort keeps entries with equal hashes in their archive order.
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [this](uint32_t a, uint32_t b) { return m_folders[a].m_hash < m_folders[b].m_hash; });
  std::vector<Folder> folders;
  std::vector<std::string> folderNames;
  std::vector<FileRecord> files;
  std::vector<uint32_t> nameOffsets;
  for (uint32_t index : order) {
    Folder folder = m_folders[index];
    std::vector<uint32_t> fileOrder(folder.m_fileCount);
    std::iota(fileOrder.begin(), fileOrder.end(), folder.m_firstFile);
    std::stable_sort(fileOrder.begin(), fileOrder.end(),
                     [this](uint32_t a, uint32_t b) { return m_files[a].m_hash < m_files[b].m_hash; });
    // File ranges move along with their folders. If the first folder has 3 files and the second
    // has 2 but the lower hash, the second now starts at 0 and the first at 2.
    folder.m_firstFile = uint32_t(files.size());
    for (uint32_t file : fileOrder) {
      files.push_back(m_files[file]);
      // Only the offsets are reordered; the name block stays as it was read.
      if (!m_fileNameOffsets.empty()) nameOffsets.push_back(m_fileNameOffsets[file]);
    }
    folders.push_back(folder);
    if (!m_folderNames.empty()) folderNames.push_back(m_folderNames[index]);
  }
  m_folders = std::move(folders);
  m_files = std::move(files);
  m_folderNames = std::move(folderNames);
  m_fileNameOffsets = std::move(nameOffsets);
  return true;
}

// With both kinds of name held, a record loses to a loose file of the same name whatever its age.
// Without them, the disk is walked instead and write times decide.
void Archive::InvalidateOverriddenFiles() {
  const std::string dataFolder = QXArchiveManager::GetDataFolder();
  const bool named = (m_state & kStateFolderNamesHeld) && (m_state & kStateFileNamesHeld);
  if (!named) {
    // Without names: loose files newer than the archive in its folders.
    std::string root = dataFolder;
    while (!root.empty() && (root.back() == '\\' || root.back() == '/')) root.pop_back();
    if (!root.empty()) InvalidateNewerLooseFiles(root, "");
    return;
  }
  for (uint32_t folder = 0; folder < m_folders.size(); ++folder) {
    if (QXArchiveManager::IsFolderInvalidated(m_folders[folder].m_hash)) {
      // A folder listed by its hash goes as a whole, without a look at the disk.
      for (uint32_t file = 0; file < m_folders[folder].m_fileCount; ++file) InvalidateFile(int32_t(folder), int32_t(file));
      continue;
    }
    QXString diskFolder;
    JoinPath(dataFolder.c_str(), m_folderNames[folder].c_str(), diskFolder);
    // Without a matching folder on disk there can be no loose files, so its files are passed over,
    // including the check by file hash below.
    if (!IsFolder(diskFolder.c_str())) continue;
    for (uint32_t file = 0; file < m_folders[folder].m_fileCount; ++file) {
      const FileRecord& record = m_files[m_folders[folder].m_firstFile + file];
      bool invalid = QXArchiveManager::IsFileInvalidated(record.m_hash);
      // The disk is asked only when the hash list has not already settled the matter.
      if (!invalid) {
        const char* name = GetFileName(int32_t(folder), int32_t(file));
        invalid = name && PathExists(std::string(diskFolder.c_str()) + "\\" + name);
      }
      if (invalid) InvalidateFile(int32_t(folder), int32_t(file));
    }
  }
}

// Walks the disk folder tree and matches by hash, as no stored names are at hand. relative is the
// path below the starting folder, in the form that is hashed for the folder lookup. It is empty at
// the top, so files lying directly there match nothing.
void Archive::InvalidateNewerLooseFiles(const std::string& diskFolder, const std::string& relative) {
  QXFolderSearch search;
  if (search.Start(diskFolder.c_str()) != QXFileCode::Success) return;
  int32_t folderIndex = -1;
  const bool archiveFolder =
      !relative.empty() && FindFolder(QXArchiveHash::FromName(relative.c_str(), -1, nullptr), &folderIndex, nullptr);
  bool noMore = false;
  while (search.Next(&noMore) == QXFileCode::Success && !noMore) {
    const WIN32_FIND_DATAA& found = search.GetFindData();
    // Following these two entries would make the recursion go round without end.
    if (std::strcmp(found.cFileName, ".") == 0 || std::strcmp(found.cFileName, "..") == 0) continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      InvalidateNewerLooseFiles(diskFolder + "\\" + found.cFileName,
                                relative.empty() ? found.cFileName : relative + "\\" + found.cFileName);
      continue;
    }
    // A folder the archive does not know is still searched for subfolders, since a deeper one may
    // match.
    if (!archiveFolder) continue;
    const uint64_t written = (uint64_t(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
    // A loose file with the same time stamp as the archive does not replace the archived one.
    if (written <= m_lastWriteTime) continue;
    QXArchiveHash fileHash;
    QXArchiveHash::FromPath(found.cFileName, nullptr, &fileHash);
    SectionGuard guard(&m_lock);
    const Folder& folder = m_folders[size_t(folderIndex)];
    for (uint32_t file = 0; file < folder.m_fileCount; ++file) {
      if (m_files[folder.m_firstFile + file].m_hash == fileHash) InvalidateFile(folderIndex, int32_t(file));
    }
  }
}

// Tries the last folder found before searching, which pays off when many files of one folder are
// looked up in a row. A null path leaves out the name comparison.
bool Archive::FindFolder(QXArchiveHash hash, int32_t* folderIndex, const char* path) {
  if (IsInvalid() || m_folders.empty()) return false;
  SectionGuard guard(&m_lock);
  int32_t found = -1;
  if (m_lastFolder >= 0 && size_t(m_lastFolder) < m_folders.size() && m_folders[size_t(m_lastFolder)].m_hash == hash) {
    found = m_lastFolder;
  } else {
    auto it = std::lower_bound(m_folders.begin(), m_folders.end(), hash,
                               [](const Folder& folder, const QXArchiveHash& value) { return folder.m_hash < value; });
    if (it == m_folders.end() || !(it->m_hash == hash)) return false;
    found = int32_t(it - m_folders.begin());
  }
  // Two names can share a hash, so when this check is on, the folder part of the path must also
  // match the stored name, ignoring case.
  if (path && QXArchiveManager::CheckRuntimeCollisions() && (m_state & kStateFolderNamesHeld)) {
    std::string folder;
    SplitLookupPath(path, &folder, nullptr);
    if (strcasecmp(folder.c_str(), m_folderNames[size_t(found)].c_str()) != 0) return false;
  }
  // Remembered only after the name check, so a rejected match never gets into the cache.
  m_lastFolder = found;
  if (folderIndex) *folderIndex = found;
  return true;
}

// Finds a record by hash within one folder and decides whether it may be used. The lookup can
// change the record: the first one made with a path may find a loose file and retire the entry.
bool Archive::FindFileInFolder(int32_t folderIndex, QXArchiveHash hash, int32_t* fileIndex, const char* path,
                               bool anyTopBit) {
  if (IsInvalid() || folderIndex < 0 || size_t(folderIndex) >= m_folders.size()) return false;
  SectionGuard guard(&m_lock);
  const Folder& folder = m_folders[size_t(folderIndex)];
  const uint32_t first = folder.m_firstFile;
  const uint32_t last = first + folder.m_fileCount;
  uint32_t found = last;
  // The cached index covers the whole file list, so it must also fall inside this folder's range;
  // the same file hash can occur in another folder.
  if (m_lastFile >= 0 && uint32_t(m_lastFile) >= first && uint32_t(m_lastFile) < last &&
      m_files[size_t(m_lastFile)].m_hash == hash) {
    found = uint32_t(m_lastFile);
  } else {
    auto begin = m_files.begin() + first;
    auto end = m_files.begin() + last;
    auto it = std::lower_bound(begin, end, hash,
                               [](const FileRecord& record, const QXArchiveHash& value) { return record.m_hash < value; });
    if (it == end || !(it->m_hash == hash)) return false;
    found = uint32_t(it - m_files.begin());
  }
  FileRecord& record = m_files[found];
  // A zero offset marks an invalidated file. Its hash stays in place, so the search order is
  // undisturbed.
  if (record.m_offset == 0 || (record.m_offset & kOffsetMask) == 0) return false;
  const bool topBit = (record.m_offset & kOffsetTopBit) != 0;
  // An archive serves the records whose top bit agrees with its own kind, unless the caller
  // accepts either.
  if (!anyTopBit && topBit != ((m_state & kStateTopBitRecords) != 0)) return false;
  // Looks on disk once per file. If a loose file exists, the offset is cleared down to its top bit
  // and the lookup fails; if not, the mark is set and later lookups skip the disk. A loose file
  // that appears after that is not noticed here.
  if (QXArchiveManager::IsInvalidationOn() && !(record.m_size & kSizeCompared) && path) {
    const std::string loose = std::string(QXArchiveManager::GetDataFolder()) + path;
    if (PathExists(loose)) {
      record.m_offset &= kOffsetTopBit;
      ++m_invalidatedCount;
      return false;
    }
    record.m_size |= kSizeCompared;
  }
  if (path && QXArchiveManager::CheckRuntimeCollisions() && (m_state & kStateFileNamesHeld)) {
    std::string file;
    SplitLookupPath(path, nullptr, &file);
    const char* stored = m_fileNameBlock.data() + m_fileNameOffsets[found];
    if (strcasecmp(file.c_str(), stored) != 0) return false;
  }
  m_lastFile = int32_t(found);
  // Callers get an index relative to the folder, while the cache keeps the index in the whole
  // list.
  if (fileIndex) *fileIndex = int32_t(found - first);
  return true;
}

// Gives null when folder names are not held. The pointer leads into the archive's own storage, so
// it must not outlive the archive.
const char* Archive::GetFolderName(int32_t folderIndex) const {
  if (folderIndex < 0 || size_t(folderIndex) >= m_folderNames.size()) return nullptr;
  return m_folderNames[size_t(folderIndex)].c_str();
}

const char* Archive::GetFileName(int32_t folderIndex, int32_t fileIndex) const {
  // The offset list is empty when file names were not kept, so this also covers archives without
  // them.
  if (folderIndex < 0 || size_t(folderIndex) >= m_folders.size() || m_fileNameOffsets.empty()) return nullptr;
  const Folder& folder = m_folders[size_t(folderIndex)];
  if (fileIndex < 0 || uint32_t(fileIndex) >= folder.m_fileCount) return nullptr;
  return m_fileNameBlock.data() + m_fileNameOffsets[folder.m_firstFile + uint32_t(fileIndex)];
}

uint32_t Archive::GetFolderFileCount(int32_t folderIndex) const {
  if (folderIndex < 0 || size_t(folderIndex) >= m_folders.size()) return 0;
  return m_folders[size_t(folderIndex)].m_fileCount;
}

// Returns a copy made under the lock, so the caller can go on using it while another thread
// invalidates the entry.
Archive::FileRecord Archive::GetRecord(int32_t folderIndex, int32_t fileIndex) {
  SectionGuard guard(&m_lock);
  if (folderIndex < 0 || size_t(folderIndex) >= m_folders.size()) return FileRecord{};
  const Folder& folder = m_folders[size_t(folderIndex)];
  if (fileIndex < 0 || uint32_t(fileIndex) >= folder.m_fileCount) return FileRecord{};
  return m_files[folder.m_firstFile + uint32_t(fileIndex)];
}

bool Archive::InvalidateFile(int32_t folderIndex, int32_t fileIndex) {
  SectionGuard guard(&m_lock);
  if (folderIndex < 0 || size_t(folderIndex) >= m_folders.size()) return false;
  const Folder& folder = m_folders[size_t(folderIndex)];
  if (fileIndex < 0 || uint32_t(fileIndex) >= folder.m_fileCount) return false;
  FileRecord& record = m_files[folder.m_firstFile + uint32_t(fileIndex)];
  // An entry already cleared returns false, so a file is not counted twice.
  if ((record.m_offset & kOffsetMask) == 0) return false;
  record.m_offset &= kOffsetTopBit;
  ++m_invalidatedCount;
  return true;
}

// Drops this archive's copy of a file named by its two hashes; a folder it does not have is
// ignored.
void Archive::OverrideFile(QXArchiveHash folder, QXArchiveHash file) {
  int32_t folderIndex = -1;
  if (!FindFolder(folder, &folderIndex, nullptr)) return;
  SectionGuard guard(&m_lock);
  const Folder& entry = m_folders[size_t(folderIndex)];
  // Walks the whole folder without stopping at the first match, so duplicate hashes are all
  // cleared, and the last-file cache is left alone.
  for (uint32_t index = 0; index < entry.m_fileCount; ++index) {
    if (m_files[entry.m_firstFile + index].m_hash == file) InvalidateFile(folderIndex, int32_t(index));
  }
}

std::unique_ptr<QXFile> Archive::OpenFileAt(int32_t folderIndex, int32_t fileIndex, uint32_t bufferSize,
                                            const char* name) {
  const FileRecord record = GetRecord(folderIndex, fileIndex);
  const bool topBit = (record.m_offset & kOffsetTopBit) != 0;
  // Refuses files that were invalidated or whose top bit belongs to the other kind of archive.
  if ((record.m_offset & kOffsetMask) == 0 || topBit != ((m_state & kStateTopBitRecords) != 0)) return nullptr;
  // The record's bit reverses the archive's default: in an archive compressed by default a record
  // with the bit set is stored plain, and in any other archive it is the compressed one.
  const bool compressed = ((record.m_size & kSizeCompressToggle) != 0) != ((m_header.m_flags & kCompressedByDefault) != 0);
  std::unique_ptr<ArchiveFile> file;
  if (compressed) {
    file = std::make_unique<CompressedArchiveFile>(this, record.m_offset & kOffsetMask, record.m_size & kSizeMask,
                                                   bufferSize);
  } else {
    file = std::make_unique<ArchiveFile>(this, record.m_offset & kOffsetMask, record.m_size & kSizeMask, bufferSize);
  }
  if (name && !(m_header.m_flags & kEmbeddedNames)) file->SetName(name);
  return file;
}

bool Archive::CheckPosition(int line) {
  if (!m_file) return true;
  const long actual = std::ftell(m_file);
  // With a buffer, the real file position is ahead of the logical one by the unread bytes: at
  // position 100, with 40 bytes buffered and 10 used, the file should stand at 130.
  const long expected = long(m_position) + long(m_bytesInBuffer) - long(m_positionInBuffer);
  if (m_buffer ? actual == expected : actual == long(m_position)) return true;
  ReportAssertionFailure(kFile, line, "Current position is different from actual file position at start of ReadFromArchive");
  return false;
}

// Reads part of one archived file, where offset and size give its place in the archive and
// position counts from its start. Returns the number of bytes read, or 0 when the request cannot
// be met.
uint32_t Archive::ReadFromArchive(uint32_t offset, uint32_t size, uint32_t position, void* buffer, uint32_t count) {
  if (IsInvalid() || !buffer || position >= size) return 0;
  // The check above ensures position is below size, so the subtraction cannot wrap. Asking for 20
  // bytes at position 90 of 100 gives 10.
  count = std::min(count, size - position);
  // Held over both seek and read, since another file of this archive could otherwise move the
  // shared position in between.
  SectionGuard guard(&m_lock);
  CheckPosition(__LINE__);
  const uint64_t absolute = uint64_t(offset) + position;
  if (absolute + count > GetFileSize()) return 0;
  Seek(int32_t(absolute), kOriginSet);
  CheckPosition(__LINE__);
  const uint32_t read = QXFile::Read(buffer, count);
  CheckPosition(__LINE__);
  return read;
}
