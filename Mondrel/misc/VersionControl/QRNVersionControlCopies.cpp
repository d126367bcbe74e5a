// QRNVersionControl: the derived copies of a master (main-world land only,
// without visible-distant groups, in the other byte order, load-optimised).
//
// Every copy reads this editor's mapped copy of the master and builds the new
// file in memory; its groups are closed where the source groups they copy end,
// so whatever a copy does not change comes out byte for byte. The finished
// bytes go to "<output>.tmp", which takes the output's name only when it is
// whole on disk.
//
// The load-optimised layout, which the game's reader follows:
// - a marker is a 24-byte "TOFT" record header with data size 0, flags 0 and,
//   in its form-ID field, the offset in the copy of the part it stands for;
// - after the persistent data a "TOFT" header whose data size is the byte
//   count of the voice parts of the topic infos, those parts, a "TOFT" header
//   with the byte count of the script parts, those parts, then the cell runs
//   (every reader steps into a TOFT as into a group, so the file walks
//   record by record);
// - an info part is the info's record header (data size that of the part)
//   followed by its moved sub-records; a run of exterior or temporary cell
//   groups of a world is preceded by a copy of the world-children group
//   header whose size covers the run.
#include "Mondrel/misc/VersionControl/QRNVersionControl.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/VersionControl/VersionControlReports.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32File.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kMainWorldID = 0x3C;
constexpr uint32_t kLargeBufferSize = 209715200;  // byte order and optimised copies
constexpr uint32_t kHeaderFlagOptimized = QRNFile::kHeaderFlagOptimized;

uint32_t Code(const char (&text)[5]) { return MakeChunkID(text); }

// Writes bytes to path + ".tmp" and renames it to path; on any failure
// nothing of either name is left (reported with the system error).
bool WriteWholeFile(const std::string& path, const uint8_t* bytes, uint32_t size) {
  const std::string temp = path + ".tmp";
  HANDLE file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    ReportWarning(WarningCategory::Default, "Failed to create temp copy file with error %i.", int(GetLastError()));
    return false;
  }
  bool written = true;
  for (uint32_t done = 0; written && done < size;) {
    const DWORD chunk = size - done > (1u << 24) ? (1u << 24) : DWORD(size - done);
    DWORD count = 0;
    written = WriteFile(file, bytes + done, chunk, &count, nullptr) && count == chunk;
    done += chunk;
  }
  written = written && FlushFileBuffers(file);
  const DWORD error = written ? 0 : GetLastError();
  CloseHandle(file);
  if (!written) {
    DeleteFileA(temp.c_str());
    ReportWarning(WarningCategory::Default, "Failed to write the copy \"%s\" with error %i; no file was made.",
                  path.c_str(), int(error));
    return false;
  }
  if (!MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD moveError = GetLastError();
    DeleteFileA(temp.c_str());
    ReportWarning(WarningCategory::Default, "Failed to move the copy to \"%s\" with error %i; no file was made.",
                  path.c_str(), int(moveError));
    return false;
  }
  return true;
}

// The sub-record classes of a topic info's split.
bool IsVoiceChunk(uint32_t code) {
  return code == Code("TRDT") || code == Code("NAM1") || code == Code("NAM2") || code == Code("NAM3") ||
         code == Code("SNAM") || code == Code("LNAM") || code == Code("NEXT");
}

bool IsScriptChunk(uint32_t code) {
  return code == Code("SCDA") || code == Code("SCRO") || code == Code("SCRV") || code == Code("SCVR") ||
         code == Code("SLSD") || code == Code("QNAM");
}

}  // namespace

// ---- the copy target ---------------------------------------------------------------

bool QRNVersionControl::CopyTarget::Append(const void* data, uint32_t count) {
  if (failed || uint64_t(size) + count > capacity) {
    if (!failed) {
      ReportWarning(WarningCategory::Default, "The copy does not fit its %i MB buffer; no file was made.",
                    int(capacity >> 20));
    }
    failed = true;
    return false;
  }
  std::memcpy(bytes.get() + size, data, count);
  size += count;
  return true;
}

