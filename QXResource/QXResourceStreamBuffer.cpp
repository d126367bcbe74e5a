/*
 * Moves bytes between callers and one raw source, a system file or an open stream, through a
 * window held in memory. Read and Write take explicit positions and go through Lock, which moves
 * the window by Refill on a read-only buffer, or by Flush and a seek on a writable one. Beneath
 * them the Raw functions touch the source and track its position in m_filePosition, so a seek is
 * made only when the wanted position differs. Attach a source and call SetData before reading or
 * writing.
 */
#include "QXResource/QXResourceStreamBuffer.h"

#include "QXCore/QXAssert.h"
#include "QXResource/QXResourceStream.h"
#include "QXSystem/QXSystemFile.h"

#include <algorithm>
#include <cstring>

#define QX_STREAM_BUFFER_FILE "QXResource\\QXResourceStreamBuffer"

namespace QXResource {

namespace {

// System reads and writes take 32-bit counts.
constexpr uint64_t kLargestRawTransfer = 0x40000000u;

}  // namespace

void StreamBuffer::AttachFile(QXSystemFile* file) {
  m_file = file;
  m_stream = nullptr;
  Reset(0);
}

void StreamBuffer::AttachStream(Stream* stream) {
  m_stream = stream;
  m_file = nullptr;
  Reset(0);
}

// The flags are replaced and the window is emptied, so a lock ends here and gathered bytes are
// dropped; call Flush first on a writable buffer. Null data forces size 0, which Lock, Read and
// Write test before they use the window.
void StreamBuffer::SetData(uint8_t* data, uint32_t size, bool writable) {
  m_data = data;
  m_size = data != nullptr ? size : 0;
  m_flags = writable ? kWritable : 0;
  Reset(m_filePosition);
}

void StreamBuffer::Reset(uint64_t filePosition) {
  m_filePosition = filePosition;
  m_start = filePosition;
  m_end = filePosition;
}

uint32_t StreamBuffer::RawSeek(uint64_t position) {
  uint64_t reached = 0;
  uint32_t result = kResultFailed;
  if (m_file != nullptr) {
    result = MapFileCode(static_cast<uint32_t>(m_file->Seek(static_cast<int64_t>(position), 0, &reached)));
  } else if (m_stream != nullptr) {
    result = m_stream->DoSeek(static_cast<int64_t>(position), 0, &reached);
  }
  if (result == kResultSuccess && reached != position) {
    result = kResultFailed;
  }
  if (result == kResultSuccess) {
    m_filePosition = position;
  }
  return result;
}

uint32_t StreamBuffer::RawRead(void* destination, uint64_t count, uint64_t* read) {
  *read = 0;
  uint8_t* out = static_cast<uint8_t*>(destination);
  while (*read < count) {
    const uint64_t chunk = std::min(count - *read, kLargestRawTransfer);
    uint64_t got = 0;
    uint32_t result = kResultFailed;
    if (m_file != nullptr) {
      result = MapFileCode(static_cast<uint32_t>(m_file->Read(out + *read, static_cast<uint32_t>(chunk), &got)));
    } else if (m_stream != nullptr) {
      result = m_stream->DoRead(out + *read, chunk, &got);
    }
    *read += got;
    m_filePosition += got;
    if (result != kResultSuccess) {
      return result;
    }
    // A short chunk is taken as the end of the data, not as an error; the caller notices it by
    // comparing read with count. RawWrite, in contrast, fails on a short chunk.
    if (got < chunk) {
      break;
    }
  }
  return kResultSuccess;
}

uint32_t StreamBuffer::RawWrite(const void* source, uint64_t count, uint64_t* written) {
  *written = 0;
  const uint8_t* in = static_cast<const uint8_t*>(source);
  while (*written < count) {
    const uint64_t chunk = std::min(count - *written, kLargestRawTransfer);
    uint64_t put = 0;
    uint32_t result = kResultFailed;
    if (m_file != nullptr) {
      result = MapFileCode(static_cast<uint32_t>(m_file->Write(in + *written, static_cast<uint32_t>(chunk), &put)));
    } else if (m_stream != nullptr) {
      result = m_stream->DoWrite(in + *written, chunk, &put);
    }
    *written += put;
    m_filePosition += put;
    if (result != kResultSuccess) {
      return result;
    }
    if (put < chunk) {
      return kResultFailed;
    }
  }
  return kResultSuccess;
}

uint32_t StreamBuffer::Refill(uint64_t position) {
  // With a size of 4,096, position 10,000 gives start 8,192. If the file is 9,000 bytes long, the
  // window becomes [8,192, 9,000); asking for position 9,000 then yields the same start, and the
  // test below returns without reading.
  const uint64_t start = position - position % m_size;
  // The window already holds this part of the file and its last fill came
  // back short (the end of the file): reading it again would give nothing more.
  if (start == m_start && m_end > m_start && m_end - m_start < m_size && m_filePosition == m_end &&
      position >= m_end) {
    return kResultSuccess;
  }
  if (m_filePosition != start) {
    const uint32_t result = RawSeek(start);
    if (result != kResultSuccess) {
      Reset(m_filePosition);
      return result;
    }
  }
  uint64_t got = 0;
  const uint32_t result = RawRead(m_data, m_size, &got);
  m_start = start;
  m_end = start + got;
  return result;
}

// The pointer alone does not tell whether data is there: at the end of a read-only file it is
// still m_data, with available 0. On a writable buffer available is the room left in the buffer,
// not the bytes gathered.
const uint8_t* StreamBuffer::Lock(uint64_t position, uint32_t* available) {
  *available = 0;
  if (IsLocked()) {
    ReportAssertionFailure(QX_STREAM_BUFFER_FILE, __LINE__, "Can't lock already locked buffer");
    return nullptr;
  }
  if (m_size == 0) {
    return nullptr;
  }
  // Set before the window is moved, so a null answer after this point leaves the lock on and the
  // caller has to call Unlock, as Write does.
  m_flags |= kLocked;
  if ((m_flags & kWritable) != 0) {
    // A writable window is moved: flush what it holds, then start it here.
    if (position < m_start || position > m_end) {
      Flush();
      Reset(m_filePosition);
      if (m_filePosition != position && RawSeek(position) != kResultSuccess) {
        return nullptr;
      }
      // Unlike a read-only window, this one starts at the position itself, not at a multiple of
      // the buffer size. A position equal to m_end needs no move, since a write there extends the
      // window.
      Reset(position);
    }
    if (position < m_start || position > m_end) {
      ReportAssertionFailure(QX_STREAM_BUFFER_FILE, __LINE__, "Buffer misplaced");
      return nullptr;
    }
    *available = static_cast<uint32_t>(m_size - (position - m_start));
    return m_data + (position - m_start);
  }
  if (position < m_start || position >= m_end) {
    if (Refill(position) != kResultSuccess && m_end == m_start) {
      return m_data;
    }
  }
  if (position >= m_start && position < m_end) {
    *available = static_cast<uint32_t>(m_end - position);
    return m_data + (position - m_start);
  }
  return m_data;
}

uint32_t StreamBuffer::Fill() {
  if (!IsLocked()) {
    ReportAssertionFailure(QX_STREAM_BUFFER_FILE, __LINE__, "Can't fill an unlocked buffer");
    return kResultFailed;
  }
  if ((m_flags & kWritable) != 0) {
    ReportAssertionFailure(QX_STREAM_BUFFER_FILE, __LINE__, "Can't fill a writeable stream");
    return kResultFailed;
  }
  // From a full window [0, 4,096) this loads [4,096, 8,192) into the same memory, so pointers from
  // Lock now show the new bytes. At the end of the file a short window stays as it is and the
  // answer is still success.
  return Refill(m_end);
}

void StreamBuffer::Unlock() {
  if (!IsLocked()) {
    ReportAssertionFailure(QX_STREAM_BUFFER_FILE, __LINE__, "Can't unlock an unlocked buffer");
    return;
  }
  m_flags &= ~kLocked;
}

uint32_t StreamBuffer::Read(void* destination, uint64_t position, uint64_t count, uint64_t* read) {
  *read = 0;
  if (m_size == 0 || m_data == nullptr || count == 0) {
    return kResultSuccess;
  }
  uint8_t* out = static_cast<uint8_t*>(destination);
  if ((m_flags & kWritable) != 0) {
    // Reading a writable stream: send the gathered bytes first, then read raw.
    uint32_t result = Flush();
    if (result == kResultSuccess && m_filePosition != position) {
      result = RawSeek(position);
    }
    if (result == kResultSuccess) {
      result = RawRead(out, count, read);
    }
    Reset(m_filePosition);
    return result;
  }
  uint32_t available = 0;
  const uint8_t* window = Lock(position, &available);
  // The buffer is read-only and has a size here, so null can only mean that the window was already
  // locked; that lock belongs to another holder and stays on.
  if (window == nullptr) {
    return kResultFailed;
  }
  uint32_t result = kResultSuccess;
  uint64_t done = std::min<uint64_t>(available, count);
  std::memcpy(out, window, done);
  // With a size of 4,096, position 4,000 and count 10,000, the window gives 96 bytes, 8,192 go
  // directly to the caller, and a refill at 12,288 gives the last 1,712.
  while (done < count && available > 0) {
    const uint64_t at = position + done;
    const uint64_t remaining = count - done;
    if (remaining >= m_size) {
      // Whole buffer-fulls go straight to the caller.
      const uint64_t direct = remaining - remaining % m_size;
      if (m_filePosition != at) {
        result = RawSeek(at);
        if (result != kResultSuccess) {
          break;
        }
      }
      uint64_t got = 0;
      result = RawRead(out + done, direct, &got);
      done += got;
      if (result != kResultSuccess || got < direct) {
        break;
      }
    } else {
      result = Refill(at);
      if (result != kResultSuccess || at < m_start || at >= m_end) {
        break;
      }
      const uint64_t take = std::min<uint64_t>(m_end - at, remaining);
      std::memcpy(out + done, m_data + (at - m_start), take);
      done += take;
    }
  }
  Unlock();
  *read = done;
  return result;
}

uint32_t StreamBuffer::Write(const void* source, uint64_t position, uint64_t count, uint64_t* written) {
  *written = 0;
  if (m_size == 0 || m_data == nullptr || (m_flags & kWritable) == 0) {
    return m_size == 0 ? kResultSuccess : kResultNotSupported;
  }
  const uint8_t* in = static_cast<const uint8_t*>(source);
  uint32_t result = kResultSuccess;
  while (*written < count) {
    const uint64_t at = position + *written;
    const uint64_t remaining = count - *written;
    // The window must be empty, because a direct write would otherwise overtake bytes gathered
    // earlier. With a size of 4,096, writing 10,000 bytes at position 0 sends 8,192 directly and
    // gathers 1,808 as [8,192, 10,000).
    if (m_end == m_start && remaining >= m_size) {
      // Nothing gathered: whole buffer-fulls go straight to the file.
      if (m_filePosition != at && (result = RawSeek(at)) != kResultSuccess) {
        break;
      }
      const uint64_t direct = remaining - remaining % m_size;
      uint64_t put = 0;
      result = RawWrite(in + *written, direct, &put);
      *written += put;
      Reset(m_filePosition);
      if (result != kResultSuccess) {
        break;
      }
      continue;
    }
    uint32_t room = 0;
    uint8_t* window = const_cast<uint8_t*>(Lock(at, &room));
    if (window == nullptr || room == 0) {
      if (IsLocked()) {
        Unlock();
      }
      result = window == nullptr ? kResultFailed : Flush();
      if (result != kResultSuccess) {
        break;
      }
      continue;
    }
    const uint64_t take = std::min<uint64_t>(room, remaining);
    std::memcpy(window, in + *written, take);
    *written += take;
    // Rewriting bytes inside the window must not pull its end back. Writing 3,000 bytes at 10,000
    // into the window [8,192, 10,000) finds room for 2,288; the full window is flushed and the
    // other 712 start the next one at 12,288.
    m_end = std::max(m_end, at + take);
    Unlock();
    if (m_end - m_start == m_size) {
      result = Flush();
      if (result != kResultSuccess) {
        break;
      }
    }
  }
  return result;
}

uint32_t StreamBuffer::Flush() {
  if ((m_flags & kWritable) == 0 || m_end == m_start) {
    return kResultSuccess;
  }
  uint32_t result = kResultSuccess;
  if (m_filePosition != m_start) {
    result = RawSeek(m_start);
  }
  if (result == kResultSuccess) {
    uint64_t put = 0;
    result = RawWrite(m_data, m_end - m_start, &put);
  }
  // The window is emptied on failure too, so a second call finds nothing left to write.
  Reset(m_filePosition);
  return result;
}

}  // namespace QXResource
