/*
 * Reads one file's bytes out of an open archive, either as stored or through zlib. ArchiveFile
 * keeps a buffer window over the stored bytes, with m_position counted from m_offset, and refills
 * it through Archive::ReadFromArchive. CompressedArchiveFile uses that window and m_position for
 * its input, inflates into a second window and counts what the reader has received in m_produced.
 * The base constructor must settle offset and size past an embedded name before the derived one
 * reads the size prefix.
 */
#include "QXResource/ArchiveFile.h"

#include "QXResource/QXArchiveManager.h"

#include "QXCore/IAssertionHandler.h"

#include <algorithm>
#include <cstring>

// --- plain files --------------------------------------------------------------

ArchiveFile::ArchiveFile(Archive* archive, uint32_t offset, uint32_t size, uint32_t bufferSize)
    : m_archive(archive), m_offset(offset), m_size(size), m_requestedBuffer(bufferSize) {
  m_mode = kRead;
  m_good = archive != nullptr;
  const uint32_t largest = QXArchiveManager::GetLargestBuffer();
  // A whole-file request gets a buffer of the full size, so the one read below loads everything.
  // Otherwise the window is capped at the largest buffer.
  m_bufferSize = bufferSize == kWholeFile ? size : std::min(size, largest);
  m_fileSize = size;
  const bool embedded = archive && (archive->GetArchiveFlags() & Archive::kEmbeddedNames) != 0;
  // Other files put off the buffer until the first ReadStored. An embedded name has to be read
  // now, because the file's offset and size depend on it.
  if (bufferSize != kWholeFile && !embedded) return;
  Open(0, false);
  if (!m_buffer) return;
  m_windowStart = 0;
  m_bytesInBuffer = archive ? archive->ReadFromArchive(m_offset, m_size, 0, m_buffer, m_bufferSize) : 0;
  if (!embedded) return;
  // The stored data begins with the file's full path: take it as the name and
  // let the file proper start after it, so sizes and seeks count its own bytes.
  if (m_bytesInBuffer < 1 || uint32_t(m_buffer[0]) + 1 > m_bytesInBuffer) {
    // Nothing was read, or the length byte promises more name than the buffer holds. With a size
    // of 0, later reads answer 0.
    m_good = false;
    m_size = 0;
    return;
  }
  const uint32_t length = m_buffer[0];
  // The length is a single byte, so 255 characters and the closing zero always fit.
  char name[256];
  std::memcpy(name, m_buffer + 1, length);
  name[length] = '\0';
  SetPath(name);
  const uint32_t skip = length + 1;
  // With 100 stored bytes and a length byte of 20, skip is 21: the offset moves on by 21 and 79
  // bytes remain.
  m_offset += skip;
  m_size -= skip;
  m_fileSize = m_size;
  // Offset and window must move together: with the name shifted out, the buffer's first byte is
  // file position 0 again and m_windowStart stays right. The ranges overlap, hence memmove.
  std::memmove(m_buffer, m_buffer + skip, m_bytesInBuffer - skip);
  m_bytesInBuffer -= skip;
}

ArchiveFile::~ArchiveFile() = default;

bool ArchiveFile::Open(uint32_t, bool) {
  // A buffer already there is kept, so calling this again does not lose the bytes in the window.
  if (!m_buffer && m_bufferSize != 0) m_buffer = AllocateBuffer(m_bufferSize);
  m_good = m_archive.Get() != nullptr;
  return m_good;
}

void ArchiveFile::Seek(int32_t offset, int32_t origin) {
  // Worked out in 64 bits so that the sum cannot wrap before it is clamped: position 10 with
  // offset -20 gives -10, which becomes 0.
  int64_t target = m_position;
  if (origin == kOriginSet) {
    target = offset;
  } else if (origin == kOriginCurrent) {
    target = int64_t(m_position) + offset;
  } else if (origin == kOriginEnd) {
    target = int64_t(m_size) + offset;
  }
  m_position = uint32_t(std::clamp<int64_t>(target, 0, m_size));
}

