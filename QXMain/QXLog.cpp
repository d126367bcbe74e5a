/*
 * Formats text into lines and carries them to a numbered file, either directly or through a ring
 * buffer. Write builds the line under the lock, and WriteLine then copies it into the ring or
 * sends it to the file. WritePending drains the oldest bytes when space runs short or a flush is
 * asked for, so file order matches write order. The ring state is two pointers: a null flush
 * position means empty, and equal non-null positions mean full. Cycle has to open a file before
 * Write has any effect.
 */
#include "QXMain/QXLog.h"

#include "QXMain/EngineBaseFolder.h"
#include "QXMain/QXLogWriteThread.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"
#include "Platform/Win32/Win32.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kFolderSize = MAX_PATH;
const char kPlatformName[] = "PC";

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// "[%m/%d/%Y - %I:%M:%S%p]" of the local time.
void FormatTimeStamp(char* buffer, size_t size) {
  SYSTEMTIME time;
  GetLocalTime(&time);
  // Twelve-hour clock: hour 0 gives 12 AM, 12 gives 12 PM and 13 gives 01 PM.
  unsigned hour = time.wHour % 12;
  if (hour == 0) hour = 12;
  std::snprintf(buffer, size, "[%02u/%02u/%04u - %02u:%02u:%02u%s]", time.wMonth, time.wDay, time.wYear, hour,
                time.wMinute, time.wSecond, time.wHour < 12 ? "AM" : "PM");
}

}  // namespace

// Null arguments count as empty, and snprintf cuts a result that does not fit. "C:/Game" with
// "Logs" and "C:/Game/" with "/Logs" both give "C:/Game/Logs/".
void QXLog::JoinFolder(const char* base, const char* subfolder, char* result, uint32_t size) {
  if (!result || size == 0) return;
  if (!base) base = "";
  if (!subfolder) subfolder = "";
  const size_t baseLength = std::strlen(base);
  const bool baseEndsInSeparator = baseLength > 0 && IsSeparator(base[baseLength - 1]);
  // With no base at all the folder stays relative (never the root).
  if (!subfolder[0]) {
    std::snprintf(result, size, "%s%s", base, baseLength == 0 || baseEndsInSeparator ? "" : "/");
    return;
  }
  const char* separator = "";
  if (baseLength > 0) {
    if (baseEndsInSeparator) {
      if (IsSeparator(subfolder[0])) ++subfolder;
    } else if (!IsSeparator(subfolder[0])) {
      separator = "/";
    }
  }
  const size_t subLength = std::strlen(subfolder);
  const bool subEndsInSeparator = subLength > 0 && IsSeparator(subfolder[subLength - 1]);
  std::snprintf(result, size, "%s%s%s%s", base, separator, subfolder, subEndsInSeparator || subLength == 0 ? "" : "/");
}

QXLog::QXLog(const char* name, const char* subfolder, bool timeStamps, uint32_t filesKept, uint32_t bufferSize)
    : m_name(name ? name : ""), m_timeStamps(timeStamps ? 1 : 0), m_filesKept(filesKept ? filesKept : 1) {
  if (bufferSize) {
    // If the allocation fails, m_ringSize stays 0 and the log works unbuffered.
    m_ring = static_cast<char*>(MemoryManager::GetSingleton().Allocate(bufferSize, 0, false));
    if (m_ring) m_ringSize = bufferSize;
  }
  m_writePosition = m_ring;
  char folder[kFolderSize];
  JoinFolder(GetEngineBaseFolder(), subfolder, folder, sizeof(folder));
  m_folder = folder;
  Cycle();
  // Registration comes last, when the ring and the file are set up; an unbuffered log has nothing
  // for the writer thread to drain.
  if (m_ringSize) {
    if (QXLogWriteThread* thread = QXLogWriteThread::GetOrCreate()) thread->Register(this);
  }
}

QXLog::~QXLog() {
  // Unregistering precedes freeing the ring, which the writer thread serves.
  if (m_ringSize) {
    if (QXLogWriteThread* thread = QXLogWriteThread::Get()) thread->Unregister(this);
  }
  // The flush drains the ring while it still exists.
  Write("Log closed\n", true);
  QXSpinLockGuard guard(&m_lock);
  if (m_ring) MemoryManager::GetSingleton().Deallocate(m_ring, false);
  m_ring = nullptr;
  m_ringSize = 0;
  m_writePosition = m_flushPosition = nullptr;
  m_file.Close();
  m_open = false;
}

void QXLog::GetFilePath(uint32_t number, char* buffer, uint32_t size) const {
  std::snprintf(buffer, size, "%s%s.%u.log", m_folder.c_str() ? m_folder.c_str() : "",
                m_name.c_str() ? m_name.c_str() : "", number);
}

void QXLog::Cycle() {
  QXSpinLockGuard guard(&m_lock);
  bool cycled = false;
  if (m_open) {
    // Write takes m_lock again while this method holds it, so the lock must stay re-entrant for
    // its owner. The flush empties the ring into the old file before the pointers are reset below.
    Write("Log cycled closed", true);
    m_file.Close();
    m_open = false;
    cycled = true;
  }
  if (!m_folderCreated) {
    QXSystemFile::CreateDirectoryPath(m_folder);  // a failure shows when the file is created
    m_folderCreated = true;
  }
  char from[kFolderSize];
  char to[kFolderSize];
  if (m_filesKept > 1) {
    GetFilePath(m_filesKept - 1, to, sizeof(to));
    QXSystemFile::Delete(to);
    // Runs from the highest number down so each target has already been vacated. With 4 files
    // kept, 3 is deleted, then 2 becomes 3, 1 becomes 2 and 0 becomes 1.
    for (int32_t number = static_cast<int32_t>(m_filesKept) - 2; number >= 0; --number) {
      GetFilePath(static_cast<uint32_t>(number), from, sizeof(from));
      GetFilePath(static_cast<uint32_t>(number) + 1, to, sizeof(to));
      QXSystemFile::Move(from, to, true);
    }
  }
  GetFilePath(0, to, sizeof(to));
  if (m_file.Open(to, QXSystemFile::kWrite, QXSystemFile::kCreateAlways, false) != QXFileCode::Success ||
      !m_file.IsOpen()) {
    // The log stays closed and Write ignores its calls until a later Cycle succeeds.
    m_file.Close();
    return;
  }
  // Must be set before the opening line below, since Write returns early on a closed log.
  m_open = true;
  m_writePosition = m_ring;
  m_flushPosition = nullptr;
  char text[kFolderSize];
  std::snprintf(text, sizeof(text), cycled ? "%s log cycled open (%s)" : "%s log opened (%s)", m_name.c_str(),
                kPlatformName);
  Write(text, false);
}

