// QRNVersionControl: the cell offset tables of the worldspaces (the "OFST"
// sub-record of a WRLD record), which let a reader go from a grid cell
// straight to its CELL record.
//
// The table has one u32 per cell of the rectangle of the worldspace's bounds
// (grown by its cells; each bound truncated and shifted right by 12, both
// ends included), which the record then holds as its NAM0 and NAM9,
// row by row from the lowest Y: entry (y - minY) * width + (x - minX) is the
// distance in bytes from the start of the WRLD record to the CELL record of
// grid cell (x, y), 0 when the file has none. It is the last sub-record of
// the WRLD record, so its size is known before the distances are: the record
// is saved once with a zeroed table to learn its new length.
#include <cmath>
#include <cstring>
#include <vector>

#include "Mondrel/misc/VersionControl/QRNVersionControl.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/QRNForms/QRNFileArray.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr int64_t kMaxCells = 1000;
constexpr uint32_t kMinimumChunk = MakeChunkID("NAM0");
constexpr uint32_t kMaximumChunk = MakeChunkID("NAM9");

// A bound in world units as a cell coordinate: truncated, then shifted by 12
// (so -1.5 gives cell -1 and -4096 gives -1). Out-of-range bounds (an empty
// world keeps +-FLT_MAX) are held at the int32 range.
int64_t CellOfBound(float bound) {
  if (!(bound == bound)) return 0;
  const double clamped = std::fmax(std::fmin(double(bound), 2147483647.0), -2147483648.0);
  return int64_t(int32_t(clamped)) >> 12;
}

// Saves the worldspace in the given byte order with offsets as its table.
bool SaveWithOffsets(QRNWorldSpace* world, const std::vector<uint32_t>& offsets, bool swapped,
                     std::vector<uint8_t>& record) {
  const bool was = IsByteSwappedSave();
  SetByteSwappedSave(swapped);
  world->SetOffsetsToSave(&offsets);
  world->SaveData();
  world->SetOffsetsToSave(nullptr);
  SetByteSwappedSave(was);
  const bool saved = QRNRecordBuffer::IsOpen() && QRNRecordBuffer::GetLength() >= QRNVersionControl::kHeaderSize;
  if (saved) record.assign(QRNRecordBuffer::GetData(), QRNRecordBuffer::GetData() + QRNRecordBuffer::GetLength());
  QRNRecordBuffer::Free();
  return saved;
}

// The record at `at` of a file image as it stands but for its bounds (the
// world's, which the table covers) and its table (offsets, the last
// sub-record); false for a compressed or damaged record.
bool PatchWithOffsets(const QRNWorldSpace* world, const uint8_t* bytes, uint32_t used, bool swapped, uint32_t at,
                      const std::vector<uint32_t>& offsets, std::vector<uint8_t>& record) {
  std::vector<uint8_t> table(offsets.size() * 4);
  for (size_t i = 0; i < offsets.size(); ++i) QRNRecordBuffer::PutUInt32(table.data() + i * 4, offsets[i], swapped);
  const auto bounds = [world, swapped](uint32_t code, uint8_t* data, uint64_t length) {
    if ((code != kMinimumChunk && code != kMaximumChunk) || length != 8) return;
    const bool minimum = code == kMinimumChunk;
    QRNRecordBuffer::PutUInt32(data, QRNRecordBuffer::FloatBits(minimum ? world->GetMinimumX() : world->GetMaximumX()),
                               swapped);
    QRNRecordBuffer::PutUInt32(data + 4,
                               QRNRecordBuffer::FloatBits(minimum ? world->GetMinimumY() : world->GetMaximumY()),
                               swapped);
  };
  return QRNVersionControl::RewriteSubRecord(bytes, used, swapped, at, QRNWorldSpace::kCellOffsetsChunk, table, 0,
                                             bounds, record);
}

}  // namespace

bool QRNVersionControl::GetWorldCellRectangle(QRNWorldSpace* world, WorldCellRectangle& rectangle) {
  const int64_t minX = CellOfBound(world->GetMinimumX());
  const int64_t minY = CellOfBound(world->GetMinimumY());
  const int64_t width = CellOfBound(world->GetMaximumX()) - minX + 1;
  const int64_t height = CellOfBound(world->GetMaximumY()) - minY + 1;
  if (width <= 0 || height <= 0 || width >= kMaxCells || height >= kMaxCells) {
    ReportWarning(WarningCategory::Cells,
                  "Failed to create offset array for worldspace '%s' (%08X) due to invalid width (%i) or height (%i).",
                  world->GetFormEditorID(), world->GetFormID(), int(width), int(height));
    return false;
  }
  rectangle = {int32_t(minX), int32_t(minY), uint32_t(width), uint32_t(height)};
  return true;
}

