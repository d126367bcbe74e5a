// A cell written whole with its children, as the full check-in puts it into
// the shared master: the cell's record, then its children group.

#include "QRNShared/FileIO/QRNRecordHeader.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/Pathfinding/NavMesh.h"

#include <cstring>
#include <vector>

namespace {

// The size of the estimate's headers: the cell's children group and the
// two groups inside it, and room for one more.
constexpr uint32_t kEstimateHeaderBytes = 96;

// The bytes written so far into a caller's buffer; a piece that does not fit
// stops everything after it.
class FullDataWriter {
 public:
  FullDataWriter(uint8_t* buffer, uint32_t capacity, uint32_t& length, uint32_t& count)
      : m_buffer(buffer), m_capacity(capacity), m_length(length), m_count(count) {}

  bool HasFailed() const { return m_failed; }

  // Builds the form's record and copies it; the record buffer is freed after.
  void AddRecord(QRNForm* form) {
    if (m_failed) return;
    form->SaveData();
    const uint32_t size = QRNRecordBuffer::IsOpen() ? QRNRecordBuffer::GetLength() : 0;
    if (size != 0) {
      if (size > m_capacity - m_length) {
        m_failed = true;
      } else {
        std::memcpy(m_buffer + m_length, QRNRecordBuffer::GetData(), size);
        m_length += size;
        ++m_count;
      }
    }
    QRNForm::FreeRecordBuffer();
  }

  // A group header with size 0 for now; its offset (patched by CloseGroup),
  // or nothing when it did not fit. A header needs more room than its own
  // 24 bytes, so that a group is never written empty at the very end.
  bool OpenGroup(uint32_t type, uint32_t label, uint32_t& offset) {
    if (m_failed) return false;
    if (m_capacity - m_length <= QRNRecordHeader::kSize) {
      m_failed = true;
      return false;
    }
    QRNRecordHeader group;
    group.m_signature = QRNRecordHeader::kGroupSignature;
    group.m_flags = label;
    group.m_formID = type;
    group.m_stamp = GetCurrentUserGroupStamp();
    group.Encode(m_buffer + m_length, false);
    offset = m_length;
    m_length += QRNRecordHeader::kSize;
    ++m_count;
    return true;
  }

  // The group's size: from its header to the end reached.
  void CloseGroup(uint32_t offset) { QRNRecordBuffer::PutUInt32(m_buffer + offset + 4, m_length - offset, false); }

 private:
  uint8_t* m_buffer;
  uint32_t m_capacity;
  uint32_t& m_length;
  uint32_t& m_count;
  bool m_failed = false;
};

// The size of the form's record (0 when it builds none).
uint32_t RecordSizeOf(QRNForm* form) {
  form->SaveData();
  const uint32_t size = QRNRecordBuffer::IsOpen() ? QRNRecordBuffer::GetLength() : 0;
  QRNForm::FreeRecordBuffer();
  return size;
}

}  // namespace

bool QRNObjectCELL::SaveFullDataToBuffer(uint8_t* buffer, uint32_t capacity, uint32_t& length, uint32_t& count) {
  QRNObjectLAND* land = GetLand();
  const bool writeLand = land != nullptr && !land->UsesParentLandData();
  if (buffer == nullptr || capacity == 0) {
    // Only the estimate.
    length = RecordSizeOf(this) + kEstimateHeaderBytes;
    if (writeLand) length += RecordSizeOf(land);
    CellRefLockEnter();
    for (uint32_t i = 0; i < m_references.GetSize(); ++i) {
      QRNObjectREFR* reference = m_references[i];
      if (reference != nullptr && !reference->IsTemporary() && reference->GetParentCell() == this) {
        length += RecordSizeOf(reference);
      }
    }
    CellRefLockLeave();
    return false;
  }
  length = 0;
  count = 0;
  // The references in their two groups.
  std::vector<QRNObjectREFR*> persistent;
  std::vector<QRNObjectREFR*> temporary;
  CellRefLockEnter();
  const bool keepsPersistent = IsInterior() || IsPersistentCell();
  for (uint32_t i = 0; i < m_references.GetSize(); ++i) {
    QRNObjectREFR* reference = m_references[i];
    if (reference == nullptr || reference->IsTemporary() || reference->IsDeleted()) continue;
    if (reference->IsPersistent()) {
      if (keepsPersistent) persistent.push_back(reference);
    } else {
      temporary.push_back(reference);
    }
  }
  FullDataWriter writer(buffer, capacity, length, count);
  // The cell's record.
  writer.AddRecord(this);
  // Its children group.
  uint32_t children = 0;
  if (writer.OpenGroup(kGroupCellChildren, GetFormID() & 0xFFFFFF, children)) {
    // The persistent references.
    uint32_t group = 0;
    if (!persistent.empty() && writer.OpenGroup(kGroupPersistentChildren, GetFormID() & 0xFFFFFF, group)) {
      for (QRNObjectREFR* reference : persistent) writer.AddRecord(reference);
      if (!writer.HasFailed()) writer.CloseGroup(group);
    }
    // Land, navmeshes and the other references.
    if (writer.OpenGroup(kGroupTemporaryChildren, GetFormID() & 0xFFFFFF, group)) {
      if (writeLand) writer.AddRecord(land);
      for (uint32_t i = 0; i < GetNavMeshCount(); ++i) {
        NavMesh* navMesh = GetNavMeshAt(i);
        if (navMesh != nullptr && !navMesh->IsDeleted()) writer.AddRecord(navMesh);
      }
      for (QRNObjectREFR* reference : temporary) writer.AddRecord(reference);
      if (!writer.HasFailed()) {
        writer.CloseGroup(group);
        writer.CloseGroup(children);
      }
    }
  }
  CellRefLockLeave();
  return !writer.HasFailed();
}
