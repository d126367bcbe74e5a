// The reading side of QRNFile: the record cursor, structure checks, record
// data with inflation, and the sub-record cursor.

#include "QRNShared/FileIO/QRNFile.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Zlib/Zlib.h"
#include "QRNShared/FileIO/QRNFileInternal.h"
#include "QRNShared/FileIO/QRNRecordInflater.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QXMain/MessageHandler.h"

#include <cstdio>
#include <cstring>
#include <new>

using namespace QRNFileInternal;

namespace {

// m_dataOffset counts from the start of the record's data, not from the sub-record's own header.
// ParseChunk fills the fields only when it succeeds, so a fresh view keeps type 0.
struct ChunkView {
  uint32_t m_type = 0;
  uint32_t m_dataOffset = 0;
  uint32_t m_size = 0;
};

// The sub-record whose header is at offset of data (length bytes), with the
// "XXXX" escape resolved; false when it does not fit.
bool ParseChunk(const uint8_t* data, uint32_t length, uint32_t offset, bool swap, ChunkView* out) {
  // The offset is compared first so that the unsigned subtraction cannot wrap. An offset equal to
  // length fails as well, which is how a walk learns that the data is used up.
  if (offset > length || length - offset < kChunkHeaderSize) return false;
  uint32_t type = QRNRecordBuffer::GetUInt32(data + offset, swap);
  uint32_t size = QRNRecordBuffer::GetUInt16(data + offset + 4, swap);
  offset += kChunkHeaderSize;
  // The ordinary size field has 16 bits and stops at 65535, so a larger sub-record is announced by
  // this escape. With a stored value of 70000 and a second header after it, the caller gets the
  // second header's type, a size of 70000 and the offset just past that second header.
  if (type == kXXXX && size == 4) {
    // The real size, then the sub-record itself with its own size ignored.
    if (length - offset < 4 + kChunkHeaderSize) return false;
    size = QRNRecordBuffer::GetUInt32(data + offset, swap);
    offset += 4;
    type = QRNRecordBuffer::GetUInt32(data + offset, swap);
    offset += kChunkHeaderSize;
  }
  // The checks above keep offset within length, so the difference is the bytes left. On failure
  // out has not been touched.
  if (length - offset < size) return false;
  out->m_type = type;
  out->m_dataOffset = offset;
  out->m_size = size;
  return true;
}

// Walks the data from end to end and accepts it only when the last sub-record stops exactly at
// length. Empty data passes; a few stray bytes after the last sub-record fail.
bool ValidateChunks(const uint8_t* data, uint32_t length, bool swap) {
  uint32_t offset = 0;
  while (offset < length) {
    ChunkView chunk;
    if (!ParseChunk(data, length, offset, swap, &chunk)) return false;
    // The data offset lies past at least one header, so even a zero-sized sub-record moves the
    // walk on and the loop ends.
    offset = chunk.m_dataOffset + chunk.m_size;
  }
  return true;
}

// The cursor steps into both kinds of container, but ReadHeaderAt and SkipGroup also ask
// IsGroup(), because size and skipping are handled differently for groups.
bool IsContainer(uint32_t signature) { return signature == kGRUP || signature == kTOFT; }

}  // namespace

// The buffer only grows, and growing does not carry the old bytes over, so reserve before filling.
// When the allocation fails, the former buffer and capacity stay in place.
bool QRNFile::ByteBuffer::Reserve(uint32_t size) {
  if (size <= m_capacity && m_data) return true;
  // A request for 0 bytes still allocates one, so m_data is not null after a successful call.
  uint8_t* data = new (std::nothrow) uint8_t[size ? size : 1];
  if (!data) return false;
  m_data.reset(data);
  m_capacity = size;
  return true;
}

// ---- cursor -------------------------------------------------------------------------

void QRNFile::ClearCursor() {
  // Only the current header and its sub-record state are forgotten. The offsets and the container
  // stacks stay, because ReadHeaderAt clears first and still needs the enclosing ends to check the
  // new header.
  m_headerInOrder = false;
  m_header = QRNRecordHeader();
  m_hasHeader = false;
  m_dataLoaded = false;
  m_dataDamaged = false;
  m_dataLength = 0;
  m_chunkType = 0;
  m_chunkSize = 0;
  m_chunkOffset = 0;
  m_chunkDataOffset = 0;
}

