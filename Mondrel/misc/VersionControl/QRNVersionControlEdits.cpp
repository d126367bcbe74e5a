// QRNVersionControl: inserting, replacing and removing records in the mapped
// file, with the open groups' sizes and the header counts kept right.
#include "Mondrel/misc/VersionControl/QRNVersionControl.h"

#include <cstring>

#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/World/QRNChildCell.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include <algorithm>
#include "QXMain/MessageHandler.h"

// Uses memmove because source and target usually overlap. It checks no bounds and leaves
// m_usedSize alone: the caller makes sure both ranges lie inside the mapping and adjusts the used
// size and the stored offsets itself.
void QRNVersionControl::MoveData(uint32_t from, uint32_t to, uint32_t count) {
  if (count == 0 || from == to) return;
  SetStatusBarText(3, "Moving Data...");
  std::memmove(m_view + to, m_view + from, count);
  m_dirty = true;
  SetStatusBarText(3, "Moving Data...Done");
}

// Offsets are moved only when they lie strictly after at. After an insert at 1000, a cursor at
// 1000 stays and now names the new record, while one at 1001 or later moves along. Callers that
// need an offset equal to the boundary to move pass the boundary minus one. kNoOffset is a marker,
// not a position, so it is never shifted.
void QRNVersionControl::ShiftPointers(int32_t delta, uint32_t at) {
  for (uint32_t* pointer : {&m_cursor, &m_previous, &m_lastWorldRecord, &m_lastCellRecord, &m_lastTopicRecord}) {
    if (*pointer != kNoOffset && *pointer > at) *pointer = uint32_t(int64_t(*pointer) + delta);
  }
  for (OpenGroup& group : m_openGroups) {
    if (group.offset > at) group.offset = uint32_t(int64_t(group.offset) + delta);
  }
}

// The sizes in m_openGroups are working copies; edits change those, and this call puts them into
// the view. The list is emptied even when write is false, so after it the enclosing groups are
// unknown until a new walk through the file collects them again.
void QRNVersionControl::WriteOpenGroupHeaders(bool write) {
  if (m_view == nullptr || m_file == nullptr || !m_file->HasGroups()) return;
  if (write) {
    for (const OpenGroup& group : m_openGroups) {
      // A group whose header would reach past the used end is not written.
      if (uint64_t(group.offset) + kHeaderSize <= m_usedSize) WriteHeader(m_view + group.offset, group.header);
    }
  }
  m_openGroups.clear();
}

// Puts one record, or one bare group header, at the given place and enlarges every group in
// m_openGroups by its length. Those groups must therefore be exactly the ones that enclose the
// place. Only their copies grow here; the caller still has to call WriteOpenGroupHeaders.
bool QRNVersionControl::InsertRecord(const uint8_t* record, uint8_t* at) {
  if (m_view == nullptr || record == nullptr || !m_open) return false;
  const QRNRecordHeader header = ReadHeader(record);
  // A group's m_dataSize counts its own header and its members, a record's counts only the data
  // after the header. So a group contributes just kHeaderSize, and a record with 100 data bytes
  // contributes 100 + kHeaderSize.
  const uint64_t length = header.IsGroup() ? kHeaderSize : uint64_t(header.m_dataSize) + kHeaderSize;
  if (length > m_bufferSize) {
    ReportWarning(WarningCategory::Forms, "Form (%08X) exceeds maximum size.", header.m_formID);
    return false;
  }
  // Kept as an offset because the view may be at another address after ExpandFileMap; from here on
  // addresses are built from m_view again.
  uint32_t offset = OffsetOf(at);
  if (offset == kNoOffset || offset > m_usedSize) return false;
  // The comparison is >=, so an insert that would fill the mapping exactly also expands it first.
  if (uint64_t(m_usedSize) + length >= m_mappedSize && !ExpandFileMap()) return false;
  ShiftPointers(int32_t(length), offset);
  if (offset != m_usedSize) MoveData(offset, uint32_t(offset + length), m_usedSize - offset);
  std::memcpy(m_view + offset, record, size_t(length));
  m_dirty = true;
  // Raised only after the move, whose byte count is taken from the old used size.
  m_usedSize += uint32_t(length);
  for (OpenGroup& group : m_openGroups) {
    const uint64_t members = uint64_t(group.offset) + kHeaderSize;
    const uint64_t end = uint64_t(group.offset) + group.header.m_dataSize;
    // An offset equal to end is accepted, since that appends to the group: with a group at 1000 of
    // size 500, an insert at 1500 gives no warning and one at 1501 does. The warning does not stop
    // the insert, and the size is changed either way.
    if (!m_rebuildingGroups && (offset < members || offset > end)) {
      ReportWarning(WarningCategory::Forms,
                    "Form insert at offset %i beyond the end of group at offset %i is changing that group's size. "
                    "File may be corrupt.",
                    int(offset), int(group.offset));
    }
    group.header.m_dataSize += uint32_t(length);
  }
  // Group headers pass through here too, so they raise the record count like any record.
  if (m_file != nullptr) m_file->SetRecordCount(m_file->GetRecordCount() + 1);
  WriteRecordCount();
  return true;
}

