// The scene page's actor grids: the behaviour window shows every actor's
// four behaviours as pause and end cells that exclude each other, sets all
// actors at once from a default (protecting those cells), writes on OK and
// leaves the scene as it was on Cancel, defaults included; the flags window
// toggles and writes the two actor flags. One grid window at a time.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Mondrel/QRNForms/Quests/VLTScene_EditorGrids.h"
#include "Platform/BabyGrid/BabyGrid.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "tests/Mondrel/MessageBoxRecorder.h"
#include "tests/Mondrel/ModalDialogScript.h"

namespace {

constexpr int kCombatSetAll = 5565;
constexpr int kCombatCombo = 1021;
constexpr int kDeathSetAll = 5564;

// A quest with the aliases GridHeroSample (1) and GridGuardSample (2), both
// actors of the scene: the hero with the new-actor behaviours (0x1A), the guard
// with COMBAT pause and OBS_COM end (0x84) and flag Optional.
struct GridScene {
  QRNQuest quest;
  VLTScene scene;
  GridScene() {
    auto* hero = new VLTRefAlias(&quest, 1);
    hero->SetName("GridHeroSample");
    auto* guard = new VLTRefAlias(&quest, 2);
    guard->SetName("GridGuardSample");
    quest.AddAlias(hero);
    quest.AddAlias(guard);
    scene.SetParentQuest(&quest);
    scene.AddActor(1);
    scene.AddActor(2);
    for (uint32_t n = 0; n < VLTScene::kBehaviorCount; ++n) scene.SetActorBehavior(2, n, 0);
    scene.SetActorBehavior(2, VLTScene::kCombat, 1);
    scene.SetActorBehavior(2, VLTScene::kObserveCombat, 2);
    scene.SetActorFlag(2, VLTScene::kActorOptional, true);
  }
};

HWND Grid(HWND dialog) { return GetDlgItem(dialog, kSceneGridControl); }

// A person's click in the middle of a cell.
void ClickCell(HWND dialog, int32_t row, int32_t column) {
  RECT cell{};
  ASSERT_TRUE(BabyGrid::CellRect(Grid(dialog), row, column, &cell));
  SendMessageA(Grid(dialog), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
}

void ClickButton(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

void Choose(HWND dialog, int combo, const char* text) {
  HWND box = GetDlgItem(dialog, combo);
  ASSERT_NE(SendMessageA(box, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(text)), CB_ERR);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
}

std::string Cell(HWND dialog, int32_t row, int32_t column) { return BabyGrid::GetCellText(Grid(dialog), row, column); }

// One row of the behaviour grid as "P/E" letters per column 1..7 (T, F or -).
std::string Row(HWND dialog, int32_t row) {
  std::string out;
  for (int32_t column = 1; column <= 7; ++column) {
    const std::string text = Cell(dialog, row, column);
    out += text == "TRUE" ? 'T' : text == "FALSE" ? 'F' : '-';
  }
  return out;
}

TEST(SceneGridWindows, TheBehaviourGridShowsEveryActorAndItsHeaders) {
  GridScene world;
  std::vector<std::string> rows;
  ModalDialogScript script({[&](HWND dialog) {
    HWND grid = Grid(dialog);
    char title[64] = {};
    GetWindowTextA(grid, title, sizeof title);
    EXPECT_STREQ(title, "Actor Behavior Flags");
    EXPECT_EQ(BabyGrid::GetGridLineColor(grid), 0xC8C8C8u);
    EXPECT_EQ(BabyGrid::GetRowCount(grid), 3);
    EXPECT_EQ(BabyGrid::GetColumnCount(grid), 7);
    const char* header[] = {"ACTOR", "DEATH", "COMBAT", "", "DIALOGUE", "", "OBS_COM", ""};
    for (int32_t column = 0; column <= 7; ++column) EXPECT_EQ(Cell(dialog, 0, column), header[column]) << column;
    const char* second[] = {"", "End", "暂停", "End", "暂停", "End", "暂停", "End"};
    for (int32_t column = 1; column <= 7; ++column) {
      EXPECT_EQ(Cell(dialog, 1, column), second[column]) << column;
      EXPECT_TRUE(BabyGrid::IsProtected(grid, 1, column)) << column;
    }
    EXPECT_EQ(Cell(dialog, 2, 0), "GridHeroSample");
    EXPECT_EQ(Cell(dialog, 3, 0), "GridGuardSample");
    rows = {Row(dialog, 2), Row(dialog, 3)};
    // DEATH has no pause entry; the others start on it.
    EXPECT_EQ(SendDlgItemMessageA(dialog, 5572, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendDlgItemMessageA(dialog, kCombatCombo, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendDlgItemMessageA(dialog, kCombatCombo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kCombatSetAll), 0u);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }});
  EXPECT_EQ(ShowActorBehaviorWindow(&world.scene, nullptr), IDOK);
  // Hero 0x1A: DEATH end, COMBAT end, DIALOGUE pause; guard: COMBAT pause, OBS_COM end.
  EXPECT_EQ(rows, (std::vector<std::string>{"TFTTFFF", "FTFFFFT"}));
  // OK with no change changes nothing.
  EXPECT_EQ(world.scene.GetActorBehaviorsAt(0), 0x1Au);
  EXPECT_EQ(world.scene.GetActorBehaviorsAt(1), 0x84u);
  EXPECT_FALSE(IsSceneGridWindowOpen());
}

TEST(SceneGridWindows, PauseAndEndOfABehaviourExcludeEachOther) {
  GridScene world;
  struct ClickCase {
    int32_t row, column;
    const char* heroAfter;  // the hero's row after the click
  } cases[] = {
      {2, 2, "TTFTFFF"},  // COMBAT pause on: its end goes off
      {2, 3, "TFTTFFF"},  // COMBAT end on: its pause goes off
      {2, 4, "TFTFFFF"},  // DIALOGUE pause off: its end stays off
      {2, 1, "FFTFFFF"},  // DEATH end off: it has no pause
      {1, 3, "FFTFFFF"},  // the header rows do not toggle
      {2, 0, "FFTFFFF"},  // nor the names
      {2, 7, "FFTFFFT"},  // OBS_COM end on
  };
  std::vector<std::string> seen;
  ModalDialogScript script({[&](HWND dialog) {
    for (const ClickCase& click : cases) {
      ClickCell(dialog, click.row, click.column);
      seen.push_back(Row(dialog, 2));
    }
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }});
  EXPECT_EQ(ShowActorBehaviorWindow(&world.scene, nullptr), IDOK);
  ASSERT_EQ(seen.size(), std::size(cases));
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], cases[i].heroAfter) << i;
  EXPECT_EQ(world.scene.GetActorBehavior(1, VLTScene::kDeath), 0u);
  EXPECT_EQ(world.scene.GetActorBehavior(1, VLTScene::kCombat), 2u);
  EXPECT_EQ(world.scene.GetActorBehavior(1, VLTScene::kDialogue), 0u);
  EXPECT_EQ(world.scene.GetActorBehavior(1, VLTScene::kObserveCombat), 2u);
  EXPECT_EQ(world.scene.GetActorBehaviorsAt(0), 0x88u);
  EXPECT_EQ(world.scene.GetActorBehaviorsAt(1), 0x84u);
}

TEST(SceneGridWindows, SetAllWritesEveryActorProtectsTheCellsAndRecordsTheDefault) {
  GridScene world;
  ModalDialogScript script({[&](HWND dialog) {
    HWND grid = Grid(dialog);
    Choose(dialog, kCombatCombo, "End");
    EXPECT_EQ(Row(dialog, 3), "FTFFFFT");  // unchecked: a combo change writes nothing
    ClickButton(dialog, kCombatSetAll);
    EXPECT_EQ(world.scene.GetDefaultBehavior(VLTScene::kCombat), 2u);
    for (int32_t row : {2, 3}) {
      EXPECT_EQ(Cell(dialog, row, 2), "FALSE");
      EXPECT_EQ(Cell(dialog, row, 3), "TRUE");
      EXPECT_TRUE(BabyGrid::IsProtected(grid, row, 2));
      EXPECT_TRUE(BabyGrid::IsProtected(grid, row, 3));
      EXPECT_FALSE(BabyGrid::IsProtected(grid, row, 4));
    }
    // Protected cells do not toggle.
    ClickCell(dialog, 3, 2);
    EXPECT_EQ(Cell(dialog, 3, 2), "FALSE");
    // A combo change while checked rewrites the cells but not the default.
    Choose(dialog, kCombatCombo, "暂停");
    EXPECT_EQ(Cell(dialog, 2, 2), "TRUE");
    EXPECT_EQ(Cell(dialog, 2, 3), "FALSE");
    EXPECT_EQ(world.scene.GetDefaultBehavior(VLTScene::kCombat), 2u);
    // Unchecking frees the cells and clears the default.
    ClickButton(dialog, kCombatSetAll);
    EXPECT_FALSE(BabyGrid::IsProtected(grid, 2, 2));
    EXPECT_EQ(world.scene.GetDefaultBehavior(VLTScene::kCombat), VLTScene::kNoDefaultBehavior);
    ClickButton(dialog, kCombatSetAll);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }});
  EXPECT_EQ(ShowActorBehaviorWindow(&world.scene, nullptr), IDOK);
  EXPECT_EQ(world.scene.GetActorBehavior(1, VLTScene::kCombat), 1u);
  EXPECT_EQ(world.scene.GetActorBehavior(2, VLTScene::kCombat), 1u);
  EXPECT_EQ(world.scene.GetDefaultBehavior(VLTScene::kCombat), 1u);

  // The next opening shows the default checked and applied.
  ModalDialogScript again({[&](HWND dialog) {
    EXPECT_EQ(IsDlgButtonChecked(dialog, kCombatSetAll), BST_CHECKED);
    EXPECT_EQ(SendDlgItemMessageA(dialog, kCombatCombo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(BabyGrid::IsProtected(Grid(dialog), 3, 2));
    EXPECT_EQ(IsDlgButtonChecked(dialog, kDeathSetAll), 0u);
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  }});
  EXPECT_EQ(ShowActorBehaviorWindow(&world.scene, nullptr), IDCANCEL);
  EXPECT_EQ(world.scene.GetDefaultBehavior(VLTScene::kCombat), 1u);
}

TEST(SceneGridWindows, CancelLeavesActorsAndDefaultsAsTheyWereOnOpening) {
  GridScene world;
  world.scene.SetDefaultBehavior(VLTScene::kDialogue, 2);
  ModalDialogScript script({[&](HWND dialog) {
    ClickCell(dialog, 2, 2);
    ClickButton(dialog, kCombatSetAll);     // checks: default COMBAT pause
    ClickButton(dialog, 5566);              // unchecks DIALOGUE: default none
    EXPECT_EQ(world.scene.GetDefaultBehavior(VLTScene::kCombat), 1u);
    EXPECT_EQ(world.scene.GetDefaultBehavior(VLTScene::kDialogue), VLTScene::kNoDefaultBehavior);
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  }});
  EXPECT_EQ(ShowActorBehaviorWindow(&world.scene, nullptr), IDCANCEL);
  EXPECT_EQ(world.scene.GetActorBehaviorsAt(0), 0x1Au);
  EXPECT_EQ(world.scene.GetActorBehaviorsAt(1), 0x84u);
  EXPECT_EQ(world.scene.GetDefaultBehavior(VLTScene::kCombat), VLTScene::kNoDefaultBehavior);
  EXPECT_EQ(world.scene.GetDefaultBehavior(VLTScene::kDialogue), 2u);
}

TEST(SceneGridWindows, ASceneWithoutActorsKeepsItsDefaults) {
  QRNQuest quest;
  VLTScene scene;
  scene.SetParentQuest(&quest);
  ModalDialogScript script({[&](HWND dialog) {
    EXPECT_EQ(BabyGrid::GetRowCount(Grid(dialog)), 1);
    ClickButton(dialog, kCombatSetAll);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }});
  EXPECT_EQ(ShowActorBehaviorWindow(&scene, nullptr), IDOK);
  EXPECT_EQ(scene.GetDefaultBehavior(VLTScene::kCombat), VLTScene::kNoDefaultBehavior);
}

TEST(SceneGridWindows, TheFlagsGridTogglesAndWritesOnOkOnly) {
  struct FlagsCase {
    int answer;
    bool heroNoActivation, guardOptional;
  } cases[] = {{IDOK, true, false}, {IDCANCEL, false, true}};
  for (const FlagsCase& flags : cases) {
    GridScene world;
    ModalDialogScript script({[&](HWND dialog) {
      char title[64] = {};
      GetWindowTextA(Grid(dialog), title, sizeof title);
      EXPECT_STREQ(title, "Actor Flags");
      EXPECT_EQ(Cell(dialog, 0, 1), "No Player Activation");
      EXPECT_EQ(Cell(dialog, 0, 2), "Optional");
      EXPECT_EQ(Cell(dialog, 1, 0), "GridHeroSample");
      EXPECT_EQ(Cell(dialog, 2, 2), "TRUE");
      EXPECT_EQ(Cell(dialog, 1, 1), "FALSE");
      ClickCell(dialog, 1, 1);
      ClickCell(dialog, 2, 2);
      ClickCell(dialog, 0, 1);  // the header and the names do not toggle
      ClickCell(dialog, 2, 0);
      EXPECT_EQ(Cell(dialog, 1, 1), "TRUE");
      EXPECT_EQ(Cell(dialog, 2, 2), "FALSE");
      EXPECT_EQ(Cell(dialog, 0, 1), "No Player Activation");
      SendMessageA(dialog, WM_COMMAND, flags.answer, 0);
    }});
    EXPECT_EQ(ShowActorFlagsWindow(&world.scene, nullptr), flags.answer);
    EXPECT_EQ(world.scene.GetActorFlag(1, VLTScene::kActorNoPlayerActivation), flags.heroNoActivation);
    EXPECT_EQ(world.scene.GetActorFlag(2, VLTScene::kActorOptional), flags.guardOptional);
    EXPECT_FALSE(world.scene.GetActorFlag(1, VLTScene::kActorOptional));
  }
}

TEST(SceneGridWindows, OnlyOneGridWindowOpensAtATime) {
  GridScene world;
  MessageBoxRecorder boxes;
  int inner = -1;
  ModalDialogScript script({[&](HWND dialog) {
    EXPECT_TRUE(IsSceneGridWindowOpen());
    inner = ShowActorBehaviorWindow(&world.scene, dialog);
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  }});
  EXPECT_EQ(ShowActorFlagsWindow(&world.scene, nullptr), IDCANCEL);
  EXPECT_EQ(inner, 0);
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text, "Only one grid window can be opened at a time.");
  EXPECT_EQ(boxes.m_boxes[0].caption, "");
  EXPECT_FALSE(IsSceneGridWindowOpen());
  EXPECT_EQ(ShowActorFlagsWindow(nullptr, nullptr), 0);
}

}  // namespace