void QRNVersionControl::CopyTarget::AppendHeader(const QRNRecordHeader& header) {
  uint8_t encoded[kHeaderSize];
  header.Encode(encoded, swapped);
  Append(encoded, kHeaderSize);
}

void QRNVersionControl::CopyTarget::PutHeader(uint32_t position, const QRNRecordHeader& header) {
  if (uint64_t(position) + kHeaderSize > size) return;
  header.Encode(bytes.get() + position, swapped);
}

void QRNVersionControl::CloseGroups(CopyTarget& target, uint32_t position, uint64_t sourcePosition, bool force) {
  while (!target.groups.empty() && (force || target.groups.back().sourceEnd <= sourcePosition)) {
    CopyTarget::Group group = target.groups.back();
    target.groups.pop_back();
    if (position < group.position) {
      ReportWarning(WarningCategory::Forms,
                    "Trying to close group with invalid length.\r\nGroup offset: %i\tFORM offset: %i.",
                    int(group.position), int(position));
      group.header.m_dataSize = kHeaderSize;
    } else {
      group.header.m_dataSize = position - group.position;
    }
    target.PutHeader(group.position, group.header);
  }
}

// ---- the common start and end ------------------------------------------------------

namespace {

std::string CopyPathOf(const QRNFile* file, const char* suffix) {
  std::string stem = file->GetFileName();
  const size_t dot = stem.rfind('.');
  if (dot != std::string::npos) stem.resize(dot);
  return std::string(file->GetFolder()) + stem + suffix;
}

}  // namespace

bool QRNVersionControl::BeginCopy(const char* status, CopyTarget& target, uint32_t bufferSize, bool swapped) {
  if (m_view == nullptr || m_file == nullptr || m_usedSize < kHeaderSize) return false;
  SetStatusBarText(2, status);
  SetStatusBarText(2, "Sorting file...Creating temp data...");
  const uint64_t capacity = std::min<uint64_t>(uint64_t(m_usedSize) + bufferSize, 0xFFFFFFFFull);
  target.bytes.reset(new (std::nothrow) uint8_t[capacity]);
  if (target.bytes == nullptr) {
    ReportWarning(WarningCategory::Default, "Failed to create buffer for new file.");
    return false;
  }
  target.capacity = uint32_t(capacity);
  target.size = 0;
  target.swapped = swapped;
  target.failed = false;
  target.groups.clear();
  SetStatusBarText(2, "Creating Copy...");
  return true;
}

bool QRNVersionControl::FinishCopy(CopyTarget& target, const std::string& path) {
  CloseGroups(target, target.size, ~0ull, true);
  if (target.failed) return false;
  if (!WriteWholeFile(path, target.bytes.get(), target.size)) return false;
  SetStatusBarText(2, "Creating Copy...Done!");
  return true;
}

bool QRNVersionControl::CopySourceBytes(CopyTarget& target, uint32_t offset, uint64_t length) {
  if (uint64_t(offset) + length > m_usedSize) {
    ReportWarning(WarningCategory::Forms, "Form at offset %i has an invalid length.", int(offset));
    target.failed = true;
    return false;
  }
  return target.Append(m_view + offset, uint32_t(length));
}

void QRNVersionControl::OpenCopiedGroup(CopyTarget& target, QRNRecordHeader header, uint32_t sourceOffset) {
  const uint64_t sourceEnd = uint64_t(sourceOffset) + header.m_dataSize;
  target.groups.push_back({header, target.size, sourceEnd});
  target.AppendHeader(header);
}

// ---- main world land -------------------------------------------------------------------