// Walks on from at to the form's place, creates the groups that are missing there and inserts the
// record held in the record buffer. The form must have been saved to that buffer beforehand, and
// m_openGroups must already describe the groups around at.
bool QRNVersionControl::InsertForm(QRNForm* form, uint8_t* at) {
  if (m_view == nullptr || form == nullptr || m_file == nullptr || !m_file->HasGroups() || at == nullptr) return false;
  // The record saved last (the form's save into the record buffer).
  const uint8_t* record = QRNRecordBuffer::GetData();
  if (record == nullptr || QRNRecordBuffer::GetLength() < kHeaderSize) return false;
  // 2. From at: records of earlier types and groups the form does not belong in are passed.
  m_cursor = OffsetOf(at);
  uint8_t* header = GetCursor();
  while (header != nullptr) {
    const QRNRecordHeader current = ReadHeader(header);
    if (current.IsGroup()) {
      PopGroupsEndingAt(m_cursor);
      // A group the form belongs in is entered and remembered, so that the search goes on among
      // its members and its size grows with the insert.
      if (form->IsInTopGroup(&current, true, true)) {
        m_openGroups.push_back({current, m_cursor});
        header = NextRecord();
        continue;
      }
      // A group the form neither belongs in nor precedes is passed as a whole, members included.
      if (!form->PrecedesGroup(&current)) {
        header = SkipGroup();
        continue;
      }
      break;
    }
    QRNForm* other = FormOfRecord(header);
    // A record for which no form is found cannot be compared by type, so it is passed over.
    if (other == nullptr || other->FormTypeBelow(form)) {
      header = NextRecord();
      continue;
    }
    break;
  }
  // Running off the end of the file means appending at the used end.
  uint32_t point = header != nullptr ? OffsetOf(header) : m_usedSize;
  // Groups that end at the point and that the form does not belong in are left.
  while (!m_openGroups.empty() &&
         uint64_t(m_openGroups.back().offset) + m_openGroups.back().header.m_dataSize <= point &&
         !form->IsInTopGroup(&m_openGroups.back().header, true, true)) {
    m_openGroups.pop_back();
  }
  // 3. The groups the form needs, made empty at the point.
  for (int guard = 0; guard < 8; ++guard) {
    if (!m_openGroups.empty() && form->IsInTopGroup(&m_openGroups.back().header, false, true)) break;
    QRNRecordHeader group;
    group.m_signature = QRNRecordHeader::kGroupSignature;
    form->FillTopGroupHeader(&group, m_openGroups.empty() ? nullptr : &m_openGroups.back().header);
    // Set a second time so that the signature holds whatever FillTopGroupHeader wrote into the
    // header.
    group.m_signature = QRNRecordHeader::kGroupSignature;
    // An empty group is as large as its own header. Members are added by the later InsertRecord
    // calls: an outer group with one new inner group stands at 2 * kHeaderSize before the record
    // itself goes in.
    group.m_dataSize = kHeaderSize;
    uint8_t bytes[kHeaderSize];
    group.Encode(bytes, Swapped());
    if (!InsertRecord(bytes, m_view + point)) return false;
    // Pushed only after its insert, because InsertRecord enlarges all open groups and would
    // otherwise count this header twice.
    m_openGroups.push_back({group, point});
    point += kHeaderSize;
  }
  // The buffer may have moved with an expansion: it is the record buffer, not the view.
  const bool inserted = InsertRecord(QRNRecordBuffer::GetData(), m_view + point);
  WriteOpenGroupHeaders(true);
  return inserted;
}

