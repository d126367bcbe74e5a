/*
 * Turns the directory of an archive into streams that can be found by name. RegisterArchive opens
 * the file, wraps it in an ArchiveSource, and then calls Load, Register and FreeTables, in that
 * order. Load builds two arrays that run in parallel by file index: m_streams, and m_pairs with
 * raw pointers into the name tables. Register needs those pointers to form the IDs, so the tables
 * may go only after it. If a check in Load fails, Refuse drops everything built so far.
 */
#include "QXResource/QXResourceArchive.h"
#include "QXResource/QXResourceListItems.h"

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"
#include "QXCore/QXAssert.h"
#include "QXResource/QXResourceArchiveStream.h"
#include "QXResource/QXResourceChainLocation.h"
#include "QXResource/QXResourceEntryDB.h"
#include "QXResource/QXResourceEvents.h"
#include "QXResource/QXResourceNameCache.h"
#include "QXResource/QXResourceSystem.h"
#include "QXResource/QXResourceWarning.h"

#include <cstdio>
#include <cstring>

#define QX_ARCHIVE_FILE "QXResource\\QXResourceArchive"

namespace QXResource {

namespace {

constexpr int kResourceContext = 8;

// Put together byte by byte, so neither the alignment of data nor the byte order of the machine
// matters: 68 00 00 00 in hex gives 104.
uint32_t ReadU32(const uint8_t* data) {
  return uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
}

uint16_t ReadU16(const uint8_t* data) { return static_cast<uint16_t>(data[0] | data[1] << 8); }

// A temporary block from the thread's scrap heap (the memory manager when
// the scrap heap has no room), freed when the scope ends.
class TemporaryBlock {
 public:
  // The extra byte keeps the request above zero when there is nothing to hold, as in an archive
  // without files.
  explicit TemporaryBlock(size_t size) {
    ScrapHeap* scrap = MemoryManager::GetSingleton().GetThreadScrapHeap();
    m_scrap = scrap;
    m_data = scrap != nullptr ? static_cast<uint8_t*>(scrap->Allocate(size + 1, 16)) : nullptr;
    if (m_data == nullptr) {
      // A null m_scrap tells the destructor that the block goes back to the memory manager.
      m_scrap = nullptr;
      m_data = static_cast<uint8_t*>(MemoryManager::GetSingleton().Allocate(size + 1, 0, false));
    }
  }
  ~TemporaryBlock() {
    if (m_scrap != nullptr) {
      m_scrap->Deallocate(m_data);
    } else {
      MemoryManager::GetSingleton().Deallocate(m_data, false);
    }
  }
  // A copy would free the same block a second time.
  TemporaryBlock(const TemporaryBlock&) = delete;
  TemporaryBlock& operator=(const TemporaryBlock&) = delete;
  uint8_t* Get() const { return m_data; }

