// Form identity: the form-ID map and the editor-ID map, kept in step with
// every form's ID and editor ID.

#include "QRNShared/QRNForms/QRNForm.h"

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/QRNFormSharedState.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

using State = QRNFormSharedState;

bool IsEditorIDCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '&' || c == '%';
}

// The form holding formID, or null; the caller holds a form-ID lock.
QRNForm* FindByID(uint32_t formID) {
  QRNForm* form = nullptr;
  if (State::s_formIDMap != nullptr) {
    State::s_formIDMap->Lookup(formID, form);
  }
  return form;
}

// The map's key for an editor ID: the shared entry that ignores letter case.
// A form keeps its editor ID in the letter case it was given (a record saves
// it back as read), which is a separate entry when another spelling of the
// text was interned first.
QXFixedString MapKeyOf(const QXFixedString& editorID) { return QXFixedString(editorID.c_str()); }

// The form holding editorID (in any letter case), or null; the caller holds an
// editor-ID lock.
QRNForm* FindByEditorID(const QXFixedString& editorID) {
  if (State::s_editorIDMap == nullptr) {
    return nullptr;
  }
  QRNForm* form = State::s_editorIDMap->Find(editorID);
  if (form == nullptr && editorID.GetLength() > 0) {
    form = State::s_editorIDMap->Find(MapKeyOf(editorID));
  }
  return form;
}

// Takes the map entry of form's editorID out when it names form; the caller
// holds the editor-ID write lock.
void RemoveEditorIDEntry(const QXFixedString& editorID, const QRNForm* form) {
  if (editorID.GetLength() == 0 || State::s_editorIDMap == nullptr) {
    return;
  }
  const QXFixedString key = MapKeyOf(editorID);
  if (State::s_editorIDMap->Find(key) == form) {
    State::s_editorIDMap->Remove(key);
  }
}

}  // namespace

bool IsReservedFormID(uint32_t formID) { return formID >= 1 && formID < QRNForm::kFirstFreeFormID; }

bool QRNForm::HasReservedFormID() const { return IsReservedFormID(m_formID); }

bool QRNForm::HasSameFormIndex(uint32_t formID) const { return (formID & 0xFFFFFF) == (m_formID & 0xFFFFFF); }

QRNForm* QRNForm::LookupByID(uint32_t formID) {
  if (formID == 0) {
    return nullptr;
  }
  State::s_formIDLock.LockForRead();
  QRNForm* form = FindByID(formID);
  State::s_formIDLock.UnlockRead();
  return form;
}

QRNForm* QRNForm::LookupByEditorID(const char* text) {
  if (text == nullptr || text[0] == '\0') {
    return nullptr;
  }
  return LookupByEditorID(QXFixedString(text));
}

QRNForm* QRNForm::LookupByEditorID(const QXFixedString& editorID) {
  if (editorID.GetLength() == 0) {
    return nullptr;
  }
  State::s_editorIDLock.LockForRead();
  QRNForm* form = FindByEditorID(editorID);
  State::s_editorIDLock.UnlockRead();
  return form;
}

bool QRNForm::FilterEditorID(char* text) {
  if (text == nullptr) {
    return false;
  }
  char* out = text;
  for (const char* in = text; *in != '\0'; ++in) {
    if (IsEditorIDCharacter(*in)) {
      *out++ = *in;
    }
  }
  const bool removed = *out != '\0';
  *out = '\0';
  return removed;
}

void QRNForm::ReleaseFormIDToOwner(uint32_t formID) {
  if (QRNFile* owner = GetLastFile()) {
    owner->ReleaseFormID(formID);
  } else if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ReleaseFormID(formID);
  }
}