bool QRNVersionControl::CreateLandOnlyCopy() {
  if (m_view == nullptr || m_file == nullptr) return false;
  VersionControlReports::SuppressBoxes suppress;
  const uint32_t world = Code("WRLD");
  bool hasMainWorld = false;
  for (uint8_t* header = Rewind(); header != nullptr && !hasMainWorld; header = NextRecord()) {
    const QRNRecordHeader record = ReadHeader(header);
    hasMainWorld = !record.IsGroup() && record.m_signature == world && (record.m_formID & 0xFFFFFF) == kMainWorldID;
  }
  if (!hasMainWorld) {
    ReportWarning(WarningCategory::MasterFile, "Master file %s has no main world (%08X); no land copy was made.",
                  m_file->GetFileName(), kMainWorldID);
    return false;
  }
  CopyTarget target;
  if (!BeginCopy("Creating temporary file copy...", target, kDefaultBufferSize, Swapped())) return false;
  CopySourceBytes(target, 0, StepLength(0));
  VersionControlReports::Progress progress("Creating Copy...%i%%");
  bool content = false;
  uint32_t childrenStart = 0;
  uint32_t childrenSize = 0;
  uint8_t* header = Rewind();
  header = header != nullptr ? NextRecord() : nullptr;
  while (header != nullptr && !target.failed) {
    const uint32_t at = OffsetOf(header);
    const QRNRecordHeader record = ReadHeader(header);
    if (content) {
      // The main world's content ends at the next world or top group.
      if ((record.IsGroup() && record.GetGroupType() == 0) || (!record.IsGroup() && record.m_signature == world)) break;
      CloseGroups(target, target.size, at, false);
      progress.Show(at - childrenStart, childrenSize);
      if (record.IsGroup()) {
        const uint32_t type = record.GetGroupType();
        if (type == 1 || type == 4 || type == 5 || type == 6 || type == 9) {
          OpenCopiedGroup(target, record, at);
        } else if (type == 8) {
          header = SkipGroup();
          continue;
        }
        header = NextRecord();
        continue;
      }
      if (record.m_signature == Code("CELL") || record.m_signature == Code("LAND")) {
        CopySourceBytes(target, at, StepLength(at));
      }
      header = NextRecord();
      continue;
    }
    if (record.IsGroup()) {
      if (record.GetGroupType() == 0 && record.GetGroupLabel() == world) {
        OpenCopiedGroup(target, record, at);
        header = NextRecord();
      } else {
        header = SkipGroup();
      }
      continue;
    }
    if (record.m_signature == world && (record.m_formID & 0xFFFFFF) == kMainWorldID) {
      CopySourceBytes(target, at, StepLength(at));
      header = NextRecord();
      if (header != nullptr) {
        const QRNRecordHeader children = ReadHeader(header);
        if (children.IsGroup() && children.GetGroupType() == 1) {
          childrenStart = OffsetOf(header);
          childrenSize = children.m_dataSize;
          OpenCopiedGroup(target, children, childrenStart);
          header = NextRecord();
        }
      }
      content = true;
      continue;
    }
    header = NextRecord();
  }
  Rewind();
  return FinishCopy(target, CopyPathOf(m_file, "IlvarisLand.qdm"));
}

// ---- visible distant groups ------------------------------------------------------------