// Overwrites one record in place, moving everything behind it when the length differs. The record
// count stays as it is. All groups in m_openGroups take the difference, so they must be the ones
// around the old record.
bool QRNVersionControl::ReplaceRecord(const uint8_t* record, uint8_t* old) {
  if (m_view == nullptr || record == nullptr || !m_open) return false;
  uint32_t offset = OffsetOf(old);
  if (offset == kNoOffset || uint64_t(offset) + kHeaderSize > m_usedSize) return false;
  const QRNRecordHeader newHeader = ReadHeader(record);
  const QRNRecordHeader oldHeader = ReadHeader(old);
  const uint64_t newLength = uint64_t(newHeader.m_dataSize) + kHeaderSize;
  const uint64_t oldLength = uint64_t(oldHeader.m_dataSize) + kHeaderSize;
  if (uint64_t(offset) + oldLength > m_usedSize) return false;
  const int64_t delta = int64_t(newLength) - int64_t(oldLength);
  if (delta > int64_t(m_bufferSize)) {
    ReportWarning(WarningCategory::Forms, "Form (%08X) delta exceeds maximum size.", newHeader.m_formID);
    return false;
  }
  if (delta > 0 && uint64_t(m_usedSize) + uint64_t(delta) >= m_mappedSize && !ExpandFileMap()) return false;
  // With equal lengths nothing moves and no group size changes, so the open groups are dropped
  // without being written.
  if (delta == 0) {
    std::memcpy(m_view + offset, record, size_t(newLength));
    m_dirty = true;
    if (m_file != nullptr && m_file->HasGroups()) m_openGroups.clear();
    return true;
  }
  const uint32_t oldEnd = uint32_t(offset + oldLength);
  const uint32_t newEnd = uint32_t(offset + newLength);
  // For example, with used size 5000, mapping 8192, oldEnd 1100 and delta -20, the count is 3900 +
  // 20: bytes 1100 to 5019 go to 1080 to 4999, and the used end becomes 4980.
  uint64_t count = m_usedSize - oldEnd;
  // A shrinking record carries the spare bytes after the used end down, never past the mapping.
  if (delta < 0) count = std::min<uint64_t>(count + uint64_t(-delta), m_mappedSize - oldEnd);
  // The tail has to move before the copy; a longer record would otherwise overwrite the start of
  // the next one.
  MoveData(oldEnd, newEnd, uint32_t(count));
  std::memcpy(m_view + offset, record, size_t(newLength));
  m_dirty = true;
  m_usedSize = uint32_t(int64_t(m_usedSize) + delta);
  // oldEnd - 1 makes an offset exactly at oldEnd, the start of the next record, move as well,
  // while the replaced record's own offset stays.
  ShiftPointers(int32_t(delta), oldEnd - 1);
  for (OpenGroup& group : m_openGroups) group.header.m_dataSize = uint32_t(int64_t(group.header.m_dataSize) + delta);
  WriteOpenGroupHeaders(true);
  return true;
}

// Measures the record at the offset together with the records and groups that IsChildRunOf assigns
// to its type. With updateCounts it also changes m_file, releasing form IDs and lowering the
// record count, so it must be called that way only once for a run that is really being removed.
uint32_t QRNVersionControl::RunLength(uint32_t at, bool updateCounts, uint32_t* headers) {
  const QRNRecordHeader first = ReadHeader(m_view + at);
  const uint8_t type = first.IsGroup() ? uint8_t(kFormTypeGRUP) : QRNForm::GetFormTypeFromCode(first.m_signature);
  uint64_t offset = at;
  uint32_t count = 0;
  bool firstStep = true;
  while (offset + kHeaderSize <= m_usedSize) {
    // The first record is exempt from the child test, since it is the parent of the run.
    if (!firstStep && !IsChildRunOf(m_view + offset, type)) break;
    const QRNRecordHeader header = ReadHeader(m_view + offset);
    // The header's record count counts groups too.
    if (updateCounts && m_file != nullptr) {
      if (!header.IsGroup()) {
        const uint32_t id = ToLoadedID(header.m_formID);
        // The top byte of a loaded ID is the load index. With load index 2, 02000ABC is released,
        // whereas 00001234 belongs to another file and is left alone.
        if ((id >> 24) == m_file->GetLoadIndex()) m_file->ReleaseFormID(id);
      }
      if (m_file->GetRecordCount() > 0) m_file->SetRecordCount(m_file->GetRecordCount() - 1);
    }
    ++count;
    // Stepping only over a group's header leads into its members, which are then tested and
    // counted one by one.
    offset += header.IsGroup() ? kHeaderSize : uint64_t(header.m_dataSize) + kHeaderSize;
    firstStep = false;
    // A group removed on its own is only its header (the empty-group removal).
    if (type == kFormTypeGRUP) break;
  }
  if (offset > m_usedSize) offset = m_usedSize;
  if (headers != nullptr) *headers = count;
  return uint32_t(offset - at);
}

