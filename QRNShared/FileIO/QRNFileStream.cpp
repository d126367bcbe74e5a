/*
 * Keeps a logical position apart from the system's file pointer and moves the latter only when a
 * transfer needs it. Read copies out of the window and refills it through FillWindow, while Write
 * gathers bytes in the same buffer until Flush hands them over. Read bytes and pending bytes
 * therefore never share the buffer: each side ends the other before it starts. Once write-behind
 * is on, Write fills blocks instead, and Flush submits the last one and drains the writer.
 */
#include "QRNShared/FileIO/QRNFileStream.h"

#include "Platform/Win32/Win32.h"
#include "QRNShared/FileIO/QRNFileWriteBehind.h"

#include <algorithm>
#include <cstring>
#include <new>

QRNFileStream::QRNFileStream(uint32_t bufferSize)
    : m_bufferSize(bufferSize ? bufferSize : kDefaultBufferSize) {}

QRNFileStream::~QRNFileStream() { Close(); }

// Must run before any other system call can replace the thread's error. The constant false lets
// callers end with "return Fail()".
bool QRNFileStream::Fail() {
  m_lastError = GetLastError();
  if (m_lastError == 0) m_lastError = ERROR_DISK_FULL;  // a short transfer sets no error
  return false;
}

bool QRNFileStream::Open(const char* path, Mode mode) {
  Close();
  uint32_t access = QXSystemFile::kRead;
  uint32_t disposition = QXSystemFile::kOpenExisting;
  switch (mode) {
    case Mode::Read: break;
    case Mode::ReadWrite: access = QXSystemFile::kReadWrite; break;
    case Mode::OpenForWrite: access = QXSystemFile::kReadWrite; break;
    case Mode::CreateNew:
      access = QXSystemFile::kReadWrite;
      disposition = QXSystemFile::kCreateNew;
      break;
    case Mode::CreateAlways:
      access = QXSystemFile::kReadWrite;
      disposition = QXSystemFile::kCreateAlways;
      break;
  }
  m_lastError = 0;
  // Clearing the error first means that a nonzero code after a failed open belongs to this
  // attempt.
  SetLastError(0);
  if (m_file.Open(path, access, disposition, false) != QXFileCode::Success) {
    m_lastError = GetLastError();
    // QRNFile::BeginSave tries CreateNew on exactly this code.
    if (m_lastError == 0) m_lastError = ERROR_FILE_NOT_FOUND;
    m_file.Close();
    return false;
  }
  uint64_t size = 0;
  if (m_file.GetSize(&size) != QXFileCode::Success) {
    Fail();
    m_file.Close();
    return false;
  }
  // The buffer outlives Close, and SetReadAhead replaces it together with m_bufferSize, so a kept
  // buffer has the right size on reopening.
  if (!m_buffer) m_buffer.reset(new uint8_t[m_bufferSize]);
  m_windowStart = 0;
  DropReadWindow();
  m_pending = 0;
  m_filePointer = 0;
  m_position = 0;
  m_size = size;
  return true;
}

bool QRNFileStream::Close() {
  bool ok = true;
  if (m_file.IsOpen()) {
    ok = Flush();
    // The writer holds a pointer to m_file, so it must go before the file closes. Flush has
    // already submitted m_block and left it null.
    m_writeBehind.reset();
    m_file.Close();
  }
  DropReadWindow();
  m_ahead.reset();
  m_pending = 0;
  return ok;
}

bool QRNFileStream::MoveFilePointer(uint64_t position) {
  // Sequential transfers skip the seek: after a 65536-byte read at 0 the pointer is known to be at
  // 65536, where the next window starts.
  if (m_filePointer == position) return true;
  uint64_t reached = 0;
  if (m_file.Seek(static_cast<int64_t>(position), 0, &reached) != QXFileCode::Success || reached != position) {
    // All ones marks the pointer as unknown, so the next transfer has to seek. Every failed
    // transfer does the same.
    m_filePointer = ~uint64_t{0};
    return Fail();
  }
  m_filePointer = position;
  return true;
}

