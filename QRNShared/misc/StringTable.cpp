/*
 * Finds the texts of localized data files by numeric ID, reading them from table files and caching
 * the tables per data file name. A Get function looks in its cache, and on a miss builds the
 * table, caches it and loads it through StringTableStream. StringTable turns all its texts into
 * fixed strings at load, while StringBlockTable keeps sorted offsets and fetches a text at each
 * look-up, from memory or from the open file. Both check counts and offsets before using them, and
 * a failed look-up gives kLookupFailedText. ClearStringTables deletes the tables, so pointers from
 * the Get functions must not be used after it.
 */
#include "QRNShared/misc/StringTable.h"
#include "QRNShared/misc/StringTableUtilities.h"

#include "QRNShared/FileIO/QRNFile.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"
#include "QXResource/QXResourceSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

SettingT<INISettingCollection> sLanguage("ENGLISH", "sLanguage:General");
// With these defaults a DL table reads each text from its open file, while an IL table holds its
// whole data block in memory. GetBlockTable reads the choice when it creates a table, so a later
// change does not affect one already cached.
SettingT<INISettingCollection> bKeepDLStringBlocksLoaded(false, "bKeepDLStringBlocksLoaded:General");
SettingT<INISettingCollection> bKeepILStringBlocksLoaded(true, "bKeepILStringBlocksLoaded:General");
SettingT<INISettingCollection> bReconstructIDTags(false, "bReconstructIDTags:General");

constexpr uint32_t kHeaderSize = 8;
constexpr uint32_t kEntrySize = 8;
// "<ID=" is 4 characters, the digits are 8 and ">" is 1, which makes 13 without the terminator.
constexpr uint32_t kTagLength = 13;

const char kOpenFailed[] = "LOCALIZATION: Error opening or reading strings file.";
const char kZeroEntries[] = "LOCALIZATION: Zero entries or empty block size read from strings file %s. Strings will be missing.";
const char kCorrupt[] = "LOCALIZATION: Strings file %s is corrupt (%s). Strings will be missing.";

// Put together byte by byte, so neither the host's byte order nor the alignment of bytes matters;
// a length word may start at any offset in a data block. The bytes 10 02 00 00 (hexadecimal) give
// 0x210, or 528.
uint32_t ReadLittleEndian32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

bool ReadExactly(StringTableStream& file, void* buffer, uint32_t count) { return file.Read(buffer, count); }

// Reads the header and checks that count entries and the data block fit the
// file. Reports and answers false for every failure; *empty is set for a
// table with no entries or no data (reported too).
bool ReadTableHeader(StringTableStream& file, const char* path, uint32_t* count, uint32_t* dataSize, bool* empty) {
  *empty = false;
  uint8_t header[kHeaderSize];
  // GetSize answers 0 when the size cannot be had. The check below then refuses the table, since
  // even one entry and one data byte need 8 + 8 + 1 = 17 bytes.
  const uint64_t fileSize = file.GetSize();
  if (!ReadExactly(file, header, kHeaderSize)) {
    ReportAssertionFailure(__FILE__, __LINE__, kOpenFailed);
    return false;
  }
  *count = ReadLittleEndian32(header);
  *dataSize = ReadLittleEndian32(header + 4);
  if (*count == 0 || *dataSize == 0) {
    ReportWarning(WarningCategory::MasterFile, kZeroEntries, path);
    *empty = true;
    return false;
  }
  // Summed in 64 bits because 32 could wrap: a count of 0x20000000 times 8 would become 0 and
  // pass. Two entries with 50 data bytes need 8 + 16 + 50 = 74. Bytes beyond that are tolerated.
  const uint64_t needed = uint64_t{kHeaderSize} + uint64_t{kEntrySize} * *count + *dataSize;
  // The UINT32_MAX limit lets the loaders compute count * kEntrySize in 32 bits without overflow.
  if (needed > fileSize || needed > UINT32_MAX) {
    ReportWarning(WarningCategory::MasterFile, kCorrupt, path, "entry count or data size past the end of the file");
    return false;
  }
  return true;
}

