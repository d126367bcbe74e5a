/*
 * Holds the state every procedure shares and moves it between memory, package files and other
 * procedures. Save and Load walk one fixed chunk order: name, flags, one chunk per parameter slot,
 * then the optional flag override. A slot is bound either by a one-byte UID or by a direct
 * pointer, and SetPointerMode converts between the two through the package's data list. Saving,
 * copying and comparing work on the UIDs, so the slots must be back in index mode before any of
 * these run.
 */
#include "QRNShared/AI/VLTProcedureBase.h"

#include "QRNShared/AI/PackageFlagOverride.h"
#include "QRNShared/AI/VLTPackageDataList.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"

#include <cstring>

namespace {
constexpr const char* kSource = "QRN Shared\\AI\\VLTProcedure";
constexpr uint32_t kPKC2 = MakeChunkID("PKC2");
// Load accepts this four-byte form, but Save writes only PKC2.
constexpr uint32_t kPKCU = MakeChunkID("PKCU");
// Shared by Copy and IsDifferent; both return right after reporting it, so no unchecked cast
// follows.
constexpr const char* kCastFailed = "A dynamic cast failed; this would become a static cast and badness in release!";
}  // namespace

// ---- ParameterArray --------------------------------------------------------------------

void VLTProcedureBase::ParameterArray::SetSize(uint32_t count) { m_slots.SetSize(count); }

uint8_t VLTProcedureBase::ParameterArray::GetUniqueID(uint32_t index) const {
  return index < m_slots.GetSize() ? m_slots[index].m_uniqueID : kNoUniqueID;
}

IPackageData* VLTProcedureBase::ParameterArray::GetPointer(uint32_t index) const {
  return index < m_slots.GetSize() ? m_slots[index].m_data : nullptr;
}

void VLTProcedureBase::ParameterArray::SetUniqueID(uint32_t index, uint8_t id) {
  // Writing past the end grows the array: index 4 on an empty array leaves five slots, with 0 to 3
  // unbound.
  if (index >= m_slots.GetSize()) SetSize(index + 1);
  m_slots[index].m_uniqueID = id;
}

void VLTProcedureBase::ParameterArray::SetPointer(uint32_t index, IPackageData* data) {
  if (index >= m_slots.GetSize()) SetSize(index + 1);
  m_slots[index].m_data = data;
}

void VLTProcedureBase::ParameterArray::SetPointerMode(const VLTPackageDataList& list, bool on) {
  // Without this early return, a second switch to index mode would find null pointers and wipe the
  // UIDs to 0xFF.
  if (on == m_pointerMode) return;
  m_pointerMode = on;
  for (uint32_t i = 0; i < m_slots.GetSize(); ++i) {
    Slot& slot = m_slots[i];
    if (on) {
      // A UID that the list lacks becomes null here, and switching back then yields 0xFF, so that
      // binding does not survive the round trip.
      slot.m_data = list.GetByUniqueID(slot.m_uniqueID);
    } else {
      slot.m_uniqueID = slot.m_data != nullptr ? list.GetUniqueID(slot.m_data) : kNoUniqueID;
      slot.m_data = nullptr;
    }
  }
}

void VLTProcedureBase::ParameterArray::Save() const {
  // The UIDs are what a file holds; in pointer mode they are the ones of the last switch.
  if (m_pointerMode) {
    ReportAssertionFailure(kSource, __LINE__, "VLTProcedureBase::ParameterArray::Save - can't save param lists in pointer mode!");
  }
  // Unbound slots are written too, because binding is by position. With UIDs 3, 0xFF, 7, leaving
  // out the middle one would bind 7 to slot 1 on the next load.
  for (uint32_t i = 0; i < m_slots.GetSize(); ++i) QRNForm::AddChunk(kPKC2, &m_slots[i].m_uniqueID, 1);
}

void VLTProcedureBase::ParameterArray::Copy(const ParameterArray& other) {
  if (m_pointerMode || other.m_pointerMode) {
    ReportAssertionFailure(kSource, __LINE__, "VLTProcedureBase::ParameterArray::Copy - can't copy param lists in pointer mode!");
  }
  SetSize(other.GetSize());
  for (uint32_t i = 0; i < m_slots.GetSize(); ++i) m_slots[i].m_uniqueID = other.m_slots[i].m_uniqueID;
}

// Compares size first, then UIDs slot by slot; the pointers play no part.
bool VLTProcedureBase::ParameterArray::Compare(const ParameterArray& other) const {
  if (m_pointerMode || other.m_pointerMode) {
    ReportAssertionFailure(kSource, __LINE__,
                           "VLTProcedureBase::ParameterArray::Compare - can't compare param lists in pointer mode!");
  }
  if (GetSize() != other.GetSize()) return true;
  for (uint32_t i = 0; i < m_slots.GetSize(); ++i) {
    if (m_slots[i].m_uniqueID != other.m_slots[i].m_uniqueID) return true;
  }
  return false;
}

// ---- VLTProcedureBase ------------------------------------------------------------------

VLTProcedureBase::~VLTProcedureBase() { delete m_flagOverride; }

// A null or foreign argument is reported and leaves this procedure unchanged.
void VLTProcedureBase::Copy(const IProcedure* other) {
  const auto* base = dynamic_cast<const VLTProcedureBase*>(other);
  if (base == nullptr) {
    ReportAssertionFailure(kSource, __LINE__, kCastFailed);
    return;
  }
  m_flags = base->m_flags;
  // Slot numbers have meaning only within one parameter table, so a procedure of another name
  // keeps its own bindings and takes just the flags and the override.
  if (GetName() == base->GetName()) m_parameters.Copy(base->m_parameters);
  if (base->m_flagOverride == nullptr) {
    SetFlagOverride(nullptr);
  } else {
    // The record's contents are assigned rather than its pointer, since each procedure deletes its
    // own override.
    if (m_flagOverride == nullptr) m_flagOverride = new PackageFlagOverride();
    *m_flagOverride = *base->m_flagOverride;
  }
}

