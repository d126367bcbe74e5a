// The writing side of QRNFile: the save through a temporary file, the header
// record, records and groups, and the backups.
//
// Nothing is lost: the target is opened (or created) and held first, every
// byte goes to the temporary file, and only CloseQRN replaces the target:
// after the temporary file is complete and on disk, with one atomic rename
// (the target is never deleted first), after which the folder is flushed. A
// write error anywhere in the save leaves the target as it was.

#include "QRNShared/FileIO/QRNFile.h"

#include "Platform/Win32/Win32.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFileInternal.h"
#include "QRNShared/FileIO/QRNRecordCompressor.h"
#include "QRNShared/FileIO/QRNRecordInflater.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNFileArray.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

using namespace QRNFileInternal;

namespace {

constexpr uint32_t kTargetBufferSize = 4096;
constexpr uint32_t kMaxGroupNesting = 16;

// The volume and file index of the file at path; false when it cannot be opened.
bool GetFileIdentity(const char* path, uint64_t* volume, uint64_t* index) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information{};
  const bool ok = GetFileInformationByHandle(file, &information) != FALSE;
  CloseHandle(file);
  *volume = information.dwVolumeSerialNumber;
  *index = (uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
  return ok;
}

// True when both names stand for the same file on disk.
bool IsSameFile(const char* first, const char* second) {
  uint64_t volumes[2] = {};
  uint64_t indices[2] = {};
  return GetFileIdentity(first, &volumes[0], &indices[0]) && GetFileIdentity(second, &volumes[1], &indices[1]) &&
         volumes[0] == volumes[1] && indices[0] == indices[1];
}

}  // namespace

bool SaveChunkSafe(uint32_t type, const void* data, uint32_t size, bool skipWhenSwapped) {
  if (skipWhenSwapped && IsByteSwappedSave()) return false;
  // The record writer copies the data; the caller's bytes are never reversed in place.
  return QRNForm::AddChunk(type, data, size);
}

// ---- streams ------------------------------------------------------------------------

void QRNFile::ReleaseStreams() {
  StopRecordCompression();
  m_inflater.reset();
  if (m_stream) m_stream->Close();
  m_stream.reset();
  if (m_targetStream) m_targetStream->Close();
  m_targetStream.reset();
  m_rawData = ByteBuffer();
  m_writing = false;
}

void QRNFile::GetTempPath(char* buffer, uint32_t size) const {
  const char* dot = std::strchr(m_name, '.');
  const int stem = dot ? static_cast<int>(dot - m_name) : static_cast<int>(std::strlen(m_name));
  std::snprintf(buffer, size, "%s%.*s.qrn", m_folder, stem, m_name);
  // A target that is itself named "*.qrn" must not be its own temporary file.
  if (strcasecmp(buffer, m_path) == 0) std::snprintf(buffer, size, "%s.tmp", m_path);
}

void QRNFile::ReportDirectories() {
  char current[MAX_PATH] = "";
  char program[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof(current), current);
  GetModuleFileNameA(nullptr, program, sizeof(program));
  if (char* slash = std::strrchr(program, '/')) *slash = '\0';
  ReportWarning(WarningCategory::MasterFile, "CurrentDir: '%s'\r\nEXEdir: '%s'", current, program);
}

void QRNFile::RemoveCreatedTarget() {
  // A target created for this save and still empty goes again.
  uint64_t size = 1;
  if (m_createdTarget && GetDiskFileInfo(m_path, &size, nullptr, nullptr) && size == 0) DeleteFileA(m_path);
  m_createdTarget = false;
}

// ---- creating ------------------------------------------------------------------------

bool QRNFile::CreateQRN(const char* folder, const char* fileName) {
  SetNames(folder, fileName);
  return CreateQRN();
}

bool QRNFile::CreateQRN() { return BeginSave(true); }

bool QRNFile::OpenForWrite() { return BeginSave(false); }

