// QRNVersionControl: the structure tools of a master (group lengths,
// validation, empty groups, child sorting, file indices) and the per-record
// repairs of the file-details window.
#include "Mondrel/misc/VersionControl/QRNVersionControl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Mondrel/misc/DataDialog/FileDetailsList.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/VersionControl/VersionControlReports.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNGroupChain.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/FormIDMapWalk.h"
#include "QRNShared/QRNForms/QRNFileArray.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"

namespace QRNVersionControlSettings {
// Zero means that no ID is forced; ChangeFormID then allocates one from the file.
extern SettingT<INISettingCollection> uForcedNextID;
}

namespace {

const char* SignatureOf(const QRNForm* form) { return GetFormTypeSignature(form->GetFormType()); }

}  // namespace

// ---- group lengths and validation -------------------------------------------------

bool QRNVersionControl::CheckGroupLengths() {
  // Checks each group in two stages: its own header first, then its contents and the place where
  // it ends. A bad group is reported and the walk goes on, so one run lists the problems of the
  // whole file.
  if (m_view == nullptr) return false;
  VersionControlReports::SuppressBoxes suppress;
  VersionControlReports::Progress progress("Checking group lengths...%i%%.");
  bool ok = true;
  uint32_t visited = 0;
  const uint32_t total = m_file != nullptr ? m_file->GetRecordCount() : 0;
  for (uint8_t* header = Rewind(); header != nullptr; header = NextRecord()) {
    progress.Show(++visited, total);
    const QRNRecordHeader group = ReadHeader(header);
    if (!group.IsGroup()) continue;
    const uint32_t offset = OffsetOf(header);
    bool failed = false;
    // The sum is made in 64 bits because a damaged length could wrap it: offset 0xFFFFFF00 plus
    // 0x200 would give 0x100 in 32 bits and pass the test.
    if (uint64_t(offset) + group.m_dataSize > m_usedSize) {
      ReportWarning(WarningCategory::Forms, "Form Group at offset %i extends past the file end.", int(offset));
      failed = true;
    }
    // A group's length counts its own header, so even a group without contents cannot have length
    // 0.
    if (group.m_dataSize == 0) {
      ReportWarning(WarningCategory::Forms, "Form Group at offset %i has length 0.", int(offset));
      failed = true;
    }
    if (group.GetGroupType() > 9) {
      ReportWarning(WarningCategory::Forms, "Form Group at offset %i has invalid group type.", int(offset));
      failed = true;
    }
    if (failed) {
      ok = false;
      // The tests below walk by this length, so they are skipped once the header has failed.
      continue;
    }
    const uint32_t end = offset + group.m_dataSize;
    // Steps from header to header, and stops when fewer bytes than a whole header remain before
    // the group's end.
    for (uint64_t inner = uint64_t(offset) + kHeaderSize; inner + kHeaderSize <= end && inner < m_usedSize;
         inner += StepLength(uint32_t(inner))) {
      if (!IsAllowedInGroup(header, m_view + inner, true)) {
        ReportWarning(WarningCategory::Forms, "Form Group at offset %i contains a FORM it should not at offset %i.",
                      int(offset), int(inner));
        failed = true;
        // One misplaced member is enough to fail the group; what follows it would mostly repeat
        // the same warning.
        break;
      }
    }
    // A group that reaches the used end has no follower to judge, so it passes without the three
    // tests below.
    if (!failed && end + kHeaderSize <= m_usedSize) {
      const uint8_t* next = m_view + end;
      // The order matters. An unknown signature means the end falls in the middle of data, so the
      // follower's type says nothing. A follower that may stand inside means the length is too
      // short. After that, it is still asked whether this group type may end there.
      if (!IsKnownType(ReadHeader(next).m_signature)) {
        ReportWarning(WarningCategory::Forms, "Form Group at offset %i does not end at a FORM.", int(offset));
        failed = true;
      } else if (IsAllowedInGroup(header, next, true)) {
        ReportWarning(WarningCategory::Forms, "Form Group at offset %i stops short of a FORM it should contain at offset %i.",
                      int(offset), int(end));
        failed = true;
      } else if (!CanGroupEndAt(header, next)) {
        ReportWarning(WarningCategory::Forms, "Form Group at offset %i ends at a FORM it should not at offset %i.",
                      int(offset), int(end));
        failed = true;
      }
    }
    if (failed) ok = false;
  }
  SetStatusBarText(2, "Checking group lengths...Done.");
  return ok;
}

