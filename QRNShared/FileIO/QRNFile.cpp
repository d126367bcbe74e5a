/*
 * Opens a data file, turns its header record into members, keeps its list of masters and hands out
 * form IDs. OpenQRN settles the stream, the size and, for reading, the byte order; LoadHeader then
 * relies on these to read the header's sub-records and returns the cursor to the first record.
 * Master names, sizes and resolved pointers lie in parallel vectors, so a change to one must be
 * made to the others; the pointers may be absent until the masters are resolved. From outside,
 * masters count from 1, because local index 0 is the file itself.
 */
#include "QRNShared/FileIO/QRNFile.h"

#include "Platform/Win32/Win32.h"
#include "QRNShared/FileIO/QRNFileInternal.h"
#include "QRNShared/FileIO/QRNRecordCompressor.h"
#include "QRNShared/FileIO/QRNRecordInflater.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

using namespace QRNFileInternal;

namespace QRNFileInternal {

// Takes the lowest byte first, the order in which a signature lies in a little-endian file:
// 0x50555247 gives 'G' (0x47), 'R', 'U', 'P'. Bytes outside printable ASCII become '?', so even a
// damaged signature can be shown as text.
void SignatureText(uint32_t signature, char (&out)[5]) {
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>(signature >> (8 * i));
    out[i] = c >= 32 && c < 127 ? c : '?';
  }
  out[4] = '\0';
}

// FormatMessageA returns 0 when it has no text for the code; the bare number is then written, so
// the buffer holds a message either way.
void SystemErrorText(uint32_t error, char* buffer, uint32_t size) {
  if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, error, 0, buffer, size, nullptr)) {
    std::snprintf(buffer, size, "error %u", error);
  }
}

// A folder of that name counts as no file. On failure the outputs are left untouched, so callers
// set them to 0 beforehand; a null output is skipped.
bool GetDiskFileInfo(const char* path, uint64_t* size, uint64_t* creationTime, uint64_t* lastWriteTime) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!path || !GetFileAttributesExA(path, GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return false;
  }
  // The high word is widened before the shift, as shifting a 32-bit value by 32 is undefined. High
  // 1 and low 0 give 4,294,967,296.
  if (size) *size = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  if (creationTime) {
    *creationTime = (uint64_t{data.ftCreationTime.dwHighDateTime} << 32) | data.ftCreationTime.dwLowDateTime;
  }
  if (lastWriteTime) {
    *lastWriteTime = (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
  }
  return true;
}

}  // namespace QRNFileInternal

namespace {

// If a conversion fails, the result keeps its zeros. FileTimeToLocalFileTime applies the
// daylight-saving setting in force now, not the one of the date converted.
SYSTEMTIME ToLocalSystemTime(uint64_t fileTime) {
  FILETIME utc{static_cast<DWORD>(fileTime), static_cast<DWORD>(fileTime >> 32)};
  FILETIME local{};
  SYSTEMTIME out{};
  if (FileTimeToLocalFileTime(&utc, &local)) FileTimeToSystemTime(&local, &out);
  return out;
}

}  // namespace

// ---- construction ------------------------------------------------------------------

QRNFile::QRNFile(const char* fileName, const char* folder) { SetNames(folder, fileName); }

// Folder comes first here, while the two-argument constructor takes the file name first; both are
// plain strings, so the compiler does not notice a swap. A failed open gives no warning and shows
// only in the error state.
QRNFile::QRNFile(const char* folder, const char* fileName, uint32_t bufferSize, bool write) {
  SetNames(folder, fileName);
  if (bufferSize) m_bufferSize = bufferSize;
  if (!OpenQRN(write, false)) return;
  if (m_fileSize > 0 && LoadHeader() != kErrorNone) {
    ReportWarning(WarningCategory::MasterFile, "File '%s' is not a valid QRN file.", m_name);
  }
  if (!CloseQRN()) ReportWarning(WarningCategory::MasterFile, "Could not close file '%s'.", m_name);
}

QRNFile::~QRNFile() {
  m_closing = true;
  // A save that was never closed must not replace its target now.
  if (m_targetStream) DiscardWrite();
  CloseQRN();
}

