// Copy, compare, duplicate, delete, users and altered forms: the form part.

#include "QRNShared/QRNForms/QRNForm.h"

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FormComponents/ComponentTable.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/QRNFormSharedState.h"
#include "QRNShared/misc/LocalizedString.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"

#include <cstdio>
#include <cstring>

namespace {

using State = QRNFormSharedState;

// Flag bits a compare ignores: master file, altered, initialised, temporary.
constexpr uint32_t kCompareIgnoredFlags = 0x1 | 0x2 | 0x8 | 0x4000;

// IsEditing turns false while this mark is up, so a load or save can change flags without prompts,
// checkouts or the unsaved-changes hook.
bool IsThreadBusy() { return FormThreadMarks::Get().m_busy; }

// A data handler exists, is not clearing its data, and this thread is not
// loading or saving: the user is editing.
bool IsEditing() {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  return handler != nullptr && !handler->IsClearing() && !IsThreadBusy();
}

// Folds only A to Z, so bytes outside ASCII must match exactly. CompareComponent uses it for
// editor IDs and CollectAlteredFormAssets for file paths.
bool EqualsIgnoringCase(const char* first, const char* second) {
  for (; *first != '\0' && *second != '\0'; ++first, ++second) {
    char a = *first;
    char b = *second;
    if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
    if (a != b) {
      return false;
    }
  }
  // The loop stops at the first terminator, so the strings are equal only if both end here. For
  // "ab" and "abc" this compares '\0' with 'c' and answers false.
  return *first == *second;
}

}  // namespace

// ---- Copy and compare ------------------------------------------------------------

void QRNForm::CopyComponent(BaseFormComponent* source) {
  // A source that is null or not a form gives null here, and copying a form onto itself is skipped
  // as well.
  QRNForm* form = dynamic_cast<QRNForm*>(source);
  if (form == nullptr || form == this) {
    return;
  }
  // Goes through SetAltered, before the flags are taken over, so that the altered forms list
  // follows the bit. With the flags copied first, the two forms would already agree and the list
  // would never be updated.
  if (IsAltered() != form->IsAltered()) {
    SetAltered(form->IsAltered());
  }
  m_formType = form->m_formType;
  // Takes the source's flags but keeps this form's own temporary bit, which the next test depends
  // on.
  SetFlags((form->m_flags & ~kFlagTemporary) | (m_flags & kFlagTemporary));
  // Only a temporary form takes over the source's form ID, stamp and file list. A lasting copy
  // keeps its own identity.
  if (IsTemporary()) {
    SetFormID(form->m_formID, true);
    m_stamp = form->m_stamp;
    m_fileList = form->m_fileList;
  }
  // The form's own editor ID: a reference without one answers its base's.
  SetEditorID(form->QRNForm::GetFormEditorID());
  if (QRNFormEditorHooks::Get().m_copyFormScripts != nullptr) {
    QRNFormEditorHooks::Get().m_copyFormScripts(form, this);
  }
}

// Answers true when the forms differ, and a null or differently typed form counts as different.
// Editor IDs are compared without regard to case, and only if at least one form has its own.
bool QRNForm::CompareComponent(BaseFormComponent* other) {
  QRNForm* form = dynamic_cast<QRNForm*>(other);
  if (form == nullptr || form->m_formType != m_formType) {
    return true;
  }
  if (m_editorID.GetLength() > 0 || form->m_editorID.GetLength() > 0) {
    if (m_editorID.GetLength() != form->m_editorID.GetLength() ||
        !EqualsIgnoringCase(GetFormEditorID(), form->GetFormEditorID())) {
      return true;
    }
  }
  // XOR leaves the bits that differ, and the mask then drops the ignored ones. Flags 0x22 and 0x20
  // differ by 0x2, which is ignored, so the forms match; 0x20 and 0x0 leave 0x20, so they differ.
  return ((m_flags ^ form->m_flags) & ~kCompareIgnoredFlags) != 0;
}

// Copies nothing and only warns. A duplicate whose CopyForm call ends up here stays as
// CreateFormByType made it, apart from its new editor ID.
void QRNForm::CopyForm(QRNForm* source) {
  ReportWarning(WarningCategory::Forms, "Trying to copy form \"%s\".\r\nNo copy function for %s form types.\r\n",
                source != nullptr ? source->GetFormEditorID() : "",
                source != nullptr ? source->GetSignatureText() : "");
}

// Warns and answers false, so forms compared here count as not different whatever they hold.
bool QRNForm::IsDifferentForm(QRNForm* other) {
  ReportWarning(WarningCategory::Forms, "Trying to compare form \"%s\".\r\nNo compare function for %s form types.\r\n",
                other != nullptr ? other->GetFormEditorID() : "", other != nullptr ? other->GetSignatureText() : "");
  return false;
}