// With readFirst the header at offset 0 becomes current and the next NextForm goes past it;
// without it, NextForm returns that first header itself. The container stacks must be emptied, or
// ends from the old position would limit headers read from the start.
void QRNFile::Rewind(bool readFirst) {
  ClearCursor();
  m_formOffset = 0;
  m_nextOffset = 0;
  m_containerEnds.clear();
  m_containerKeys.clear();
  if (m_stream) (void)m_stream->Seek(0);
  if (readFirst) ReadHeaderAt(0, false);
}

// The answer is false in every case, so callers can write "report && ReportBadStructure(...)":
// report decides whether the user is told, not the result. The truncation question may close and
// reopen the file, so a caller should return at once.
bool QRNFile::ReportBadStructure(uint32_t offset, const char* format, ...) {
  char text[kMessageBufferSize];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  ReportWarning(WarningCategory::MasterFile, "%s", text);
  OfferTruncation(offset);
  return false;
}

// Makes the header at offset current and works out where the next one starts. The new state is
// stored only after the size checks; on failure there is no current header, and m_formOffset and
// m_nextOffset are not advanced here.
bool QRNFile::ReadHeaderAt(uint32_t offset, bool report) {
  ClearCursor();
  if (!m_stream || offset >= m_fileSize) return false;
  if (m_fileSize - offset < QRNRecordHeader::kSize) {
    return report && ReportBadStructure(offset,
                                        "File '%s' ends inside a record header: the header at offset %u is cut "
                                        "short after %u of its 24 bytes.",
                                        m_name, offset, m_fileSize - offset);
  }
  uint8_t bytes[QRNRecordHeader::kSize];
  if (!m_stream->Seek(offset) || m_stream->Read(bytes, sizeof(bytes)) != sizeof(bytes)) {
    char error[256];
    SystemErrorText(m_stream->GetLastSystemError(), error, sizeof(error));
    return report && ReportBadStructure(offset, "Could not read the record header at offset %u in '%s':\n%s", offset,
                                        m_name, error);
  }
  QRNRecordHeader header = QRNRecordHeader::Decode(bytes, NeedsByteSwap());

  // The groups (and TOFT containers) that end at or before this header are left.
  while (!m_containerEnds.empty() && m_containerEnds.back() <= offset) {
    // The two stacks are pushed and popped together, since equal positions in them describe the
    // same container.
    m_containerEnds.pop_back();
    m_containerKeys.pop_back();
  }
  const uint64_t limit = m_containerEnds.empty() ? m_fileSize : m_containerEnds.back();
  char signature[5];
  SignatureText(header.m_signature, signature);
  uint64_t end = 0;
  if (header.IsGroup()) {
    // A group's size includes its header and a record's does not: at offset 100, a group of size
    // 74 and a record of size 50 both end at 174. The sums use 64 bits so that a damaged size
    // cannot wrap round and look valid.
    end = uint64_t{offset} + header.m_dataSize;
    // A smaller size would put the end inside the group's own header; with size 0, SkipGroup would
    // return to the same header again and again.
    if (header.m_dataSize < QRNRecordHeader::kSize) {
      return report && ReportBadStructure(offset,
                                          "Group at offset %u in '%s' has a size of %u bytes, smaller than its "
                                          "24-byte header.",
                                          offset, m_name, header.m_dataSize);
    }
    if (end > m_fileSize) {
      return report && ReportBadStructure(offset,
                                          "Group at offset %u in '%s' runs past the end of the file (group size %u, "
                                          "file size %u).",
                                          offset, m_name, header.m_dataSize, m_fileSize);
    }
  } else {
    end = uint64_t{offset} + QRNRecordHeader::kSize + header.m_dataSize;
    if (end > m_fileSize) {
      return report && ReportBadStructure(offset,
                                          "Record %s (%08X) in %s runs past the end of the file.\r\nOffset = %u, data "
                                          "size = %u, file size = %u.",
                                          signature, header.m_formID, m_name, offset, header.m_dataSize, m_fileSize);
    }
  }
  // The limit is the innermost open container, or the file when none is open. Ending exactly at
  // the limit is allowed.
  if (end > limit) {
    return report && ReportBadStructure(offset,
                                        "%s %s (%08X) at offset %u in '%s' overruns the group that holds it: it ends "
                                        "at offset %llu, the group at offset %llu.",
                                        header.IsGroup() ? "Group" : "Record", signature, header.m_formID, offset,
                                        m_name, static_cast<unsigned long long>(end),
                                        static_cast<unsigned long long>(limit));
  }
  // For a container the next header is the one right behind this header, so its contents are
  // visited. For a record it is the one behind its data.
  if (IsContainer(header.m_signature)) {
    // The outer key goes into the new one, so groups with the same type and label under different
    // parents are told apart in m_groupStamps.
    const uint64_t key = GroupKey(m_containerKeys.empty() ? 0 : m_containerKeys.back(), header);
    if (header.IsGroup()) m_groupStamps[key] = header.m_stamp;
    m_containerEnds.push_back(static_cast<uint32_t>(end));
    m_containerKeys.push_back(key);
    m_nextOffset = offset + QRNRecordHeader::kSize;
  } else {
    // The ID is changed in the local header before it is stored, so m_header carries the
    // load-order ID. An ID that names no file is not structural damage: it is reported at most,
    // and the record stays readable.
    if (!RemapHeaderFormID(header) && report && m_mastersResolved) {
      ReportWarning(WarningCategory::MasterFile,
                    "Record %s (%08X) at offset %u in '%s' has a form ID whose file byte names none of the file's %u "
                    "masters nor the file itself; the ID is kept as it is.",
                    signature, header.m_formID, offset, m_name, GetMasterCount());
    }
    m_nextOffset = static_cast<uint32_t>(end);
  }
  m_header = header;
  m_hasHeader = true;
  m_formOffset = offset;
  return true;
}