bool QRNFile::BeginSave(bool writeGroups) {
  if (m_targetStream) DiscardWrite();
  ReleaseStreams();
  ClearCursor();
  m_groupStack.clear();
  m_writeFailed = false;
  m_createdTarget = false;

  // The target itself, opened for writing (nothing is cut) and held; a
  // missing one is created now.
  std::unique_ptr<QRNFileStream> target(new QRNFileStream(kTargetBufferSize));
  if (!target->Open(m_path, QRNFileStream::Mode::OpenForWrite)) {
    uint32_t error = target->GetLastSystemError();
    if (error == ERROR_FILE_NOT_FOUND && target->Open(m_path, QRNFileStream::Mode::CreateNew)) {
      m_createdTarget = true;
    } else {
      if (error == ERROR_FILE_NOT_FOUND) error = target->GetLastSystemError();
      char text[256];
      SystemErrorText(error, text, sizeof(text));
      ReportWarning(WarningCategory::MasterFile, "CreateFile('%s') in CreateQRN failed with error:\n%s", m_path, text);
      ReportDirectories();
      m_errorState = kErrorCreate;
      return false;
    }
  }
  m_targetStream = std::move(target);

  // The temporary file beside it: "<name up to its first '.'>.qrn".
  GetTempPath(m_tempPath, sizeof(m_tempPath));
  if (GetDiskFileInfo(m_tempPath, nullptr, nullptr, nullptr) && !DeleteFileA(m_tempPath)) {
    ReportWarning(WarningCategory::MasterFile, "Temp file '%s' exists and cannot be deleted.", m_tempPath);
    DiscardWrite();
    m_errorState = kErrorCreate;
    return false;
  }
  std::unique_ptr<QRNFileStream> stream(new QRNFileStream(m_bufferSize));
  if (!stream->Open(m_tempPath, QRNFileStream::Mode::CreateAlways)) {
    char text[256];
    SystemErrorText(stream->GetLastSystemError(), text, sizeof(text));
    ReportWarning(WarningCategory::MasterFile, "CreateFile('%s') in CreateQRN failed with error:\n%s", m_tempPath,
                  text);
    DiscardWrite();
    m_errorState = kErrorCreate;
    return false;
  }
  // The temporary file of a save is written on a writer thread while the records are built.
  if (writeGroups) (void)stream->SetWriteBehind();
  m_stream = std::move(stream);
  m_writing = true;
  m_writingGroups = writeGroups;

  m_version = kHeaderVersion;
  m_recordCount = 0;
  m_writtenNextObjectID = m_headerNextObjectID;
  if (m_author.IsEmpty()) {
    char user[256] = "";
    DWORD size = sizeof(user);
    if (GetUserNameA(user, &size)) m_author = user;
  }
  m_errorState = kErrorNone;
  // Records to compress go to the compressor's threads while the next ones are built.
  if (QRNRecordCompressor::GetThreadCount() > 1 && !QRNRecordBuffer::IsDeferredCompression()) {
    QRNRecordBuffer::SetDeferredCompression(true);
    m_deferringCompression = true;
  }
  return true;
}

void QRNFile::StopRecordCompression() {
  m_compressor.reset();
  if (m_deferringCompression) QRNRecordBuffer::SetDeferredCompression(false);
  m_deferringCompression = false;
}

bool QRNFile::WriteQueuedRecords() {
  if (!m_compressor) return true;
  const bool all = m_compressor->WriteAll();
  // A queued build that built nothing was counted as a record.
  m_recordCount -= m_compressor->TakeEmptyBuildCount();
  if (all) return true;
  m_errorState = kErrorWrite;
  m_writeFailed = true;
  return false;
}

QRNForm* QRNFile::GetUnwrittenForm() const { return m_compressor ? m_compressor->GetFailedForm() : nullptr; }

int32_t QRNFile::QueueFormRecord(QRNForm* form) {
  uint8_t* data = nullptr;
  uint32_t length = 0;
  bool compress = false;
  if (!QRNRecordBuffer::TakeRecord(&data, &length, &compress)) return kErrorNone;
  EnsureCompressor();
  m_compressor->Queue(data, length, compress, IsByteSwappedSave(), form);
  return CountQueuedRecord();
}

bool QRNFile::WriteQueuedRecord(const uint8_t* data, uint32_t length) {
  (void)m_stream->Seek(m_stream->GetSize());
  return WriteBytes(data, length) == kErrorNone;
}

void QRNFile::DiscardWrite() {
  if (m_stream && m_targetStream) {
    m_stream->Close();
    m_stream.reset();
    DeleteFileA(m_tempPath);
  }
  m_groupStack.clear();
  ReleaseStreams();
  RemoveCreatedTarget();
}

// ---- closing -----------------------------------------------------------------------------

