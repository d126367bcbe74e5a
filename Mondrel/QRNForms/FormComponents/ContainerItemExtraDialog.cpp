// The owner and condition controls of an inventory entry (see ContainerItemExtraDialog.h).

#include "Mondrel/QRNForms/FormComponents/ContainerItemExtraDialog.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/ExtraData/ContainerItemExtra.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"

#include "Platform/Win32/Win32.h"

#include <cstdio>

namespace {

// Includes the condition edit, so IsOwnerControl and EnableDialogControls cover it along with the
// four owner combos.
constexpr int kOwnerControls[] = {ContainerItemExtraDialog::kOwnerNPCControl, ContainerItemExtraDialog::kGlobalControl,
                                  ContainerItemExtraDialog::kOwnerFactionControl,
                                  ContainerItemExtraDialog::kRankControl,
                                  ContainerItemExtraDialog::kConditionControl};

HWND Item(HWND window, int id) { return window != nullptr ? GetDlgItem(window, id) : nullptr; }

void Enable(HWND window, int id, bool enable) {
  if (HWND control = Item(window, id)) EnableWindow(control, enable ? TRUE : FALSE);
}

bool IsLeveledItemList(const QRNForm* item) { return item != nullptr && item->GetFormType() == kFormTypeLVLI; }

// The rank combo: a none entry (rank -1), then the stored rank when there is one.
// Without faction rank data a faction's other ranks cannot be listed.
void FillRankCombo(HWND window, int32_t rank) {
  HWND combo = Item(window, ContainerItemExtraDialog::kRankControl);
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  const int none = int(SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(" NONE ")));
  // The none entry must be row 0, because SelectedRank treats that row as no rank. For rank 3 the
  // rows are " NONE " with -1 and "3" with 3, and row 1 is selected.
  SendMessageA(combo, CB_SETITEMDATA, WPARAM(none), LPARAM(-1));
  int selected = none;
  if (rank >= 0) {
    char text[32];
    std::snprintf(text, sizeof text, "%i", int(rank));
    selected = int(SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(text)));
    SendMessageA(combo, CB_SETITEMDATA, WPARAM(selected), LPARAM(rank));
  }
  SendMessageA(combo, CB_SETCURSEL, WPARAM(selected), 0);
}

int32_t SelectedRank(HWND window) {
  HWND combo = Item(window, ContainerItemExtraDialog::kRankControl);
  if (combo == nullptr) return -1;
  const LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  // Covers both the none entry at row 0 and the -1 of a combo without a selection, such as one
  // that was just emptied.
  if (index <= 0) return -1;
  return int32_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(index), 0));
}

void SelectNone(HWND window, int id) {
  // Takes row 0 as the none entry. CB_SETCURSEL sends no CBN_SELCHANGE, so calling this from the
  // command handler does not start it again.
  if (HWND combo = Item(window, id)) SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

// No owner, and no global or rank left behind.
void ClearOwner(ContainerItemExtra& extra) {
  // Each setter clears the second word when the previous owner is of the other kind.
  if (extra.IsOwnerNPC()) {
    // The setters are crossed: the one that keeps a rank drops an NPC's global, and the one that
    // keeps a global drops a faction's rank. Swapping the branches would leave the old value
    // behind.
    extra.SetOwnerKeepRank(nullptr);
  } else {
    extra.SetOwnerKeepGlobal(nullptr);
  }
}

QRNForm* Selected(HWND window, int id) {
  return static_cast<QRNForm*>(ComboBoxGetSelectedData(Item(window, id)));
}

}  // namespace

bool ContainerItemExtraDialog::IsOwnerControl(int id) {
  for (int control : kOwnerControls) {
    if (control == id) return true;
  }
  return false;
}

