// QRNVersionControl: reading the mapped headers, the header record's
// counts, the structure check at open and the cursor with its searches.
#include "Mondrel/misc/VersionControl/QRNVersionControl.h"

#include <cstring>

#include "Mondrel/misc/DataDialog/FileDetailsList.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXMain/MessageHandler.h"

namespace {


uint32_t Swap32(uint32_t value) { return __builtin_bswap32(value); }

bool IsReferenceType(uint8_t type) { return type >= kFormTypeREFR && type <= 70; }

}  // namespace

// Without a file the bytes are taken as they stand, so a missing m_file reads as native order.
bool QRNVersionControl::Swapped() const { return m_file != nullptr && m_file->NeedsByteSwap(); }

// Copies through memcpy because the offsets need not be multiples of four (the header record's
// fields start at 30, 34 and 38). Nothing is bounds-checked here: the view must be mapped and
// offset + 4 must lie inside it.
uint32_t QRNVersionControl::ReadU32(uint32_t offset) const {
  uint32_t value = 0;
  std::memcpy(&value, m_view + offset, 4);
  return Swapped() ? Swap32(value) : value;
}

// Marks the view dirty even when the value is the one already there, so the header-record writers
// compare first.
void QRNVersionControl::WriteU32(uint32_t offset, uint32_t value) {
  if (Swapped()) value = Swap32(value);
  std::memcpy(m_view + offset, &value, 4);
  m_dirty = true;
}

// Bounded by the used size, whereas OffsetOf is bounded by the mapped size. A pointer into the
// spare bytes after the last record therefore still has an offset, but that offset gives null
// here.
uint8_t* QRNVersionControl::AtOffset(uint32_t offset) const {
  if (m_view == nullptr || offset == kNoOffset || offset >= m_usedSize) return nullptr;
  return m_view + offset;
}

uint32_t QRNVersionControl::OffsetOf(const uint8_t* header) const {
  if (m_view == nullptr || header == nullptr || header < m_view || header >= m_view + m_mappedSize) return kNoOffset;
  return uint32_t(header - m_view);
}

// The result is a decoded copy in native order; changes to it reach the file only through
// WriteHeader.
QRNRecordHeader QRNVersionControl::ReadHeader(const uint8_t* header) const {
  return QRNRecordHeader::Decode(header, Swapped());
}

void QRNVersionControl::WriteHeader(uint8_t* at, const QRNRecordHeader& header) {
  header.Encode(at, Swapped());
  m_dirty = true;
}

// A group's size counts its header and its content, so the step is the header alone and the walk
// goes into the group: a group of size 5000 steps 24, a record with 100 data bytes steps 124. The
// sum is 64-bit so that a huge damaged size cannot wrap round to a small step.
uint64_t QRNVersionControl::StepLength(uint32_t offset) const {
  const QRNRecordHeader header = ReadHeader(m_view + offset);
  return header.IsGroup() ? kHeaderSize : uint64_t(header.m_dataSize) + kHeaderSize;
}

// The walks use this as their test that a step landed on a header and not in the middle of some
// data.
bool QRNVersionControl::IsKnownType(uint32_t code) {
  return code == QRNRecordHeader::kGroupSignature || code == kToftSignature || QRNForm::GetFormTypeFromCode(code) != kFormTypeNONE;
}

// The top byte of a stored ID indexes the file's own master list. With two masters, 01000ABC
// belongs to the second one, and if that has load index 5 the result is 05000ABC. An index at or
// past the master count, or a master that is not found, takes this file's own load index.
uint32_t QRNVersionControl::ToLoadedID(uint32_t storedID) const {
  if (m_file == nullptr) return storedID;
  const uint32_t index = storedID >> 24;
  uint8_t load = m_file->GetLoadIndex();
  if (index < m_file->GetMasterCount()) {
    QRNFile* master = m_file->GetFileByLocalIndex(index + 1);
    if (master != nullptr) load = master->GetLoadIndex();
  }
  if (load == QRNFile::kNoLoadIndex) return storedID;
  return (uint32_t(load) << 24) | (storedID & 0xFFFFFF);
}

// A group's form-ID field holds its group type, so looking it up as an ID could hit an unrelated
// form.
QRNForm* QRNVersionControl::FormOfRecord(const uint8_t* header) const {
  const QRNRecordHeader record = ReadHeader(header);
  if (record.IsGroup()) return nullptr;
  return QRNForm::LookupByID(ToLoadedID(record.m_formID));
}

