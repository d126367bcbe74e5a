/*
 * Owns the perk entries of an actor behind a pointer that stays null until a list is made.
 * LoadChunk stores raw form IDs in the entries and InitItem resolves them for the owner; only
 * after that may AddPerk, RemovePerk, Save or the reference checks follow the perk pointers.
 * AddPerk, RemovePerk and CopyComponent also register or unregister the owning form as a user of
 * the perks they touch, while Reserve and a plain Clear do not. Save writes the count and then the
 * entries in order, the layout LoadChunk steps through.
 */
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FormComponents/VLTPerkRankArray.h"

#include <cstdio>
#include <cstring>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Character/VLTPerk.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {
constexpr const char* kInvalidChunk = "Invalid chunk found while loading a PerkRankArray. Invalid data may result.";

VLTPerkRankArray::RankCountQuery s_rankCountQuery = nullptr;
}  // namespace

void VLTPerkRankArray::SetRankCountQuery(RankCountQuery query) { s_rankCountQuery = query; }

uint8_t VLTPerkRankArray::GetRankCount(const QRNForm* perk) {
  // One rank is the answer for a null perk as well as for a missing query, so without a query
  // AddPerk does not raise a perk held at rank 1.
  return s_rankCountQuery != nullptr && perk != nullptr ? s_rankCountQuery(perk) : 1;
}

QRNForm* VLTPerkRankArray::OwnerForm() { return dynamic_cast<QRNForm*>(static_cast<BaseFormComponent*>(this)); }

// Gives 0 without a list, the visitor's own value when it stops the walk, and 1 at the end; a list
// that exists but is empty also gives 1. The visitor must not add or remove entries, as that would
// invalidate the loop's iterators.
int32_t VLTPerkRankArray::ForEach(PerkRankDataVisitor& visitor) {
  if (!m_entries) {
    return 0;
  }
  for (const std::unique_ptr<PerkRankData>& entry : *m_entries) {
    const int32_t result = visitor.Visit(*entry);
    if (result != 1) {
      return result;
    }
  }
  return 1;
}

void VLTPerkRankArray::Clear(bool withUsers) {
  if (!m_entries) {
    return;
  }
  // Users are removed first because the perk pointers are lost with the entries. Without withUsers
  // no perk is dereferenced, so that form also works on entries that still hold raw IDs.
  QRNForm* owner = withUsers ? OwnerForm() : nullptr;
  if (owner != nullptr) {
    for (const std::unique_ptr<PerkRankData>& entry : *m_entries) {
      if (entry->m_perk != nullptr) entry->m_perk->RemoveFormUser(owner);
    }
  }
  m_entries.reset();
}

void VLTPerkRankArray::Reserve(uint32_t count) {
  // Users are not touched here, so a caller that needs the bookkeeping clears with users
  // beforehand, as CopyComponent does.
  Clear(false);
  m_entries = std::make_unique<std::vector<std::unique_ptr<PerkRankData>>>();
  m_entries->reserve(count);
}

PerkRankData* VLTPerkRankArray::FindPerk(const QRNForm* perk) {
  if (m_entries) {
    for (const std::unique_ptr<PerkRankData>& entry : *m_entries) {
      // Compared by pointer, so a null perk finds the first entry whose perk is null.
      if (entry->m_perk == perk) return entry.get();
    }
  }
  return nullptr;
}

void VLTPerkRankArray::AddPerk(QRNForm* perk) {
  if (perk == nullptr) {
    return;
  }
  if (PerkRankData* entry = FindPerk(perk)) {
    // With a rank count of 3, four calls for a new perk leave it at rank 1, 2, 3 and 3.
    if (entry->m_rank < GetRankCount(perk)) ++entry->m_rank;
    return;
  }
  if (!m_entries) {
    m_entries = std::make_unique<std::vector<std::unique_ptr<PerkRankData>>>();
  }
  auto entry = std::make_unique<PerkRankData>();
  entry->m_perk = perk;
  m_entries->push_back(std::move(entry));
  // The owner is added as a user once per entry, not once per rank: a rank increase has already
  // returned above.
  if (QRNForm* owner = OwnerForm()) perk->AddFormUser(owner);
}