// Must run before FillDialog, which selects entries in the form combos but does not fill them. The
// starting state is condition 100, no owner, no global and no rank.
void ContainerItemExtraDialog::InitDialog(HWND window) {
  if (HWND edit = Item(window, kConditionControl)) {
    // The edit holds a percentage with 2 decimals from 0 to 200, while the entry stores a
    // fraction, so 200 stands for 2.0.
    ClampEditControl(edit, 0.0f, 200.0f, false, 2);
    SetDlgItemFloat(window, kConditionControl, 100.0f, 2);
  }
  const struct {
    int id;
    uint8_t type;
  } combos[] = {{kOwnerNPCControl, kFormTypeNPC_}, {kOwnerFactionControl, kFormTypeFACT}, {kGlobalControl, kFormTypeGLOB}};
  for (const auto& combo : combos) {
    HWND control = Item(window, combo.id);
    if (control == nullptr) continue;
    QRNDialog::FillFormComboBox(control, combo.type, true, true, nullptr, nullptr, nullptr, nullptr);
    SendMessageA(control, CB_SETCURSEL, 0, 0);
  }
  FillRankCombo(window, -1);
}

// Sets which controls the kind of item allows, regardless of the owner. FillDialog then narrows
// the owner controls to those that fit the stored owner, so calling this afterwards would enable
// all four again.
void ContainerItemExtraDialog::SetupDialogForItem(HWND window, const QRNForm* item) {
  const uint8_t type = item != nullptr ? item->GetFormType() : uint8_t(kFormTypeNONE);
  if (type == kFormTypeNPC_) {
    EnableDialogControls(window, true);
    // An NPC item can have an owner but no condition.
    Enable(window, kConditionControl, false);
  } else if (type == kFormTypeLVLI) {
    // A leveled list takes neither owner nor condition; FillDialog shows the defaults for it.
    EnableDialogControls(window, false);
  } else {
    for (int id : {kOwnerNPCControl, kOwnerFactionControl, kGlobalControl, kRankControl}) Enable(window, id, true);
    // A null item also comes here, as type kFormTypeNONE.
    Enable(window, kConditionControl, ContainerItemExtra::HasItemCondition(item));
  }
}

void ContainerItemExtraDialog::FillDialog(HWND window, const ContainerItemExtra& extra, const QRNForm* item) {
  const bool leveled = IsLeveledItemList(item);
  if (Item(window, kConditionControl) != nullptr) {
    // A stored condition of 0.75 shows as 75.00.
    SetDlgItemFloat(window, kConditionControl, leveled ? 100.0f : extra.GetItemCondition() * 100.0f, 2);
  }
  QRNForm* owner = extra.GetOwner();
  if (owner == nullptr || leveled) {
    for (int id : {kOwnerNPCControl, kOwnerFactionControl, kGlobalControl}) SelectNone(window, id);
    FillRankCombo(window, -1);
    // Returns before the enabling below, which would open the owner combos that SetupDialogForItem
    // disabled for a leveled list.
    if (leveled) return;
    // Without an owner both owner combos are open, but global and rank wait until the kind of
    // owner is known.
    Enable(window, kOwnerNPCControl, true);
    Enable(window, kOwnerFactionControl, true);
    Enable(window, kGlobalControl, false);
    Enable(window, kRankControl, false);
    return;
  }
  const bool npc = extra.IsOwnerNPC();
  const bool faction = extra.IsOwnerFaction();
  // Both combos are reset first, so the owner of the entry shown before does not linger in the one
  // that does not apply.
  SelectNone(window, kOwnerNPCControl);
  SelectNone(window, kOwnerFactionControl);
  if (npc) ComboBoxSelectByData(Item(window, kOwnerNPCControl), owner);
  if (faction) ComboBoxSelectByData(Item(window, kOwnerFactionControl), owner);
  SelectNone(window, kGlobalControl);
  FillRankCombo(window, -1);
  if (faction) {
    // The stored rank is read for a faction alone; any other owner keeps the none entry set just
    // above.
    FillRankCombo(window, extra.GetRank());
    Enable(window, kOwnerFactionControl, true);
    Enable(window, kRankControl, true);
    // NPC and faction exclude each other. To change the kind of owner the user first picks none in
    // the open combo, which enables the other one again.
    Enable(window, kOwnerNPCControl, false);
    Enable(window, kGlobalControl, false);
  } else if (npc) {
    if (HWND combo = Item(window, kGlobalControl)) ComboBoxSelectByData(combo, extra.GetGlobal());
    Enable(window, kOwnerNPCControl, true);
    Enable(window, kGlobalControl, true);
    Enable(window, kOwnerFactionControl, false);
    Enable(window, kRankControl, false);
  }
}

