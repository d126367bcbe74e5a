/*
 * Reads the headers of one data file into a vector of entries and serves a list view from it.
 * AnalyzeFile walks the file once, optionally describing each record, and then inserts rows whose
 * item data is the address of an entry. From then on cell text, sorting and flag changes all go
 * through FindEntry, which turns that address back into an entry. The vector must therefore not
 * grow or shrink while rows exist; AnalyzeFile empties it and the list together before a new run.
 * Counts and sizes per type are gathered on the same walk for the summary.
 */
#include "Mondrel/misc/DataDialog/FileDetailsList.h"

#include <cstdio>
#include <cstring>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Platform/Win32/Win32Crt.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/FileIO/QRNRecordHeader.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXCore/QXStringUtilities.h"

namespace {

// Packs the characters with the first in the lowest byte, so "EDID" (45 44 49 44 in hex) becomes
// 0x44494445. Being constexpr, it costs nothing at the places that search for a chunk.
constexpr uint32_t Signature(const char (&text)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) | static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

constexpr uint32_t kPersistentFlag = 0x400;

// The text of a string sub-record (at most 511 characters).
std::string ChunkText(QRNFile* file) {
  // Starts as an empty string, so a read that delivers nothing yields empty text.
  char buffer[512] = "";
  file->GetChunkData(buffer, sizeof(buffer));
  // The data need not end in a zero byte, and a long string can fill the buffer; the last byte is
  // given up to guarantee an end.
  buffer[sizeof(buffer) - 1] = '\0';
  return buffer;
}

uint32_t ChunkWord(QRNFile* file) {
  // Preset to 0, which is the result when the read stores nothing.
  uint32_t value = 0;
  file->GetChunkDataUInt32(&value);
  return value;
}

// The sub-record's leading 32-bit values (0 past its end), in the file's byte
// order: the numbers whole, whatever follows them.
void ChunkWords(QRNFile* file, int32_t* values, uint32_t count) {
  const uint8_t* data = file->GetChunkPointer();
  const uint32_t size = file->GetChunkSize();
  for (uint32_t i = 0; i < count; ++i) {
    // Each value is checked against the size on its own. A chunk of 6 bytes gives the first value
    // and 0 for the second, since 8 bytes would be needed for both.
    values[i] = data != nullptr && size >= 4 * (i + 1)
                    ? static_cast<int32_t>(QRNRecordBuffer::GetUInt32(data + 4 * i, file->NeedsByteSwap()))
                    : 0;
  }
}

// The label's meaning depends on the group type: four characters, a form ID, a block number or two
// packed coordinates.
std::string DescribeGroup(const QRNRecordHeader& header) {
  char text[128];
  const uint32_t label = header.GetGroupLabel();
  // The casts to 16 bits keep the sign: label 0xFFFF0002 gives high -1 and low 2, printed as (-1,
  // 2). Without them, -1 would show as 65535.
  const int high = static_cast<int16_t>(label >> 16);
  const int low = static_cast<int16_t>(label & 0xFFFF);
  switch (header.GetGroupType()) {
    case 0: {
      // The fifth byte stays zero and ends the string after the four label bytes.
      char signature[5] = {};
      std::memcpy(signature, &label, 4);
      std::snprintf(text, sizeof(text), "Group: Type %s", signature);
      break;
    }
    case 1: std::snprintf(text, sizeof(text), "Group: Worldspace (%08X) Children", label); break;
    case 2: std::snprintf(text, sizeof(text), "Group: Interior Cells Block %i", static_cast<int>(label)); break;
    case 3: std::snprintf(text, sizeof(text), "Group: Interior Cells Sub-block %i", static_cast<int>(label)); break;
    case 4: std::snprintf(text, sizeof(text), "Group: Exterior Cells Block (%i, %i)", high, low); break;
    case 5: std::snprintf(text, sizeof(text), "Group: Exterior Cells Sub-block (%i, %i)", high, low); break;
    case 6: std::snprintf(text, sizeof(text), "Group: Cell (%08X) Children", label); break;
    case 7: std::snprintf(text, sizeof(text), "Group: Topic (%08X) Children", label); break;
    case 8: std::snprintf(text, sizeof(text), "Group: Cell (%08X) Persistent Children", label); break;
    case 9: std::snprintf(text, sizeof(text), "Group: Cell (%08X) Temporary Children", label); break;
    default: std::snprintf(text, sizeof(text), "Group: UNKNOWN TYPE"); break;
  }
  return text;
}

// The one sub-record of the current record with the given type.
bool FindChunk(QRNFile* file, uint32_t type) {
  // Starts from the first chunk on each call, so callers may look for types in any order, whatever
  // the last search left as the current chunk.
  file->FirstChunk();
  for (uint32_t current = file->GetChunkType(); current != 0; current = file->GetChunkType()) {
    if (current == type) return true;
    // A successful search returns before this step, which leaves the found chunk current for the
    // read that follows.
    if (!file->NextChunk()) break;
  }
  return false;
}

int CompareNoCase(const std::string& a, const std::string& b) { return _stricmp(a.c_str(), b.c_str()); }

}  // namespace

