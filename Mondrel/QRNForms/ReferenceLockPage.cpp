#include "Mondrel/QRNForms/ReferenceLockPage.h"

#include "Mondrel/QRNForms/ReferencePageControls.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraLock.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"

namespace {

using P = ReferenceLockPage;
using namespace ReferencePageControls;

struct LockLevel {
  const char* m_name;
  const char* m_maximum;
  int m_defaultMaximum;
};
constexpr LockLevel kLevels[] = {{"sLockLevelNameVeryEasy", "iLockLevelMaxVeryEasy", 0},
                                 {"sLockLevelNameEasy", "iLockLevelMaxEasy", 25},
                                 {"sLockLevelNameAverage", "iLockLevelMaxAverage", 50},
                                 {"sLockLevelNameHard", "iLockLevelMaxHard", 75},
                                 {"sLockLevelNameVeryHard", "iLockLevelMaxVeryHard", 100},
                                 {"sLockLevelNameImpossible", "iLockLevelMaxImpossible", 255}};
constexpr uint8_t kLockFlagLeveled = 0x4;

const Setting* Find(const char* name) {
  GameSettingCollection* settings = GameSettingCollection::GetSingleton();
  return settings != nullptr ? settings->Find(name) : nullptr;
}

void FillLevels(HWND window) {
  HWND combo = Item(window, P::kLevelCombo);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (const LockLevel& level : kLevels) {
    const Setting* name = Find(level.m_name);
    const Setting* maximum = Find(level.m_maximum);
    const char* text = name != nullptr && name->GetString() != nullptr ? name->GetString() : level.m_name;
    ComboBoxAddItem(combo, text, Data(maximum != nullptr ? maximum->GetInt() : level.m_defaultMaximum), false);
  }
}

// The entry of the first level whose maximum reaches the lock's level.
void SelectLevel(HWND window, uint8_t lockLevel) {
  HWND combo = Item(window, P::kLevelCombo);
  const int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    if (int(intptr_t(ComboBoxGetItemData(combo, i))) >= int(lockLevel)) {
      ComboBoxSetCurSel(combo, i);
      return;
    }
  }
  ComboBoxSetCurSel(combo, count - 1);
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
    Enable(window, kLockedBox, false);
    EnableLockControls(window, false);
  }
}

bool ReferenceLockPage::HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam, LPARAM,
                                      INT_PTR* result) {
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
      lock->m_flags = IsChecked(window, kLeveledBox) ? uint8_t(lock->m_flags | kLockFlagLeveled)
                                                     : uint8_t(lock->m_flags & ~kLockFlagLeveled);
    }
    return false;
  }
  if (IsCommand(message, wParam, kLevelCombo, CBN_SELCHANGE)) {
    const intptr_t level = intptr_t(ComboBoxGetSelectedData(Item(window, kLevelCombo)));
    LockRecord* lock = reference->GetOwnLockData();
    if (lock == nullptr && level != 0) lock = reference->GetOrCreateLockData();
    if (lock != nullptr) lock->m_level = uint8_t(level);
    return handled();
  }
  if (IsCommand(message, wParam, kKeyCombo, CBN_SELCHANGE)) {
    HWND keys = Item(window, kKeyCombo);
    // No selection counts as no key.
    QRNForm* key = SendMessageA(keys, CB_GETCURSEL, 0, 0) < 0 ? nullptr : static_cast<QRNForm*>(ComboBoxGetSelectedData(keys));
    LockRecord* lock = reference->GetOwnLockData();
    if (lock == nullptr && key != nullptr) lock = reference->GetOrCreateLockData();
    if (lock != nullptr) lock->m_key = key;
    return handled();
  }
  return false;
}