// Applies a change to extra at once and keeps the controls in step with it. The two owner combos
// report the message as handled with result 0; global, rank and condition are stored too, but
// return false so that the dialog goes on with the message.
bool ContainerItemExtraDialog::HandleDialogCommand(HWND window, ContainerItemExtra& extra, uint32_t message,
                                                   WPARAM wParam, INT_PTR* result) {
  if (message != WM_COMMAND) return false;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  auto handled = [&] {
    // Callers may pass a null result.
    if (result != nullptr) *result = 0;
    return true;
  };
  if (code == CBN_SELCHANGE && id == kOwnerNPCControl) {
    if (QRNForm* npc = Selected(window, kOwnerNPCControl)) {
      SelectNone(window, kOwnerFactionControl);
      FillRankCombo(window, -1);
      Enable(window, kOwnerFactionControl, false);
      Enable(window, kRankControl, false);
      Enable(window, kGlobalControl, true);
      // The global combo is left alone here, so going from one NPC to another keeps both the shown
      // and the stored global.
      extra.SetOwnerKeepGlobal(npc);
    } else {
      SelectNone(window, kGlobalControl);
      Enable(window, kOwnerFactionControl, true);
      Enable(window, kGlobalControl, false);
      ClearOwner(extra);
    }
    return handled();
  }
  if (code == CBN_SELCHANGE && id == kOwnerFactionControl) {
    if (QRNForm* faction = Selected(window, kOwnerFactionControl)) {
      SelectNone(window, kOwnerNPCControl);
      SelectNone(window, kGlobalControl);
      FillRankCombo(window, -1);
      Enable(window, kOwnerNPCControl, false);
      Enable(window, kGlobalControl, false);
      Enable(window, kRankControl, true);
      extra.SetOwnerKeepRank(faction);
      // A rank belongs to one faction, so a new choice starts at none, matching the refilled
      // combo.
      extra.SetRank(-1);
    } else {
      if (HWND rank = Item(window, kRankControl)) SendMessageA(rank, CB_RESETCONTENT, 0, 0);
      Enable(window, kOwnerNPCControl, true);
      Enable(window, kRankControl, false);
      ClearOwner(extra);
    }
    return handled();
  }
  if (code == CBN_SELCHANGE && id == kGlobalControl) {
    // A global is stored only while the owner is an NPC, and a rank below only while it is a
    // faction.
    if (extra.IsOwnerNPC()) extra.SetGlobal(Selected(window, kGlobalControl));
  } else if (code == CBN_SELCHANGE && id == kRankControl) {
    if (extra.IsOwnerFaction()) extra.SetRank(SelectedRank(window));
  } else if (code == EN_KILLFOCUS && id == kConditionControl) {
    // Typing 150 stores 1.5.
    extra.SetItemCondition(GetDlgItemFloat(window, kConditionControl) / 100.0f);
  }
  return false;
}

// Rebuilds condition and owner from what the controls show, whatever HandleDialogCommand has
// stored before. The NPC combo is asked first and the faction combo only when it has no form.
void ContainerItemExtraDialog::ReadDialog(HWND window, ContainerItemExtra& extra) {
  HWND condition = Item(window, kConditionControl);
  // The text of a disabled or missing edit is ignored, so an item without a condition gets 1.0.
  extra.SetItemCondition(condition != nullptr && IsWindowEnabled(condition)
                             ? GetDlgItemFloat(window, kConditionControl) / 100.0f
                             : 1.0f);
  if (QRNForm* npc = Selected(window, kOwnerNPCControl)) {
    // The owner must be set before its global. If extra still has a faction with rank 2, this call
    // clears the rank; a global stored earlier would be cleared with it. The same order holds for
    // faction and rank.
    extra.SetOwnerKeepGlobal(npc);
    extra.SetGlobal(Selected(window, kGlobalControl));
  } else if (QRNForm* faction = Selected(window, kOwnerFactionControl)) {
    extra.SetOwnerKeepRank(faction);
    extra.SetRank(SelectedRank(window));
  } else {
    ClearOwner(extra);
  }
}

void ContainerItemExtraDialog::EnableDialogControls(HWND window, bool enable) {
  for (int id : kOwnerControls) Enable(window, id, enable);
}