bool QRNFile::RemapHeaderFormID(QRNRecordHeader& header) {
  // A file outside the load order keeps its IDs as stored.
  const uint8_t own = GetLoadIndex();
  if (own == kNoLoadIndex) return true;
  const uint32_t id = header.m_formID;
  const uint32_t index = id & 0xFFFFFF;
  // File byte b names master b, or this file when it is the master count;
  // a byte past that names no file: the ID is kept as stored (a save writes
  // it back as it was) and the reader reports it with its record.
  const uint32_t fileByte = id >> 24;
  if (fileByte > GetMasterCount() && !(index >= 1 && index < kFirstFormID)) return false;
  // Take a file with load index 5 and two masters, the second at load index 3. Stored 01012345
  // becomes 03012345. File byte 2 means the file itself, so 02012345 becomes 05012345, and byte 3
  // was refused above unless the index is a built-in one.
  uint32_t top = own;
  if (m_mastersResolved) {
    if (QRNFile* master = GetFileByLocalIndex(fileByte + 1)) top = master->GetLoadIndex();
  }
  if (index >= 1 && index < kFirstFormID) top = 0;  // built-in forms
  header.m_formID = (top << 24) | index;
  return true;
}

// Asks the user whether to cut the file at offset. Any answer but yes changes nothing; after a
// yes, the file is cut only once a backup of it has been made.
void QRNFile::OfferTruncation(uint32_t offset) {
  char question[kMessageBufferSize];
  std::snprintf(question, sizeof(question),
                "Trying to load a bad form in QRNFile::NextForm.\r\nFile = %s\r\nOffset = %d\r\nFile size = %d\r\nFile "
                "Delta %.1fMB\r\nForms loaded = %d\r\nForms in file = %d\r\n\r\nDo you want to truncate the file?",
                m_name, static_cast<int>(offset), static_cast<int>(m_fileSize),
                static_cast<double>(m_fileSize - offset) / 1048576.0, static_cast<int>(s_globalFormCounter),
                static_cast<int>(m_recordCount));
  if (PrintMessage(kPrintYesNo, "%s", question) != IDYES) return;
  // The reading stream is let go before the file is copied and opened for writing. From here on
  // every way out goes through OpenQRN, so the file does not stay closed.
  ReleaseStreams();
  if (!TakeOwnership(m_path)) {
    OpenQRN(false, false);
    return;
  }

  // The cut loses everything after offset: keep the uncut file beside it first.
  char backup[600];
  std::snprintf(backup, sizeof(backup), "%s.uncut", m_path);
  // Tries ".uncut", then ".uncut1" and so on up to ".uncut999", and stops at the first name not in
  // use.
  for (uint32_t n = 1; GetDiskFileInfo(backup, nullptr, nullptr, nullptr) && n < 1000; ++n) {
    std::snprintf(backup, sizeof(backup), "%s.uncut%u", m_path, n);
  }
  // TRUE makes the copy fail when the name already exists, so an earlier backup is not
  // overwritten, and without a new backup nothing is cut.
  if (!CopyFileA(m_path, backup, TRUE)) {
    char error[256];
    SystemErrorText(GetLastError(), error, sizeof(error));
    ReportWarning(WarningCategory::MasterFile,
                  "File '%s' was not truncated: a copy of it could not be kept as '%s'.\n%s", m_path, backup, error);
    OpenQRN(false, false);
    return;
  }
  // The records before the damage and the header record itself.
  const uint32_t formsLoaded = s_globalFormCounter + 1;
  bool cut = false;
  {
    std::unique_ptr<QRNFileStream> stream(new QRNFileStream(m_bufferSize));
    // SetEndOfFile cuts at the current position, so the seek has to succeed first.
    if (stream->Open(m_path, QRNFileStream::Mode::ReadWrite) && stream->Seek(offset) && stream->SetEndOfFile()) {
      // The header's record count becomes the forms read so far, when the
      // header data stands where it belongs (RewriteHeaderData checks the HEDR).
      if (offset >= QRNRecordHeader::kSize + kChunkHeaderSize + 12) {
        // The local stream is lent to m_stream while the header data is rewritten, then taken back
        // so that the flush and the close below act on it.
        m_stream = std::move(stream);
        m_writing = true;
        m_recordCount = formsLoaded;
        RewriteHeaderData();
        m_writing = false;
        stream = std::move(m_stream);
      }
      // The cut counts as done only when both the flush and the close succeed, which decides the
      // message below.
      cut = stream->FlushToDisk() && stream->Close();
    }
  }
  if (cut) {
    ReportWarning(WarningCategory::MasterFile,
                  "File '%s' was truncated at offset %u. A copy of the file as it was is kept as '%s'.", m_path,
                  offset, backup);
  } else {
    ReportWarning(WarningCategory::MasterFile,
                  "File '%s' could not be truncated at offset %u. A copy of the file as it was is kept as '%s'.",
                  m_path, offset, backup);
  }
  OpenQRN(false, false);
}

