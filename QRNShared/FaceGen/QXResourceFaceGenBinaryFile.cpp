/*
 * Checks a file's eight-character type ID on opening, then serves bounded reads from the resource
 * stream. m_reader alone decides whether the file is open, and OpenStream drops an earlier reader
 * before it starts. ReadBytes goes through ReadElements but treats a failure as final, setting an
 * error and closing the file, while a failed ReadElements leaves it open.
 */
#include "QRNShared/FaceGen/QXResourceFaceGenBinaryFile.h"

#include <cstring>

#include "QXCore/IAssertionHandler.h"
#include "QXMain/QXResourceNiBinaryStream.h"
#include "QXResource/QXResourceSystem.h"
#include "QXSystem/QXFixedString.h"

namespace {

constexpr const char* kFaceGenFileSource = "QRNShared\\FaceGen\\QXResourceFaceGenBinaryFile";

}  // namespace

QXResourceFaceGenBinaryFile::QXResourceFaceGenBinaryFile(const char* id) : FutBinaryFileC(id) {}

QXResourceFaceGenBinaryFile::~QXResourceFaceGenBinaryFile() { Close(); }

bool QXResourceFaceGenBinaryFile::OpenStream(const char* name, const QXResource::StreamPtr& stream) {
  if (!stream) ReportAssertionFailure(kFaceGenFileSource, __LINE__, "Can't open with a null stream!");
  Close();
  m_name = name != nullptr ? name : "";
  if (!stream) {
    SetError(kErrorOpen);
    return false;
  }
  m_reader = std::make_unique<QXResourceNiBinaryStream>(stream, false, false);
  if (!m_reader->IsValid()) {
    m_reader.reset();
    SetError(kErrorOpen);
    return false;
  }
  m_size = stream->GetSize();
  if (m_name.empty()) {
    QXFixedString streamName;
    stream->DoGetName(streamName);
    m_name = streamName.c_str();
  }
  char read[9] = {};
  if (!ReadBytes(read, 1, 8)) return false;
  char compared[9];
  std::memcpy(compared, read, sizeof compared);
  // Takes the version digit out of the comparison, so the other seven characters alone decide the
  // file type.
  compared[5] = m_expectedID[5];
  if (std::strcmp(compared, m_expectedID) != 0) {
    SetError(kErrorFileType);
    Close();
    return false;
  }
  // A version digit above "0" is a newer file than this reader knows.
  if (static_cast<int8_t>(read[5]) > 0x30 && read[5] != m_expectedID[5]) {
    SetError(kErrorOpen);
    Close();
    return false;
  }
  // Keeps the digit found, and a later open on this object accepts or rejects newer files against
  // it.
  m_expectedID[5] = read[5];
  return true;
}

bool QXResourceFaceGenBinaryFile::Open(const char* path) {
  QXResource::StreamPtr stream;
  if (path == nullptr || QXResource::OpenStream(path, stream, 0) != QXResource::kResultSuccess || !stream) {
    return false;
  }
  return OpenStream(path, stream);
}

bool QXResourceFaceGenBinaryFile::ReadBytes(void* buffer, uint32_t size, uint32_t count) {
  const uint64_t bytes = static_cast<uint64_t>(size) * count;
  // The 64-bit product cannot wrap, and an element size of 1 keeps the bytes in file order.
  if (bytes <= 0xFFFFFFFFu && ReadElements(buffer, 1, static_cast<uint32_t>(bytes))) return true;
  SetError(kErrorRead);
  Close();
  return false;
}

bool QXResourceFaceGenBinaryFile::ReadElements(void* buffer, uint32_t elementSize, uint32_t count) {
  if (!m_reader) return false;
  const uint64_t bytes = static_cast<uint64_t>(elementSize) * count;
  if (bytes > GetBytesLeft()) return false;
  if (bytes == 0) return true;
  uint32_t unit = elementSize;
  // The unit is the size of one value for endian conversion: a 12-byte element is read as three
  // 4-byte values, while a 6-byte one is reported and read as plain bytes.
  if (unit != 1 && unit != 2 && unit != 4) {
    if (unit % 4 == 0) {
      unit = 4;
    } else {
      ReportAssertionFailure(kFaceGenFileSource, __LINE__, "Unanticipated data format. don't endian convert");
      unit = 1;
    }
  }
  return m_reader->Read(buffer, static_cast<uint32_t>(bytes), &unit, 1) == bytes;
}

bool QXResourceFaceGenBinaryFile::Seek(uint32_t offset) {
  if (!m_reader) return false;
  // The offset is not checked here; past the end GetBytesLeft gives 0, so the next read of any
  // bytes fails.
  m_reader->Seek(static_cast<int32_t>(offset));
  return true;
}

void QXResourceFaceGenBinaryFile::Close() { m_reader.reset(); }

uint64_t QXResourceFaceGenBinaryFile::GetBytesLeft() const {
  if (!m_reader) return 0;
  const uint64_t position = m_reader->GetPosition();
  return position < m_size ? m_size - position : 0;
}
