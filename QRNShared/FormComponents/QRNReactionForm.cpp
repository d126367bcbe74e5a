/*
 * Manages a faction's ordered list of reactions to other forms, from XNAM sub-records through
 * editing to saving. LoadChunk appends entries whose form pointers are still raw IDs; InitItem
 * then resolves them once and registers the owner as a user of each target. Copying, check-in
 * tests and saving dereference those pointers, so they belong after InitItem. Entries live in a
 * vector and are addressed by index or by pointer, so adding or removing one can invalidate
 * pointers held elsewhere.
 */
#include "QRNShared/FormComponents/QRNReactionForm.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/ComponentChunkReader.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

void QRNReactionForm::RemoveEntry(uint32_t index) {
  if (index < m_reactions.size()) {
    m_reactions.erase(m_reactions.begin() + index);
  }
}

// A result of 0 can mean a neutral entry or no entry at all; callers that must tell them apart
// have to look through the list.
int32_t QRNReactionForm::GetCombatReaction(const QRNForm* form) const {
  if (form == nullptr) {
    return 0;
  }
  for (const ReactionEntry& entry : m_reactions) {
    if (entry.m_form == form) return entry.m_combatReaction;
  }
  return 0;
}

void QRNReactionForm::CopyComponent(BaseFormComponent* source) {
  const QRNReactionForm* other = dynamic_cast<QRNReactionForm*>(source);
  if (other == nullptr || other == this) {
    return;
  }
  // The owner leaves the user lists of the old targets before the list is overwritten, since
  // afterwards those targets are no longer known. Both loops make one call per entry, so a form
  // named twice is removed twice and added twice. Without an owning form only the list is copied.
  QRNForm* owner = GetOwningForm();
  if (owner != nullptr) {
    for (const ReactionEntry& entry : m_reactions) {
      if (entry.m_form != nullptr) entry.m_form->RemoveFormUser(owner);
    }
  }
  m_reactions = other->m_reactions;
  if (owner != nullptr) {
    for (const ReactionEntry& entry : m_reactions) {
      if (entry.m_form != nullptr) entry.m_form->AddFormUser(owner);
    }
  }
}

// True means different. Order counts: the same two entries swapped compare as different.
bool QRNReactionForm::CompareComponent(BaseFormComponent* other) {
  const QRNReactionForm* theirs = dynamic_cast<QRNReactionForm*>(other);
  if (theirs == nullptr || theirs->m_reactions.size() != m_reactions.size()) {
    return true;
  }
  for (size_t i = 0; i < m_reactions.size(); ++i) {
    const ReactionEntry& a = m_reactions[i];
    const ReactionEntry& b = theirs->m_reactions[i];
    if (a.m_form != b.m_form || a.m_modifier != b.m_modifier || a.m_combatReaction != b.m_combatReaction) {
      return true;
    }
  }
  return false;
}

void QRNReactionForm::RemoveComponentReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) {
    return;
  }
  // Removes every entry naming the form, not just the first.
  std::erase_if(m_reactions, [deletedForm](const ReactionEntry& entry) { return entry.m_form == deletedForm; });
}

// A null form and one from a master pass. The top byte of a form ID is its file's load index, so
// 0x02001234 belongs to index 2 and matters only when the active file has that index. Such a form
// fails unless the list contains it; without a list it fails as well.
bool QRNReactionForm::FailsCheckIn(const QRNForm* form, const QRNFormList* list) const {
  if (form == nullptr || (form->GetFlags() & QRNForm::kFlagMasterFile) != 0) {
    return false;
  }
  const QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  const QRNFile* active = handler != nullptr ? handler->GetActiveFile() : nullptr;
  if (active == nullptr || (form->GetFormID() >> 24) != active->GetLoadIndex()) {
    return false;
  }
  return list == nullptr || !list->Contains(const_cast<QRNForm*>(form));
}

bool QRNReactionForm::CheckComponentReferences(const QRNFormList* list) {
  for (const ReactionEntry& entry : m_reactions) {
    if (FailsCheckIn(entry.m_form, list)) return false;
  }
  return true;
}

