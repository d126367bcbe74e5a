/*
 * Fills combo boxes with a quest's named aliases, each row carrying the alias ID as its data
 * instead of a pointer. The reference and location variants hand the caller's filter to a narrower
 * one and share the same fill.
 */
#include "Mondrel/QRNForms/Quests/QuestAliasComboBox.h"

#include <cstdint>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"

#include "Platform/Win32/Win32CommonControls.h"

void QuestAliasComboBox::FillAliasComboBox(HWND combo, const QRNQuest* quest, bool reset,
                                           const QRNQuest::IAliasFilterFunctor* filter) {
  if (combo == nullptr) return;
  if (reset) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    ComboBoxAddItem(combo, " NONE ", reinterpret_cast<void*>(intptr_t(VLTBaseAlias::kNoAlias)), false);
  }
  // With reset, a null quest still leaves the NONE row to choose. Without reset, rows join those
  // already in the box.
  if (quest == nullptr) return;
  for (const VLTBaseAlias* alias : quest->CollectNamedAliases(filter)) {
    ComboBoxAddItem(combo, alias->GetName().c_str(), reinterpret_cast<void*>(intptr_t(alias->GetAliasID())), true);
  }
}

void QuestAliasComboBox::FillRefAliasComboBox(HWND combo, const QRNQuest* quest, bool reset,
                                              const QRNQuest::IAliasFilterFunctor* filter) {
  const RefAliasOnly references(filter);
  FillAliasComboBox(combo, quest, reset, &references);
}

void QuestAliasComboBox::FillLocAliasComboBox(HWND combo, const QRNQuest* quest, bool reset,
                                              const QRNQuest::IAliasFilterFunctor* filter) {
  const LocAliasOnly locations(filter);
  FillAliasComboBox(combo, quest, reset, &locations);
}