bool QRNVersionControl::RemoveDistantGroups() {
  if (m_view == nullptr || m_file == nullptr) return false;
  VersionControlReports::SuppressBoxes suppress;
  CopyTarget target;
  if (!BeginCopy("Creating file copy...", target, kDefaultBufferSize, Swapped())) return false;
  CopySourceBytes(target, 0, StepLength(0));
  VersionControlReports::Progress progress("Removing distant groups...%i%%");
  uint32_t visited = 0;
  uint8_t* header = Rewind();
  for (header = header != nullptr ? NextRecord() : nullptr; header != nullptr && !target.failed;
       header = NextRecord()) {
    progress.Show(++visited, m_file->GetRecordCount());
    const uint32_t at = OffsetOf(header);
    QRNRecordHeader record = ReadHeader(header);
    if (!record.IsGroup()) {
      CloseGroups(target, target.size, at, false);
      CopySourceBytes(target, at, StepLength(at));
      continue;
    }
    const bool distant = record.GetGroupType() == 10;
    if (distant) record.m_formID = 9;  // the group type
    // A temporary group straight after another of the same cell joins it.
    if (record.GetGroupType() == 9 && !target.groups.empty()) {
      CopyTarget::Group& open = target.groups.back();
      if (open.header.GetGroupType() == 9 && open.header.GetGroupLabel() == record.GetGroupLabel() &&
          open.sourceEnd == at) {
        open.sourceEnd = uint64_t(at) + record.m_dataSize;
        continue;
      }
    }
    CloseGroups(target, target.size, at, false);
    const uint32_t sourceSize = record.m_dataSize;
    if (distant) record.m_dataSize = 0xFFFFFFFFu;  // set when the group is closed
    target.groups.push_back({record, target.size, uint64_t(at) + sourceSize});
    target.AppendHeader(record);
  }
  Rewind();
  return FinishCopy(target, CopyPathOf(m_file, "NO_VD.qdm"));
}

// ---- other byte order -------------------------------------------------------------------

bool QRNVersionControl::ConvertByteOrder() {
  if (m_view == nullptr || m_file == nullptr) return false;
  if (!m_file->IsNativeByteOrder()) return true;  // already in the console's order
  VersionControlReports::SuppressBoxes suppress;
  CopyTarget target;
  if (!BeginCopy("Creating file copy...", target, kLargeBufferSize, true)) return false;
  SetStatusBarText(2, "Converting data...");
  // Landscapes read their data from the master itself: the exclusive hold is
  // let go while the copy is made (it only reads; the master is never written).
  MasterHoldRelease release(*this);
  const ByteSwappedSaveScope swappedSave(true);
  m_file->BuildHeaderRecord();
  target.Append(QRNRecordBuffer::GetData(), QRNRecordBuffer::GetLength());
  QRNRecordBuffer::Free();
  VersionControlReports::Progress progress("Converting data...%i%%");
  uint8_t* header = Rewind();
  for (header = header != nullptr ? NextRecord() : nullptr; header != nullptr && !target.failed;
       header = NextRecord()) {
    const uint32_t at = OffsetOf(header);
    progress.Show(at, m_usedSize);
    const QRNRecordHeader record = ReadHeader(header);
    CloseGroups(target, target.size, at, false);
    if (record.IsGroup()) {
      OpenCopiedGroup(target, record, at);
      continue;
    }
    QRNForm* form = FormOfRecord(header);
    if (form == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Failed to find form (%08X).", record.m_formID);
      Rewind();
      return false;
    }
    if (form->IsDeleted()) {
      // A deleted record is its header alone.
      QRNRecordHeader deleted = record;
      deleted.m_dataSize = 0;
      target.AppendHeader(deleted);
      continue;
    }
    // A landscape whose data is not in memory is loaded for its save only.
    QRNObjectLAND* land = form->GetFormType() == kFormTypeLAND ? static_cast<QRNObjectLAND*>(form) : nullptr;
    const bool loadedHere = land != nullptr && !land->IsDataLoaded() && land->LoadData(false, false);
    form->SaveData();
    if (QRNRecordBuffer::IsOpen() && QRNRecordBuffer::GetLength() >= kHeaderSize) {
      target.Append(QRNRecordBuffer::GetData(), QRNRecordBuffer::GetLength());
    } else {
      ReportWarning(WarningCategory::MasterFile, "Failed to convert form (%08X): it built no record.",
                    record.m_formID);
      QRNRecordBuffer::Free();
      if (loadedHere) land->UnloadData();
      Rewind();
      return false;
    }
    QRNRecordBuffer::Free();
    if (loadedHere) land->UnloadData();
  }
  Rewind();
  // The cell offset tables are counted in the converted file.
  CloseGroups(target, target.size, ~0ull, true);
  UpdateCopiedWorldOffsets(target);
  if (!FinishCopy(target, CopyPathOf(m_file, "ENDIAN.qdm"))) return false;
  SetStatusBarText(2, "Converting data...Done!");
  return true;
}

