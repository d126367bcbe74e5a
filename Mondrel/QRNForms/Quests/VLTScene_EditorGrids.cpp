// The scene page's actor grids: the behaviour window (5500) and the flags
// window (5523), each a grid control over its placeholder.

#include "Mondrel/QRNForms/Quests/VLTScene_EditorGrids.h"

#include <array>
#include <string>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Platform/BabyGrid/BabyGrid.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"

namespace {

constexpr int kBehaviorDialog = 5500;
constexpr int kBehaviorPlaceholder = 5758;
constexpr int kFlagsDialog = 5523;
constexpr int kFlagsPlaceholder = 5571;
// These words are only displayed. The combos carry 0, 1 or 2 as item data and the cells hold TRUE
// or FALSE, so no value is read back from them.
constexpr const char* kPauseText = "暂停";
constexpr const char* kEndText = "End";
constexpr COLORREF kGridLineColor = 0xC8C8C8;
// The header rows above the actors: two in the behaviour grid, one in the flags grid.
constexpr int32_t kBehaviorFirstActorRow = 2;
// Row numbers count from the grid's row 0, while SetSize takes only the rows below it. Three
// actors give a size of 4 in the behaviour grid (actors on rows 2 to 4) and 3 in the flags grid
// (rows 1 to 3).
constexpr int32_t kFlagsFirstActorRow = 1;

// The behaviours' columns and controls: a behaviour with a pause value has
// a pause column and the end column after it, the others an end column only.
struct BehaviorColumns {
  const char* text;
  bool hasPause;
  int32_t pauseColumn;  // -1 without a pause value
  int32_t endColumn;
  int combo;
  int setAll;
};
// The index in this table is the behaviour number handed to the scene's getters and setters, so
// the entries cannot be reordered on their own. Column 0 holds the actor's name, DEATH takes
// column 1 and the other three take a pair each.
constexpr std::array<BehaviorColumns, VLTScene::kBehaviorCount> kBehaviors = {{
    {"DEATH", false, -1, 1, 5572, 5564},
    {"COMBAT", true, 2, 3, 1021, 5565},
    {"DIALOGUE", true, 4, 5, 1022, 5566},
    {"OBS_COM", true, 6, 7, 5577, 5576},
}};
// The highest column number used in kBehaviors; the name column 0 is not counted.
constexpr int32_t kBehaviorDataColumns = 7;

// The window open now (one at a time): its scene and what Cancel puts back.
struct OpenGrid {
  VLTScene* scene = nullptr;
  HWND dialog = nullptr;
  uint32_t openingDefaults[VLTScene::kBehaviorCount] = {};
};
// State shared by both dialog procedures and their helpers. A non-null dialog means that a window
// is open: BeginWindow fills it and EndWindow clears it, and the helpers use the scene without
// checking it.
OpenGrid g_open;

HWND GridOf(HWND dialog) { return GetDlgItem(dialog, kSceneGridControl); }

// The cell text is the only place a cell's state is kept. Anything but exactly TRUE, an empty cell
// included, reads as false.
bool IsTrue(HWND grid, int32_t row, int32_t column) { return BabyGrid::GetCellText(grid, row, column) == kSceneGridTrue; }

void SetBool(HWND grid, int32_t row, int32_t column, bool on) {
  BabyGrid::SetCellText(grid, row, column, on ? kSceneGridTrue : kSceneGridFalse);
}

// Gives an empty name when the scene has no quest, the quest has no such alias or the name pointer
// is null, so the actor still gets its row.
std::string AliasName(const VLTScene& scene, int32_t aliasID) {
  const QRNQuest* quest = scene.GetParentQuest();
  const VLTBaseAlias* alias = quest != nullptr ? quest->GetAliasByID(aliasID) : nullptr;
  const char* name = alias != nullptr ? alias->GetName().c_str() : nullptr;
  return name != nullptr ? name : "";
}

// The grid child over the placeholder, with its title and line colour; null when it cannot be made.
HWND CreateGrid(HWND dialog, int placeholder, const char* title, int32_t* width) {
  HWND holder = GetDlgItem(dialog, placeholder);
  // Leaves *width untouched, which is why the callers start it at 0.
  if (holder == nullptr) return nullptr;
  RECT area{};
  GetWindowRect(holder, &area);
  // GetWindowRect answers in screen coordinates, but a child is placed in its parent's client
  // coordinates. The RECT is passed as two points so that both corners are converted.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&area), 2);
  *width = area.right - area.left;
  // For a child window the menu argument is its control ID, by which GridOf and ClickOf recognise
  // the grid later.
  HWND grid = CreateWindowExA(0, BabyGrid::kClassName, title, WS_CHILD | WS_VISIBLE | WS_TABSTOP, area.left, area.top,
                              area.right - area.left, area.bottom - area.top, dialog,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kSceneGridControl)), nullptr, nullptr);
  if (grid != nullptr) {
    BabyGrid::SetGridLineColor(grid, kGridLineColor);
    // A new child goes under its older siblings: the grid takes the bordered placeholder's place.
    ShowWindow(holder, SW_HIDE);
    SetWindowPos(grid, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  return grid;
}

bool BeginWindow(HWND dialog, LPARAM lParam) {
  auto* scene = reinterpret_cast<VLTScene*>(lParam);
  // Without a scene the dialog ends as cancelled and g_open stays empty; the false answer keeps
  // the caller from building a grid.
  if (scene == nullptr) {
    EndDialog(dialog, IDCANCEL);
    return false;
  }
  g_open.scene = scene;
  g_open.dialog = dialog;
  // Copied before InitBehaviorWindow runs, because its SetAllClicked calls already write defaults
  // into the scene.
  for (uint32_t n = 0; n < VLTScene::kBehaviorCount; ++n) g_open.openingDefaults[n] = scene->GetDefaultBehavior(n);
  // The scene rides with the dialog as its extra data.
  if (BaseExtraList* list = QRNDialog::CreateExtraList(dialog)) list->AddExtra(new DialogExtraParam(122, scene, 0, 0));
  return true;
}

void EndWindow(HWND dialog) {
  QRNDialog::DestroyExtraList(dialog);
  // From here on IsSceneGridWindowOpen answers false and another window may be opened.
  if (g_open.dialog == dialog) g_open = OpenGrid();
}

// ---- the behaviour window ----

int32_t SelectedValue(HWND dialog, const BehaviorColumns& behavior) {
  // The item data is the behaviour value itself, 0 for normal, 1 for pause and 2 for end, carried
  // in a pointer.
  return int32_t(reinterpret_cast<intptr_t>(ComboBoxGetSelectedData(GetDlgItem(dialog, behavior.combo))));
}

// Writes the value into the behaviour's cells of every actor row and
// protects them, or (apply false) unprotects them. defaultBehavior, when not
// null, is written while the rows are visited.
void ApplyToActors(HWND dialog, uint32_t n, bool apply, const uint32_t* defaultBehavior) {
  VLTScene* scene = g_open.scene;
  HWND grid = GridOf(dialog);
  const BehaviorColumns& behavior = kBehaviors[n];
  const int32_t value = SelectedValue(dialog, behavior);
  for (uint32_t actor = 0; actor < scene->GetActorCount(); ++actor) {
    const int32_t row = kBehaviorFirstActorRow + int32_t(actor);
    if (apply) {
      // One value becomes two cells: 1 gives pause TRUE and end FALSE, 2 the reverse, and 0 makes
      // both FALSE.
      if (behavior.hasPause) SetBool(grid, row, behavior.pauseColumn, value == 1);
      SetBool(grid, row, behavior.endColumn, value == 2);
    }
    // BehaviorCellClicked ignores protected cells, so while the set-all box is ticked the combo
    // alone decides. Clearing the box keeps the texts and opens the cells for single edits.
    if (behavior.hasPause) BabyGrid::SetProtected(grid, row, behavior.pauseColumn, apply);
    BabyGrid::SetProtected(grid, row, behavior.endColumn, apply);
    if (defaultBehavior != nullptr) scene->SetDefaultBehavior(n, *defaultBehavior);
  }
  BabyGrid::Redraw(grid);
}

// A ticked box passes on the combo's value as the default and forces it on the actors' cells; a
// cleared one passes kNoDefaultBehavior and hands the cells back. Defaults reach the scene at the
// click and not at OK, so Cancel has to restore them.
void SetAllClicked(HWND dialog, uint32_t n) {
  const BehaviorColumns& behavior = kBehaviors[n];
  const bool checked = IsDlgButtonChecked(dialog, behavior.setAll) == BST_CHECKED;
  const uint32_t value = checked ? uint32_t(SelectedValue(dialog, behavior)) : VLTScene::kNoDefaultBehavior;
  ApplyToActors(dialog, n, checked, &value);
}

// With the box ticked the new selection is copied into the cells. With it clear the cells keep
// their texts, so the combo has no effect on them until the box is ticked.
void ComboChanged(HWND dialog, uint32_t n) {
  const bool checked = IsDlgButtonChecked(dialog, kBehaviors[n].setAll) == BST_CHECKED;
  ApplyToActors(dialog, n, checked, nullptr);
}

void InitBehaviorWindow(HWND dialog) {
  VLTScene* scene = g_open.scene;
  int32_t width = 0;
  HWND grid = CreateGrid(dialog, kBehaviorPlaceholder, "Actor Behavior Flags", &width);
  if (grid == nullptr) return;
  const int32_t actors = int32_t(scene->GetActorCount());
  BabyGrid::SetSize(grid, actors + 1, kBehaviorDataColumns);
  for (int32_t column = 0; column <= 3; ++column) BabyGrid::SetColumnWidth(grid, column, width / 7);
  BabyGrid::SetCellText(grid, 0, 0, "ACTOR");
  for (const BehaviorColumns& behavior : kBehaviors) {
    // The behaviour's name stands over its first column: COMBAT is written in column 2, with the
    // pause label under it in column 2 and the end label in column 3.
    BabyGrid::SetCellText(grid, 0, behavior.hasPause ? behavior.pauseColumn : behavior.endColumn, behavior.text);
    if (behavior.hasPause) {
      BabyGrid::SetCellText(grid, 1, behavior.pauseColumn, kPauseText);
      BabyGrid::SetProtected(grid, 1, behavior.pauseColumn, true);
    }
    BabyGrid::SetCellText(grid, 1, behavior.endColumn, kEndText);
    BabyGrid::SetProtected(grid, 1, behavior.endColumn, true);
  }
  // The actors' own values go in before the combos are set up, because a stored default then
  // overwrites them through SetAllClicked.
  for (int32_t actor = 0; actor < actors; ++actor) {
    const int32_t row = kBehaviorFirstActorRow + actor;
    const int32_t aliasID = scene->GetActorAt(uint32_t(actor));
    BabyGrid::SetCellText(grid, row, 0, AliasName(*scene, aliasID).c_str());
    for (uint32_t n = 0; n < VLTScene::kBehaviorCount; ++n) {
      const uint32_t value = scene->GetActorBehavior(aliasID, n);
      if (kBehaviors[n].hasPause) SetBool(grid, row, kBehaviors[n].pauseColumn, value == 1);
      SetBool(grid, row, kBehaviors[n].endColumn, value == 2);
    }
  }
  for (uint32_t n = 0; n < VLTScene::kBehaviorCount; ++n) {
    const BehaviorColumns& behavior = kBehaviors[n];
    HWND combo = GetDlgItem(dialog, behavior.combo);
    ComboBoxAddItem(combo, "Normal", reinterpret_cast<void*>(intptr_t(0)), false);
    if (behavior.hasPause) ComboBoxAddItem(combo, kPauseText, reinterpret_cast<void*>(intptr_t(1)), false);
    ComboBoxAddItem(combo, kEndText, reinterpret_cast<void*>(intptr_t(2)), false);
    // Gives each combo a selection from the start, since SelectedValue reads it as soon as the box
    // is ticked: pause where there is one, otherwise the item at index 0.
    if (behavior.hasPause)
      ComboBoxSelectByData(combo, reinterpret_cast<void*>(intptr_t(1)));
    else
      SendMessageA(combo, CB_SETCURSEL, 0, 0);
    const uint32_t defaultValue = scene->GetDefaultBehavior(n);
    if (defaultValue < VLTScene::kNoDefaultBehavior) {
      // The value is selected and the box ticked before SetAllClicked, which reads both controls.
      // CheckDlgButton sends no click notification, so the handler is called directly.
      ComboBoxSelectByData(combo, reinterpret_cast<void*>(intptr_t(defaultValue)));
      CheckDlgButton(dialog, behavior.setAll, BST_CHECKED);
      SetAllClicked(dialog, n);
    }
  }
  BabyGrid::Redraw(grid);
}

void BehaviorCellClicked(HWND dialog, int32_t row, int32_t column) {
  HWND grid = GridOf(dialog);
  if (row < kBehaviorFirstActorRow || column < 1 || BabyGrid::IsProtected(grid, row, column)) return;
  if (BabyGrid::GetCellText(grid, row, column).empty()) return;  // not a cell of an actor
  const bool on = !IsTrue(grid, row, column);
  SetBool(grid, row, column, on);
  // Pause and end of one behaviour exclude each other.
  for (const BehaviorColumns& behavior : kBehaviors) {
    // Only switching a cell on can break the exclusion: setting column 3 to TRUE clears column 2.
    // Switching one off leaves both FALSE, which is normal.
    if (!behavior.hasPause || !on) continue;
    if (column == behavior.pauseColumn) SetBool(grid, row, behavior.endColumn, false);
    if (column == behavior.endColumn) SetBool(grid, row, behavior.pauseColumn, false);
  }
  BabyGrid::Redraw(grid);
}

// Rows are matched to actors by position alone, so the actor list has to stay the same from
// InitBehaviorWindow to here.
void WriteBehaviors(HWND dialog) {
  VLTScene* scene = g_open.scene;
  HWND grid = GridOf(dialog);
  for (uint32_t actor = 0; actor < scene->GetActorCount(); ++actor) {
    const int32_t row = kBehaviorFirstActorRow + int32_t(actor);
    const int32_t aliasID = scene->GetActorAt(actor);
    for (uint32_t n = 0; n < VLTScene::kBehaviorCount; ++n) {
      const BehaviorColumns& behavior = kBehaviors[n];
      uint32_t value = 0;
      if (behavior.hasPause && IsTrue(grid, row, behavior.pauseColumn)) value = 1;
      if (IsTrue(grid, row, behavior.endColumn)) value = 2;  // the end cell wins
      scene->SetActorBehavior(aliasID, n, value);
    }
  }
}

// ---- the flags window ----

constexpr std::array<uint32_t, 2> kFlagBits = {VLTScene::kActorNoPlayerActivation, VLTScene::kActorOptional};
// Matched to kFlagBits by index. Flag k stands in column k + 1, as column 0 holds the actor's
// name.
constexpr std::array<const char*, 2> kFlagTexts = {"No Player Activation", "Optional"};

void InitFlagsWindow(HWND dialog) {
  VLTScene* scene = g_open.scene;
  int32_t width = 0;
  HWND grid = CreateGrid(dialog, kFlagsPlaceholder, "Actor Flags", &width);
  if (grid == nullptr) return;
  const int32_t actors = int32_t(scene->GetActorCount());
  BabyGrid::SetSize(grid, actors, int32_t(kFlagBits.size()));
  BabyGrid::SetColumnWidth(grid, 0, width / 3);
  BabyGrid::SetColumnWidth(grid, 1, width / 3);
  for (size_t flag = 0; flag < kFlagBits.size(); ++flag) BabyGrid::SetCellText(grid, 0, int32_t(flag + 1), kFlagTexts[flag]);
  for (int32_t actor = 0; actor < actors; ++actor) {
    const int32_t row = kFlagsFirstActorRow + actor;
    const int32_t aliasID = scene->GetActorAt(uint32_t(actor));
    BabyGrid::SetCellText(grid, row, 0, AliasName(*scene, aliasID).c_str());
    for (size_t flag = 0; flag < kFlagBits.size(); ++flag)
      SetBool(grid, row, int32_t(flag + 1), scene->GetActorFlag(aliasID, kFlagBits[flag]));
  }
  BabyGrid::Redraw(grid);
}

// The two flags are independent, so a click changes just its own cell. The scene is not touched
// before WriteFlags.
void FlagsCellClicked(HWND dialog, int32_t row, int32_t column) {
  HWND grid = GridOf(dialog);
  if (row < kFlagsFirstActorRow || column < 1 || BabyGrid::IsProtected(grid, row, column)) return;
  SetBool(grid, row, column, !IsTrue(grid, row, column));
  BabyGrid::Redraw(grid);
}

// Both flags are written for each actor, FALSE cells included, so a cell switched off clears its
// flag.
void WriteFlags(HWND dialog) {
  VLTScene* scene = g_open.scene;
  HWND grid = GridOf(dialog);
  for (uint32_t actor = 0; actor < scene->GetActorCount(); ++actor) {
    const int32_t aliasID = scene->GetActorAt(actor);
    for (size_t flag = 0; flag < kFlagBits.size(); ++flag)
      scene->SetActorFlag(aliasID, kFlagBits[flag], IsTrue(grid, kFlagsFirstActorRow + int32_t(actor), int32_t(flag + 1)));
  }
}

// Answers null for other controls and other notification codes. The cast to BabyGridClick depends
// on that struct beginning with the NMHDR.
const BabyGridClick* ClickOf(LPARAM lParam) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header == nullptr || header->idFrom != UINT_PTR(kSceneGridControl) || header->code != BabyGrid::kCellClicked)
    return nullptr;
  return reinterpret_cast<const BabyGridClick*>(lParam);
}

