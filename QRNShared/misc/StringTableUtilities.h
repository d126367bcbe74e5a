#pragma once
// Small helpers that the string tables, the text export and import and the
// version-control tools share: the identifier tag of an exported string, the
// identifier in a file name, look-up in a sorted table, stream copying and
// writing, address ordering and the wait for the check-in lock. The string
// table's path and a string's text category are in StringTable.h and
// TextExportManager.h (BuildStringTablePath, GetTextExportCategory).

#include <cstddef>
#include <cstdint>
#include <functional>

class QXFile;

// What ParseIdentifierFromFileName and FindStringEntry give for "none".
constexpr uint32_t kNoStringIdentifier = 0xFFFFFFFFu;
constexpr int32_t kNoStringEntry = -1;

// "<ID=" + the identifier as eight upper-case hexadecimal digits + ">" + text
// into out (size bytes, terminator included; cut to fit). A null text is empty.
void FormatStringIdentifier(char* out, uint32_t size, uint32_t identifier, const char* text);

// The identifier in a file name: the eight characters that end just before
// the last dot (the last eight characters when there is no dot or the dot is
// among the first eight), read as hexadecimal. kNoStringIdentifier for a null
// name, one of 7 characters or fewer, anything but eight hexadecimal digits,
// and the values 0 and 0xFFFFFFFF.
uint32_t ParseIdentifierFromFileName(const char* name);

// The index of the entry with identifier in entries (count of them, sorted by
// ascending m_id), or kNoStringEntry. Entry: any type with a u32 m_id.
template <class Entry>
int32_t FindStringEntry(const Entry* entries, uint32_t count, uint32_t identifier) {
  if (entries == nullptr) return kNoStringEntry;
  uint32_t low = 0, high = count;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    if (entries[middle].m_id < identifier) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low < count && entries[low].m_id == identifier ? int32_t(low) : kNoStringEntry;
}

// Copies source to destination in blocks of 4096 bytes until a read gives
// fewer (an empty read writes nothing); answers the bytes written.
uint64_t CopyStream(QXFile& source, QXFile& destination);

// Results of WriteStream.
constexpr uint32_t kStreamResultOK = 0;
constexpr uint32_t kStreamResultShortWrite = 1;  // fewer bytes went out than were given
constexpr uint32_t kStreamResultNotSupported = 8;  // the stream was opened for reading
// Writes size bytes of data to stream (flags are not used); written (when
// not null) gets the bytes written. kStreamResultNotSupported for a null or
// read-only stream.
uint32_t WriteStream(QXFile* stream, const void* data, uint32_t size, uint32_t flags, uint32_t* written);

// a - b: an ordering of pointers for sorting.
ptrdiff_t CompareAddresses(const void* a, const void* b);

// The version control's check-in lock as WaitForCheckInLock sees it. With
// isHeldByOther or tryTake empty, the installed CheckInPassServices' own
// retrying take is used instead.
struct CheckInLockFunctions {
  bool (*isHeldByOther)() = nullptr;
  bool (*tryTake)() = nullptr;
  void (*sleep)(uint32_t milliseconds) = nullptr;  // empty: the system's Sleep
};
void SetCheckInLockFunctions(const CheckInLockFunctions& functions);
const CheckInLockFunctions& GetCheckInLockFunctions();

// Up to 180 times, a second apart (sleep; null: the system's Sleep): when
// isHeldByOther says nobody else holds the check-in lock, tries to take it
// and answers that attempt. False after 180 tries.
bool RetryCheckInLock(const std::function<bool()>& isHeldByOther, const std::function<bool()>& tryTake,
                      void (*sleep)(uint32_t milliseconds));

// RetryCheckInLock over the functions set above; without them, the installed
// services' own retrying take (false without services). UI thread.
bool WaitForCheckInLock();