// Removes a record with its child run, or a single group header. With updateCounts false only
// bytes and offsets change: group sizes, the record count and the next object ID are left, and the
// open groups stay listed.
bool QRNVersionControl::RemoveRecord(uint8_t* at, bool updateCounts) {
  if (m_view == nullptr || !m_open) return false;
  const uint32_t offset = OffsetOf(at);
  if (offset == kNoOffset || uint64_t(offset) + kHeaderSize > m_usedSize) return false;
  // Must come before the move, because it reads the headers that the move overwrites.
  const uint32_t run = RunLength(offset, updateCounts, nullptr);
  if (run == 0) return false;
  uint64_t carry = run;
  if (run > m_bufferSize) {
    ReportWarning(WarningCategory::Forms, "Form removal exceeds maximum size. File may end in uninitialized data.");
    carry = m_bufferSize;
  }
  const uint64_t count = std::min<uint64_t>(uint64_t(m_usedSize) - (offset + run) + carry, m_mappedSize - (offset + run));
  MoveData(offset + run, offset, uint32_t(count));
  m_usedSize -= run;
  // An offset equal to the removed position stays and now names whatever followed the run.
  ShiftPointers(-int32_t(run), offset);
  if (!updateCounts) return true;
  // The smaller value is subtracted so that the unsigned size stops at zero: a size of 40 less a
  // run of 60 gives 0 and does not wrap round.
  for (OpenGroup& group : m_openGroups) group.header.m_dataSize -= std::min(run, group.header.m_dataSize);
  WriteOpenGroupHeaders(true);
  WriteRecordCount();
  WriteNextObjectID();
  return true;
}

// Swaps a form's whole run, the record and its children, for a prepared block, or inserts the
// block if the form is not found. recordCountChange is the number of headers in the new block, not
// the net difference, because the old run's headers are subtracted here. The block is copied after
// the data has moved, so it must lie outside the view.
bool QRNVersionControl::ReplaceFormRun(QRNForm* form, const uint8_t* block, uint32_t length,
                                       int32_t recordCountChange) {
  if (m_view == nullptr || !m_open || form == nullptr || block == nullptr || length == 0) return false;
  Rewind();
  uint8_t* found = FindForm(form);
  uint32_t point = 0;
  int64_t delta = 0;
  uint32_t oldHeaders = 0;
  if (found != nullptr) {
    point = OffsetOf(found);
    // Called without updating counts, so the size checks below can still fail with the file's
    // counts and form IDs untouched.
    const uint32_t oldRun = RunLength(point, false, &oldHeaders);
    delta = int64_t(length) - int64_t(oldRun);
    if (delta > int64_t(m_bufferSize)) {
      ReportWarning(WarningCategory::Forms, "Form (%08X) delta exceeds maximum size.", form->GetFormID());
      return false;
    }
    if (delta > 0 && uint64_t(m_usedSize) + uint64_t(delta) >= m_mappedSize && !ExpandFileMap()) return false;
    if (delta != 0) {
      const uint32_t oldEnd = point + oldRun;
      uint64_t count = m_usedSize - oldEnd;
      if (delta < 0) count = std::min<uint64_t>(count + uint64_t(-delta), m_mappedSize - oldEnd);
      MoveData(oldEnd, uint32_t(point + length), uint32_t(count));
      m_usedSize = uint32_t(int64_t(m_usedSize) + delta);
      ShiftPointers(int32_t(delta), oldEnd - 1);
    }
  } else {
    uint8_t* insert = FindInsertPoint(form);
    point = OffsetOf(insert);
    // Without a usable insert point the block goes to the end of the used data.
    if (point == kNoOffset) point = m_usedSize;
    if (length > m_bufferSize) {
      ReportWarning(WarningCategory::Forms, "Form (%08X) exceeds maximum size.", form->GetFormID());
      return false;
    }
    if (uint64_t(m_usedSize) + length >= m_mappedSize && !ExpandFileMap()) return false;
    MoveData(point, point + length, m_usedSize - point);
    m_usedSize += length;
    ShiftPointers(int32_t(length), point);
    delta = length;
  }
  std::memcpy(m_view + point, block, length);
  m_dirty = true;
  for (OpenGroup& group : m_openGroups) group.header.m_dataSize = uint32_t(int64_t(group.header.m_dataSize) + delta);
  WriteOpenGroupHeaders(true);
  // The run's records and groups leave the count only now that it is replaced.
  if (m_file != nullptr) {
    // With 500 records, an old run of 12 headers and a recordCountChange of 15, the result is 503.
    // The min and max keep the count from going below zero.
    const int64_t count = int64_t(m_file->GetRecordCount()) - std::min<int64_t>(oldHeaders, m_file->GetRecordCount());
    m_file->SetRecordCount(uint32_t(std::max<int64_t>(0, count + recordCountChange)));
  }
  WriteRecordCount();
  return true;
}

