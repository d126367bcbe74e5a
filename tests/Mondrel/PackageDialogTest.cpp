// The package dialog (243) driven by messages on loaded packages: the tabs
// of each type at opening and after a type change, the Cast Magic page that
// has no template, the flag boxes of the flags and type pages, the speed
// list, the interrupt buttons, must-complete without a duration, the
// search flags, the schedule page, the patrol point ring, the event page's
// idles and topics, the default template of a new package and the tree
// items' conditions.

#include "Mondrel/QRNForms/AI/QRNPackage_Editor.h"
#include "Mondrel/QRNForms/AI/CustomPackageDataPage.h"
#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/ModalDialogScript.h"
#include "QRNShared/AI/VLTProcedureTreeBranch.h"
#include "QRNShared/AI/VLTProcedureTreeConditionalItem.h"
#include "QRNShared/AI/QRNCondition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/AI/PackageEventAction.h"
#include "QRNShared/AI/PackageLocation.h"
#include "QRNShared/AI/TopicOrSubtype.h"
#include "QRNShared/Actors/IdleTreeManager.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/QRNForms/Character/QRNIdleForm.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/AI/PackageSchedule.h"
#include "QRNShared/AI/QRNFollowPackageData.h"
#include "QRNShared/AI/QRNPackage.h"
#include "QRNShared/AI/QRNPatrolPackageData.h"
#include "QRNShared/AI/QRNUseWeaponPackageData.h"
#include "QRNShared/AI/QRNCustomPackageData.h"
#include "QRNShared/AI/PackageDataInfoList.h"
#include "QRNShared/AI/PackageFlagOverride.h"
#include "QRNShared/AI/PackageTarget.h"
#include "QRNShared/AI/VLTPackageDataBool.h"
#include "QRNShared/AI/VLTProcedureBase.h"
#include "QRNShared/AI/VLTProcedureTreeProcedure.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

using Editor = QRNPackageEditor;

// PKDT (flags, type, interrupt override, speed, reserved, interrupts, type flags) and PSDT.
std::string PackageRecord(FixtureBuilder& b, uint32_t id, const std::string& editorID, int8_t type, uint32_t flags,
                          int32_t minutes, uint16_t interrupts = 0xFFFF, uint16_t typeFlags = 0,
                          const std::string& typeData = "") {
  // PKDT comes to 12 bytes: four of flags, the four raw bytes, then two 16-bit words. The raw
  // bytes are given as a braced list because a string built from a plain literal would stop at the
  // first zero. The fixed 2 is the speed every record starts with, so a test that expects another
  // speed must choose one in the dialog.
  const std::string pkdt = b.Sub().U32(flags).Raw(std::string{char(type), 0, 2, 0}).U16(interrupts).U16(typeFlags).Get();
  // Eight fixed bytes, then the duration as a 32-bit count of minutes. The duration is the only
  // part of the schedule a caller can set: 480 here is shown on the schedule page as 8.0000 hours.
  // A test that needs another date or hour changes the package after loading.
  const std::string psdt = b.Sub().Raw(std::string{char(0xFF), char(0xFF), 0, char(0xFF), char(0xFF), 0, 0, 0})
                               .U32(uint32_t(minutes)).Get();
  // The type data goes last and is appended as it stands, so a caller must pass whole chunks
  // (built with Chunk) and not bare bytes.
  return b.Record("PACK", id, b.Text("EDID", editorID) + b.Sub().Chunk("PKDT", pkdt).Chunk("PSDT", psdt).Get() + typeData);
}

