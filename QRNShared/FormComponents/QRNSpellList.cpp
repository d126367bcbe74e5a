/*
 * Keeps a form's spells, leveled spells and shouts in three lists inside one SpellListData, which
 * is created only when something is added or reserved. Loading puts raw form IDs into the spell
 * list, cast to pointers; InitItem must then turn them into real forms and sort them into the
 * three lists before other code follows those pointers. Saving goes the other way and writes all
 * three lists as one run of SPLO sub-records behind an SPCT count. The rest edits, copies,
 * compares, checks and exports the lists, or passes dialog work to a function table.
 */
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FormComponents/ComponentFormSlots.h"
#include "QRNShared/FormComponents/QRNSpellList.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/ComponentChunkReader.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {
constexpr uint32_t kExportLimit = 1024;
// Counts list entries visited, not names written: a null slot or a name dropped for length uses up
// one of the ten as well.
constexpr uint32_t kExportCount = 10;
// A loaded count only reserves slots (further entries are appended), so a
// damaged count must not reserve more than a record could ever fill.
constexpr uint32_t kMaxLoadedReservation = 4096;

// Stays null until SetSpellCostFunction is called; GetSpellCost answers 0 as long as it is null.
SpellCostFunction s_spellCost = nullptr;

bool Contains(const std::vector<QRNForm*>& list, const QRNForm* form) {
  return std::find(list.begin(), list.end(), form) != list.end();
}

// Without keepOrder the last entry fills the gap, which avoids shifting the rest: removing B from
// [A, B, C, D] gives [A, D, C], while keepOrder gives [A, C, D]. Only the first match goes, which
// is enough because the add functions refuse duplicates.
void RemoveFrom(std::vector<QRNForm*>& list, const QRNForm* form, bool keepOrder) {
  auto it = std::find(list.begin(), list.end(), form);
  if (it == list.end()) {
    return;
  }
  if (keepOrder) {
    list.erase(it);
  } else {
    *it = list.back();
    list.pop_back();
  }
}

bool CheckList(const std::vector<QRNForm*>& list, QRNForm* owner, const QRNFormList* forms) {
  for (QRNForm* form : list) {
    if (!QRNForm::CanCheckInReference(form, owner, forms)) {
      return false;
    }
  }
  return true;
}

// Appends one entry for each form that CanCheckInReference refuses, whereas CheckList stops at the
// first. Null slots are skipped since the entry needs the form's ID and editor ID.
void ReportList(const std::vector<QRNForm*>& list, QRNForm* owner, const QRNFormList* forms, QXString& message) {
  for (QRNForm* form : list) {
    if (form != nullptr && !QRNForm::CanCheckInReference(form, owner, forms)) {
      QXString entry;
      entry.Format("form (%08X) '%s', ", form->GetFormID(), form->GetEditorID().c_str());
      message.Append(entry.c_str());
    }
  }
}

// Names the owner by editor ID when it has one, otherwise by form ID, so the warning can still be
// traced to a record.
void ReportMissingSpell(uint32_t formID, const QRNForm* owner) {
  if (owner == nullptr) {
    ReportWarning(WarningCategory::MasterFile, "Unable to find spell (%08X) for unknown owner.", formID);
  } else if (!(owner->GetEditorID().GetLength() == 0)) {
    ReportWarning(WarningCategory::MasterFile, "Unable to find spell (%08X) for owner object \"%s\".", formID,
                  owner->GetEditorID().c_str());
  } else {
    ReportWarning(WarningCategory::MasterFile, "Unable to find spell (%08X) for owner object (%08X).", formID,
                  owner->GetFormID());
  }
}
}  // namespace

SpellListData& QRNSpellList::EnsureData() {
  if (!m_data) {
    m_data = std::make_unique<SpellListData>();
  }
  return *m_data;
}