bool QRNFile::CloseQRN() {
  if (m_stream && m_writing) WriteQueuedRecords();
  if (!m_targetStream) {
    // Opened for reading, or changed in place.
    const bool ok = !m_stream || !m_writing || (!m_writeFailed && m_stream->FlushToDisk());
    ReleaseStreams();
    ClearCursor();
    m_containerEnds.clear();
    m_containerKeys.clear();
    return ok;
  }
  // Open groups get their sizes: the file must be whole before it replaces anything.
  CloseAllGroups();
  StopRecordCompression();
  // Bytes still on their way to the file: a write that fails there is a write error of the save.
  if (!m_writeFailed && !m_stream->Flush()) {
    m_writeFailed = true;
    m_errorState = kErrorWrite;
    ReportWarning(WarningCategory::MasterFile, "Write Error in QRN file");
  }
  const bool written = !m_writeFailed && m_stream->FlushToDisk();
  const bool closed = m_stream->Close();
  m_stream.reset();
  m_targetStream->Close();
  m_targetStream.reset();
  m_writing = false;
  ClearCursor();

  bool ok = false;
  if (!written || !closed) {
    ReportWarning(WarningCategory::MasterFile,
                  "Plugin '%s' was not saved: writing the temporary file '%s' failed.\r\nThe previous file is left "
                  "as it was.",
                  m_path, m_tempPath);
    DeleteFileA(m_tempPath);
  } else {
    uint64_t size = 0;
    if (!GetDiskFileInfo(m_tempPath, &size, nullptr, nullptr) || size == 0) {
      ReportWarning(WarningCategory::MasterFile, "Failed to create temp file.\r\nPlugin '%s' cannot be saved.", m_path);
    } else if (MoveFileExA(m_tempPath, m_path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      // One atomic rename; write-through also flushes the folder entry.
      ok = true;
    } else {
      const DWORD error = GetLastError();
      char text[256];
      SystemErrorText(error, text, sizeof(text));
      if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
        ReportWarning(WarningCategory::MasterFile,
                      "Unable to complete operation due to failure removing previous file.\r\nPlugin '%s' may be "
                      "locked or read only.\r\n\r\nTemp file '%s' contains saved data.\r\n%s",
                      m_path, m_tempPath, text);
      } else {
        ReportWarning(WarningCategory::MasterFile,
                      "Unable to complete operation due to failure renaming temp file.\r\nTemp file '%s' contains "
                      "saved data.\r\n%s",
                      m_tempPath, text);
      }
    }
  }
  if (ok) {
    m_createdTarget = false;
    m_headerNextObjectID = m_writtenNextObjectID;
    ExamineFileOnDisk();
    return true;
  }
  RemoveCreatedTarget();
  s_saveFailed = true;
  m_errorState = kErrorAccessDenied;
  ReportDirectories();
  return false;
}

// ---- bytes ------------------------------------------------------------------------------

int32_t QRNFile::Write(const void* data, uint32_t count) {
  if (!m_stream || !m_writing) {
    m_errorState = kErrorNotOpen;
    return m_errorState;
  }
  if (!WriteQueuedRecords()) return m_errorState;
  return WriteBytes(data, count);
}

int32_t QRNFile::WriteBytes(const void* data, uint32_t count) {
  if (!m_stream->Write(data, count)) {
    m_writeFailed = true;
    m_errorState = kErrorWrite;
    ReportWarning(WarningCategory::MasterFile, "Write Error in QRN file");
    return m_errorState;
  }
  m_formBytesWritten += count;
  m_errorState = kErrorNone;
  return m_errorState;
}

int32_t QRNFile::Append(const void* data, uint32_t count) {
  if (!m_stream || !m_writing) {
    m_errorState = kErrorNotOpen;
    return m_errorState;
  }
  if (!WriteQueuedRecords()) return m_errorState;
  (void)m_stream->Seek(m_stream->GetSize());
  return Write(data, count);
}

bool QRNFile::WriteHeaderAt(const QRNRecordHeader& header, uint32_t offset) {
  if (!m_stream || !WriteQueuedRecords() || !m_stream->Seek(offset)) return false;
  uint8_t bytes[QRNRecordHeader::kSize];
  header.Encode(bytes, IsByteSwappedSave());
  return Write(bytes, sizeof(bytes)) == kErrorNone;
}

bool QRNFile::WriteFormHeaderAt(const QRNRecordHeader& header, uint32_t offset) {
  m_formOffset = offset;
  return WriteHeaderAt(header, offset);
}