void QRNForm::SetFormID(uint32_t formID, bool updateFileCounters) {
  if (formID == m_formID) {
    return;
  }
  if (IsTemporary()) {
    m_formID = formID;
    return;
  }
  const uint32_t oldID = m_formID;
  if (oldID != 0) {
    // Only our own entry goes: after a clash the entry belongs to the form that took it.
    State::s_formIDLock.LockForWrite();
    if (FindByID(oldID) == this) {
      State::s_formIDMap->Remove(oldID);
    }
    State::s_formIDLock.UnlockWrite();
  }
  bool clash = false;
  if (formID != 0) {
    State::s_formIDLock.LockForRead();
    QRNForm* holder = FindByID(formID);
    State::s_formIDLock.UnlockRead();
    if (holder != nullptr && holder != this) {
      clash = true;
      char bashed[300];
      std::snprintf(bashed, sizeof(bashed), "'%s' (%08X)", holder->GetFormEditorID(), holder->GetFormID());
      SetForceNextWarningBox(true);
      ReportWarning(WarningCategory::Forms,
                    "SetFormID bashing entry in form ID map at %08X.\n\nForm basher: type %s_ID\n\nBashed form: %s",
                    formID, GetSignatureText(), bashed);
      QRNDataHandler::SetFormMapBashed(true);
    }
  }
  if (!clash && updateFileCounters && oldID != 0) {
    ReleaseFormIDToOwner(oldID);
  }
  m_formID = formID;
  RegisterInFormIDMap();
}

bool QRNForm::SetEditorID(const char* text) {
  // One copy of the text (short editor IDs stay on the stack), filtered in place.
  std::string buffer(text != nullptr ? text : "");
  FilterEditorID(buffer.data());
  const char* filtered = buffer.c_str();
  // A change of letter case alone changes nothing.
  if (m_editorID == filtered) {
    return false;
  }
  if (IsTemporary()) {
    m_editorID.AssignCaseSensitive(filtered);
    return true;
  }

  QRNForm* previous = nullptr;
  // The name taken when the filtered text is in use by another form.
  std::string candidate;
  // The text is interned once: the same entry serves the lookups and becomes the form's editor ID.
  QXFixedString key(filtered);
  State::s_editorIDLock.LockForWrite();
  // A text interned just now for the key alone (no other reference) is no
  // map key and no form's editor ID: the look-up can only miss, and the
  // entry made for it is a new key of the map.
  const bool isNewText = key.GetReferenceCount() == 1;
  if (filtered[0] != '\0' && !isNewText) {
    previous = FindByEditorID(key);
    if (previous == this) {
      previous = nullptr;
    }
    for (int number = 0; previous != nullptr; ++number) {
      candidate.resize(std::strlen(filtered) + 32);
      candidate.resize(size_t(std::snprintf(candidate.data(), candidate.size(), "%sDUPLICATE%03i", filtered, number)));
      key = candidate.c_str();
      if (FindByEditorID(key) == nullptr) {
        break;
      }
    }
  }
  RemoveEditorIDEntry(m_editorID, this);
  // The map is keyed by the entry that ignores case; the form keeps the text as given.
  const char* stored = candidate.empty() ? filtered : candidate.c_str();
  if (std::strcmp(key.c_str(), stored) == 0) {
    m_editorID = key;
  } else {
    m_editorID.AssignCaseSensitive(stored);
  }
  if (key.GetLength() > 0 && State::s_editorIDMap != nullptr) {
    if (isNewText) {
      State::s_editorIDMap->InsertNew(key, this);
    } else {
      State::s_editorIDMap->Insert(key, this);
    }
  }
  State::s_editorIDLock.UnlockWrite();
  if (previous != nullptr) {
    // Reported after the lock is released: the warning box may wait for the user.
    ReportWarning(WarningCategory::Editor,
                  "Editor ID '%s' for %s (%08X) is not unique, previous object (%08X) is type %s. Editor ID will be "
                  "set to '%s'.",
                  filtered, GetSignatureText(), m_formID, previous->GetFormID(), previous->GetSignatureText(),
                  candidate.c_str());
  }
  return true;
}

