#pragma once
// QuestObjectivesPage: the objectives page of the quest dialog (template
// 3245): objectives list 2263 (index, "OR", text), the shown objective's
// index edit 2463 (0-65535), text edit 2592 and OR box 4005 (disabled for
// the quest's first objective), and targets list 2262 ("Target Ref" and the
// conditions) with the target panel: alias combo 1069, compass box 2365 and
// the target's conditions panel under label 2159.
// The page edits the quest's objectives in place; the alias combo offers the
// quest's reference aliases; the target list's menu 3118 copies and pastes
// a target. The quest window hosts it.
// UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNQuest;
class QRNQuestObjective;
class QRNQuestTarget;

class QuestObjectivesPage {
 public:
  static constexpr int kTemplate = 3245;
  static constexpr int kObjectiveList = 2263;
  static constexpr int kTargetList = 2262;
  static constexpr int kIndexEdit = 2463;
  static constexpr int kTextEdit = 2592;
  static constexpr int kOrBox = 4005;
  static constexpr int kAliasCombo = 1069;
  static constexpr int kCompassBox = 2365;
  static constexpr int kConditionsLabel = 2159;
  static constexpr uint32_t kPopupMenu = 270;
  static constexpr uint32_t kTargetMenu = 3118;
  static constexpr uint32_t kTextLimit = 255;

  // Columns and clamps of the page's controls, then the objectives listed with the first shown.
  static void Setup(HWND dialog, QRNQuest* quest);
  // Refills the objectives list keeping its scroll position and selects objective (none for null).
  static void RefillObjectivesList(HWND dialog, QRNQuest* quest, QRNQuestObjective* objective);
  // The objective whose row is selected, or null.
  static QRNQuestObjective* GetShownObjective(HWND dialog);
  // Fills the target panel from target, or clears it for none.
  static void ShowTarget(HWND dialog, QRNQuestTarget* target);
  // Stores the target panel into target (nothing for null).
  static void StoreTarget(HWND dialog, QRNQuestTarget* target);
  // Leaving the page: the shown target is stored, the copied target forgotten and the conditions panel destroyed.
  static void Close(HWND dialog, QRNQuest* quest);
  // The text of a target's first column: its reference alias's name,
  // "UNKNOWN" for an alias without a name, "NO TARGET" when the quest has no
  // such reference alias.
  static const char* GetTargetAliasText(const QRNQuest* quest, int32_t aliasID);
  // The page's messages; false for what it leaves to the dialog.
  static bool HandleMessage(HWND dialog, QRNQuest* quest, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // The targets list and the target panel's messages.
  static bool HandleTargetPanel(HWND dialog, QRNQuest* quest, uint32_t message, WPARAM wParam, LPARAM lParam,
                                INT_PTR* result);
};