// Runs the group checks first, since looking up forms depends on a file that can be walked. False
// comes from a failed group check or a form that was not found.
bool QRNVersionControl::ValidateFile() {
  if (m_view == nullptr) return false;
  if (!CheckGroupLengths()) return false;
  if (MessageBoxA(nullptr, "All form groups valid. Continue with file validation?", "Continue?",
                  MB_YESNO | MB_TOPMOST | MB_TASKMODAL) != IDYES) {
    // Declining the second stage still counts as success, because the group check has already
    // passed.
    return true;
  }
  VersionControlReports::SuppressBoxes suppress;
  VersionControlReports::Progress progress("Searching for all forms...%i%%.");
  bool ok = true;
  // The forms are gathered before any is searched for, which gives the progress display its total.
  std::vector<QRNForm*> forms;
  ForEachFormInFormIDMap([&](QRNForm* form) {
    const QRNFileArray* files = form->GetFileList();
    // An index below the count means that m_file is in the form's file list; other forms are not
    // expected in this file and are left out.
    if (files != nullptr && files->IndexOf(m_file) < files->GetCount()) forms.push_back(form);
  });
  for (size_t i = 0; i < forms.size(); ++i) {
    progress.Show(i + 1, forms.size());
    QRNForm* form = forms[i];
    uint8_t* record = FindForm(form);
    if (record == nullptr) {
      ReportWarning(WarningCategory::Forms, "Could not find form %s '%s' (%08X).", SignatureOf(form),
                    form->GetEditorID().c_str(), form->GetFormID());
      ok = false;
      continue;
    }
    const uint32_t offset = OffsetOf(record);
    // FindForm has just walked to the record, so m_openGroups is read here before the next search
    // changes it.
    for (const OpenGroup& group : m_openGroups) {
      const uint32_t start = group.offset + kHeaderSize;
      if (offset < start || offset > uint64_t(start) + group.header.m_dataSize) {
        ReportWarning(WarningCategory::Forms,
                      "Form %s '%s' (%08X) was found outside the bounds of the open group at offset %i.",
                      SignatureOf(form), form->GetEditorID().c_str(), form->GetFormID(), int(start));
      }
    }
  }
  SetStatusBarText(2, "Searching for all forms...Done.");
  return ok;
}

// ---- empty groups ------------------------------------------------------------------