void QRNFile::DestroyFileList(std::span<QRNFile* const> files) {
  // The list still holds the old pointers afterwards, so it must be cleared or dropped by its
  // owner.
  for (QRNFile* file : files) delete file;
}

std::unique_ptr<QRNFile> QRNFile::OpenWorkingFile(bool failIfMissing) const {
  if (failIfMissing && !GetDiskFileInfo(m_path, nullptr, nullptr, nullptr)) return nullptr;
  // The constructor opens, reads the header and closes. The new object does not take over this
  // one's load index: it starts at 255, so its next form ID has FF as its top byte.
  return std::make_unique<QRNFile>(m_folder, m_name, 0, false);
}

// The pointer comparisons let a caller pass this object's own name or folder back in, since
// snprintf must not copy a buffer onto itself. The path is rebuilt from the two with no separator
// added, so the folder has to end in one.
void QRNFile::SetNames(const char* folder, const char* fileName) {
  if (fileName != m_name) std::snprintf(m_name, sizeof(m_name), "%s", fileName ? fileName : "");
  if (folder != m_folder) std::snprintf(m_folder, sizeof(m_folder), "%s", folder ? folder : "");
  std::snprintf(m_path, sizeof(m_path), "%s%s", m_folder, m_name);
}

// Zeroed first because GetDiskFileInfo leaves its outputs alone on failure; a missing file would
// otherwise keep the values of the last look.
void QRNFile::ExamineFileOnDisk() {
  m_diskFileSize = 0;
  m_creationTime = 0;
  m_lastWriteTime = 0;
  GetDiskFileInfo(m_path, &m_diskFileSize, &m_creationTime, &m_lastWriteTime);
}

SYSTEMTIME QRNFile::GetCreationTime() const { return ToLocalSystemTime(m_creationTime); }
SYSTEMTIME QRNFile::GetLastWriteTime() const { return ToLocalSystemTime(m_lastWriteTime); }

// ---- header ---------------------------------------------------------------------------

int32_t QRNFile::LoadHeader() {
  // A closed file is opened for reading here and stays open afterwards; closing it is up to the
  // caller.
  if (!m_stream && !OpenQRN(false, false)) return kErrorNotFound;
  Rewind(true);
  // An empty file counts as valid although the next test still answers kErrorNotOpen for it: it
  // has no foreign content that would have to be protected from overwriting.
  m_validHeader = m_fileSize == 0 || (m_hasHeader && m_header.m_signature == kQRN4);
  if (!m_hasHeader || m_header.m_signature != kQRN4) {
    Rewind(false);
    return kErrorNotOpen;
  }
  ReadHeaderRecordChunks();
  const uint32_t flags = m_header.m_flags;
  // Only the master, optimised and localised bits follow the file; selection, active and byte
  // order are kept. State 0x45 with file flags 0x80 gives (0x45 & ~0x91) | 0x80 = 0xC4.
  m_stateFlags = (m_stateFlags & ~kHeaderFlags) | (flags & kHeaderFlags);
  // Further header records (files merged by hand) are stepped over. Only
  // the walk of the records reports damage, so these reads are quiet.
  bool more = ReadHeaderAt(m_nextOffset, false);
  while (more && m_header.m_signature == kQRN4) more = ReadHeaderAt(m_nextOffset, false);
  m_hasGroups = more ? m_header.IsGroup() : m_nextOffset >= m_fileSize;  // a group follows, or nothing does
  // Looking ahead has overwritten m_header, so the cursor is put back on the header record.
  Rewind(true);
  return kErrorNone;
}