// Copies the tag of id and then text into buffer.
void SetTaggedText(StringLookupBuffer& buffer, uint32_t id, const char* text, uint32_t length) {
  // text must not point into buffer: Reserve may free the old storage, and the tag is written over
  // the start. ReadText handles that case itself.
  char tag[kTagLength + 1];
  FormatStringIDTag(tag, id);
  if (!buffer.Reserve(kTagLength + length + 1)) {
    buffer.Set(kLookupFailedText);
    return;
  }
  std::memcpy(buffer.GetData(), tag, kTagLength);
  std::memcpy(buffer.GetData() + kTagLength, text, length);
  buffer.GetData()[kTagLength + length] = '\0';
}

}  // namespace

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be local to this file.
const char kLookupFailedText[] = "LOOKUP FAILED!";

const char* GetStringTableExtension(StringTableKind kind) {
  switch (kind) {
    case StringTableKind::Strings: return ".STRINGS";
    case StringTableKind::DLStrings: return ".DLSTRINGS";
    case StringTableKind::ILStrings: return ".ILSTRINGS";
  }
  // Reached only by a value outside the enumeration.
  return ".STRINGS";
}

const char* GetStringTableLanguage() {
  const char* language = sLanguage.GetString();
  // An empty setting counts as unset, so a path never gets a blank language part.
  return language && language[0] ? language : "ENGLISH";
}

bool IsReconstructingIDTags() { return bReconstructIDTags.GetBool(); }

// out must hold 14 bytes. ID 0x1A2B becomes "<ID=00001A2B>".
void FormatStringIDTag(char* out, uint32_t id) { std::snprintf(out, kTagLength + 1, "<ID=%08X>", id); }

void BuildStringTablePath(char* out, uint32_t size, const char* dataFileName, const char* extension,
                          const char* language, bool withDataPrefix) {
  if (!out || size == 0) return;
  // A null name is treated as empty, and the path is still built from the other parts.
  const char* name = dataFileName ? dataFileName : "";
  // The name alone: folders are dropped, and so is the extension.
  for (const char* c = name; *c; ++c) {
    if (*c == '\\' || *c == '/') name = c + 1;
  }
  // Searched after the folders are gone, so a dot in a folder name is not taken for the extension.
  // "Mods.v2/Base.dat" gives "Base", and with ".STRINGS" and ENGLISH the result is
  // "STRINGS/Base_ENGLISH.STRINGS".
  const char* dot = std::strrchr(name, '.');
  const int nameLength = static_cast<int>(dot ? dot - name : std::strlen(name));
  std::snprintf(out, size, withDataPrefix ? "Data/%s/%.*s_%s%s" : "%s/%.*s_%s%s", "STRINGS", nameLength, name,
                language ? language : GetStringTableLanguage(), extension ? extension : "");
}

// ---- StringTableStream -------------------------------------------------

bool StringTableStream::Open(const char* relativePath) {
  // A stream can be opened again without an explicit Close; whatever it held is let go first.
  Close();
  if (QXResource::IsInitialized()) {
    if (QXResource::OpenStream(relativePath, m_stream, 0) != QXResource::kResultSuccess || !m_stream) return false;
    if (m_stream->Open() != QXResource::kResultSuccess) {
      // Dropped because IsOpen, Read and Seek take a set m_stream to mean an open one.
      m_stream = nullptr;
      return false;
    }
    return true;
  }
  // Table paths have at most 259 characters, so with the 5 of the prefix and the terminator they
  // fit.
  char path[300];
  std::snprintf(path, sizeof(path), "Data\\%s", relativePath);
  return m_file.Open(path, QXSystemFile::kRead, QXSystemFile::kOpenExisting, false) == QXFileCode::Success;
}

void StringTableStream::Close() {
  if (m_stream) {
    m_stream->Close();
    m_stream = nullptr;
  }
  m_file.Close();
}

bool StringTableStream::IsOpen() const { return m_stream || m_file.IsOpen(); }