 private:
  ScrapHeap* m_scrap;
  uint8_t* m_data;
};

}  // namespace

// The caller must supply kHeaderSize bytes: the last field starts at 34 and ends at 36.
void Archive::Header::Parse(const uint8_t* data) {
  std::memcpy(m_magic, data, 4);
  m_version = ReadU32(data + 4);
  m_folderRecordOffset = ReadU32(data + 8);
  m_archiveFlags = ReadU32(data + 12);
  m_folderCount = ReadU32(data + 16);
  m_fileCount = ReadU32(data + 20);
  m_folderNamesLength = ReadU32(data + 24);
  m_fileNamesLength = ReadU32(data + 28);
  m_fileFlags = ReadU16(data + 32);
  m_padding = ReadU16(data + 34);
}

Archive::Archive(const char* name, ArchiveSource* source) : m_name(name), m_source(source) {}

Archive::~Archive() { FreeTables(); }

// The pairs point into m_tables, so both go together. A second call does nothing more, which lets
// the destructor call it after RegisterArchive already has. The streams stay.
void Archive::FreeTables() {
  m_pairs.Clear(true);
  if (m_tables != nullptr) {
    MemoryManager::GetSingleton().Deallocate(m_tables, false);
    m_tables = nullptr;
  }
}

// Returns false so that Load can report, clean up and leave in one statement. The warning comes
// before the clean-up.
bool Archive::Refuse(const char* reason) {
  ReportResourceWarning("Archive '%s' is damaged and is not used: %s.", m_name.c_str(), reason);
  m_streams.Clear(true);
  FreeTables();
  return false;
}

bool Archive::ReadExactly(void* destination, uint64_t position, uint64_t count) {
  if (count == 0) {
    return true;
  }
  uint64_t read = 0;
  const uint32_t result = m_source->Read(destination, position, count, &read);
  if (result != kResultSuccess) {
    ReportAssertionFailure(QX_ARCHIVE_FILE, __LINE__, "Source read error!");
  }
  // A read that succeeds but delivers fewer bytes than asked also counts as a failure; only an
  // error result raises the assertion.
  return result == kResultSuccess && read == count;
}

bool Archive::Load() {
  char reason[320];
  const uint64_t fileSize = m_source->GetFileSize();
  if (!m_source->HasBuffer()) {
    return Refuse("no buffer for reading it");
  }

  // The header.
  uint8_t raw[kHeaderSize];
  if (fileSize < kHeaderSize || !ReadExactly(raw, 0, kHeaderSize)) {
    return Refuse("the header is cut short");
  }
  m_header.Parse(raw);
  if (std::memcmp(m_header.m_magic, "QXA\0", 4) != 0) {
    return Refuse("it does not start with QXA");
  }
  if (m_header.m_version != kVersion) {
    std::snprintf(reason, sizeof(reason), "version %u is not supported", m_header.m_version);
    return Refuse(reason);
  }
  // The one accepted layout has the folder records directly behind the header, and the reads below
  // rely on it.
  if (m_header.m_folderRecordOffset != kHeaderSize) {
    return Refuse("the folder records are not where the header says");
  }
  const uint32_t flags = m_header.m_archiveFlags;
  // Both name blocks are read without further tests below, so both flags are required here.
  if ((flags & (kFolderNames | kFileNames)) != (kFolderNames | kFileNames)) {
    ReportAssertionFailure(QX_ARCHIVE_FILE, __LINE__, "QXResource can't handle archives with no file names yet.");
    return Refuse("it has no folder or file names");
  }

  // Every count and length must fit what is left of the file.
  const uint64_t left = fileSize - kHeaderSize;
  // Widened to 64 bits because the header's 32-bit counts times a record size could wrap and slip
  // past the checks below.
  const uint64_t folderCount = m_header.m_folderCount;
  const uint64_t fileCount = m_header.m_fileCount;
  const uint64_t recordsSize = folderCount * kFolderRecordSize;
  if (recordsSize > left) {
    return Refuse("its folder records run past the end");
  }
  if (fileCount * kFileRecordSize > left) {
    return Refuse("its file records run past the end");
  }
  // The bare folderCount stands for the length byte before each folder name. With 2 folders, 3
  // files, 10 bytes of folder names and 20 of file names, this is 32 + 2 + 10 + 48 + 20 = 112
  // bytes. The sizes are checked before anything is allocated from them.
  const uint64_t directorySize = recordsSize + folderCount + uint64_t(m_header.m_folderNamesLength) +
                                 fileCount * kFileRecordSize + uint64_t(m_header.m_fileNamesLength);
  if (directorySize > left) {
    return Refuse("its directory runs past the end");
  }

  // Folder records, then each folder's name and file records, then the
  // file-name block.
  TemporaryBlock folderRecords(static_cast<size_t>(recordsSize));
  TemporaryBlock fileRecords(static_cast<size_t>(fileCount * kFileRecordSize));
  TemporaryBlock folderOfFile(static_cast<size_t>(fileCount * sizeof(uint32_t)));
  if (!ReadExactly(folderRecords.Get(), kHeaderSize, recordsSize)) {
    return Refuse("its folder records are cut short");
  }
  const uint64_t tablesSize = uint64_t(m_header.m_folderNamesLength) + m_header.m_fileNamesLength;
  // One block holds both name tables; the extra byte takes the terminator written after the last
  // file name.
  m_tables = static_cast<uint8_t*>(MemoryManager::GetSingleton().Allocate(static_cast<size_t>(tablesSize) + 1, 0, false));
  char* folderNames = reinterpret_cast<char*>(m_tables);
  char* fileNames = folderNames + m_header.m_folderNamesLength;
  uint32_t* folderIndex = reinterpret_cast<uint32_t*>(folderOfFile.Get());
  // The same block seen as 32-bit words, four to a record. For folder 2 the word used below has
  // index 2 * 4 + 3 = 11, which is bytes 44 to 47, the end of its record.
  uint32_t* folderNameOffset = reinterpret_cast<uint32_t*>(folderRecords.Get());  // reused below, see note

  uint64_t position = kHeaderSize + recordsSize;
  uint64_t namesUsed = 0;
  uint64_t filesSoFar = 0;
  for (uint64_t folder = 0; folder < folderCount; ++folder) {
    const uint32_t count = ReadU32(folderRecords.Get() + folder * kFolderRecordSize + 8);
    // Written as a subtraction because filesSoFar stays at or below fileCount, so it can't wrap.
    // This check keeps the writes to fileRecords and folderIndex inside their blocks.
    if (count > fileCount - filesSoFar) {
      return Refuse("its folders hold more files than the header counts");
    }
    uint8_t length = 0;
    if (!ReadExactly(&length, position, 1)) {
      return Refuse("a folder block is cut short");
    }
    position += 1;
    // The length includes the terminator, so even an empty folder name has length 1 and zero is
    // invalid.
    if (length == 0 || namesUsed + length > m_header.m_folderNamesLength) {
      return Refuse("a folder name runs past the folder-name total");
    }
    // The name is later used as a C string straight from the table, so its last byte must be the
    // terminator.
    if (!ReadExactly(folderNames + namesUsed, position, length) || folderNames[namesUsed + length - 1] != '\0') {
      return Refuse("a folder name is cut short or not terminated");
    }
    position += length;
    if (!ReadExactly(fileRecords.Get() + filesSoFar * kFileRecordSize, position, uint64_t(count) * kFileRecordSize)) {
      return Refuse("a folder's file records are cut short");
    }
    position += uint64_t(count) * kFileRecordSize;
    for (uint32_t i = 0; i < count; ++i) {
      // A file record does not say which folder it is in, so the folder is noted while its block
      // is read.
      folderIndex[filesSoFar + i] = static_cast<uint32_t>(folder);
    }
    filesSoFar += count;
    // The record's offset word is not needed again: it now holds where the
    // folder's name starts in the name table.
    folderNameOffset[folder * (kFolderRecordSize / 4) + 3] = static_cast<uint32_t>(namesUsed);
    namesUsed += length;
  }
  // Too many files are caught inside the loop, so only a shortfall can get here. It would leave
  // the last file records unfilled.
  if (filesSoFar != fileCount) {
    return Refuse("its folders hold fewer files than the header counts");
  }
  if (!ReadExactly(fileNames, position, m_header.m_fileNamesLength)) {
    return Refuse("its file names run past the end");
  }
  fileNames[m_header.m_fileNamesLength] = '\0';

  // One stream per file, in folder and record order.
  if (!m_streams.SetAllocSize(static_cast<uint32_t>(fileCount)) || !m_pairs.SetAllocSize(static_cast<uint32_t>(fileCount))) {
    return Refuse("no memory for its file table");
  }
  const bool compressedByDefault = (flags & kCompressedByDefault) != 0;
  uint64_t nameCursor = 0;
  for (uint64_t i = 0; i < fileCount; ++i) {
    const char* fileName = fileNames + nameCursor;
    // nameCursor can reach the block's length but not pass it, so the search length can't wrap. At
    // the end it is zero, nothing is found, and the file is refused below.
    const void* terminator = std::memchr(fileName, '\0', m_header.m_fileNamesLength - nameCursor);
    if (nameCursor >= m_header.m_fileNamesLength || terminator == nullptr) {
      return Refuse("its file names are fewer than its files");
    }
    // Steps past the terminator: with names of 1 and 2 characters the cursor goes from 0 to 2 to
    // 5.
    nameCursor += static_cast<const char*>(terminator) - fileName + 1;
    const uint32_t folder = folderIndex[i];
    if (folder >= folderCount) {
      ReportAssertionFailure(QX_ARCHIVE_FILE, __LINE__, "Out of range index");
      return Refuse("a file lies in no folder");
    }
    const char* folderName = folderNames + folderNameOffset[folder * (kFolderRecordSize / 4) + 3];
    const uint8_t* record = fileRecords.Get() + i * kFileRecordSize;
    const uint32_t sizeWord = ReadU32(record + 8);
    const uint32_t offset = ReadU32(record + 12) & 0x7FFFFFFF;
    const uint32_t storedSize = sizeWord & kSizeMask;
    // The offset counts from the start of the archive, so it is compared with the whole file size.
    // The sum is made in 64 bits so that it can't wrap.
    if (uint64_t(offset) + storedSize > fileSize) {
      std::snprintf(reason, sizeof(reason), "the data of '%s\\%s' runs past the end", folderName, fileName);
      return Refuse(reason);
    }
    // Stays unset without kFullPathNames; the stream then reports its embedded name, or an empty
    // one.
    QXFixedString streamName;
    if ((flags & kFullPathNames) != 0) {
      // A folder name has at most 254 characters because its length byte counts the terminator. A
      // joined path longer than 519 characters is cut.
      char fullName[520];
      if (folderName[0] != '\0') {
        std::snprintf(fullName, sizeof(fullName), "%s\\%s", folderName, fileName);
      } else {
        std::snprintf(fullName, sizeof(fullName), "%s", fileName);
      }
      streamName = fullName;
    }
    // The bit reverses the archive's default instead of meaning compressed: with
    // kCompressedByDefault set, a file that has the bit is stored plainly.
    const bool compressed = ((sizeWord & kCompressionToggle) != 0) != compressedByDefault;
    const uint32_t startWord = offset | ((flags & kEmbeddedNames) != 0 ? ArchiveFileStream::kEmbeddedNameBit : 0);
    Stream* stream = compressed ? static_cast<Stream*>(new ArchiveCompressedStream(m_source.Get(), storedSize, startWord, streamName))
                                : new ArchiveFileStream(m_source.Get(), storedSize, startWord, streamName);
    // Both arrays grow by one entry per file in the same pass, so one index serves for both.
    m_streams.Add(StreamPtr(stream));
    m_pairs.Add(NamePair{folderName, fileName});
  }
  return true;
}

// Must run between Load and FreeTables, because it loops over m_pairs and FreeTables empties it.
// Without a name cache nothing is entered, not even files whose extension has a database.
void Archive::Register() {
  NameCache* cache = NameCache::GetSingletonOrNull();
  if (cache == nullptr) {
    return;
  }
  NameCacheInserter inserter(cache);
  const char* previousFolder = nullptr;
  uint32_t previousDir = 0;
  uint32_t previousExt = 0;
  bool haveExt = false;
  IEntryDB* database = nullptr;
  IEntryDB* handleDatabase = nullptr;
  void* handle = nullptr;
  uint32_t handleDir = 0;
  for (uint32_t i = 0; i < m_pairs.GetSize(); ++i) {
    const NamePair& pair = m_pairs[i];
    ID id;
    // Comparing pointers is enough: Load gives files of one folder the same pointer into the
    // table, and different folders start at different places. The directory part of the ID is then
    // reused for the whole run of files.
    if (pair.m_folder == previousFolder) {
      id = ID(previousDir, FileID(pair.m_file));
    } else {
      id = ID(pair.m_folder, pair.m_file);
      previousFolder = pair.m_folder;
      previousDir = id.m_dir;
    }
    // The database is looked up again only when the extension changes. haveExt forces the lookup
    // for the first file, whose extension value could equal the initial 0.
    if (!haveExt || id.m_ext != previousExt) {
      database = FindEntryDB(id.m_ext);
      previousExt = id.m_ext;
      haveExt = true;
    }
    Stream* stream = m_streams[i].Get();
    if (database != nullptr) {
      // A directory handle is kept while both database and directory stay the same. It must go
      // back to the database that issued it, which is why handleDatabase is tracked apart from
      // database.
      if (handle == nullptr || handleDatabase != database || handleDir != id.m_dir) {
        if (handle != nullptr) {
          handleDatabase->ReleaseDirectoryHandle(handle);
        }
        handle = database->GetDirectoryHandle(id.m_dir);
        handleDatabase = database;
        handleDir = id.m_dir;
      }
      database->AddStreamInDirectory(id, stream, handle);
    } else {
      inserter.Insert(id, stream);
    }
  }
  // The loop releases a handle only when it needs another one, so the last one is still held here.
  if (handle != nullptr) {
    handleDatabase->ReleaseDirectoryHandle(handle);
  }
  inserter.Finish();
}

void RegisterArchive(const char* name, Location* location) {
  if (name == nullptr || name[0] == '\0') {
    return;
  }
  MemoryContextTracker context(kResourceContext, true, __FILE__, __LINE__);
  Location* root = nullptr;
  GetRootLocation(root, false);
  ChainLocation chain(location, root);
  StreamPtr file;
  Location* producer = nullptr;
  if (chain.CreateStream(name, file, &producer, 0) != kResultSuccess || !file) {
    return;
  }
  file->SetOpenBits(0);
  if (file->DoOpen() != kResultSuccess) {
    file->ClearOpenBits();
    return;
  }
  // producer is the location that made the stream; without one the default size is used.
  const uint32_t bufferSize = producer != nullptr ? producer->GetBufferSize() : Location::kDefaultBufferSize;
  ArchiveSource* source = new ArchiveSource(name, file.Get(), producer, bufferSize);
  // Held by a smart pointer before Load, so that a refused archive is released together with its
  // source on return.
  QXTSmartPointer<Archive> archive(new Archive(name, source));
  if (!archive->Load()) {
    return;
  }
  archive->Register();
  // The tables go before the event is sent, so a listener can use the archive's streams and file
  // count but not GetFolderName or GetFileName.
  archive->FreeTables();
  if (EventHub* hub = EventHub::GetSingletonOrNull()) {
    const ArchiveRegisteredEvent event{name, archive.Get()};
    hub->m_archiveRegistered.SendEvent(&event);
  }
}

void RegisterArchiveList(const char* names, Location* location) {
  ForEachListItem(names, [&](const char* item) { RegisterArchive(item, location); });
}

}  // namespace QXResource