void VLTPerkRankArray::RemovePerk(QRNForm* perk, bool whole) {
  if (!m_entries) {
    return;
  }
  for (auto it = m_entries->begin(); it != m_entries->end(); ++it) {
    if ((*it)->m_perk != perk) continue;
    // Rank 2 falls to 1 and the entry stays; at rank 1 the entry goes, and the owner stops being a
    // user of the perk.
    if (whole || (*it)->m_rank < 2) {
      QRNForm* owner = OwnerForm();
      if (owner != nullptr && perk != nullptr) perk->RemoveFormUser(owner);
      m_entries->erase(it);
    } else {
      --(*it)->m_rank;
    }
    // Leaving here is required after the erase, which has invalidated the iterator.
    return;
  }
}

void VLTPerkRankArray::CopyComponent(BaseFormComponent* source) {
  VLTPerkRankArray* other = dynamic_cast<VLTPerkRankArray*>(source);
  // Copying onto itself must stop here, since the Clear below would destroy the entries about to
  // be read.
  if (other == nullptr || other == this) {
    return;
  }
  // Clearing with users has to come before Reserve, which would drop the old entries and leave
  // this form registered with their perks.
  Clear(true);
  if (!other->m_entries) {
    return;
  }
  Reserve(uint32_t(other->m_entries->size()));
  QRNForm* owner = OwnerForm();
  for (const std::unique_ptr<PerkRankData>& entry : *other->m_entries) {
    // The entry is duplicated, so later rank changes on one side do not reach the other; the perk
    // form itself is shared.
    m_entries->push_back(std::make_unique<PerkRankData>(*entry));
    if (owner != nullptr && entry->m_perk != nullptr) entry->m_perk->AddFormUser(owner);
  }
}

bool VLTPerkRankArray::CompareComponent(BaseFormComponent* other) {
  VLTPerkRankArray* theirs = dynamic_cast<VLTPerkRankArray*>(other);
  if (theirs == nullptr) {
    return true;
  }
  // Two missing lists are equal, but a missing list differs from one that exists and is empty.
  if (!m_entries || !theirs->m_entries) {
    return m_entries != nullptr || theirs->m_entries != nullptr;
  }
  if (m_entries->size() != theirs->m_entries->size()) {
    return true;
  }
  for (size_t i = 0; i < m_entries->size(); ++i) {
    const PerkRankData& mine = *(*m_entries)[i];
    const PerkRankData& their = *(*theirs->m_entries)[i];
    if (mine.m_perk != their.m_perk || mine.m_rank != their.m_rank) return true;
  }
  return false;
}

void VLTPerkRankArray::RemoveComponentReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr || !m_entries || deletedForm->GetFormType() != kFormTypePERK) {
    return;
  }
  // The remaining entries keep their order. The list stays allocated even when its last entry
  // goes, so Save then writes a PRKZ with count 0.
  std::erase_if(*m_entries, [deletedForm](const std::unique_ptr<PerkRankData>& entry) {
    return entry->m_perk == deletedForm;
  });
}

bool VLTPerkRankArray::CheckComponentReferences(const QRNFormList* list) {
  if (!m_entries) {
    return true;
  }
  QRNForm* owner = OwnerForm();
  bool result = true;
  for (const std::unique_ptr<PerkRankData>& entry : *m_entries) {
    if (entry->m_perk != nullptr && !QRNForm::CanCheckInReference(entry->m_perk, owner, list)) result = false;
  }
  return result;
}

void VLTPerkRankArray::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  if (!m_entries) {
    return;
  }
  QRNForm* owner = OwnerForm();
  for (const std::unique_ptr<PerkRankData>& entry : *m_entries) {
    QRNForm* perk = entry->m_perk;
    if (perk != nullptr && !QRNForm::CanCheckInReference(perk, owner, list)) {
      char piece[300];
      // The piece is cut at 299 characters plus the terminator, so a very long editor ID shortens
      // the text.
      std::snprintf(piece, sizeof piece, "Perk (%08X) '%s', ", perk->GetFormID(), perk->GetFormEditorID());
      message.Append(piece);
    }
  }
}

