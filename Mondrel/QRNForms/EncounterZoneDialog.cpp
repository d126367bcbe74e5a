/*
 * Fills the encounter zone dialog from a form, reacts to its controls and writes the result back.
 * Install hands four functions to the zone class. SetFormDialog loads the controls, HandleMessage
 * stores owner and rank as they are picked, and GetFormDialog stores levels, flags and location.
 * An actor owner and a faction owner exclude each other, so picking one disables the other's
 * combo. The loot level lives in an edit and a trackbar that follow each other, and it goes to
 * AnalyzeLoot instead of into the form.
 */
#include "Mondrel/QRNForms/EncounterZoneDialog.h"

#include <cstdlib>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/QRNForms/Character/QRNFaction.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/VLTEncounterZone.h"
#include "QRNShared/QRNForms/World/VLTLocation.h"

namespace {

// As int8_t this is -1, the datum of the " NONE " row in the rank combo.
constexpr uint8_t kNoRank = 0xFF;
// Range shared by the loot level's trackbar and edit. The start text "1" in SetFormDialog has to
// match the minimum.
constexpr int kLootLevelMinimum = 1;
constexpr int kLootLevelMaximum = 25;

// Set by the first dialog to be filled and cleared when that same window closes. A second dialog
// opened meanwhile does not replace it.
HWND g_openDialog = nullptr;

HWND Item(HWND window, int id) { return GetDlgItem(window, id); }

bool IsEnabled(HWND window, int id) { return IsWindowEnabled(Item(window, id)) != FALSE; }

// The faction's ranks by their male titles (datum the rank) after a leading " NONE " of datum -1.
void FillZoneRankComboBox(HWND window, QRNForm* owner) {
  // The cast fails for null and for forms of another class, which leaves a list with just the "
  // NONE " row.
  if (const auto* faction = dynamic_cast<const QRNFaction*>(owner)) {
    faction->FillRankComboBox(window, EncounterZoneDialog::kRankCombo, true, 0);
    return;
  }
  HWND combo = Item(window, EncounterZoneDialog::kRankCombo);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  ComboBoxAddItem(combo, " NONE ", reinterpret_cast<void*>(intptr_t(-1)), false);
}

// Changes one bit and keeps the rest of the flag byte: clearing 0x04 in 0x05 leaves 0x01.
void SetFlag(VLTEncounterZone* form, uint8_t bit, bool set) {
  const uint8_t flags = form->GetZoneFlags();
  form->SetZoneFlags(set ? uint8_t(flags | bit) : uint8_t(flags & ~bit));
}

void Check(HWND window, int id, bool checked) { CheckDlgButton(window, id, checked ? BST_CHECKED : BST_UNCHECKED); }

}  // namespace

void EncounterZoneDialog::Install() {
  VLTEncounterZone::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  VLTEncounterZone::SetDialogFunctions(functions);
}

HWND EncounterZoneDialog::GetOpenDialog() { return g_openDialog; }