int ShowGridWindow(VLTScene* scene, HWND page, int templateID, DLGPROC procedure) {
  if (scene == nullptr) return 0;
  if (IsSceneGridWindowOpen()) {
    MessageBoxA(page, "Only one grid window can be opened at a time.", "", MB_OK);
    return 0;
  }
  // Returns only after the dialog has ended, so the scene must live that long. The scene arrives
  // as the lParam of WM_INITDIALOG, and the null instance makes Windows look for the template in
  // the program's own module.
  return int(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(templateID), page, procedure, reinterpret_cast<LPARAM>(scene)));
}

}  // namespace

bool IsSceneGridWindowOpen() { return g_open.dialog != nullptr; }

int ShowActorBehaviorWindow(VLTScene* scene, HWND page) {
  return ShowGridWindow(scene, page, kBehaviorDialog, &ActorBehaviorDialogProc);
}

int ShowActorFlagsWindow(VLTScene* scene, HWND page) {
  return ShowGridWindow(scene, page, kFlagsDialog, &ActorFlagsDialogProc);
}

INT_PTR CALLBACK ActorBehaviorDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      if (BeginWindow(dialog, lParam)) InitBehaviorWindow(dialog);
      return TRUE;
    case WM_NOTIFY:
      if (const BabyGridClick* click = ClickOf(lParam)) {
        if (g_open.dialog == dialog) BehaviorCellClicked(dialog, click->row, click->column);
        return TRUE;
      }
      return FALSE;
    case WM_COMMAND: {
      // When BeginWindow refused the dialog, g_open.scene is null and the handlers below would use
      // it.
      if (g_open.dialog != dialog) return FALSE;
      const int id = LOWORD(wParam);
      if (id == IDOK) {
        WriteBehaviors(dialog);
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      // Escape and the title bar's close button arrive here as well, because the dialog manager
      // turns them into IDCANCEL.
      if (id == IDCANCEL) {
        // The defaults the set-all boxes changed go back with the rest.
        for (uint32_t n = 0; n < VLTScene::kBehaviorCount; ++n)
          g_open.scene->SetDefaultBehavior(n, g_open.openingDefaults[n]);
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      // The notification code is checked along with the ID, because a combo also sends WM_COMMAND
      // for other events, such as opening its list.
      for (uint32_t n = 0; n < VLTScene::kBehaviorCount; ++n) {
        if (id == kBehaviors[n].setAll && HIWORD(wParam) == BN_CLICKED) {
          SetAllClicked(dialog, n);
          return TRUE;
        }
        if (id == kBehaviors[n].combo && HIWORD(wParam) == CBN_SELCHANGE) {
          ComboChanged(dialog, n);
          return TRUE;
        }
      }
      return FALSE;
    }
    case WM_DESTROY:
      EndWindow(dialog);
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK ActorFlagsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      if (BeginWindow(dialog, lParam)) InitFlagsWindow(dialog);
      return TRUE;
    case WM_NOTIFY:
      if (const BabyGridClick* click = ClickOf(lParam)) {
        if (g_open.dialog == dialog) FlagsCellClicked(dialog, click->row, click->column);
        return TRUE;
      }
      return FALSE;
    case WM_COMMAND:
      if (g_open.dialog != dialog) return FALSE;
      if (LOWORD(wParam) == IDOK) {
        WriteFlags(dialog);
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      // Nothing needs restoring here, because this window writes to the scene only on OK.
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      EndWindow(dialog);
      return FALSE;
    default:
      return FALSE;
  }
}
