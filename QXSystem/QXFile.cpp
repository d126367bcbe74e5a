/*
 * Reads and writes a disk file through a C stream with an optional buffer of its own and optional
 * byte swapping. String and element calls go through a pair of function pointers that lead to Read
 * and Write, which call the buffered core and advance the logical position. In read mode the
 * buffer holds bytes fetched ahead, so the stream stands past the logical position; in the other
 * modes it holds bytes still to be written. Reading opens the file on demand, whereas writing
 * needs it open already.
 */
#include "QXSystem/QXFile.h"

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/Memory/MemoryManager.h"

#include "Platform/Win32/Win32Crt.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kFileBufferContext = 10;  // "File Buffer"
constexpr uint32_t kStringChunk = 260;

}  // namespace

std::atomic<int32_t> QXFile::s_fileCount{0};

int32_t QXFile::GetFileCount() { return s_fileCount.load(std::memory_order_relaxed); }

QXFile::QXFile() { s_fileCount.fetch_add(1, std::memory_order_relaxed); }

QXFile::QXFile(const char* path, uint32_t mode, uint32_t bufferSize, bool text) {
  s_fileCount.fetch_add(1, std::memory_order_relaxed);
  m_bufferSize = bufferSize;
  m_mode = mode;
  SetPath(path);
  // Write mode opens the file at once. Read mode only checks that the path exists and leaves the
  // opening to the first read, seek or size query.
  if (mode == kWrite) {
    Open(0, text);
  } else if (mode == kRead) {
    m_good = Exists();
  }
}

QXFile::~QXFile() {
  Close();
  s_fileCount.fetch_sub(1, std::memory_order_relaxed);
}

void QXFile::SetPath(const char* path) {
  // A path that does not fit is dropped, not cut short, so a different file cannot be opened by
  // mistake. Open and Exists treat the empty path as no file.
  if (path && std::strlen(path) < kMaxPath) {
    std::strcpy(m_path, path);
  } else {
    m_path[0] = '\0';
  }
}

uint8_t* QXFile::AllocateBuffer(uint32_t size) {
  MemoryContextTracker scope(kFileBufferContext, false, __FILE__, __LINE__);
  // A zero-byte request still gets a real block, so the buffer can be used.
  return static_cast<uint8_t*>(MemoryManager::GetSingleton().Allocate(size != 0 ? size : 1, 0, false));
}

void QXFile::FreeBuffer(uint8_t* buffer) {
  if (buffer) MemoryManager::GetSingleton().Deallocate(buffer, false);
}

void QXFile::Close() {
  // The FILE is closed even when the file went bad, so no stream is left open.
  if (m_file) {
    // Pending bytes exist only in m_buffer, so they must go out before the stream is closed and
    // the buffer freed.
    if (m_good) Flush();
    std::fclose(m_file);
    m_file = nullptr;
  }
  FreeBuffer(m_buffer);
  m_buffer = nullptr;
  m_bytesInBuffer = 0;
  m_positionInBuffer = 0;
}

bool QXFile::IsGood() { return m_good; }

void QXFile::Seek(int32_t offset) { Seek(offset, kOriginCurrent); }

uint32_t QXFile::GetPosition() { return m_position; }

void QXFile::GetBufferInfo(BufferInfo* info) {
  if (!info) return;
  // This is the live buffer, not a copy; Close and SetBufferSize free it.
  info->m_buffer = m_buffer;
  info->m_fileSize = GetFileSize();
  info->m_bufferSize = m_bufferSize;
  info->m_bytesInBuffer = m_bytesInBuffer;
  info->m_positionInBuffer = m_positionInBuffer;
  info->m_streamPosition = m_position;
}

void QXFile::SetEndianSwap(bool swap) {
  // The choice affects the string and element calls; Read and Write called directly leave the byte
  // order alone.
  m_readFunction = swap ? &SwappingRead : &PlainRead;
  m_writeFunction = swap ? &SwappingWrite : &PlainWrite;
}