namespace {

// The cell a reference, landscape or navmesh lives in; null for other forms.
QRNForm* ParentCellOf(QRNForm* form) {
  const auto* child = dynamic_cast<const QRNChildCell*>(form);
  return child != nullptr ? static_cast<QRNForm*>(child->GetChildCell()) : nullptr;
}

// Frees the record buffer on every way out of CheckInForm, early failures included. The form has
// to be saved into the buffer again before each call.
struct RecordBufferRelease {
  ~RecordBufferRelease() { QRNForm::FreeRecordBuffer(); }
};

}  // namespace

// Brings the master in line with the form saved in the record buffer. A deleted form is normally
// removed, an existing record is replaced, and a new one is inserted, under its cell or topic if
// it has one. The parent must already be in the master, otherwise the call warns and fails.
bool QRNVersionControl::CheckInForm(QRNForm* form) {
  RecordBufferRelease release;
  if (!m_open || m_view == nullptr || form == nullptr || m_file == nullptr) return false;
  const uint8_t* record = QRNRecordBuffer::GetData();
  if (record == nullptr || QRNRecordBuffer::GetLength() < kHeaderSize) return false;
  uint8_t* found = FindForm(form);
  // A deleted form leaves the master, unless it overrides a form of another
  // master of this one (then its deleted record is what the master keeps).
  if (form->IsDeleted()) {
    QRNFile* first = form->GetFile(0);
    QRNFile* owner = form->GetOwningMasterFile();
    const bool overridesOther = m_file->GetMasterCount() > 0 && first != owner;
    // A deleted form that the master does not hold counts as done.
    if (!overridesOther) return found == nullptr || RemoveRecord(found, true);
  }
  const uint8_t type = form->GetFormType();
  if (QRNForm* cell = ParentCellOf(form)) {
    // Read after FindForm(form), so it is the last cell record noted up to that search. Replacing
    // in place needs that cell to be the form's present one and the innermost group to suit the
    // form.
    const uint32_t lastCell = m_lastCellRecord;
    if (found != nullptr && lastCell != kNoOffset && FormOfRecord(AtOffset(lastCell)) == cell &&
        (m_openGroups.empty() || form->IsInTopGroup(&m_openGroups.back().header, false, true))) {
      return ReplaceRecord(QRNRecordBuffer::GetData(), found);
    }
    if (found != nullptr) {
      // The form stands under another cell or in an unsuitable group, so its record is taken out
      // and inserted anew below.
      if (!RemoveRecord(found, true)) return false;
      // The removal emptied the open groups, so the search for the cell has to start from the top
      // to collect them again.
      Rewind();
    }
    uint8_t* cellRecord = FindForm(cell);
    if (cellRecord == nullptr) {
      ReportWarning(WarningCategory::Cells, "Check in the cell '%s' (%08X) before checking in form '%s' (%08X).",
                    cell->GetFormEditorID(), cell->GetFormID(), form->GetFormEditorID(), form->GetFormID());
      return false;
    }
    // The search for the place starts right behind the cell's record; InsertForm then finds or
    // creates the child groups from there.
    const uint64_t after = uint64_t(OffsetOf(cellRecord)) + StepLength(OffsetOf(cellRecord));
    return InsertForm(form, m_view + std::min<uint64_t>(after, m_usedSize));
  }
  if (found != nullptr) return ReplaceRecord(QRNRecordBuffer::GetData(), found);
  if (type == kFormTypeINFO) {
    // A new topic info goes under its topic, after the infos there.
    auto* info = dynamic_cast<QRNTopicInfo*>(form);
    QRNForm* topic = info != nullptr ? static_cast<QRNForm*>(info->GetTopic()) : nullptr;
    uint8_t* topicRecord = topic != nullptr ? FindForm(topic) : nullptr;
    if (topicRecord == nullptr) {
      ReportWarning(WarningCategory::Dialogue,
                    "Check in the Dialogue Topic %s (%08X) before checking in Topic Info (%08X) \"%s\".",
                    topic != nullptr ? topic->GetFormEditorID() : "", topic != nullptr ? topic->GetFormID() : 0u,
                    form->GetFormID(), form->GetFormEditorID());
      return false;
    }
    const uint64_t after = uint64_t(OffsetOf(topicRecord)) + StepLength(OffsetOf(topicRecord));
    return InsertForm(form, m_view + std::min<uint64_t>(after, m_usedSize));
  }
  return InsertForm(form, FindInsertPoint(form));
}