uint32_t ArchiveFile::GetFileSize() { return m_size; }

uint32_t ArchiveFile::ComputeFileSize() { return m_size; }

bool ArchiveFile::Exists() { return m_archive.Get() != nullptr; }

uint32_t ArchiveFile::Write(const void*, uint32_t) { return 0; }

uint32_t ArchiveFile::Read(void* buffer, uint32_t count) {
  if (!buffer || m_position >= m_size) return 0;
  return ReadStored(buffer, std::min(count, m_size - m_position));
}

uint32_t ArchiveFile::ReadStored(void* buffer, uint32_t count) {
  Archive* archive = m_archive.Get();
  if (!archive || !buffer) return 0;
  if (!m_buffer) Open(0, false);
  auto* target = static_cast<uint8_t*>(buffer);
  uint32_t done = 0;
  while (done < count && m_position < m_size) {
    // Serve what the window holds first. With a 100-byte window that has 40 bytes left, a read of
    // 250 copies 40 here and fetches the other 210 directly below.
    if (m_buffer && m_position >= m_windowStart && m_position < m_windowStart + m_bytesInBuffer) {
      const uint32_t inside = m_position - m_windowStart;
      const uint32_t take = std::min(m_bytesInBuffer - inside, count - done);
      std::memcpy(target + done, m_buffer + inside, take);
      done += take;
      m_position += take;
      continue;
    }
    const uint32_t wanted = count - done;
    // A request of at least a whole window gains nothing from buffering and goes straight into the
    // caller's memory. The window keeps its own start and stays valid. This is also the path when
    // there is no buffer.
    if (!m_buffer || wanted >= m_bufferSize) {
      const uint32_t read = archive->ReadFromArchive(m_offset, m_size, m_position, target + done, wanted);
      done += read;
      m_position += read;
      break;
    }
    m_windowStart = m_position;
    m_bytesInBuffer = archive->ReadFromArchive(m_offset, m_size, m_position, m_buffer, m_bufferSize);
    // Without this exit an archive that yields no more bytes would keep the loop running forever.
    if (m_bytesInBuffer == 0) break;
  }
  return done;
}

// --- compressed files -----------------------------------------------------------

CompressedArchiveFile::CompressedArchiveFile(Archive* archive, uint32_t offset, uint32_t size, uint32_t bufferSize)
    : ArchiveFile(archive, offset, size, bufferSize) {
  if (!StartInflating()) {
    // Marking the data as ended keeps FillOutput from using an inflate stream that was not set up.
    m_ended = true;
    m_good = false;
  }
}

CompressedArchiveFile::~CompressedArchiveFile() = default;

bool CompressedArchiveFile::StartInflating() {
  if (!m_good || m_size < 4) return false;
  m_position = 0;
  uint8_t bytes[4];
  if (ReadStored(bytes, 4) != 4) return false;
  // The size is stored low byte first: 10 27 00 00 in hex is 0x2710, or 10000 bytes.
  m_uncompressedSize = uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
                       (uint32_t(bytes[3]) << 24);
  m_outputSize = std::min(m_uncompressedSize, QXArchiveManager::GetLargestBuffer());
  // A stated size of 0 still gets a one-byte window, so the output buffer is never empty.
  if (m_outputSize == 0) m_outputSize = 1;
  m_output = std::make_unique<uint8_t[]>(m_outputSize);
  // m_position is now 4, the first byte of the zlib data, which is where FillOutput takes over.
  return m_inflate.Init();
}