uint64_t StringTableStream::GetSize() {
  if (m_stream) return m_stream->GetSize();
  uint64_t size = 0;
  return m_file.GetSize(&size) == QXFileCode::Success ? size : 0;
}

bool StringTableStream::Read(void* buffer, uint32_t count) {
  // A short read counts as a failure, so callers never have to deal with a partly filled buffer.
  uint64_t read = 0;
  if (m_stream) return m_stream->DoRead(buffer, count, &read) == QXResource::kResultSuccess && read == count;
  return m_file.Read(buffer, count, &read) == QXFileCode::Success && read == count;
}

bool StringTableStream::Seek(uint64_t position) {
  uint64_t reached = 0;
  if (m_stream) {
    return m_stream->DoSeek(static_cast<int64_t>(position), 0, &reached) == QXResource::kResultSuccess &&
           reached == position;
  }
  return m_file.Seek(static_cast<int64_t>(position), 0, &reached) == QXFileCode::Success && reached == position;
}

// ---- StringLookupBuffer --------------------------------------------------

StringLookupBuffer::StringLookupBuffer() {
  // Should this first allocation fail, m_data stays null and the capacity 0; a later Reserve can
  // still succeed.
  if (Reserve(kInitialSize)) m_data[0] = '\0';
}

StringLookupBuffer::~StringLookupBuffer() {
  // The memory goes back to the heap of the thread running the destructor, which is why a buffer
  // must stay on the thread that made it.
  if (m_data) MemoryManager::GetSingleton().GetThreadScrapHeap()->Deallocate(m_data);
}

// Never shrinks, and grows to exactly the size asked for. Growing moves the storage, so pointers
// taken from GetData or c_str before the call are stale after it.
bool StringLookupBuffer::Reserve(uint32_t size) {
  if (size <= m_capacity) return true;
  ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  char* data = static_cast<char*>(heap->Allocate(size, 0));
  if (!data) return false;
  if (m_data) {
    // The whole old capacity is copied, not just up to a terminator, as the contents may be raw
    // bytes; it fits because size is larger here.
    std::memcpy(data, m_data, m_capacity);
    heap->Deallocate(m_data);
  }
  m_data = data;
  m_capacity = size;
  return true;
}

void StringLookupBuffer::Set(const char* text) {
  const uint32_t length = static_cast<uint32_t>(std::strlen(text ? text : ""));
  if (!Reserve(length + 1) && m_capacity == 0) return;
  // When growing failed, the text is cut to the old room: with 512 bytes, a text of 600 characters
  // keeps 511. A null text has length 0 and leaves an empty string.
  const uint32_t copied = std::min(length, m_capacity - 1);
  if (copied) std::memcpy(m_data, text, copied);
  m_data[copied] = '\0';
}

// ---- StringTable ---------------------------------------------------------

StringTable::StringTable(const char* dataFileName, const char* language) {
  BuildStringTablePath(m_path, sizeof(m_path), dataFileName, ".STRINGS", language, false);
}