void VLTPerkRankArray::InitItem(QRNForm* npc) {
  if (!m_entries || npc == nullptr) {
    return;
  }
  for (const std::unique_ptr<PerkRankData>& entry : *m_entries) {
    uint32_t id = 0;
    // Before resolving, the stored value is a raw ID and not an object, so the cast only carries
    // it into ResolveFormID; the result is written back below.
    VLTPerk* perk = reinterpret_cast<VLTPerk*>(entry->m_perk);
    ResolveFormID<VLTPerk>(perk, id, npc);
    entry->m_perk = perk;
    // A null perk with a nonzero ID is a failed lookup and is reported; an ID of 0 passes
    // silently. The entry stays in the list in both cases.
    if (perk == nullptr && id != 0) {
      ReportWarning(WarningCategory::MasterFile, "Could not find associated VLTPerk (%08X) for QRNNPC (%08X).", id,
                    npc->GetFormID());
    }
  }
}

void VLTPerkRankArray::LoadChunk(QRNFile* file) {
  if (file == nullptr) {
    return;
  }
  if (file->GetChunkType() != kPRKZ) {
    ReportWarning(WarningCategory::MasterFile, "%s", kInvalidChunk);
  }
  uint32_t count = 0;
  file->GetChunkDataUInt32(&count);
  if (count == 0) {
    return;
  }
  // Every entry is a sub-record of at least a 6-byte header: a count beyond
  // what the record can hold is not trusted for the reservation.
  Reserve(count < 0x10000 ? count : 0x10000);
  const bool swap = file->NeedsByteSwap();
  for (uint32_t i = 0; i < count; ++i) {
    // The record may end before the announced count is reached; the entries read so far are kept.
    if (!file->NextChunk() || file->GetChunkType() == 0) {
      break;
    }
    if (file->GetChunkType() != kPRKR) {
      // Another sub-record is not taken for a perk.
      ReportWarning(WarningCategory::MasterFile, "%s", kInvalidChunk);
      continue;
    }
    auto entry = std::make_unique<PerkRankData>();
    const uint8_t* data = file->GetChunkPointer();
    const uint32_t size = file->GetChunkSize();
    // Under 4 bytes the entry keeps a null perk, exactly 4 bytes keep the default rank of 1, and
    // from 5 bytes on the rank is byte 4. Later bytes are not read.
    if (data != nullptr && size >= 4) {
      entry->m_perk = reinterpret_cast<QRNForm*>(uintptr_t(QRNRecordBuffer::GetUInt32(data, swap)));
      if (size >= 5) entry->m_rank = data[4];
    }
    m_entries->push_back(std::move(entry));
  }
}

void VLTPerkRankArray::Save() const {
  if (!m_entries) {
    return;
  }
  QRNRecordBuffer::AddUInt32Chunk(kPRKZ, uint32_t(m_entries->size()), false);
  for (const std::unique_ptr<PerkRankData>& entry : *m_entries) {
    // Zeroed so that bytes 5 to 7 are written as zeros. On a little-endian machine, perk
    // 0x0001A2B3 at rank 2 fills the record with B3 A2 01 00 02 00 00 00.
    uint8_t record[8] = {};
    // An entry without a perk is still written, with ID 0, so the number of PRKR sub-records
    // matches the count in PRKZ.
    const uint32_t id = entry->m_perk != nullptr ? entry->m_perk->GetFormID() : 0;
    std::memcpy(record, &id, 4);
    record[4] = entry->m_rank;
    QRNRecordBuffer::AddWordAndRawWordChunk(kPRKR, record, false);
  }
}

bool VLTPerkRankArray::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                                    INT_PTR* result) {
  return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

void VLTPerkRankArray::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }
