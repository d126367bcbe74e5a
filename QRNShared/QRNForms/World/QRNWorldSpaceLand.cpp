// The landscape a child worldspace takes from the world that supplies its land data.

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/FileIO/QRNGroupChain.h"
#include "QRNShared/QRNForms/QRNFileArray.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace {

constexpr uint32_t kReaderBufferSize = 16 * 1024;
constexpr uint32_t kRecordFlagPersistent = 0x400;

// kEnter reads on into the group's contents, kSkip jumps past the whole group, and kStop ends the
// search of this file as not found.
enum class Step : uint8_t { kEnter, kSkip, kStop };

// What the search does at a group while looking for the cell of (x, y).
Step StepAtGroup(const QRNRecordHeader& header, uint32_t block, uint32_t subBlock) {
  switch (header.GetGroupType()) {
    case 1: return Step::kEnter;
    // Blocks and sub-blocks are entered only on an exact label match, so the cells filed under
    // other labels are jumped over without being read.
    case 4: return header.GetGroupLabel() == block ? Step::kEnter : Step::kSkip;
    case 5: return header.GetGroupLabel() == subBlock ? Step::kEnter : Step::kSkip;
    // Children groups of cells that did not match; those of the matching cell are read by
    // FindLandInChildren instead.
    case 6:
    case 8:
    case 9: return Step::kSkip;
    default: return Step::kStop;
  }
}

// The current CELL record's grid coordinates (its XCLC); false without them.
bool ReadCellGrid(QRNFile& reader, int32_t& x, int32_t& y) {
  if (!reader.LoadRecordData()) return false;
  const bool swap = reader.NeedsByteSwap();
  for (uint32_t code = reader.GetChunkType(); code != 0; reader.NextChunk(), code = reader.GetChunkType()) {
    if (code != kXCLC) continue;
    // The first XCLC decides: if it does not parse, the result is false and no later chunk is
    // tried.
    return QRNObjectCELL::ParseGridCoordinates(reader.GetChunkPointer(), reader.GetChunkSize(), swap, &x, &y);
  }
  return false;
}

// After a matching CELL record: reads ahead through its children group to
// its landscape record, whose offset goes to position.
bool FindLandInChildren(QRNFile& reader, uint32_t cellID, uint32_t& position) {
  const uint32_t land = GetFormTypeSignature(kFormTypeLAND);
  while (reader.NextForm()) {
    const QRNRecordHeader& header = reader.GetCurrentHeader();
    if (header.IsGroup()) {
      const uint32_t type = header.GetGroupType();
      // The label must name the cell, compared on the low 24 bits only, so 0x01000ABC matches
      // 0x00000ABC. Another group type or another cell's label means this cell's children ended
      // without a landscape record.
      if ((type != 6 && type != 8 && type != 9) || (header.GetGroupLabel() & 0xFFFFFF) != (cellID & 0xFFFFFF)) return false;
      // Type 8 is jumped over whole; types 6 and 9 are entered simply by reading on.
      if (type == 8 && !reader.SkipGroup()) return false;
      continue;
    }
    if (header.m_signature == land) {
      position = reader.GetFormOffset();
      return true;
    }
    if (header.m_signature == GetFormTypeSignature(kFormTypeCELL)) return false;
  }
  return false;
}

// The search in one file: false when the cell is not there or has no landscape record.
bool SearchFile(QRNFile& reader, QRNWorldSpace* world, int32_t x, int32_t y, uint32_t& position) {
  if (!reader.SeekToForm(world)) return false;
  const uint32_t block = QRNGroupChain::ExteriorBlockLabel(x, y, 5);
  const uint32_t subBlock = QRNGroupChain::ExteriorBlockLabel(x, y, 3);
  const uint32_t cell = GetFormTypeSignature(kFormTypeCELL);
  const uint32_t lod = GetFormTypeSignature(kFormTypeTLOD);
  while (reader.NextForm()) {
    // Copied by value, since the form ID is still needed after ReadCellGrid has worked on the
    // reader.
    const QRNRecordHeader header = reader.GetCurrentHeader();
    if (header.IsGroup()) {
      const Step step = StepAtGroup(header, block, subBlock);
      if (step == Step::kStop) return false;
      if (step == Step::kSkip && !reader.SkipGroup()) return false;
      continue;
    }
    if (header.m_signature == lod) continue;
    if (header.m_signature != cell) return false;
    int32_t cellX = 0;
    int32_t cellY = 0;
    // The flag is tested first, so a flagged cell's data is not even loaded. A cell without
    // readable coordinates is passed over like one at other coordinates.
    if ((header.m_flags & kRecordFlagPersistent) != 0 || !ReadCellGrid(reader, cellX, cellY) || cellX != x || cellY != y) {
      continue;
    }
    return FindLandInChildren(reader, header.m_formID, position);
  }
  return false;
}

}  // namespace

QRNObjectLAND* QRNWorldSpace::GetParentLand(const QRNObjectLAND* land) const {
  const QRNObjectCELL* cell = land != nullptr ? land->GetCell() : nullptr;
  if (cell == nullptr) return nullptr;
  const QRNWorldSpace* supplier = GetParentForUseFlag(0);
  // A world that supplies its own land has no parent land to compare with, so the answer is null.
  if (supplier == nullptr || supplier == this) return nullptr;
  QRNObjectCELL* parentCell = supplier->GetCellAt(PackCoordinates(cell->GetGridX(), cell->GetGridY()));
  return parentCell != nullptr ? parentCell->GetLand() : nullptr;
}

bool QRNWorldSpace::FindLandCellRecord(int32_t x, int32_t y, std::unique_ptr<QRNFile>& reader, QRNFile*& idFile,
                                       uint32_t& position) const {
  const QRNWorldSpace* world = this;
  // Climbs to the world whose files really hold the land. The cap of 64 steps ends the walk if the
  // parent links form a loop.
  for (int depth = 0; depth < 64 && world->GetParent() != nullptr && world->UsesParentData(0); ++depth) {
    world = world->GetParent();
  }
  const QRNFileArray* files = world->GetFileList();
  const uint32_t count = files != nullptr ? files->GetCount() : 0;
  // Goes from the last file to the first, so the latest file with both the cell and a landscape
  // record wins; one with the cell alone does not stop the search.
  for (uint32_t i = count; i > 0; --i) {
    QRNFile* file = files->GetFile(i - 1);
    if (file == nullptr) continue;
    auto candidate = std::make_unique<QRNFile>(file->GetFolder(), file->GetFileName(), kReaderBufferSize, false);
    if (!candidate->OpenQRN(false, false)) continue;
    if (SearchFile(*candidate, const_cast<QRNWorldSpace*>(world), x, y, position)) {
      // The caller takes over the open reader, while idFile points at the entry in the world's
      // file list. When no file matches, all three outputs keep their previous values.
      reader = std::move(candidate);
      idFile = file;
      return true;
    }
    candidate->CloseQRN();
  }
  return false;
}