// Steps through groups and records in file order. Container headers are returned as well, so
// callers that want records must pass over them.
bool QRNFile::NextForm() {
  if (!m_stream) return false;
  const uint32_t offset = m_nextOffset;
  if (offset >= m_fileSize) {
    ClearCursor();
    return false;
  }
  // A damaged structure ends the walk (NextForm answers false from then on).
  if (!ReadHeaderAt(offset, true)) {
    // Set after the report, because the truncation question can reopen the file and change both
    // its size and the cursor.
    m_nextOffset = m_fileSize;
    return false;
  }
  // Zeroed bytes can pass the size checks as an empty record, so a signature of 0 is treated as
  // damage here.
  if (m_header.m_signature == 0) {
    ClearCursor();
    OfferTruncation(offset);
    m_nextOffset = m_fileSize;
    return false;
  }
  ++s_globalFormCounter;
  // ReadHeaderAt has just cleared this. Only a header reached by walking forward sets it, and
  // LoadRecordData uses the read-ahead inflater only for such headers.
  m_headerInOrder = true;
  return true;
}

// The ignored flag is not applied to containers, so the records inside a flagged one are still
// visited.
bool QRNFile::NextFormSkippingIgnored(bool skip) {
  bool found = NextForm();
  while (found && skip && !IsContainer(m_header.m_signature) && (m_header.m_flags & kRecordFlagIgnored)) {
    found = NextForm();
  }
  return found;
}

// Valid while a group's header is current, and once per header: the header stays current
// afterwards, so a second call would drop the enclosing group's entry.
bool QRNFile::SkipGroup() {
  if (!m_hasHeader || !m_header.IsGroup()) return false;
  m_nextOffset = m_formOffset + m_header.m_dataSize;
  if (!m_containerEnds.empty()) {
    m_containerEnds.pop_back();
    m_containerKeys.pop_back();
  }
  return true;
}

uint64_t QRNFile::GroupKey(uint64_t outer, const QRNRecordHeader& group) {
  // FNV-1a over the outer key, the signature, the type and the label.
  uint64_t key = 0xCBF29CE484222325ull;
  const uint64_t words[4] = {outer, group.m_signature, group.GetGroupType(), group.GetGroupLabel()};
  // Each word is fed in as eight bytes, lowest first, so the key does not depend on the machine's
  // byte order.
  for (uint64_t word : words) {
    for (int i = 0; i < 8; ++i) {
      key ^= (word >> (8 * i)) & 0xFF;
      key *= 0x100000001B3ull;
    }
  }
  return key;
}

