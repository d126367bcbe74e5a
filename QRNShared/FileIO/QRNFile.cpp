#include "QRNShared/FileIO/QRNFile.h"

#include "Platform/Zlib/Zlib.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// zlib cannot expand data by more than this factor; a stated size beyond it is a lie.
constexpr uint64_t kMaxInflateRatio = 1032;

void SignatureText(uint32_t signature, char (&out)[5]) {
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>(signature >> (8 * i));
    out[i] = c >= 32 && c < 127 ? c : '?';
  }
  out[4] = '\0';
}

}  // namespace

QRNFile::QRNFile(const char* fileName, const char* folder) {
  std::snprintf(m_fileName, sizeof(m_fileName), "%s", fileName ? fileName : "");
  std::snprintf(m_path, sizeof(m_path), "%s%s", folder ? folder : "", m_fileName);
}

QRNFile::~QRNFile() { CloseQRN(); }

QRNFile* QRNFile::GetFileByLocalIndex(uint32_t index) {
  if (index == 0) return this;
  return index <= m_masters.GetSize() ? m_masters.GetData()[index - 1] : nullptr;
}

bool QRNFile::HasMaster(const char* name) const {
  if (!name) return false;
  for (QRNFile* master : m_masters) {
    if (master && strcasecmp(master->GetFileName(), name) == 0) return true;
  }
  return false;
}

void QRNFile::ReleaseFormID(uint32_t id) {
  if ((id >> 24) == GetLoadIndex() && id < m_nextFormID && (id & 0xFFFFFF) >= 2048) m_nextFormID = id;
}

// ---- reading --------------------------------------------------------------------

bool QRNFile::OpenForRead() {
  CloseQRN();
  if (m_file.Open(m_path, QXSystemFile::kRead, QXSystemFile::kOpenExisting, false) != QXFileCode::Success) return false;
  if (m_file.GetSize(&m_fileSize) != QXFileCode::Success) {
    m_file.Close();
    return false;
  }
  m_position = 0;
  return true;
}

void QRNFile::SkipBytes(uint64_t count) {
  uint64_t position = 0;
  m_position += count;
  (void)m_file.Seek(static_cast<int64_t>(m_position), 0, &position);
}

bool QRNFile::ParseChunk(uint32_t offset, uint32_t* code, uint32_t* dataOffset, uint32_t* size) const {
  const uint32_t total = m_data.GetSize();
  const uint8_t* data = m_data.GetData();
  if (offset > total || total - offset < QRNRecordBuffer::kChunkHeaderSize) return false;
  *code = QRNRecordBuffer::GetUInt32(data + offset, m_needsByteSwap);
  uint32_t length = QRNRecordBuffer::GetUInt16(data + offset + 4, m_needsByteSwap);
  offset += QRNRecordBuffer::kChunkHeaderSize;
  if (*code == QRNRecordBuffer::kXXXX && length == 4) {
    // The escape: the real size, then the sub-record itself with size 0.
    if (total - offset < 4 + QRNRecordBuffer::kChunkHeaderSize) return false;
    length = QRNRecordBuffer::GetUInt32(data + offset, m_needsByteSwap);
    offset += 4;
    *code = QRNRecordBuffer::GetUInt32(data + offset, m_needsByteSwap);
    offset += QRNRecordBuffer::kChunkHeaderSize;
  }
  if (total - offset < length) return false;
  *dataOffset = offset;
  *size = length;
  return true;
}

bool QRNFile::ValidateChunks() const {
  uint32_t offset = 0;
  while (offset < m_data.GetSize()) {
    uint32_t code = 0;
    uint32_t dataOffset = 0;
    uint32_t size = 0;
    if (!ParseChunk(offset, &code, &dataOffset, &size)) return false;
    offset = dataOffset + size;
  }
  return true;
}