// ---- Duplicates ---------------------------------------------------------------------

QRNForm* QRNForm::CreateDuplicate(bool makeEditorID, QRNDuplicateMap* map) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNForm* duplicate = handler != nullptr ? handler->CreateFormByType(GetFormType()) : nullptr;
  if (duplicate == nullptr) {
    return nullptr;
  }
  // The copy must not take this form's editor ID (the map entry stays: the
  // ID comes back unchanged), and its texts get string IDs of their own later.
  const QXFixedString editorID = m_editorID;
  // Written straight to the member rather than through SetEditorID, which leaves the map entry
  // alone. The ID must be back before the candidate names are built below, as they start from it.
  m_editorID = "";
  const bool keptTags = IsKeepingTagsOnCopy();
  SetKeepTagsOnCopy(false);
  duplicate->CopyForm(this);
  SetKeepTagsOnCopy(keptTags);
  m_editorID = editorID;
  if (makeEditorID) {
    QXString candidate;
    State::s_editorIDLock.LockForRead();
    // Tries numbers from 0 until a name is free. A form called Lamp gets LampCOPY0000, or
    // LampCOPY0001 if the first is taken. Without an editor ID map the first candidate is
    // accepted.
    for (int number = 0;; ++number) {
      candidate.Format("%sCOPY%04i", GetFormEditorID(), number);
      if (State::s_editorIDMap == nullptr || State::s_editorIDMap->Find(QXFixedString(candidate.c_str())) == nullptr) {
        break;
      }
    }
    State::s_editorIDLock.UnlockRead();
    duplicate->SetEditorID(candidate.c_str());
  }
  if (map != nullptr) {
    // The source is the key and the duplicate the value, the order FinishDuplicates relies on.
    map->Insert(this, duplicate);
  }
  return duplicate;
}

// Second half of duplicating, to be called once after CreateDuplicate has run for the whole group.
// Only then does the map hold every pair, so that copies which refer to each other can be pointed
// at the copies instead of the sources.
void QRNForm::FinishDuplicates(QRNDuplicateMap* map) {
  if (map == nullptr) {
    return;
  }
  QRNFormList duplicates;
  QXTHashMap<uint32_t, QRNForm*> sources;
  for (QRNDuplicateMap::Iterator it = map->Begin(); !it.IsEnd(); it.Next()) {
    QRNForm* duplicate = *it.GetValue();
    if (duplicate != nullptr) {
      duplicates.Add(duplicate);
      // Keyed by the duplicate's form ID, so the script hook can find the source that each copy
      // was made from.
      sources.Insert(duplicate->GetFormID(), *it.GetKey());
    }
  }
  for (QRNForm* duplicate : duplicates) {
    duplicate->RemapDuplicateReferences(map);
  }
  if (duplicates.GetSize() > 0 && QRNFormEditorHooks::Get().m_bindDuplicateScripts != nullptr) {
    QRNFormEditorHooks::Get().m_bindDuplicateScripts(duplicates, sources);
  }
}

// ---- Deleting -------------------------------------------------------------------------

void QRNForm::SetDeleted(bool deleted) {
  if (deleted && !IsDeleted() && !ConfirmDeleteUsedForm()) {
    return;
  }
  // Restoring a deleted form passes through these checks too; only the question about users is
  // limited to deleting. A call that doesn't change the state skips them.
  if (deleted != IsDeleted() && IsEditing()) {
    if (HasReservedFormID() || !IsNotCheckedOutByOther() || !CanDelete()) {
      return;
    }
    // An altered form skips the checkout, and so does a temporary one.
    if (!IsAltered() && !IsTemporary() && !TryCheckOut()) {
      return;
    }
    // The child forms go first: if they can't follow, this form keeps its state.
    if (!SetChildFormsDeleted(deleted, nullptr, nullptr)) {
      return;
    }
  }
  m_flags = deleted ? (m_flags | kFlagDeleted) : (m_flags & ~kFlagDeleted);
}