// Compares pointers only and never follows form, so LoadChunk can pass a raw ID here. The first
// null slot is filled before the list grows: after ReserveSpells(3), adding A gives [A, null,
// null], and a fourth form is appended. False means null or already listed.
bool QRNSpellList::AddSpell(QRNForm* form) {
  if (form == nullptr || (m_data && Contains(m_data->m_spells, form))) {
    return false;
  }
  std::vector<QRNForm*>& spells = EnsureData().m_spells;
  auto empty = std::find(spells.begin(), spells.end(), nullptr);
  if (empty != spells.end()) {
    *empty = form;
  } else {
    spells.push_back(form);
  }
  return true;
}

bool QRNSpellList::AddLeveledSpell(QRNForm* form) {
  if (form == nullptr || (m_data && Contains(m_data->m_leveledSpells, form))) {
    return false;
  }
  EnsureData().m_leveledSpells.push_back(form);
  return true;
}

bool QRNSpellList::AddShout(QRNForm* form) {
  if (form == nullptr || (m_data && Contains(m_data->m_shouts, form))) {
    return false;
  }
  EnsureData().m_shouts.push_back(form);
  return true;
}

// While files load, form may be a raw ID rather than an object, so its type must not be read;
// everything goes to the spell list and InitItem sorts it later. Otherwise the type picks the
// list. A form of another type gives true although nothing is added, so true does not prove that
// the form is listed.
bool QRNSpellList::AddSpellForm(QRNForm* form) {
  if (FormThreadMarks::Get().m_loadingFiles) {
    return AddSpell(form);
  }
  if (form == nullptr) {
    return false;
  }
  switch (form->GetFormType()) {
    case kFormTypeSPEL:
      return AddSpell(form);
    case kFormTypeLVSP:
      return AddLeveledSpell(form);
    case kFormTypeSHOU:
      return AddShout(form);
    default:
      return true;
  }
}

// Changes the list only. The user entry that AddUses or InitItem made on the form is not removed
// here.
void QRNSpellList::RemoveSpellForm(QRNForm* form, bool keepOrder) {
  if (form == nullptr || !m_data) {
    return;
  }
  switch (form->GetFormType()) {
    case kFormTypeSPEL:
      RemoveFrom(m_data->m_spells, form, keepOrder);
      break;
    case kFormTypeLVSP:
      RemoveFrom(m_data->m_leveledSpells, form, keepOrder);
      break;
    case kFormTypeSHOU:
      RemoveFrom(m_data->m_shouts, form, keepOrder);
      break;
    default:
      break;
  }
}

bool QRNSpellList::HasSpell(const QRNForm* form) const { return m_data && Contains(m_data->m_spells, form); }
bool QRNSpellList::HasLeveledSpell(const QRNForm* form) const {
  return m_data && Contains(m_data->m_leveledSpells, form);
}
bool QRNSpellList::HasShout(const QRNForm* form) const { return m_data && Contains(m_data->m_shouts, form); }

// Fills an empty list with null slots for AddSpell to take in file order. A list that already has
// entries is left alone, so a second count cannot wipe loaded IDs.
void QRNSpellList::ReserveSpells(uint32_t count) {
  SpellListData& data = EnsureData();
  if (data.m_spells.empty()) {
    data.m_spells.assign(count, nullptr);
  }
}

// Registers owner as a user of each listed form. The lists must hold resolved forms by now,
// because each pointer is followed; the same holds for RemoveUses.
void QRNSpellList::AddUses(QRNForm* owner) {
  if (owner == nullptr || !m_data) {
    return;
  }
  for (const std::vector<QRNForm*>* list : {&m_data->m_spells, &m_data->m_leveledSpells, &m_data->m_shouts}) {
    for (QRNForm* form : *list) {
      if (form != nullptr) form->AddFormUser(owner);
    }
  }
}

void QRNSpellList::RemoveUses(QRNForm* owner) {
  if (owner == nullptr || !m_data) {
    return;
  }
  for (const std::vector<QRNForm*>* list : {&m_data->m_spells, &m_data->m_leveledSpells, &m_data->m_shouts}) {
    for (QRNForm* form : *list) {
      if (form != nullptr) form->RemoveFormUser(owner);
    }
  }
}