// ---- header record ----------------------------------------------------------------------

void QRNFile::BuildHeaderRecord() {
  const size_t length = std::strlen(m_name);
  if (length >= 3 && strcasecmp(m_name + length - 3, "qdm") == 0) SetStateFlag0(true);
  QRNRecordHeader header;
  header.m_signature = kQRN4;
  header.m_flags = m_stateFlags & kHeaderFlags;
  header.m_formVersion = kFormVersion;
  QRNRecordBuffer::Begin(header);

  uint32_t versionBits = 0;
  std::memcpy(&versionBits, &m_version, 4);
  uint32_t data[3] = {versionBits, m_recordCount, SavedNextObjectID()};
  QRNRecordBuffer::AddThreeWordChunk(kHEDR, data, false);
  QRNRecordBuffer::AddStringChunk(kCNAM, m_author.c_str(), false, false);
  QRNRecordBuffer::AddStringChunk(kSNAM, m_description.c_str(), false, false);
  const bool swapped = IsByteSwappedSave();
  for (const std::string& master : m_masterNames) {
    QRNRecordBuffer::AddStringChunk(kMAST, master.c_str(), true, false);
    char path[600];
    std::snprintf(path, sizeof(path), "%s%s", m_folder, master.c_str());
    uint64_t size = 0;
    GetDiskFileInfo(path, &size, nullptr, nullptr);
    // Low word first; in the other byte order the whole 64-bit value is big-endian.
    uint32_t words[2] = {static_cast<uint32_t>(size), static_cast<uint32_t>(size >> 32)};
    if (swapped) std::swap(words[0], words[1]);
    QRNRecordBuffer::AddTwoWordChunk(kDATA, words, false);
  }
  if (!m_overrides.empty()) {
    QRNRecordBuffer::AddUInt32ArrayChunk(kONAM, m_overrides.data(), static_cast<uint32_t>(m_overrides.size()), false);
  }
  QRNRecordBuffer::AddUInt32Chunk(kINTV, m_nextStringID, false);
  QRNRecordBuffer::End();
}

int32_t QRNFile::WriteHeaderRecord() {
  BuildHeaderRecord();
  const int32_t result = Append(QRNRecordBuffer::GetData(), QRNRecordBuffer::GetLength());
  if (result == kErrorNone) ++m_recordCount;
  QRNRecordBuffer::Free();
  return result;
}

int32_t QRNFile::RewriteHeaderData() {
  if (!m_stream || !m_writing) {
    m_errorState = kErrorNotOpen;
    return m_errorState;
  }
  if (!WriteQueuedRecords()) return m_errorState;
  // A save writes in the save's byte order; a file changed in place keeps its own.
  const bool swapped = m_targetStream ? IsByteSwappedSave() : NeedsByteSwap();
  if (!m_targetStream) {
    // In place, only a header record that starts with a HEDR of 12 bytes is
    // rewritten: anything else at offset 24 is the file's own data.
    uint8_t found[kChunkHeaderSize] = {};
    const bool hasHEDR = m_stream->Seek(QRNRecordHeader::kSize) &&
                         m_stream->Read(found, sizeof(found)) == sizeof(found) &&
                         QRNRecordBuffer::GetUInt32(found, swapped) == kHEDR &&
                         QRNRecordBuffer::GetUInt16(found + 4, swapped) == 12;
    (void)m_stream->Seek(m_stream->GetSize());
    if (!hasHEDR) {
      ReportWarning(WarningCategory::MasterFile,
                    "The header record of '%s' has no HEDR to rewrite; the file was left as it is.", m_path);
      m_errorState = kErrorNotOpen;
      return m_errorState;
    }
  }
  uint8_t bytes[kChunkHeaderSize + 12];
  uint32_t versionBits = 0;
  std::memcpy(&versionBits, &m_version, 4);
  QRNRecordBuffer::PutUInt32(bytes, kHEDR, swapped);
  QRNRecordBuffer::PutUInt16(bytes + 4, 12, swapped);
  QRNRecordBuffer::PutUInt32(bytes + 6, versionBits, swapped);
  QRNRecordBuffer::PutUInt32(bytes + 10, m_recordCount, swapped);
  QRNRecordBuffer::PutUInt32(bytes + 14, SavedNextObjectID(), swapped);
  if (!m_stream->Seek(QRNRecordHeader::kSize)) {
    m_errorState = kErrorWrite;
    m_writeFailed = true;
    return m_errorState;
  }
  const int32_t result = Write(bytes, sizeof(bytes));
  (void)m_stream->Seek(m_stream->GetSize());
  return result;
}