void QXFile::Seek(int32_t offset, int32_t origin) {
  int64_t target = m_position;
  int32_t kitOffset = offset;
  int32_t kitOrigin = origin;
  switch (origin) {
    case kOriginSet:
      target = offset;
      if (m_mode == kRead) {
        // Relative, so the buffered core can move inside its buffer.
        kitOrigin = kOriginCurrent;
        // At position 100, a seek to 40 becomes a relative move of -60.
        kitOffset = int32_t(int64_t(offset) - int64_t(m_position));
      }
      break;
    case kOriginCurrent:
      target = int64_t(m_position) + offset;
      break;
    case kOriginEnd:
      target = int64_t(GetFileSize()) + offset;
      break;
    default:
      break;
  }
  if (target < 0) target = 0;
  // A seek to the present position keeps the buffer as it is. An unknown origin also ends here, as
  // its target is still m_position.
  if (uint32_t(target) == m_position) return;
  BufferedSeek(kitOffset, kitOrigin);
  m_position = uint32_t(target);
}

uint32_t QXFile::GetFileSize() {
  // Zero stands for a size not yet known, so an empty file is measured again on each call.
  if (m_fileSize == 0) m_fileSize = ComputeFileSize();
  return m_fileSize;
}

bool QXFile::Open(uint32_t, bool text) {
  if (m_file) return true;
  FreeBuffer(m_buffer);
  m_buffer = nullptr;
  m_bytesInBuffer = 0;
  m_positionInBuffer = 0;
  FILE* file = nullptr;
  if (m_path[0] != '\0') {
    switch (m_mode) {
      case kRead:
        fopen_s(&file, m_path, text ? "rt" : "rb");
        break;
      case kWrite:
        // Opened for update so that writing never truncates an existing file.
        if (fopen_s(&file, m_path, text ? "r+t" : "r+b") != 0) {
          FILE* created = nullptr;
          // The update mode fails on a missing file, so the file is created, closed and opened
          // again. Both routes end with a stream in the same mode.
          if (fopen_s(&created, m_path, text ? "wt" : "wb") == 0) std::fclose(created);
          fopen_s(&file, m_path, text ? "r+t" : "r+b");
        }
        break;
      case kAppend:
        fopen_s(&file, m_path, text ? "a+t" : "a+b");
        break;
      default:
        break;
    }
  }
  m_file = file;
  AfterOpen();
  return m_good;
}

bool QXFile::AttachFile(FILE* file) {
  // Attaching another stream closes the old one first; attaching the same one again keeps it open.
  // The object takes over the stream, and Close will call fclose on it.
  if (m_file && m_file != file) Close();
  m_file = file;
  AfterOpen();
  return m_good;
}

void QXFile::AfterOpen() {
  if (!m_file) {
    m_good = false;
    return;
  }
  m_good = true;
  m_position = 0;
  if (m_bufferSize == 0 || m_buffer) return;
  if (m_bufferSize == kWholeFile) {
    // Clearing the cached size forces a fresh measurement. m_file is already set, so measuring
    // does not open the file a second time.
    m_fileSize = 0;
    const uint32_t size = GetFileSize();
    m_buffer = AllocateBuffer(size);
    // The whole-file marker is replaced by the real size, because the buffered core compares
    // against m_bufferSize as a byte count.
    m_bufferSize = size;
    m_bytesInBuffer = m_buffer ? uint32_t(std::fread(m_buffer, 1, size, m_file)) : 0;
    m_positionInBuffer = 0;
    if (!m_buffer || m_bytesInBuffer < size) m_good = false;
    return;
  }
  m_buffer = AllocateBuffer(m_bufferSize);
  // Without a buffer the file still works: size 0 sends reads and writes straight to the stream.
  if (!m_buffer) m_bufferSize = 0;
}

uint32_t QXFile::ComputeFileSize() {
  m_fileSize = 0;
  // Buffered bytes must reach the file first, or the measured size would leave them out.
  if (m_mode != kRead) Flush();
  if (!m_file) Open(0, false);
  if (!m_file) return 0;
  // The stream position is restored afterwards, since the buffered core counts on it matching the
  // buffer's contents.
  const long saved = std::ftell(m_file);
  std::fseek(m_file, 0, SEEK_END);
  const long size = std::ftell(m_file);
  std::fseek(m_file, saved, SEEK_SET);
  return size > 0 ? uint32_t(size) : 0;
}