bool QRNFileStream::Flush() {
  if (m_writeBehind) return SettleWriteBehind();
  if (m_pending == 0) return true;
  const uint32_t count = m_pending;
  // Cleared before the transfer, so bytes of a failed write are not tried again and a later Flush
  // can succeed. Callers must remember the failure, as QRNFile does in m_writeFailed.
  m_pending = 0;
  DropReadWindow();
  if (!MoveFilePointer(m_windowStart)) return false;
  uint64_t written = 0;
  if (m_file.Write(m_buffer.get(), count, &written) != QXFileCode::Success || written != count) {
    m_filePointer = ~uint64_t{0};
    return Fail();
  }
  m_filePointer = m_windowStart + count;
  return true;
}

bool QRNFileStream::FlushToDisk() {
  if (!Flush()) return false;
  return m_file.Flush() == QXFileCode::Success || Fail();
}

bool QRNFileStream::FillWindow(uint64_t position) {
  if (m_ahead && position >= m_aheadStart && position - m_aheadStart < m_aheadFill) {
    // The window moves on into the bytes read ahead; the next ones are read behind them.
    m_buffer.swap(m_ahead);
    // The window starts where the ahead bytes start, not at position. With 65536-byte buffers and
    // ahead bytes from 65536, a request for 70000 gives a window at 65536 and reads ahead from
    // 131072.
    m_windowStart = m_aheadStart;
    m_windowFill = m_aheadFill;
    FillAhead();
    return true;
  }
  DropReadWindow();
  m_windowStart = position;
  if (!MoveFilePointer(position)) return false;
  uint64_t read = 0;
  if (m_file.Read(m_buffer.get(), m_bufferSize, &read) != QXFileCode::Success) {
    m_filePointer = ~uint64_t{0};
    return Fail();
  }
  // Zero bytes still count as success here; Read checks for an empty window to end its loop.
  m_windowFill = static_cast<uint32_t>(read);
  m_filePointer = position + read;
  if (m_ahead) FillAhead();
  return true;
}

void QRNFileStream::FillAhead() {
  m_aheadFill = 0;
  m_aheadStart = m_windowStart + m_windowFill;
  // A short window ended the file (or a read error, which the next window read reports).
  if (m_windowFill < m_bufferSize || m_aheadStart >= m_size || !MoveFilePointer(m_aheadStart)) return;
  uint64_t read = 0;
  if (m_file.Read(m_ahead.get(), m_bufferSize, &read) != QXFileCode::Success) {
    m_filePointer = ~uint64_t{0};
    return;
  }
  m_aheadFill = static_cast<uint32_t>(read);
  m_filePointer = m_aheadStart + read;
}

void QRNFileStream::SetReadAhead(uint32_t size) {
  // Flushing first matters because the buffer may be replaced below, and pending bytes would go
  // with it.
  if (!m_file.IsOpen() || m_ahead || !Flush()) return;
  if (size > m_bufferSize) {
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size]);
    if (!buffer) return;
    m_buffer = std::move(buffer);
    m_bufferSize = size;
    DropReadWindow();
  }
  // Both buffers must have the same size because FillWindow swaps them. If this allocation fails,
  // m_ahead stays null and reading goes on without read-ahead.
  m_ahead.reset(new (std::nothrow) uint8_t[m_bufferSize]);
  m_aheadFill = 0;
}