bool StringTable::Load() {
  // Cleared before anything can fail, so an early return leaves an empty table and not the texts
  // of a previous load.
  m_table.Clear();
  StringTableStream file;
  if (!file.Open(m_path)) {
    ReportAssertionFailure(__FILE__, __LINE__, kOpenFailed);
    return false;
  }
  uint32_t count = 0;
  uint32_t dataSize = 0;
  bool empty = false;
  if (!ReadTableHeader(file, m_path, &count, &dataSize, &empty)) return false;

  // Both fit the file (checked above), so these sizes are bounded by it.
  QXTArray<uint8_t> entries;
  QXTArray<uint8_t> block;
  if (!entries.SetSize(count * kEntrySize) || !block.SetSize(dataSize) ||
      !ReadExactly(file, entries.GetData(), count * kEntrySize) || !ReadExactly(file, block.GetData(), dataSize)) {
    ReportWarning(WarningCategory::MasterFile, "LOCALIZATION: Error reading strings file %s. Strings will be missing.",
                  m_path);
    return false;
  }
  // All that the rest needs is now in entries and block.
  file.Close();

  // Every entry is checked before any is taken: a bad table is refused whole.
  const char* data = reinterpret_cast<const char*>(block.GetData());
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t id = ReadLittleEndian32(entries.GetData() + i * kEntrySize);
    const uint32_t offset = ReadLittleEndian32(entries.GetData() + i * kEntrySize + 4);
    char reason[96];
    // Tested first, because dataSize - offset below would wrap for a larger offset. With 10 data
    // bytes, offset 7 leaves 3 bytes in which a zero must be found, and offset 10 is refused.
    if (offset >= dataSize) {
      std::snprintf(reason, sizeof(reason), "offset of ID 0x%08X past the end of the data block", id);
    } else if (!std::memchr(data + offset, 0, dataSize - offset)) {
      std::snprintf(reason, sizeof(reason), "text of ID 0x%08X has no terminator", id);
    } else {
      continue;
    }
    ReportWarning(WarningCategory::MasterFile, kCorrupt, m_path, reason);
    return false;
  }

  // Asked once per load: the tags become part of the stored texts, so changing the setting later
  // has no effect on a loaded table. StringBlockTable asks at each look-up instead.
  const bool tagged = IsReconstructingIDTags();
  // Shared by all entries, so that tagging allocates again only for a text longer than those
  // before it.
  StringLookupBuffer buffer;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t id = ReadLittleEndian32(entries.GetData() + i * kEntrySize);
    const char* text = data + ReadLittleEndian32(entries.GetData() + i * kEntrySize + 4);
    QXFixedString value;
    if (tagged) {
      SetTaggedText(buffer, id, text, static_cast<uint32_t>(std::strlen(text)));
      value.AssignCaseSensitive(buffer.c_str());
    } else {
      value.AssignCaseSensitive(text);
    }
    // A repeated ID is reported but does not fail the load.
    if (m_table.ContainsKey(id)) {
      ReportWarning(WarningCategory::MasterFile, "LOCALIZATION: Duplicate string ID found in %s: 0x%08X", m_path, id);
    }
    m_table.Insert(id, value);
  }
  return true;
}

bool StringTable::Lookup(uint32_t id, QXFixedString& out) const {
  // ID 0 means "no text" and succeeds without touching the table, so it gives no warning even when
  // the load failed.
  if (id == 0) {
    out = GetEmptyFixedString();
    return true;
  }
  if (m_table.Lookup(id, out)) return true;
  ReportWarning(WarningCategory::MasterFile,
                "LOCALIZATION: Lookup failed for ID: 0x%08X from persistent strings file: %s", id, m_path);
  // out is set on failure too, so a caller that ignores the result still has something to show.
  out.AssignCaseSensitive(kLookupFailedText);
  return false;
}

// ---- StringBlockTable ----------------------------------------------------

StringBlockTable::StringBlockTable(const char* dataFileName, StringTableKind kind, const char* language) {
  BuildStringTablePath(m_path, sizeof(m_path), dataFileName, GetStringTableExtension(kind), language, false);
}

StringBlockTable::~StringBlockTable() { delete[] m_block; }

// Puts the table back into its empty state after a bad entry: with no entries left, later look-ups
// of any ID but 0 end in the lookup-failed warning and never reach the block or the stream.
void StringBlockTable::Refuse(const char* reason) {
  ReportWarning(WarningCategory::MasterFile, kCorrupt, m_path, reason);
  m_entries.Clear(true);
  delete[] m_block;
  m_block = nullptr;
  m_blockSize = 0;
  m_stream.Close();
}