// Shared steps for driving one package dialog through window messages. A test builds records,
// passes them to Load, looks the package up by form ID, opens its dialog and then uses the helpers
// below, which send the notifications a user's action would cause. The messages are sent, not
// posted, so their handlers have finished when a helper returns and the result can be checked on
// the next line. Edits become visible on the loaded package after IDOK; until then they are in the
// dialog's working copy.
class PackageDialogTest : public ::testing::Test {
 protected:
  // Runs before each test, ahead of any Open. Open goes through the general QRNDialog calls, so
  // the package editor has to be installed by then.
  void SetUp() override { Editor::Install(); }
  // Closes whatever a test left open, which lets a test end without clicking OK or Cancel.
  // TearDown runs before the fixture's members are destroyed, so the dialogs go while m_data still
  // exists.
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }
  // Writes the records as the single group of one plugin and loads it. The file has to be written
  // before it is selected, and selected before LoadFiles. A failed ASSERT_TRUE leaves this helper
  // only: the calling test runs on, and its package lookup is then the next thing to fail.
  void Load(const std::string& records) {
    FixtureBuilder b(false);
    m_data.WriteFile("Packages.qdp", b.File(b.Group(0, CodeOf("PACK"), records)));
    m_data.Select({}, "Packages.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
  }
  // Gives null both for an unknown ID and for a form that is not a package, because dynamic_cast
  // passes null through.
  static QRNPackage* Package(uint32_t id) { return dynamic_cast<QRNPackage*>(QRNForm::LookupByID(id)); }
  // The window is looked up by its form after opening, so a null result means that no dialog is
  // registered for this package. After IDOK or IDCANCEL the old handle is spent: call Open again
  // to see what was stored.
  static HWND Open(QRNPackage* package) {
    QRNDialog::OpenFormDialog(package, nullptr, false, 1);
    return QRNDialog::FindFormDialog(package);
  }
  // TCM_SETCURSEL moves the selection without telling the parent, so the TCN_SELCHANGE that a real
  // click would cause is sent by hand. Without it the dialog would go on showing the old page
  // under a new tab.
  static void SelectTab(HWND dialog, int tab) {
    HWND tabs = GetDlgItem(dialog, Editor::kTabs);
    SendMessageA(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
    NMHDR header = {tabs, UINT_PTR(Editor::kTabs), UINT(TCN_SELCHANGE)};
    SendMessageA(dialog, WM_NOTIFY, Editor::kTabs, reinterpret_cast<LPARAM>(&header));
  }
  // The position of a page depends on the package type and on earlier type changes, so the tab is
  // found by the page number kept as its item data. If the dialog has no tab for the page, nothing
  // is selected and the current page stays.
  static void SelectPage(HWND dialog, int page) {
    HWND tabs = GetDlgItem(dialog, Editor::kTabs);
    const int count = int(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int tab = 0; tab < count; ++tab) {
      if (int(reinterpret_cast<intptr_t>(TabControlGetItemData(tabs, tab))) == page) SelectTab(dialog, tab);
    }
  }
  // Reads the titles from left to right, so comparing the result checks the order of the tabs as
  // well as their presence. A title is cut at 63 bytes by the buffer.
  static std::vector<std::string> TabTitles(HWND dialog) {
    HWND tabs = GetDlgItem(dialog, Editor::kTabs);
    std::vector<std::string> titles;
    const int count = int(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int tab = 0; tab < count; ++tab) {
      char text[64] = {};
      TCITEMA item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = int(sizeof text);
      SendMessageA(tabs, TCM_GETITEMA, WPARAM(tab), reinterpret_cast<LPARAM>(&item));
      titles.emplace_back(text);
    }
    return titles;
  }
  // Sends the notification only and leaves the check state of a box or radio as it is. That suits
  // push buttons, and boxes whose state was set beforehand; use Toggle to flip a box.
  static void Click(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  }
  // The state is flipped before the notification because a handler of BN_CLICKED on an automatic
  // check box expects to find the new state already there.
  static void Toggle(HWND dialog, int id) {
    CheckDlgButton(dialog, id, IsDlgButtonChecked(dialog, id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    Click(dialog, id);
  }
  // Selecting an entry from code does not raise CBN_SELCHANGE, so it is sent afterwards. The text
  // must match an entry, with its leading spaces where it has them (" None", "  NONE "). When it
  // is not found the helper returns before notifying, and the test itself continues.
  static void Choose(HWND dialog, int id, const char* text) {
    HWND combo = GetDlgItem(dialog, id);
    ASSERT_GE(ComboBoxSelectString(combo, text), 0) << text;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  }
  static bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
  static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

  // gtest builds a new fixture for each test, so each one gets its own data scope. That is why the
  // tests can all use form IDs from 0x900 up and the same file name.
  DataFolderScope m_data;
};

// One row for each package type. A resource of 0 stands for a type page without a dialog template,
// which is the case for Cast Magic.
struct TypePageCase {
  int8_t type;
  int resource;
  const char* title;
};

}  // namespace

TEST(QRNPackageEditor, EachTypeHasItsPageTemplate) {
  // The table covers types 0 to 19 without a gap. Several types share a template: 5 and 12 use
  // 3299, 0 and 17 use 3315, 18 and 19 use 3358. Therefore a template number alone does not tell
  // the type, while the title does, apart from the two named "Find".
  const TypePageCase cases[] = {
      {0, 3315, "Find"},      {1, 3302, "Follow"},     {2, 3307, "Escort"},        {3, 3306, "Eat"},
      {4, 3298, "Sleep"},     {5, 3299, "Wander"},     {6, 3297, "Travel"},        {7, 3304, "Accompany"},
      {8, 3313, "Use Item At"}, {9, 3329, "Ambush"},   {10, 3303, "Flee not Combat"}, {11, 0, "Cast Magic"},
      {12, 3299, "SandBox"},  {13, 3300, "Patrol"},    {14, 3301, "Guard"},        {15, 3305, "Dialogue"},
      {16, 3314, "Use Weapon"}, {17, 3315, "Find"},    {18, 3358, "组件"},          {19, 3358, "Package Template"},
  };
  // The lookup has two steps, type to page and page to resource, so a wrong entry in either one
  // fails here. SCOPED_TRACE puts the type number into the failure message, since all rows share
  // the same lines.
  for (const TypePageCase& row : cases) {
    SCOPED_TRACE(int(row.type));
    EXPECT_EQ(Editor::GetPageResource(Editor::GetTypePage(row.type)), row.resource);
    EXPECT_STREQ(QRNPackage::GetTypeName(row.type), row.title);
  }
  // The reverse lookup, from resource to page. An unknown resource gives -1, and so does type 20,
  // the first one past the table.
  EXPECT_EQ(Editor::FindPageByResource(3318), Editor::kFlagsPage);
  EXPECT_EQ(Editor::FindPageByResource(263), Editor::kConditionsPage);
  EXPECT_EQ(Editor::FindPageByResource(999), -1);
  EXPECT_EQ(Editor::GetTypePage(20), -1);
}

TEST_F(PackageDialogTest, TheTabsFollowTheTypeAtOpeningAndAfterATypeChange) {
  FixtureBuilder b(false);
  // A Sleep package (type 4) with a duration of 480 minutes and a Package Template (type 19)
  // without one: the first has schedule, event and idle tabs, the second does not.
  Load(PackageRecord(b, 0x900, "SleepPack", 4, 0, 480) + PackageRecord(b, 0x901, "TemplatePack", 19, 0, 0));
  HWND dialog = Open(Package(0x900));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(TabTitles(dialog), (std::vector<std::string>{"Sleep", "标记", "条件", "时间表", "开始/结束/更改", "空闲"}));
  // The dialog opens on its first tab, the type's own page, which for Sleep is page 11.
  EXPECT_EQ(Editor::GetShownPage(dialog), 11);
  // The type list shows the package's own type beside the two it can change to.
  HWND types = GetDlgItem(dialog, Editor::kTypeCombo);
  // CB_GETCURSEL gives an index, so the text has to be fetched in a second message. The count of
  // three below is Sleep plus the two types it can be changed to.
  const int selected = int(SendMessageA(types, CB_GETCURSEL, 0, 0));
  char shown[64] = {};
  SendMessageA(types, CB_GETLBTEXT, WPARAM(selected), reinterpret_cast<LPARAM>(shown));
  EXPECT_STREQ(shown, "Sleep");
  EXPECT_EQ(SendMessageA(types, CB_GETCOUNT, 0, 0), 3);
  QRNDialog::CloseAllFormDialogs();

  dialog = Open(Package(0x901));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(TabTitles(dialog), (std::vector<std::string>{"Package Template", "标记", "条件"}));
  Choose(dialog, Editor::kTypeCombo, "组件");
  // The tab order depends on how the type was reached. At opening the flags tab (标记) stands before
  // the conditions tab (条件); after this change it stands behind it. Changing back to the template
  // type leaves the two tabs checked below, without the flags tab that the same type had at
  // opening.
  EXPECT_EQ(TabTitles(dialog),
            (std::vector<std::string>{"组件", "条件", "标记", "时间表", "开始/结束/更改", "空闲"}));
  EXPECT_EQ(Editor::GetShownPage(dialog), Editor::kCustomPage);
  Choose(dialog, Editor::kTypeCombo, "Package Template");
  EXPECT_EQ(TabTitles(dialog), (std::vector<std::string>{"Package Template", "条件"}));
}

TEST_F(PackageDialogTest, CastMagicReportsItsMissingPageOnceAndTheOtherTabsWork) {
  FixtureBuilder b(false);
  Load(PackageRecord(b, 0x900, "CastPack", 11, 0, 60));
  // The capture has to exist before the dialog is opened, because the report is made while the
  // first tab is being created.
  ReportCapture capture;
  HWND dialog = Open(Package(0x900));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(capture.Count("Failed to create tab window."), 1);
  // With no page created for the first tab, no page counts as shown and the result is -1. The
  // dialog itself is still there, and the other tabs can be selected.
  EXPECT_EQ(Editor::GetShownPage(dialog), -1);
  // Tabs are chosen by index here: 0 is the type page that could not be made, 1 the flags, 2 the
  // conditions, 3 the schedule.
  SelectTab(dialog, 1);
  EXPECT_EQ(Editor::GetShownPage(dialog), Editor::kFlagsPage);
  SelectTab(dialog, 3);
  EXPECT_EQ(Editor::GetShownPage(dialog), Editor::kSchedulePage);
  // The count is still 1, so moving between the other tabs did not try to create the missing page
  // again.
  EXPECT_EQ(capture.Count("Failed to create tab window."), 1);
}

TEST_F(PackageDialogTest, EachFlagBoxShowsAndStoresItsBit) {
  // Pairs of control ID and bit number, not mask: box 3400 with 2 stands for the value 1 << 2 = 4.
  // The rows are independent, and their order does not matter.
  const std::pair<int, uint32_t> boxes[] = {{3400, 2},  {3402, 10}, {3403, 13}, {3404, 17}, {3405, 18},
                                            {3410, 21}, {3407, 20}, {3409, 23}, {3408, 27}, {3418, 29},
                                            {5731, 3},  {2018, 6},  {2020, 7}};
  // Bits 0 to 7 and bit 9. Bit 8 has no box on the page; the next test covers what becomes of it.
  const std::pair<int, uint32_t> interrupts[] = {{3411, 0}, {3412, 1}, {3413, 2}, {3009, 3}, {3414, 4},
                                                 {3415, 5}, {3416, 6}, {3417, 7}, {5744, 9}};
  FixtureBuilder b(false);
  // Flags and interrupts both start at 0, so a single box must produce exactly its own bit and any
  // stray bit fails the comparison. The duration matters too: on a Sleep package without one, must
  // complete (bit 2, the first row) is greyed and could not be tested.
  Load(PackageRecord(b, 0x900, "SleepPack", 4, 0, 480, 0));
  QRNPackage* package = Package(0x900);
  // Each row makes a full round: set the box, confirm, reopen to see it shown as set, clear it,
  // confirm. As the flags are back at 0 afterwards, the next row starts from the same state.
  // Reopening matters because it shows that the box is filled from the package and not left over
  // from the click.
  for (const auto& [box, bit] : boxes) {
    SCOPED_TRACE(box);
    HWND dialog = Open(package);
    SelectPage(dialog, Editor::kFlagsPage);
    EXPECT_FALSE(Checked(dialog, box));
    Toggle(dialog, box);
    Click(dialog, IDOK);
    EXPECT_EQ(package->GetPackageFlags(), 1u << bit);
    dialog = Open(package);
    SelectPage(dialog, Editor::kFlagsPage);
    EXPECT_TRUE(Checked(dialog, box));
    Toggle(dialog, box);
    Click(dialog, IDOK);
    EXPECT_EQ(package->GetPackageFlags(), 0u);
  }
  for (const auto& [box, bit] : interrupts) {
    SCOPED_TRACE(box);
    HWND dialog = Open(package);
    SelectPage(dialog, Editor::kFlagsPage);
    Toggle(dialog, box);
    Click(dialog, IDOK);
    EXPECT_EQ(package->GetInterruptFlags(), 1u << bit);
    dialog = Open(package);
    SelectPage(dialog, Editor::kFlagsPage);
    EXPECT_TRUE(Checked(dialog, box));
    Toggle(dialog, box);
    Click(dialog, IDOK);
    EXPECT_EQ(package->GetInterruptFlags(), 0u);
  }
}

TEST_F(PackageDialogTest, InterruptButtonsSetAndClearAllAndTheBitWithoutABoxKeepsItsValue) {
  FixtureBuilder b(false);
  // Interrupts start with bit 8 alone (0x0100), the one the page cannot show. Its survival can
  // then be read directly from the stored value.
  Load(PackageRecord(b, 0x900, "SleepPack", 4, 0, 480, 0x0100));
  QRNPackage* package = Package(0x900);
  HWND dialog = Open(package);
  SelectPage(dialog, Editor::kFlagsPage);
  Click(dialog, 3403);  // a read-back of the page leaves bit 8 as loaded
  Click(dialog, IDOK);
  EXPECT_EQ(package->GetInterruptFlags(), 0x0100);
  dialog = Open(package);
  SelectPage(dialog, Editor::kFlagsPage);
  // The button works on the whole 16-bit word and not only on the boxes. The nine boxes cover
  // 0x02FF, so the expected 0xFFFF includes 0xFD00 that no box stands for. Clearing is just as
  // complete and takes bit 8 with it.
  Click(dialog, Editor::kSetInterruptsButton);
  EXPECT_TRUE(Checked(dialog, 3411));
  EXPECT_TRUE(Checked(dialog, 5744));
  Click(dialog, IDOK);
  EXPECT_EQ(package->GetInterruptFlags(), 0xFFFF);
  dialog = Open(package);
  SelectPage(dialog, Editor::kFlagsPage);
  Click(dialog, Editor::kClearInterruptsButton);
  EXPECT_FALSE(Checked(dialog, 3411));
  Click(dialog, IDOK);
  EXPECT_EQ(package->GetInterruptFlags(), 0);
}

TEST_F(PackageDialogTest, FastWalkStoresThreeAndChecksThePreferredSpeedBox) {
  FixtureBuilder b(false);
  Load(PackageRecord(b, 0x900, "SleepPack", 4, 0, 480));
  QRNPackage* package = Package(0x900);
  HWND dialog = Open(package);
  SelectPage(dialog, Editor::kFlagsPage);
  HWND speeds = GetDlgItem(dialog, Editor::kSpeedCombo);
  ASSERT_EQ(SendMessageA(speeds, CB_GETCOUNT, 0, 0), 4);
  char text[32] = {};
  // The position in the list is not the stored value: "Fast Walk" is entry 1 but is stored as 3.
  // Code that reads this combo needs a mapping, not the selection index.
  SendMessageA(speeds, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Fast Walk");
  Choose(dialog, Editor::kSpeedCombo, "Fast Walk");
  // Choosing a speed also ticks the preferred speed box, which is bit 13 of the package flags. The
  // package was loaded with flags 0, so the bit found below can only come from this choice.
  EXPECT_TRUE(Checked(dialog, Editor::kPreferredSpeedBox));
  Click(dialog, IDOK);
  EXPECT_EQ(package->GetPreferredSpeed(), 3);
  EXPECT_NE(package->GetPackageFlags() & (1u << 13), 0u);
}

TEST_F(PackageDialogTest, MustCompleteWaitsForADurationOnASleepPackage) {
  FixtureBuilder b(false);
  // The record carries the must-complete flag together with a duration of 0, a pair that the
  // dialog does not show as set: the box comes up greyed and unchecked in spite of the loaded bit.
  Load(PackageRecord(b, 0x900, "SleepPack", 4, QRNPackage::kFlagMustComplete, 0));
  QRNPackage* package = Package(0x900);
  HWND dialog = Open(package);
  SelectPage(dialog, Editor::kFlagsPage);
  EXPECT_FALSE(Enabled(dialog, Editor::kMustCompleteBox));
  EXPECT_FALSE(Checked(dialog, Editor::kMustCompleteBox));
  SelectPage(dialog, Editor::kSchedulePage);
  SetDlgItemTextA(dialog, 1524, "0.5");
  // Setting the text from code moves no focus, so the EN_KILLFOCUS that makes the dialog take over
  // the duration is sent by hand. 0.5 hours become 0.5 * 60 = 30 minutes.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1524, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1524)));
  // Going back to the flags page evaluates the duration again and enables the box. It comes back
  // unchecked, since the toggle below ends with the flag set; the loaded bit does not return by
  // itself.
  SelectPage(dialog, Editor::kFlagsPage);
  EXPECT_TRUE(Enabled(dialog, Editor::kMustCompleteBox));
  Toggle(dialog, Editor::kMustCompleteBox);
  Click(dialog, IDOK);
  EXPECT_EQ(package->GetSchedule().m_duration, 30);
  EXPECT_NE(package->GetPackageFlags() & QRNPackage::kFlagMustComplete, 0u);
}

// One box of a type page and the type flags expected after it is checked. An inverted box stands
// for a cleared bit, so checking it takes the bit away.
struct TypeBoxCase {
  int8_t type;
  int control;
  uint16_t typeFlags;  // after checking the box
  bool inverted;
};

TEST_F(PackageDialogTest, TypePageBoxesShowAndStoreTheirTypeFlags) {
  // Inverted rows start from 0x3F and lose one bit: box 2637 gives 0x3F without 0x01 = 0x3E, and
  // box 1011 gives 0x3F without 0x20 = 0x1F. The other rows start from 0 and gain one, so box 2695
  // gives 0x2.
  const TypeBoxCase cases[] = {
      {5, 2637, 0x3E, true}, {5, 2638, 0x3D, true},  {5, 2639, 0x3B, true}, {5, 1009, 0x37, true},
      {5, 1010, 0x2F, true}, {5, 1011, 0x1F, true},  {12, 2637, 0x3E, true}, {8, 2695, 0x2, false},
      {8, 2707, 0x1, false}, {9, 5083, 0x1, false},
  };
  FixtureBuilder b(false);
  std::string records;
  // The row index is added to the form ID, so the ten rows become packages 0x900 to 0x909 and the
  // second loop finds each one by the same sum. The 0xFFFF repeats the default interrupts only to
  // reach the type flags argument behind it.
  for (uint32_t i = 0; i < std::size(cases); ++i) {
    records += PackageRecord(b, 0x900 + i, "TypePack" + std::to_string(i), cases[i].type, 0, 60, 0xFFFF,
                             cases[i].inverted ? 0x3F : 0);
  }
  Load(records);
  for (uint32_t i = 0; i < std::size(cases); ++i) {
    const TypeBoxCase& row = cases[i];
    SCOPED_TRACE(row.control);
    QRNPackage* package = Package(0x900 + i);
    ASSERT_NE(package, nullptr);
    HWND dialog = Open(package);
    // Unchecked at the start in both kinds of row: an inverted box is empty while its bit is set,
    // a plain one while its bit is clear.
    EXPECT_FALSE(Checked(dialog, row.control));
    Toggle(dialog, row.control);
    Click(dialog, IDOK);
    EXPECT_EQ(package->GetTypeFlags(), row.typeFlags);
  }
}

TEST_F(PackageDialogTest, TheGuardPageInvertsWarnAttackAndSetsItsRadios) {
  FixtureBuilder b(false);
  // Package flag 28 is set in the record while box 4033 is expected to be empty, so the box shows
  // the opposite of the flag. The type flags are 0, which selects the radios 2719 and 1033.
  Load(PackageRecord(b, 0x900, "GuardPack", 14, 1u << 28, 60));
  QRNPackage* package = Package(0x900);
  HWND dialog = Open(package);
  EXPECT_FALSE(Checked(dialog, 4033));
  EXPECT_TRUE(Checked(dialog, 2719));
  EXPECT_TRUE(Checked(dialog, 1033));
  EXPECT_TRUE(Enabled(dialog, 1982));
  Toggle(dialog, 4033);
  // CheckDlgButton changes one control and leaves the rest of its radio group alone, so the old
  // radio is cleared and the new one set by hand before the click is announced. Otherwise both
  // would read as checked.
  CheckDlgButton(dialog, 2719, BST_UNCHECKED);
  CheckDlgButton(dialog, 2675, BST_CHECKED);
  Click(dialog, 2675);
  EXPECT_FALSE(Enabled(dialog, 1982));
  CheckDlgButton(dialog, 1033, BST_UNCHECKED);
  CheckDlgButton(dialog, 1034, BST_CHECKED);
  Click(dialog, 1034);
  Click(dialog, IDOK);
  EXPECT_EQ(package->GetPackageFlags() & (1u << 28), 0u);
  // The two radio choices together turn the type flags from 0 to 0x6, bits 1 and 2. The
  // warn-attack box has no share in this, as it is stored in the package flags.
  EXPECT_EQ(package->GetTypeFlags(), 0x6);
}

TEST_F(PackageDialogTest, SearchFlagsFollowTheSearchLocation) {
  FixtureBuilder b(false);
  // Type flags 0x0300 are two search bits, which the boxes 2693 and 2694 show once there is a
  // search location. Box 2718 stands for the next bit, 0x0400.
  Load(PackageRecord(b, 0x900, "FindPack", 0, 0, 60, 0xFFFF, 0x0300));
  QRNPackage* package = Package(0x900);
  HWND dialog = Open(package);
  // Without a location there is no search location: the boxes are off and greyed.
  EXPECT_FALSE(Enabled(dialog, 2693));
  EXPECT_FALSE(Checked(dialog, 2694));
  // Ticking the location box creates a location in the working copy. That brings the search boxes
  // to life with the loaded bits, so being greyed before had not cost the package its flags.
  Toggle(dialog, Editor::kLocationBox);
  auto* copy = dynamic_cast<QRNPackage*>(QRNDialog::GetLocalCopyForm(dialog));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->GetLocation(), nullptr);
  EXPECT_EQ(package->GetLocation(), nullptr);  // the dialog edits a working copy
  EXPECT_TRUE(Enabled(dialog, 2693));
  EXPECT_TRUE(Checked(dialog, 2693));
  EXPECT_TRUE(Checked(dialog, 2694));
  EXPECT_FALSE(Checked(dialog, 2718));
  // Called directly to show both states without building a target. The greyed state touches the
  // boxes only: after the call with false, toggling 2718 alone gives 0x0300 + 0x0400 = 0x0700, so
  // the two earlier bits were kept in the copy.
  Editor::ShowSearchFlags(copy, dialog, true);  // an object target
  EXPECT_FALSE(Enabled(dialog, 2694));
  EXPECT_FALSE(Checked(dialog, 2694));
  Editor::ShowSearchFlags(copy, dialog, false);
  Toggle(dialog, 2718);
  Click(dialog, IDOK);
  EXPECT_EQ(package->GetTypeFlags(), 0x0700);
  ASSERT_NE(package->GetLocation(), nullptr);
}

TEST_F(PackageDialogTest, TheSchedulePageListsTheMonthsDaysAndRepairsTheDuration) {
  FixtureBuilder b(false);
  Load(PackageRecord(b, 0x900, "SleepPack", 4, 0, 480));
  QRNPackage* package = Package(0x900);
  package->GetSchedule().m_date = 30;
  HWND dialog = Open(package);
  SelectPage(dialog, Editor::kSchedulePage);
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, 1974), CB_GETCOUNT, 0, 0), 12);
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, 1973), CB_GETCOUNT, 0, 0), 17);
  // 32 entries are "-Any-" and the days 1 to 31. No month is chosen yet, so the list is at its
  // longest and the date 30 set above fits into it.
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, 1998), CB_GETCOUNT, 0, 0), 32);
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, 5386), CB_GETCOUNT, 0, 0), 13);
  EXPECT_FALSE(Enabled(dialog, 5386));  // the hour is "-Any-"
  char text[32] = {};
  GetDlgItemTextA(dialog, 1524, text, int(sizeof text));
  EXPECT_STREQ(text, "8.0000");
  Choose(dialog, 1973, "February");
  // February shortens the list to "-Any-" and 28 days, 29 entries. The date 30 has no entry any
  // more and falls back to index 0, which is stored as date 0 further down.
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, 1998), CB_GETCOUNT, 0, 0), 29);
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, 1998), CB_GETCURSEL, 0, 0), 0);  // 30 is gone: "-Any-"
  // The minute list follows the hour: it becomes available only when a definite hour replaces
  // "-Any-", so the hour has to be chosen first.
  Choose(dialog, 1035, "7");
  EXPECT_TRUE(Enabled(dialog, 5386));
  Choose(dialog, 5386, "15");
  // 0.1 hours are 6 minutes, too short for the schedule. On leaving the field the text is
  // corrected at once to 0.2500, and the stored duration is 0.25 * 60 = 15 minutes.
  SetDlgItemTextA(dialog, 1524, "0.1");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1524, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1524)));
  GetDlgItemTextA(dialog, 1524, text, int(sizeof text));
  EXPECT_STREQ(text, "0.2500");
  Click(dialog, IDOK);
  const PackageSchedule& schedule = package->GetSchedule();
  // Months are stored from 0, so February is 1, whereas hour and minute are stored as they are
  // shown.
  EXPECT_EQ(schedule.m_month, 1);
  EXPECT_EQ(schedule.m_date, 0);
  EXPECT_EQ(schedule.m_hour, 7);
  EXPECT_EQ(schedule.m_minute, 15);
  EXPECT_EQ(schedule.m_duration, 15);
  // The conversion on its own. Zero stays 0, which means no duration, and is not raised to a
  // quarter of an hour; negative hours also give 0; 1.5 hours give 90 minutes.
  EXPECT_EQ(PackageSchedule::DurationFromHours(0.0), 0);
  EXPECT_EQ(PackageSchedule::DurationFromHours(-3.0), 0);
  EXPECT_EQ(PackageSchedule::DurationFromHours(1.5), 90);
}