bool QRNVersionControl::RemoveEmptyGroups() {
  // Works in two passes: the walk notes the empty groups and the groups around them, then the
  // removal goes through that list backwards. False also means that there was nothing to remove.
  if (m_view == nullptr) return false;
  VersionControlReports::SuppressBoxes suppress;
  VersionControlReports::Progress progress("Checking group lengths...%i%%.");
  struct Empty {
    // An offset and not a pointer, since the removals move bytes within the view.
    uint32_t offset;
    std::vector<uint32_t> enclosing;  // offsets of the groups around it
  };
  std::vector<Empty> empties;
  uint32_t visited = 0;
  const uint32_t total = m_file != nullptr ? m_file->GetRecordCount() : 0;
  for (uint8_t* header = Rewind(); header != nullptr;) {
    progress.Show(++visited, total);
    const uint32_t offset = OffsetOf(header);
    // Groups ending here are dropped first, so that m_openGroups holds just those still around
    // this header when it is copied below.
    PopGroupsEndingAt(offset);
    const QRNRecordHeader group = ReadHeader(header);
    if (!group.IsGroup()) {
      header = NextRecord();
      continue;
    }
    if (uint64_t(offset) + group.m_dataSize > m_usedSize) {
      ReportWarning(WarningCategory::Forms, "Form Group at offset %i extends past the file end.", int(offset));
      // The group is still opened so that the walk can enter it, but with an unusable length it is
      // not considered for removal.
      m_openGroups.push_back({group, offset});
      header = NextRecord();
      continue;
    }
    // A length of one header or less leaves no room for contents.
    bool empty = group.m_dataSize <= kHeaderSize;
    if (group.m_dataSize == 0) {
      ReportWarning(WarningCategory::Forms, "Form Group at offset %i has length 0.", int(offset));
    }
    if (!empty) {
      // Only group headers inside, no record.
      empty = true;
      // Stepping by one header is right while groups alone have been met, because a group's
      // contents begin directly after its header. The first record ends the loop before its data
      // could be misread as a header.
      for (uint32_t inner = offset + kHeaderSize; inner < offset + group.m_dataSize; inner += kHeaderSize) {
        if (!ReadHeader(m_view + inner).IsGroup()) {
          empty = false;
          break;
        }
      }
    }
    if (empty) {
      Empty found{offset, {}};
      // Copied before the group itself is opened, so a group is not listed as enclosing itself.
      for (const OpenGroup& open : m_openGroups) found.enclosing.push_back(open.offset);
      empties.push_back(found);
    }
    m_openGroups.push_back({group, offset});
    if (group.m_dataSize < kHeaderSize) break;  // cannot be walked over; reported above
    header = NextRecord();
  }
  SetStatusBarText(2, "Checking group lengths...Done.");
  // The second pass shrinks the enclosing groups from its own lists, so the walk's open groups
  // must not remain.
  m_openGroups.clear();
  if (empties.empty()) return false;
  VersionControlReports::Progress removing("Removing empty groups...%i%%.");
  // Last to first, because a removal shifts all that lies behind it. With empties at 100 and 300,
  // removing 300 first leaves 100 valid. Enclosing groups start before the group they hold, so
  // their offsets hold too.
  for (size_t i = empties.size(); i-- > 0;) {
    removing.Show(empties.size() - i, empties.size());
    for (uint32_t enclosing : empties[i].enclosing) {
      QRNRecordHeader outer = ReadHeader(m_view + enclosing);
      // The minimum keeps a damaged small length from wrapping below zero. For three nested empty
      // groups of 3, 2 and 1 headers, removing the innermost leaves 2 and 1, removing the next
      // leaves 1, and the outermost goes last.
      outer.m_dataSize -= std::min(kHeaderSize, outer.m_dataSize);
      WriteHeader(m_view + enclosing, outer);
    }
    // Group headers are part of the file's record count, so it falls by one for each group.
    if (m_file != nullptr && m_file->GetRecordCount() > 0) m_file->SetRecordCount(m_file->GetRecordCount() - 1);
    if (!RemoveRecord(m_view + empties[i].offset, false)) break;
  }
  SetStatusBarText(2, "Removing empty groups...Done.");
  // The removals invalidated the walk's position, so it starts again from the beginning.
  Rewind();
  return true;
}

// Recomputes the length from what follows the header, ignoring the stored one: headers and records
// are added up until one does not belong. Lengths of nested groups are not used either; their
// headers are counted and their contents walked like the rest.
bool QRNVersionControl::UpdateGroupSize(uint8_t* group) {
  if (m_view == nullptr || group == nullptr) return false;
  const uint32_t offset = OffsetOf(group);
  QRNRecordHeader header = ReadHeader(group);
  if (!header.IsGroup() || offset == kNoOffset) return false;
  // The count starts with the group's own header, which its length includes.
  uint64_t counted = kHeaderSize;
  uint32_t trailingGroups = 0;  // group headers passed just before the current point
  uint64_t at = uint64_t(offset) + kHeaderSize;
  while (at + kHeaderSize <= m_usedSize) {
    const QRNRecordHeader inner = ReadHeader(m_view + at);
    if (inner.IsGroup()) {
      // A group that may not stand inside this one marks its end.
      if (!IsAllowedInGroup(group, m_view + at, false)) break;
      counted += kHeaderSize;
      ++trailingGroups;
      at += kHeaderSize;
      continue;
    }
    QRNForm* form = FormOfRecord(m_view + at);
    if (form == nullptr) {
      ReportWarning(WarningCategory::Forms, "Could not find QRNForm for FORM %s (%08X).",
                    GetFormTypeSignature(QRNForm::GetFormTypeFromCode(inner.m_signature)), ToLoadedID(inner.m_formID));
      // Without a form it cannot be told whether the record belongs here, so the stored length
      // stays untouched.
      return false;
    }
    if (!form->IsInTopGroup(&header, true, false)) {
      // The group headers just passed that belong to this record leave the count again.
      uint64_t back = at;
      // Goes back from the nearest header while each still holds the record. If two of them do,
      // two headers leave the count and the group ends before the first of the two.
      while (trailingGroups > 0) {
        const QRNRecordHeader previous = ReadHeader(m_view + back - kHeaderSize);
        if (!form->IsInTopGroup(&previous, true, false)) break;
        counted -= kHeaderSize;
        back -= kHeaderSize;
        --trailingGroups;
      }
      break;
    }
    // A record that belongs here settles the headers before it: they are inside, and a later
    // record cannot take them back.
    trailingGroups = 0;
    counted += uint64_t(inner.m_dataSize) + kHeaderSize;
    at += uint64_t(inner.m_dataSize) + kHeaderSize;
  }
  // The last record's own length may run past the used end. With offset 100, used size 1000 and a
  // count of 950, the group gets 900.
  if (counted > m_usedSize - offset) counted = m_usedSize - offset;
  header.m_dataSize = uint32_t(counted);
  WriteHeader(group, header);
  return true;
}