bool StringBlockTable::Load(bool keepBlockLoaded) {
  // A repeated Load starts from nothing; the old block is freed here, and m_stream.Open closes the
  // old file.
  m_entries.Clear(true);
  delete[] m_block;
  m_block = nullptr;
  m_blockSize = 0;
  if (!m_stream.Open(m_path)) {
    ReportAssertionFailure(__FILE__, __LINE__, kOpenFailed);
    return false;
  }
  uint32_t count = 0;
  uint32_t dataSize = 0;
  bool empty = false;
  if (!ReadTableHeader(m_stream, m_path, &count, &dataSize, &empty)) {
    m_stream.Close();
    return false;
  }
  QXTArray<uint8_t> raw;
  if (!raw.SetSize(count * kEntrySize) || !ReadExactly(m_stream, raw.GetData(), count * kEntrySize) ||
      !m_entries.SetSize(count)) {
    ReportWarning(WarningCategory::MasterFile, "LOCALIZATION: Error reading strings file %s. Strings will be missing.",
                  m_path);
    m_entries.Clear(true);
    m_stream.Close();
    return false;
  }
  // An offset is compared with dataSize before the subtraction, which could wrap otherwise. With
  // 20 data bytes, offset 16 just leaves room for the length word and 17 is refused. ReadText
  // relies on this when it subtracts without checking again.
  for (uint32_t i = 0; i < count; ++i) {
    Entry& entry = m_entries.GetData()[i];
    entry.m_id = ReadLittleEndian32(raw.GetData() + i * kEntrySize);
    entry.m_offset = ReadLittleEndian32(raw.GetData() + i * kEntrySize + 4);
    // Room for the length word at least.
    if (entry.m_offset > dataSize || dataSize - entry.m_offset < 4) {
      char reason[96];
      std::snprintf(reason, sizeof(reason), "offset of ID 0x%08X past the end of the data block", entry.m_id);
      Refuse(reason);
      return false;
    }
  }
  // FindEntry searches this array by ID, so it must be in order. The sort is stable, which keeps
  // entries with equal IDs in file order.
  std::stable_sort(m_entries.GetData(), m_entries.GetData() + count,
                   [](const Entry& a, const Entry& b) { return a.m_id < b.m_id; });
  // Look-ups seek to this position plus the entry's offset. With 3 entries the block starts at 8 +
  // 24 = 32.
  m_blockOffset = kHeaderSize + uint64_t{kEntrySize} * count;
  m_blockSize = dataSize;
  // Leaves the stream open, since ReadText will read from it. The texts have not been checked in
  // this mode; ReadText does that for each one it fetches.
  if (!keepBlockLoaded) return true;

  // No seek is needed: the header and the entries were read in order, so the stream stands at the
  // start of the block.
  m_block = new uint8_t[dataSize];
  if (!ReadExactly(m_stream, m_block, dataSize)) {
    ReportWarning(WarningCategory::MasterFile,
                  "LOCALIZATION: Unable to read string block from %s. All string lookups will probably fail.", m_path);
    delete[] m_block;
    m_block = nullptr;
    m_stream.Close();
    return false;
  }
  m_stream.Close();
  // With the block at hand every text is checked now, so look-ups never meet a bad one.
  for (const Entry& entry : m_entries) {
    // The stored length counts the terminator, so "abcd" has length 5 and its fifth byte must be
    // zero. With 100 data bytes and offset 90, room is 6, and a length of 7 is refused. Length 0
    // is accepted as an empty text with no terminator.
    const uint32_t length = ReadLittleEndian32(m_block + entry.m_offset);
    const uint32_t room = dataSize - entry.m_offset - 4;
    char reason[96];
    if (length > room) {
      std::snprintf(reason, sizeof(reason), "text of ID 0x%08X runs past the end of the data block", entry.m_id);
    } else if (length > 0 && m_block[entry.m_offset + 4 + length - 1] != 0) {
      std::snprintf(reason, sizeof(reason), "text of ID 0x%08X has no terminator", entry.m_id);
    } else {
      continue;
    }
    Refuse(reason);
    return false;
  }
  return true;
}

const StringBlockTable::Entry* StringBlockTable::FindEntry(uint32_t id) const {
  const Entry* entries = m_entries.GetData();
  const int32_t index = FindStringEntry(entries, m_entries.GetSize(), id);
  return index != kNoStringEntry ? entries + index : nullptr;
}