// Checks one level only: groups are stepped over whole, and their content is not looked at. Each
// pass moves at least one header length and never beyond end, so the loop finishes exactly at end;
// an empty range passes.
bool QRNVersionControl::CheckStructure(uint32_t begin, uint32_t end) const {
  const char* name = m_file != nullptr ? m_file->GetFileName() : "";
  uint32_t offset = begin;
  while (offset < end) {
    if (end - offset < kHeaderSize) {
      ReportWarning(WarningCategory::MasterFile,
                    "Master file %s is truncated or damaged: the header at offset %u runs past the end. It cannot be "
                    "edited in place.",
                    name, offset);
      return false;
    }
    const QRNRecordHeader header = ReadHeader(m_view + offset);
    if (!IsKnownType(header.m_signature) || (offset == 0 && header.m_signature != MakeChunkID("QRN4"))) {
      ReportWarning(WarningCategory::MasterFile,
                    "Master file %s is damaged: the data at offset %u is not a record or group. It cannot be edited "
                    "in place.",
                    name, offset);
      return false;
    }
    if (header.IsGroup()) {
      // A group's size includes its own 24 bytes, so anything smaller is impossible. Comparing
      // with end - offset avoids an addition that could overflow.
      if (header.m_dataSize < kHeaderSize || header.m_dataSize > end - offset) {
        ReportWarning(WarningCategory::MasterFile,
                      "Master file %s is truncated or damaged: the group at offset %u has an invalid length. It "
                      "cannot be edited in place.",
                      name, offset);
        return false;
      }
      // Inside a group the repair tools of the file-details window mend
      // what is wrong; only what lies past the end cannot be mended.
      offset += header.m_dataSize;
    } else {
      // The subtraction cannot go below zero, because a full header was found to fit at the top of
      // the loop.
      if (header.m_dataSize > end - offset - kHeaderSize) {
        ReportWarning(WarningCategory::MasterFile,
                      "Master file %s is truncated or damaged: the record at offset %u runs past the end of its group "
                      "or the file. It cannot be edited in place.",
                      name, offset);
        return false;
      }
      offset += kHeaderSize + header.m_dataSize;
    }
  }
  return true;
}

// ---- header record ---------------------------------------------------------------

void QRNVersionControl::WriteRecordCount() {
  // The header record's first sub-record starts at 24 with a 6-byte prefix; its version is at 30,
  // the record count at 34 and the next object ID at 38, which ends at 42. Each field is written
  // only if it differs, so an unchanged file does not become dirty.
  if (m_view == nullptr || m_file == nullptr || m_usedSize < 42 || ReadU32(24) != kHedrSignature) return;
  if (ReadU32(34) != m_file->GetRecordCount()) WriteU32(34, m_file->GetRecordCount());
  if (ReadU32(30) != QRNFile::kHeaderVersionBits) WriteU32(30, QRNFile::kHeaderVersionBits);
}

void QRNVersionControl::WriteNextObjectID() {
  if (m_view == nullptr || m_file == nullptr || m_usedSize < 42 || ReadU32(24) != kHedrSignature) return;
  // The file index is cut off and only the low 24 bits are stored: 05000ABC is written as 000ABC.
  const uint32_t next = m_file->GetNextFormID() & 0xFFFFFF;
  if (ReadU32(38) != next) WriteU32(38, next);
  if (ReadU32(30) != QRNFile::kHeaderVersionBits) WriteU32(30, QRNFile::kHeaderVersionBits);
}

// Moves the cursor through the whole file and leaves it at the end. Only record headers are
// rewritten, and no size changes, so the walk stays valid while it edits.
void QRNVersionControl::ShiftFileIndices(int32_t delta) {
  if (m_view == nullptr || delta == 0) return;
  for (uint8_t* header = Rewind(); header != nullptr; header = NextRecord()) {
    QRNRecordHeader record = ReadHeader(header);
    // Groups keep their type and markers an offset in the form-ID field, so shifting its top byte
    // would corrupt them. The record at offset 0 is the file header.
    if (record.IsGroup() || record.m_signature == kToftSignature || OffsetOf(header) == 0) continue;
    int32_t index = int32_t(record.m_formID >> 24) + delta;
    // The index must fit one byte, so it is clamped: 1 with a delta of -3 becomes 0, not a wrapped
    // 254.
    if (index < 0) index = 0;
    if (index > 255) index = 255;
    record.m_formID = (uint32_t(index) << 24) | (record.m_formID & 0xFFFFFF);
    WriteHeader(header, record);
  }
}