TEST_F(PackageDialogTest, CancelLeavesThePackageAsItWas) {
  FixtureBuilder b(false);
  Load(PackageRecord(b, 0x900, "SleepPack", 4, 0, 480));
  QRNPackage* package = Package(0x900);
  HWND dialog = Open(package);
  SelectPage(dialog, Editor::kFlagsPage);
  Toggle(dialog, 3404);
  // Two kinds of edit are made before cancelling, a box on a page and the override combo, so that
  // both ways of storing are checked. The second half chooses the same entry without selecting a
  // page first and confirms it, which proves that the choice does take effect: "Combat" is stored
  // as 4.
  Choose(dialog, Editor::kInterruptOverrideCombo, "Combat");
  Click(dialog, IDCANCEL);
  EXPECT_EQ(package->GetPackageFlags(), 0u);
  EXPECT_EQ(package->GetInterruptOverride(), 0);
  dialog = Open(package);
  Choose(dialog, Editor::kInterruptOverrideCombo, "Combat");
  Click(dialog, IDOK);
  EXPECT_EQ(package->GetInterruptOverride(), 4);
}

TEST_F(PackageDialogTest, TheTypeDataPagesShowTheirValuesAndUseWeaponRepairsItsCounts) {
  FixtureBuilder b(false);
  // 24 bytes: six single bytes, three 16-bit numbers and three 32-bit words, the first two holding
  // floats. Bits hands over the bit pattern of a float, since the builder writes integers. The 2.0
  // is the upper interval that must come through the edits below unchanged.
  const std::string pkw3 = b.Sub().Raw(std::string{0, 0, 1, 1, 0, 0}).U16(3).U16(1).U16(6)
                               .U32(FixtureBuilder::Bits(1.0f)).U32(FixtureBuilder::Bits(2.0f)).U32(0).Get();
  Load(PackageRecord(b, 0x900, "FollowPack", 1, 0, 60, 0xFFFF, 0, b.Sub().Chunk("PKFD", b.Sub().U32(FixtureBuilder::Bits(256.5f)).Get()).Get()) +
       PackageRecord(b, 0x901, "ShootPack", 16, 0, 60, 0xFFFF, 0, b.Sub().Chunk("PKW3", pkw3).Get()) +
       PackageRecord(b, 0x902, "PatrolPack", 13, 0, 60, 0xFFFF, 0, b.Sub().Chunk("PKPT", std::string{0, 0}).Get()));
  char text[32] = {};
  HWND dialog = Open(Package(0x900));
  GetDlgItemTextA(dialog, 2684, text, int(sizeof text));
  EXPECT_STREQ(text, "256.5000");
  SetDlgItemTextA(dialog, 2684, "12.25");
  // No EN_KILLFOCUS is sent for the distance: OK reads the fields of the shown page itself.
  Click(dialog, IDOK);
  auto* follow = dynamic_cast<QRNFollowPackageData*>(Package(0x900)->GetTypeData());
  ASSERT_NE(follow, nullptr);
  EXPECT_FLOAT_EQ(follow->GetDistance(), 12.25f);

  QRNPackage* shooter = Package(0x901);
  dialog = Open(shooter);
  EXPECT_TRUE(Checked(dialog, 2670));    // automatic fire
  EXPECT_FALSE(Enabled(dialog, 2619));   // the volley fields wait for volley mode
  EXPECT_TRUE(Enabled(dialog, 2647));    // a burst count without repeat fire
  // The radio pair is switched by hand, then the click lets the dialog enable the fields that
  // belong to volley mode.
  CheckDlgButton(dialog, 2670, BST_UNCHECKED);
  CheckDlgButton(dialog, 2671, BST_CHECKED);
  Click(dialog, 2671);
  EXPECT_TRUE(Enabled(dialog, 2619));
  SetDlgItemTextA(dialog, 2647, "0");
  SetDlgItemTextA(dialog, 2619, "-2");
  // One field losing focus repairs the whole page. The notice comes from 2619, yet the burst count
  // in 2647 is corrected from 0 to 1 along with the interval, which goes from -2 to 0.00.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(2619, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 2619)));
  GetDlgItemTextA(dialog, 2647, text, int(sizeof text));
  EXPECT_STREQ(text, "1");
  GetDlgItemTextA(dialog, 2619, text, int(sizeof text));
  EXPECT_STREQ(text, "0.00");
  Click(dialog, IDOK);
  auto* weapon = dynamic_cast<QRNUseWeaponPackageData*>(shooter->GetTypeData());
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(weapon->m_fireMode, 1);
  EXPECT_EQ(weapon->m_burstCount, 1);
  // The lower interval takes the repaired 0 in place of the loaded 1.0, and the upper one keeps
  // its loaded 2.0.
  EXPECT_EQ(weapon->m_intervalMin, 0.0f);
  EXPECT_EQ(weapon->m_intervalMax, 2.0f);

  QRNPackage* patrol = Package(0x902);
  dialog = Open(patrol);
  EXPECT_FALSE(Checked(dialog, 2640));
  Toggle(dialog, 2640);
  Click(dialog, IDOK);
  dialog = Open(patrol);
  EXPECT_TRUE(Checked(dialog, 2640));
}

// The custom data page of a template: its value's name, type and public
// flag and its one-procedure tree; a package built from it shows the
// template's tree greyed.
TEST_F(PackageDialogTest, TheCustomPageListsTheDataValuesAndShowsTheTree) {
  FixtureBuilder b(false);
  const auto custom = [&b](uint32_t templateID) {
    // Text chunks carry their terminating zero, hence the explicit lengths: "Bool" is written with
    // 5 bytes. Single-byte chunks are made as a string of one character for the same reason, as a
    // literal "\0" would come out empty.
    std::string data = b.Sub().Chunk("PKCU", b.Sub().U32(1).U32(templateID).U32(0).Get())
                           .Chunk("ANAM", std::string("Bool", 5)).Chunk("CNAM", std::string(1, '\1'))
                           .Chunk("UNAM", std::string(1, '\0')).Chunk("XNAM", std::string(1, '\1')).Get();
    // A package built from a template writes its values only. The tree is added for an ID of 0,
    // that is for the template itself, and a built package shows the one it finds through its
    // parent.
    if (templateID != 0) return data;
    // The order of these chunks carries meaning, because an ID can occur twice: the first PNAM is
    // the name "Done", the last one a 32-bit number, and the ANAM here names a tree item where the
    // earlier one named a value type.
    return data + b.Sub().Chunk("ANAM", std::string("Procedure", 10)).Chunk("CITC", std::string(4, '\0'))
                      .Chunk("PNAM", std::string("Done", 5)).Chunk("FNAM", std::string(4, '\0'))
                      .Chunk("UNAM", std::string(1, '\0')).Chunk("BNAM", std::string("Sit", 4))
                      .Chunk("PNAM", b.Sub().U32(1).Get()).Get();
  };
  Load(PackageRecord(b, 0x900, "SitTemplate", 19, 0, 0, 0xFFFF, 0, custom(0)) +
       PackageRecord(b, 0x901, "SitBuilt", 18, 0, 0, 0xFFFF, 0, custom(0x900)));
  // Runs after all records are loaded, because the built package refers to its template by form
  // ID. The template comes first, so it is set up when the built package is initialised.
  for (QRNForm* form : {QRNForm::LookupByID(0x900), QRNForm::LookupByID(0x901)}) form->InitItem();
  HWND dialog = Open(Package(0x900));
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(Editor::GetShownPage(dialog), Editor::kCustomPage);
  HWND list = GetDlgItem(dialog, 5305);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  char text[64] = {};
  // Always reads row 0, the only row, as the row is the zero passed in the message's WPARAM.
  const auto cell = [&](int column) {
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = int(sizeof text);
    SendMessageA(list, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item));
    return std::string(text);
  };
  EXPECT_EQ(cell(0), "Sit");
  EXPECT_EQ(cell(1), "Bool");
  EXPECT_EQ(cell(3), "Y");
  HWND tree = GetDlgItem(dialog, 5306);
  EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 1);
  EXPECT_TRUE(Enabled(dialog, 5306));
  Click(dialog, IDCANCEL);

  dialog = Open(Package(0x901));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, 5306), TVM_GETCOUNT, 0, 0), 1);
  EXPECT_FALSE(Enabled(dialog, 5306));
}

// Patrol points follow the linked references from the location's reference;
// a ring lists each reference once, then "...".
TEST_F(PackageDialogTest, PatrolPointsInARingShowEachReferenceOnceThenDots) {
  FixtureBuilder b(false);
  Load(PackageRecord(b, 0x900, "PatrolPack", 13, 0, 60, 0xFFFF, 0, b.Sub().Chunk("PKPT", std::string{0, 0}).Get()));
  std::vector<QRNObjectREFR*> references;
  // These references are made in memory and are not part of the loaded file, so the test has to
  // release them itself at the end.
  for (uint32_t index = 0; index < 3; ++index) {
    auto* reference = new QRNObjectREFR;
    reference->SetFormID(0xA00 + index, false);
    reference->SetEditorID(("PatrolMarker" + std::to_string(index)).c_str());
    references.push_back(reference);
  }
  // A second loop, because the first reference links to one that is created after it. The
  // remainder closes the ring: 0 to 1, 1 to 2, and (2 + 1) % 3 = 0 leads back to the start.
  for (size_t index = 0; index < references.size(); ++index) {
    references[index]->GetExtraDataList().SetLinkedRef(references[(index + 1) % references.size()], nullptr);
  }
  PackageLocation location;
  location.SetKind(PackageLocation::kNearReference);
  location.SetReference(references[0]);
  QRNPackage* patrol = Package(0x900);
  patrol->SetLocation(&location);
  HWND dialog = Open(patrol);
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, Editor::kPatrolPointList);
  // Three references and the closing "..." row. Without an end at the first repeated reference,
  // following the links would not stop.
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 4);
  const auto cell = [list](int row, int column) {
    char text[64] = {};
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = int(sizeof text);
    SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
    return std::string(text);
  };
  EXPECT_EQ(cell(0, 0), "PatrolMarker0");
  EXPECT_EQ(cell(0, 1), "00000A00");
  EXPECT_EQ(cell(0, 2), "--");
  EXPECT_EQ(cell(2, 0), "PatrolMarker2");
  EXPECT_EQ(cell(3, 0), "...");
  Click(dialog, IDCANCEL);
  // The order of cleaning up matters. First the package lets go of its location, then each
  // reference drops its link and its editor ID, and only then is it released, so neither the
  // package nor the reference itself still holds such an entry at that point.
  patrol->SetLocation(nullptr);
  for (QRNObjectREFR* reference : references) {
    reference->GetExtraDataList().SetLinkedRef(nullptr, nullptr);
    reference->SetEditorID("");
    QRNObjectREFR::Release(reference);
  }
}

namespace {

// Stands in for a message box: it notes the caption in the vector passed as context and answers
// OK, so the test does not wait for a user and can compare the captions in order.
int RecordBoxCaption(HWND, LPCSTR, LPCSTR caption, UINT, void* context) {
  static_cast<std::vector<std::string>*>(context)->emplace_back(caption);
  return IDOK;
}

// The one template value "Sit" (Bool, public) and a Done procedure; a built package names the template.
std::string CustomData(FixtureBuilder& b, uint32_t templateID) {
  std::string data = b.Sub().Chunk("PKCU", b.Sub().U32(1).U32(templateID).U32(0).Get())
                         .Chunk("ANAM", std::string("Bool", 5)).Chunk("CNAM", std::string(1, '\1'))
                         .Chunk("UNAM", std::string(1, '\0')).Chunk("XNAM", std::string(1, '\1')).Get();
  if (templateID != 0) return data;
  return data + b.Sub().Chunk("ANAM", std::string("Procedure", 10)).Chunk("CITC", std::string(4, '\0'))
                    .Chunk("PNAM", std::string("Done", 5)).Chunk("FNAM", std::string(4, '\0'))
                    .Chunk("UNAM", std::string(1, '\0')).Chunk("BNAM", std::string("Sit", 4))
                    .Chunk("PNAM", b.Sub().U32(1).Get()).Get();
}

// Reads one cell of any list view on the dialog. The buffer is cleared first, so an empty cell
// gives an empty string; longer text is cut at 63 bytes.
std::string Cell(HWND list, int row, int column) {
  char text[64] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = int(sizeof text);
  SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

// Works for combo boxes as well as for edits, labels and buttons: a combo gives the text of its
// selected entry, which is how the tests read a choice back.
std::string Text(HWND dialog, int id) {
  char text[64] = {};
  GetDlgItemTextA(dialog, id, text, int(sizeof text));
  return text;
}

}  // namespace

TEST_F(PackageDialogTest, TheCustomPageEditsRetypesAddsAndDeletesDataValues) {
  FixtureBuilder b(false);
  Load(PackageRecord(b, 0x900, "SitTemplate", 19, 0, 0, 0xFFFF, 0, CustomData(b, 0)));
  QRNPackage* package = Package(0x900);
  package->InitItem();
  // The Done procedure's first parameter uses "Sit", so it can be neither retyped nor deleted.
  auto* item = dynamic_cast<VLTProcedureTreeProcedure*>(package->GetCustomData()->GetOwnTree());
  ASSERT_NE(item, nullptr);
  auto* procedure = dynamic_cast<VLTProcedureBase*>(item->GetProcedure());
  ASSERT_NE(procedure, nullptr);
  procedure->SetParameter(0, uint8_t(0));
  std::vector<std::string> boxes;
  // The hook points at a local vector, so it has to be removed before the test ends, as is done
  // after the OK click below.
  Win32SetMessageBoxHook(RecordBoxCaption, &boxes);

  HWND dialog = Open(package);
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, CustomPackageDataPage::kDataList);
  ListViewSelectItem(list, 0, false);
  EXPECT_EQ(Text(dialog, 5501), "Sit");
  EXPECT_TRUE(Checked(dialog, 5314));
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, 5314)));
  // The value area swaps its control by type: the check box 5314 is for a Bool, the edit 5502 for
  // a number. Both exist all the time, so visibility is what has to be checked.
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 5502)));
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, 2249)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 2062)));  // templates have no template

  // The change is refused because the value is in use. The combo goes back to "Bool" and a message
  // box appears, whose caption is compared below with that of the refused deletion.
  Choose(dialog, 5308, "Int");
  EXPECT_EQ(Text(dialog, 5308), "Bool");
  SendMessageA(dialog, WM_COMMAND, CustomPackageDataPage::kDeleteCommand, 0);
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Can't change type.", "Can't delete."}));

  // A new value: "<none>" of type SingleRef, then a Float of 2.5 moved to the top.
  SendMessageA(dialog, WM_COMMAND, CustomPackageDataPage::kNewValueCommand, 0);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(Cell(list, 1, 0), "<none>");
  EXPECT_EQ(Cell(list, 1, 1), "SingleRef");
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, 2710)));
  // Retyping the unused value replaces its type in place: it keeps its row and its name.
  Choose(dialog, 5308, "Float");
  EXPECT_EQ(Cell(list, 1, 1), "Float");
  EXPECT_EQ(Cell(list, 1, 0), "<none>");
  SetDlgItemTextA(dialog, 5502, "2.5");
  // Setting the text alone would not update the list here, so EN_CHANGE is sent as typing would
  // do. The list shows the float with six decimals.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(5502, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 5502)));
  EXPECT_EQ(Cell(list, 1, 2), "2.500000");
  // The selection moves with the value. The delete that follows therefore hits the Float in row 0
  // and not "Sit", which is in use and would have added a third message box.
  Click(dialog, CustomPackageDataPage::kMoveUpButton);
  EXPECT_EQ(Cell(list, 0, 1), "Float");
  EXPECT_EQ(Cell(list, 1, 0), "Sit");
  // Unused, it deletes and the value controls empty.
  SendMessageA(dialog, WM_COMMAND, CustomPackageDataPage::kDeleteCommand, 0);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(Text(dialog, 5501), "");
  EXPECT_FALSE(Enabled(dialog, 5501));
  EXPECT_EQ(boxes.size(), 2u);

  // Renamed and set to False, then OK: the package holds both.
  ListViewSelectItem(list, 0, false);
  SetDlgItemTextA(dialog, 5501, "Rest");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(5501, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 5501)));
  Toggle(dialog, 5314);
  EXPECT_EQ(Cell(list, 0, 0), "Rest");
  EXPECT_EQ(Cell(list, 0, 2), "False");
  Click(dialog, IDOK);
  Win32SetMessageBoxHook(nullptr, nullptr);
  const QRNCustomPackageData* data = package->GetCustomData();
  ASSERT_EQ(data->GetDataList().GetCount(), 1);
  // Names are not kept with the values. A position gives a unique ID through the data list, and
  // the descriptions give the name for that ID.
  EXPECT_STREQ(data->GetDescriptions()->GetName(data->GetDataList().GetUniqueIDAt(0)), "Rest");
  const auto* value = dynamic_cast<const VLTPackageDataBool*>(data->GetDataList().GetAt(0));
  ASSERT_NE(value, nullptr);
  EXPECT_FALSE(value->GetValue());
}

TEST_F(PackageDialogTest, ABuiltPackageEditsOnlyPublicValuesAndPicksItsTemplate) {
  FixtureBuilder b(false);
  Load(PackageRecord(b, 0x900, "SitTemplate", 19, 0, 0, 0xFFFF, 0, CustomData(b, 0)) +
       PackageRecord(b, 0x901, "SitBuilt", 18, 0, 0, 0xFFFF, 0, CustomData(b, 0x900)));
  for (QRNForm* form : {QRNForm::LookupByID(0x900), QRNForm::LookupByID(0x901)}) form->InitItem();
  HWND dialog = Open(Package(0x901));
  ASSERT_NE(dialog, nullptr);
  HWND combo = GetDlgItem(dialog, CustomPackageDataPage::kTemplateCombo);
  EXPECT_TRUE(IsWindowVisible(combo));
  EXPECT_EQ(Text(dialog, CustomPackageDataPage::kTemplateCombo), "SitTemplate");
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 2);  // " None" and the template
  EXPECT_TRUE(Enabled(dialog, CustomPackageDataPage::kEditTemplateButton));
  // The structure belongs to the template: values of a built package cannot be moved, renamed or
  // retyped. Only the content of a public value can be edited, which is why 5314 is enabled and
  // 5501 is not.
  EXPECT_FALSE(Enabled(dialog, CustomPackageDataPage::kMoveUpButton));
  ListViewSelectItem(GetDlgItem(dialog, CustomPackageDataPage::kDataList), 0, false);
  EXPECT_EQ(Text(dialog, 5501), "Sit");
  EXPECT_FALSE(Enabled(dialog, 5501));
  EXPECT_FALSE(Enabled(dialog, 5308));
  EXPECT_TRUE(Enabled(dialog, 5314));  // public
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 2249)));
  // " None" cuts the link: the values stay and the tree becomes the package's own.
  Choose(dialog, CustomPackageDataPage::kTemplateCombo, " None");
  EXPECT_FALSE(Enabled(dialog, CustomPackageDataPage::kEditTemplateButton));
  EXPECT_TRUE(Enabled(dialog, CustomPackageDataPage::kMoveUpButton));
  EXPECT_TRUE(Enabled(dialog, 5501));
  Click(dialog, IDCANCEL);
  // Read from the loaded package and not from the dialog: the link was cut in the working copy
  // only, and Cancel dropped it.
  EXPECT_NE(Package(0x901)->GetCustomData()->GetTemplateParent(), nullptr);
}

namespace {

// TVM_GETCOUNT counts the items at all levels, so a branch with one procedure below it gives 2.
int TreeCount(HWND dialog) { return int(SendMessageA(GetDlgItem(dialog, 5306), TVM_GETCOUNT, 0, 0)); }

// Selects the tree item of data (the view sends its selection change).
void SelectTreeItem(HWND dialog, const void* data) {
  HWND tree = GetDlgItem(dialog, 5306);
  // The view keeps the address of each procedure tree item as its item data, and that address
  // identifies the row. It has to come from the tree the dialog is editing: an item of the stored
  // package would not be found. As ASSERT_NE only leaves this helper, nothing is selected then.
  HTREEITEM item = TreeViewFindItemByData(tree, const_cast<void*>(data));
  ASSERT_NE(item, nullptr);
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

}  // namespace

TEST_F(PackageDialogTest, TheCustomPageBuildsTheProcedureTree) {
  FixtureBuilder b(false);
  Load(PackageRecord(b, 0x900, "EmptyTemplate", 19, 0, 0, 0xFFFF, 0,
                     b.Sub().Chunk("PKCU", b.Sub().U32(0).U32(0).U32(0).Get()).Get()));
  QRNPackage* package = Package(0x900);
  package->InitItem();
  HWND dialog = Open(package);
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(TreeCount(dialog), 0);
  HWND list = GetDlgItem(dialog, CustomPackageDataPage::kDataList);

  // "新建一个过程" on an empty tree: a Travel procedure at the root, no chooser; its
  // parameters bound to new values (the second Bool takes the first that fits).
  {
    // An empty script: the count of opened dialogs afterwards shows that the command went through
    // without asking.
    ModalDialogScript none({});
    SendMessageA(dialog, WM_COMMAND, 40788, 0);
    EXPECT_EQ(none.Opened(), 0);
  }
  ASSERT_EQ(TreeCount(dialog), 1);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(Cell(list, 0, 0), "Destination");
  EXPECT_EQ(Cell(list, 0, 1), "Location");
  EXPECT_EQ(Cell(list, 1, 0), "RideHorseIfPossible");
  QRNCustomPackageData* data = Package(0x900)->GetCustomData();
  // The dialog edits a working copy: find its tree through the view.
  HWND tree = GetDlgItem(dialog, 5306);
  // Asks the view afresh on each call. The root comes and goes in this test (deleted, created
  // again, changed in kind), so an address kept from an earlier step may no longer be the root.
  const auto rootData = [tree] {
    TVITEMA item{};
    item.mask = TVIF_PARAM;
    item.hItem = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return reinterpret_cast<IProcedureTreeItem*>(item.lParam);
  };
  SelectTreeItem(dialog, rootData());
  EXPECT_EQ(Text(dialog, 5320), "Selected Procedure");
  EXPECT_EQ(Text(dialog, 5317), "Travel");
  // Three parameters but only two values in the data list: the third row shows the same
  // "RideHorseIfPossible" that the second one was bound to.
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, 5307), LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(Cell(GetDlgItem(dialog, 5307), 2, 2), "RideHorseIfPossible");
  // Delete on the tree removes the root.
  NMTVKEYDOWN key{};
  key.hdr = {tree, 5306, UINT(TVN_KEYDOWN)};
  key.wVKey = VK_DELETE;
  SendMessageA(dialog, WM_NOTIFY, 5306, reinterpret_cast<LPARAM>(&key));
  EXPECT_EQ(TreeCount(dialog), 0);

  // A new branch becomes the root; "新建一个过程" under it asks dialog 461.
  SendMessageA(dialog, WM_COMMAND, 40782, 0);
  ASSERT_EQ(TreeCount(dialog), 1);
  SelectTreeItem(dialog, rootData());
  EXPECT_EQ(Text(dialog, 5320), "Selected Branch");
  EXPECT_EQ(Text(dialog, 5315), "Stacked");
  {
    // The script has to be in place before the command is sent, because the chooser is modal and
    // the command does not return until it closes. Selecting "Wander" sends no notice to the
    // chooser, so it is OK that reads the combo.
    ModalDialogScript chooser({[](HWND chooserDialog) {
      HWND combo = GetDlgItem(chooserDialog, 5317);
      EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 30);
      EXPECT_EQ(Text(chooserDialog, 5317), "Travel");
      EXPECT_EQ(IsDlgButtonChecked(chooserDialog, 5711), BST_CHECKED);
      ComboBoxSelectString(combo, "Wander");
      SendMessageA(chooserDialog, WM_COMMAND, IDOK, 0);
    }});
    SendMessageA(dialog, WM_COMMAND, 40788, 0);
    EXPECT_EQ(chooser.Opened(), 1);
  }
  EXPECT_EQ(TreeCount(dialog), 2);
  {
    // Cancelling the chooser adds nothing, so the count stays at 2, the branch and its Wander
    // procedure.
    ModalDialogScript cancel({[](HWND chooserDialog) { SendMessageA(chooserDialog, WM_COMMAND, IDCANCEL, 0); }});
    SelectTreeItem(dialog, rootData());
    SendMessageA(dialog, WM_COMMAND, 40788, 0);
  }
  EXPECT_EQ(TreeCount(dialog), 2);

  // A copied procedure pasted into the branch keeps its parameter bindings.
  auto* root = dynamic_cast<VLTProcedureTreeBranch*>(rootData());
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->GetChildCount(), 1u);
  SelectTreeItem(dialog, root->GetChild(0));
  EXPECT_EQ(Text(dialog, 5317), "Wander");
  // Command 40927 copies the selected item and 40928 pastes below the selected one, so the
  // selection has to move from the procedure to the branch in between. Pasting adds a second child
  // and leaves the first in place.
  SendMessageA(dialog, WM_COMMAND, 40927, 0);
  SelectTreeItem(dialog, root);
  SendMessageA(dialog, WM_COMMAND, 40928, 0);
  ASSERT_EQ(root->GetChildCount(), 2u);
  const auto* first = dynamic_cast<VLTProcedureBase*>(
      dynamic_cast<VLTProcedureTreeProcedure*>(root->GetChild(0))->GetProcedure());
  const auto* second = dynamic_cast<VLTProcedureBase*>(
      dynamic_cast<VLTProcedureTreeProcedure*>(root->GetChild(1))->GetProcedure());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_GT(first->GetParameters().GetSize(), 0u);
  // Compare reports a difference, so false means that the parameters are equal. The size check
  // before it matters, since two empty lists would compare equal too.
  EXPECT_FALSE(first->GetParameters().Compare(second->GetParameters()));

  // The kind combo turns the branch into a Simultaneous one that keeps its children.
  SelectTreeItem(dialog, root);
  Choose(dialog, 5315, "Simultaneous");
  // The root is fetched again after the change of kind and the earlier pointer is not used any
  // further.
  auto* simultaneous = dynamic_cast<VLTProcedureTreeBranch*>(rootData());
  ASSERT_NE(simultaneous, nullptr);
  EXPECT_EQ(std::string(simultaneous->GetName().c_str()), "Simultaneous");
  EXPECT_EQ(simultaneous->GetChildCount(), 2u);
  Click(dialog, IDOK);
  ASSERT_NE(data, nullptr);
  // After OK the tree is read from the stored package once more, which shows that the edited copy
  // was taken over with both children.
  auto* saved = dynamic_cast<VLTProcedureTreeBranch*>(Package(0x900)->GetCustomData()->GetOwnTree());
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->GetChildCount(), 2u);
}