// Fetches the text from memory or from the file, then leaves it zero-terminated in buffer, with
// the tag in front if wanted. On the file path the raw text is already in buffer, so the later
// steps must tell the two sources apart.
bool StringBlockTable::ReadText(const Entry& entry, StringLookupBuffer& buffer) {
  const uint32_t room = m_blockSize - entry.m_offset - 4;  // entries were checked at load
  uint32_t length = 0;
  const char* text = nullptr;
  if (m_block) {
    length = ReadLittleEndian32(m_block + entry.m_offset);
    text = reinterpret_cast<const char*>(m_block + entry.m_offset + 4);
  } else {
    // Seek and the reads after it depend on one shared file position, so they have to stay under a
    // single lock; another reader in between would move the position.
    QXSpinLockGuard guard(&m_lock);
    uint8_t word[4];
    bool ok = m_stream.IsOpen() && m_stream.Seek(m_blockOffset + entry.m_offset) && ReadExactly(m_stream, word, 4);
    if (ok) {
      length = ReadLittleEndian32(word);
      // Checked before the length is used, so a bad value can neither cause a huge allocation nor
      // wrap length + 1.
      if (length > room) {
        // Released before the warning, so that other readers do not spin while it is being
        // reported. The failure branches below do the same.
        guard.Release();
        char reason[96];
        std::snprintf(reason, sizeof(reason), "text of ID 0x%08X runs past the end of the data block", entry.m_id);
        ReportWarning(WarningCategory::MasterFile, kCorrupt, m_path, reason);
        buffer.Set(kLookupFailedText);
        return false;
      }
      ok = buffer.Reserve(length + 1) && (length == 0 || ReadExactly(m_stream, buffer.GetData(), length));
    }
    if (!ok) {
      guard.Release();
      ReportWarning(WarningCategory::MasterFile,
                    "LOCALIZATION: String lookup failed on file I/O for ID: 0x%08X from strings file: %s", entry.m_id,
                    m_path);
      buffer.Set(kLookupFailedText);
      return false;
    }
    if (length > 0 && buffer.GetData()[length - 1] != 0) {
      guard.Release();
      char reason[96];
      std::snprintf(reason, sizeof(reason), "text of ID 0x%08X has no terminator", entry.m_id);
      ReportWarning(WarningCategory::MasterFile, kCorrupt, m_path, reason);
      buffer.Set(kLookupFailedText);
      return false;
    }
    // Taken only now because Reserve may have moved the storage. strnlen below stops at the first
    // zero, so a text with a zero inside ends there even if its stored length is larger.
    text = buffer.c_str();
  }
  // A stored length below 2 is at most the terminator: the empty text.
  const uint32_t textLength = length < 2 ? 0 : static_cast<uint32_t>(strnlen(text, length));
  if (IsReconstructingIDTags()) {
    // Equal pointers mean the text came from the file.
    if (text == buffer.c_str()) {
      // The text is in the buffer itself: move it behind the tag's room first.
      if (!buffer.Reserve(kTagLength + textLength + 1)) {
        buffer.Set(kLookupFailedText);
        return false;
      }
      // The ranges can overlap, hence memmove: a text of 20 characters moves from 0-19 to 13-32.
      // It reads through GetData, since text may be stale after Reserve.
      std::memmove(buffer.GetData() + kTagLength, buffer.GetData(), textLength);
      char tag[kTagLength + 1];
      FormatStringIDTag(tag, entry.m_id);
      std::memcpy(buffer.GetData(), tag, kTagLength);
      buffer.GetData()[kTagLength + textLength] = '\0';
    } else {
      SetTaggedText(buffer, entry.m_id, text, textLength);
    }
    return true;
  }
  if (text != buffer.c_str()) {
    if (!buffer.Reserve(textLength + 1)) {
      buffer.Set(kLookupFailedText);
      return false;
    }
    std::memcpy(buffer.GetData(), text, textLength);
  }
  // Within the buffer on both paths: the file path reserved length + 1 bytes, and textLength is
  // never above length.
  buffer.GetData()[textLength] = '\0';
  return true;
}

