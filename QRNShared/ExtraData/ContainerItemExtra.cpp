// Container entry ownership and condition data (see ContainerItemExtra.h).

#include "QRNShared/ExtraData/ContainerItemExtra.h"

#include "QRNShared/QRNForms/Character/QRNFaction.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraDataListInternal.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Follows m_owner, so it may be called only once InitItem has run or a real form was set; between
// Load and InitItem the pointer holds a bare form ID. The same goes for IsOwnerFaction and every
// method that uses either.
bool ContainerItemExtra::IsOwnerNPC() const { return m_owner != nullptr && m_owner->GetFormType() == kFormTypeNPC_; }
bool ContainerItemExtra::IsOwnerFaction() const {
  return m_owner != nullptr && m_owner->GetFormType() == kFormTypeFACT;
}

bool ContainerItemExtra::Load(QRNFile* file) {
  if (file == nullptr || file->GetChunkType() != MakeChunkID("COED")) return false;
  // The buffer starts zeroed and the copy is capped at 12 bytes, so a short chunk leaves its
  // missing fields zero and a long one cannot overrun. With an 8-byte chunk, owner and second word
  // are read and the condition bits are 0.
  uint8_t data[12] = {};
  const uint32_t size = file->GetChunkSize() < 12 ? file->GetChunkSize() : 12;
  if (const uint8_t* source = file->GetChunkPointer(); source != nullptr && size != 0) std::memcpy(data, source, size);
  const bool swap = file->NeedsByteSwap();
  const uint32_t owner = QRNRecordBuffer::GetUInt32(data, swap);
  const uint32_t second = QRNRecordBuffer::GetUInt32(data + 4, swap);
  const uint32_t condition = QRNRecordBuffer::GetUInt32(data + 8, swap);
  m_owner = reinterpret_cast<QRNForm*>(static_cast<uintptr_t>(owner));
  // The word stays raw until resolution tells a global from a rank.
  m_globalOrRank.m_global = reinterpret_cast<QRNForm*>(static_cast<uintptr_t>(second));
  // The word is the bit pattern of a float, so it is copied, not converted: 0x3F800000 becomes
  // 1.0. The clamp of SetItemCondition is not applied here.
  std::memcpy(&m_itemCondition, &condition, sizeof m_itemCondition);
  return true;
}

void ContainerItemExtra::Save() const {
  if (m_owner == nullptr && m_itemCondition == 1.0f) return;
  uint32_t second = 0;
  if (m_owner != nullptr) {
    // The union is read by owner type: an NPC owner stores the global's form ID or 0, any other
    // owner the rank's bits, so rank -1 is written as 0xFFFFFFFF. Without an owner the word stays
    // 0, whatever the union holds.
    second = IsOwnerNPC() ? (m_globalOrRank.m_global != nullptr ? m_globalOrRank.m_global->GetFormID() : 0)
                          : static_cast<uint32_t>(m_globalOrRank.m_rank);
  }
  uint32_t condition = 0;
  std::memcpy(&condition, &m_itemCondition, sizeof condition);
  uint8_t data[12];
  const bool swapped = IsByteSwappedSave();
  QRNRecordBuffer::PutUInt32(data, m_owner != nullptr ? m_owner->GetFormID() : 0, swapped);
  QRNRecordBuffer::PutUInt32(data + 4, second, swapped);
  QRNRecordBuffer::PutUInt32(data + 8, condition, swapped);
  QRNForm::AddChunk(MakeChunkID("COED"), data, sizeof data);
}

void ContainerItemExtra::ApplyToExtraDataList(ExtraDataList* list, QRNForm* item) const {
  if (list == nullptr) return;
  EXTRA_DATA_MEMORY_CONTEXT();
  // Rank and global are tested against the owner's type first, because both share one union and a
  // rank must not be passed on as a form pointer. A rank of -1 means none and is left off the
  // list.
  if (m_owner != nullptr) {
    list->SetOwner(m_owner);
    if (IsOwnerFaction() && m_globalOrRank.m_rank != -1) list->SetRank(m_globalOrRank.m_rank);
    if (IsOwnerNPC() && m_globalOrRank.m_global != nullptr) list->SetGlobal(m_globalOrRank.m_global);
  }
  // A condition within 0.0001 of 1.0 counts as full and adds no health: 1.00005 is skipped, 0.85
  // is set. Save and IsDefault compare exactly instead.
  if (HasItemCondition(item) && std::fabs(m_itemCondition - 1.0f) >= 0.0001f) {
    list->SetHealth(m_itemCondition);
  }
}