bool QRNFileStream::CopyHeld(uint64_t position, void* buffer, uint32_t count) const {
  if (m_pending != 0 || position < m_windowStart || position + count > GetHeldEnd()) return false;
  if (count == 0) return true;  // an empty record may come with no buffer at all
  uint8_t* out = static_cast<uint8_t*>(buffer);
  if (position < m_windowStart + m_windowFill) {
    const uint32_t offset = static_cast<uint32_t>(position - m_windowStart);
    // With a window of 0 to 65535 and ahead bytes behind it, 1000 bytes at 65000 take 536 here and
    // the other 464 from the start of m_ahead.
    const uint32_t take = std::min(count, m_windowFill - offset);
    std::memcpy(out, m_buffer.get() + offset, take);
    out += take;
    count -= take;
    position += take;
  }
  if (count > 0) std::memcpy(out, m_ahead.get() + (position - m_aheadStart), count);
  return true;
}

uint64_t QRNFileStream::GetHeldEnd() const {
  const uint64_t windowEnd = m_windowStart + m_windowFill;
  // Ahead bytes count only when they join the window without a gap, so CopyHeld can treat both as
  // one run.
  if (m_ahead && m_aheadFill > 0 && m_aheadStart == windowEnd) return m_aheadStart + m_aheadFill;
  return windowEnd;
}

uint32_t QRNFileStream::Read(void* buffer, uint32_t count) {
  if (!m_file.IsOpen() || !Flush()) return 0;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  uint32_t done = 0;
  while (done < count && m_position < m_size) {
    if (m_position >= m_windowStart && m_position < m_windowStart + m_windowFill) {
      const uint32_t offset = static_cast<uint32_t>(m_position - m_windowStart);
      const uint32_t take = std::min(count - done, m_windowFill - offset);
      std::memcpy(out + done, m_buffer.get() + offset, take);
      done += take;
      m_position += take;
      continue;
    }
    const uint32_t left = count - done;
    // Decided on what is left after the window: with a 65536-byte buffer, a read of 100000 that
    // finds 40000 in the window has 60000 left and goes through FillWindow.
    if (left >= m_bufferSize) {
      // Large reads go straight into the caller's buffer.
      if (!MoveFilePointer(m_position)) break;
      uint64_t read = 0;
      if (m_file.Read(out + done, left, &read) != QXFileCode::Success) {
        m_filePointer = ~uint64_t{0};
        Fail();
        break;
      }
      m_filePointer = m_position + read;
      done += static_cast<uint32_t>(read);
      m_position += read;
      // Without this stop the loop would spin if the file ended before m_size.
      if (read == 0) break;
      continue;
    }
    if (!FillWindow(m_position) || m_windowFill == 0) break;
  }
  return done;
}

bool QRNFileStream::Write(const void* data, uint32_t count) {
  if (!m_file.IsOpen()) return false;
  if (m_writeBehind) return WriteBehind(data, count);
  if (count == 0) return true;
  // Writing ends a read window; pending bytes must be contiguous.
  if (m_pending == 0) {
    DropReadWindow();
    m_windowStart = m_position;
  } else if (m_position != m_windowStart + m_pending) {
    if (!Flush()) return false;
    m_windowStart = m_position;
  }
  const uint8_t* in = static_cast<const uint8_t*>(data);
  // Added in 64 bits so a huge count cannot wrap. With 60000 pending in a 65536-byte buffer, 10000
  // more forces a flush and then starts the buffer afresh.
  if (m_pending + uint64_t{count} > m_bufferSize) {
    if (!Flush()) return false;
    m_windowStart = m_position;
    if (count >= m_bufferSize) {
      if (!MoveFilePointer(m_position)) return false;
      uint64_t written = 0;
      if (m_file.Write(in, count, &written) != QXFileCode::Success || written != count) {
        m_filePointer = ~uint64_t{0};
        return Fail();
      }
      m_filePointer = m_position + count;
      m_position += count;
      m_windowStart = m_position;
      m_size = std::max(m_size, m_position);
      return true;
    }
  }
  std::memcpy(m_buffer.get() + m_pending, in, count);
  m_pending += count;
  m_position += count;
  m_size = std::max(m_size, m_position);
  return true;
}

bool QRNFileStream::Seek(uint64_t position) {
  if (!m_file.IsOpen()) return false;
  // Pending bytes stay put; the next Write compares positions and flushes if there is a gap.
  m_position = position;
  return true;
}