bool StringBlockTable::LookupInto(uint32_t id, StringLookupBuffer& buffer) {
  if (id == 0) {
    buffer.Set("");
    return true;
  }
  // The entry points into m_entries, so it is valid only until the table is loaded again or
  // refused.
  const Entry* entry = FindEntry(id);
  if (!entry) {
    ReportWarning(WarningCategory::MasterFile, "LOCALIZATION: Lookup failed for ID: 0x%08X from strings file: %s", id,
                  m_path);
    buffer.Set(kLookupFailedText);
    return false;
  }
  return ReadText(*entry, buffer);
}

bool StringBlockTable::Lookup(uint32_t id, QXFixedString& out) {
  if (id == 0) {
    out = GetEmptyFixedString();
    return true;
  }
  StringLookupBuffer buffer;
  // The buffer holds the failure text when this is false, so out receives that text in the same
  // way as a found one.
  const bool found = LookupInto(id, buffer);
  out.AssignCaseSensitive(buffer.c_str());
  return found;
}

// ---- Caches --------------------------------------------------------------

namespace {

// Keyed by the interned name (case-insensitive); the table keeps the name alive.
template <class Table>
struct CachedTable {
  QXFixedString m_name;
  // Owned by the cache: Clear deletes the table along with its record.
  Table* m_table;
};

template <class Table>
struct TableCache {
  QXTArray<CachedTable<Table>*> m_tables;

  // A linear walk over the cached names; null tells the caller to create the table.
  Table* Find(const QXFixedString& name) const {
    for (CachedTable<Table>* cached : m_tables) {
      if (cached->m_name == name) return cached->m_table;
    }
    return nullptr;
  }
  void Add(const QXFixedString& name, Table* table) { m_tables.Add(new CachedTable<Table>{name, table}); }
  void Clear() {
    for (CachedTable<Table>* cached : m_tables) {
      delete cached->m_table;
      delete cached;
    }
    m_tables.Clear(true);
  }
};

TableCache<StringTable>& GetStringsCache() {
  // Built on first call, so the cache is ready however early it is asked for.
  static TableCache<StringTable> cache;
  return cache;
}
TableCache<StringBlockTable>& GetBlockCache(StringTableKind kind) {
  static TableCache<StringBlockTable> dlCache;
  static TableCache<StringBlockTable> ilCache;
  // Every kind but DLStrings gets the IL cache; Strings tables have their own type and cache
  // above.
  return kind == StringTableKind::DLStrings ? dlCache : ilCache;
}

StringBlockTable* GetBlockTable(const char* dataFileName, StringTableKind kind) {
  const QXFixedString name(dataFileName ? dataFileName : "");
  TableCache<StringBlockTable>& cache = GetBlockCache(kind);
  if (StringBlockTable* table = cache.Find(name)) return table;
  StringBlockTable* table = new StringBlockTable(name, kind, nullptr);
  // Added before loading, so a missing file is tried once and not again at each request. The path,
  // language included, was fixed by the constructor; a changed language shows only after
  // ClearStringTables.
  cache.Add(name, table);
  const bool keep = kind == StringTableKind::DLStrings ? bKeepDLStringBlocksLoaded.GetBool()
                                                       : bKeepILStringBlocksLoaded.GetBool();
  (void)table->Load(keep);  // a table that failed stays cached: its look-ups report
  return table;
}

}  // namespace

StringTable* GetStringTable(const char* dataFileName) {
  const QXFixedString name(dataFileName ? dataFileName : "");
  TableCache<StringTable>& cache = GetStringsCache();
  // A hit returns the table as it is, without reading the file again or checking whether its load
  // had succeeded.
  if (StringTable* table = cache.Find(name)) return table;
  StringTable* table = new StringTable(name, nullptr);
  cache.Add(name, table);
  (void)table->Load();
  return table;
}

StringBlockTable* GetDLStringTable(const char* dataFileName) {
  return GetBlockTable(dataFileName, StringTableKind::DLStrings);
}

