// Copy, compare, duplicate, delete, users and altered forms: the form part.

#include "QRNShared/QRNForms/QRNForm.h"

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/QRNFormSharedState.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

using State = QRNFormSharedState;

// Flag bits a compare ignores: master file, altered, initialised, temporary.
constexpr uint32_t kCompareIgnoredFlags = 0x1 | 0x2 | 0x8 | 0x4000;

}  // namespace

void QRNForm::CopyComponent(BaseFormComponent* source) {
  QRNForm* form = dynamic_cast<QRNForm*>(source);
  if (form == nullptr || form == this) {
    return;
  }
  if (IsAltered() != form->IsAltered()) {
    SetAltered(form->IsAltered());
  }
  m_formType = form->m_formType;
  m_flags = (form->m_flags & ~kFlagTemporary) | (m_flags & kFlagTemporary);
  if (IsTemporary()) {
    SetFormID(form->m_formID, true);
    m_stamp = form->m_stamp;
    m_fileList = form->m_fileList;
  }
  SetEditorID(form->GetFormEditorID());
}

bool QRNForm::CompareComponent(BaseFormComponent* other) {
  QRNForm* form = dynamic_cast<QRNForm*>(other);
  if (form == nullptr || form->m_formType != m_formType) {
    return true;
  }
  if (m_editorID.GetLength() > 0 || form->m_editorID.GetLength() > 0) {
    if (m_editorID.GetLength() != form->m_editorID.GetLength() || !(m_editorID == form->GetFormEditorID())) {
      return true;
    }
  }
  return ((m_flags ^ form->m_flags) & ~kCompareIgnoredFlags) != 0;
}

void QRNForm::CopyForm(QRNForm* source) {
  ReportWarning(WarningCategory::Forms, "Trying to copy form \"%s\".\r\nNo copy function for %s form types.\r\n",
                source != nullptr ? source->GetFormEditorID() : "",
                source != nullptr ? source->GetSignatureText() : "");
}

bool QRNForm::IsDifferentForm(QRNForm* other) {
  ReportWarning(WarningCategory::Forms, "Trying to compare form \"%s\".\r\nNo compare function for %s form types.\r\n",
                other != nullptr ? other->GetFormEditorID() : "", other != nullptr ? other->GetSignatureText() : "");
  return false;
}

QRNForm* QRNForm::CreateDuplicate(bool makeEditorID, QRNDuplicateMap* map) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNForm* duplicate = handler != nullptr ? handler->CreateFormByType(GetFormType()) : nullptr;
  if (duplicate == nullptr) {
    return nullptr;
  }
  // The copy must not take this form's editor ID.
  const QXFixedString editorID = m_editorID;
  m_editorID = "";
  duplicate->CopyForm(this);
  m_editorID = editorID;
  if (makeEditorID) {
    QXString candidate;
    for (int number = 0;; ++number) {
      candidate.Format("%sCOPY%04i", GetFormEditorID(), number);
      if (LookupByEditorID(candidate.c_str()) == nullptr) {
        break;
      }
    }
    duplicate->SetEditorID(candidate.c_str());
  }
  if (map != nullptr) {
    map->Insert(this, duplicate);
  }
  return duplicate;
}

void QRNForm::SetDeleted(bool deleted) {
  m_flags = deleted ? (m_flags | kFlagDeleted) : (m_flags & ~kFlagDeleted);
  SetAltered(true);
}

void QRNForm::SetAltered(bool altered) {
  if (IsTemporary()) {
    return;
  }
  m_flags = altered ? (m_flags | kFlagAltered) : (m_flags & ~kFlagAltered);
  if (State::s_alteredForms == nullptr) {
    return;
  }
  if (altered) {
    AddToAlteredForms();
  } else {
    RemoveFromAlteredForms();
  }
}

void QRNForm::AddToAlteredForms() {
  QRNFormList* list = State::s_alteredForms;
  if (list == nullptr) return;
  const uint32_t slot = m_alteredFormsSlot;
  if (slot < list->GetSize() && (*list)[slot] == this) return;
  m_alteredFormsSlot = list->Add(this);
}

void QRNForm::RemoveFromAlteredForms() {
  QRNFormList* list = State::s_alteredForms;
  const uint32_t slot = m_alteredFormsSlot;
  m_alteredFormsSlot = UINT32_MAX;
  if (list == nullptr || slot >= list->GetSize() || (*list)[slot] != this) return;
  const uint32_t last = list->GetSize() - 1;
  if (slot != last) {
    QRNForm* moved = (*list)[last];
    (*list)[slot] = moved;
    moved->m_alteredFormsSlot = slot;
  }
  list->RemoveFast(last, 1);
}

void QRNForm::AddFormUser(QRNForm* user) {
  if (user == nullptr || user->IsTemporary() || State::s_usageMap == nullptr) {
    return;
  }
  QRNFormList* users = nullptr;
  if (!State::s_usageMap->Lookup(this, users)) {
    users = new QRNFormList();
    State::s_usageMap->Insert(this, users);
  }
  users->AddUnique(user);
}

const QRNFormList* QRNForm::GetUsers() const {
  QRNFormList* users = nullptr;
  if (State::s_usageMap != nullptr) {
    State::s_usageMap->Lookup(const_cast<QRNForm*>(this), users);
  }
  return users;
}