uint32_t QXFile::ReadString(QXString& target, uint32_t budget) {
  if (!m_file) Open(0, false);
  char chunk[kStringChunk];
  uint32_t stored = 0;
  uint32_t consumed = 0;
  bool first = true;
  for (;;) {
    char byte = 0;
    bool end = m_readFunction(this, &byte, 1, nullptr, 0) != 1;
    if (!end) {
      ++consumed;
      // The byte that passes the budget is consumed but not stored. With a budget of 3, "abcd"
      // gives "abc" and returns 4; the text "abc" also returns 4, its terminator being the fourth
      // byte.
      end = byte == '\0' || consumed > budget;
    }
    if (!end) chunk[stored++] = byte;
    // Long text is handed over in pieces of 259 characters, leaving room for the terminator: 300
    // characters arrive as 259 and then 41.
    if (end || stored == kStringChunk - 1) {
      chunk[stored] = '\0';
      // The first piece replaces the old text, even when it is empty, and later pieces are
      // appended.
      if (first) {
        target.Set(chunk, 0);
      } else {
        target.Append(chunk);
      }
      first = false;
      stored = 0;
    }
    if (end) break;
  }
  return consumed;
}

uint32_t QXFile::ReadWideString(QXWideString& target, uint32_t budget) {
  if (!m_file) Open(0, false);
  char16_t chunk[kStringChunk];
  uint32_t stored = 0;
  uint32_t consumed = 0;
  bool first = true;
  const uint32_t size = 2;
  for (;;) {
    char16_t character = 0;
    // The one-entry size list lets the swapping reader reverse the two bytes. Half a character at
    // the end of the file counts as the end.
    bool end = m_readFunction(this, &character, 2, &size, 1) != 2;
    if (!end) {
      consumed += 2;
      // The budget is in bytes here, while the return value is in characters: a budget of 4 on
      // "abc" stores "ab" and returns 3.
      end = character == 0 || consumed > budget;
    }
    if (!end) chunk[stored++] = character;
    if (end || stored == kStringChunk - 1) {
      chunk[stored] = 0;
      if (first) {
        target.Set(chunk, 0);
      } else {
        target.Append(chunk);
      }
      first = false;
      stored = 0;
    }
    if (end) break;
  }
  return consumed / 2;
}

// The terminator is consumed and counted but not stored, so "ab" plus its terminator returns 3. A
// full buffer stops the read early and the rest of the line stays for the next call. With a size
// of 2 or more, a return of 0 means nothing could be read.
uint32_t QXFile::ReadLine(char* buffer, uint32_t size, char terminator) {
  if (!buffer) return 0;
  if (size < 2) {
    if (size == 1) buffer[0] = '\0';
    return 0;
  }
  uint32_t stored = 0;
  uint32_t consumed = 0;
  while (stored < size - 1) {
    char byte = 0;
    if (Read(&byte, 1) != 1) break;
    ++consumed;
    if (byte == terminator) break;
    buffer[stored++] = byte;
  }
  buffer[stored] = '\0';
  return consumed;
}

uint32_t QXFile::WriteString(const QXString& text, bool terminator) {
  const uint32_t length = text.GetLength();
  const char* data = text.c_str();
  uint32_t written = 0;
  // No size list is passed, so single-byte text stays unswapped even with swapping on.
  if (length != 0 && data) written += m_writeFunction(this, data, length, nullptr, 0);
  if (terminator) {
    const char zero = '\0';
    written += m_writeFunction(this, &zero, 1, nullptr, 0);
  }
  return written;
}

uint32_t QXFile::WriteWideString(const QXWideString& text, bool terminator) {
  const uint32_t length = text.GetLength();
  const char16_t* data = text.c_str();
  const uint32_t size = 2;
  uint32_t written = 0;
  if (length != 0 && data) written += m_writeFunction(this, data, length * 2, &size, 1);
  if (terminator) {
    const char16_t zero = 0;
    written += m_writeFunction(this, &zero, 2, &size, 1);
  }
  return written / 2;
}

bool QXFile::Exists() { return m_path[0] != '\0' && _access(m_path, 0) == 0; }

uint32_t QXFile::Read(void* buffer, uint32_t count) {
  if (!m_file) Open(0, false);
  if (!m_file || !buffer) return 0;
  const uint32_t read = BufferedRead(buffer, count);
  m_position += read;
  return read;
}