// ---- cursor ------------------------------------------------------------------------

uint8_t* QRNVersionControl::Rewind() {
  // Also forgets the open groups and the last world, cell and topic, which describe one walk and
  // would be stale in the next.
  m_cursor = m_view != nullptr ? 0 : kNoOffset;
  m_previous = kNoOffset;
  m_lastWorldRecord = m_lastCellRecord = m_lastTopicRecord = kNoOffset;
  m_openGroups.clear();
  return GetCursor();
}

// Steps into groups and past records. Once null is returned the cursor is unset, and later calls
// give null too until a rewind or a search places it again. A filter other than 0 ends the walk at
// the first type beyond the one wanted, which relies on the file being in form-type order.
uint8_t* QRNVersionControl::NextRecord(uint8_t filterFormType) {
  if (m_view == nullptr || m_cursor == kNoOffset) return nullptr;
  m_previous = m_cursor;
  if (m_cursor >= m_usedSize) {
    m_cursor = kNoOffset;
    return nullptr;
  }
  const uint64_t next = uint64_t(m_cursor) + StepLength(m_cursor);
  // With 1000 used bytes, a record at 900 with 76 data bytes ends at 1000 and the walk stops
  // quietly; with 80 it would end at 1004 and is reported.
  if (next >= m_usedSize) {
    // At the used end the spare bytes end the walk without a warning; past it the length was wrong.
    if (next > m_usedSize) {
      ReportWarning(WarningCategory::Forms, "Form at offset %i has an invalid length.", int(m_previous));
    }
    m_cursor = kNoOffset;
    return nullptr;
  }
  if (next + kHeaderSize > m_usedSize) {
    ReportWarning(WarningCategory::Forms, "Form at offset %i has an invalid length.", int(m_previous));
    m_cursor = kNoOffset;
    return nullptr;
  }
  m_cursor = uint32_t(next);
  const QRNRecordHeader header = ReadHeader(m_view + m_cursor);
  if (!IsKnownType(header.m_signature)) {
    ReportWarning(WarningCategory::Forms, "Form at offset %i has an invalid length.", int(m_previous));
    m_cursor = kNoOffset;
    return nullptr;
  }
  if (filterFormType != 0) {
    const uint8_t type = header.IsGroup() ? uint8_t(kFormTypeGRUP) : QRNForm::GetFormTypeFromCode(header.m_signature);
    if (type > filterFormType) {
      bool family = false;
      // Some higher types lie nested among the wanted ones and must not end the walk: a search for
      // topics has to pass the infos between them.
      if (filterFormType >= kFormTypeCELL && filterFormType <= kFormTypeINFO) {
        if (filterFormType == kFormTypeCELL || filterFormType == kFormTypeWRLD || filterFormType == kFormTypeTLOD) {
          family = QRNWorldSpace::IsWorldChildFormType(type);
        } else if (filterFormType == kFormTypeDIAL || filterFormType == kFormTypeINFO) {
          family = type == kFormTypeINFO;
        } else {
          family = QRNObjectCELL::IsCellChildFormType(type);
        }
      }
      if (!family) {
        m_cursor = kNoOffset;
        return nullptr;
      }
    }
  }
  return m_view + m_cursor;
}