bool CompressedArchiveFile::FillOutput() {
  // Resetting both marks drops any unread output, so call this only once the window is used up.
  m_outputRead = 0;
  m_outputFill = 0;
  // An inflate call may take input without producing output, so this repeats until there are bytes
  // to hand out or the data ends.
  while (!m_ended && m_outputFill == 0) {
    // The input window: refilled from the archive when used up.
    if (!(m_position >= m_windowStart && m_position < m_windowStart + m_bytesInBuffer)) {
      if (m_position >= m_size || !m_buffer) {
        m_ended = true;  // the stored data ended before the zlib stream
        break;
      }
      m_windowStart = m_position;
      m_bytesInBuffer = m_archive->ReadFromArchive(m_offset, m_size, m_position, m_buffer, m_bufferSize);
      if (m_bytesInBuffer == 0) {
        m_ended = true;
        break;
      }
    }
    const uint32_t inside = m_position - m_windowStart;
    uint32_t consumed = 0;
    uint32_t produced = 0;
    const Zlib::Status status = m_inflate.Inflate(m_buffer + inside, m_bytesInBuffer - inside, &consumed,
                                                  m_output.get(), m_outputSize, &produced);
    // Advance by the consumed bytes only. Input left over when the output window is full is
    // offered again on the next call.
    m_position += consumed;
    m_outputFill = produced;
    if (status == Zlib::Status::StreamEnd) {
      m_ended = true;
    } else if (status == Zlib::Status::Error || (consumed == 0 && produced == 0 && status != Zlib::Status::Ok)) {
      // A broken stream ends the file; what was inflated stays readable.
      char text[400];
      std::snprintf(text, sizeof(text), "Compressed file '%s' in an archive is damaged.", GetPath());
      GetAssertionHandler()->Warning(text);
      m_ended = true;
    }
  }
  // The stream is released as soon as the data ends, yet bytes from the last pass still count and
  // the answer is then true.
  if (m_ended && m_inflate.IsActive()) m_inflate.End();
  return m_outputFill > 0;
}

uint32_t CompressedArchiveFile::Read(void* buffer, uint32_t count) {
  if (!buffer || m_produced >= m_uncompressedSize) return 0;
  // The stated size caps the output even if the stream holds more: with 100 stated and 90 already
  // read, a request for 50 is cut to 10.
  count = std::min(count, m_uncompressedSize - m_produced);
  auto* target = static_cast<uint8_t*>(buffer);
  uint32_t done = 0;
  while (done < count) {
    if (m_outputRead < m_outputFill) {
      const uint32_t take = std::min(m_outputFill - m_outputRead, count - done);
      std::memcpy(target + done, m_output.get() + m_outputRead, take);
      m_outputRead += take;
      done += take;
      continue;
    }
    if (!FillOutput()) break;
  }
  m_produced += done;
  return done;
}

void CompressedArchiveFile::Seek(int32_t offset, int32_t origin) {
  int64_t target = m_produced;
  if (origin == kOriginSet) {
    target = offset;
  } else if (origin == kOriginCurrent) {
    target = int64_t(m_produced) + offset;
  } else if (origin == kOriginEnd) {
    target = int64_t(m_uncompressedSize) + offset;
  }
  // Forwards only, by reading and discarding.
  uint8_t discard[1024];
  // Read advances m_produced, which drives this loop: going from 1000 to 3500 takes steps of 1024,
  // 1024 and 452. A short step means the data has ended, so a target past the end stops there.
  while (target > int64_t(m_produced)) {
    const uint32_t step = uint32_t(std::min<int64_t>(target - m_produced, sizeof(discard)));
    if (Read(discard, step) != step) break;
  }
}

uint32_t CompressedArchiveFile::GetFileSize() { return m_uncompressedSize; }

uint32_t CompressedArchiveFile::ComputeFileSize() { return m_uncompressedSize; }

// The base's m_position counts compressed input here, so the reader's position has to come from
// m_produced.
uint32_t CompressedArchiveFile::GetPosition() { return m_produced; }

uint32_t CompressedArchiveFile::ReadString(QXString&, uint32_t) { return 0; }

uint32_t CompressedArchiveFile::ReadWideString(QXWideString&, uint32_t) { return 0; }
