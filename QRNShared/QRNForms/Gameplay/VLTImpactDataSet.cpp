/*
 * Keeps an ordered list of pairs, material type to impact data, with at most one pair per material
 * type. Load stores raw file IDs; InitItem rebuilds the list with form pointers, dropping or
 * merging pairs; SaveData writes it in list order. However many pairs name a form, one user record
 * stands for them, so edits first change the list and then let ReleaseIfUnused search it before a
 * record is dropped. A static pointer to the built-in set is filled by EnsureDefaultSet and
 * cleared by the destructor.
 */
#include "QRNShared/QRNForms/Gameplay/VLTImpactDataSet.h"

#include <algorithm>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

// The form id names once rewritten to the load order of owner's last file,
// when it is of formType; null otherwise (the warning names the rewritten ID).
QRNForm* LookUpSide(VLTImpactDataSet* owner, uint32_t id, uint8_t formType, const char* missingFormat) {
  uint32_t resolved = id;
  // A raw ID is relative to the file it was read from; looked up as it stands it could hit an
  // unrelated form.
  if (resolved != 0) ResolveFormIDLoadOrder(resolved, owner->GetLastFile());
  QRNForm* form = resolved != 0 ? QRNForm::LookupByID(resolved) : nullptr;
  // The type is checked because an ID may name a form of another kind, which counts as missing. ID
  // 0 falls through as well and is reported as 00000000.
  if (form != nullptr && form->GetFormType() == formType) return form;
  ReportWarning(WarningCategory::MasterFile, missingFormat, resolved, owner->GetFormEditorID(), owner->GetFormID());
  return nullptr;
}

}  // namespace

VLTImpactDataSet::VLTImpactDataSet() { SetFormType(kFormTypeIPDS); }

VLTImpactDataSet::~VLTImpactDataSet() {
  // The built-in set goes with the rest of the data; nobody may reach it after that.
  if (s_defaultSet == this) s_defaultSet = nullptr;
}

// Leaves the user records on the named forms, unlike Clear, and does not touch those forms.
void VLTImpactDataSet::FreeFormData() { m_entries.clear(); }

void VLTImpactDataSet::Clear() {
  for (Entry& entry : m_entries) {
    if (entry.m_materialType != nullptr) entry.m_materialType->RemoveFormUser(this);
    if (entry.m_impactData != nullptr) entry.m_impactData->RemoveFormUser(this);
  }
  m_entries.clear();
}

// With a form the ID is ignored; without one only pairs still unresolved are matched, so a
// resolved pair, whose ID is 0, is not found by ID 0. The result points into the vector and must
// not be used after the next insertion or removal.
VLTImpactDataSet::Entry* VLTImpactDataSet::FindEntry(const QRNForm* materialType, uint32_t materialTypeID) {
  for (Entry& entry : m_entries) {
    if (materialType != nullptr ? entry.m_materialType == materialType
                                : entry.m_materialType == nullptr && entry.m_materialTypeID == materialTypeID) {
      return &entry;
    }
  }
  return nullptr;
}

QRNForm* VLTImpactDataSet::GetImpactData(const QRNForm* materialType) const {
  // Without this test a null argument would match the first pair whose material type is still
  // unresolved.
  if (materialType == nullptr) return nullptr;
  for (const Entry& entry : m_entries) {
    if (entry.m_materialType == materialType) return entry.m_impactData;
  }
  return nullptr;
}

bool VLTImpactDataSet::Uses(const QRNForm* form) const {
  return form != nullptr && std::any_of(m_entries.begin(), m_entries.end(), [form](const Entry& entry) {
           return entry.m_materialType == form || entry.m_impactData == form;
         });
}

// Has to run after the list has changed; a pair still naming the form would keep the record in
// place.
void VLTImpactDataSet::ReleaseIfUnused(QRNForm* form) {
  // One user record stands for every pair that names the form.
  if (form != nullptr && !Uses(form)) form->RemoveFormUser(this);
}