TEST_F(PackageDialogTest, AFlagOverrideIsForcedToggledAndDroppedWhenEmpty) {
  FixtureBuilder b(false);
  Load(PackageRecord(b, 0x900, "SitTemplate", 19, 0, 0, 0xFFFF, 0, CustomData(b, 0)));
  QRNPackage* package = Package(0x900);
  package->InitItem();
  HWND dialog = Open(package);
  ASSERT_NE(dialog, nullptr);
  HWND tree = GetDlgItem(dialog, 5306);
  const auto root = [tree] {
    TVITEMA item{};
    item.mask = TVIF_PARAM;
    item.hItem = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return reinterpret_cast<IProcedureTreeItem*>(item.lParam);
  };
  // This item belongs to the working copy's tree. The test only changes its flag override and not
  // the tree itself, so the pointer can be kept through all the steps.
  IProcedureTreeItem* item = root();
  ASSERT_NE(item, nullptr);
  SelectTreeItem(dialog, item);
  EXPECT_FALSE(Enabled(dialog, 3500));
  // The controls work in pairs: 3532 decides whether must complete is overridden at all, and the
  // box 3500 gives the forced value, which is open only while the override is in force.
  EXPECT_TRUE(Enabled(dialog, 3532));
  // Must complete (bit 2) is clear on the package: the toggle forces it off.
  Click(dialog, 3532);
  ASSERT_NE(item->GetFlagOverride(), nullptr);
  EXPECT_EQ(item->GetFlagOverride()->m_flagsOff, 1u << 2);
  EXPECT_EQ(item->GetFlagOverride()->m_flagsOn, 0u);
  EXPECT_TRUE(Enabled(dialog, 3500));
  EXPECT_FALSE(Checked(dialog, 3500));
  Toggle(dialog, 3500);
  // An overridden bit stands in one of two masks. Checking the box moves 1 << 2 = 4 from the off
  // mask to the on mask, and the off mask must be empty again.
  EXPECT_EQ(item->GetFlagOverride()->m_flagsOn, 1u << 2);
  EXPECT_EQ(item->GetFlagOverride()->m_flagsOff, 0u);
  // A second toggle removes the bit, and with nothing else overridden the override.
  Click(dialog, 3532);
  EXPECT_EQ(item->GetFlagOverride(), nullptr);
  EXPECT_FALSE(Enabled(dialog, 3500));
  // The speed toggle enables the speed list; reset removes everything.
  Click(dialog, 3535);
  // The speed has a toggle of its own, like the flags. Creating an override for the speed alone is
  // enough to bring the object back, and "Run" is stored in it as 2.
  EXPECT_TRUE(Enabled(dialog, 3503));
  Choose(dialog, 3503, "Run");
  EXPECT_EQ(item->GetFlagOverride()->m_preferredSpeed, 2);
  Click(dialog, 5418);
  EXPECT_EQ(item->GetFlagOverride(), nullptr);
  EXPECT_FALSE(Enabled(dialog, 3503));
}

TEST_F(PackageDialogTest, TheTargetKindRadiosAllowOrDropTheLocationThatGoesWithThem) {
  // The location that goes with an object target is held in different places: Escort (2) and Use
  // Item At (8) have it as the data location, Find (0) as the package's ordinary location. The
  // last field says which of the two to check.
  struct Case {
    int8_t type;
    int box;  // the location box that an object target allows
    bool dataLocation;
  };
  const Case cases[] = {{2, 1286, true}, {8, 1286, true}, {0, 2704, false}};
  FixtureBuilder b(false);
  std::string records;
  for (uint32_t i = 0; i < std::size(cases); ++i) {
    records += PackageRecord(b, 0x900 + i, "TargetPack" + std::to_string(i), cases[i].type, 0, 60);
  }
  Load(records);
  for (uint32_t i = 0; i < std::size(cases); ++i) {
    const Case& row = cases[i];
    SCOPED_TRACE(row.type);
    QRNPackage* package = Package(0x900 + i);
    package->SetHasTarget(true);
    package->GetTarget()->SetKind(PackageTarget::kSpecificReference);
    HWND dialog = Open(package);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(Enabled(dialog, 2720));
    EXPECT_TRUE(Checked(dialog, 1988));
    // The radio's own state is left unchanged and no control handle is passed: the dialog takes
    // the chosen kind from the control ID in the command.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1989, BN_CLICKED), 0);
    QRNPackage* copy = dynamic_cast<QRNPackage*>(QRNDialog::GetLocalCopyForm(dialog));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTarget()->GetKind(), PackageTarget::kObjectType);
    EXPECT_TRUE(Enabled(dialog, row.box));
    if (row.type == 2) {
      EXPECT_TRUE(Enabled(dialog, 2006));
    }
    Toggle(dialog, row.box);
    // Ticking the box creates the location in the working copy. This gives the switch back to a
    // specific reference something to delete, so the null check further down is not met trivially.
    EXPECT_NE(row.dataLocation ? copy->GetDataLocation() : copy->GetLocation(), nullptr);
    // A specific reference clears and deletes that location.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1988, BN_CLICKED), 0);
    EXPECT_EQ(copy->GetTarget()->GetKind(), PackageTarget::kSpecificReference);
    EXPECT_FALSE(Enabled(dialog, row.box));
    EXPECT_FALSE(Checked(dialog, row.box));
    EXPECT_EQ(row.dataLocation ? copy->GetDataLocation() : copy->GetLocation(), nullptr);
    // The target button opens the target dialog.
    {
      ModalDialogScript target({[](HWND targetDialog) { SendMessageA(targetDialog, WM_COMMAND, IDCANCEL, 0); }});
      Click(dialog, 2720);
      EXPECT_EQ(target.Opened(), 1);
    }
    Click(dialog, IDCANCEL);
  }
}

TEST_F(PackageDialogTest, TheIdleBoxCreatesAndDeletesTheIdleCollectionAndThePageEditsIt) {
  FixtureBuilder b(false);
  Load(PackageRecord(b, 0x900, "SleepPack", 4, 0, 480));
  QRNPackage* package = Package(0x900);
  HWND dialog = Open(package);
  SelectPage(dialog, Editor::kIdlesPage);
  EXPECT_FALSE(Checked(dialog, Editor::kIdlesBox));
  EXPECT_TRUE(Enabled(dialog, Editor::kIdlesBox));
  EXPECT_FALSE(Enabled(dialog, VLTIdleCollection::kListControl));
  EXPECT_FALSE(Enabled(dialog, VLTIdleCollection::kTimerEdit));
  Toggle(dialog, Editor::kIdlesBox);
  EXPECT_TRUE(Checked(dialog, Editor::kIdlesBox));
  EXPECT_TRUE(Enabled(dialog, VLTIdleCollection::kListControl));
  SetDlgItemTextA(dialog, VLTIdleCollection::kTimerEdit, "2.5");
  // The radios are set without announcing a click, so the order of play is read from the controls
  // when OK is pressed.
  CheckDlgButton(dialog, VLTIdleCollection::kRandomRadio, BST_UNCHECKED);
  CheckDlgButton(dialog, VLTIdleCollection::kSequenceRadio, BST_CHECKED);
  Click(dialog, IDOK);
  ASSERT_NE(package->GetIdles(), nullptr);
  // 2.5 has an exact binary form, so comparing floats for equality is sound here. After reopening,
  // the text is converted back to a number, which leaves the count of decimals in the field open.
  EXPECT_EQ(package->GetIdles()->GetTimer(), 2.5f);
  // Showing the page sets the first-flag bit; the radio gives run in sequence.
  EXPECT_EQ(package->GetIdles()->GetIdleFlags(),
            VLTIdleCollection::kFlagFirstFlagIdlesOnly | VLTIdleCollection::kFlagRunInSequence);

  dialog = Open(package);
  SelectPage(dialog, Editor::kIdlesPage);
  EXPECT_TRUE(Checked(dialog, Editor::kIdlesBox));
  char text[32] = {};
  GetDlgItemTextA(dialog, VLTIdleCollection::kTimerEdit, text, int(sizeof text));
  EXPECT_EQ(std::stof(text), 2.5f);
  Toggle(dialog, Editor::kIdlesBox);
  EXPECT_FALSE(Enabled(dialog, VLTIdleCollection::kTimerEdit));
  // The empty box takes effect at OK: the whole collection is removed from the package, together
  // with the timer stored before.
  Click(dialog, IDOK);
  EXPECT_FALSE(package->HasIdles());
}

