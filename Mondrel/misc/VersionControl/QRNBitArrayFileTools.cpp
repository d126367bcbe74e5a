// The side-file tools of the file-details window: rebuilding a master's
// three side files from the loaded forms and validating them against them.
#include "Mondrel/misc/VersionControl/QRNBitArrayFile.h"
#include "Mondrel/misc/VersionControl/QRNVersionControl.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "Mondrel/misc/DataDialog/FileDetailsList.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/VersionControl/VersionControlReports.h"
#include "Mondrel/misc/VersionControl/VersionControlUser.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormIDMapWalk.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QXMain/MessageHandler.h"

namespace {

// The loaded forms whose owning master is file.
std::vector<QRNForm*> FormsOwnedBy(const QRNFile* file) {
  // Collected into a list first, so that callers know the total for their progress display and can
  // go over the forms by index.
  std::vector<QRNForm*> forms;
  ForEachFormInFormIDMap([&](QRNForm* form) {
    if (form->GetOwningMasterFile() == file) forms.push_back(form);
  });
  return forms;
}

// The user slot is the top byte of the stamp: 0x05001234 gives slot 5.
uint8_t CurrentUserOf(const QRNForm* form) { return uint8_t(form->GetStamp() >> 24); }

// Returns whether file and memory agree on the user of form n, and reports a difference with both
// slots and their names. It changes neither side.
bool CompareUser(const QRNBitArrayFile* users, const QRNForm* form, uint32_t n) {
  const uint8_t inFile = users->GetByte(n);
  const uint8_t loaded = CurrentUserOf(form);
  if (inFile == loaded) return true;
  ReportWarning(WarningCategory::Forms, "User for Form %s '%s' (%08X) is %i (%s) in file but %i (%s) as loaded.",
                GetFormTypeSignature(form->GetFormType()), form->GetEditorID().c_str(), n, int(inFile),
                GetUserSlotName(inFile), int(loaded), GetUserSlotName(loaded));
  return false;
}

}  // namespace

// Overwrites the side files with what is in memory, so anything they record about forms that are
// not loaded is lost. Returns false before clearing anything if one of the three cannot be opened.
bool RebuildBitArrays(QRNFile* file) {
  if (file == nullptr || !file->GetStateFlag0()) return false;
  // 1. Open (creating what is missing) in the order .fud, .fvd, .fid.
  const QRNSideFile kinds[3] = {QRNSideFile::kCheckOut, QRNSideFile::kVersion, QRNSideFile::kID};
  QRNBitArrayFile* files[3] = {};
  for (int i = 0; i < 3; ++i) {
    // The last argument lets a missing file be created. opened is not asked for, because all three
    // objects are destroyed at the end, including any that were already cached; pointers held
    // elsewhere to them must not be used afterwards.
    files[i] = QRNBitArrayFile::OpenSideFile(file, kinds[i], nullptr, false);
    if (files[i] == nullptr) {
      ReportWarning(WarningCategory::Default, "Failed to create bit array files for file %s.", file->GetFileName());
      return false;
    }
  }
  QRNBitArrayFile* users = files[0];
  QRNBitArrayFile* versions = files[1];
  QRNBitArrayFile* ids = files[2];
  // 2. Zeroed, 3. refilled from the loaded forms this master owns.
  for (QRNBitArrayFile* sideFile : files) sideFile->ClearAll();
  const std::vector<QRNForm*> forms = FormsOwnedBy(file);
  const VersionControlUser* own = VersionControlUser::GetOwnUser();
  // Slot 0 means nobody, so without an own user the check-out test below must not match forms that
  // are free.
  const uint8_t ownSlot = own != nullptr ? own->GetSlot() : 0;
  VersionControlReports::Progress progress("Updating bit arrays...%i%%");
  for (size_t i = 0; i < forms.size(); ++i) {
    const QRNForm* form = forms[i];
    // The top byte of the form ID is dropped, as the arrays are indexed by the low 24 bits:
    // 0x0100ABCD gives 0x00ABCD.
    const uint32_t n = form->GetFormID() & 0xFFFFFF;
    ids->SetBit(n, true);
    users->SetByte(n, CurrentUserOf(form));
    // A form the own user has checked out keeps the version from before its check-out.
    const bool ownCheckOut = ownSlot != 0 && CurrentUserOf(form) == ownSlot;
    // With own slot 5, a form of user 5 at revision 8 and previous revision 7 is stored as 7; for
    // another user 8 is stored. SetNibble keeps only four bits, so revision 17 is stored as 1.
    versions->SetNibble(n, ownCheckOut ? form->GetPreviousRevision() : form->GetRevision());
    progress.Show(i + 1, forms.size());
  }
  SetStatusBarText(2, "Updating bit arrays...Done");
  // 5. Closed and destroyed (their cache slots with them).
  for (QRNBitArrayFile* sideFile : files) delete sideFile;
  return true;
}