StringBlockTable* GetILStringTable(const char* dataFileName) {
  return GetBlockTable(dataFileName, StringTableKind::ILStrings);
}

// The results are dropped because the calls matter only for filling the caches; tables already
// cached are not read again.
void PreloadStringTables(const char* dataFileName) {
  GetStringTable(dataFileName);
  GetDLStringTable(dataFileName);
  GetILStringTable(dataFileName);
}

void PreloadStringTables(const QRNFile* file) {
  // A null file is ignored, whereas a null name in the overload above stands for the empty name.
  if (file) PreloadStringTables(file->GetFileName());
}

void ClearStringTables() {
  GetStringsCache().Clear();
  GetBlockCache(StringTableKind::DLStrings).Clear();
  GetBlockCache(StringTableKind::ILStrings).Clear();
}

namespace {

// Texts of the language sections; those no INI file provides say so.
constexpr const char* kNoDefaultLanguageText = "No Default string.  Must be loaded from INIFile";
// The one text here with a usable default; those below share the placeholder, which shows that no
// INI file supplied them.
SettingT<INISettingCollection> sFailureMessage("Something is broken", "sFailureMessage:LANGUAGE");
SettingT<INISettingCollection> sSysUtil_Retry(kNoDefaultLanguageText, "sSysUtil_Retry:LANGUAGE");
SettingT<INISettingCollection> sSysUtil_AutoSaveWarning(kNoDefaultLanguageText, "sSysUtil_AutoSaveWarning:LANGUAGE");
SettingT<INISettingCollection> sSysUtil_GameDataInsufficientSpace(kNoDefaultLanguageText, "sSysUtil_GameDataInsufficientSpace:LANGUAGE");
SettingT<INISettingCollection> sSysUtil_GameDataCorrupt(kNoDefaultLanguageText, "sSysUtil_GameDataCorrupt:LANGUAGE");
SettingT<INISettingCollection> sSysUtil_SaveDataCreateNew(kNoDefaultLanguageText, "sSysUtil_SaveDataCreateNew:LANGUAGE");
SettingT<INISettingCollection> sSysUtil_SaveDataInsufficientSpace(kNoDefaultLanguageText, "sSysUtil_SaveDataInsufficientSpace:LANGUAGE");
SettingT<INISettingCollection> sSysUtil_SaveDataOwnershipWarning(kNoDefaultLanguageText, "sSysUtil_SaveDataOwnershipWarning:LANGUAGE");
SettingT<INISettingCollection> sSysUtil_DiscEject(kNoDefaultLanguageText, "sSysUtil_DiscEject:LANGUAGE");
SettingT<INISettingCollection> sSysUtil_DirtyDisc(kNoDefaultLanguageText, "sSysUtil_DirtyDisc:LANGUAGE");
SettingT<INISettingCollection> sSysUtil_AwardsLoading(kNoDefaultLanguageText, "sSysUtil_AwardsLoading:LANGUAGE");
SettingT<INISettingCollection> sSysUtil_AwardsInstalling(kNoDefaultLanguageText, "sSysUtil_AwardsInstalling:LANGUAGE");
SettingT<INISettingCollection> sSysUtil_AwardsReinstalling(kNoDefaultLanguageText, "sSysUtil_AwardsReinstalling:LANGUAGE");
SettingT<INISettingCollection> sSysUtil_AwardsConfiguring(kNoDefaultLanguageText, "sSysUtil_AwardsConfiguring:LANGUAGE");
SettingT<INISettingCollection> sSysUtil_AwardsUpdating(kNoDefaultLanguageText, "sSysUtil_AwardsUpdating:LANGUAGE");
SettingT<INISettingCollection> sSysUtil_NPDRMInstalling(kNoDefaultLanguageText, "sSysUtil_NPDRMInstalling:LANGUAGE");
SettingT<INISettingCollection> sSysUtil_GameContentInstalling(kNoDefaultLanguageText, "sSysUtil_GameContentInstalling:LANGUAGE");

}  // namespace