bool QRNFile::ReadRecordData(const QRNRecordHeader& header) {
  char signature[5];
  SignatureText(header.m_signature, signature);
  const uint32_t size = header.m_dataSize;
  QXTArray<uint8_t> raw;
  uint64_t read = 0;
  if (!raw.SetSize(size) ||
      (size && (m_file.Read(raw.GetData(), size, &read) != QXFileCode::Success || read != size))) {
    ReportWarning(WarningCategory::MasterFile, "Could not read record %s (%08X) in %s.", signature, header.m_formID,
                  m_fileName);
    return false;
  }
  m_position += size;
  if (!(header.m_flags & QRNRecordBuffer::kCompressedFlag)) {
    m_data.Clear(true);
    if (!m_data.SetSize(size)) return false;
    if (size) std::memcpy(m_data.GetData(), raw.GetData(), size);
    return true;
  }
  // Compressed: u32 uncompressed size, then the zlib stream.
  const uint32_t inflated = size >= 4 ? QRNRecordBuffer::GetUInt32(raw.GetData(), m_needsByteSwap) : 0;
  size_t written = 0;
  bool ok = size >= 4 && uint64_t{inflated} <= (uint64_t{size} - 4) * kMaxInflateRatio + 64;
  if (ok) {
    m_data.Clear(true);
    ok = m_data.SetSize(inflated) &&
         Zlib::Uncompress(raw.GetData() + 4, size - 4, m_data.GetData(), inflated, &written) && written == inflated;
  }
  if (!ok) {
    ReportWarning(WarningCategory::MasterFile,
                  "Compressed record %s (%08X) in %s does not inflate to its stated size. The record is skipped.",
                  signature, header.m_formID, m_fileName);
    m_data.Clear(true);
  }
  return ok;
}

bool QRNFile::ReadNextRecord() {
  m_chunkCode = 0;
  m_chunkSize = 0;
  while (m_file.IsOpen() && m_fileSize - m_position >= QRNRecordHeader::kSize) {
    uint8_t bytes[QRNRecordHeader::kSize];
    uint64_t read = 0;
    if (m_file.Read(bytes, QRNRecordHeader::kSize, &read) != QXFileCode::Success || read != QRNRecordHeader::kSize) {
      return false;
    }
    m_position += QRNRecordHeader::kSize;
    const QRNRecordHeader header = QRNRecordHeader::Decode(bytes, m_needsByteSwap);
    const uint64_t left = m_fileSize - m_position;
    char signature[5];
    SignatureText(header.m_signature, signature);
    if (header.IsGroup()) {
      // The group's records follow its header; step into it.
      if (header.m_dataSize < QRNRecordHeader::kSize || header.m_dataSize - QRNRecordHeader::kSize > left) {
        ReportWarning(WarningCategory::MasterFile, "Group of size %u in %s runs past the end of the file.",
                      header.m_dataSize, m_fileName);
        return false;
      }
      continue;
    }
    if (header.m_dataSize > left) {
      ReportWarning(WarningCategory::MasterFile, "Record %s (%08X) in %s runs past the end of the file.", signature,
                    header.m_formID, m_fileName);
      return false;
    }
    if (!ReadRecordData(header)) continue;  // reported; the file position is past the record
    if (!ValidateChunks()) {
      ReportWarning(WarningCategory::MasterFile,
                    "Record %s (%08X) in %s: its sub-records overrun its data size of %u bytes. The record is skipped.",
                    signature, header.m_formID, m_fileName, header.m_dataSize);
      continue;
    }
    m_header = header;
    m_chunkOffset = 0;
    uint32_t code = 0;
    if (ParseChunk(0, &code, &m_chunkDataOffset, &m_chunkSize)) m_chunkCode = code;
    return true;
  }
  return false;
}

uint8_t QRNFile::GetFormType() const { return QRNForm::GetFormTypeFromCode(m_header.m_signature); }

void QRNFile::FillFormFromHeader(QRNForm* form) {
  if (!form) return;
  form->SetFormType(GetFormType());
  form->SetFlags((m_header.m_flags & ~QRNForm::kFlagsKeptOnReload) | (form->GetFlags() & QRNForm::kFlagsKeptOnReload));
  form->SetFormID(m_header.m_formID, true);
  form->SetStamp(m_header.m_stamp);
  form->SetRevision(static_cast<uint8_t>(m_header.m_revision & 0xF));
  form->AddFile(this);
}

