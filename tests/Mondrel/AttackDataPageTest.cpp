// The attack data pages of races (3383) and NPCs (415) built from their
// templates: "更新事件" takes the attack events of the race's behaviour
// project, the NPC's override box brings the race's values back, and the
// event data window (464) lists the clips of each attack event.

#include "Mondrel/QRNForms/AI/AttackDataPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/AI/VLTAttackDataMap.h"
#include "QRNShared/Animation/AnimationClipDataSingleton.h"
#include "QRNShared/Animation/AnimationSystemUtils.h"
#include "QRNShared/FormComponents/QRNRaceForm.h"
#include "QRNShared/FormComponents/VLTAttackDataForm.h"
#include "QRNShared/FormComponents/VLTBehaviorGraphModel.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// The page tests register their clip data under this path's file name without folder and
// extension, once as "pagetestproject" and once as "PageTestProject", so the lookup ignores case.
// Change the path and those SetProject calls together.
constexpr const char* kProjectPath = "Actors\\Character\\PageTestProject.hkx";

// Puts just the two components the page works on, the attack map and the behaviour graph path, on
// a placeholder of the race type. The last test runs the same page on a real QRNRace.
class PageTestRace : public QRNPlaceholderForm, public VLTAttackDataForm, public VLTBehaviorGraphModel {
 public:
  PageTestRace() : QRNPlaceholderForm(kFormTypeRACE) {}
};

// Unlike the race it has no behaviour graph of its own, only the link to a race that the override
// box copies values from.
class PageTestNPC : public QRNPlaceholderForm, public QRNRaceForm, public VLTAttackDataForm {
 public:
  PageTestNPC() : QRNPlaceholderForm(kFormTypeNPC_) {}
};

// A dialog procedure has no object of its own, so the component reaches it through this pointer.
// Open sets it before the dialog is created, because messages already arrive during creation, and
// TearDown clears it.
VLTAttackDataForm* g_pageComponent = nullptr;

// The extra list has to exist for as long as the dialog does, so creating and destroying it is
// done here and neither message reaches the component. Everything else is offered to the
// component, and the return value only says whether it handled the message.
INT_PTR CALLBACK AttackPageHostProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    QRNDialog::CreateExtraList(dialog);
    return TRUE;
  }
  if (message == WM_DESTROY) {
    QRNDialog::DestroyExtraList(dialog);
    return FALSE;
  }
  INT_PTR result = 0;
  return g_pageComponent != nullptr &&
                 g_pageComponent->HandleComponentDialogMessage(dialog, message, wParam, lParam, &result)
             ? TRUE
             : FALSE;
}

// The defaults, damage 1.0 and no flags, are also what "更新事件" gives a new plain attack such as
// attackStartLeft.
std::unique_ptr<VLTAttackData> NewAttack(const char* name, float damage = 1.0f, uint32_t flags = 0) {
  auto attack = std::make_unique<VLTAttackData>();
  attack->eventName = name;
  attack->damageMultiplier = damage;
  attack->flags = flags;
  return attack;
}

// The buffer starts empty, so a cell without text reads as "". Column 0 is the item itself and
// higher columns are its subitems; text beyond 299 characters would be cut off.
std::string Cell(HWND list, int row, int column) {
  char text[300] = "";
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof(text);
  SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

// Every row's cells joined by '|'.
std::vector<std::string> Rows(HWND list, int columns) {
  std::vector<std::string> rows;
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    std::string text;
    // Empty cells keep their separator, so a row with only its first of six cells filled ends in
    // five bars, as in "*** attackPowerStart *** MISSING|||||".
    for (int column = 0; column < columns; ++column) text += (column != 0 ? "|" : "") + Cell(list, row, column);
    rows.push_back(text);
  }
  return rows;
}

// The clip has no hit frame and no translation until a test sets them, which is what makes
// BashNoHit report a missing hit frame.
AnimationClipData Clip(const char* name, std::vector<uint32_t> equipTypes) {
  AnimationClipData clip;
  clip.m_name = name;
  clip.m_equipTypes = std::move(equipTypes);
  return clip;
}