// After a jump the enclosing containers are unknown, so the header is checked against the file
// size alone, and a group read here gets a key with outer 0.
bool QRNFile::SetOffset(uint32_t offset) {
  m_containerEnds.clear();
  m_containerKeys.clear();
  if (!m_stream || offset >= m_fileSize) {
    ClearCursor();
    return false;
  }
  if (!m_stream->Seek(offset)) {
    char error[256];
    SystemErrorText(m_stream->GetLastSystemError(), error, sizeof(error));
    ReportWarning(WarningCategory::MasterFile, "SetFilePointer() in SetOffset failed with error:\n%s", error);
    return false;
  }
  return ReadHeaderAt(offset, false);
}

// Searches from the start of the file and loses the former position. Groups that cannot hold the
// form are skipped whole. On success the form's header is current with its data not yet loaded; on
// failure the walk has run to its end.
bool QRNFile::SeekToForm(QRNForm* form) {
  if (!m_stream || !m_hasGroups || !form) return false;
  Rewind(false);
  const uint32_t code = GetFormTypeSignature(form->GetFormType());
  while (NextFormSkippingIgnored(true)) {
    if (m_header.m_signature == kQRN4) continue;
    if (m_header.IsGroup()) {
      if (!form->IsInTopGroup(&m_header, true, false)) SkipGroup();
      continue;
    }
    // Both IDs are load-order IDs, because ReadHeaderAt has already remapped the one from the
    // file.
    if (m_header.m_signature == code && m_header.m_formID == form->GetFormID()) return true;
  }
  return false;
}

uint8_t QRNFile::GetCurrentFormType() const {
  return m_hasHeader && !IsContainer(m_header.m_signature) ? QRNForm::GetFormTypeFromCode(m_header.m_signature) : 0;
}

// Without a current header this reads the one at m_nextOffset, so asking for the type can move the
// cursor. Containers and failed reads give 0.
uint8_t QRNFile::GetFormType() {
  if (!m_hasHeader && m_stream) ReadHeaderAt(m_nextOffset, false);
  return GetCurrentFormType();
}

// A plugin's record that names another user as holding the form says only
// who had it when the plugin was saved: the form keeps the holder it has
// (from the master's check-out file). The current user and the region
// system are taken as read, as is every stamp of a master or temporary form.
uint32_t QRNFile::KeptUserStamp(const QRNForm* form, uint32_t stamp) const {
  if (form->IsTemporary() || GetStateFlag0()) return stamp;
  const uint32_t user = stamp >> 24;
  const QRNVersionControlServices* services = QRNVersionControlServices::Get();
  const uint32_t current = services != nullptr ? services->GetCurrentUser() : 0;
  if (user == current || user == QRNVersionControlServices::kRegionUser) return stamp;
  // The top byte is the user and the rest comes from the file: a read stamp 05001234 on a form
  // whose stamp is 02009999 gives 02001234.
  return (stamp & 0x00FFFFFF) | (form->GetStamp() & 0xFF000000);
}

void QRNFile::ReadFormHeaderInto(QRNForm* form) {
  if (!form) return;
  if (!m_hasHeader && m_stream) ReadHeaderAt(m_nextOffset, false);
  form->SetFormType(GetCurrentFormType());
  // The bits in kFlagsKeptOnReload stay as the form has them; the others come from the file.
  form->SetFlags((m_header.m_flags & ~QRNForm::kFlagsKeptOnReload) | (form->GetFlags() & QRNForm::kFlagsKeptOnReload));
  form->SetFormID(m_header.m_formID, true);
  // KeptUserStamp reads the holder from the form's present stamp, so it has to run before SetStamp
  // replaces it.
  form->SetStamp(KeptUserStamp(form, m_header.m_stamp));
  form->SetRevision(static_cast<uint8_t>(m_header.m_revision & 0xFF));  // the whole second stamp byte
  form->AddFile(this);
}

// ---- record data ---------------------------------------------------------------------