// Answers whether the deletion may go on. When it answers true for a used form, the references to
// that form have already been cleared from its users, so this is more than a question.
bool QRNForm::ConfirmDeleteUsedForm() {
  if (!IsEditing() || IsTemporary()) {
    return true;
  }
  char description[512];
  GetDescription(description, sizeof(description));
  if (HasReservedFormID()) {
    char text[600];
    // The fixed words take 44 characters, so even a description filling its buffer (511) fits in
    // the 600 bytes.
    std::snprintf(text, sizeof(text), "%s is a Default Object and can not be deleted.", description);
    ShowMessageBox(text, "Can not delete", MB_OK | MB_ICONWARNING);
    return false;
  }
  if (!IsNotCheckedOutByOther()) {
    return false;
  }
  // A copy: removing their references takes the users out of this form's array.
  QRNFormList users;
  if (const QRNFormList* recorded = GetUsers()) {
    for (QRNForm* user : *recorded) {
      users.Add(user);
    }
  }
  if (users.GetSize() > 0) {
    const auto confirm = QRNFormEditorHooks::Get().m_confirmUsedFormDeletion;
    // In batch mode, or without the hook, nobody can be asked: the users are written out as
    // warnings and the deletion goes ahead.
    if (!IsMessageHandlerBatchMode() && confirm != nullptr) {
      if (!confirm(this, users)) {
        return false;
      }
    } else {
      ReportWarning(WarningCategory::Forms, "Deleting used form: %s", description);
      for (QRNForm* user : users) {
        char userDescription[512];
        user->GetDescription(userDescription, sizeof(userDescription));
        ReportWarning(WarningCategory::Forms, "---used by: %s", userDescription);
      }
    }
    // The data handler is known to exist here, since IsEditing was true above. The user list is
    // dropped afterwards, with whatever entries are left in it.
    QRNDataHandler::GetSingleton()->ClearFormFromUsers(this, &users);
    DeleteUserList();
  }
  return true;
}

// ---- Altered forms ----------------------------------------------------------------------

void QRNForm::SetAltered(bool altered) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (State::s_alteredForms == nullptr) {
    if (handler != nullptr && !handler->IsClearing()) {
      QX_REPORT("QRNForm: Missing altered forms array.");
    }
    return;
  }
  if (altered) {
    // Joined even when the bit is already set: a cell made for the grid carries
    // the bit without being listed, and an edit to it must reach the save.
    if (!IsTemporary()) {
      AddToAlteredForms();
    }
    m_flags |= kFlagAltered;
    if (!IsTemporary() && IsEditing() && QRNFormEditorHooks::Get().m_setUnsavedChanges != nullptr) {
      QRNFormEditorHooks::Get().m_setUnsavedChanges(true);
    }
  } else {
    // Must be tested before the bit is cleared, as the bit decides whether the list is touched.
    if (IsAltered()) {
      RemoveFromAlteredForms();
    }
    m_flags &= ~kFlagAltered;
  }
}

// The form remembers its index in the list, so membership is checked without a search. The slot
// counts only if the list holds this form there; a stale index fails that test and the form is
// added again.
void QRNForm::AddToAlteredForms() {
  QRNFormList* list = State::s_alteredForms;
  if (list == nullptr) return;
  const uint32_t slot = m_alteredFormsSlot;
  if (slot < list->GetSize() && (*list)[slot] == this) return;
  m_alteredFormsSlot = list->Add(this);
  // Counts additions only; RemoveFromAlteredForms doesn't lower it.
  ++State::s_alteredFormsAdded;
}