// The order matters: RemoveUses walks the old lists, so it must run before they are overwritten,
// and AddUses must see the new ones. The vectors are copied but the forms are shared. A source
// that is null, of another kind or this very object changes nothing.
void QRNSpellList::CopyComponent(BaseFormComponent* source) {
  const QRNSpellList* other = dynamic_cast<QRNSpellList*>(source);
  if (other == nullptr || other == this) {
    return;
  }
  QRNForm* owner = GetOwningForm();
  RemoveUses(owner);
  if (other->m_data) {
    EnsureData() = *other->m_data;
  } else {
    m_data.reset();
  }
  AddUses(owner);
}

// True means different, including when other is not a spell list. Entry order counts, and a
// component without data differs from one whose three lists are empty.
bool QRNSpellList::CompareComponent(BaseFormComponent* other) {
  const QRNSpellList* theirs = dynamic_cast<QRNSpellList*>(other);
  if (theirs == nullptr) {
    return true;
  }
  if (!m_data || !theirs->m_data) {
    return bool(m_data) != bool(theirs->m_data);
  }
  return m_data->m_spells != theirs->m_data->m_spells || m_data->m_leveledSpells != theirs->m_data->m_leveledSpells ||
         m_data->m_shouts != theirs->m_data->m_shouts;
}

bool QRNSpellList::CheckComponentReferences(const QRNFormList* list) {
  if (!m_data) {
    return true;
  }
  QRNForm* owner = GetOwningForm();
  return CheckList(m_data->m_spells, owner, list) && CheckList(m_data->m_leveledSpells, owner, list) &&
         CheckList(m_data->m_shouts, owner, list);
}

void QRNSpellList::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  if (!m_data) {
    return;
  }
  QRNForm* owner = GetOwningForm();
  ReportList(m_data->m_spells, owner, list, message);
  ReportList(m_data->m_leveledSpells, owner, list, message);
  ReportList(m_data->m_shouts, owner, list, message);
}

// Takes SPCT and SPLO and ignores other codes. A count of 5000 reserves 4096 slots, and entries
// past those are appended by AddSpell, so the cap loses nothing.
void QRNSpellList::LoadChunk(QRNFile* file) {
  if (file == nullptr) {
    return;
  }
  const uint32_t code = file->GetChunkType();
  if (code != kSPCT && code != kSPLO) {
    return;
  }
  uint8_t bytes[4] = {};
  if (!ReadComponentChunk(file, bytes, sizeof(bytes))) {
    return;
  }
  const uint32_t value = QRNRecordBuffer::GetUInt32(bytes, file->NeedsByteSwap());
  if (code == kSPCT) {
    if (value != 0) {
      ReserveSpells(std::min(value, kMaxLoadedReservation));
    }
  } else if (value != 0) {
    // The loaded list holds raw IDs until InitItem; a repeated ID is dropped.
    AddSpell(reinterpret_cast<QRNForm*>(uintptr_t(value)));
  }
}

// IDs are collected first so that the count matches the SPLO sub-records that follow. With two
// spells, one of them deleted, and one shout, it writes SPCT 2 and two SPLO. The type is not
// stored; InitItem finds it again from the form.
void QRNSpellList::SaveChunks() const {
  if (!m_data) {
    return;
  }
  std::vector<uint32_t> ids;
  for (const std::vector<QRNForm*>* list : {&m_data->m_spells, &m_data->m_leveledSpells, &m_data->m_shouts}) {
    for (const QRNForm* form : *list) {
      if (form != nullptr && !form->IsDeleted()) ids.push_back(form->GetFormID());
    }
  }
  QRNRecordBuffer::AddUInt32Chunk(kSPCT, uint32_t(ids.size()), false);
  for (uint32_t id : ids) {
    QRNRecordBuffer::AddUInt32Chunk(kSPLO, id, false);
  }
}