// Finds resolved pairs only: if the material type's pair is still raw, a second one is appended,
// and InitItem merges the two with the later impact data winning.
void VLTImpactDataSet::SetImpactData(QRNForm* materialType, QRNForm* impactData) {
  if (materialType == nullptr) return;
  Entry* entry = FindEntry(materialType, 0);
  QRNForm* old = entry != nullptr ? entry->m_impactData : nullptr;
  if (impactData == nullptr) {
    if (entry == nullptr) return;
    m_entries.erase(m_entries.begin() + (entry - m_entries.data()));
    ReleaseIfUnused(materialType);
    ReleaseIfUnused(old);
    return;
  }
  if (entry == nullptr) {
    m_entries.push_back(Entry{materialType, nullptr, 0, 0});
    entry = &m_entries.back();
    materialType->AddFormUser(this);
  }
  entry->m_impactData = impactData;
  entry->m_impactDataID = 0;
  impactData->AddFormUser(this);
  // Comes last because the pair must already name the new form. Setting the same impact data again
  // leaves its record, since Uses still finds the form.
  ReleaseIfUnused(old);
}

bool VLTImpactDataSet::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeIPDS) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  // The record read replaces what an earlier one (or the built-in set) held.
  Clear();
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kPNAM && size >= 8) {
      const uint32_t material = QRNRecordBuffer::GetUInt32(data, swapped);
      const uint32_t impact = QRNRecordBuffer::GetUInt32(data + 4, swapped);
      // Matched by raw ID: the pairs (A, 1), (B, 2), (A, 3) become (A, 3), (B, 2). Different raw
      // IDs that name one type are merged only in InitItem.
      if (Entry* entry = FindEntry(nullptr, material)) {
        entry->m_impactDataID = impact;
      } else {
        m_entries.push_back(Entry{nullptr, nullptr, material, impact});
      }
    }
  }
  return true;
}

void VLTImpactDataSet::SaveData() {
  BeginRecord();
  for (const Entry& entry : m_entries) {
    const uint32_t pair[2] = {ObjectFormLinks::IDOf(entry.m_materialType, entry.m_materialTypeID),
                              ObjectFormLinks::IDOf(entry.m_impactData, entry.m_impactDataID)};
    AddUInt32ArrayChunk(kPNAM, pair, 2, false);
  }
  EndRecord();
}

void VLTImpactDataSet::InitItem() {
  if (IsInitialized()) return;
  std::vector<Entry> resolved;
  resolved.reserve(m_entries.size());
  for (const Entry& entry : m_entries) {
    QRNForm* material = entry.m_materialType;
    QRNForm* impact = entry.m_impactData;
    if (material == nullptr) {
      material = LookUpSide(this, entry.m_materialTypeID, kFormTypeMATT,
                            "Unable to find material type (%08X) for impact data set '%s' (%08X).");
    }
    if (impact == nullptr) {
      impact = LookUpSide(this, entry.m_impactDataID, kFormTypeIPCT,
                          "Unable to find impact data (%08X) for impact data set '%s' (%08X).");
    }
    if (material == nullptr || impact == nullptr) continue;
    // Two raw IDs that name one material type: the later pair's impact data, in the earlier's place.
    auto same = std::find_if(resolved.begin(), resolved.end(),
                             [material](const Entry& done) { return done.m_materialType == material; });
    if (same != resolved.end()) {
      same->m_impactData = impact;
    } else {
      resolved.push_back(Entry{material, impact, 0, 0});
    }
  }
  std::vector<Entry> before = std::move(m_entries);
  m_entries = std::move(resolved);
  // Users are added before any are released, and the release searches the new list: a form named
  // in both lists keeps its record, while the already resolved side of a dropped pair loses it
  // unless another pair names it.
  for (const Entry& entry : m_entries) {
    entry.m_materialType->AddFormUser(this);
    entry.m_impactData->AddFormUser(this);
  }
  for (const Entry& entry : before) {
    ReleaseIfUnused(entry.m_materialType);
    ReleaseIfUnused(entry.m_impactData);
  }
  SetInitialized(true);
}