// Removes in constant time by moving the last form into the gap, so the list order is not kept.
// With A, B, C listed, removing A puts C at index 0, sets C's slot to 0 and cuts off the last
// entry.
void QRNForm::RemoveFromAlteredForms() {
  QRNFormList* list = State::s_alteredForms;
  const uint32_t slot = m_alteredFormsSlot;
  // UINT32_MAX fails the bounds check in AddToAlteredForms, so it stands for "not listed".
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

// ---- Users -----------------------------------------------------------------------------------

void QRNForm::AddFormUser(QRNForm* user) {
  if (user == nullptr || user->IsTemporary()) {
    return;
  }
  if (QRNFormList* users = GetUserList(true)) {
    users->AddUnique(user);
  }
}

void QRNForm::RemoveFormUser(QRNForm* user) {
  if (user == nullptr || user->IsTemporary()) {
    return;
  }
  QRNFormList* users = GetUserList(false);
  if (users == nullptr) {
    return;
  }
  // One call removes the user entirely, even if it was added several times.
  const uint32_t index = users->IndexOf(user);
  if (index != QRNFormList::kInvalidIndex) {
    users->RemoveRange(index, 1);
  }
  // Empty lists are not kept. A pointer obtained from GetUsers is therefore dangling once the last
  // user has been removed.
  if (users->GetSize() == 0) {
    DeleteUserList();
  }
}

// The usage map holds one heap-allocated list per used form, created here on demand and freed by
// DeleteUserList or ClearUsageMap. Returns null if there is no map, or if the form has no list and
// none is to be created.
QRNFormList* QRNForm::GetUserList(bool create) {
  if (State::s_usageMap == nullptr) {
    return nullptr;
  }
  QRNFormList* users = nullptr;
  if (!State::s_usageMap->Lookup(this, users) && create) {
    users = new QRNFormList();
    State::s_usageMap->Insert(this, users);
  }
  return users;
}

const QRNFormList* QRNForm::GetUsers() const { return const_cast<QRNForm*>(this)->GetUserList(false); }

uint32_t QRNForm::GetUserCount() const {
  const QRNFormList* users = GetUsers();
  return users != nullptr ? users->GetSize() : 0;
}

// Takes the entry out of the map and frees the list; does nothing if the form has none.
void QRNForm::DeleteUserList() {
  QRNFormList* users = nullptr;
  if (State::s_usageMap != nullptr && State::s_usageMap->Remove(this, users)) {
    delete users;
  }
}

void QRNForm::ClearUsageMap() {
  if (State::s_usageMap == nullptr) {
    return;
  }
  // The map stores bare pointers, so the lists are freed before the entries go. The map itself
  // stays usable.
  for (State::UsageMap::Iterator it = State::s_usageMap->Begin(); !it.IsEnd(); it.Next()) {
    delete *it.GetValue();
  }
  State::s_usageMap->Clear();
}

void QRNForm::FillUserListView(HWND listView) {
  if (listView == nullptr) {
    return;
  }
  // Emptied first, so a form without users leaves an empty view rather than the previous form's
  // rows.
  SendMessageA(listView, LVM_DELETEALLITEMS, 0, 0);
  const QRNFormList* users = GetUsers();
  if (users == nullptr) {
    return;
  }
  for (QRNForm* user : *users) {
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = int(SendMessageA(listView, LVM_GETITEMCOUNT, 0, 0));
    // The row stores no text: the list view asks its parent for it when drawing, and lParam tells
    // which form the row stands for. That form must outlive the row.
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.lParam = reinterpret_cast<LPARAM>(user);
    SendMessageA(listView, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
}

// ---- Assets -------------------------------------------------------------------------------------

void QRNForm::CollectAllAssetPaths(QXTArray<QXFixedString>& paths) {
  ComponentTable table;
  table.Build(this);
  table.CollectAssetPaths(paths);
  const QRNFormEditorHooks& hooks = QRNFormEditorHooks::Get();
  if (hooks.m_getBoundScriptNames != nullptr) {
    QXTArray<QXFixedString> scripts;
    hooks.m_getBoundScriptNames(this, scripts);
    char path[300];
    for (const QXFixedString& script : scripts) {
      std::snprintf(path, sizeof(path), "SCRIPTS\\%s.OEX", script.c_str());
      paths.Add(QXFixedString(path));
      std::snprintf(path, sizeof(path), "DATA\\SCRIPTS\\%s.OEX", script.c_str());
      // The .OSC path is added only if the hook can open the script's .OEX file under DATA. The
      // .OEX path itself is listed either way.
      if (hooks.m_canOpenFile != nullptr && hooks.m_canOpenFile(path)) {
        std::snprintf(path, sizeof(path), "SCRIPTS\\SOURCE\\%s.OSC", script.c_str());
        paths.Add(QXFixedString(path));
      }
    }
  }
  CollectFormAssetPaths(paths);
}

// Gathers the assets of the altered forms, then takes out the files found in the archives named by
// two lists. The filter covers the whole array, including paths the caller had already put in. If
// either archive hook is unset, the paths stay unfiltered.
void QRNForm::CollectAlteredFormAssets(QXTArray<QXFixedString>& paths) {
  if (const QRNFormList* altered = GetAlteredForms()) {
    for (QRNForm* form : *altered) {
      form->CollectAllAssetPaths(paths);
    }
  }
  const QRNFormEditorHooks& hooks = QRNFormEditorHooks::Get();
  if (hooks.m_getArchiveList == nullptr || hooks.m_listArchiveFiles == nullptr) {
    return;
  }
  for (uint32_t which = 0; which < 2; ++which) {
    const char* names = hooks.m_getArchiveList(which);
    while (names != nullptr && *names != '\0') {
      while (*names == ' ' || *names == '\t') ++names;
      // Entries are separated by commas and may have leading blanks: "a, b" gives "a" and then
      // "b". Empty entries, and those of 260 characters or more, are skipped because the name must
      // fit the buffer with its terminator.
      const char* end = std::strchr(names, ',');
      const size_t length = end != nullptr ? size_t(end - names) : std::strlen(names);
      if (length > 0 && length < 260) {
        char name[260];
        std::memcpy(name, names, length);
        name[length] = '\0';
        QXTArray<QXFixedString> files;
        if (hooks.m_listArchiveFiles(name, files)) {
          for (const QXFixedString& file : files) {
            // Runs backwards so that a removal doesn't shift entries still to be visited. It
            // doesn't stop at the first match, so duplicates go too.
            for (uint32_t i = paths.GetSize(); i-- > 0;) {
              if (EqualsIgnoringCase(paths[i].c_str(), file.c_str())) {
                paths.RemoveRange(i, 1);
              }
            }
          }
        }
      }
      // After the last entry there is no comma, and the null ends the loop.
      names = end != nullptr ? end + 1 : nullptr;
    }
  }
}