// Expects the cursor on the first sub-record of the header record. In refresh mode the masters,
// author and description in memory are passed over, since they are what is about to be written.
void QRNFile::ReadHeaderRecordChunks() {
  const bool refresh = s_headerRefresh;
  if (!refresh) {
    // Emptied before the walk, as MAST appends: a second read would otherwise list each master
    // twice.
    m_masterNames.clear();
    m_masterSizes.clear();
    m_resolvedMasters.clear();
    m_mastersResolved = false;
  }
  m_overrides.clear();
  m_nextStringID = 1;  // a header without INTV starts at 1
  // A provisional value, judged by the first sub-record; a HEDR of at least 12 bytes replaces it
  // below.
  m_version = GetChunkType() == kHEDR ? kHeaderVersion : kOldHeaderVersion;
  char text[kTextLimit];
  for (uint32_t type = GetChunkType(); type != 0; type = NextChunk() ? GetChunkType() : 0) {
    switch (type) {
      case kHEDR: {
        if (GetChunkSize() < 12) {
          ReportWarning(WarningCategory::MasterFile, "Header data of '%s' is %u bytes long, not 12.", m_name,
                        GetChunkSize());
          break;
        }
        // Three words, whole (a longer HEDR is reported and its first 12 bytes used).
        uint32_t words[3] = {};
        GetChunkUInt32Array(words, 3);
        const uint32_t versionBits = words[0];
        // Copies the bits rather than converting the number: 0x3F70A3D7 becomes 0.94.
        std::memcpy(&m_version, &versionBits, 4);
        m_recordCount = words[1];
        uint32_t next = words[2];
        // Object IDs below 0x800 are not handed out. With load index 2, a stored 0x01000005 has
        // the low part 5, is raised to 0x800 and becomes next form ID 0x02000800; the stored top
        // byte is dropped.
        if ((next & 0xFFFFFF) < kFirstFormID) next = kFirstFormID;
        m_nextFormID = (uint32_t{m_loadIndex} << 24) | (next & 0xFFFFFF);
        m_headerNextObjectID = next & 0xFFFFFF;
        break;
      }
      case kCNAM:
      case kSNAM:
        if (refresh) break;
        text[0] = '\0';
        GetChunkData(text, kTextLimit);
        // The text in the file need not end in a zero. The last buffer byte covers long texts; a
        // shorter one is ended at its own size, and an empty one is cleared.
        text[kTextLimit - 1] = '\0';
        if (GetChunkSize() == 0) text[0] = '\0';
        else if (GetChunkSize() < kTextLimit) text[GetChunkSize()] = '\0';
        (type == kCNAM ? m_author : m_description) = text;
        break;
      case kMAST:
        if (refresh) break;
        m_masterNames.emplace_back(reinterpret_cast<const char*>(GetChunkPointer()),
                                   strnlen(reinterpret_cast<const char*>(GetChunkPointer()), GetChunkSize()));
        // Keeps the sizes in step with the names. The DATA that follows a MAST fills in this
        // entry, and a master without DATA keeps 0.
        m_masterSizes.push_back(0);
        break;
      case kDATA:
        // DATA belongs to the last master read, so one that comes before the first MAST has
        // nowhere to go and is ignored.
        if (refresh || m_masterSizes.empty() || GetChunkSize() < 8) break;
        {
          const uint8_t* data = GetChunkPointer();
          const bool swap = NeedsByteSwap();
          // In the other byte order the 64-bit value is big-endian: high word first.
          const uint64_t first = QRNRecordBuffer::GetUInt32(data, swap);
          const uint64_t second = QRNRecordBuffer::GetUInt32(data + 4, swap);
          m_masterSizes.back() = swap ? (first << 32) | second : (second << 32) | first;
        }
        break;
      case kONAM: {
        // Whole IDs only: 10 bytes give 2, and the last 2 bytes are ignored.
        const uint32_t count = GetChunkSize() / 4;
        const uint8_t* data = GetChunkPointer();
        m_overrides.assign(count, 0);
        for (uint32_t i = 0; i < count; ++i) m_overrides[i] = QRNRecordBuffer::GetUInt32(data + 4 * i, NeedsByteSwap());
        break;
      }
      case kINTV:
        GetChunkDataUInt32(&m_nextStringID);
        break;
      default: break;
    }
  }
}

bool QRNFile::IsTooNew() const {
  // A comparison with NaN is false, so a damaged version number does not leave here but goes on to
  // the warning.
  if (m_version <= kHeaderVersion) return false;
  ReportWarning(WarningCategory::MasterFile, "File %s is a higher version than this EXE can load.", m_name);
  return true;
}