uint32_t QXFile::Write(const void* buffer, uint32_t count) {
  if (!m_file || !buffer) return 0;
  const uint32_t written = BufferedWrite(buffer, count);
  m_position += written;
  // A known size grows with the write: at size 100, writing 20 bytes from position 90 makes it
  // 110. An unknown size stays 0 and is measured when asked for.
  if (m_position > m_fileSize && m_fileSize != 0) m_fileSize = m_position;
  return written;
}

// Changing the buffer also rewinds the file to its start, so callers must seek again afterwards.
// The size is capped by the file size or the minimum limit, whichever is larger. False means the
// requested buffer could not be had, even if the smaller fallback was.
bool QXFile::SetBufferSize(uint32_t size) {
  const uint32_t limit = std::max(GetFileSize(), kMinimumBufferLimit);
  size = std::min(size, limit);
  if (size == m_bufferSize && m_buffer) return true;
  Flush();
  if (m_file) std::fseek(m_file, 0, SEEK_SET);
  FreeBuffer(m_buffer);
  bool result = true;
  m_buffer = AllocateBuffer(size);
  m_bufferSize = size;
  if (!m_buffer) {
    m_buffer = AllocateBuffer(kFallbackBufferSize);
    m_bufferSize = m_buffer ? kFallbackBufferSize : 0;
    result = false;
  }
  m_bytesInBuffer = 0;
  m_positionInBuffer = 0;
  m_position = 0;
  return result;
}

uint32_t QXFile::ReadElements(void* buffer, uint32_t bytes, const uint32_t* sizes, uint32_t count) {
  return m_readFunction(this, buffer, bytes, sizes, count);
}

uint32_t QXFile::WriteElements(const void* buffer, uint32_t bytes, const uint32_t* sizes, uint32_t count) {
  return m_writeFunction(this, buffer, bytes, sizes, count);
}

void QXFile::SwapElements(void* buffer, uint32_t bytes, const uint32_t* sizes, uint32_t count) {
  if (!buffer || !sizes || count == 0) return;
  auto* data = static_cast<uint8_t*>(buffer);
  uint32_t offset = 0;
  // The size list repeats as a pattern: 12 bytes with sizes {4, 2} are reversed as 4, 2, 4 and 2
  // bytes.
  for (uint32_t index = 0; offset < bytes; index = (index + 1) % count) {
    const uint32_t size = sizes[index];
    if (size == 0) {
      // A zero element size would never advance.
      if (index + 1 == count) break;
      continue;
    }
    // An incomplete last element is left as it is: with size 4 and 7 bytes, the last 3 stay
    // unchanged.
    if (offset + size > bytes) break;
    std::reverse(data + offset, data + offset + size);
    offset += size;
  }
}

uint32_t QXFile::PlainRead(QXFile* file, void* buffer, uint32_t bytes, const uint32_t*, uint32_t) {
  return file->Read(buffer, bytes);
}

uint32_t QXFile::PlainWrite(QXFile* file, const void* buffer, uint32_t bytes, const uint32_t*, uint32_t) {
  return file->Write(buffer, bytes);
}

uint32_t QXFile::SwappingRead(QXFile* file, void* buffer, uint32_t bytes, const uint32_t* sizes, uint32_t count) {
  const uint32_t read = file->Read(buffer, bytes);
  // The count actually read is passed on, so a short read does not swap stale bytes behind it.
  SwapElements(buffer, read, sizes, count);
  return read;
}

uint32_t QXFile::SwappingWrite(QXFile* file, const void* buffer, uint32_t bytes, const uint32_t* sizes,
                               uint32_t count) {
  if (bytes == 0 || !buffer) return 0;
  // The caller's data is const, so the swap works on a copy. If no copy can be had, nothing is
  // written and 0 is returned.
  auto* copy = static_cast<uint8_t*>(MemoryManager::GetSingleton().Allocate(bytes, 0, false));
  if (!copy) return 0;
  std::memcpy(copy, buffer, bytes);
  SwapElements(copy, bytes, sizes, count);
  const uint32_t written = file->Write(copy, bytes);
  MemoryManager::GetSingleton().Deallocate(copy, false);
  return written;
}

// --- buffered core ------------------------------------------------------------