bool FileDetailsEntry::IsGroup() const { return signature == QRNRecordHeader::kGroupSignature; }

const char* GetFormTypeSignature(uint32_t formType) {
  // Types outside the table give an empty string, so callers can print or compare the result
  // without a null check.
  return formType < kFormTypeCount ? formEnumString[formType].pFormString : "";
}

FileDetailsList::FileDetailsList(HWND list) : m_window(list) {}

void FileDetailsList::ClearColumns() {
  SendMessageA(m_window, LVM_DELETEALLITEMS, 0, 0);
  // Column 0 is deleted as many times as columns were added, because the rest move left after each
  // deletion.
  for (int i = 0; i < m_columnCount; ++i) SendMessageA(m_window, LVM_DELETECOLUMN, 0, 0);
  m_columnCount = 0;
}

// Builds the name column's text for the file's current record. Chunk searches work only after
// LoadRecordData; groups are described from the header alone, and SKIL records return before their
// data is loaded. An empty result means that there is nothing to show, not an error.
std::string FileDetailsList::DescribeRecord(QRNFile* file) {
  const QRNRecordHeader& header = file->GetCurrentHeader();
  if (header.IsGroup()) return DescribeGroup(header);
  const uint8_t type = file->GetFormType();
  if (type == kFormTypeSKIL) return "";
  if (!file->LoadRecordData()) return "";
  switch (type) {
    case kFormTypeCELL: {
      // Read first, because the later searches move the current chunk; both the name-only and the
      // grid result need it.
      std::string name = FindChunk(file, Signature("EDID")) ? ChunkText(file) : std::string();
      if (FindChunk(file, Signature("DATA"))) {
        // With the lowest flag bit set, the cell is shown by name only and its grid chunk is not
        // looked at.
        if (QRNObjectCELL::ParseCellFlags(file->GetChunkPointer(), file->GetChunkSize(), file->NeedsByteSwap()) & 1) {
          return name;
        }
      }
      if (FindChunk(file, Signature("XCLC"))) {
        int32_t grid[2] = {0, 0};
        QRNObjectCELL::ParseGridCoordinates(file->GetChunkPointer(), file->GetChunkSize(), file->NeedsByteSwap(),
                                            &grid[0], &grid[1]);
        // Large enough for the longest case: 511 characters of name, two numbers of up to 11
        // characters and 7 of punctuation make 540 with the terminator.
        char text[600];
        std::snprintf(text, sizeof(text), "%s ( %i, %i )", name.c_str(), grid[0], grid[1]);
        return text;
      }
      if (!name.empty()) return name;
      // Reached only by a cell with neither a grid chunk nor a name; the persistent flag then
      // decides between the two fixed texts.
      return (header.m_flags & kPersistentFlag) ? "WorldSpace Persistent Ref Cell" : "( 0, 0 )";
    }
    case kFormTypeREFR:
    case kFormTypeACHR: {
      if (!FindChunk(file, Signature("NAME"))) return "";
      const uint32_t baseID = ChunkWord(file);
      char text[600];
      // The editor ID comes from the forms in memory, not from the file being read. If the base
      // form isn't found there or has no editor ID, the number alone is shown.
      QRNForm* base = QRNForm::LookupByID(baseID);
      const char* editorID = base != nullptr ? base->GetFormEditorID() : nullptr;
      if (editorID != nullptr && editorID[0] != '\0') {
        std::snprintf(text, sizeof(text), "%s (%08X)", editorID, baseID);
      } else {
        std::snprintf(text, sizeof(text), "(%08X)", baseID);
      }
      return text;
    }
    case kFormTypeLAND: {
      if (!FindChunk(file, Signature("INTV"))) return "";
      int32_t value[2] = {0, 0};
      ChunkWords(file, value, 2);
      char text[64];
      std::snprintf(text, sizeof(text), "LAND - (%i, %i)", value[0], value[1]);
      return text;
    }
    case kFormTypeINFO:
      return FindChunk(file, Signature("NAM1")) ? ChunkText(file) : "";
    default:
      return FindChunk(file, Signature("EDID")) ? ChunkText(file) : "";
  }
}