// Calls visit for each sub-record with its code, its start, the length of its header and the
// length of its payload, so the payload begins at start + headerLength. False can come after some
// visits were already made, so a caller must discard what it gathered. Groups and compressed
// records are refused before the first visit.
bool QRNVersionControl::ForEachSubRecord(const uint8_t* bytes, uint32_t used, bool swapped, uint32_t at,
                                         const std::function<void(uint32_t, const uint8_t*, uint64_t, uint64_t)>& visit) {
  constexpr uint32_t kChunkHeader = QRNRecordBuffer::kChunkHeaderSize;
  const QRNRecordHeader header = QRNRecordHeader::Decode(bytes + at, swapped);
  const uint64_t end = uint64_t(at) + kHeaderSize + header.m_dataSize;
  if (header.IsGroup() || (header.m_flags & QRNFile::kRecordFlagCompressed) != 0 || end > used) return false;
  const uint8_t* data = bytes + at + kHeaderSize;
  const uint32_t size = header.m_dataSize;
  uint64_t position = 0;
  while (position + kChunkHeader <= size) {
    uint32_t code = QRNRecordBuffer::GetUInt32(data + position, swapped);
    uint64_t length = QRNRecordBuffer::GetUInt16(data + position + 4, swapped);
    uint64_t headerLength = kChunkHeader;
    // A payload too long for the 16-bit length is preceded by an XXXX sub-record holding the real
    // length in 32 bits. Both count as one: 6 bytes of header, 4 of length and 6 of the real
    // header give a headerLength of 16, so a payload of 70000 advances the position by 70016. The
    // real header's own 16-bit length is ignored.
    if (code == QRNRecordBuffer::kXXXX && length == 4 && position + 2 * kChunkHeader + 4 <= size) {
      length = QRNRecordBuffer::GetUInt32(data + position + kChunkHeader, swapped);
      code = QRNRecordBuffer::GetUInt32(data + position + kChunkHeader + 4, swapped);
      headerLength = 2 * kChunkHeader + 4;
    }
    if (position + headerLength + length > size) return false;
    visit(code, data + position, headerLength, length);
    position += headerLength + length;
  }
  // Left-over bytes too few for another header also make the walk fail.
  return position == size;
}