void VLTImpactDataSet::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTImpactDataSet*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  // Comes before the assignment, which would overwrite the pointers whose user records still have
  // to be dropped.
  Clear();
  m_entries = other->m_entries;
  for (const Entry& entry : m_entries) {
    if (entry.m_materialType != nullptr) entry.m_materialType->AddFormUser(this);
    if (entry.m_impactData != nullptr) entry.m_impactData->AddFormUser(this);
  }
}

bool VLTImpactDataSet::IsDifferentForm(QRNForm* other) {
  auto* set = dynamic_cast<VLTImpactDataSet*>(other);
  if (set == nullptr || CompareComponents(set) || set->m_entries.size() != m_entries.size()) return true;
  // Order does not count: (A, 1), (B, 2) equals (B, 2), (A, 1), although the two save different
  // bytes. With equal counts and one pair per material type, looking in one direction is enough.
  for (const Entry& entry : m_entries) {
    const uint32_t material = ObjectFormLinks::IDOf(entry.m_materialType, entry.m_materialTypeID);
    const auto match = std::find_if(set->m_entries.begin(), set->m_entries.end(), [&](const Entry& theirs) {
      return ObjectFormLinks::IDOf(theirs.m_materialType, theirs.m_materialTypeID) == material;
    });
    if (match == set->m_entries.end() || ObjectFormLinks::IDOf(match->m_impactData, match->m_impactDataID) !=
                                             ObjectFormLinks::IDOf(entry.m_impactData, entry.m_impactDataID)) {
      return true;
    }
  }
  return false;
}

void VLTImpactDataSet::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) return;
  QRNForm::RemoveFormReferences(deletedForm);
  std::vector<QRNForm*> survivors;
  const auto names = [deletedForm, &survivors](const Entry& entry) {
    if (entry.m_materialType != deletedForm && entry.m_impactData != deletedForm) return false;
    // The other side of an erased pair may now be named by no pair, so it is kept for the check
    // below. It is null when still unresolved, which ReleaseIfUnused accepts.
    survivors.push_back(entry.m_materialType == deletedForm ? entry.m_impactData : entry.m_materialType);
    return true;
  };
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), names), m_entries.end());
  // Runs after the erase so that Uses sees just the remaining pairs. A pair naming the deleted
  // form on both sides puts that form among the survivors, and it is skipped.
  for (QRNForm* form : survivors) {
    if (form != deletedForm) ReleaseIfUnused(form);
  }
}

bool VLTImpactDataSet::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  for (const Entry& entry : m_entries) {
    for (QRNForm* form : {entry.m_materialType, entry.m_impactData}) {
      if (form != nullptr && !CanCheckInReference(form, this, list)) return false;
    }
  }
  return true;
}

void VLTImpactDataSet::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  // Unlike CheckFormReferences, which stops at the first failure, this goes on through the whole
  // list, material type before impact data.
  for (const Entry& entry : m_entries) {
    ObjectFormLinks::AppendFailing(entry.m_materialType, this, list, "material type (%08X) '%s', ", message);
    ObjectFormLinks::AppendFailing(entry.m_impactData, this, list, "impact data (%08X) '%s', ", message);
  }
}

void VLTImpactDataSet::EnsureDefaultSet(QRNDataHandler* handler) {
  if (handler == nullptr) return;
  QRNForm* found = QRNForm::LookupByID(kDefaultSetFormID);
  auto* set = dynamic_cast<VLTImpactDataSet*>(found);
  // A form of another type keeps its ID: there is then no built-in set.
  if (found == nullptr) {
    set = new VLTImpactDataSet();
    set->SetFormID(kDefaultSetFormID, true);
    set->SetEditorID(kDefaultSetEditorID);
    set->SetAltered(false);
    handler->AddForm(set);
  }
  // An impact data set already found under the ID is adopted here instead of a second one being
  // made.
  s_defaultSet = set;
}