void EncounterZoneDialog::SetFormDialog(VLTEncounterZone* form, HWND window) {
  if (g_openDialog == nullptr) g_openDialog = window;
  // Levels and flags.
  for (int edit : {kMinLevelEdit, kMaxLevelEdit}) ClampEditControl(Item(window, edit), 0.0f, 255.0f, true, 0);
  SetDlgItemInt(window, kMinLevelEdit, form->GetMinLevel(), FALSE);
  SetDlgItemInt(window, kMaxLevelEdit, form->GetMaxLevel(), FALSE);
  const uint8_t flags = form->GetZoneFlags();
  Check(window, kMatchPlayerLevelCheck, (flags & VLTEncounterZone::kFlagMatchPlayerLevel) != 0);
  Check(window, kNeverResetsCheck, (flags & VLTEncounterZone::kFlagNeverResets) != 0);
  Check(window, kCombatBoundaryCheck, (flags & VLTEncounterZone::kFlagCombatBoundaryDisabled) != 0);
  // The owner combos.
  HWND actors = Item(window, kOwnerActorCombo);
  HWND factions = Item(window, kOwnerFactionCombo);
  // Rows must exist before a selection by data can find them. Both owner combos are enabled first
  // because the branches below only disable.
  QRNDialog::FillFormComboBox(actors, kFormTypeNPC_, true, true, nullptr, nullptr, nullptr, nullptr);
  QRNDialog::FillFormComboBox(factions, kFormTypeFACT, true, true, nullptr, nullptr, nullptr, nullptr);
  EnableDlgItem(window, kOwnerActorCombo, true);
  EnableDlgItem(window, kOwnerFactionCombo, true);
  QRNForm* owner = form->GetOwner();
  // At most one of the two is true. Without an owner both are false, and both owner combos stay
  // enabled.
  const bool actorOwner = owner != nullptr && owner->GetFormType() == kFormTypeNPC_;
  const bool factionOwner = owner != nullptr && owner->GetFormType() == kFormTypeFACT;
  if (actorOwner) {
    ComboBoxSelectByData(actors, owner);
    ComboBoxSelectByData(factions, nullptr);
    EnableDlgItem(window, kOwnerFactionCombo, false);
  } else {
    ComboBoxSelectByData(actors, nullptr);
  }
  HWND ranks = Item(window, kRankCombo);
  if (factionOwner) {
    ComboBoxSelectByData(factions, owner);
    FillZoneRankComboBox(window, owner);
    // Row 0 is " NONE " for rank -1, so the row is the rank plus one: rank 2 selects row 3. This
    // counts on the ranks being listed in order from 0.
    ComboBoxSetCurSel(ranks, int(form->GetRank()) + 1);
    ComboBoxSelectByData(actors, nullptr);
    EnableDlgItem(window, kOwnerActorCombo, false);
  } else {
    // An actor owner gets here too: a rank has a meaning only with a faction, so its combo is
    // emptied and disabled.
    ComboBoxSelectByData(factions, nullptr);
    SendMessageA(ranks, CB_RESETCONTENT, 0, 0);
    EnableDlgItem(window, kRankCombo, false);
  }
  HWND locations = Item(window, kLocationCombo);
  QRNDialog::FillFormComboBox(locations, kFormTypeLCTN, true, true, nullptr, nullptr, nullptr, nullptr);
  ComboBoxSelectByData(locations, form->GetLocation());
  HWND trackbar = Item(window, kLootLevelTrackbar);
  // The first argument of the range messages is the redraw flag. It is off here because the
  // messages after it redraw the control.
  SendMessageA(trackbar, TBM_SETRANGEMIN, FALSE, kLootLevelMinimum);
  SendMessageA(trackbar, TBM_SETPOS, TRUE, kLootLevelMinimum);
  SendMessageA(trackbar, TBM_SETRANGEMAX, TRUE, kLootLevelMaximum);
  ClampEditControl(Item(window, kLootLevelEdit), float(kLootLevelMinimum), float(kLootLevelMaximum), true, 0);
  SetDlgItemTextA(window, kLootLevelEdit, "1");
  // The qualified call runs the base class's own version. A virtual call could come back here
  // through the installed table.
  form->QRNForm::SetFormDialog(window);
}

void EncounterZoneDialog::GetFormDialog(VLTEncounterZone* form, HWND window) {
  // An empty edit reads as 0: GetDlgItemInt returns 0 on failure, and the null argument drops its
  // success flag.
  form->SetMinLevel(uint8_t(GetDlgItemInt(window, kMinLevelEdit, nullptr, FALSE)));
  form->SetMaxLevel(uint8_t(GetDlgItemInt(window, kMaxLevelEdit, nullptr, FALSE)));
  SetFlag(form, VLTEncounterZone::kFlagMatchPlayerLevel, IsDlgItemChecked(window, kMatchPlayerLevelCheck));
  SetFlag(form, VLTEncounterZone::kFlagNeverResets, IsDlgItemChecked(window, kNeverResetsCheck));
  SetFlag(form, VLTEncounterZone::kFlagCombatBoundaryDisabled, IsDlgItemChecked(window, kCombatBoundaryCheck));
  auto* location = static_cast<QRNForm*>(ComboBoxGetSelectedData(Item(window, kLocationCombo)));
  // A null datum stays null through the cast, so picking the empty entry clears the location.
  form->SetLocation(dynamic_cast<VLTLocation*>(location));
  form->QRNForm::GetFormDialog(window);
}

