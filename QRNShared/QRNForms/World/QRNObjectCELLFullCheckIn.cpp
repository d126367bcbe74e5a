// A cell written whole with its children, as the full check-in puts it into
// the shared master: the cell's record, then its children group.

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNRecordHeader.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/CellRefLockScope.h"
#include "QXMain/MessageHandler.h"

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The size of the estimate's headers: the cell's children group and the
// two groups inside it, and room for one more.
constexpr uint32_t kEstimateHeaderBytes = 96;
// The first buffer of a full check-in, and what a second attempt adds to the length reached.
constexpr uint32_t kFullDataBufferBytes = 0x100000;

// The bytes written so far into a caller's buffer; a piece that does not fit
// stops everything after it.
class FullDataWriter {
 public:
  // The groups take the byte order the records are saved in.
  FullDataWriter(uint8_t* buffer, uint32_t capacity, uint32_t& length, uint32_t& count)
      : m_buffer(buffer), m_capacity(capacity), m_length(length), m_count(count), m_swapped(IsByteSwappedSave()) {}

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
    group.Encode(m_buffer + m_length, m_swapped);
    offset = m_length;
    m_length += QRNRecordHeader::kSize;
    ++m_count;
    return true;
  }

  // The group's size: from its header to the end reached.
  void CloseGroup(uint32_t offset) {
    QRNRecordBuffer::PutUInt32(m_buffer + offset + 4, m_length - offset, m_swapped);
  }

 private:
  uint8_t* m_buffer;
  uint32_t m_capacity;
  uint32_t& m_length;
  uint32_t& m_count;
  bool m_swapped;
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

void PrepareFormForFullCheckIn(QRNForm* form, QRNVersionControl* view, QRNBitArrayFile* checkOutBits,
                               QRNBitArrayFile* idBits, QRNBitArrayFile* versionBits) {
  QRNVersionControlServices* services = QRNVersionControlServices::Get();
  if (form == nullptr || view == nullptr || checkOutBits == nullptr || idBits == nullptr || versionBits == nullptr ||
      services == nullptr) {
    return;
  }
  // 1. The current user's forms, and altered forms nobody owns.
  const uint8_t current = services->GetCurrentUser();
  const uint32_t holder = form->GetStamp() >> 24;
  const bool unowned = holder == QRNVersionControlServices::kRegionUser;
  if (holder != current && !(unowned && form->IsAltered())) return;
  // 2. A form of a plugin (a file index byte) takes a free ID of the check-in master.
  if (form->GetFormID() >= 0x01000000) {
    if (QRNFile* master = services->GetCheckInMasterFile()) {
      const std::function<bool(uint32_t)> used = [&](uint32_t id) {
        return services->GetIDEntry(idBits, id & 0xFFFFFF);
      };
      const uint32_t id = master->AllocateFormID(&used);
      if (id != 0) {
        form->SetFormID(id, false);
        form->AddFile(master->GetReplacedBy() != nullptr ? master->GetReplacedBy() : master);
      }
    }
  }
  // 3. The side files: released, in use unless deleted, and the version.
  const uint32_t index = form->GetFormID() & 0xFFFFFF;
  services->SetCheckOutEntry(checkOutBits, index, 0);
  services->SetIDEntry(idBits, index, !form->IsDeleted());
  services->SetVersionEntry(versionBits, index, form->IsDeleted() ? 0 : form->GetRevision());
  // 4. The stamp of the user who checks it in.
  form->SetStamp(QRNVersionControlServices::MakeUserStamp(unowned ? QRNVersionControlServices::kRegionUser : current));
  // 5. The form now belongs to the view's file.
  if (QRNFile* file = services->GetPassFile(view, 0)) {
    QRNFile* target = file->GetReplacedBy() != nullptr ? file->GetReplacedBy() : file;
    form->AddFile(target);
    form->SetFlagBit0(target->GetStateFlag0());
  }
  form->SetAltered(false);
}

void QRNObjectCELL::FullCheckIn(QRNVersionControl* view, QRNBitArrayFile* checkOutBits, QRNBitArrayFile* idBits,
                                QRNBitArrayFile* versionBits) {
  QRNVersionControlServices* services = QRNVersionControlServices::Get();
  if (view == nullptr || checkOutBits == nullptr || idBits == nullptr || versionBits == nullptr ||
      services == nullptr) {
    return;
  }
  // 1. and 2. Every form of the cell that goes in is prepared.
  PrintProgramFlow("Preparing for full checkin...");
  PrepareFormForFullCheckIn(this, view, checkOutBits, idBits, versionBits);
  QRNObjectLAND* land = GetLand();
  if (land != nullptr && !land->UsesParentLandData()) {
    PrepareFormForFullCheckIn(land, view, checkOutBits, idBits, versionBits);
  }
  for (uint32_t i = 0; i < GetNavMeshCount(); ++i) {
    PrepareFormForFullCheckIn(GetNavMeshAt(i), view, checkOutBits, idBits, versionBits);
  }
  {
    CellRefLockScope lock;
    for (uint32_t i = 0; i < m_references.GetSize(); ++i) {
      QRNObjectREFR* reference = m_references[i];
      if (reference != nullptr && reference->GetParentCell() == this && !reference->IsTemporary()) {
        PrepareFormForFullCheckIn(reference, view, checkOutBits, idBits, versionBits);
      }
    }
  }
  // 3. The data, in a second, larger buffer when the first was too small,
  // in the byte order of the master it goes into.
  const QRNFile* master = services->GetPassFile(view, 0);
  const ByteSwappedSaveScope order(master != nullptr ? master->NeedsByteSwap() : IsByteSwappedSave());
  PrintProgramFlow("Saving full data to buffer...");
  uint32_t capacity = kFullDataBufferBytes;
  auto buffer = std::make_unique<uint8_t[]>(capacity);
  uint32_t length = 0;
  uint32_t count = 0;
  bool saved = SaveFullDataToBuffer(buffer.get(), capacity, length, count);
  if (!saved && length <= UINT32_MAX - kFullDataBufferBytes) {
    buffer.reset();
    capacity = length + kFullDataBufferBytes;
    buffer = std::make_unique<uint8_t[]>(capacity);
    PrintProgramFlow("Saving full data to buffer (attempt 2)...");
    saved = SaveFullDataToBuffer(buffer.get(), capacity, length, count);
  }
  // 4. The master's record and groups of the cell are replaced.
  bool merged = false;
  if (saved && length > 0) {
    PrintProgramFlow("Merging full data to file...");
    merged = services->ReplaceFormData(view, this, buffer.get(), length, count);
  }
  // 5. A check-in that did not reach the master says so.
  if (!merged) {
    char description[512];
    GetDescription(description, sizeof(description));
    ReportWarning(WarningCategory::Plugins,
                  "ERROR! Full check in failed for %s.\n\nThe FID and FUD files may need to be updated and the plugin "
                  "will need to be checked in by hand from a backup.",
                  description);
  }
}