// ---- records and groups -------------------------------------------------------------------

void QRNFile::NoteWrittenForm(const QRNForm* form) {
  if (form == nullptr || form->IsTemporary()) return;
  const uint32_t id = form->GetFormID();
  if ((id >> 24) != GetLoadIndex()) return;  // another file's form (an override)
  // Only IDs the counter has given out count: a record read with an ID past
  // the file's own counter keeps the header as the file has it.
  if ((id & 0xFFFFFF) >= (m_nextFormID & 0xFFFFFF)) return;
  const uint32_t next = (id & 0xFFFFFF) + 1;
  if (next > m_writtenNextObjectID) m_writtenNextObjectID = next;
}

int32_t QRNFile::WriteFormRecord(QRNForm* form) {
  if (!m_stream || !m_writing) {
    QRNRecordBuffer::Free();
    m_errorState = kErrorNotOpen;
    return m_errorState;
  }
  NoteWrittenForm(form);
  // A record never goes into a wrong group: without its groups the write fails.
  if (m_writingGroups && !CreateGroupData(form)) {
    QRNRecordBuffer::Free();
    m_errorState = kErrorWrite;
    m_writeFailed = true;
    return m_errorState;
  }
  if (m_deferringCompression) return QueueFormRecord(form);
  int32_t result = kErrorNone;
  if (QRNRecordBuffer::IsOpen() && QRNRecordBuffer::GetLength() > 0) {
    result = Append(QRNRecordBuffer::GetData(), QRNRecordBuffer::GetLength());
    if (result == kErrorNone) ++m_recordCount;
  }
  QRNRecordBuffer::Free();
  return result;
}

int32_t QRNFile::OpenFormGroups(QRNForm* form) {
  if (!form || !m_stream || !m_writing) {
    m_errorState = kErrorNotOpen;
    return m_errorState;
  }
  if (m_writingGroups && !CreateGroupData(form)) {
    m_errorState = kErrorWrite;
    m_writeFailed = true;
    return m_errorState;
  }
  return kErrorNone;
}

int32_t QRNFile::OpenForm(QRNForm* form) {
  if (const int32_t result = OpenFormGroups(form); result != kErrorNone) return result;
  NoteWrittenForm(form);
  QRNRecordHeader header;
  header.m_signature = GetFormTypeSignature(form->GetFormTypeByte());
  header.m_flags =
      form->GetFormTypeByte() == kFormTypeQRN4 ? form->GetFlags() : form->GetFlags() & QRNForm::kSavedFlagsMask;
  header.m_formID = form->GetFormID();
  header.m_stamp = form->GetStamp();
  header.m_formVersion = kFormVersion;
  header.m_revision = form->GetRevision();
  m_formBeingWritten = header;
  if (!WriteQueuedRecords()) return m_errorState;
  m_saveFormOffset = static_cast<uint32_t>(m_stream->GetSize());
  m_formBytesWritten = 0;
  if (!WriteFormHeaderAt(header, m_saveFormOffset)) return m_errorState;
  m_formBytesWritten = 0;
  return m_errorState;
}

int32_t QRNFile::CloseForm() {
  if (!m_stream || !m_writing) return kErrorNotOpen;
  if (!WriteQueuedRecords()) return m_errorState;
  ++m_recordCount;
  m_formBeingWritten.m_dataSize = m_formBytesWritten;
  char problems[512] = "";
  if (!m_stream->Seek(m_saveFormOffset)) std::strcat(problems, "Seek failed in CloseForm().\n");
  if (m_writingGroups && m_saveFormOffset == 0 && m_formBeingWritten.m_signature != kQRN4) {
    std::strcat(problems, "Invalid SaveFormOffset encountered in CloseForm().\n");
  }
  if (!WriteHeaderAt(m_formBeingWritten, m_saveFormOffset)) std::strcat(problems, "Error saving form.\n");
  (void)m_stream->Seek(m_stream->GetSize());
  if (problems[0]) {
    const uint8_t type = QRNForm::GetFormTypeFromCode(m_formBeingWritten.m_signature);
    IFormFactory* factory = IFormFactory::GetFormFactory(type);
    char text[1024];
    std::snprintf(text, sizeof(text), "Problem encountered saving form '%s'.\n\n%s",
                  factory ? factory->GetName() : "UNKNOWN", problems);
    ShowMessageBox(text, "Save error!!", MB_OK | MB_ICONWARNING);
  }
  return m_errorState;
}