bool QRNFileStream::SetEndOfFile() {
  // The system cuts at its own file pointer, so pending bytes go out first and the pointer is then
  // brought to the logical position.
  if (!Flush() || !MoveFilePointer(m_position)) return false;
  if (m_file.SetEndOfFile() != QXFileCode::Success) return Fail();
  m_size = m_position;
  DropReadWindow();
  return true;
}

bool QRNFileStream::GetInfo(QXSystemFileInfo* info) {
  if (!Flush()) return false;
  return m_file.GetInfo(info) == QXFileCode::Success || Fail();
}

const uint8_t* QRNFileStream::PeekWindow(uint64_t position, uint32_t count) const {
  // Subtracting instead of adding avoids overflow. For a window at 1000 holding 500 bytes, 100
  // bytes at 1400 fit and 101 do not.
  if (m_pending != 0 || position < m_windowStart || position - m_windowStart > m_windowFill ||
      m_windowFill - (position - m_windowStart) < count) {
    return nullptr;
  }
  return m_buffer.get() + (position - m_windowStart);
}

// ---- writing on a writer thread ------------------------------------------------------------

bool QRNFileStream::SetWriteBehind() {
  if (!m_file.IsOpen()) return false;
  if (m_writeBehind) return true;
  // Bytes in m_buffer must go out now, since Flush no longer looks at m_pending once a writer
  // exists.
  if (!Flush()) return false;
  std::unique_ptr<QRNFileWriteBehind> writer(new QRNFileWriteBehind(&m_file));
  if (!writer->Start()) return false;
  m_writeBehind = std::move(writer);
  return true;
}

bool QRNFileStream::WriteBehind(const void* data, uint32_t count) {
  if (m_writeBehind->HasFailed()) return SettleWriteBehind();
  if (count == 0) return true;
  DropReadWindow();  // writing ends a read window
  // Bytes that do not follow the block being filled start a block of their own.
  if (m_block != nullptr && m_position != m_blockStart + m_blockFill) SubmitBlock();
  const uint8_t* in = static_cast<const uint8_t*>(data);
  while (count > 0) {
    if (m_block == nullptr) {
      m_block = m_writeBehind->TakeBlock();
      // m_position has advanced past the previous block, so a write of 1.5 MiB at 0 fills one
      // block at 0 and half of another at 1 MiB.
      m_blockStart = m_position;
      m_blockFill = 0;
    }
    const uint32_t take = std::min(count, QRNFileWriteBehind::kBlockSize - m_blockFill);
    std::memcpy(m_block + m_blockFill, in, take);
    m_blockFill += take;
    in += take;
    count -= take;
    m_position += take;
    if (m_blockFill == QRNFileWriteBehind::kBlockSize) SubmitBlock();
  }
  // Counts bytes still in blocks, because QRNFile appends by seeking to GetSize.
  m_size = std::max(m_size, m_position);
  return true;
}

void QRNFileStream::SubmitBlock() {
  if (m_block == nullptr) return;
  if (m_blockFill > 0) {
    m_writeBehind->Submit(m_block, m_blockFill, m_blockStart);
  } else {
    m_writeBehind->ReturnBlock(m_block);
  }
  // The block now belongs to the writer again, so the next write must take a new one.
  m_block = nullptr;
  m_blockFill = 0;
}

bool QRNFileStream::SettleWriteBehind() {
  // A partly filled block is unknown to the writer until submitted, so Drain alone would miss it.
  SubmitBlock();
  uint32_t error = 0;
  const bool ok = m_writeBehind->Drain(&error);
  // The writer thread moved the system's file pointer.
  m_filePointer = ~uint64_t{0};
  if (ok) return true;
  // Taken from Drain rather than through Fail, because GetLastError is kept per thread and the
  // write failed on another one.
  m_lastError = error;
  return false;
}