// ---- load-optimised copy ------------------------------------------------------------------

namespace {

// A part the optimised copy writes after the persistent data, and the marker
// that stands in its place.
struct MovedPart {
  uint32_t marker = 0;       // position of the marker in the copy
  uint32_t source = 0;       // source offset of a cell run
  uint32_t size = 0;         // its bytes
  std::vector<uint8_t> bytes;  // an info part (header included)
  bool hasWorldHeader = false;
  QRNRecordHeader worldHeader;  // the world-children group the run belongs to
};

}  // namespace

QRNVersionControl::InfoSplit QRNVersionControl::SplitTopicInfo(uint32_t offset, std::vector<uint8_t>& kept,
                                                              std::vector<uint8_t>& moved, bool& voice) const {
  const QRNRecordHeader record = ReadHeader(m_view + offset);
  voice = false;
  kept.clear();
  moved.clear();
  // A compressed info cannot be split without inflating it: copied whole.
  if ((record.m_flags & QRNFile::kRecordFlagCompressed) != 0) return InfoSplit::Whole;
  const uint8_t* data = m_view + offset + kHeaderSize;
  const uint32_t size = record.m_dataSize;
  enum class Script { None, Kept, Dropping } script = Script::None;
  for (uint32_t at = 0; at < size;) {
    // A sub-record (with the "XXXX" that gives a large one its size).
    uint32_t start = at;
    if (size - at < 6) return InfoSplit::Damaged;
    uint32_t code = QRNRecordBuffer::GetUInt32(data + at, Swapped());
    uint32_t length = QRNRecordBuffer::GetUInt16(data + at + 4, Swapped());
    if (code == QRNRecordBuffer::kXXXX) {
      if (length != 4 || size - at < 10 + 6) return InfoSplit::Damaged;
      const uint32_t large = QRNRecordBuffer::GetUInt32(data + at + 6, Swapped());
      at += 10;
      code = QRNRecordBuffer::GetUInt32(data + at, Swapped());
      length = large;
    }
    if (uint64_t(at) + 6 + length > size) return InfoSplit::Damaged;
    at += 6 + length;
    const uint8_t* bytes = data + start;
    const uint32_t count = at - start;
    uint32_t nextCode = 0;
    if (size - at >= 6) nextCode = QRNRecordBuffer::GetUInt32(data + at, Swapped());
    if (code == Code("SCHR")) {
      if (nextCode == Code("SCDA")) {
        script = Script::Kept;
        moved.insert(moved.end(), bytes, bytes + count);
      } else {
        script = Script::Dropping;  // dropped with the script data after it
      }
      continue;
    }
    if (IsScriptChunk(code) && script != Script::None) {
      if (script == Script::Kept) moved.insert(moved.end(), bytes, bytes + count);
      continue;
    }
    if (script == Script::Kept) script = Script::None;
    if (IsVoiceChunk(code)) {
      if (code == Code("NEXT")) script = Script::None;
      voice = voice || QRNTopicInfo::IsVoiceTemporaryChunk(code);
      moved.insert(moved.end(), bytes, bytes + count);
      continue;
    }
    kept.insert(kept.end(), bytes, bytes + count);
  }
  return InfoSplit::Split;
}

