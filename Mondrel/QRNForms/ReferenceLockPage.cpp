/*
 * Shows a reference's lock and edits it in place as the controls change. Fill reads GetLockData,
 * which can also yield the destination door's lock, while the handlers go through GetOwnLockData
 * so that edits land on the reference's own record. The locked box creates or removes that record,
 * and a level or key choice can create it too.
 */
#include "Mondrel/QRNForms/ReferenceLockPage.h"

#include "Mondrel/QRNForms/ReferencePageControls.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraLock.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/MessageHandler.h"

namespace {

using P = ReferenceLockPage;
using namespace ReferencePageControls;

// Bit 2 of LockRecord::m_flags. The other bits belong to the record and must survive a change
// here.
constexpr uint8_t kLockFlagLeveled = 0x4;

// Each entry carries its class's maximum as item data, while its position is the class number.
// HandleMessage stores the data and SelectLevel uses the position, so the entries must stay in
// class order.
void FillLevels(HWND window) {
  HWND combo = Item(window, P::kLevelCombo);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (int32_t levelClass = 0; levelClass < 6; ++levelClass) {
    ComboBoxAddItem(combo, GetLockLevelClassName(levelClass), Data(GetLockLevelClassMaximum(levelClass)), false);
  }
}

// The entry of the lock level's class.
void SelectLevel(HWND window, uint8_t lockLevel) {
  // Chosen by class and not by item data, because a stored level need not equal the maximum of its
  // class.
  ComboBoxSetCurSel(Item(window, P::kLevelCombo), GetLockLevelClass(lockLevel));
}

void EnableLockControls(HWND window, bool enable) {
  Enable(window, P::kLevelCombo, enable);
  Enable(window, P::kKeyCombo, enable);
  Enable(window, P::kLeveledBox, enable);
}

}  // namespace

void ReferenceLockPage::Fill(QRNObjectREFR* reference, HWND window) {
  FillLevels(window);
  QRNDialog::FillFormComboBox(Item(window, kKeyCombo), kFormTypeKEYM, true, true, nullptr, nullptr, nullptr, nullptr);
  const LockRecord* lock = reference->GetLockData();
  Check(window, kLockedBox, lock != nullptr);
  Check(window, kLeveledBox, lock != nullptr && (lock->m_flags & kLockFlagLeveled) != 0);
  if (lock != nullptr) {
    SelectLevel(window, lock->m_level);
    ComboBoxSelectByData(Item(window, kKeyCombo), lock->m_key);
  }
  EnableLockControls(window, lock != nullptr);
  // A lock of the destination door is edited on that door.
  if (lock != nullptr && reference->GetOwnLockData() == nullptr) {
    // EnableLockControls leaves the locked box alone, so it is disabled separately here.
    Enable(window, kLockedBox, false);
    EnableLockControls(window, false);
  }
}

bool ReferenceLockPage::HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam, LPARAM,
                                      INT_PTR* result) {
  // Ends a branch that took the message: sets the dialog result to 0 if the caller asked for one
  // and returns true.
  auto handled = [result]() {
    if (result != nullptr) *result = 0;
    return true;
  };
  if (IsCommand(message, wParam, kLockedBox, BN_CLICKED)) {
    const bool locked = IsChecked(window, kLockedBox);
    EnableLockControls(window, locked);
    if (locked) {
      const TeleportData* teleport = reference->GetTeleportData();
      const QRNObjectREFR* door = teleport != nullptr ? teleport->GetLinkedDoor() : nullptr;
      // This is a warning and no veto: the lock is created below in any case.
      if (door != nullptr && door->GetOwnLockData() != nullptr) {
        ReportWarning(WarningCategory::Default,
                      "The linked door for this reference already contains lock data. Any lock data added to this "
                      "reference will cause the lock data on the linked reference to be removed on dialog box save.");
      }
      reference->GetOrCreateLockData();
    } else {
      reference->GetExtraDataList().RemoveLock();
    }
    return handled();
  }
  if (IsCommand(message, wParam, kLeveledBox, BN_CLICKED)) {
    if (LockRecord* lock = reference->GetOwnLockData()) {
      // Changes just the leveled bit: flags 0x1 become 0x5 when the box is checked, and 0x5 goes
      // back to 0x1 when it is cleared.
      lock->m_flags = IsChecked(window, kLeveledBox) ? uint8_t(lock->m_flags | kLockFlagLeveled)
                                                     : uint8_t(lock->m_flags & ~kLockFlagLeveled);
    }
    return false;
  }
  if (IsCommand(message, wParam, kLevelCombo, CBN_SELCHANGE)) {
    const intptr_t level = intptr_t(ComboBoxGetSelectedData(Item(window, kLevelCombo)));
    LockRecord* lock = reference->GetOwnLockData();
    // Level 0 on a reference without its own lock creates nothing; a higher level does. An
    // existing lock takes any level, including 0.
    if (lock == nullptr && level != 0) lock = reference->GetOrCreateLockData();
    if (lock != nullptr) lock->m_level = uint8_t(level);
    return handled();
  }
  if (IsCommand(message, wParam, kKeyCombo, CBN_SELCHANGE)) {
    HWND keys = Item(window, kKeyCombo);
    // No selection counts as no key.
    QRNForm* key = SendMessageA(keys, CB_GETCURSEL, 0, 0) < 0 ? nullptr : static_cast<QRNForm*>(ComboBoxGetSelectedData(keys));
    LockRecord* lock = reference->GetOwnLockData();
    // Likewise, a lock is created for a real key but not for an empty choice; an existing lock has
    // its key cleared by one.
    if (lock == nullptr && key != nullptr) lock = reference->GetOrCreateLockData();
    if (lock != nullptr) lock->m_key = key;
    return handled();
  }
  return false;
}