// ---- state ------------------------------------------------------------------------------

void QRNFile::SetSelected(bool selected) {
  // Only selecting is refused; clearing still works on an optimised file.
  if (selected && IsOptimized()) return;
  SetStateBit(kStateSelected, selected);
  if (!selected) SetStateBit(kStateActive, false);
}

// ---- masters ----------------------------------------------------------------------------

const char* QRNFile::GetMasterName(uint32_t index) const {
  return index >= 1 && index <= m_masterNames.size() ? m_masterNames[index - 1].c_str() : nullptr;
}

uint64_t QRNFile::GetMasterSize(uint32_t index) const {
  return index >= 1 && index <= m_masterSizes.size() ? m_masterSizes[index - 1] : 0;
}

bool QRNFile::HasMaster(const char* name) const {
  if (!name) return false;
  for (const std::string& master : m_masterNames) {
    if (strcasecmp(master.c_str(), name) == 0) return true;
  }
  return false;
}

void QRNFile::AddMaster(const char* name) {
  if (!name || !name[0] || strcasecmp(name, m_name) == 0 || HasMaster(name)) return;
  char path[520];
  std::snprintf(path, sizeof(path), "%s%s", m_folder, name);
  uint64_t size = 0;
  // If the file is missing, the size stays 0, the same value MastersChanged finds for a missing
  // file.
  GetDiskFileInfo(path, &size, nullptr, nullptr);
  m_masterNames.emplace_back(name);
  m_masterSizes.push_back(size);
  // The null keeps the positions equal; the new master has no file object until ResolveMasters
  // runs again.
  if (m_mastersResolved) m_resolvedMasters.push_back(nullptr);
}

// Does not look for duplicates or for this file's own name, unlike the overload taking a name.
void QRNFile::AddMaster(QRNFile* master) {
  if (!master) return;
  if (!m_mastersResolved) {
    // Pads the pointers up to the names already there. With two unresolved names the list becomes
    // null, null, and the new master lands third, at local index 3.
    m_resolvedMasters.assign(m_masterNames.size(), nullptr);
    m_mastersResolved = true;
  }
  m_masterNames.emplace_back(master->GetFileName());
  m_masterSizes.push_back(0);
  m_resolvedMasters.push_back(master);
}

bool QRNFile::AddLoadedMasters(std::span<QRNFile* const> files) {
  bool added = false;
  for (QRNFile* file : files) {
    if (!file || file == this || !file->GetStateFlag0() || HasMaster(file->GetFileName())) continue;
    // Another object may stand for the same data file. AddMaster would refuse its name silently,
    // and the result would then claim an addition that did not happen.
    if (strcasecmp(file->GetFileName(), m_name) == 0) continue;
    AddMaster(file->GetFileName());
    added = true;
  }
  return added;
}

// Masters behind the removed one move down: after removing 1 of 3, the old 2 and 3 answer to 1 and
// 2. Local indices held elsewhere are then out of date.
void QRNFile::RemoveMaster(uint32_t index) {
  if (index < 1 || index > m_masterNames.size()) return;
  m_masterNames.erase(m_masterNames.begin() + (index - 1));
  m_masterSizes.erase(m_masterSizes.begin() + (index - 1));
  // The pointers may be fewer than the names, or none at all before resolution.
  if (index <= m_resolvedMasters.size()) m_resolvedMasters.erase(m_resolvedMasters.begin() + (index - 1));
}

void QRNFile::ClearMasterList() {
  m_masterNames.clear();
  m_masterSizes.clear();
  m_resolvedMasters.clear();
  m_mastersResolved = false;
}