void ContainerItemExtra::SetItemCondition(float value) {
  if (value > 2.0f) value = 2.0f;
  if (value < 0.0f) value = 0.0f;
  m_itemCondition = value;
}

// Pairs with RemoveFormUsers. The setters and CopyFrom only assign pointers, so the caller must
// remove the users before changing owner or global and add them again afterwards. InitItem
// registers its own.
void ContainerItemExtra::AddFormUsers(QRNForm* form) const {
  if (m_owner != nullptr) m_owner->AddFormUser(form);
  if (IsOwnerNPC() && m_globalOrRank.m_global != nullptr) m_globalOrRank.m_global->AddFormUser(form);
}

void ContainerItemExtra::RemoveFormUsers(QRNForm* form) const {
  ExtraDataList::RemoveFormUser(m_owner, form);
  if (IsOwnerNPC()) ExtraDataList::RemoveFormUser(m_globalOrRank.m_global, form);
}

void ContainerItemExtra::RemoveFormReference(QRNForm* form) {
  if (form == nullptr) return;
  // Losing the owner also clears the union, since a global or rank has no meaning without one.
  // Losing only the global keeps the NPC as owner.
  if (form == m_owner) {
    m_owner = nullptr;
    m_globalOrRank.m_global = nullptr;
  } else if (IsOwnerNPC() && form == m_globalOrRank.m_global) {
    m_globalOrRank.m_global = nullptr;
  }
}

void ContainerItemExtra::GetOwnerText(QXString& text) const {
  char buffer[512] = "";
  QXFixedString title;
  // The branch order matters: a faction whose rank has no title falls through to the numeric form.
  // An absent owner, or one that is neither faction nor NPC, leaves the buffer empty. Longer texts
  // are cut at 511 characters.
  if (IsOwnerFaction() && QRNFaction::GetRankTitle(m_owner, m_globalOrRank.m_rank, 0, title)) {
    std::snprintf(buffer, sizeof buffer, "Faction: %s, Rank: %s", m_owner->GetFormEditorID(), title.c_str());
  } else if (IsOwnerFaction()) {
    std::snprintf(buffer, sizeof buffer, "Faction: %s, Rank: %i", m_owner->GetFormEditorID(), m_globalOrRank.m_rank);
  } else if (IsOwnerNPC() && m_globalOrRank.m_global != nullptr) {
    std::snprintf(buffer, sizeof buffer, "NPC: %s, Global: %s", m_owner->GetFormEditorID(),
                  m_globalOrRank.m_global->GetFormEditorID());
  } else if (IsOwnerNPC()) {
    std::snprintf(buffer, sizeof buffer, "NPC: %s", m_owner->GetFormEditorID());
  }
  text = buffer;
}

void ContainerItemExtra::GetConditionText(QXString& text) const {
  char buffer[64];
  // A condition of 0.85 gives "85.00 %".
  std::snprintf(buffer, sizeof buffer, "%.2f %%", m_itemCondition * 100.0f);
  text = buffer;
}

void ContainerItemExtra::SetOwnerKeepGlobal(QRNForm* owner) {
  // Drops a stale rank before the union is read as a pointer: going from a faction with rank 3 to
  // an NPC would otherwise leave 3 as the global's address. The new owner's type is not checked
  // here.
  if (m_owner != nullptr && !IsOwnerNPC()) ClearGlobalOrRank();
  m_owner = owner;
}

void ContainerItemExtra::SetOwnerKeepRank(QRNForm* faction) {
  if (m_owner != nullptr && !IsOwnerFaction()) ClearGlobalOrRank();
  m_owner = faction;
}

void ContainerItemExtra::SetGlobal(QRNForm* global) {
  if (IsOwnerNPC()) m_globalOrRank.m_global = global;
}