void FileDetailsList::AnalyzeFile(QRNFile* file, bool showNames) {
  m_file = file;
  // Emptied before the rows are deleted: should the control ask for text in between, FindEntry
  // finds no entries and returns null.
  m_entries.clear();
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler != nullptr) {
    const auto& files = handler->GetFiles();
    std::vector<QRNFile*> all;
    // The masters are resolved against every file the handler knows, before the records are read.
    for (uint32_t i = 0; i < files.GetCount(); ++i) all.push_back(handler->GetFileAt(i));
    file->ResolveMasters(all, true);
  }
  ClearStatusBar(true);
  SetStatusBarText(2, "Analyzing file...");
  ClearColumns();
  static const struct {
    const char* text;
    int width;
  } kColumns[] = {{"类型", 50},  {"Deleted", 25}, {"Ignored", 25}, {"Editor ID", 250},
                  {"Form ID", 4}, {"抵抗", 75},    {"Length", 75},  {"VC", 4}};
  for (const auto& column : kColumns) ListViewInsertColumn(m_window, m_columnCount++, column.text, column.width, 0);
  std::memset(m_counts, 0, sizeof(m_counts));
  std::memset(m_kilobytes, 0, sizeof(m_kilobytes));
  // On failure the headings remain above an empty list, with all totals at zero.
  if (!file->OpenQRN(false, false)) return;
  // Only a size estimate to spare reallocations, doubled for optimized files; a wrong count does
  // no harm, as the vector still grows when needed.
  m_entries.reserve(file->GetRecordCount() * (file->IsOptimized() ? 2u : 1u));
  // At least 1, because the percentage divides by it.
  const uint32_t total = file->GetRecordCount() != 0 ? file->GetRecordCount() : 1;
  // Outside the range the first record can give, so the first record always writes the status
  // text.
  uint32_t lastPercent = 101;
  file->Rewind(true);
  do {
    if (!file->HasCurrentHeader()) break;
    const QRNRecordHeader& header = file->GetCurrentHeader();
    FileDetailsEntry entry;
    entry.offset = file->GetFormOffset();
    entry.signature = header.m_signature;
    entry.dataSize = header.m_dataSize;
    entry.flags = header.m_flags;
    entry.formID = header.m_formID;
    entry.stamp = header.m_stamp;
    // Two 16-bit header fields share one value: version 0x002B and revision 0x0001 become
    // 0x0001002B. ToggleIgnored splits them again in the same way, so both places have to change
    // together.
    entry.stamp2 = static_cast<uint32_t>(header.m_formVersion) | static_cast<uint32_t>(header.m_revision) << 16;
    const uint8_t type = header.IsGroup() ? static_cast<uint8_t>(kFormTypeGRUP) : file->GetFormType();
    if (showNames) {
      entry.name = DescribeRecord(file);
      // Set even when the description is empty; it records that names were asked for, not that one
      // was found.
      entry.hasName = true;
    }
    m_entries.push_back(std::move(entry));
    if (type < kFormTypeCount) {
      ++m_counts[type];
      // A group counts with 24 bytes of its own and not with what it contains, since its members
      // are counted separately. A record adds its data without the header: 512 bytes make 0.5 KB.
      m_kilobytes[type] += header.IsGroup() ? 24.0f / 1024.0f : static_cast<float>(header.m_dataSize) / 1024.0f;
    }
    const uint32_t percent = static_cast<uint32_t>(m_entries.size() * 100 / total);
    // The status bar is written only when the whole percentage changes: with 1000 records, about
    // once in ten.
    if (percent != lastPercent) {
      lastPercent = percent;
      char text[64];
      std::snprintf(text, sizeof(text), "Analyzing file...%i%%.", static_cast<int>(percent));
      SetStatusBarText(2, text);
    }
  } while (file->NextForm());
  file->CloseQRN();
  // Rows are inserted in a second pass, after the last push_back. Growing the vector can move its
  // elements, and addresses handed out earlier would then point at freed memory.
  for (size_t i = 0; i < m_entries.size(); ++i) {
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = static_cast<int>(i);
    item.pszText = LPSTR_TEXTCALLBACKA;
    // The entry itself is the item data: the export and the commands read it
    // from the item, whatever order the list is sorted in.
    item.lParam = reinterpret_cast<LPARAM>(&m_entries[i]);
    const int row = static_cast<int>(SendMessageA(m_window, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    for (int column = 1; column < m_columnCount; ++column) {
      // The first column got its callback text with the insert; the others need it set one by one.
      ListViewSetSubItemText(m_window, LPSTR_TEXTCALLBACKA, row, column);
    }
  }
  SetStatusBarText(2, "Analyzing file...Done!");
}

bool FileDetailsList::GetCellText(const FileDetailsEntry& entry, int column, char* out, uint32_t size) {
  // Ends the string at once, so cells left blank below show nothing. The buffer must have room for
  // at least one character.
  out[0] = '\0';
  switch (column) {
    case 0: CopyString(out, size, GetFormTypeSignature(QRNForm::GetFormTypeFromCode(entry.signature))); return true;
    // Groups show "-" because a record's flags have no counterpart there: the same header field
    // holds the group's label.
    case 1: CopyString(out, size, entry.IsGroup() ? "-" : ((entry.flags & kDeletedFlag) ? "D" : "")); return true;
    case 2: CopyString(out, size, entry.IsGroup() ? "-" : ((entry.flags & kIgnoredFlag) ? "I" : "")); return true;
    case 3: if (entry.hasName) CopyString(out, size, entry.name.c_str()); return true;
    case 4: std::snprintf(out, size, "%08X", entry.formID); return true;
    case 5: std::snprintf(out, size, "%d", static_cast<int>(entry.offset)); return true;
    case 6: std::snprintf(out, size, "%d", static_cast<int>(entry.dataSize)); return true;
    case 7: std::snprintf(out, size, "-%08X-", entry.stamp); return true;
    default: return false;
  }
}

bool FileDetailsList::GetItemText(NMLVDISPINFOA* info) const {
  if ((info->item.mask & LVIF_TEXT) == 0) return false;
  // The row's item data names the entry, so the answer is right in any sort order.
  const FileDetailsEntry* entry = FindEntry(info->item.lParam);
  if (entry == nullptr) return false;
  return GetCellText(*entry, info->item.iSubItem, info->item.pszText, static_cast<uint32_t>(info->item.cchTextMax));
}

// Follows the list view's rule: negative puts a first, positive puts b first, 0 leaves them equal.
// The size of sortValue picks the column plus one, and its sign the direction.
int CompareFileDetailsEntries(const FileDetailsEntry& a, const FileDetailsEntry& b, int sortValue) {
  int result = 0;
  // Deleted and ignored: flagged records first, groups after every record.
  auto byFlag = [&](uint32_t flag) {
    if (a.IsGroup() != b.IsGroup()) return a.IsGroup() ? 1 : -1;
    const bool fa = (a.flags & flag) != 0;
    const bool fb = (b.flags & flag) != 0;
    return fa == fb ? 0 : (fa ? -1 : 1);
  };
  // Compares instead of subtracting: the difference of two unsigned values such as 1 and
  // 0xFF000001 would wrap and give the wrong sign.
  auto byNumber = [](uint32_t x, uint32_t y) { return x < y ? -1 : (x > y ? 1 : 0); };
  switch (sortValue < 0 ? -sortValue : sortValue) {
    case 1: {
      const std::string sa = GetFormTypeSignature(QRNForm::GetFormTypeFromCode(a.signature));
      const std::string sb = GetFormTypeSignature(QRNForm::GetFormTypeFromCode(b.signature));
      // Negated, so the first click lists the signatures from Z to A and the second from A to Z.
      // The name column does the same.
      result = -CompareNoCase(sa, sb);
      break;
    }
    case 2: result = byFlag(FileDetailsList::kDeletedFlag); break;
    case 3: result = byFlag(FileDetailsList::kIgnoredFlag); break;
    case 4: result = -CompareNoCase(a.name, b.name); break;
    case 5: result = byNumber(a.formID, b.formID); break;
    case 6: result = byNumber(a.offset, b.offset); break;
    case 7: result = byNumber(a.dataSize, b.dataSize); break;
    // The last column and the value 0 have no order of their own; all entries compare as equal.
    default: break;
  }
  // Reverses the whole result, so with -2 or -3 the groups come before the records.
  return sortValue < 0 ? -result : result;
}

std::string FileDetailsList::BuildSummary() const {
  std::string text;
  // Types without a record are listed too, with a count of 0.
  for (int type = 0; type < kFormTypeCount; ++type) {
    char line[128];
    std::snprintf(line, sizeof(line), "%i %s....\t\t%.2f KB\n", static_cast<int>(m_counts[type]),
                  GetFormTypeSignature(static_cast<uint32_t>(type)), static_cast<double>(m_kilobytes[type]));
    // Keeps the message box text within 5120 characters. The loop ends at the first line that
    // would not fit, so the cut falls between lines and no later, shorter line slips in.
    if (text.size() + std::strlen(line) > 5120) break;
    text += line;
  }
  return text;
}

void FileDetailsList::ShowSummary() const {
  const std::string text = BuildSummary();
  MessageBoxA(EditorStartupState::GetMainWindow(), text.c_str(), "File Details", MB_OK | MB_TOPMOST | MB_TASKMODAL);
}

void FileDetailsList::ToggleIgnored(FileDetailsEntry* entry) {
  // A group keeps its label where a record keeps its flags: flipping the bit
  // there would rename the group, not ignore anything.
  if (m_file == nullptr || entry == nullptr || entry->IsGroup()) return;
  // The file is opened for this one write and closed again below, whether or not the write
  // succeeds.
  if (!m_file->OpenQRN(true, false)) return;
  // Flipped before the header is built, because the header copies the entry's flags.
  entry->flags ^= kIgnoredFlag;
  QRNRecordHeader header;
  // The write replaces the complete header, so each field is filled from the entry, not the flags
  // alone. Code that changes a record in the file must keep its entry in step, or an old value
  // would be written back here.
  header.m_signature = entry->signature;
  header.m_dataSize = entry->dataSize;
  header.m_flags = entry->flags;
  header.m_formID = entry->formID;
  header.m_stamp = entry->stamp;
  header.m_formVersion = static_cast<uint16_t>(entry->stamp2 & 0xFFFF);
  header.m_revision = static_cast<uint16_t>(entry->stamp2 >> 16);
  if (!m_file->WriteFormHeaderAt(header, entry->offset)) {
    // A second flip restores the old bit, so the list goes on showing what the file holds.
    entry->flags ^= kIgnoredFlag;
    MessageBoxA(EditorStartupState::GetMainWindow(), "Toggle failed! File write failure!", "Toggle Ignore Error",
                MB_OK | MB_ICONERROR);
  }
  m_file->CloseQRN();
}

// Accepts item data only if it is the exact address of an element. With three entries of size S,
// first + 2S is accepted, while first + 3S is past the end and first + 1 fails the remainder test.
// Stale or foreign values thus give null instead of a bad pointer.
FileDetailsEntry* FileDetailsList::FindEntry(LPARAM itemData) {
  if (m_entries.empty() || itemData == 0) return nullptr;
  const uintptr_t first = reinterpret_cast<uintptr_t>(m_entries.data());
  const uintptr_t data = static_cast<uintptr_t>(itemData);
  // Without this test the unsigned subtraction below would wrap to a huge offset.
  if (data < first) return nullptr;
  const uintptr_t offset = data - first;
  if (offset % sizeof(FileDetailsEntry) != 0 || offset / sizeof(FileDetailsEntry) >= m_entries.size()) return nullptr;
  return &m_entries[offset / sizeof(FileDetailsEntry)];
}

const FileDetailsEntry* FileDetailsList::FindEntry(LPARAM itemData) const {
  // The cast only shares the lookup; the other overload modifies nothing, and the result is const
  // again for the caller.
  return const_cast<FileDetailsList*>(this)->FindEntry(itemData);
}