TEST_F(PackageDialogTest, TheEventPageChoosesIdlesAndTopicsAndKeepsASubtype) {
  FixtureBuilder b(false);
  Load(PackageRecord(b, 0x900, "SleepPack", 4, 0, 480));
  QRNPackage* package = Package(0x900);
  // Makes a form that is not in the loaded file. ID and editor ID are set before AddForm, so the
  // form is complete when the data handler receives it.
  auto addForm = [this](uint8_t type, uint32_t id, const char* editorID) {
    QRNForm* form = m_data->CreateFormByType(type);
    form->SetFormID(id, false);
    form->SetEditorID(editorID);
    m_data->AddForm(form);
    return form;
  };
  QRNForm* topic = addForm(kFormTypeDIAL, 0xA00, "GreetTopic");
  auto* idle = dynamic_cast<QRNIdleForm*>(addForm(kFormTypeIDLE, 0xA01, "IdleWave"));
  ASSERT_NE(idle, nullptr);
  idle->SetBehaviorGraph("Actors\\Character\\Behaviors\\0_Master.hkx");
  idle->SetAnimationEvent("IdleWave");
  // The idle has to be in the idle tree for the picker to list it. It is put there as a loose idle
  // and taken out again at the end of the test, because the tree manager is a singleton that
  // outlives the test.
  idle->SetIdleFlags(QRNIdleForm::kFlagLoose);
  ASSERT_TRUE(idle->InsertIntoTree());
  TopicOrSubtype scene;
  scene.m_kind = TopicOrSubtype::kSubtype;
  scene.m_value = MakeChunkID("SCEN");
  package->GetEventAction(2).SetTopic(scene);

  HWND dialog = Open(package);
  SelectPage(dialog, Editor::kEventsPage);
  // The button shows the name of the chosen idle; 选择 is its caption while there is none.
  EXPECT_EQ(Text(dialog, 2662), "选择");
  HWND beginTopics = GetDlgItem(dialog, 2663);
  // "  NONE ", the 95 subtypes a package may name, the topic of subtype 0.
  ASSERT_EQ(SendMessageA(beginTopics, CB_GETCOUNT, 0, 0), 97);
  EXPECT_EQ(Text(dialog, 2663), "  NONE ");
  EXPECT_EQ(Text(dialog, 2667), "(Custom)");  // the scene category's custom subtype, listed as its own
  {
    // The picker is answered by taking its first row. Only one idle was added, so the name on the
    // button tells whether the choice arrived.
    ModalDialogScript script({[](HWND picker) {
      ListViewSelectItem(GetDlgItem(picker, 2409), 0, false);
      SendMessageA(picker, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }});
    Click(dialog, 2662);
    EXPECT_EQ(script.Opened(), 1);
  }
  EXPECT_EQ(Text(dialog, 2662), "IdleWave");
  // Topics are listed as editor ID plus form ID in eight hexadecimal digits, so 0xA00 reads
  // 00000A00.
  Choose(dialog, 2665, "GreetTopic (00000A00)");
  Click(dialog, IDOK);
  EXPECT_EQ(package->GetEventAction(0).GetIdle(), idle);
  EXPECT_EQ(package->GetEventAction(1).GetTopic().m_topic, topic);
  // A topic is stored twice, as the pointer in m_topic and as its form ID in m_value. For a
  // subtype, m_value holds the chunk code instead, so m_kind has to be looked at before m_value.
  EXPECT_EQ(package->GetEventAction(1).GetTopic().m_value, 0xA00u);
  EXPECT_EQ(package->GetEventAction(2).GetTopic().m_kind, TopicOrSubtype::kSubtype);
  // The third event was not touched in the dialog. OK writes all events back, so this checks that
  // showing a subtype and storing it again loses nothing.
  EXPECT_EQ(package->GetEventAction(2).GetTopic().m_value, MakeChunkID("SCEN"));

  // Shown again; a picker closed without a choice leaves no idle, " NONE " no topic.
  dialog = Open(package);
  SelectPage(dialog, Editor::kEventsPage);
  EXPECT_EQ(Text(dialog, 2662), "IdleWave");
  EXPECT_EQ(Text(dialog, 2665), "GreetTopic (00000A00)");
  {
    ModalDialogScript script({[](HWND picker) { SendMessageA(picker, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0); }});
    Click(dialog, 2662);
  }
  EXPECT_EQ(Text(dialog, 2662), "选择");
  Choose(dialog, 2665, "  NONE ");
  Click(dialog, IDOK);
  EXPECT_EQ(package->GetEventAction(0).GetIdle(), nullptr);
  EXPECT_TRUE(package->GetEventAction(1).GetTopic().IsEmpty());
  IdleTreeManager::GetSingleton()->RemoveLooseIdle(idle);
}

TEST_F(PackageDialogTest, ANewPackageStartsFromTheDefaultPackageTemplate) {
  FixtureBuilder b(false);
  Load(PackageRecord(b, 0x900, "SitTemplate", 19, 0, 0, 0xFFFF, 0, CustomData(b, 0)) +
       PackageRecord(b, 0x901, "SitBuilt", 18, 0, 0, 0xFFFF, 0, CustomData(b, 0)));
  for (QRNForm* form : {QRNForm::LookupByID(0x900), QRNForm::LookupByID(0x901)}) form->InitItem();
  VLTDefaultObjectManager* defaults = VLTDefaultObjectManager::GetSingleton();
  // The default object is kept in a singleton, so it is set back to null at the end; otherwise it
  // would still point to this test's package afterwards.
  defaults->SetDefaultObject(VLTDefaultObjectManager::kPackageTemplate, Package(0x900));
  FormDialogRequest request;
  request.m_formType = kFormTypePACK;
  QRNDialog::OpenFormDialog(request, nullptr, false);
  // A new package has no form to look the dialog up by. The test therefore relies on this being
  // the only open form dialog and takes the first one from the set.
  ASSERT_EQ(QRNDialog::GetOpenFormDialogs().GetCount(), 1u);
  HWND dialog = *QRNDialog::GetOpenFormDialogs().begin();
  auto* fresh = dynamic_cast<QRNPackage*>(QRNDialog::GetLocalCopyForm(dialog));
  ASSERT_NE(fresh, nullptr);
  ASSERT_NE(fresh->GetCustomData(), nullptr);
  EXPECT_EQ(fresh->GetCustomData()->GetTemplateParent(), Package(0x900));
  EXPECT_EQ(Text(dialog, CustomPackageDataPage::kTemplateCombo), "SitTemplate");
  Click(dialog, IDCANCEL);
  // An existing package keeps its own (here none).
  dialog = Open(Package(0x901));
  auto* copy = dynamic_cast<QRNPackage*>(QRNDialog::GetLocalCopyForm(dialog));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetCustomData()->GetTemplateParent(), nullptr);
  Click(dialog, IDCANCEL);
  defaults->SetDefaultObject(VLTDefaultObjectManager::kPackageTemplate, nullptr);
}

namespace {

// The item of the tree view's root (the dialog edits a working copy's tree).
IProcedureTreeItem* ViewRootData(HWND dialog) {
  HWND tree = GetDlgItem(dialog, 5306);
  TVITEMA item{};
  item.mask = TVIF_PARAM;
  // The first top-level item is the root of the procedure tree, and its item data is the address
  // of the tree item. Asking the view is the way to reach the working copy's items, as the stored
  // package has a tree of its own.
  item.hItem = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  return reinterpret_cast<IProcedureTreeItem*>(item.lParam);
}

}  // namespace

TEST_F(PackageDialogTest, EachTreeItemShowsAndEditsItsConditionsOnTheCustomPage) {
  FixtureBuilder b(false);
  Load(PackageRecord(b, 0x900, "SitTemplate", 19, 0, 0, 0xFFFF, 0, CustomData(b, 0)) +
       PackageRecord(b, 0x901, "SitBuilt", 18, 0, 0, 0xFFFF, 0, CustomData(b, 0x900)));
  for (QRNForm* form : {QRNForm::LookupByID(0x900), QRNForm::LookupByID(0x901)}) form->InitItem();
  HWND dialog = Open(Package(0x900));
  ASSERT_NE(GetDlgItem(dialog, kConditionsPanelList), nullptr);
  EXPECT_FALSE(Enabled(dialog, kConditionsPanelNew));  // no item selected
  auto* copy = dynamic_cast<QRNPackage*>(QRNDialog::GetLocalCopyForm(dialog));
  ASSERT_NE(copy, nullptr);
  SelectTreeItem(dialog, ViewRootData(dialog));
  EXPECT_TRUE(Enabled(dialog, kConditionsPanelNew));
  {
    // The condition dialog is modal, so its answer is prepared first. Only the comparison value
    // (4004) is filled in; the rest keeps what the dialog offers.
    ModalDialogScript script({[](HWND item) {
      SetDlgItemTextA(item, 4004, "7.5");
      SendMessageA(item, WM_COMMAND, IDOK, 0);
    }});
    Click(dialog, kConditionsPanelNew);
    EXPECT_EQ(script.Opened(), 1);
  }
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, kConditionsPanelList), LVM_GETITEMCOUNT, 0, 0), 1);
  // The data menu's own "new" (249) still adds a data value, not a condition.
  const uint32_t values = copy->GetCustomData()->GetDataList().GetCount();
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(CustomPackageDataPage::kNewValueCommand, 0), 0);
  EXPECT_EQ(copy->GetCustomData()->GetDataList().GetCount(), values + 1);
  Click(dialog, IDOK);
  // The conditions hang on the tree item and not on the package, so the saved root is cast to the
  // conditional kind of item to read them.
  auto* root = dynamic_cast<VLTProcedureTreeConditionalItem*>(Package(0x900)->GetCustomData()->GetOwnTree());
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->GetConditions().GetCount(), 1u);
  EXPECT_FLOAT_EQ(root->GetConditions().GetItem(0)->GetComparisonValue(), 7.5f);

  // A built package shows its template's conditions without letting them change.
  dialog = Open(Package(0x901));
  SelectTreeItem(dialog, ViewRootData(dialog));
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, kConditionsPanelList), LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_FALSE(Enabled(dialog, kConditionsPanelNew));
  Click(dialog, IDCANCEL);
}

TEST_F(PackageDialogTest, TheViewButtonsShowTheEyeIcon) {
  FixtureBuilder b(false);
  Load(PackageRecord(b, 0x900, "SleepPack", 4, 0, 480));
  HWND dialog = Open(Package(0x900));
  HWND view = GetDlgItem(dialog, Editor::kViewLocationButton);
  ASSERT_NE(view, nullptr);  // the Sleep page's location
  // The button hands out its icon, and the handle is then read as a bitmap, so that its pixels can
  // be checked through GetDIBits.
  const auto icon = reinterpret_cast<HBITMAP>(SendMessageA(view, BM_GETIMAGE, IMAGE_ICON, 0));
  ASSERT_NE(icon, nullptr);
  // The eye: its centre is the black pupil, its corners clear.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  // GetDIBits is called twice: with no buffer it only fills in the header, and the width found
  // there confirms that the 16 * 16 buffer is large enough for the copy that follows.
  ASSERT_TRUE(GetDIBits(nullptr, icon, 0, 0, nullptr, &info, DIB_RGB_COLORS));
  ASSERT_EQ(info.bmiHeader.biWidth, 16);
  std::vector<uint32_t> pixels(16 * 16);
  ASSERT_EQ(GetDIBits(nullptr, icon, 0, 16, pixels.data(), &info, DIB_RGB_COLORS), 16);
  // Pixels lie row by row, so row 7, column 7 is index 7 * 16 + 7 = 119. The top byte of each is
  // the opacity: 0xFF000000 is solid black, and 0 in the corner is fully clear.
  EXPECT_EQ(pixels[7 * 16 + 7], 0xFF000000u);
  EXPECT_EQ(pixels[0] >> 24, 0u);
  Click(dialog, IDCANCEL);
}