// Builds a changed copy in record and leaves bytes untouched. Every sub-record with the code is
// dropped and a single one made from payload takes its place, before the first sub-record named by
// before, or at the end if that is 0 or absent. An empty payload only removes. When the result is
// false, record is incomplete.
bool QRNVersionControl::RewriteSubRecord(const uint8_t* bytes, uint32_t used, bool swapped, uint32_t at, uint32_t code,
                                         const std::vector<uint8_t>& payload, uint32_t before,
                                         const std::function<void(uint32_t, uint8_t*, uint64_t)>& adjust,
                                         std::vector<uint8_t>& record) {
  constexpr uint32_t kChunkHeader = QRNRecordBuffer::kChunkHeaderSize;
  // The new sub-record, with the large-size escape from 64 KB on.
  std::vector<uint8_t> chunk(2 * kChunkHeader + 4);
  if (payload.size() >= QRNRecordBuffer::kLargeChunkSize) {
    QRNRecordBuffer::PutUInt32(chunk.data(), QRNRecordBuffer::kXXXX, swapped);
    QRNRecordBuffer::PutUInt16(chunk.data() + 4, 4, swapped);
    QRNRecordBuffer::PutUInt32(chunk.data() + kChunkHeader, uint32_t(payload.size()), swapped);
    QRNRecordBuffer::PutUInt32(chunk.data() + kChunkHeader + 4, code, swapped);
    QRNRecordBuffer::PutUInt16(chunk.data() + 2 * kChunkHeader + 2, 0, swapped);
  } else {
    chunk.resize(kChunkHeader);
    QRNRecordBuffer::PutUInt32(chunk.data(), code, swapped);
    QRNRecordBuffer::PutUInt16(chunk.data() + 4, uint16_t(payload.size()), swapped);
  }
  chunk.insert(chunk.end(), payload.begin(), payload.end());
  record.assign(bytes + at, bytes + at + kHeaderSize);
  bool placed = false;
  const bool whole = ForEachSubRecord(bytes, used, swapped, at,
                                      [&](uint32_t each, const uint8_t* sub, uint64_t headerLength, uint64_t length) {
                                        // Tested ahead of the drop below, so passing the same
                                        // value for before and code puts the new sub-record where
                                        // the old one stood.
                                        if (!placed && before != 0 && each == before) {
                                          if (!payload.empty()) record.insert(record.end(), chunk.begin(), chunk.end());
                                          placed = true;
                                        }
                                        if (each == code) return;
                                        // Kept as an index, because the insert may reallocate the
                                        // vector.
                                        const size_t start = record.size();
                                        record.insert(record.end(), sub, sub + headerLength + length);
                                        if (adjust) adjust(each, record.data() + start + headerLength, length);
                                      });
  if (!whole) return false;
  if (!placed && !payload.empty()) record.insert(record.end(), chunk.begin(), chunk.end());
  QRNRecordHeader header = QRNRecordHeader::Decode(bytes + at, swapped);
  // The size is known only now, so the header copied at the start is encoded over with the new
  // one.
  header.m_dataSize = uint32_t(record.size() - kHeaderSize);
  header.Encode(record.data(), swapped);
  return true;
}

// Extends the list of overridden forms in the file's header record, which starts at offset 0. IDs
// already listed keep their order and none is removed; only missing ones are appended. A file
// without masters needs no list and succeeds at once.
bool QRNVersionControl::CheckInFileHeader(const std::vector<QRNForm*>& forms) {
  constexpr uint32_t kINTV = MakeChunkID("INTV");
  if (!m_open || m_view == nullptr || m_file == nullptr) return false;
  if (m_file->GetMasterCount() == 0) return true;
  // The list as the master holds it now, then the forms it gains.
  std::vector<uint32_t> owned;
  const bool swapped = Swapped();
  const bool read = ForEachSubRecord(m_view, m_usedSize, swapped, 0,
                                     [&](uint32_t code, const uint8_t* sub, uint64_t headerLength, uint64_t length) {
                                       if (code != kONAM) return;
                                       for (uint64_t i = 0; i + 4 <= length; i += 4) {
                                         owned.push_back(QRNRecordBuffer::GetUInt32(sub + headerLength + i, swapped));
                                       }
                                     });
  if (!read) return false;
  m_file->CollectOverriddenForms(forms);
  for (uint32_t id : m_file->GetOverrideList()) {
    if (std::find(owned.begin(), owned.end(), id) == owned.end()) owned.push_back(id);
  }
  std::vector<uint8_t> payload(owned.size() * 4);
  for (size_t i = 0; i < owned.size(); ++i) QRNRecordBuffer::PutUInt32(payload.data() + i * 4, owned[i], Swapped());
  std::vector<uint8_t> record;
  if (!RewriteSubRecord(m_view, m_usedSize, Swapped(), 0, kONAM, payload, kINTV, nullptr, record)) return false;
  // The header record stands in no group.
  m_openGroups.clear();
  return ReplaceRecord(record.data(), m_view);
}