class AttackDataPageTest : public ::testing::Test {
 protected:
  // The map must exist before a test adds attacks to it, so the race gets it here; the NPC gets
  // its map in the one test that needs it. The host window is never shown and only serves as the
  // page's parent.
  void SetUp() override {
    InitAnimationSystem();
    m_race.SetFormID(0x810, false);
    m_race.SetEditorID("PageRace");
    m_race.VLTBehaviorGraphModel::SetModelPath(kProjectPath);
    m_race.EnsureMap();
    m_host = CreateWindowExA(0, "STATIC", "Race", WS_POPUP, 0, 0, 900, 600, nullptr, nullptr, nullptr, nullptr);
  }
  // The page goes before its host, and the component pointer is cleared only when no window is
  // left to send messages. The clip data lives in a singleton, so a project left there would be
  // found by the next test.
  void TearDown() override {
    if (m_page != nullptr) DestroyWindow(m_page);
    DestroyWindow(m_host);
    g_pageComponent = nullptr;
    AnimationClipDataSingleton::GetSingleton()->Clear();
  }
  // The controls must exist before LoadDialog can fill them, so it runs after creation. A failed
  // assertion here leaves only this helper, not the calling test.
  void Open(VLTAttackDataForm* component, int templateID) {
    g_pageComponent = component;
    m_page = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(templateID), m_host, AttackPageHostProc, 0);
    ASSERT_NE(m_page, nullptr);
    component->LoadDialog(m_page);
  }
  // SendMessage returns once the handler has finished, so results can be checked on the next line.
  // It sends only the notification and does not flip a check box; a test sets that state first.
  void Click(int id) { SendMessageA(m_page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(m_page, id))); }
  HWND List() const { return GetDlgItem(m_page, VLTAttackDataMap::kListControl); }

  // Declared first, so it is destroyed last and still captures what the race and the NPC report
  // while they go.
  ReportCapture m_reports;
  PageTestRace m_race;
  PageTestNPC m_npc;
  HWND m_host = nullptr;
  HWND m_page = nullptr;
};

}  // namespace

TEST(AttackDataPageEvents, AttackEventsAreKnownByTheirFirstLettersIgnoringCase) {
  struct Case {
    const char* name;
    int kind;
  };
  // The first ten letters decide for attackStart: "ATTACKSTAR" counts and "attackSta" does not.
  // For bashStart the last letter matters too, since "bashStar" gives 0. The longer power names
  // have kinds of their own, 2 and 4, and do not fall under 1 and 3.
  for (const Case& c : {Case{"attackStart", 1}, Case{"attackStartLeftHand", 1}, Case{"ATTACKSTAR", 1},
                        Case{"attackStop", 0}, Case{"attackSta", 0}, Case{"attackPowerStartForward", 2},
                        Case{"attackPowerStar", 2}, Case{"bashStart", 3}, Case{"bashStar", 0},
                        Case{"bashPowerStart", 4}, Case{"moveStart", 0}, Case{"", 0}}) {
    EXPECT_EQ(AttackDataPage::GetAttackEventKind(c.name), c.kind) << c.name;
  }
}

TEST_F(AttackDataPageTest, UpdateEventsTakesTheProjectsAttackEventsAndDropsTheOthers) {
  AnimationProjectData project;
  project.m_eventNames = {"moveStart", "attackStart", "attackStartLeft", "attackStop", "bashStart",
                          "attackPowerStartForward", "bashPowerStart"};
  AnimationClipDataSingleton::GetSingleton()->SetProject("pagetestproject", project);
  // The damage of 7 differs from what a new attack gets, so finding it again after the update
  // shows that a known event keeps its data.
  m_race.GetMap()->Add(NewAttack("attackStart", 7.0f));
  m_race.GetMap()->Add(NewAttack("oldAttack"));
  Open(&m_race, AttackDataPage::kRaceTemplate);
  // The list is sorted, so row 1 is oldAttack. Removing the selected attack checks that the page
  // lets go of it instead of going on with an attack that no longer exists.
  ListViewClickItem(List(), 1);  // oldAttack, removed below
  Click(AttackDataPage::kUpdateEventsButton);

  const VLTAttackDataMap* map = m_race.GetMap();
  EXPECT_FALSE(map->Contains("oldAttack"));
  EXPECT_FALSE(map->Contains("attackStop"));
  EXPECT_FALSE(map->Contains("moveStart"));
  struct Case {
    const char* event;
    uint32_t flags;
    float damage;
  };
  // attackStart keeps its 7.0; the others are new and get their values from their kind. Bash
  // events get the bash flag, power events the power flag and damage 3.0, and bashPowerStart gets
  // both flags with 3.0.
  for (const Case& c : {Case{"attackStart", 0, 7.0f}, Case{"attackStartLeft", 0, 1.0f},
                        Case{"bashStart", VLTAttackData::kFlagBash, 1.0f},
                        Case{"attackPowerStartForward", VLTAttackData::kFlagPower, 3.0f},
                        Case{"bashPowerStart", VLTAttackData::kFlagBash | VLTAttackData::kFlagPower, 3.0f}}) {
    const auto attack = map->Get(c.event);
    ASSERT_NE(attack, nullptr) << c.event;
    EXPECT_EQ(attack->flags, c.flags) << c.event;
    EXPECT_FLOAT_EQ(attack->damageMultiplier, c.damage) << c.event;
  }
  EXPECT_EQ(map->Get("oldAttack"), nullptr);
  // The list shows the new attacks, sorted; nothing is selected any more.
  EXPECT_EQ(Rows(List(), 2),
            (std::vector<std::string>{"|attackPowerStartForward", "|attackStart", "|attackStartLeft", "|bashPowerStart",
                                      "|bashStart"}));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_page, 5420)));
}