void ContainerItemExtra::SetRank(int32_t rank) {
  if (!IsOwnerFaction()) return;
  // Clears the whole union first, because a rank fills only 4 bytes of it. Where pointers are 8
  // bytes, leftover upper bytes would make IsDifferent, which compares the pointer member, see
  // equal ranks as different.
  ClearGlobalOrRank();
  m_globalOrRank.m_rank = rank;
}

bool ContainerItemExtra::HasItemCondition(const QRNForm* item) {
  const uint8_t type = item != nullptr ? item->GetFormType() : uint8_t(kFormTypeNONE);
  return type == kFormTypeARMO || type == kFormTypeWEAP;
}

bool ContainerItemExtra::IsDifferent(const ContainerItemExtra* other) const {
  return other == nullptr || m_owner != other->m_owner || m_globalOrRank.m_global != other->m_globalOrRank.m_global ||
         m_itemCondition != other->m_itemCondition;
}

void ContainerItemExtra::CopyFrom(const ContainerItemExtra* other) {
  if (other == nullptr) return;
  m_owner = other->m_owner;
  m_globalOrRank = other->m_globalOrRank;
  m_itemCondition = other->m_itemCondition;
}

// Run once after Load. Afterwards the fields hold real pointers, and a second run would take their
// bits for form IDs. The owner is resolved first, since its type decides how the second word is
// read.
void ContainerItemExtra::InitItem(QRNForm* form) {
  if (m_owner == nullptr) {
    ClearGlobalOrRank();
    return;
  }
  const uint32_t ownerID = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_owner));
  // formID is the working copy that the load-order step may change; ownerID keeps the value as
  // read for the warning.
  uint32_t formID = ownerID;
  ResolveFormIDLoadOrder(formID, form != nullptr ? form->GetLastFile() : nullptr);
  m_owner = QRNForm::LookupByID(formID);
  if (m_owner == nullptr) {
    ReportWarning(WarningCategory::MasterFile,
                  "Failed to find owner form (%08X) in init for ContainerItemExtra for form '%s' (%08X).", ownerID,
                  form != nullptr ? form->GetFormEditorID() : "", form != nullptr ? form->GetFormID() : 0);
    ClearGlobalOrRank();
    return;
  }
  m_owner->AddFormUser(form);
  if (!IsOwnerNPC()) {
    // A faction's word is its rank; for any other owner it stays as read.
    const uint32_t word = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_globalOrRank.m_global));
    // The word was saved before this clear and is now stored again as a rank: 0xFFFFFFFF as read
    // becomes -1.
    ClearGlobalOrRank();
    m_globalOrRank.m_rank = static_cast<int32_t>(word);
    return;
  }
  const uint32_t globalID = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_globalOrRank.m_global));
  if (globalID == 0) return;
  formID = globalID;
  ResolveFormIDLoadOrder(formID, form != nullptr ? form->GetLastFile() : nullptr);
  QRNForm* global = QRNForm::LookupByID(formID);
  // An ID that finds a form of another type is refused like a missing one. The union must then be
  // nulled, or the raw ID would later be followed as a pointer. The owner stays.
  if (global == nullptr || global->GetFormType() != kFormTypeGLOB) {
    ReportWarning(WarningCategory::MasterFile,
                  "Failed to find owner global (%08X) in init for ContainerItemExtra for form '%s' (%08X).", globalID,
                  form != nullptr ? form->GetFormEditorID() : "", form != nullptr ? form->GetFormID() : 0);
    m_globalOrRank.m_global = nullptr;
    return;
  }
  m_globalOrRank.m_global = global;
  global->AddFormUser(form);
}

bool ContainerItemExtra::AreEqual(const ContainerItemExtra* a, const ContainerItemExtra* b) {
  const bool aContent = HasContent(a);
  const bool bContent = HasContent(b);
  // With at least one side lacking content, they are equal only if both lack it: null against a
  // default extra is true, null against one with an owner is false. Past this line both pointers
  // are non-null.
  if (!aContent || !bContent) return aContent == bContent;
  return !a->IsDifferent(b);
}

std::unique_ptr<ContainerItemExtra> ContainerItemExtra::CopyContent(const ContainerItemExtra* extra) {
  if (!HasContent(extra)) return nullptr;
  auto copy = std::make_unique<ContainerItemExtra>();
  copy->CopyFrom(extra);
  return copy;
}