bool QRNFile::InflateRecord(const uint8_t* raw, uint32_t size) {
  const char* problem = nullptr;
  uint32_t length = 0;
  uint32_t produced = 0;
  // The stated length is needed first, because it sizes the buffer that the inflater writes into.
  if (!QRNRecordInflater::GetStatedLength(raw, size, NeedsByteSwap(), &length) || !m_recordData.Reserve(length)) {
    problem = "QRNFile Error inflating ZLib stream.";
  } else {
    problem = QRNRecordInflater::InflateRecordData(m_inflate, raw, size, m_recordData.m_data.get(), length, &produced);
  }
  if (problem) {
    ReportInflateFailure(problem);
    return false;
  }
  m_dataLength = produced;
  return true;
}

void QRNFile::ReportInflateFailure(const char* problem) {
  char signature[5];
  SignatureText(m_header.m_signature, signature);
  ReportWarning(WarningCategory::MasterFile,
                "%s\r\nCompressed record %s (%08X) in %s does not inflate to its stated size. The record is "
                "skipped. Its header is at offset %u.",
                problem, signature, m_header.m_formID, m_name, m_formOffset);
}

// Loads the current record's data once; the sub-record methods call it on demand. A container
// succeeds with nothing loaded, which leaves the chunk type at 0.
bool QRNFile::LoadRecordData() {
  if (!m_hasHeader || IsContainer(m_header.m_signature)) return true;
  if (m_dataLoaded) return !m_dataDamaged;
  // Set before the work starts, so a failed load is neither tried nor reported again: later calls
  // answer from m_dataDamaged.
  m_dataLoaded = true;
  m_dataLength = 0;
  const uint32_t size = m_header.m_dataSize;  // checked against the file when the header was read
  const bool compressed =
      (m_header.m_flags & kRecordFlagCompressed) && QRNForm::GetFormTypeFromCode(m_header.m_signature) != 0;
  if (compressed && m_headerInOrder && !m_writing && m_stream) {
    // Read ahead and inflated on the workers; a record that was not read
    // ahead is read and inflated here.
    if (!m_inflater && QRNRecordInflater::GetThreadCount() > 1) {
      m_inflater =
          std::make_unique<QRNRecordInflater>(QRNRecordInflater::GetThreadCount(), m_fileSize, NeedsByteSwap());
    }
    if (m_inflater) {
      const uint8_t* data = nullptr;
      uint32_t length = 0;
      const char* problem = nullptr;
      switch (m_inflater->Take(*m_stream, m_formOffset, size, &data, &length, &problem)) {
        case QRNRecordInflater::Outcome::kInflated:
          // The inflated bytes are copied into m_recordData because the sub-record cursor reads
          // from there, whichever way the record was loaded.
          if (m_recordData.Reserve(length)) {
            if (length) std::memcpy(m_recordData.m_data.get(), data, length);
            m_dataLength = length;
            return FinishRecordData(true);
          }
          ReportInflateFailure("QRNFile Error inflating ZLib stream.");
          return FinishRecordData(false);
        case QRNRecordInflater::Outcome::kFailed:
          ReportInflateFailure(problem);
          return FinishRecordData(false);
        // Not a failure: the direct read below takes over.
        case QRNRecordInflater::Outcome::kNotRead:
          break;
      }
    }
  }
  // Compressed bytes need a buffer of their own, since inflating reads from one while writing to
  // m_recordData.
  ByteBuffer& target = compressed ? m_rawData : m_recordData;
  bool ok = target.Reserve(size) && m_stream && m_stream->Seek(m_formOffset + QRNRecordHeader::kSize) &&
            m_stream->Read(target.m_data.get(), size) == size;
  char signature[5];
  SignatureText(m_header.m_signature, signature);
  if (!ok) {
    if (compressed) {
      ReportWarning(WarningCategory::MasterFile, "QRNFile Failed to read in buffer data for compressed form.");
    } else {
      char error[256];
      SystemErrorText(m_stream ? m_stream->GetLastSystemError() : ERROR_INVALID_HANDLE, error, sizeof(error));
      ReportWarning(WarningCategory::MasterFile, "Could not read record %s (%08X) at offset %u in '%s':\n%s",
                    signature, m_header.m_formID, m_formOffset, m_name, error);
    }
  } else if (compressed) {
    ok = InflateRecord(m_rawData.m_data.get(), size);
  } else {
    m_dataLength = size;
  }
  return FinishRecordData(ok);
}