// Resolves the raw IDs left by LoadChunk and registers owner as a user of each form it keeps. It
// must not run again on resolved lists, since it would read the pointers in them as IDs.
void QRNSpellList::InitItem(QRNForm* owner) {
  if (!m_data) {
    return;
  }
  std::vector<QRNForm*> loaded;
  // Emptying the list first keeps raw IDs and resolved forms apart while the spells are put back.
  loaded.swap(m_data->m_spells);
  for (QRNForm* slot : loaded) {
    uint32_t formID = RawID(slot);
    if (formID == 0) {
      continue;  // a reserved slot that no SPLO filled
    }
    if (owner != nullptr) {
      // Must come before the lookup, which needs the ID in terms of the current load order rather
      // than of the owner's file.
      ResolveFormIDLoadOrder(formID, owner->GetLastFile());
    }
    QRNForm* form = QRNForm::LookupByID(formID);
    if (form == nullptr) {
      ReportMissingSpell(formID, owner);
      continue;
    }
    std::vector<QRNForm*>* target = nullptr;
    switch (form->GetFormType()) {
      case kFormTypeSPEL:
        target = &m_data->m_spells;
        break;
      case kFormTypeLVSP:
        target = &m_data->m_leveledSpells;
        break;
      case kFormTypeSHOU:
        target = &m_data->m_shouts;
        break;
      default:
        break;
    }
    // Drops forms of other types, and a second ID that resolves to a form already listed, so that
    // owner is registered once per kept form.
    if (target == nullptr || Contains(*target, form)) {
      continue;
    }
    target->push_back(form);
    if (owner != nullptr) {
      form->AddFormUser(owner);
    }
  }
}

// Each case ends in one tab to keep the columns aligned: a null component gives an empty cell, one
// without spells or leveled spells gives "-NONE-".
void QRNSpellList::WriteExportColumn(QXString& out, const QRNSpellList* component, bool header) {
  if (header) {
    out.Append("Spell List\t");
    return;
  }
  if (component == nullptr) {
    out.Append("\t");
    return;
  }
  const SpellListData* data = component->m_data.get();
  if (data == nullptr || (data->m_spells.empty() && data->m_leveledSpells.empty())) {
    out.Append("-NONE-\t");
    return;
  }
  std::string text;
  uint32_t written = 0;
  for (const std::vector<QRNForm*>* list : {&data->m_spells, &data->m_leveledSpells}) {
    for (const QRNForm* form : *list) {
      if (written == kExportCount) break;
      const std::string name = std::string(form != nullptr ? form->GetEditorID().c_str() : "") + ", ";
      // A name that would bring the text to 1024 characters or more is left out whole, never cut;
      // a shorter one after it may still fit.
      if (text.size() + name.size() < kExportLimit) text += name;
      ++written;
    }
  }
  if (data->m_spells.size() > kExportCount) {
    if (text.size() + 3 < kExportLimit) text += "...";
  } else if (text.size() >= 2) {
    // Cuts the ", " behind the last name: "A, B, " becomes "A, B".
    text.resize(text.size() - 2);
  }
  text += "\t";
  out.Append(text.c_str());
}

// Reaches the form that this component is part of. The result is null when the object is no
// QRNForm, which AddUses and RemoveUses accept.
QRNForm* QRNSpellList::GetOwningForm() { return dynamic_cast<QRNForm*>(this); }

void SetSpellCostFunction(SpellCostFunction function) { s_spellCost = function; }
SpellCostFunction GetSpellCostFunction() { return s_spellCost; }

int32_t GetSpellCost(const QRNForm* spell) { return s_spellCost != nullptr ? s_spellCost(spell) : 0; }

bool QRNSpellList::IsSpellListType(uint8_t formType) {
  return formType == kFormTypeSPEL || formType == kFormTypeLVSP || formType == kFormTypeSHOU;
}

bool QRNSpellList::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                                INT_PTR* result) {
  return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

bool QRNSpellList::ValidateComponentDialog(HWND window) { return s_dialogFunctions.Validate(this, window); }

void QRNSpellList::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

// Does nothing until a refresh function has been set in the dialog table.
void QRNSpellList::RefreshSpellList(HWND list) const {
  if (s_dialogFunctions.m_refreshList != nullptr) s_dialogFunctions.m_refreshList(this, list);
}