uint32_t QXFile::BufferedRead(void* buffer, uint32_t count) {
  if (!m_file || count == 0) return 0;
  auto* target = static_cast<uint8_t*>(buffer);
  if (m_mode != kRead || !m_buffer || m_bufferSize == 0) {
    if (m_mode != kRead) {
      // Reading after writing needs the written bytes out and a seek.
      Flush();
      std::fseek(m_file, 0, SEEK_CUR);
    }
    return uint32_t(std::fread(target, 1, count, m_file));
  }
  uint32_t done = 0;
  while (done < count) {
    const uint32_t available = m_bytesInBuffer - m_positionInBuffer;
    if (available > 0) {
      const uint32_t take = std::min(available, count - done);
      std::memcpy(target + done, m_buffer + m_positionInBuffer, take);
      m_positionInBuffer += take;
      done += take;
      continue;
    }
    const uint32_t wanted = count - done;
    // The buffer is used up at this point, so a large remainder can go directly to the target in
    // the right order. With 30 bytes left in a 100-byte buffer, a request for 200 copies 30 and
    // reads 170 directly.
    if (wanted >= m_bufferSize) {
      const uint32_t read = uint32_t(std::fread(target + done, 1, wanted, m_file));
      done += read;
      break;
    }
    m_bytesInBuffer = uint32_t(std::fread(m_buffer, 1, m_bufferSize, m_file));
    m_positionInBuffer = 0;
    if (m_bytesInBuffer == 0) break;
  }
  return done;
}

uint32_t QXFile::BufferedWrite(const void* buffer, uint32_t count) {
  if (!m_file || count == 0) return 0;
  if (m_mode == kRead) return 0;
  if (!m_buffer || m_bufferSize == 0) return uint32_t(std::fwrite(buffer, 1, count, m_file));
  // With 80 bytes pending in a 100-byte buffer, 20 more just fit and stay pending, while 30 more
  // flush the 80 first. Data as large as the buffer then bypasses it.
  if (m_positionInBuffer + count > m_bufferSize) {
    Flush();
    if (count >= m_bufferSize) return uint32_t(std::fwrite(buffer, 1, count, m_file));
  }
  std::memcpy(m_buffer + m_positionInBuffer, buffer, count);
  m_positionInBuffer += count;
  return count;
}

void QXFile::Flush() {
  // In read mode m_positionInBuffer is a read cursor, not a count of pending bytes, so there is
  // nothing to write.
  if (!m_file || m_mode == kRead) return;
  if (m_buffer && m_positionInBuffer > 0) {
    if (std::fwrite(m_buffer, 1, m_positionInBuffer, m_file) != m_positionInBuffer) m_good = false;
  }
  // The count is reset even after a failed write; the loss is recorded in m_good, and the bytes
  // are not tried again.
  m_positionInBuffer = 0;
  // The runtime's own buffer may hold bytes a full disk refuses only now.
  if (std::fflush(m_file) != 0) m_good = false;
}

void QXFile::BufferedSeek(int32_t offset, int32_t origin) {
  if (!m_file && m_mode == kRead) Open(0, false);
  if (!m_file) return;
  if (m_mode == kRead && m_buffer) {
    if (origin == kOriginCurrent) {
      const int64_t inside = int64_t(m_positionInBuffer) + offset;
      // With 100 bytes buffered and the cursor at 30, a move of +50 stays inside and touches no
      // stream. A move of +200 leaves the buffer; the stream is already 70 bytes ahead, so it
      // moves by 130.
      if (inside >= 0 && inside <= int64_t(m_bytesInBuffer)) {
        m_positionInBuffer = uint32_t(inside);
        return;
      }
      // The FILE stands past the unread part of the buffer.
      offset = int32_t(int64_t(offset) - int64_t(m_bytesInBuffer - m_positionInBuffer));
    }
    m_bytesInBuffer = 0;
    m_positionInBuffer = 0;
  } else {
    // Pending bytes belong to the old position and must be written before the stream moves.
    Flush();
  }
  // The seek comes first in the expression so that it runs even when the file is already bad; an
  // earlier failure is kept.
  m_good = std::fseek(m_file, offset, origin) == 0 && m_good;
}

uint32_t QXFile::WriteFormatted(const char* format, ...) {
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  if (length <= 0) return 0;
  // vsnprintf returns the full length even when the text was cut, so the count is limited to the
  // 1023 characters that the array holds. The terminator is not written.
  return Write(text, uint32_t(std::min<size_t>(size_t(length), sizeof text - 1)));
}