// Both ways of loading end here. All sub-records are checked before the first is shown, so a
// caller does not meet an overrun halfway through a record.
bool QRNFile::FinishRecordData(bool ok) {
  char signature[5];
  SignatureText(m_header.m_signature, signature);
  if (ok && !ValidateChunks(m_recordData.m_data.get(), m_dataLength, NeedsByteSwap())) {
    ReportWarning(WarningCategory::MasterFile,
                  "Record %s (%08X) in %s: its sub-records overrun its data size of %u bytes. The record is "
                  "skipped. Its header is at offset %u.",
                  signature, m_header.m_formID, m_name, m_dataLength, m_formOffset);
    ok = false;
  }
  if (!ok) {
    m_dataDamaged = true;
    m_dataLength = 0;
    m_chunkType = 0;
    m_chunkSize = 0;
    return false;
  }
  // With empty data this leaves the type at 0, yet the load still counts as a success.
  ParseChunkAt(0);
  return true;
}

bool QRNFile::OpenForRead() {
  if (!OpenQRN(false, false)) return false;
  Rewind(false);
  return true;
}

// Containers and records with damaged data are passed over, so false means that the walk has
// ended.
bool QRNFile::ReadNextRecord() {
  while (NextForm()) {
    if (IsContainer(m_header.m_signature)) continue;
    if (!LoadRecordData()) continue;  // reported
    return true;
  }
  return false;
}

// ---- sub-records -------------------------------------------------------------------------

bool QRNFile::ParseChunkAt(uint32_t offset) {
  ChunkView chunk;
  if (!m_dataLoaded || m_dataDamaged ||
      !ParseChunk(m_recordData.m_data.get(), m_dataLength, offset, NeedsByteSwap(), &chunk)) {
    // Type 0 marks the end, and NextChunk stays there until FirstChunk starts again.
    m_chunkType = 0;
    m_chunkSize = 0;
    m_chunkOffset = m_dataLength;
    m_chunkDataOffset = m_dataLength;
    return false;
  }
  m_chunkOffset = offset;
  m_chunkType = chunk.m_type;
  m_chunkSize = chunk.m_size;
  m_chunkDataOffset = chunk.m_dataOffset;
  return true;
}

uint32_t QRNFile::GetChunkType() {
  LoadRecordData();
  return m_chunkType;
}

uint32_t QRNFile::GetChunkSize() {
  LoadRecordData();
  return m_chunkSize;
}

// The pointer looks into the record buffer, so it must not be kept once another record is loaded.
// An empty sub-record still gives a non-null pointer; null means there is none.
const uint8_t* QRNFile::GetChunkPointer() {
  LoadRecordData();
  return m_chunkType ? m_recordData.m_data.get() + m_chunkDataOffset : nullptr;
}

bool QRNFile::NextChunk() {
  LoadRecordData();
  if (!m_chunkType) return false;
  return ParseChunkAt(m_chunkDataOffset + m_chunkSize);
}

// Parses the following header into a local view, so the cursor does not move.
uint32_t QRNFile::PeekNextChunkType() {
  LoadRecordData();
  if (!m_chunkType || m_dataDamaged) return 0;
  ChunkView chunk;
  if (!ParseChunk(m_recordData.m_data.get(), m_dataLength, m_chunkDataOffset + m_chunkSize, NeedsByteSwap(), &chunk)) {
    return 0;
  }
  return chunk.m_type;
}

void QRNFile::FirstChunk() {
  if (LoadRecordData()) ParseChunkAt(0);
}

// A size of 0 means no limit, and the buffer must then hold the whole sub-record. An empty or
// absent one returns true and leaves the buffer as it was.
bool QRNFile::GetChunkData(void* buffer, uint32_t size) {
  LoadRecordData();
  if (m_chunkSize == 0 || !m_chunkType) return true;
  if (!buffer) return false;
  const uint8_t* data = m_recordData.m_data.get() + m_chunkDataOffset;
  if (size != 0 && size < m_chunkSize) {
    char* out = static_cast<char*>(buffer);
    // For texts: 10 bytes read into a buffer of 4 give 3 bytes and a terminator, and the call
    // still returns true. Data that fits is copied as stored, with no terminator added.
    std::memcpy(out, data, size - 1);
    out[size - 1] = '\0';
    char chunk[5];
    char record[5];
    SignatureText(m_chunkType, chunk);
    SignatureText(m_header.m_signature, record);
    ReportWarning(WarningCategory::Forms,
                  "Chunk size %d too big in chunk %s_ID in form %s_ID (%08X).\r\nMax size is %d, data truncated to "
                  "\"%s\".\r\n",
                  static_cast<int>(m_chunkSize), chunk, record, m_header.m_formID, static_cast<int>(size), out);
    return true;
  }
  std::memcpy(buffer, data, m_chunkSize);
  return true;
}