// Moves to whatever follows the group at the cursor. On a record it returns null and leaves the
// cursor where it is; on a broken length or at the used end the cursor is unset.
uint8_t* QRNVersionControl::SkipGroup() {
  uint8_t* current = GetCursor();
  if (current == nullptr) return nullptr;
  const QRNRecordHeader group = ReadHeader(current);
  if (!group.IsGroup()) return nullptr;
  m_previous = m_cursor;
  // A size below a header would stand still (or walk backwards): the group is broken.
  if (group.m_dataSize < kHeaderSize) {
    ReportWarning(WarningCategory::Forms, "Form Group at offset %i has an invalid length.", int(m_cursor));
    m_cursor = kNoOffset;
    return nullptr;
  }
  const uint64_t target = uint64_t(m_cursor) + group.m_dataSize;
  if (target >= m_usedSize) {
    if (target > m_usedSize) {
      ReportWarning(WarningCategory::Forms, "Form Group at offset %i has an invalid length.", int(m_previous));
    }
    m_cursor = kNoOffset;
    return nullptr;
  }
  // The bounds test comes first, so a header is read only where a whole one fits.
  if (target + kHeaderSize > m_usedSize || !IsKnownType(ReadHeader(m_view + target).m_signature)) {
    ReportWarning(WarningCategory::Forms, "Form Group at offset %i has an invalid length.", int(m_previous));
    m_cursor = kNoOffset;
    return nullptr;
  }
  m_cursor = uint32_t(target);
  return m_view + m_cursor;
}

// Finds the first record of the type or, if there is none, of the next higher one: with types 10,
// 10, 12 a search for 11 stops at 12. If nothing qualifies, the result is the used end, which is a
// place to insert and not a header to read.
uint8_t* QRNVersionControl::SeekFormType(uint8_t formType) {
  if (formType >= kFormTypeCount) return nullptr;
  const uint32_t signature = formEnumString[formType].iFormString;
  for (uint8_t* header = Rewind(); header != nullptr; header = NextRecord()) {
    const QRNRecordHeader record = ReadHeader(header);
    if (record.IsGroup()) continue;
    if (record.m_signature == signature || QRNForm::GetFormTypeFromCode(record.m_signature) > formType) return header;
  }
  return m_view != nullptr ? m_view + m_usedSize : nullptr;
}

// Tests the start record itself before moving on. Given a start inside the file, it keeps the open
// groups and the last world, cell and topic of the earlier walk, since only Rewind clears them.
uint8_t* QRNVersionControl::FindRecordByID(uint32_t loadedFormID, uint8_t formType, uint8_t* start, bool anyType) {
  uint8_t* header = nullptr;
  if (start == nullptr || start == m_view) {
    header = Rewind();
  } else {
    m_cursor = OffsetOf(start);
    header = GetCursor();
  }
  const uint32_t signature = formType < kFormTypeCount ? formEnumString[formType].iFormString : 0;
  for (; header != nullptr; header = NextRecord(anyType ? 0 : formType)) {
    const QRNRecordHeader record = ReadHeader(header);
    if (record.IsGroup()) continue;
    const uint8_t type = QRNForm::GetFormTypeFromCode(record.m_signature);
    if (type == kFormTypeWRLD) m_lastWorldRecord = m_cursor;
    if (type == kFormTypeCELL) m_lastCellRecord = m_cursor;
    if (type == kFormTypeDIAL) m_lastTopicRecord = m_cursor;
    if ((anyType || record.m_signature == signature) && ToLoadedID(record.m_formID) == loadedFormID) return header;
  }
  return nullptr;
}

// Tries the remembered offset first, and trusts it only if type and ID still match there, as edits
// may have moved the record. This quick path sets the cursor alone; otherwise the whole file is
// searched.
uint8_t* QRNVersionControl::FindRecordAt(const RecordLocation& location) {
  if (m_view == nullptr) return nullptr;
  uint8_t* header = AtOffset(location.offset);
  if (header != nullptr && location.offset + kHeaderSize <= m_usedSize) {
    const QRNRecordHeader record = ReadHeader(header);
    // The top byte is left out because it depends on the file index, which ShiftFileIndices can
    // change.
    if (record.m_signature == location.type && (record.m_formID & 0xFFFFFF) == (location.formID & 0xFFFFFF)) {
      m_cursor = location.offset;
      return header;
    }
  }
  if (location.type == QRNRecordHeader::kGroupSignature) return nullptr;  // a group has no ID to look for
  return FindRecordByID(ToLoadedID(location.formID), QRNForm::GetFormTypeFromCode(location.type), nullptr, true);
}

uint8_t* QRNVersionControl::FindRecordAt(const FileDetailsEntry& entry) {
  return FindRecordAt(RecordLocation{entry.offset, entry.signature, entry.formID});
}