bool QRNVersionControl::FillWorldOffsets(const uint8_t* bytes, uint32_t used, bool swapped, uint32_t worldAt,
                                         int64_t lengthChange, QRNWorldSpace* world,
                                         const WorldCellRectangle& rectangle, std::vector<uint32_t>& offsets) const {
  const QRNRecordHeader worldHeader = QRNRecordHeader::Decode(bytes + worldAt, swapped);
  uint64_t at = uint64_t(worldAt) + kHeaderSize + worldHeader.m_dataSize;
  while (at + kHeaderSize <= used) {
    const QRNRecordHeader header = QRNRecordHeader::Decode(bytes + at, swapped);
    if (header.IsGroup()) {
      const uint32_t type = header.GetGroupType();
      if (type == 0) break;
      // A cell's children are passed whole; the world's other groups are entered.
      at += (type == 6 && header.m_dataSize >= kHeaderSize) ? header.m_dataSize : kHeaderSize;
      continue;
    }
    if (!world->HoldsChildType(QRNForm::GetFormTypeFromCode(header.m_signature))) break;
    if (QRNForm::GetFormTypeFromCode(header.m_signature) == kFormTypeCELL) {
      auto* cell = dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(ToLoadedID(header.m_formID)));
      if (cell == nullptr) {
        ReportWarning(WarningCategory::Cells, "Could not find cell (%08X) for worldspace '%s' (%08X).",
                      header.m_formID, world->GetFormEditorID(), world->GetFormID());
        return false;
      }
      if (!cell->IsPersistent()) {
        const int64_t x = int64_t(cell->GetGridX()) - rectangle.minX;
        const int64_t y = int64_t(cell->GetGridY()) - rectangle.minY;
        if (cell->IsInterior() || x < 0 || y < 0 || x >= int64_t(rectangle.width) || y >= int64_t(rectangle.height)) {
          ReportWarning(WarningCategory::Cells, "Cell (%08X) (%i, %i) is out of bounds for worldspace '%s' (%08X).",
                        cell->GetFormID(), int(cell->GetGridX()), int(cell->GetGridY()), world->GetFormEditorID(),
                        world->GetFormID());
          return false;
        }
        offsets[size_t(y) * rectangle.width + size_t(x)] = uint32_t(int64_t(at - worldAt) + lengthChange);
      }
    }
    at += kHeaderSize + uint64_t(header.m_dataSize);
  }
  return true;
}

bool QRNVersionControl::BuildWorldRecordWithOffsets(QRNWorldSpace* world, const uint8_t* bytes, uint32_t used,
                                                    bool swapped, uint32_t worldAt, std::vector<uint8_t>& record,
                                                    std::vector<uint32_t>& offsets, bool keepRecord) const {
  offsets.clear();
  WorldCellRectangle rectangle;
  if (!GetWorldCellRectangle(world, rectangle)) return false;
  offsets.assign(size_t(rectangle.width) * rectangle.height, 0u);
  const auto make = [&] {
    return keepRecord ? PatchWithOffsets(world, bytes, used, swapped, worldAt, offsets, record)
                      : SaveWithOffsets(world, offsets, swapped, record);
  };
  // The record's new length, with a table of its final size.
  bool built = make();
  const QRNRecordHeader oldHeader = QRNRecordHeader::Decode(bytes + worldAt, swapped);
  const int64_t change = int64_t(record.size()) - (int64_t(oldHeader.m_dataSize) + kHeaderSize);
  built = built && FillWorldOffsets(bytes, used, swapped, worldAt, change, world, rectangle, offsets) && make();
  if (!built) offsets.clear();
  return built;
}

bool QRNVersionControl::BuildWorldOffsetArray(QRNWorldSpace* world, std::vector<uint32_t>& offsets) {
  offsets.clear();
  if (!m_open || m_view == nullptr || world == nullptr) return false;
  uint8_t* found = FindForm(world);
  std::vector<uint8_t> record;
  return found != nullptr &&
         BuildWorldRecordWithOffsets(world, m_view, m_usedSize, Swapped(), OffsetOf(found), record, offsets, false);
}