// No project is registered under the race's path, so reading it fails. With the path emptied the
// page gives a different message, because then there is nothing to read at all.
TEST_F(AttackDataPageTest, UpdateEventsSaysWhenTheProjectCannotBeReadAndChangesNothing) {
  m_race.GetMap()->Add(NewAttack("attackStart"));
  Open(&m_race, AttackDataPage::kRaceTemplate);
  MessageBoxRecorder boxes;
  Click(AttackDataPage::kUpdateEventsButton);
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text,
            "The behaviour project 'Actors\\Character\\PageTestProject.hkx' cannot be read (the warnings say why). The "
            "attacks stay as they are.");
  m_race.VLTBehaviorGraphModel::SetModelPath("");
  Click(AttackDataPage::kUpdateEventsButton);
  ASSERT_EQ(boxes.m_boxes.size(), 2u);
  EXPECT_EQ(boxes.m_boxes[1].text, "This race names no behaviour graph, so there are no attack events to take.");
  // Both the map and the list are checked, since either could have been emptied before the failure
  // was noticed.
  EXPECT_EQ(m_race.GetMap()->GetCount(), 1u);
  EXPECT_EQ(Rows(List(), 2), std::vector<std::string>{"|attackStart"});
}

TEST_F(AttackDataPageTest, ClearingAnNPCsOverrideBringsBackTheRacesValues) {
  m_race.GetMap()->Add(NewAttack("attackStart", 2.0f, VLTAttackData::kFlagLeft));
  PageTestNPC& npc = m_npc;
  npc.SetRace(&m_race);
  npc.EnsureMap();
  // The copy gives the NPC attacks of its own, so the changes below do not touch the race's. The
  // map is then told its race, the source of the values when the override is cleared.
  npc.GetMap()->CopyFrom(m_race.GetMap());
  npc.GetMap()->SetRace(&m_race);
  npc.GetMap()->Get("attackStart")->damageMultiplier = 5.0f;
  // The assignment replaces the copied left flag. Its return below, together with damage 2.0
  // instead of 5.0, shows that the flags are taken from the race as well as the damage.
  npc.GetMap()->Get("attackStart")->flags = VLTAttackData::kFlagOverride;
  Open(&npc, AttackDataPage::kNPCTemplate);
  EXPECT_EQ(GetDlgItem(m_page, AttackDataPage::kUpdateEventsButton), nullptr);  // races only
  EXPECT_EQ(Cell(List(), 0, 0), "*");
  ListViewClickItem(List(), 0);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(m_page, 5420)));
  // The box must be unchecked before the click is sent, because the handler reads the new state
  // from the control.
  CheckDlgButton(m_page, VLTAttackDataMap::kOverrideCheck, BST_UNCHECKED);
  Click(VLTAttackDataMap::kOverrideCheck);
  const auto attack = npc.GetMap()->Get("attackStart");
  EXPECT_FLOAT_EQ(attack->damageMultiplier, 2.0f);
  EXPECT_EQ(attack->flags, VLTAttackData::kFlagLeft);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_page, 5420)));
  EXPECT_EQ(Cell(List(), 0, 0), "");
  // The damage column is checked too, so the row was rewritten and not only the attack behind it.
  EXPECT_EQ(Cell(List(), 0, 2), "2.00");
}