void QRNReactionForm::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  for (const ReactionEntry& entry : m_reactions) {
    // Null forms never fail the check, so the entry's form can be dereferenced here.
    if (FailsCheckIn(entry.m_form, list)) {
      QXString text;
      text.Format("(%08X) '%s', ", entry.m_form->GetFormID(), entry.m_form->GetEditorID().c_str());
      message.Append(text.c_str());
    }
  }
}

bool QRNReactionForm::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                                   INT_PTR* result) {
  return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

bool QRNReactionForm::ValidateComponentDialog(HWND window) { return s_dialogFunctions.Validate(this, window); }

void QRNReactionForm::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

void QRNReactionForm::LoadChunk(QRNFile* file) {
  if (file == nullptr || file->GetChunkType() != kXNAM) {
    return;
  }
  uint8_t bytes[12] = {};
  if (!ReadComponentChunk(file, bytes, sizeof(bytes))) {
    return;
  }
  // The file's byte order decides how the three words at offsets 0, 4 and 8 are read; the first
  // remains a raw ID.
  const bool swap = file->NeedsByteSwap();
  ReactionEntry entry;
  entry.m_form = reinterpret_cast<QRNForm*>(uintptr_t(QRNRecordBuffer::GetUInt32(bytes, swap)));
  entry.m_modifier = int32_t(QRNRecordBuffer::GetUInt32(bytes + 4, swap));
  entry.m_combatReaction = int32_t(QRNRecordBuffer::GetUInt32(bytes + 8, swap));
  m_reactions.push_back(entry);
}

void QRNReactionForm::SaveChunks() const {
  for (const ReactionEntry& entry : m_reactions) {
    if (entry.m_form != nullptr && entry.m_form->IsDeleted()) {
      continue;
    }
    uint8_t bytes[12];
    // The words are laid down unswapped on purpose: AddThreeWordChunk reverses them itself for a
    // byte-swapped save, and swapping here too would undo that. A null form is written as ID 0.
    QRNRecordBuffer::PutUInt32(bytes, entry.m_form != nullptr ? entry.m_form->GetFormID() : 0, false);
    QRNRecordBuffer::PutUInt32(bytes + 4, uint32_t(entry.m_modifier), false);
    QRNRecordBuffer::PutUInt32(bytes + 8, uint32_t(entry.m_combatReaction), false);
    QRNRecordBuffer::AddThreeWordChunk(kXNAM, bytes, false);
  }
}

// Run this once per load: a second pass would take the resolved pointers for form IDs.
void QRNReactionForm::InitItem(QRNForm* owner) {
  for (size_t i = 0; i < m_reactions.size();) {
    ReactionEntry& entry = m_reactions[i];
    uint32_t formID = uint32_t(reinterpret_cast<uintptr_t>(entry.m_form));
    if (owner != nullptr) {
      // Adjusts the ID in place to the current load order, which the lookup needs.
      ResolveFormIDLoadOrder(formID, owner->GetLastFile());
    }
    QRNForm* form = formID != 0 ? QRNForm::LookupByID(formID) : nullptr;
    if (form == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Form (%08X) not found for reaction of pForm (%08X) '%s'.\r\n", formID,
                    owner != nullptr ? owner->GetFormID() : 0u, owner != nullptr ? owner->GetEditorID().c_str() : "");
      // The next entry moves into slot i, so the index must not advance; the reference to the
      // erased entry is dead from here on.
      m_reactions.erase(m_reactions.begin() + i);
      continue;
    }
    entry.m_form = form;
    if (owner != nullptr) {
      form->AddFormUser(owner);
    }
    ++i;
  }
}

// Reaches the form that this component is a base of; null when the object is no form.
QRNForm* QRNReactionForm::GetOwningForm() { return dynamic_cast<QRNForm*>(this); }

void QRNReactionForm::RemoveEntry(const ReactionEntry* entry) {
  if (entry == nullptr || m_reactions.empty() || entry < m_reactions.data() ||
      entry >= m_reactions.data() + m_reactions.size()) {
    return;
  }
  // The address check above makes the subtraction valid: a pointer to the third entry gives index
  // 2. Later entries move down one slot, so pointers to them then name their neighbours.
  RemoveEntry(uint32_t(entry - m_reactions.data()));
}