bool QRNVersionControl::UpdateWorldOffsets(QRNWorldSpace* world) { return WriteWorldOffsets(world, false); }

bool QRNVersionControl::UpdateWorldOffsetTable(QRNWorldSpace* world) { return WriteWorldOffsets(world, true); }

bool QRNVersionControl::WriteWorldOffsets(QRNWorldSpace* world, bool keepRecord) {
  if (!m_open || m_view == nullptr || world == nullptr) return false;
  uint8_t* found = FindForm(world);
  if (found == nullptr) return false;
  std::vector<uint8_t> record;
  std::vector<uint32_t> offsets;
  if (!BuildWorldRecordWithOffsets(world, m_view, m_usedSize, Swapped(), OffsetOf(found), record, offsets,
                                   keepRecord)) {
    return false;
  }
  found = FindForm(world);
  return found != nullptr && ReplaceRecord(record.data(), found);
}

void QRNVersionControl::UpdateAllWorldOffsets() {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr || !m_open) return;
  handler->ForEachFormOfType(kFormTypeWRLD, [this](QRNForm* form) -> uint32_t {
    auto* world = dynamic_cast<QRNWorldSpace*>(form);
    if (world == nullptr || !IsFormInThisFile(world)) return 1u;
    if (!UpdateWorldOffsets(world)) {
      ReportWarning(WarningCategory::Cells, "Failed to update offset array for worldspace '%s' (%08X).",
                    world->GetFormEditorID(), world->GetFormID());
    }
    return 1u;
  });
}

bool QRNVersionControl::IsFormInFile(const QRNForm* form, const QRNFile* file) {
  const QRNFileArray* files = form != nullptr ? form->GetFileList() : nullptr;
  return files != nullptr && file != nullptr && files->IndexOf(file) < files->GetCount();
}

bool QRNVersionControl::IsFormInThisFile(const QRNForm* form) const { return IsFormInFile(form, m_file); }

void QRNVersionControl::UpdateCopiedWorldOffsets(CopyTarget& target) {
  struct Open {
    uint32_t position;
    uint64_t end;
  };
  std::vector<Open> groups;
  uint64_t at = 0;
  while (!target.failed && at + kHeaderSize <= target.size) {
    while (!groups.empty() && groups.back().end <= at) groups.pop_back();
    const QRNRecordHeader header = QRNRecordHeader::Decode(target.bytes.get() + at, target.swapped);
    if (header.IsGroup()) {
      groups.push_back({uint32_t(at), at + header.m_dataSize});
      at += kHeaderSize;
      continue;
    }
    const uint64_t length = kHeaderSize + uint64_t(header.m_dataSize);
    auto* world = QRNForm::GetFormTypeFromCode(header.m_signature) == kFormTypeWRLD
                      ? dynamic_cast<QRNWorldSpace*>(QRNForm::LookupByID(ToLoadedID(header.m_formID)))
                      : nullptr;
    if (world == nullptr) {
      at += length;
      continue;
    }
    std::vector<uint8_t> record;
    std::vector<uint32_t> offsets;
    if (!BuildWorldRecordWithOffsets(world, target.bytes.get(), target.size, target.swapped, uint32_t(at), record,
                                     offsets, false)) {
      ReportWarning(WarningCategory::Cells, "Failed to update offset array for worldspace '%s' (%08X).",
                    world->GetFormEditorID(), world->GetFormID());
      at += length;
      continue;
    }
    const int64_t change = int64_t(record.size()) - int64_t(length);
    if (int64_t(target.size) + change > int64_t(target.capacity)) {
      ReportWarning(WarningCategory::Default, "The copy does not fit its %i MB buffer; no file was made.",
                    int(target.capacity >> 20));
      target.failed = true;
      return;
    }
    uint8_t* bytes = target.bytes.get();
    std::memmove(bytes + at + record.size(), bytes + at + length, size_t(target.size - (at + length)));
    std::memcpy(bytes + at, record.data(), record.size());
    target.size = uint32_t(int64_t(target.size) + change);
    // Every group holding the record grows or shrinks with it.
    for (Open& group : groups) {
      QRNRecordHeader outer = QRNRecordHeader::Decode(bytes + group.position, target.swapped);
      outer.m_dataSize = uint32_t(int64_t(outer.m_dataSize) + change);
      outer.Encode(bytes + group.position, target.swapped);
      group.end = uint64_t(int64_t(group.end) + change);
    }
    at += record.size();
  }
}