const QRNRecordHeader* QRNFile::GetInnermostGroup() const {
  return m_groupStack.empty() ? nullptr : &m_groupStack.back().m_header;
}

void QRNFile::PushGroup(const QRNRecordHeader& group, uint32_t offset) {
  const uint64_t outer = m_groupStack.empty() ? 0 : m_groupStack.back().m_key;
  m_groupStack.push_back({group, offset, GroupKey(outer, group)});
}

void QRNFile::PopGroup() {
  if (!m_groupStack.empty()) m_groupStack.pop_back();
}

void QRNFile::OpenGroup(const QRNRecordHeader& group) {
  if (!m_stream || !m_writing) return;
  // The group starts after every record before it.
  if (!WriteQueuedRecords()) return;
  const uint32_t offset = static_cast<uint32_t>(m_stream->GetSize());
  PushGroup(group, offset);
  // A group this file had when it was read keeps the stamp it had.
  GroupEntry& entry = m_groupStack.back();
  if (auto found = m_groupStamps.find(entry.m_key); found != m_groupStamps.end()) entry.m_header.m_stamp = found->second;
  uint8_t bytes[QRNRecordHeader::kSize];
  entry.m_header.Encode(bytes, IsByteSwappedSave());
  if (Append(bytes, sizeof(bytes)) == kErrorNone) ++m_recordCount;
}

void QRNFile::CloseGroup() {
  if (m_groupStack.empty()) return;
  GroupEntry entry = m_groupStack.back();
  if (m_stream && m_writing && WriteQueuedRecords()) {
    entry.m_header.m_dataSize = static_cast<uint32_t>(m_stream->GetSize() - entry.m_offset);
    WriteHeaderAt(entry.m_header, entry.m_offset);
    (void)m_stream->Seek(m_stream->GetSize());
  }
  PopGroup();
}

void QRNFile::CloseAllGroups() {
  // While a file is written every open group gets its size: a group left
  // unpatched would make the saved file unreadable.
  while (!m_groupStack.empty()) {
    if (m_stream && m_writing) {
      CloseGroup();
    } else {
      PopGroup();
    }
  }
}

bool QRNFile::CreateGroupData(QRNForm* form) {
  if (!form || form->GetFormTypeByte() == kFormTypeQRN4) return true;
  // Close the groups, innermost first, up to the outermost one the form
  // does not lie in (directly or nested). Where a form is written is where
  // it is now: a moved reference's master-file cell does not count here.
  size_t keep = m_groupStack.size();
  for (size_t i = m_groupStack.size(); i-- > 0;) {
    if (!form->IsInTopGroup(&m_groupStack[i].m_header, true, true)) keep = i;
  }
  while (m_groupStack.size() > keep) CloseGroup();
  // Open the groups it needs until the innermost one holds it directly:
  // the form names the group that follows the innermost open one.
  for (uint32_t depth = 0; depth <= kMaxGroupNesting; ++depth) {
    const QRNRecordHeader* inner = GetInnermostGroup();
    if (inner && form->IsInTopGroup(inner, false, true)) return true;
    if (depth == kMaxGroupNesting) break;
    QRNRecordHeader group;
    form->FillTopGroupHeader(&group, inner);
    if (!group.IsGroup()) break;
    OpenGroup(group);
  }
  ReportWarning(WarningCategory::Forms, "Failed to CreateGroupData for %s form '%s' (%08X)",
                QRNForm::GetFormName(form->GetFormType()), form->GetFormEditorID(), form->GetFormID());
  return false;
}

// ---- backups and overrides --------------------------------------------------------------------

bool QRNFile::MakeBackup() {
  char backup[700];
  NextBackupPath(backup, sizeof(backup));
  return CopyFileA(m_path, backup, FALSE) != FALSE;
}

