#pragma once
// QuestAliasComboBox: the quest's alias pickers. With reset the combo box is
// emptied and " NONE " (item data -1) comes first; then every named alias
// the filter accepts, in the quest's fill order, with its name as text and
// its alias ID as item data. UI thread.

#include "QRNShared/QRNForms/Quests/QRNQuest.h"

struct HWND__;
typedef HWND__* HWND;

class QuestAliasComboBox {
 public:
  static void FillAliasComboBox(HWND combo, const QRNQuest* quest, bool reset,
                                const QRNQuest::IAliasFilterFunctor* filter = nullptr);
  // Only reference aliases (location aliases) the caller's filter accepts.
  static void FillRefAliasComboBox(HWND combo, const QRNQuest* quest, bool reset,
                                   const QRNQuest::IAliasFilterFunctor* filter = nullptr);
  static void FillLocAliasComboBox(HWND combo, const QRNQuest* quest, bool reset,
                                   const QRNQuest::IAliasFilterFunctor* filter = nullptr);
};
