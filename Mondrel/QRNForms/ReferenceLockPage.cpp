#include "Mondrel/QRNForms/ReferenceLockPage.h"

#include "Mondrel/QRNForms/ReferencePageControls.h"
#include "Mondrel/misc/ControlWrappers.h"
#include "Mondrel/misc/QRNDialogFillers.h"
#include "QRNShared/ExtraData/ExtraLock.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/GameSettingCollection.h"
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

bool ReferenceLockPage::HandleMessage(QRNObjectREFR*, HWND window, uint32_t message, WPARAM wParam, LPARAM,
                                      INT_PTR* result) {
  if (!IsCommand(message, wParam, kLockedBox, BN_CLICKED)) return false;
  const bool locked = IsChecked(window, kLockedBox);
  if (!locked) {
    ResetCombo(window, kLevelCombo);
    ResetCombo(window, kKeyCombo);
    Check(window, kLeveledBox, false);
  }
  EnableLockControls(window, locked);
  if (result != nullptr) *result = 0;
  return true;
}
