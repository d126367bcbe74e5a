/*
 * Shows who owns a reference and replaces that ownership when another owner is chosen. Every owner
 * change ends in ShowOwner, which reselects the lists, rebuilds the ranks for the new owner and
 * decides which lists are enabled. A rank choice is stored directly and needs no redraw.
 */
#include "Mondrel/QRNForms/ReferenceOwnershipPage.h"

#include <cstdio>

#include "Mondrel/QRNForms/ReferencePageControls.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/QRNForms/Character/QRNFaction.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

using P = ReferenceOwnershipPage;
using namespace ReferencePageControls;

// Factions whose flag 0x8000 admits them as owners.
bool IsOwnerFaction(QRNForm* faction, void*) { return QRNFaction::CanBeOwner(faction); }

// The rank list: " NONE " (-1) and the owner faction's ranks by their male
// titles; a rank the faction does not have is listed by its number.
void FillRanks(HWND window, QRNForm* owner, int32_t rank) {
  HWND combo = Item(window, P::kRankCombo);
  if (combo == nullptr) return;
  const auto* faction = dynamic_cast<const QRNFaction*>(owner);
  // A faction lists its own ranks; for an NPC or no owner the list is reduced to the single -1
  // entry.
  if (faction != nullptr) {
    faction->FillRankComboBox(window, P::kRankCombo, true, 0);
  } else {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    ComboBoxAddItem(combo, " NONE ", Data(-1), false);
  }
  // Keeps a stored rank visible even if the faction lacks it: rank 5 in a faction with 3 ranks is
  // added as "5". Without the extra entry the selection by data below would find no match.
  if (rank >= 0 && (faction == nullptr || uint32_t(rank) >= faction->GetRankCount())) {
    char text[16];
    std::snprintf(text, sizeof(text), "%d", rank);
    ComboBoxAddItem(combo, text, Data(rank), false);
  }
  ComboBoxSelectByData(combo, Data(rank >= 0 ? rank : -1));
}

void ShowOwner(QRNObjectREFR* reference, HWND window) {
  QRNForm* owner = reference->GetOwner();
  // Both tests are false without an owner, which leaves the NPC and faction lists enabled and the
  // rank list disabled.
  const bool npcOwner = owner != nullptr && owner->GetFormType() == kFormTypeNPC_;
  const bool factionOwner = owner != nullptr && owner->GetFormType() == kFormTypeFACT;
  ComboBoxSelectByData(Item(window, P::kNPCCombo), npcOwner ? owner : nullptr);
  if (factionOwner) {
    ComboBoxSelectByData(Item(window, P::kFactionCombo), owner);
  } else {
    ResetCombo(window, P::kFactionCombo);
  }
  FillRanks(window, factionOwner ? owner : nullptr, factionOwner ? reference->GetOwnerRank() : -1);
  // Each list is blocked by an owner from the other one, so changing from an NPC to a faction
  // means emptying the NPC choice first.
  Enable(window, P::kNPCCombo, !factionOwner);
  Enable(window, P::kFactionCombo, !npcOwner);
  Enable(window, P::kRankCombo, factionOwner);
  // Ownership inherited from the destination door is edited on that door.
  if (owner != nullptr && reference->GetOwnOwner() == nullptr) {
    // Has to follow the enabling above, which looks at the owner's type and not at where the owner
    // came from.
    Enable(window, P::kNPCCombo, false);
    Enable(window, P::kFactionCombo, false);
    Enable(window, P::kRankCombo, false);
  }
}

}  // namespace

void ReferenceOwnershipPage::Fill(QRNObjectREFR* reference, HWND window) {
  QRNDialog::FillFormComboBox(Item(window, kNPCCombo), kFormTypeNPC_, true, true, nullptr, nullptr, "", nullptr);
  QRNDialog::FillFormComboBox(Item(window, kFactionCombo), kFormTypeFACT, true, true, &IsOwnerFaction, nullptr,
                              nullptr, nullptr);
  ShowOwner(reference, window);
}

bool ReferenceOwnershipPage::HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam,
                                           LPARAM, INT_PTR* result) {
  if (message != WM_COMMAND || HIWORD(wParam) != CBN_SELCHANGE) return false;
  const int id = LOWORD(wParam);
  if (id == kNPCCombo || id == kFactionCombo) {
    auto* owner = static_cast<QRNForm*>(ComboBoxGetSelectedData(Item(window, id)));
    // A new owner replaces owner, owner global and rank.
    reference->ClearOwnership();
    reference->GetExtraDataList().SetRank(-1);
    // With an empty choice the clearing above is the whole change, and ShowOwner then enables both
    // owner lists again.
    if (owner != nullptr) reference->SetOwner(owner);
    ShowOwner(reference, window);
  } else if (id == kRankCombo) {
    // The item data is the rank itself, with -1 for " NONE ", so it is stored without translation.
    reference->GetExtraDataList().SetRank(int32_t(intptr_t(ComboBoxGetSelectedData(Item(window, id)))));
  } else {
    return false;
  }
  if (result != nullptr) *result = 0;
  return true;
}
