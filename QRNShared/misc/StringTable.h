#pragma once
// String table files: the texts of a localized data file, kept per language
// in the data folder's "STRINGS" folder in three kinds: ".STRINGS" (short
// texts), ".DLSTRINGS" (long texts) and ".ILSTRINGS" (dialogue responses).
//
// File layout (u32 little-endian): count, data size, count entries {string
// ID, offset into the data block}, then the data block. A ".STRINGS" text is
// zero-terminated; a DL or IL text is a u32 length (zero included) followed
// by the text and its zero. Tables are read from "Data\STRINGS\..." (loose
// files and archives through the resource system once it runs, loose files
// under "Data\" before that); a table with counts or offsets outside the file, or a text without
// its terminator, is refused as a whole with a MASTERFILE warning naming the
// file, and its look-ups then fail like those of a missing table.
//
// Tables are cached per data file name (case-insensitively) from their first
// use until ClearStringTables. Everything here runs on the UI thread, except
// that the spin lock of a block table serialises reads of its open file.

#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTScatterTable.h"
#include "QXSystem/QXFixedString.h"
#include "QXResource/QXResourceStream.h"
#include "QXSystem/QXSystemFile.h"

#include <cstdint>

class QRNFile;

enum class StringTableKind : uint32_t {
  Strings = 0,    // ".STRINGS"
  DLStrings = 1,  // ".DLSTRINGS"
  ILStrings = 2,  // ".ILSTRINGS"
};

// ".STRINGS", ".DLSTRINGS" or ".ILSTRINGS".
const char* GetStringTableExtension(StringTableKind kind);

// The text every failed look-up gives.
extern const char kLookupFailedText[];  // "LOOKUP FAILED!"

// "Data/STRINGS/<name>_<language><extension>" (with the Data prefix) or
// "STRINGS/<name>_<language><extension>": name without its extension (and
// without any folder), language the "sLanguage:General" setting when null.
// The result is cut to size bytes (terminator included).
void BuildStringTablePath(char* out, uint32_t size, const char* dataFileName, const char* extension,
                          const char* language, bool withDataPrefix);

// The current language: "sLanguage:General" (default "ENGLISH").
const char* GetStringTableLanguage();

// A text buffer on the calling thread's scrap heap for DL look-ups: 512
// bytes at first, grown to the text's length. Lives on one thread, in a scope.
class StringLookupBuffer {
 public:
  static constexpr uint32_t kInitialSize = 512;

  StringLookupBuffer();
  ~StringLookupBuffer();
  StringLookupBuffer(const StringLookupBuffer&) = delete;
  StringLookupBuffer& operator=(const StringLookupBuffer&) = delete;

  // Makes room for size bytes (contents kept); false when the scrap heap
  // cannot give that much (the buffer is then unchanged).
  [[nodiscard]] bool Reserve(uint32_t size);
  // Copies text (cut to what fits when it cannot grow).
  void Set(const char* text);
  char* GetData() { return m_data; }
  const char* c_str() const { return m_data; }
  uint32_t GetCapacity() const { return m_capacity; }

 private:
  char* m_data = nullptr;
  uint32_t m_capacity = 0;
};

// A table file opened for reading relative to the data folder: through the
// resource system when it is initialised, else the loose file under "Data\".
class StringTableStream {
 public:
  StringTableStream() = default;
  ~StringTableStream() { Close(); }
  StringTableStream(const StringTableStream&) = delete;
  StringTableStream& operator=(const StringTableStream&) = delete;

  [[nodiscard]] bool Open(const char* relativePath);
  void Close();
  bool IsOpen() const;
  uint64_t GetSize();
  // Exactly count bytes at the current position; false otherwise.
  [[nodiscard]] bool Read(void* buffer, uint32_t count);
  [[nodiscard]] bool Seek(uint64_t position);

 private:
  QXResource::StreamPtr m_stream;
  QXSystemFile m_file;
};

// The ".STRINGS" table of one data file: every text interned at load.
class StringTable {
 public:
  // The table of dataFileName in language (null: the current language); not loaded yet.
  StringTable(const char* dataFileName, const char* language);
  ~StringTable() = default;
  StringTable(const StringTable&) = delete;
  StringTable& operator=(const StringTable&) = delete;

  // Reads the file (see the top). False when it is missing or refused; the
  // table is then empty.
  bool Load();

  // ID 0: the empty text. Otherwise the table's text, or kLookupFailedText
  // with the MASTERFILE lookup-failed warning. False when not found.
  bool Lookup(uint32_t id, QXFixedString& out) const;

  uint32_t GetCount() const { return m_table.GetCount(); }
  const char* GetPath() const { return m_path; }

 private:
  QXTScatterTable<uint32_t, QXFixedString> m_table;
  char m_path[260] = "";
};

// A ".DLSTRINGS" or ".ILSTRINGS" table of one data file: the sorted entries,
// and the data block either in memory or read on demand from the open file.
class StringBlockTable {
 public:
  StringBlockTable(const char* dataFileName, StringTableKind kind, const char* language);
  ~StringBlockTable();
  StringBlockTable(const StringBlockTable&) = delete;
  StringBlockTable& operator=(const StringBlockTable&) = delete;

  // Reads the entries; keepBlockLoaded reads the data block too and closes
  // the file, otherwise the file stays open for look-ups. False when the
  // file is missing or refused (the table is then empty).
  bool Load(bool keepBlockLoaded);

  // DL form: the text into buffer (grown first). ID 0: the empty text.
  // Failures give kLookupFailedText with their warning; false then.
  bool LookupInto(uint32_t id, StringLookupBuffer& buffer);
  // IL form: the same into a fixed string (letter case kept).
  bool Lookup(uint32_t id, QXFixedString& out);

  uint32_t GetCount() const { return m_entries.GetSize(); }
  bool IsBlockInMemory() const { return m_block != nullptr; }
  const char* GetPath() const { return m_path; }

 private:
  struct Entry {
    uint32_t m_id;
    uint32_t m_offset;
  };

  const Entry* FindEntry(uint32_t id) const;
  // Reads the text of entry into buffer (tag reconstruction included); the
  // warnings of a failed read are reported here.
  bool ReadText(const Entry& entry, StringLookupBuffer& buffer);
  void Refuse(const char* reason);

  QXTArray<Entry> m_entries;
  uint8_t* m_block = nullptr;  // the data block when kept in memory
  uint32_t m_blockSize = 0;
  uint64_t m_blockOffset = 0;  // file offset of the data block
  StringTableStream m_stream;  // open while the block is read on demand
  QXSpinLock m_lock;           // around reads of m_stream
  char m_path[260] = "";
};

// Makes sure the three tables of the data file are loaded and cached (when a
// localized file is opened).
void PreloadStringTables(const char* dataFileName);
void PreloadStringTables(const QRNFile* file);
// Frees every cached table of the three kinds.
void ClearStringTables();

// The cached tables of a data file, created and loaded on first use; never null.
StringTable* GetStringTable(const char* dataFileName);
StringBlockTable* GetDLStringTable(const char* dataFileName);
StringBlockTable* GetILStringTable(const char* dataFileName);

// "<ID=" + eight upper-case hexadecimal digits + ">" into out (14 bytes).
void FormatStringIDTag(char* out, uint32_t id);
// "bReconstructIDTags:General": put the ID tag back in front of looked-up texts.
bool IsReconstructingIDTags();