bool QRNVersionControl::CreateOptimizedCopy() {
  if (m_view == nullptr || m_file == nullptr) return false;
  VersionControlReports::SuppressBoxes suppress;
  CopyTarget target;
  if (!BeginCopy("Creating file copy...", target, kLargeBufferSize, Swapped())) return false;
  // The header record, marked as an optimised file.
  QRNRecordHeader fileHeader = ReadHeader(m_view);
  const uint32_t headerLength = uint32_t(StepLength(0));
  CopySourceBytes(target, 0, headerLength);
  fileHeader.m_flags |= kHeaderFlagOptimized;
  target.PutHeader(0, fileHeader);

  const auto appendMarker = [&target]() {
    const uint32_t position = target.size;
    QRNRecordHeader marker;
    marker.m_signature = kToftSignature;
    target.AppendHeader(marker);
    return position;
  };
  std::vector<MovedPart> voiceParts;
  std::vector<MovedPart> scriptParts;
  std::vector<MovedPart> cellRuns;
  // The world-children group the cell runs found now belong to (none in an interior cell).
  bool inWorldChildren = false;
  QRNRecordHeader worldChildren;
  uint64_t worldChildrenEnd = 0;

  VersionControlReports::Progress persistent("Copying persistent data...%i%%");
  std::vector<uint8_t> kept;
  std::vector<uint8_t> moved;
  uint8_t* header = Rewind();
  header = header != nullptr ? NextRecord() : nullptr;
  while (header != nullptr && !target.failed) {
    const uint32_t at = OffsetOf(header);
    persistent.Show(at, m_usedSize);
    QRNRecordHeader record = ReadHeader(header);
    CloseGroups(target, target.size, at, false);
    if (inWorldChildren && at >= worldChildrenEnd) inWorldChildren = false;
    if (record.IsGroup()) {
      const int groupClass = GetGroupClass(header);
      if (groupClass == 1) {
        record.m_stamp = 0;
        if (record.GetGroupType() == 1) {
          inWorldChildren = true;
          worldChildren = record;
          worldChildrenEnd = uint64_t(at) + record.m_dataSize;
        }
        OpenCopiedGroup(target, record, at);
        header = NextRecord();
        continue;
      }
      if (groupClass == 2) {
        // The run of consecutive exterior or temporary groups: a marker now, the bytes in the cell pass.
        MovedPart run;
        run.marker = appendMarker();
        run.source = at;
        uint64_t end = at;
        uint8_t* next = header;
        // A run never leaves the group that holds it.
        const uint64_t limit = target.groups.empty() ? m_usedSize : target.groups.back().sourceEnd;
        while (next != nullptr && end < limit && OffsetOf(next) == end && GetGroupClass(next) == 2) {
          end += ReadHeader(next).m_dataSize;
          next = SkipGroup();
        }
        run.size = uint32_t(end - at);
        run.hasWorldHeader = inWorldChildren;
        run.worldHeader = worldChildren;
        if (uint64_t(at) + run.size > m_usedSize) {
          ReportWarning(WarningCategory::Forms, "Form Group at offset %i has an invalid length.", int(at));
          target.failed = true;
          break;
        }
        cellRuns.push_back(std::move(run));
        header = next;
        continue;
      }
      // Other groups whole, with their stamp cleared.
      const uint32_t position = target.size;
      if (CopySourceBytes(target, at, record.m_dataSize)) {
        record.m_stamp = 0;
        target.PutHeader(position, record);
      }
      header = SkipGroup();
      continue;
    }
    if (record.m_signature == Code("INFO")) {
      bool voice = false;
      const InfoSplit split = SplitTopicInfo(at, kept, moved, voice);
      if (split == InfoSplit::Damaged) {
        ReportWarning(WarningCategory::Forms,
                      "Topic info (%08X) has a sub-record running past its record; it is copied whole.",
                      record.m_formID);
      } else if (split == InfoSplit::Split && !moved.empty()) {
        QRNRecordHeader info = record;
        info.m_dataSize = uint32_t(kept.size());
        target.AppendHeader(info);
        target.Append(kept.data(), uint32_t(kept.size()));
        MovedPart part;
        part.marker = appendMarker();
        part.bytes.resize(kHeaderSize);
        info.m_dataSize = uint32_t(moved.size());
        info.Encode(part.bytes.data(), target.swapped);
        part.bytes.insert(part.bytes.end(), moved.begin(), moved.end());
        part.size = uint32_t(part.bytes.size());
        (voice ? voiceParts : scriptParts).push_back(std::move(part));
        header = NextRecord();
        continue;
      }
    }
    CopySourceBytes(target, at, StepLength(at));
    header = NextRecord();
  }
  Rewind();
  CloseGroups(target, target.size, ~0ull, true);
  if (target.failed) return false;
  const uint32_t persistentSize = target.size;

  // The info parts: the voice list, then the script list, each held by a
  // "TOFT" header whose data size is the list's byte count (a reader steps
  // into a TOFT as into a group).
  const auto placeAt = [&target](uint32_t marker, uint32_t offset) {
    QRNRecordHeader header;
    header.m_signature = kToftSignature;
    header.m_formID = offset;
    target.PutHeader(marker, header);
  };
  const auto closeList = [&target](uint32_t at) {
    QRNRecordHeader header;
    header.m_signature = kToftSignature;
    header.m_dataSize = target.size - at - kHeaderSize;
    if (!target.failed) target.PutHeader(at, header);
  };
  const uint32_t voiceList = appendMarker();
  VersionControlReports::Progress infos("Copying temp info data...%i%%");
  const uint64_t infoTotal = voiceParts.size() + scriptParts.size();
  uint64_t infoDone = 0;
  for (MovedPart& part : voiceParts) {
    infos.Show(++infoDone, infoTotal);
    placeAt(part.marker, target.size);
    target.Append(part.bytes.data(), part.size);
  }
  closeList(voiceList);
  const uint32_t scriptList = appendMarker();
  for (MovedPart& part : scriptParts) {
    infos.Show(++infoDone, infoTotal);
    placeAt(part.marker, target.size);
    target.Append(part.bytes.data(), part.size);
  }
  closeList(scriptList);
  // The cell runs, each after a copy of its world-children header.
  VersionControlReports::Progress cells("Copying temp cell data...%i%%");
  for (size_t i = 0; i < cellRuns.size() && !target.failed; ++i) {
    cells.Show(i + 1, cellRuns.size());
    const MovedPart& run = cellRuns[i];
    placeAt(run.marker, target.size);
    if (run.hasWorldHeader) {
      QRNRecordHeader children = run.worldHeader;
      children.m_dataSize = kHeaderSize + run.size;
      target.AppendHeader(children);
    }
    CopySourceBytes(target, run.source, run.size);
  }
  if (target.failed) return false;
  SortCopiedChildGroups(target);
  const uint32_t voiceSize = QRNRecordHeader::Decode(target.bytes.get() + voiceList, target.swapped).m_dataSize;
  ReportWarning(WarningCategory::InGame, "Persistent size: %i MB\tVoice Data size: %i MB", int(persistentSize >> 20),
                int(voiceSize >> 20));
  return FinishCopy(target, CopyPathOf(m_file, "OPT.qdm"));
}

void QRNVersionControl::SortCopiedChildGroups(CopyTarget& target) {
  // The copy's child groups, found by a walk that steps into every marker
  // and list holder as into a group.
  std::vector<uint32_t> groups;
  for (uint64_t at = 0; at + kHeaderSize <= target.size;) {
    const QRNRecordHeader header = QRNRecordHeader::Decode(target.bytes.get() + at, target.swapped);
    if (header.IsGroup()) {
      if (header.GetGroupType() == 8 || header.GetGroupType() == 9) groups.push_back(uint32_t(at));
      at += kHeaderSize;
    } else if (header.m_signature == kToftSignature) {
      at += kHeaderSize;
    } else {
      at += kHeaderSize + uint64_t(header.m_dataSize);
    }
  }
  // The sort of the in-place editor, on the copy's bytes.
  QRNVersionControl sorter(m_file);
  sorter.m_view = target.bytes.get();
  sorter.m_usedSize = target.size;
  sorter.m_mappedSize = target.capacity;
  for (uint32_t group : groups) sorter.SortChildGroup(sorter.m_view + group);
  sorter.m_view = nullptr;
  sorter.m_file = nullptr;
}