// The innermost group is last, so popping stops at the first one still open. Groups at 100 of size
// 500 and at 300 of size 300 both end at 600: offset 599 pops neither, offset 600 pops both.
void QRNVersionControl::PopGroupsEndingAt(uint32_t offset) {
  while (!m_openGroups.empty() &&
         uint64_t(m_openGroups.back().offset) + m_openGroups.back().header.m_dataSize <= offset) {
    m_openGroups.pop_back();
  }
}

void QRNVersionControl::PushOpenGroup(const uint8_t* group) {
  const uint32_t offset = OffsetOf(group);
  if (offset == kNoOffset) return;
  m_openGroups.push_back({ReadHeader(group), offset});
}

// Enters only the groups the form says it can be in and skips the rest whole. On success
// m_openGroups holds the groups around the record, outermost first, and the last world, cell and
// topic passed are noted.
uint8_t* QRNVersionControl::FindForm(QRNForm* form) {
  if (m_view == nullptr || form == nullptr) return nullptr;
  char status[300];
  const char* signature = GetFormTypeSignature(form->GetFormType());
  std::snprintf(status, sizeof(status), "Finding form...%s '%s' (%08X)", signature, form->GetEditorID().c_str(),
                form->GetFormID());
  SetStatusBarText(3, status);
  const uint8_t type = form->GetFormType();
  const bool reference = IsReferenceType(type);
  const uint32_t wanted = type < kFormTypeCount ? formEnumString[type].iFormString : 0;
  uint8_t* found = nullptr;
  uint8_t* header = Rewind();
  // Past the file header, unless that is what is looked for.
  if (type != kFormTypeQRN4) {
    while (header != nullptr && ReadHeader(header).m_signature == MakeChunkID("QRN4")) header = NextRecord();
  }
  while (header != nullptr) {
    const QRNRecordHeader record = ReadHeader(header);
    if (record.IsGroup()) {
      // Ended groups go before the new one is pushed, or a finished neighbour would look like its
      // parent.
      PopGroupsEndingAt(m_cursor);
      if (form->IsInTopGroup(&record, true, false)) {
        m_openGroups.push_back({record, m_cursor});
        header = NextRecord();
      } else {
        header = SkipGroup();
      }
      continue;
    }
    const uint8_t recordType = QRNForm::GetFormTypeFromCode(record.m_signature);
    if (recordType == kFormTypeWRLD) m_lastWorldRecord = m_cursor;
    if (recordType == kFormTypeCELL) m_lastCellRecord = m_cursor;
    if (recordType == kFormTypeDIAL) m_lastTopicRecord = m_cursor;
    // A reference matches a record of any reference type with the same ID; other forms need their
    // exact signature.
    if (form->HasSameFormIndex(record.m_formID) &&
        (reference ? IsReferenceType(recordType) : record.m_signature == wanted)) {
      found = header;
      PopGroupsEndingAt(m_cursor);
      break;
    }
    header = NextRecord();
  }
  SetStatusBarText(3, "Finding form...Done");
  return found;
}

// Returns the header before which the form's record belongs, with m_openGroups left as the groups
// that enclose that point. A file without groups is ordered by form type alone.
uint8_t* QRNVersionControl::FindInsertPoint(QRNForm* form) {
  if (m_view == nullptr || form == nullptr) return nullptr;
  if (m_file != nullptr && !m_file->HasGroups()) return SeekFormType(form->GetFormType());
  uint8_t* header = Rewind();
  while (header != nullptr && ReadHeader(header).m_signature == MakeChunkID("QRN4")) header = NextRecord();
  while (header != nullptr) {
    const QRNRecordHeader record = ReadHeader(header);
    if (record.IsGroup()) {
      PopGroupsEndingAt(m_cursor);
      if (form->IsInTopGroup(&record, true, true)) {
        m_openGroups.push_back({record, m_cursor});
        header = NextRecord();
      } else if (form->PrecedesGroup(&record)) {
        return header;
      } else {
        header = SkipGroup();
      }
      continue;
    }
    QRNForm* other = FormOfRecord(header);
    // Stops at the first record that does not sort below the form. The form's own record is passed
    // over, so it cannot be its own insert point.
    if (other != nullptr && !other->FormTypeBelow(form) && other != form) {
      PopGroupsEndingAt(m_cursor);
      return header;
    }
    header = NextRecord();
  }
  // Nothing sorts after the form, so it goes at the used end. No header stands there, and the
  // cursor is unset.
  return m_view + m_usedSize;
}