// ---- child sorting -------------------------------------------------------------------

bool QRNVersionControl::SortChildGroup(uint8_t* group) {
  // Rebuilds the group in a separate buffer and copies it back over the same bytes. Each failure
  // returns before that copy, so a refused group is unchanged.
  if (m_view == nullptr || group == nullptr) return false;
  const uint32_t offset = OffsetOf(group);
  const QRNRecordHeader header = ReadHeader(group);
  if (!header.IsGroup() || (header.GetGroupType() != 8 && header.GetGroupType() != 9)) return false;
  if (header.m_dataSize < kHeaderSize || uint64_t(offset) + header.m_dataSize > m_usedSize) return false;
  struct Member {
    uint32_t offset;
    uint32_t length;
    bool first;  // a landscape, a navmesh or a record without a loaded form
  };
  std::vector<Member> members;
  for (uint64_t next = uint64_t(offset) + kHeaderSize; next + kHeaderSize <= uint64_t(offset) + header.m_dataSize;
       next += StepLength(uint32_t(next))) {
    const uint32_t at = uint32_t(next);
    const QRNRecordHeader record = ReadHeader(m_view + at);
    if (next + StepLength(at) > uint64_t(offset) + header.m_dataSize) return false;  // overruns the group: left
    const uint32_t length = uint32_t(StepLength(at));
    const uint8_t type = QRNForm::GetFormTypeFromCode(record.m_signature);
    bool first = type == kFormTypeLAND || type == kFormTypeNAVM;
    if (!first && QRNForm::LookupByID(ToLoadedID(record.m_formID)) == nullptr) {
      ReportWarning(WarningCategory::Forms, "Could not find form for %s (%08X).",
                    GetFormTypeSignature(type), record.m_formID & 0xFFFFFF);
      // Without a form the record is handled like a landscape or navmesh and keeps its file order.
      first = true;
    }
    members.push_back({at, length, first});
  }
  // Landscapes and navmeshes in file order, then the references last to first.
  std::vector<uint8_t> sorted(m_view + offset, m_view + offset + kHeaderSize);
  for (const Member& member : members) {
    if (member.first) sorted.insert(sorted.end(), m_view + member.offset, m_view + member.offset + member.length);
  }
  // References are reversed, not ordered by a key: L1 R1 R2 N1 R3 becomes L1 N1 R3 R2 R1. Sorting
  // the same group a second time therefore brings the references back to R1 R2 R3.
  for (auto member = members.rbegin(); member != members.rend(); ++member) {
    if (!member->first) sorted.insert(sorted.end(), m_view + member->offset, m_view + member->offset + member->length);
  }
  // The sizes also differ when a tail shorter than a header was left out of the members, and
  // copying would then damage the group.
  if (sorted.size() != header.m_dataSize) return false;  // members overran the group: left as it is
  // The group keeps its size, so nothing behind it moves and the offsets gathered by
  // SortChildGroups stay valid.
  std::memcpy(m_view + offset, sorted.data(), sorted.size());
  m_dirty = true;
  return true;
}