void QRNFile::CollectOverriddenForms(std::span<QRNForm* const> forms) {
  m_overrides.clear();
  QRNFile* owner = m_mirroredFile ? m_mirroredFile : this;
  for (QRNForm* form : forms) {
    if (!form) continue;
    const QRNFileArray* files = form->GetFileList();
    if (!files || files->GetCount() == 0 || files->GetFile(0) == owner) continue;
    bool inFile = false;
    for (uint32_t i = 0; i < files->GetCount(); ++i) inFile |= files->GetFile(i) == owner;
    if (!inFile) continue;
    const uint8_t type = form->GetFormTypeByte();
    const bool reference = type == kFormTypeREFR || (type >= 63 && type <= 70);
    if ((reference && !(form->GetFlags() & QRNForm::kFlagPersistent)) || type == kFormTypeLAND ||
        type == kFormTypeNAVM) {
      m_overrides.push_back(form->GetFormID());
    }
  }
}

bool QRNFile::TakeOwnership(const char* path) {
  // No owners to change on this platform: a file the user can write is
  // already the user's to change.
  QRNFileStream stream(512);
  if (path && stream.Open(path, QRNFileStream::Mode::OpenForWrite)) return true;
  ReportWarning(WarningCategory::MasterFile, "TakeOwnership failed to find system name for '%s'.", path ? path : "");
  return false;
}

// ---- records built on the save's workers ----------------------------------------------------

bool QRNFile::CanBuildRecordOnWorker(const QRNForm* form) const {
  return m_recordBuildsAllowed && m_deferringCompression && m_writing && form != nullptr && !form->IsTemporary() &&
         form->BuildsRecordOnAnyThread();
}

int32_t QRNFile::QueueFormBuild(QRNForm* form) {
  if (const int32_t result = OpenFormGroups(form); result != kErrorNone) return result;
  NoteWrittenForm(form);
  EnsureCompressor();
  m_compressor->QueueBuild(form, IsByteSwappedSave());
  return CountQueuedRecord();
}

void QRNFile::WaitForRecordBuilds() {
  if (m_compressor && m_compressor->HasQueuedBuilds()) WriteQueuedRecords();
}

void QRNFile::EnsureCompressor() {
  if (m_compressor) return;
  m_compressor = std::make_unique<QRNRecordCompressor>(
      QRNRecordCompressor::GetThreadCount(),
      [this](const uint8_t* bytes, uint32_t count) { return WriteQueuedRecord(bytes, count); });
}

int32_t QRNFile::CountQueuedRecord() {
  if (m_compressor->HasFailed()) {
    m_errorState = kErrorWrite;
    m_writeFailed = true;
    return m_errorState;
  }
  ++m_recordCount;
  m_errorState = kErrorNone;
  return m_errorState;
}

// ---- the backup of a save ------------------------------------------------------------------

void QRNFile::NextBackupPath(char* path, uint32_t size) const {
  char folder[600];
  std::snprintf(folder, sizeof(folder), "%s..\\Backup", m_folder);
  CreateDirectoryA(folder, nullptr);
  std::snprintf(path, size, "%s..\\Backup\\%s.%i.bak", m_folder, m_name, static_cast<int>(s_backupCounter));
  s_backupCounter = (s_backupCounter + 1) % 10;
}

bool QRNFile::MakeBackupForSave(char* path, uint32_t size, bool* linked) {
  *linked = false;
  char backup[700];
  NextBackupPath(backup, sizeof(backup));
  path[0] = '\0';
  if (GetFileAttributesA(m_path) == INVALID_FILE_ATTRIBUTES) return false;  // nothing to back up
  // The backup of that number is replaced; a name still taken makes the link fail.
  if (GetFileAttributesA(backup) != INVALID_FILE_ATTRIBUTES) DeleteFileA(backup);
  if (CreateHardLinkA(backup, m_path, nullptr)) {
    *linked = true;
  } else if (!CopyFileA(m_path, backup, FALSE)) {
    return false;
  }
  std::snprintf(path, size, "%s", backup);
  return true;
}

bool QRNFile::SeparateBackup(const char* path) const {
  if (path == nullptr || path[0] == '\0') return false;
  // Only while it still is the file: a backup of its own is never touched.
  if (!IsSameFile(path, m_path)) return true;
  // The copy is made beside it and then takes its name: when the copy
  // cannot be made (a full disk), the backup stays as it is.
  char copy[720];
  std::snprintf(copy, sizeof(copy), "%s.tmp", path);
  if (CopyFileA(m_path, copy, FALSE) && MoveFileExA(copy, path, MOVEFILE_REPLACE_EXISTING)) return true;
  DeleteFileA(copy);
  return false;
}
