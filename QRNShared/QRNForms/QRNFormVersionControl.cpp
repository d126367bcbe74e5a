// Version control of a form: the check before a change, check-out, undo of a
// check-out, revert, the check-in of one form and the reference rules of a
// check-in. The side files and the check-in pass are the editor's, reached
// through QRNVersionControlServices; without them a change only marks the
// form altered.

#include "QRNShared/QRNForms/QRNForm.h"

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/ComponentTable.h"
#include "QRNShared/QRNForms/FormIDRemapTable.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/QRNFileArray.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/QRNFormReload.h"
#include "QRNShared/QRNForms/QRNSideFileScope.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"

#include <cstdio>

namespace {

using Services = QRNVersionControlServices;

// Side files are indexed by the low 24 bits of a form ID: form 0x0101A2B3 uses entry 0x01A2B3.
constexpr uint32_t kIndexMask = 0xFFFFFF;
// The top byte of a stamp is the slot that holds the check-out. Slot 255 is the highest, so any
// stamp from this value up is the Region system's.
constexpr uint32_t kRegionStamp = 0xFF000000;

// Forms of the game that any check-in may refer to.
constexpr uint32_t kAlwaysReferencable[] = {0x14, 0x15, 0x17, 0x1F, 0x20, 0x2D, 0x2E};

uint8_t CurrentUser() {
  const Services* services = Services::Get();
  return services != nullptr ? services->GetCurrentUser() : 0;
}

// The name of a user slot for the messages: the user table's name, "the
// Region system" for 255, "UNKNOWN user %i" for a slot without a name.
void GetSlotName(uint32_t slot, char* buffer, uint32_t size) {
  if (slot == Services::kRegionUser) {
    std::snprintf(buffer, size, "%s", "the Region system");
    return;
  }
  const Services* services = Services::Get();
  const char* name = services != nullptr ? services->GetUserName(slot) : nullptr;
  if (name != nullptr) {
    std::snprintf(buffer, size, "%s", name);
  } else {
    std::snprintf(buffer, size, "UNKNOWN user %i", int(slot));
  }
}

// A yes / no / yes-to-all question: the answer, with IDCANCEL for yes to all
// (the box's Cancel button is relabelled). No box (batch runs) answers no.
int AskYesNoAll(const char* text) { return ShowMessageBox(text, "Warning", MB_YESNOCANCEL | MB_ICONQUESTION); }

bool AskYesNo(const char* text, const char* caption) {
  return ShowMessageBox(text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void ShowRefusal(const char* text) { ShowMessageBox(text, "Warning", MB_OK | MB_ICONWARNING); }

// Opens one side file of master (reusing an open one) and remembers whether
// this call opened it, so that it is closed again afterwards.
using SideFileScope = QRNSideFileScope;

// The form whose check-in must go with this one's: a cell's worldspace, the
// cell of a reference or a land.
QRNForm* GetCheckInParent(QRNForm* form) {
  if (auto* cell = dynamic_cast<QRNObjectCELL*>(form)) {
    return cell->GetWorldSpace();
  }
  if (auto* reference = dynamic_cast<QRNObjectREFR*>(form)) {
    return reference->GetParentCell();
  }
  if (auto* land = dynamic_cast<QRNObjectLAND*>(form)) {
    return land->GetCell();
  }
  return nullptr;
}

}  // namespace

// ---- Check-out state ------------------------------------------------------------

bool QRNForm::IsNotCheckedOutByOther() const {
  // Without version control nobody else can hold a check-out, whatever stamps the files carry.
  if (!Services::IsVersionControlOn()) {
    return true;
  }
  // Stamp 0x05120000 has holder 5: true for user 5, false for user 6. Region stamps do not count
  // as another user's here.
  const uint32_t holder = m_stamp >> 24;
  return holder == 0 || m_stamp >= kRegionStamp || holder == CurrentUser();
}

// Not the plain opposite of IsNotCheckedOutByOther: a Region stamp (holder 255) does count as
// another user's here, so both can answer true for one form.
bool QRNForm::IsStampedByOtherUser() const {
  if (!Services::IsVersionControlOn()) return false;
  const uint32_t holder = m_stamp >> 24;
  return holder != 0 && holder != CurrentUser();
}

void QRNForm::GetCheckOutUserName(char* buffer, uint32_t size) const {
  if (buffer == nullptr || size == 0) {
    return;
  }
  buffer[0] = '\0';
  if (m_stamp >= kRegionStamp) {
    GetSlotName(Services::kRegionUser, buffer, size);
  } else if ((m_stamp >> 24) != 0) {
    GetSlotName(m_stamp >> 24, buffer, size);
  }
}

void QRNForm::GetCheckOutDescription(QXString& message) const {
  char text[1024];
  if ((m_stamp >> 24) != 0) {
    char user[260];
    GetCheckOutUserName(user, sizeof(user));
    std::snprintf(text, sizeof(text), "'%s' (%08X) Current User: %s", GetFormEditorID(), m_formID, user);
  } else {
    std::snprintf(text, sizeof(text), "'%s' (%08X)", GetFormEditorID(), m_formID);
  }
  message = text;
  // The second byte is the last user: stamp 0x03070000 is held by slot 3 and had slot 7 as its
  // last user. Slot 0 or a slot without a name leaves out the whole block, date and file included.
  const uint32_t lastUser = (m_stamp >> 16) & 0xFF;
  const Services* services = Services::Get();
  const char* lastName = services != nullptr && lastUser != 0 ? services->GetUserName(lastUser) : nullptr;
  if (lastName != nullptr) {
    QRNFile* first = GetFile(0);
    std::snprintf(text, sizeof(text), "\n\n   Last User:\t%s\n   Date:\t\t%d/%d/%d\n   File:\t\t%s", lastName,
                  int(GetCheckOutMonth()), int(GetCheckOutDay()), int(GetCheckOutYear()),
                  first != nullptr ? first->GetFileName() : "UNKNOWN");
    message.Append(text);
  }
}

// ---- The check before a change ------------------------------------------------------

bool QRNForm::NeedsCheckOut(bool& allowed) {
  // The return value says whether the caller must go on with a check-out; allowed says, when it
  // need not, whether the change may be made. False with allowed false is a refusal. This is no
  // plain query: it can mark the form altered.
  allowed = false;
  if (IsTemporary()) {
    return false;
  }
  Services* services = Services::Get();
  if (!Services::IsVersionControlOn()) {
    SetAltered(true);
    allowed = true;
    return true;
  }
  const uint8_t current = services->GetCurrentUser();
  const uint32_t holder = m_stamp >> 24;
  // Not held by the current user. If the first file lacks state flag 0 and the last one has state
  // flag 3, the check-out goes on whoever the stamp names; otherwise just an unheld form goes on.
  // For a form held by someone else both answers are then false.
  if (holder != current) {
    QRNFile* first = GetFile(0);
    QRNFile* last = GetFile(-1);
    const bool fromPlugin = last != nullptr && first != nullptr && !first->GetStateFlag0();
    if (fromPlugin && last->GetStateFlag3()) {
      return true;
    }
    return holder == 0;
  }
  // Held by the current user, but without changes so far. With no master it is marked straight
  // away; with one the user is asked first.
  if (!IsAltered()) {
    if (GetLastMasterFile() == nullptr) {
      allowed = true;
      SetAltered(true);
      return false;
    }
    if (!services->IsDontAskSet(Services::kDontAskAlterOutsidePlugin)) {
      char user[260];
      GetSlotName(current, user, sizeof(user));
      char text[1024];
      std::snprintf(text, sizeof(text),
                    "%s (%08X) was checked out by %s on %d/%d/%d but is not in the active plugin.\nDo you want to "
                    "alter this object?",
                    GetFormEditorID(), m_formID, user, int(GetCheckOutMonth()), int(GetCheckOutDay()),
                    int(GetCheckOutYear()));
      const int answer = AskYesNoAll(text);
      // Cancel is yes to all: the choice is stored and the form is marked as after a plain yes.
      if (answer == IDCANCEL) {
        services->SetDontAsk(Services::kDontAskAlterOutsidePlugin);
      } else if (answer != IDYES) {
        return false;
      }
    }
    SetAltered(true);
  }
  allowed = true;
  return false;
}

bool QRNForm::TryCheckOut() {
  if (IsTemporary()) {
    return false;
  }
  if (!Services::IsVersionControlOn()) {
    SetAltered(true);
    return true;
  }
  // A new form joins the active plugin.
  if (m_fileList == nullptr || m_fileList->GetCount() == 0) {
    QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    if (handler != nullptr && handler->GetActiveFile() != nullptr) {
      AddFile(handler->GetActiveFile());
    }
    m_stamp = QRNVersionControlServices::MakeFormStamp(m_stamp);
    SetAltered(true);
    return true;
  }
  // Read first, because NeedsCheckOut can mark the form altered. The revision goes up just on the
  // step from unaltered to altered; a further edit finds wasAltered true and leaves it alone.
  const bool wasAltered = IsAltered();
  bool allowed = false;
  if (!NeedsCheckOut(allowed)) {
    if (!wasAltered && IsAltered() && allowed) {
      IncrementRevision();
    }
    return allowed;
  }
  // Both scopes last until CheckOut has returned. A side file that cannot be opened arrives there
  // as null, and CheckOut answers false.
  if (QRNFile* master = GetLastMasterFile()) {
    SideFileScope checkOutArray(master, QRNSideFile::kCheckOut);
    SideFileScope versionArray(master, QRNSideFile::kVersion);
    return CheckOut(checkOutArray.Get(), versionArray.Get());
  }
  m_stamp = QRNVersionControlServices::MakeFormStamp(m_stamp);
  SetAltered(true);
  return true;
}

bool QRNForm::CheckOut(QRNBitArrayFile* checkOutBits, QRNBitArrayFile* versionBits) {
  if (IsTemporary()) {
    return false;
  }
  Services* services = Services::Get();
  if (!Services::IsVersionControlOn()) {
    SetAltered(true);
    return true;
  }
  // Localized masters are changed only by the string tools.
  QRNFile* master = GetLastMasterFile();
  if (master != nullptr && master->IsLocalized()) {
    return false;
  }
  bool allowed = false;
  // Coming from TryCheckOut this is a repeat, but it asks the user nothing twice: the question
  // lies on a path that answers false, and TryCheckOut goes on to CheckOut after true.
  if (!NeedsCheckOut(allowed)) {
    return allowed;
  }
  if (master == nullptr) {
    m_stamp = QRNVersionControlServices::MakeFormStamp(m_stamp);
    SetAltered(true);
    return true;
  }
  if (checkOutBits == nullptr || versionBits == nullptr) {
    return false;
  }
  const uint8_t current = services->GetCurrentUser();
  const uint32_t index = m_formID & kIndexMask;
  // The side file has the last word, since the stamp can show no holder while the entry names one.
  // Entry 0 means nobody.
  const uint8_t holder = services->GetCheckOutEntry(checkOutBits, index);
  char text[1024];
  if (holder != 0 && holder != current) {
    char user[260];
    GetSlotName(holder, user, sizeof(user));
    std::snprintf(text, sizeof(text), "%s (%08X) was checked out by %s. Check out prevented.", GetFormEditorID(),
                  m_formID, user);
    ShowRefusal(text);
    return false;
  }
  if (holder == current &&
      !AskYesNo("This form is checked out to the current user but to another file.\nWould you like to check out the "
                "form to the current file as well?",
                "Confirm")) {
    return false;
  }
  // Navmesh info maps are rebuilt by every user: they take the stored version.
  const uint8_t version = services->GetVersionEntry(versionBits, index);
  // The entry must equal the revision the form has now. Entry 4 with revision 4 goes on; entry 5
  // means that another version was stored since the load, and a change would start from old data.
  if (version != m_revision) {
    if (GetFormType() != kFormTypeNAVI) {
      std::snprintf(text, sizeof(text),
                    "%s (%08X) is a different version than it was when it was loaded. Check out prevented.",
                    GetFormEditorID(), m_formID);
      ShowRefusal(text);
      return false;
    }
    m_revision = version;
  }
  // The revision goes up after the comparison, and the version entry stays as it is until CheckIn
  // writes it. CheckIn counts on this gap when it compares the entry with the previous revision.
  m_stamp = QRNVersionControlServices::MakeFormStamp(m_stamp);
  SetAltered(true);
  services->SetCheckOutEntry(checkOutBits, index, current);
  IncrementRevision();
  return true;
}

// ---- Undo and revert ------------------------------------------------------------------

bool QRNForm::UndoCheckOut(QRNBitArrayFile* checkOutBits) {
  if (IsTemporary()) {
    return false;
  }
  Services* services = Services::Get();
  // A form with altered children keeps its altered mark although its own check-out is undone.
  const bool keepsAltered = HasChildGroup() && HasAlteredChildren();
  const uint32_t holder = m_stamp >> 24;
  // Without a holder there is nothing to undo: the mark may be dropped, but the answer is false.
  if (holder == 0) {
    if (!keepsAltered) {
      SetAltered(false);
    }
    return false;
  }
  uint8_t acting = CurrentUser();
  if (holder != acting) {
    // An altered form held by the Region system is undone in that system's name, without a
    // question.
    if (holder == Services::kRegionUser && IsAltered()) {
      acting = Services::kRegionUser;
    } else if (services == nullptr || !services->IsDontAskSet(Services::kDontAskUndoOther)) {
      char user[260];
      GetSlotName(holder, user, sizeof(user));
      char text[1024];
      std::snprintf(text, sizeof(text), "%s (%08X) was checked out by %s are you sure you want to undo this check out?",
                    GetFormEditorID(), m_formID, user);
      const int answer = AskYesNoAll(text);
      // Cancel goes on like a yes; with services it also spares the question for the forms that
      // follow.
      if (answer == IDCANCEL && services != nullptr) {
        services->SetDontAsk(Services::kDontAskUndoOther);
      } else if (answer != IDYES && answer != IDCANCEL) {
        return false;
      }
    }
  }
  // Read before the mark is cleared, because it decides below whether the record must be reloaded.
  const bool wasAltered = IsAltered();
  m_stamp = QRNVersionControlServices::MakeUserStamp(acting);
  if (!keepsAltered) {
    SetAltered(false);
  }
  if (GetLastMasterFile() != nullptr) {
    if (checkOutBits == nullptr || services == nullptr) {
      return false;
    }
    // The entry is freed before the reload, so a failed revert is just reported: the check-out
    // stays undone and the answer is true.
    services->SetCheckOutEntry(checkOutBits, m_formID & kIndexMask, 0);
    if (wasAltered && !Revert()) {
      ReportWarning(WarningCategory::Forms, "Failed to revert %s form '%s' (%08X). Reload to remove current changes.",
                    GetSignatureText(), GetFormEditorID(), m_formID);
    }
  }
  return true;
}

bool QRNForm::Revert() {
  if (QRNDataHandler::GetSingletonOrNull() == nullptr) return false;
  return ReloadFormRecord(this, GetLastMasterFile(), true);
}

// ---- Check-in -----------------------------------------------------------------------------

bool QRNForm::CheckIn(QRNVersionControl* pass, QRNBitArrayFile* checkOutBits, QRNBitArrayFile* idBits,
                      QRNBitArrayFile* versionBits) {
  Services* services = Services::Get();
  if (services == nullptr || pass == nullptr || checkOutBits == nullptr || idBits == nullptr ||
      versionBits == nullptr || IsTemporary()) {
    return false;
  }
  const uint8_t current = services->GetCurrentUser();
  const uint32_t holder = m_stamp >> 24;
  // A form that belongs to a file must be altered and held by the current user or the Region
  // system. A form without files passes even when it is neither.
  if (m_fileList != nullptr && m_fileList->GetCount() > 0 &&
      (!IsAltered() || (holder != current && holder != Services::kRegionUser))) {
    return false;
  }
  const uint8_t acting = holder == Services::kRegionUser ? Services::kRegionUser : current;
  QRNFile* master = nullptr;
  // The target is the first file of the pass with state flag 0. A null file ends the list.
  for (uint32_t i = 0;; ++i) {
    QRNFile* file = services->GetPassFile(pass, i);
    if (file == nullptr) {
      break;
    }
    if (file->GetStateFlag0()) {
      master = file;
      break;
    }
  }
  if (master == nullptr || !services->OpenPassFile(pass, master)) {
    return false;
  }
  const uint32_t index = m_formID & kIndexMask;
  char text[2048];
  // A set entry means that the index is already in use in the master; a new form skips these
  // questions. The one about another holder can arise just for a form without files, as the test
  // at the top has limited the others to the acting user.
  if (services->GetIDEntry(idBits, index)) {
    if (holder != 0 && holder != acting) {
      char user[260];
      GetSlotName(holder, user, sizeof(user));
      std::snprintf(text, sizeof(text),
                    "Form %s (%08X) is not checked out to the current user. It was checked out by %s.\n\nContinue "
                    "with Check In anyway?",
                    GetFormEditorID(), m_formID, user);
      if (!AskYesNo(text, "Continue Check In?")) {
        return false;
      }
    } else if (holder == 0 && !services->IsDontAskSet(Services::kDontAskCheckInUnowned)) {
      std::snprintf(text, sizeof(text),
                    "Form %s (%08X) is not checked out to anyone.\n\nContinue with Check In anyway?",
                    GetFormEditorID(), m_formID);
      const int answer = AskYesNoAll(text);
      if (answer == IDCANCEL) {
        services->SetDontAsk(Services::kDontAskCheckInUnowned);
      } else if (answer != IDYES) {
        return false;
      }
    }
    // The check-out raised the revision, so the previous one must match the entry. NAVI forms
    // pass, as they do in CheckOut.
    if (GetPreviousRevision() != services->GetVersionEntry(versionBits, index) && GetFormType() != kFormTypeNAVI) {
      QXString description;
      GetCheckOutDescription(description);
      std::snprintf(text, sizeof(text),
                    "Version Difference Detected:\r\n%s is a different version than when it was checked out.\n\n"
                    "Continue with Check In anyway?",
                    description.c_str());
      if (!AskYesNo(text, "Continue Check In?")) {
        return false;
      }
    }
  }
  // The new stamp is set before SaveData, which builds the record from the form as it stands. If
  // the write fails the old stamp returns, and the form is still held and altered for another try.
  const uint32_t oldStamp = m_stamp;
  m_stamp = QRNVersionControlServices::MakeUserStamp(acting);
  SaveData();
  const bool written = services->WriteFormToMaster(pass, this);
  FreeRecordBuffer();
  if (!written) {
    m_stamp = oldStamp;
    return false;
  }
  // The side files change after a successful write, so a failed one leaves them as they were. A
  // form at revision 5 stores 5, which the next CheckOut compares with. A deleted form clears its
  // ID entry and stores version 0, so that the index counts as new again.
  services->SetCheckOutEntry(checkOutBits, index, 0);
  services->SetIDEntry(idBits, index, !IsDeleted());
  services->SetVersionEntry(versionBits, index, IsDeleted() ? 0 : m_revision);
  if (!HasAlteredChildren()) {
    SetAltered(false);
  }
  // When another file replaces the master, the form is listed under that file and takes over its
  // state flag 0.
  QRNFile* target = master->GetReplacedBy() != nullptr ? master->GetReplacedBy() : master;
  AddFile(target);
  SetFlagBit0(target->GetStateFlag0());
  return true;
}

// The tests go from the widest permission to the narrowest: no form, the fixed forms, forms the
// master can already reach, and last a form that goes in with the same check-in, whose forms are
// in list.
bool QRNForm::CanCheckInReference(QRNForm* referenced, QRNForm* referencing, const QRNFormList* list) {
  if (referenced == nullptr) {
    return true;
  }
  for (uint32_t formID : kAlwaysReferencable) {
    if (referenced->GetFormID() == formID) {
      return true;
    }
  }
  if (referencing == nullptr) {
    return false;
  }
  // A form of the master being checked in, or of one of its masters, is there already.
  if ((referenced->GetFlags() & kFlagMasterFile) != 0) {
    const Services* services = Services::Get();
    QRNFile* master = services != nullptr ? services->GetCheckInMasterFile() : nullptr;
    QRNFile* first = referenced->GetFile(0);
    // The replacing file counts as the master itself, because CheckIn lists the forms it has
    // written under that file.
    if (master != nullptr && first != nullptr &&
        (first == master || first == master->GetReplacedBy() || master->HasMaster(first->GetFileName()))) {
      return true;
    }
  }
  // Being on the list is not enough: the current user's slot must be in the stamp too, so a form
  // on the list that another user holds is refused.
  return (referenced->GetStamp() >> 24) == CurrentUser() && list != nullptr && list->Contains(referenced);
}

void QRNForm::ReportFormReferences(const QRNFormList* list, QXString& message) {
  char text[1024];
  std::snprintf(text, sizeof(text), "Form (%08X) '%s' needs to have these other forms checked in too: ", m_formID,
                GetFormEditorID());
  message.Append(text);
  if (QRNForm* parent = GetCheckInParent(this)) {
    const Services* services = Services::Get();
    QRNFile* master = services != nullptr ? services->GetCheckInMasterFile() : nullptr;
    const QRNFileArray* files = parent->GetFileList();
    // IndexOf answers no less than the count for a file that is not listed. When no master is
    // known the parent counts as missing, and it is named unless it is on the list.
    const bool inMaster = files != nullptr && files->GetCount() > 0 && master != nullptr &&
                          (files->IndexOf(master) < files->GetCount() ||
                           (master->GetReplacedBy() != nullptr &&
                            files->IndexOf(master->GetReplacedBy()) < files->GetCount()));
    if (!inMaster && (list == nullptr || !list->Contains(parent))) {
      std::snprintf(text, sizeof(text), "Parent Form %s (%08X) '%s'", parent->GetSignatureText(), parent->GetFormID(),
                    parent->GetFormEditorID());
      message.Append(text);
    }
  }
  ComponentTable table;
  table.Build(this);
  table.ReportReferences(list, message);
}

// Null entries pass. The result is set to false here but not back to true, so one test object can
// go through several arrays and keep an earlier failure.
bool CheckFormArrayValid(const QXTArray<QRNForm*>& forms, CheckInReferenceTest& test) {
  for (QRNForm* form : forms) {
    if (form != nullptr && !QRNForm::CanCheckInReference(form, test.m_referencingForm, test.m_list)) {
      test.m_result = false;
      return false;
    }
  }
  return true;
}

void QRNForm::ReleaseScripts(const FormIDRemapTable* remap) {
  // The editor renumbers the scripts of the whole table at once.
  const auto follow = QRNFormEditorHooks::Get().m_followFormIDRemap;
  // The hand-over is asked for last: with an empty table or no follower the condition ends earlier
  // and it is not taken.
  if (remap != nullptr && follow != nullptr && !remap->IsEmpty() && remap->TakeScriptHandOver()) follow(*remap);
}
