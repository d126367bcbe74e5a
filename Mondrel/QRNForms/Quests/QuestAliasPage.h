#pragma once
// QuestAliasPage: the quest window's alias page: the alias list (one row
// per alias in fill order, item data the alias, texts from the alias), its
// keys (arrows reorder, Delete asks when a scene uses the alias, Ctrl+D
// duplicates, Ctrl+Shift+D/O/R toggle AllowDisabled/Optional/
// AllowReserved after asking), the "<<" and ">>" buttons, the new, edit
// (also a double click), duplicate and delete commands, the forms whose
// conditions use an alias, and the check of a new alias name. All edits go to the
// quest the window edits (its working copy). UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNQuest;
class VLTBaseAlias;

class QuestAliasPage {
 public:
  static constexpr int kAliasList = 5299;
  static constexpr int kScopeEventLabel = 5343;
  static constexpr int kMoveLeftButton = 4008;
  static constexpr int kMoveRightButton = 4009;
  static constexpr uint32_t kListMenu = 3123;
  static constexpr uint32_t kDuplicateCommand = 248;
  static constexpr uint32_t kDeleteCommand = 251;
  static constexpr uint32_t kFindConditionsCommand = 40965;

  // The quest window's page set-up: the list's columns and rows, the scope
  // event's label, and menu 3123 attached to the window (once).
  static void InitPage(QRNQuest* copy, HWND dialog, int windowFlag);
  static bool HandlePageMessage(QRNQuest* copy, HWND dialog, uint32_t message, WPARAM wParam, LPARAM lParam,
                                INT_PTR* result);
  // Full-row select and grid lines; the thirteen columns of the alias texts.
  static void SetupAliasListColumns(HWND list);
  // The page's messages for quest; true when handled (result receives the
  // dialog result). The menu's commands act only when the menu was opened on
  // the alias list.
  static bool HandleMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam, QRNQuest* quest, INT_PTR* result);
  // Empties the list and adds a row per alias (texts asked for).
  static void FillAliasList(HWND list, const QRNQuest* quest);
  // A key pressed on the list (Ctrl and Shift read from the keyboard); true when it did something.
  static bool HandleListKey(HWND list, QRNQuest* quest, WORD key);
  // Copies of the selected aliases, each after its source.
  static void DuplicateSelectedAliases(HWND list, QRNQuest* quest);
  // The selected aliases removed; one a scene uses only after Yes (No ends it all).
  static void DeleteSelectedAliases(HWND list, QRNQuest* quest);
  // The "Alias Conditions Use" window of the forms whose conditions name
  // the alias; without any, the box "Alias is not used by any conditions."
  // instead. Its handle, null for the box or no alias.
  static HWND ShowAliasConditionsUse(HWND owner, const VLTBaseAlias* alias);
  // The rows of a list of forms: 0 the type's record name, 1 "(%08X)", 2 the description.
  static void FormListText(char* buffer, uint32_t size, void* item, int column);
  // True when the alias's name is not empty and no other alias of its quest
  // has it; else asks for another one until it is valid (true) or cancelled (false).
  static bool ValidateAliasName(HWND owner, VLTBaseAlias* alias);
};