void QXLog::Write(const char* text, bool flush) {
  QXSpinLockGuard guard(&m_lock);
  if (!m_open || !text) return;
  char stamp[64] = "";
  if (m_timeStamps) FormatTimeStamp(stamp, sizeof(stamp));
  const size_t textLength = std::strlen(text);
  const bool needsLineEnd = textLength == 0 || text[textLength - 1] != '\n';
  // Room for the stamp, a space, the text, an added line end and the terminating null.
  const size_t size = std::strlen(stamp) + 1 + textLength + 2;
  ScrapHeapBuffer buffer(size);
  char* line = static_cast<char*>(buffer.GetBuffer());
  if (!line) return;
  const int length = m_timeStamps ? std::snprintf(line, size, "%s %s%s", stamp, text, needsLineEnd ? "\n" : "")
                                  : std::snprintf(line, size, "%s%s", text, needsLineEnd ? "\n" : "");
  if (length > 0) WriteLine(line, static_cast<uint32_t>(length), flush);
}

// Expects the caller to hold m_lock, as Write does.
void QXLog::WriteLine(const char* line, uint32_t length, bool flush) {
  if (flush) {
    // Older buffered bytes go first, or this line would overtake them in the file.
    WritePending(UINT32_MAX);
    WriteToFile(line, length);
    m_file.Flush();
    return;
  }
  if (m_ringSize == 0) {
    WriteToFile(line, length);
    return;
  }
  if (length > m_ringSize) {
    // The head goes straight out; the tail fills the whole ring.
    WritePending(UINT32_MAX);
    WriteToFile(line, length - m_ringSize);
    std::memcpy(m_ring, line + (length - m_ringSize), m_ringSize);
    m_writePosition = m_ring;
    // Equal non-null positions mark the ring as full.
    m_flushPosition = m_ring;
    return;
  }
  const uint32_t freeSpace = GetFreeSpace();
  // Drains just enough of the oldest bytes to fit the line.
  if (freeSpace < length) WritePending(length - freeSpace);
  char* const start = m_writePosition;
  char* const end = m_ring + m_ringSize;
  // Splits the copy at the ring's end. With a 2048-byte ring, offset 2000 and 100 bytes, 48 go at
  // the end, 52 at the start, and the new offset is 52.
  const uint32_t first = static_cast<uint32_t>(end - start) < length ? static_cast<uint32_t>(end - start) : length;
  std::memcpy(start, line, first);
  if (length > first) std::memcpy(m_ring, line + first, length - first);
  m_writePosition = start + length >= end ? start + length - m_ringSize : start + length;
  // Set only if the ring was empty; otherwise older bytes are still waiting at the flush position.
  if (!m_flushPosition) m_flushPosition = start;
}

uint32_t QXLog::GetPendingCount() const {
  if (!m_flushPosition) return 0;
  if (m_writePosition > m_flushPosition) return static_cast<uint32_t>(m_writePosition - m_flushPosition);
  // Covers wrapped data and, with equal positions, a full ring, where the sum is m_ringSize.
  return static_cast<uint32_t>((m_ring + m_ringSize - m_flushPosition) + (m_writePosition - m_ring));
}

uint32_t QXLog::GetFreeSpace() const {
  if (!m_flushPosition) return m_ringSize;
  if (m_flushPosition == m_writePosition) return 0;
  if (m_flushPosition > m_writePosition) return static_cast<uint32_t>(m_flushPosition - m_writePosition);
  return static_cast<uint32_t>((m_ring + m_ringSize - m_writePosition) + (m_flushPosition - m_ring));
}

// The count is capped at what is pending, so UINT32_MAX drains everything.
void QXLog::WritePending(uint32_t count) {
  const uint32_t pending = GetPendingCount();
  const uint32_t total = count < pending ? count : pending;
  if (total == 0) return;
  char* const end = m_ring + m_ringSize;
  const uint32_t untilEnd = static_cast<uint32_t>(end - m_flushPosition);
  const uint32_t first = total < untilEnd ? total : untilEnd;
  WriteToFile(m_flushPosition, first);
  if (total > first) WriteToFile(m_ring, total - first);
  m_flushPosition += total;
  if (m_flushPosition >= end) m_flushPosition -= m_ringSize;
  // Catching up with the write position means empty; left non-null, it would read as full.
  if (m_flushPosition == m_writePosition) m_flushPosition = nullptr;
}

void QXLog::WriteToFile(const char* data, uint32_t length) {
  uint32_t written = 0;
  while (written < length) {
    uint64_t bytes = 0;
    // A partial write resumes where it stopped; an error or zero bytes ends the loop, which could
    // otherwise spin forever.
    if (m_file.Write(data + written, length - written, &bytes) != QXFileCode::Success || bytes == 0) return;
    written += static_cast<uint32_t>(bytes);
  }
}