bool VLTProcedureBase::IsDifferent(const IProcedure* other) const {
  const auto* base = dynamic_cast<const VLTProcedureBase*>(other);
  if (base == nullptr) {
    // Null simply counts as different; only a non-null object of another type is reported.
    if (other != nullptr) ReportAssertionFailure(kSource, __LINE__, kCastFailed);
    return true;
  }
  if (m_flags != base->m_flags || GetName() != base->GetName()) return true;
  if (m_parameters.Compare(base->m_parameters)) return true;
  // True when exactly one side has an override, which makes the dereference below valid for both
  // sides.
  if ((m_flagOverride == nullptr) != (base->m_flagOverride == nullptr)) return true;
  return m_flagOverride != nullptr && m_flagOverride->IsDifferent(*base->m_flagOverride);
}

void VLTProcedureBase::Save() const {
  const char* name = GetName().c_str();
  if (name == nullptr) name = "";
  // The length includes the terminating zero, so "Sit" takes 4 bytes and an empty name takes 1.
  QRNForm::AddChunk(kPNAM, name, uint32_t(std::strlen(name) + 1));
  QRNForm::AddUInt32Chunk(kFNAM, m_flags, false);
  m_parameters.Save();
  if (m_flagOverride != nullptr) m_flagOverride->Save();
}

// Reading starts at the flags, so the caller must already have moved past the PNAM chunk. Each
// step looks only at the current chunk, which is why the order has to match Save.
void VLTProcedureBase::Load(QRNFile* file) {
  if (file == nullptr) return;
  MemoryContextTracker context(111, true, kSource, 106);
  // 1. Flags.
  m_flags = 0;
  if (file->GetChunkType() == kFNAM) {
    file->GetChunkDataUInt32(&m_flags);
    file->NextChunk();
  }
  // 2. One PKC2 (older files: PKCU) per parameter; a missing one binds nothing.
  const uint32_t count = GetParamCount();
  m_parameters.SetSize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t type = file->GetChunkType();
    uint8_t id = ParameterArray::kNoUniqueID;
    if (type == kPKCU) {
      uint32_t word = 0;
      file->GetChunkDataUInt32(&word);
      // Only the low byte is the UID: 0x00000103 gives 3.
      id = uint8_t(word & 0xFF);
      file->NextChunk();
    } else if (type == kPKC2) {
      uint8_t byte = ParameterArray::kNoUniqueID;
      file->GetChunkData(&byte, 1);
      // An empty chunk still occupies its slot but leaves it unbound.
      if (file->GetChunkSize() == 0) byte = ParameterArray::kNoUniqueID;
      id = byte;
      file->NextChunk();
    }
    m_parameters.SetUniqueID(i, id);
  }
  // 3. Parameters the class no longer has.
  while (file->GetChunkType() == kPKCU || file->GetChunkType() == kPKC2) {
    ReportWarning(WarningCategory::AIPackages, "\tPackage has procedure with extra, obsolete parameter.");
    file->NextChunk();
  }
  // 4. One warning at most for unbound required parameters.
  for (uint32_t i = 0; i < count; ++i) {
    if (m_parameters.GetUniqueID(i) == ParameterArray::kNoUniqueID && GetParamRequired(i)) {
      ReportWarning(WarningCategory::MasterFile, "VLTProcedureBase::ParameterArray::Load: procedure has too few parameters.");
      break;
    }
  }
  // 5. The flag override.
  if (PackageFlagOverride* record = PackageFlagOverride::LoadNew(file)) {
    SetFlagOverride(record);
    file->NextChunk();
  }
}

void VLTProcedureBase::RuntimeHookB(ProcedureRunContext* context, uint32_t /*value*/) { RefreshTarget(context); }

// Takes ownership of the record and deletes the previous one; null just removes it.
void VLTProcedureBase::SetFlagOverride(PackageFlagOverride* record) {
  // Passing the record already held would otherwise delete it and keep a dangling pointer.
  if (record == m_flagOverride) return;
  delete m_flagOverride;
  m_flagOverride = record;
}

void VLTProcedureBase::SetSuccessCompletesPackage(bool on) {
  // Only bit 0 changes: 0x6 becomes 0x7 when on and returns to 0x6 when off.
  m_flags = on ? (m_flags | kSuccessCompletesPackage) : (m_flags & ~kSuccessCompletesPackage);
}

IPackageData* VLTProcedureBase::GetParameterData(uint32_t index, const VLTPackageDataList& list) const {
  if (index >= m_parameters.GetSize()) {
    ReportAssertionFailure(kSource, __LINE__, "VLTProcedureBase::GetParameterData() index out of range");
    return nullptr;
  }
  if (m_parameters.IsPointerMode()) return m_parameters.GetPointer(index);
  return list.GetByUniqueID(m_parameters.GetUniqueID(index));
}

void VLTProcedureBase::SetParameter(uint32_t index, uint8_t uniqueID) {
  m_parameters.SetUniqueID(index, uniqueID);
  if (m_parameters.IsPointerMode()) m_parameters.SetPointer(index, nullptr);
}

// The slot's UID stays as it was until SetPointerMode switches back and derives it from this
// pointer.
void VLTProcedureBase::SetParameter(uint32_t index, IPackageData* data) { m_parameters.SetPointer(index, data); }