bool QRNVersionControl::SortChildGroups() {
  if (m_view == nullptr) return false;
  SetStatusBarText(2, "Sorting cell groups...");
  // Offsets are collected before any sorting, because sorting moves records that the walk would
  // still have to step over.
  std::vector<uint32_t> groups;
  for (uint8_t* header = Rewind(); header != nullptr; header = NextRecord()) {
    const QRNRecordHeader group = ReadHeader(header);
    if (group.IsGroup() && (group.GetGroupType() == 8 || group.GetGroupType() == 9)) groups.push_back(OffsetOf(header));
  }
  for (size_t i = 0; i < groups.size(); ++i) {
    // A group that cannot be sorted is left alone and does not stop the others or change the
    // result.
    SortChildGroup(m_view + groups[i]);
    char text[80];
    std::snprintf(text, sizeof(text), "Sorting cell groups...%i/%i", int(i + 1), int(groups.size()));
    SetStatusBarText(2, text);
  }
  SetStatusBarText(2, "Sorting cell groups...Done!");
  Rewind();
  return true;
}

bool QRNVersionControl::UpdateFormGroups() {
  // Walks the file once with a stack of open groups. Before each record it closes the groups that
  // the form does not belong in and inserts the ones it needs; a group's length is written when it
  // closes.
  if (m_view == nullptr || !m_open) return false;
  // The group-size warning of InsertRecord stays quiet: the groups open
  // here grow by design while the walk fills them.
  m_rebuildingGroups = true;
  Rewind();
  // The groups opened so far at each nesting level (type, label), for the
  // duplicate warning; a level's list starts again inside each new parent.
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> opened;
  const auto open = [&](const QRNRecordHeader& group, uint32_t offset) {
    // The number of groups already open is the level of the new one, so this must be read before
    // the push below.
    const size_t level = m_openGroups.size();
    if (opened.size() <= level) opened.resize(level + 1);
    // A new group at this level starts fresh lists underneath. The same type and label may thus
    // appear under two different parents, but a second time under one parent gives the warning.
    for (size_t deeper = level + 1; deeper < opened.size(); ++deeper) opened[deeper].clear();
    const std::pair<uint32_t, uint32_t> key{group.GetGroupType(), group.GetGroupLabel()};
    if (std::find(opened[level].begin(), opened[level].end(), key) != opened[level].end()) {
      ReportWarning(WarningCategory::Forms,
                    "Duplicate Form Group at offset %i in the file. The file may need to be re-sorted.", int(offset));
    } else {
      opened[level].push_back(key);
    }
    // A duplicate is opened like any other group; the warning does not change the walk.
    m_openGroups.push_back({group, offset});
  };
  // The innermost group ends at the cursor: its size in the view becomes the bytes up to there.
  const auto closeInnermost = [&](uint32_t end) {
    // Taken as a copy, because pop_back destroys the element.
    const OpenGroup group = m_openGroups.back();
    m_openGroups.pop_back();
    if (uint64_t(group.offset) + kHeaderSize > m_usedSize) return;
    // Read again from the view, so that just the length changes and the other header fields stay
    // as they are there.
    QRNRecordHeader inView = ReadHeader(m_view + group.offset);
    if (!inView.IsGroup() || end < group.offset) return;
    // The header is included: a group opened at 400 and closed at 1000 gets length 600.
    inView.m_dataSize = end - group.offset;
    WriteHeader(m_view + group.offset, inView);
  };
  bool completed = true;
  int lastPercent = -1;
  for (uint8_t* header = GetCursor(); header != nullptr && m_open; header = NextRecord()) {
    const QRNRecordHeader record = ReadHeader(header);
    if (record.IsGroup()) {
      // A group already in the file is entered: the groups it may not stand in end before it.
      while (!m_openGroups.empty() && !IsGroupTypeAllowedIn(m_openGroups.back().header, record.GetGroupType())) {
        closeInnermost(m_cursor);
      }
      // The stored length of an existing group is not relied on; it is replaced when the group
      // closes.
      open(record, m_cursor);
    } else if (record.m_signature != MakeChunkID("QRN4")) {
      QRNForm* form = FormOfRecord(header);
      // A record without a form gives no hint about its groups, so it stays inside whatever is
      // open.
      if (form != nullptr) {
        while (!m_openGroups.empty() && !form->IsInTopGroup(&m_openGroups.back().header, true, true)) {
          closeInnermost(m_cursor);
        }
        // The groups the form needs, one level at a time, each inserted before the record.
        for (uint32_t depth = 0; depth < QRNGroupChain::kMaxDepth; ++depth) {
          // The closing loop above passes true where this passes false, so a group can be fit to
          // stay open and still need another group inside it before the record is in place.
          if (!m_openGroups.empty() && form->IsInTopGroup(&m_openGroups.back().header, false, true)) break;
          QRNRecordHeader group;
          // The innermost open group tells the form which level comes next; null asks for the top
          // group.
          form->FillTopGroupHeader(&group, m_openGroups.empty() ? nullptr : &m_openGroups.back().header);
          // No further group, or one the form would not stand in: it stays where the walk is.
          if (!group.IsGroup() || !form->IsInTopGroup(&group, true, true)) break;
          // A new group begins as a bare header. The record and its followers are added to the
          // length when the group closes.
          group.m_dataSize = kHeaderSize;
          uint8_t bytes[kHeaderSize];
          group.Encode(bytes, Swapped());
          // The new header takes over the record's offset. The copy keeps that place for open(),
          // and the cursor then moves one header on, back to the same record.
          const uint32_t at = m_cursor;
          if (!InsertRecord(bytes, m_view + at)) {
            completed = false;
            break;
          }
          open(group, at);
          m_cursor = at + kHeaderSize;
        }
        // The break above leaves just the depth loop; this one ends the walk after a failed
        // insertion.
        if (!completed) break;
      }
    }
    const int percent = m_cursor != kNoOffset && m_usedSize != 0 ? int(uint64_t(m_cursor) * 100 / m_usedSize) : 100;
    // The status text and the Escape key are handled when the percentage changes, not for each
    // record, which keeps the walk fast.
    if (percent != lastPercent) {
      lastPercent = percent;
      char text[80];
      std::snprintf(text, sizeof(text), "Updating groups...%i%%", percent);
      SetStatusBarText(2, text);
      // The high bit of GetAsyncKeyState means that the key is down at this moment.
      if ((GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0 &&
          MessageBoxA(nullptr, "The file's form group update has not been completed. Abort group updating process?",
                      "Confirm", MB_YESNO | MB_TOPMOST | MB_TASKMODAL) == IDYES) {
        // After an abort the open groups are still closed below, so the headers inserted so far
        // receive their lengths.
        completed = false;
        break;
      }
    }
  }
  // A walk that stopped on a damaged length did not reach the used end.
  if (completed && m_open && (m_previous == kNoOffset || m_previous + StepLength(m_previous) != m_usedSize)) {
    completed = false;
  }
  // The groups still open run to the used end.
  while (!m_openGroups.empty() && m_view != nullptr) closeInnermost(m_usedSize);
  m_openGroups.clear();
  // The walk above ends by break and not by return, so the flag is reset after an abort or a
  // failed insertion too.
  m_rebuildingGroups = false;
  SetStatusBarText(2, "Updating groups...Done!");
  Rewind();
  return completed && m_open;
}

// Uses an editor of its own for the file, so the walk and buffer of another instance are not
// involved.
bool QRNVersionControl::RemoveFileIndex(QRNFile* file, uint32_t removedMaster) {
  QRNVersionControl editor(file, kDefaultBufferSize);
  if (file == nullptr || !editor.OpenFile(file)) {
    ReportWarning(WarningCategory::Default, "Failed to open file for ID fix.");
    return false;
  }
  SetStatusBarText(2, "Removing file index...");
  VersionControlReports::Progress progress("Removing file index...%i%%");
  uint32_t visited = 0;
  for (uint8_t* header = editor.Rewind(); header != nullptr; header = editor.NextRecord()) {
    progress.Show(++visited, file->GetRecordCount());
    QRNRecordHeader record = editor.ReadHeader(header);
    // The header at offset 0 and the group headers are left out of the renumbering.
    if (record.IsGroup() || editor.OffsetOf(header) == 0) continue;
    // These IDs have a top byte of 0, so the exception matters when master 0 is the one removed:
    // they then keep their value.
    if (record.m_formID >= 1 && record.m_formID < 2048) continue;
    const uint32_t index = record.m_formID >> 24;
    uint32_t changed = index;
    if (index > removedMaster) changed = index - 1;
    // The top byte is the index into the masters. With removedMaster 1 and a master count of 2,
    // index 0 stays, 3 becomes 2, 2 becomes 1, and 1 becomes 2.
    if (index == removedMaster) changed = file->GetMasterCount();
    if (changed == index) continue;
    record.m_formID = (changed << 24) | (record.m_formID & 0xFFFFFF);
    editor.WriteHeader(header, record);
  }
  SetStatusBarText(2, "Removing file index...Done");
  editor.CloseFile();
  // Whether the changes reached the file is known after CloseFile, so the result is read last.
  return editor.WasLastCloseWritten();
}

// ---- per-record repairs ------------------------------------------------------------

bool QRNVersionControl::RemoveFormAt(const FileDetailsEntry& entry) {
  uint8_t* record = FindRecordAt(entry);
  if (record == nullptr) return false;
  // FindRecordAt may have left groups from its own search; the list is built anew for this record.
  m_openGroups.clear();
  // The groups around the record, so that their sizes shrink with it.
  const uint32_t offset = OffsetOf(record);
  for (uint8_t* header = Rewind(); header != nullptr && OffsetOf(header) < offset;) {
    const QRNRecordHeader group = ReadHeader(header);
    const uint32_t at = OffsetOf(header);
    // A group that reaches beyond the record's start encloses it and is entered. For a record at
    // 400, a group at 100 with length 500 encloses it, while one with length 300 ends exactly
    // there and is skipped.
    if (group.IsGroup() && at + uint64_t(group.m_dataSize) > offset) {
      m_openGroups.push_back({group, at});
      header = NextRecord();
    } else if (group.IsGroup()) {
      header = SkipGroup();
    } else {
      header = NextRecord();
    }
  }
  return RemoveRecord(m_view + offset, true);
}

// Returns the new ID, or 0 if nothing was changed: no record, no file, a group header, or a
// refused confirmation.
uint32_t QRNVersionControl::ChangeFormID(const FileDetailsEntry& entry) {
  uint8_t* record = FindRecordAt(entry);
  if (record == nullptr || m_file == nullptr) return 0;
  QRNRecordHeader header = ReadHeader(record);
  if (header.IsGroup()) return 0;
  uint32_t newID = QRNVersionControlSettings::uForcedNextID.GetUnsigned();
  if (newID != 0) {
    char text[80];
    std::snprintf(text, sizeof(text), "Forcing form ID to (%08X). Is this intended?", newID);
    if (MessageBoxA(nullptr, text, "Confirm", MB_YESNO | MB_TOPMOST | MB_TASKMODAL) != IDYES) return 0;
  } else {
    newID = m_file->AllocateFormID();
  }
  // The old ID must be taken before the header is overwritten, as it is the key to the loaded
  // form.
  const uint32_t oldLoaded = ToLoadedID(header.m_formID);
  header.m_formID = newID & 0xFFFFFF;
  WriteHeader(record, header);
  // The loaded form is changed along with the record so that the two do not drift apart; a record
  // without a loaded form is changed in the view alone.
  if (QRNForm* form = QRNForm::LookupByID(oldLoaded)) form->SetFormID(newID, false);
  WriteNextObjectID();
  return newID;
}

bool QRNVersionControl::ChangeRecordType(const FileDetailsEntry& entry, uint32_t typeCode) {
  uint8_t* record = FindRecordAt(entry);
  if (record == nullptr) return false;
  QRNRecordHeader header = ReadHeader(record);
  if (header.IsGroup()) return false;
  // Just the signature changes; the record's length and data stay as they were, whatever the new
  // type expects.
  header.m_signature = typeCode;
  WriteHeader(record, header);
  return true;
}

// Child groups carry the form ID of their owner as label, and this restores it from the record
// standing before them. True means that the record could be handled, even if no group followed it.
bool QRNVersionControl::FixChildGroupLabels(uint8_t* record) {
  const uint32_t offset = OffsetOf(record);
  if (m_view == nullptr || offset == kNoOffset || uint64_t(offset) + kHeaderSize > m_usedSize) return false;
  const QRNRecordHeader header = ReadHeader(record);
  if (header.IsGroup() || FormOfRecord(record) == nullptr) return false;
  const uint8_t type = QRNForm::GetFormTypeFromCode(header.m_signature);
  // A record's length leaves out its header, so both are added to reach what follows.
  const uint32_t next = offset + kHeaderSize + header.m_dataSize;
  // Changes a label just where a group of the expected type stands, and reports whether it did.
  // The caller uses that to find its way through the nested groups.
  auto relabel = [&](uint32_t at, uint32_t groupType) {
    if (uint64_t(at) + kHeaderSize > m_usedSize) return false;
    QRNRecordHeader group = ReadHeader(m_view + at);
    if (!group.IsGroup() || group.GetGroupType() != groupType) return false;
    group.m_flags = header.m_formID;  // the label
    WriteHeader(m_view + at, group);
    return true;
  };
  if (type == kFormTypeCELL) {
    if (!relabel(next, 6)) return true;
    // Inside it: the persistent group first, then the temporary group after it.
    const uint32_t persistent = next + kHeaderSize;
    if (relabel(persistent, 8)) {
      const QRNRecordHeader group = ReadHeader(m_view + persistent);
      // The persistent group's length leads to its sibling: at 1000 with length 300, the temporary
      // group is looked for at 1300. The maximum steps over at least the header when the length is
      // damaged.
      relabel(persistent + std::max(group.m_dataSize, kHeaderSize), 9);
    } else {
      // A cell without a persistent group may have the temporary group in first place.
      relabel(persistent, 9);
    }
  } else if (type == kFormTypeWRLD) {
    relabel(next, 1);
  } else if (type == kFormTypeDIAL) {
    relabel(next, 7);
  }
  return true;
}

// Finds the length without using the stored one, by searching for the next believable header. This
// helps when the length itself is damaged and the following records cannot be reached through it.
bool QRNVersionControl::UpdateFormSize(uint8_t* record) {
  const uint32_t offset = OffsetOf(record);
  if (m_view == nullptr || offset == kNoOffset || uint64_t(offset) + kHeaderSize > m_usedSize) return false;
  QRNRecordHeader header = ReadHeader(record);
  if (header.IsGroup()) return false;
  // The first position after the header that reads as a known record type
  // whose own follower (by that header's length) is known too, or the used end.
  auto knownAt = [&](uint64_t at) {
    return at + kHeaderSize <= m_usedSize && IsKnownType(ReadHeader(m_view + at).m_signature);
  };
  // Stays at the used end if no header is found, which makes this the last record.
  uint64_t found = m_usedSize;
  // Moves one byte at a time, since a damaged length gives no clue where the next header starts.
  for (uint64_t at = uint64_t(offset) + kHeaderSize; at + kHeaderSize <= m_usedSize; ++at) {
    if (!knownAt(at)) continue;
    const QRNRecordHeader candidate = ReadHeader(m_view + at);
    // What follows a group header is its first member, one header on; a record is stepped over
    // with its data.
    const uint64_t follower = at + (candidate.IsGroup() ? kHeaderSize : uint64_t(candidate.m_dataSize) + kHeaderSize);
    // Four bytes of data can look like a signature by chance. Asking for a second header at the
    // distance given by the first makes such a match unlikely.
    if (follower == m_usedSize || knownAt(follower)) {
      found = at;
      break;
    }
  }
  // The header is not part of a record's length, so a header found directly behind this one gives
  // size 0.
  const uint32_t size = uint32_t(found - offset - kHeaderSize);
  PrintProgramFlow("FORM length changing from %i to %i.", int(header.m_dataSize), int(size));
  header.m_dataSize = size;
  WriteHeader(record, header);
  return true;
}

bool QRNVersionControl::SetFileVersion() {
  // The size test comes first, so that the read at 24 and the four bytes written at 30 both lie
  // within the used part. Without the HEDR signature at 24 nothing is written.
  if (m_view == nullptr || m_file == nullptr || m_usedSize < 42 || ReadU32(24) != MakeChunkID("HEDR")) return false;
  WriteU32(30, QRNFile::kHeaderVersionBits);
  return true;
}


