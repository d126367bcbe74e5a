/*
 * Fills two combo boxes that belong together: one lists the value kinds, the other the data that
 * suits a chosen kind. A row in the first carries its kind number as item data, and that number is
 * what the second fill switches on. Both fills empty the box first, so a refill leaves no stale
 * rows.
 */
#include "Mondrel/QRNForms/Gameplay/ZeltValueComboBoxes.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/ZeltValues.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"

namespace {

// The result is a number in pointer form for the item data slot and must not be dereferenced.
void* ZeltItemData(uint32_t value) { return reinterpret_cast<void*>(uintptr_t(value)); }

constexpr uint32_t kZeltFirstBodyPart = 46;
constexpr uint32_t kZeltLastBodyPart = 52;
constexpr int32_t kZeltWeaponTypeCount = 9;

}  // namespace

namespace ZeltValueComboBoxes {

void FillZeltValueComboBox(HWND box) {
  if (box == nullptr) return;
  SendMessageA(box, CB_RESETCONTENT, 0, 0);
  for (uint32_t kind = 0; kind < kZeltValueKindCount; ++kind) ComboBoxAddItem(box, GetZeltValueName(kind), ZeltItemData(kind), true);
}

void FillZeltValueDataComboBox(HWND box, uint32_t kind) {
  if (box == nullptr) return;
  SendMessageA(box, CB_RESETCONTENT, 0, 0);
  switch (kind) {
    case 0: QRNDialog::FillFormComboBoxByTypes(box, true, kFormTypeWEAP, false, nullptr, nullptr, nullptr); break;
    case 1: QRNDialog::FillFormComboBox(box, kFormTypeFLST, false, true, &ListHoldsOnlyWeapons, nullptr, nullptr, nullptr); break;
    case 2: QRNDialog::FillNPCComboBox(box, false); break;
    case 3: QRNDialog::FillFormComboBox(box, kFormTypeFLST, false, true, &ListHoldsOnlyNPCs, nullptr, nullptr, nullptr); break;
    case 5:
      for (uint32_t value = kZeltFirstBodyPart; value <= kZeltLastBodyPart; ++value) {
        // A value without a stored name gets no row, so read a selection from its item data, not
        // from its row position.
        if (const char* name = GetActorValueStoredName(value)) ComboBoxAddItem(box, name, ZeltItemData(value), true);
      }
      break;
    case 6: QRNDialog::FillActionComboBox(box, false); break;
    case 9: QRNDialog::FillSpellComboBox(box, false, true, nullptr); break;
    case 10: QRNDialog::FillFormComboBox(box, kFormTypeFLST, false, true, &ListHoldsOnlySpells, nullptr, nullptr, nullptr); break;
    case 15:
      for (int32_t type = 0; type < kZeltWeaponTypeCount; ++type) {
        ComboBoxAddItem(box, QRNObjectWEAP::GetAnimationTypeName(type), ZeltItemData(uint32_t(type)), true);
      }
      break;
    // Kinds such as 4, 7 and 8 end here. The return skips the enabling call below, so the box
    // stays disabled until a fill for a listed kind.
    default: EnableWindow(box, FALSE); return;
  }
  EnableWindow(box, TRUE);
}

}  // namespace ZeltValueComboBoxes