bool QRNFile::GetChunkNumbers(void* buffer, uint32_t size) {
  LoadRecordData();
  std::memset(buffer, 0, size);
  if (!m_chunkType) return false;
  // Numbers are never cut like texts: a shorter sub-record leaves the rest 0,
  // a longer one gives its first bytes whole and is reported, not accepted.
  std::memcpy(buffer, m_recordData.m_data.get() + m_chunkDataOffset, m_chunkSize < size ? m_chunkSize : size);
  if (m_chunkSize > size) {
    char chunk[5];
    char record[5];
    SignatureText(m_chunkType, chunk);
    SignatureText(m_header.m_signature, record);
    ReportWarning(WarningCategory::Forms,
                  "Chunk size %d too big in chunk %s_ID in form %s_ID (%08X).\r\nMax size is %d; the value was not "
                  "accepted.\r\n",
                  static_cast<int>(m_chunkSize), chunk, record, m_header.m_formID, static_cast<int>(size));
    return false;
  }
  // Only an exact size is accepted. If 4 bytes are wanted and the sub-record holds 34 12, the
  // buffer gets 34 12 00 00 and the answer is false.
  return m_chunkSize == size;
}

// The value is written even when the answer is false, and it is 0 when there is no sub-record, so
// check the result to tell that from a stored 0.
bool QRNFile::GetChunkDataUInt32(uint32_t* value) {
  uint8_t bytes[4];
  const bool ok = GetChunkNumbers(bytes, 4);
  *value = QRNRecordBuffer::GetUInt32(bytes, NeedsByteSwap());
  return ok;
}

bool QRNFile::GetChunkDataTwoUInt32(uint32_t (&values)[2]) {
  uint8_t bytes[8];
  const bool ok = GetChunkNumbers(bytes, 8);
  values[0] = QRNRecordBuffer::GetUInt32(bytes, NeedsByteSwap());
  values[1] = QRNRecordBuffer::GetUInt32(bytes + 4, NeedsByteSwap());
  return ok;
}

bool QRNFile::ReadUInt16(uint16_t* value) {
  uint8_t bytes[2];
  const bool ok = GetChunkNumbers(bytes, 2);
  *value = QRNRecordBuffer::GetUInt16(bytes, NeedsByteSwap());
  return ok;
}

bool QRNFile::GetChunkUInt32Array(uint32_t* values, uint32_t count) {
  if (!values || count == 0) return false;
  const bool ok = GetChunkNumbers(values, count * 4);
  // Each word is converted in place, also after a size mismatch, so the words that were present
  // are usable and the missing ones are 0.
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t* word = reinterpret_cast<uint8_t*>(values + i);
    values[i] = QRNRecordBuffer::GetUInt32(word, NeedsByteSwap());
  }
  return ok;
}

// Reverses the fields of a 24-byte header in place: five 4-byte words, then two 2-byte halves.
// Reading with the swap and writing without it turns 00 00 00 18 into 18 00 00 00, and a second
// call restores the bytes.
void QRNFile::SwapFormHeader(uint8_t* header) {
  for (int i = 0; i < 5; ++i) {
    uint8_t* word = header + 4 * i;
    QRNRecordBuffer::PutUInt32(word, QRNRecordBuffer::GetUInt32(word, true), false);
  }
  for (int i = 0; i < 2; ++i) {
    uint8_t* half = header + 20 + 2 * i;
    QRNRecordBuffer::PutUInt16(half, QRNRecordBuffer::GetUInt16(half, true), false);
  }
}

// Covers the 4-byte type and the 2-byte size only; the sub-record's data is left alone.
void QRNFile::SwapChunkHeader(uint8_t* header) {
  QRNRecordBuffer::PutUInt32(header, QRNRecordBuffer::GetUInt32(header, true), false);
  QRNRecordBuffer::PutUInt16(header + 4, QRNRecordBuffer::GetUInt16(header + 4, true), false);
}