const uint8_t* QRNFile::GetChunkPointer() const {
  return m_chunkCode ? m_data.GetData() + m_chunkDataOffset : nullptr;
}

bool QRNFile::NextChunk() {
  if (!m_chunkCode) return false;
  m_chunkOffset = m_chunkDataOffset + m_chunkSize;
  uint32_t code = 0;
  if (!ParseChunk(m_chunkOffset, &code, &m_chunkDataOffset, &m_chunkSize)) {
    m_chunkCode = 0;
    m_chunkSize = 0;
    return false;
  }
  m_chunkCode = code;
  return true;
}

uint32_t QRNFile::GetChunkData(void* buffer, uint32_t size) {
  if (!m_chunkCode || !buffer) return 0;
  uint32_t count = m_chunkSize;
  if (size != 0 && count > size) {
    char signature[5];
    SignatureText(m_chunkCode, signature);
    ReportWarning(WarningCategory::MasterFile, "Sub-record %s of %u bytes in %s cut to %u bytes.", signature,
                  m_chunkSize, m_fileName, size);
    count = size;
  }
  if (count) std::memcpy(buffer, GetChunkPointer(), count);
  return count;
}

uint32_t QRNFile::GetWholeChunkData(void* buffer) { return GetChunkData(buffer, 0); }

bool QRNFile::GetChunkDataUInt32(uint32_t* value) {
  *value = 0;
  if (!m_chunkCode || m_chunkSize < 4) return false;
  *value = QRNRecordBuffer::GetUInt32(GetChunkPointer(), m_needsByteSwap);
  return true;
}

bool QRNFile::ReadUInt16(uint16_t* value) {
  *value = 0;
  if (!m_chunkCode || m_chunkSize < 2) return false;
  *value = QRNRecordBuffer::GetUInt16(GetChunkPointer(), m_needsByteSwap);
  return true;
}

bool QRNFile::GetChunkUInt32Array(uint32_t* values, uint32_t count) {
  if (!m_chunkCode || count > m_chunkSize / 4) return false;
  const uint8_t* data = GetChunkPointer();
  for (uint32_t i = 0; i < count; ++i) values[i] = QRNRecordBuffer::GetUInt32(data + 4 * i, m_needsByteSwap);
  return true;
}

// ---- writing --------------------------------------------------------------------

bool QRNFile::OpenForWrite() {
  CloseQRN();
  return m_file.Open(m_path, QXSystemFile::kWrite, QXSystemFile::kCreateAlways, false) == QXFileCode::Success;
}

bool QRNFile::WriteBytes(const void* data, uint32_t count) {
  uint64_t written = 0;
  if (m_file.Write(data, count, &written) == QXFileCode::Success && written == count) {
    m_position += count;
    return true;
  }
  ReportWarning(WarningCategory::MasterFile, "Write Error in QRN file");
  return false;
}

uint32_t QRNFile::WriteForm(QRNForm* /*form*/) {
  const bool ok = QRNRecordBuffer::IsOpen() && WriteBytes(QRNRecordBuffer::GetData(), QRNRecordBuffer::GetLength());
  QRNRecordBuffer::Free();
  return ok ? 0 : kWriteError;
}

bool QRNFile::WriteDeletedHeader(QRNForm* form) {
  if (!form) return false;
  QRNRecordHeader header;
  header.m_signature = GetFormTypeSignature(form->GetFormTypeByte());
  header.m_dataSize = 0;
  header.m_flags = form->GetFormTypeByte() == kFormTypeQRN4 ? form->GetFlags() : form->GetFlags() & QRNForm::kSavedFlagsMask;
  header.m_formID = form->GetFormID();
  header.m_stamp = form->GetStamp();
  header.m_formVersion = 40;
  header.m_revision = form->GetRevision();
  uint8_t bytes[QRNRecordHeader::kSize];
  header.Encode(bytes, IsByteSwappedSave());
  return WriteBytes(bytes, QRNRecordHeader::kSize);
}

void QRNFile::CloseQRN() {
  m_file.Close();
  m_data.Clear(true);
  m_position = 0;
  m_fileSize = 0;
  m_chunkCode = 0;
  m_chunkSize = 0;
}