// Owner picks and the loot button end here with true. Rank picks, edit changes and trackbar moves
// are acted on and then still passed to the base class, which alone receives the result pointer.
bool EncounterZoneDialog::HandleMessage(VLTEncounterZone* form, HWND window, uint32_t message, WPARAM wParam,
                                        LPARAM lParam, INT_PTR* result) {
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == CBN_SELCHANGE && id == kOwnerActorCombo) {
      QRNForm* actor = static_cast<QRNForm*>(ComboBoxGetSelectedData(Item(window, kOwnerActorCombo)));
      form->SetOwner(actor);
      // A rank belongs to the previous owner's faction, so it must not outlive a change of owner.
      form->SetRank(int8_t(kNoRank));
      if (actor == nullptr) {
        if (!IsEnabled(window, kOwnerFactionCombo)) EnableDlgItem(window, kOwnerFactionCombo, true);
      } else if (IsEnabled(window, kOwnerFactionCombo)) {
        EnableDlgItem(window, kOwnerFactionCombo, false);
        EnableDlgItem(window, kRankCombo, false);
      }
      return true;
    }
    if (code == CBN_SELCHANGE && id == kOwnerFactionCombo) {
      QRNForm* faction = static_cast<QRNForm*>(ComboBoxGetSelectedData(Item(window, kOwnerFactionCombo)));
      form->SetOwner(faction);
      form->SetRank(int8_t(kNoRank));
      if (faction != nullptr) {
        // The rows are the faction's own ranks and have to be rebuilt for each faction picked.
        FillZoneRankComboBox(window, faction);
        EnableDlgItem(window, kRankCombo, true);
        EnableDlgItem(window, kOwnerActorCombo, false);
      } else {
        EnableDlgItem(window, kRankCombo, false);
        EnableDlgItem(window, kOwnerActorCombo, true);
      }
      return true;
    }
    if (code == CBN_SELCHANGE && id == kRankCombo) {
      // The datum itself: " NONE " holds -1, which the data getters take for a failure.
      HWND ranks = Item(window, kRankCombo);
      const LRESULT index = SendMessageA(ranks, CB_GETCURSEL, 0, 0);
      // CB_GETCURSEL gives -1 when nothing is selected, and the stored rank then stays as it was.
      if (index >= 0) form->SetRank(int8_t(SendMessageA(ranks, CB_GETITEMDATA, WPARAM(index), 0)));
    } else if (code == BN_CLICKED && id == kLootButton) {
      // The zone itself, not the working copy: only the zone has the cells and worldspaces as users.
      auto* zone = dynamic_cast<VLTEncounterZone*>(QRNDialog::GetDialogForm(window));
      const UINT level = GetDlgItemInt(window, kLootLevelEdit, nullptr, FALSE);
      (zone != nullptr ? zone : form)->AnalyzeLoot(window, uint16_t(level));
      return true;
    } else if (code == EN_CHANGE && id == kLootLevelEdit) {
      const UINT level = GetDlgItemInt(window, kLootLevelEdit, nullptr, FALSE);
      // The trackbar limits the position to its range: typing 40 moves it to 25. Setting a
      // position sends no WM_HSCROLL, so the two controls do not trigger each other endlessly.
      SendDlgItemMessageA(window, kLootLevelTrackbar, TBM_SETPOS, TRUE, LPARAM(level));
    }
  } else if (message == WM_HSCROLL && reinterpret_cast<HWND>(lParam) == Item(window, kLootLevelTrackbar)) {
    // Writing the edit raises EN_CHANGE, which sets the trackbar to the position it already has,
    // and the exchange stops there.
    const LRESULT level = SendDlgItemMessageA(window, kLootLevelTrackbar, TBM_GETPOS, 0, 0);
    SetDlgItemInt(window, kLootLevelEdit, UINT(level), FALSE);
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

void EncounterZoneDialog::CloseFormDialog(VLTEncounterZone* form, HWND window) {
  form->QRNForm::CloseFormDialog(window);
  // Cleared after the base class has closed its part, and only by the recorded window: if A opened
  // before B, closing B leaves A recorded.
  if (g_openDialog == window) g_openDialog = nullptr;
}