TEST_F(AttackDataPageTest, TheEventDataWindowListsEachEventsClipsForTheChosenEquipTypes) {
  AnimationProjectData project;
  AnimationClipData swing = Clip("AttackRight", {1, 2});
  swing.m_hasHitFrame = true;
  swing.m_hitFrameTime = 0.5f;
  // The clip moves 100 units by 1.0 s and hits at 0.5 s, so the distance at the hit is
  // interpolated: 0.5 / 1.0 * 100 = 50. The row shows "50.00 (0, 50, 0)" for the hit and "100.00
  // (0, 100, 0)" for the whole clip.
  swing.m_translation = {{1.0f, NiPoint3{0.0f, 100.0f, 0.0f}}};
  project.m_eventClips["attackStart"] = {swing, Clip("AttackLost", {1})};
  // A clip without data still gets its row with name and equip types, but its time and distance
  // cells stay empty and a warning is reported.
  project.m_eventClips["attackStart"][1].m_hasData = false;
  project.m_eventClips["bashStart"] = {Clip("BashNoHit", {10})};
  AnimationClipDataSingleton::GetSingleton()->SetProject("PageTestProject", project);
  // The names are added unsorted and attackPowerStart has no clips in the project, so the rows
  // below also prove the sorting and the MISSING line.
  for (const char* name : {"bashStart", "attackStart", "attackPowerStart"}) m_race.GetMap()->Add(NewAttack(name));
  Open(&m_race, AttackDataPage::kRaceTemplate);

  std::vector<std::string> all;
  std::vector<std::string> shields;
  std::vector<std::string> types;
  // The window is modal and Click returns only after it has closed, so the steps are set up
  // beforehand. They copy the rows out because the controls are gone by the time of the checks.
  ModalDialogScript script({[&](HWND dialog) {
    HWND rows = GetDlgItem(dialog, AttackDataPage::kEventDataList);
    HWND equip = GetDlgItem(dialog, AttackDataPage::kEquipTypeList);
    all = Rows(rows, 6);
    types = Rows(equip, 1);
    // Leaves type 10 as the only chosen one. AttackRight (1, 2) and AttackLost (1) drop out, so
    // attackStart itself turns into a MISSING row, while BashNoHit (10) stays.
    ListViewSelectItem(equip, 10, false);
    shields = Rows(rows, 6);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }});
  Click(AttackDataPage::kShowEventDataButton);
  EXPECT_EQ(script.Opened(), 1);
  EXPECT_EQ(all, (std::vector<std::string>{"*** attackPowerStart *** MISSING|||||",
                                           "attackStart|AttackRight|1 2 |0.50|50.00 (0, 50, 0)|100.00 (0, 100, 0)",
                                           "attackStart|AttackLost|1 |||", "bashStart|BashNoHit|10 |||0.00 (0, 0, 0)"}));
  EXPECT_EQ(shields, (std::vector<std::string>{"*** attackPowerStart *** MISSING|||||",
                                               "*** attackStart *** MISSING|||||",
                                               "bashStart|BashNoHit|10 |||0.00 (0, 0, 0)"}));
  ASSERT_EQ(types.size(), 12u);
  EXPECT_EQ(types[0], "0 HandToHandMelee");
  EXPECT_EQ(types[9], "9 咒术");
  EXPECT_EQ(types[11], "11 Torch");
  // The list is filled twice. AttackLost is looked at only in the first filling, as the choice of
  // type 10 leaves it out of the second; BashNoHit is in both and is reported twice.
  EXPECT_EQ(m_reports.Count("Failed at returning clip data for: (attackStart, AttackLost) when processing for combat.",
                            int(WarningCategory::Animation)),
            1);
  EXPECT_EQ(m_reports.Count("No hit frame found in clip data for: (bashStart, BashNoHit) when processing for combat.",
                            int(WarningCategory::Animation)),
            2);
}

TEST_F(AttackDataPageTest, ARacesPageTakesItsEventsFromTheRacesOwnBehaviourGraphAndShowsTheirClips) {
  AnimationProjectData project;
  project.m_eventNames = {"attackStart", "bashStart", "moveStart"};
  project.m_eventClips["attackStart"] = {Clip("AttackRight", {1})};
  AnimationClipDataSingleton::GetSingleton()->SetProject("pagetestproject", project);
  QRNRace race;
  race.SetFormID(0x811, false);
  race.SetEditorID("PageRealRace");
  // Only the female graph is named: the page falls back to it.
  race.GetBehaviorGraphModel(1).SetModelPath(kProjectPath);
  race.EnsureMap();
  race.GetMap()->Add(NewAttack("oldAttack"));
  Open(&race, AttackDataPage::kRaceTemplate);
  EXPECT_EQ(AttackDataPage::GetBehaviorGraphPath(&race), kProjectPath);
  Click(AttackDataPage::kUpdateEventsButton);
  EXPECT_EQ(Rows(List(), 2), (std::vector<std::string>{"|attackStart", "|bashStart"}));

  std::vector<std::string> rows;
  ModalDialogScript script({[&](HWND dialog) {
    rows = Rows(GetDlgItem(dialog, AttackDataPage::kEventDataList), 3);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }});
  Click(AttackDataPage::kShowEventDataButton);
  EXPECT_EQ(script.Opened(), 1);
  // bashStart is an event of the project but has no clips, so it is taken as an attack and still
  // shown as MISSING. Every equip type is followed by a blank, hence "1 ".
  EXPECT_EQ(rows, (std::vector<std::string>{"attackStart|AttackRight|1 ", "*** bashStart *** MISSING||"}));
  // The race is a local and is gone before TearDown runs, so the page that works on it must be
  // destroyed first. The null keeps TearDown from destroying the window a second time.
  DestroyWindow(m_page);
  m_page = nullptr;
}