// Compares in both directions: pass 1 goes from the loaded forms to the arrays, pass 2 from the
// arrays to the forms. A difference is reported and the check goes on, so one run lists them all;
// the same form can be reported in both passes. Versions are not compared.
bool ValidateBitArrays(QRNFile* file) {
  if (file == nullptr) return false;
  VersionControlReports::SuppressBoxes suppress;
  bool openedUsers = false;
  bool openedIDs = false;
  QRNBitArrayFile* users = QRNBitArrayFile::OpenFudSideFile(file, &openedUsers);
  QRNBitArrayFile* ids = users != nullptr ? QRNBitArrayFile::OpenFidSideFile(file, &openedIDs) : nullptr;
  if (users == nullptr || ids == nullptr) {
    // Only a file this call opened is deleted; one that was already cached belongs to someone
    // else.
    if (openedUsers) delete users;
    ReportWarning(WarningCategory::Default, "Failed to create bit array files for file %s.", file->GetFileName());
    return false;
  }
  bool ok = true;
  // Pass 1: every form this master owns has its ID marked and its user recorded.
  const std::vector<QRNForm*> forms = FormsOwnedBy(file);
  VersionControlReports::Progress first("Validating bit arrays...pass 1...%i%%");
  for (size_t i = 0; i < forms.size(); ++i) {
    const QRNForm* form = forms[i];
    const uint32_t n = form->GetFormID() & 0xFFFFFF;
    if (!ids->GetBit(n)) {
      ReportWarning(WarningCategory::Forms, "ID for Form %s '%s' (%08X) is not marked as used.",
                    GetFormTypeSignature(form->GetFormType()), form->GetEditorID().c_str(), n);
      ok = false;
    }
    // CompareUser stands first so that it runs, and reports, even when ok is already false.
    ok = CompareUser(users, form, n) && ok;
    first.Show(i + 1, forms.size());
  }
  // Pass 2: every ID of the arrays against the form it names.
  QRNFile* firstMaster = file->GetMasterCount() > 0 ? file->GetFileByLocalIndex(1) : nullptr;
  // This index becomes the top byte for the lookups in pass 2: load 1 and n 0xABCD give form ID
  // 0x0100ABCD.
  const uint32_t load = firstMaster != nullptr ? firstMaster->GetLoadIndex() : file->GetLoadIndex();
  VersionControlReports::Progress second("Validating bit arrays...pass 2...%i%%");
  for (uint32_t n = 0; n <= 0xFFFFFF; ++n) {
    // Progress is shown once per 65,536 IDs, 256 times in all, to keep it out of the cost of the
    // loop.
    if ((n & 0xFFFF) == 0) second.Show(n, 0x1000000);
    const bool used = ids->GetBit(n);
    const uint8_t user = users->GetByte(n);
    // IDs with neither a mark nor a user are passed over before the form lookup.
    if (!used && user == 0) continue;
    QRNForm* form = QRNForm::LookupByID((load << 24) | n);
    const bool owned = form != nullptr && form->GetOwningMasterFile() == file;
    if (used) {
      if (!owned) {
        ReportWarning(WarningCategory::Forms, "Could not find appropriate QRNForm for Used Form ID (%08X).", n);
        ok = false;
      } else {
        ok = CompareUser(users, form, n) && ok;
      }
    } else if (owned) {
      // Reached only with a user byte set, because of the test above. An unmarked form without a
      // user is caught by pass 1 alone.
      ReportWarning(WarningCategory::Forms, "Form %s '%s' (%08X) does not have its ID marked as used.",
                    GetFormTypeSignature(form->GetFormType()), form->GetEditorID().c_str(), n);
      ok = false;
    } else {
      ReportWarning(WarningCategory::Forms, "User data in file for non-existent Form ID (%08X).", n);
      ok = false;
    }
  }
  if (openedUsers) delete users;
  if (openedIDs) delete ids;
  return ok;
}