bool QRNFile::ResolveMasters(std::span<QRNFile* const> files, bool warn) {
  m_resolvedMasters.assign(m_masterNames.size(), nullptr);
  // Marks that resolving was done, not that it succeeded; missing masters stay null in the list.
  m_mastersResolved = true;
  bool all = true;
  for (size_t i = 0; i < m_masterNames.size(); ++i) {
    for (QRNFile* file : files) {
      if (file && strcasecmp(file->GetFileName(), m_masterNames[i].c_str()) == 0) {
        m_resolvedMasters[i] = file;
        break;
      }
    }
    if (m_resolvedMasters[i]) continue;
    all = false;
    bool reported = false;
    // A name listed twice fails the same way both times, so an equal name further up means the
    // warning has already been given.
    for (size_t j = 0; j < i; ++j) reported |= strcasecmp(m_masterNames[j].c_str(), m_masterNames[i].c_str()) == 0;
    if (warn && !reported) {
      ReportWarning(WarningCategory::MasterFile, "Missing Masterfile: %s", m_masterNames[i].c_str());
    }
  }
  return all;
}

bool QRNFile::MastersChanged() const {
  for (size_t i = 0; i < m_masterNames.size(); ++i) {
    char path[520];
    std::snprintf(path, sizeof(path), "%s%s", m_folder, m_masterNames[i].c_str());
    uint64_t size = 0;
    GetDiskFileInfo(path, &size, nullptr, nullptr);
    if (size != m_masterSizes[i]) return true;
  }
  return false;
}

QRNFile* QRNFile::GetFileByLocalIndex(uint32_t index) {
  if (index == 0) return this;
  return index <= m_resolvedMasters.size() ? m_resolvedMasters[index - 1] : nullptr;
}

// The 0 for an absent or null file is also the local index of this file itself, so a caller has to
// tell these cases apart.
uint32_t QRNFile::GetMasterLocalIndex(const QRNFile* file) const {
  for (size_t i = 0; file && i < m_resolvedMasters.size(); ++i) {
    if (m_resolvedMasters[i] == file) return static_cast<uint32_t>(i + 1);
  }
  return 0;
}

bool QRNFile::IsNameInFileList(const char* name, std::span<QRNFile* const> files) {
  if (!name) return false;
  for (QRNFile* file : files) {
    if (file && strcasecmp(file->GetFileName(), name) == 0) return true;
  }
  return false;
}

// ---- load order and form IDs ------------------------------------------------------------

void QRNFile::SetLoadIndex(uint8_t index) {
  m_loadIndex = index;
  // Only the top byte changes: index 3 turns 0x00000D62 into 0x03000D62.
  m_nextFormID = (uint32_t{index} << 24) | (m_nextFormID & 0xFFFFFF);
}

// Returns 0 when no ID is left. The ID is not registered here; a later search sees it as held only
// once a form is loaded under it or usedIDs reports it.
uint32_t QRNFile::AllocateFormID(const std::function<bool(uint32_t)>* usedIDs) {
  const uint32_t top = uint32_t{GetLoadIndex()} << 24;
  if (GetStateFlag0()) {
    // Master files: the first ID whose used bit is clear and that no loaded
    // form of this file holds; it carries the file's load index like every
    // form ID in memory.
    const auto taken = [&](uint32_t id) {
      // The two checks take different forms of the ID: usedIDs gets the bare 24 bits, the form
      // lookup the full ID with the load index on top.
      return (usedIDs && (*usedIDs)(id)) || QRNForm::LookupByID(top | id) != nullptr;
    };
    for (uint32_t tries = 0; tries < 0x1000000; ++tries) {
      // The counter moves to the next free ID before the current one is judged. With the counter
      // at 0x01000800 and 0x801 taken, it moves to 0x01000802 and 0x01000800 is returned if free;
      // if not, the next round tries 0x802. A network copy keeps the counter's own top byte, while
      // the ID returned carries the load index.
      const uint32_t current = m_nextFormID & 0xFFFFFF;
      uint32_t next = current + 1;
      while (next < 0x1000000 && taken(next)) ++next;
      if (next < 0x1000000) m_nextFormID = (m_mirroredFile ? (m_nextFormID & 0xFF000000) : top) | next;
      if (current >= kFirstFormID && !taken(current)) return top | current;
      // Master files do not wrap around: with nothing free above and the current ID unusable, the
      // search ends.
      if (next >= 0x1000000) return 0;
    }
    return 0;
  }
  // Other files: the next ID that no loaded form holds.
  for (uint32_t tries = 0; tries < 0x1000000; ++tries) {
    const uint32_t id = m_nextFormID;
    // The step stays within the low 24 bits, so 0x02FFFFFF goes to 0x02000000 and does not carry
    // into the load index.
    m_nextFormID = (id & 0xFF000000) | ((id + 1) & 0xFFFFFF);
    if (QRNForm::LookupByID(id) == nullptr) return id;
  }
  return 0;
}