void QRNForm::UnregisterForm() {
  if (State::s_formIDMap == nullptr) {
    return;
  }
  if (IsTemporary()) {
    // A form flagged temporary after it was registered still holds its entries: they go with it.
    RemoveOwnMapEntries();
    return;
  }
  State::s_formIDLock.LockForWrite();
  State::s_editorIDLock.LockForWrite();
  QRNForm* holder = FindByID(m_formID);
  const bool ownsID = m_formID != 0 && (holder == nullptr || holder == this);
  if (holder == this) {
    State::s_formIDMap->Remove(m_formID);
  }
  State::s_editorIDLock.UnlockWrite();
  State::s_formIDLock.UnlockWrite();

  // The rest goes even when another form took the ID: nothing may keep pointing at this form.
  RemoveFromAlteredForms();
  QRNFormList* users = nullptr;
  if (State::s_usageMap != nullptr && State::s_usageMap->Remove(this, users)) {
    delete users;
  }
  if (m_editorID.GetLength() > 0) {
    State::s_editorIDLock.LockForWrite();
    RemoveEditorIDEntry(m_editorID, this);
    State::s_editorIDLock.UnlockWrite();
  }
  if (ownsID && QRNDataHandler::HasSingleton()) {
    ReleaseFormIDToOwner(m_formID);
  }
}

void QRNForm::RemoveOwnMapEntries() {
  State::s_formIDLock.LockForRead();
  const bool mapped = m_formID != 0 && FindByID(m_formID) == this;
  State::s_formIDLock.UnlockRead();
  if (mapped) {
    State::s_formIDLock.LockForWrite();
    if (FindByID(m_formID) == this) {
      State::s_formIDMap->Remove(m_formID);
    }
    State::s_formIDLock.UnlockWrite();
  }
  if (m_editorID.GetLength() > 0 && State::s_editorIDMap != nullptr) {
    State::s_editorIDLock.LockForWrite();
    RemoveEditorIDEntry(m_editorID, this);
    State::s_editorIDLock.UnlockWrite();
  }
}

void QRNForm::MakeTemporary() {
  UnregisterForm();
  SetFlags(m_flags | kFlagTemporary);
}

uint32_t ResolveFormIDLoadOrder(uint32_t& formID, QRNFile* file) {
  if (formID == 0 || IsReservedFormID(formID) || file == nullptr) {
    return formID;
  }
  const uint32_t master = formID >> 24;
  uint8_t loadIndex = file->GetLoadIndex();
  if (file->GetMasterCount() > master) {
    if (QRNFile* masterFile = file->GetFileByLocalIndex(master + 1)) {
      loadIndex = masterFile->GetLoadIndex();
    }
  }
  formID = (formID & 0xFFFFFF) | (uint32_t(loadIndex) << 24);
  return formID;
}

void QRNForm::PrefetchFormIDSlots(const uint32_t* formIDs, uint32_t count) {
  if (count == 0) {
    return;
  }
  State::s_formIDLock.LockForRead();
  if (State::s_formIDMap != nullptr) {
    for (uint32_t i = 0; i < count; ++i) {
      State::s_formIDMap->PrefetchHomeSlot(formIDs[i]);
    }
  }
  State::s_formIDLock.UnlockRead();
}

void QRNForm::ReserveFormMaps(uint32_t additionalForms) {
  const uint64_t added = additionalForms < kMaximumFormMapReservation ? additionalForms : kMaximumFormMapReservation;
  State::s_formIDLock.LockForWrite();
  State::s_editorIDLock.LockForWrite();
  // A failed reservation leaves the maps as they were: they grow as needed.
  if (State::s_formIDMap != nullptr) {
    (void)State::s_formIDMap->Reserve(uint32_t(State::s_formIDMap->GetCount() + added));
  }
  if (State::s_editorIDMap != nullptr) {
    (void)State::s_editorIDMap->Reserve(uint32_t(State::s_editorIDMap->GetCount() + added));
  }
  State::s_editorIDLock.UnlockWrite();
  State::s_formIDLock.UnlockWrite();
}