void QRNFile::LowerNextFormID(uint32_t id) {
  // With the counter at 0x02000900, freeing 0x02000850 moves it back there, while 0x01000850
  // belongs to another file and is ignored. Going back is harmless to IDs in between, as
  // AllocateFormID passes over those that loaded forms hold.
  if (id != 0 && (id >> 24) == GetLoadIndex() && id < m_nextFormID && (id & 0xFFFFFF) >= kFirstFormID) {
    m_nextFormID = id;
  }
}

// ---- opening ------------------------------------------------------------------------------

bool QRNFile::OpenQRN(const char* folder, const char* fileName, bool write, bool takeOwnership) {
  SetNames(folder, fileName);
  return OpenQRN(write, takeOwnership);
}

// On failure the file is left closed, with the reason in the error state; whatever was open before
// has been released by then.
bool QRNFile::OpenQRN(bool write, bool takeOwnership) {
  if (m_targetStream) DiscardWrite();  // a save left open is dropped, never completed here
  ReleaseStreams();
  ClearCursor();
  if (takeOwnership) write = true;
  ExamineFileOnDisk();
  // Asked separately because ExamineFileOnDisk leaves size 0 for an empty file as well as for a
  // missing one, and an empty file may be opened.
  if (!GetDiskFileInfo(m_path, nullptr, nullptr, nullptr)) {
    m_errorState = kErrorNotFound;
    return false;
  }
  if (takeOwnership && m_mirroredFile && !TakeOwnership(m_path)) {
    m_errorState = kErrorAccessDenied;
    return false;
  }
  // Held locally until the checks are passed, so that an early return closes it and IsOpen stays
  // false.
  std::unique_ptr<QRNFileStream> stream(new QRNFileStream(m_bufferSize));
  if (!stream->Open(m_path, write ? QRNFileStream::Mode::OpenForWrite : QRNFileStream::Mode::Read)) {
    m_errorState = stream->GetLastSystemError() == ERROR_FILE_NOT_FOUND ? kErrorNotFound : kErrorAccessDenied;
    return false;
  }
  if (stream->GetSize() > 0xFFFFFFFFu) {
    // Offsets in the format are 32-bit.
    ReportWarning(WarningCategory::MasterFile, "File '%s' is larger than 4 GB and cannot be a data file.", m_name);
    m_errorState = kErrorNotOpen;
    return false;
  }
  m_stream = std::move(stream);
  m_fileSize = static_cast<uint32_t>(m_stream->GetSize());
  m_writing = write;
  m_writingGroups = false;
  m_writeFailed = false;
  m_errorState = kErrorNone;
  // A file shorter than one record header, or one starting with neither form of the signature,
  // keeps the byte order set before.
  if (!write && m_fileSize >= QRNRecordHeader::kSize) {
    // Byte order: native when the file starts with "QRN4", the other one when
    // it does after reversing the header's fields.
    uint8_t bytes[QRNRecordHeader::kSize];
    if (m_stream->Read(bytes, sizeof(bytes)) == sizeof(bytes)) {
      if (QRNRecordBuffer::GetUInt32(bytes, false) == kQRN4) {
        SetNativeByteOrder(true);
      } else if (QRNRecordBuffer::GetUInt32(bytes, true) == kQRN4) {
        SetNativeByteOrder(false);
      }
    }
  }
  // Reading takes the version from the header record; a file opened for
  // update keeps the version it was read with, so a header rewrite keeps it.
  if (!write) {
    // Has to follow the byte-order test, since the header's numbers are read according to it. Only
    // the old version is set here; the number inside HEDR is taken by LoadHeader.
    Rewind(true);
    if (GetChunkType() != kHEDR) m_version = kOldHeaderVersion;
  }
  return true;
}
