// The reference dialog on the editor's own resources, driven through the
// window layer's messages: the tabs chosen by the base object, page values
// surviving a page change, the flag boxes, the 3D Data spins, the ownership,
// light and navmesh pages, a page template that cannot be built, the base
// object's dialog brought forward; and the dialog drawn by the presenter.

#include "Mondrel/QRNForms/ReferenceDialog.h"

#include <gtest/gtest.h>

#include "QRNShared/FormComponents/QRNLeveledList.h"

#include <string>
#include <vector>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/OffscreenPresenter.h"
#include "Mondrel/ReferenceDialogDriving.h"
#include "Mondrel/QRNForms/Reference3DDataPage.h"
#include "Mondrel/QRNForms/ReferenceLightPage.h"
#include "Mondrel/QRNForms/ReferenceNavMeshPage.h"
#include "Mondrel/QRNForms/ReferenceOwnershipPage.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "QRNShared/QRNFileTestSupport.h"

namespace {

using R = ReferenceDialog;

// An NPC whose template is a leveled actor list.
class LeveledNPC : public QRNNPC {
 public:
  // The case table below relies on this: the NPC built here gets the "Leveled Actor" tab, while
  // the plain NPC record 0x90B, loaded without a template, does not.
  explicit LeveledNPC(QRNForm* leveledTemplate) {
    SetTemplate(leveledTemplate);
    SetTemplateFlags(1);
  }
};

// The inner builder packs four 32-bit values, with the radius second and the flags fourth, and 32
// zero bytes pad the payload to 16 + 32 = 48 bytes. The outer builder wraps that as the DATA
// chunk. Keep the order: the light page test expects the radius given here to come back as 300.
std::string LightData(FixtureBuilder& b, uint32_t radius, uint32_t flags) {
  return b.Sub().Chunk("DATA", b.Sub().U32(0).U32(radius).U32(0).U32(flags).Get() + std::string(32, '\0')).Get();
}

// Each test starts from a freshly loaded plugin with one interior cell, "Hall", and one base
// object for each kind of tab set. The static helpers forward to ReferenceDialogDriving, so a test
// reads as the steps a user takes; the two Place overloads differ in taking the base as a form or
// as an ID.
class ReferenceDialogTest : public ::testing::Test {
 protected:
  // The dialog is installed before any data is loaded. The ASSERTs are fatal inside SetUp, so a
  // plugin that does not load stops the test before its body runs with a null m_hall.
  void SetUp() override {
    ReferenceDialog::Install();
    FixtureBuilder b(false);
    // IDs 0x901 to 0x90D are base objects and 0x801 is the cell. Several differ from a sibling in
    // one detail that the tests depend on: door 0x901 has a TNAM naming the cell and 0x902 has
    // none, and light 0x903 has flags 0x401 where 0x904 has 0. The chest's DATA string is given
    // its length, 5, because a plain literal would end at its first zero byte.
    const std::string objects =
        b.Group(0, CodeOf("DOOR"),
                b.Record("DOOR", 0x901, b.Text("EDID", "RandomDoor") + b.Sub().Chunk("TNAM", b.Sub().U32(0x801).Get()).Get()) +
                    b.Record("DOOR", 0x902, b.Text("EDID", "PlainDoor"))) +
        b.Group(0, CodeOf("LIGH"),
                b.Record("LIGH", 0x903, b.Text("EDID", "DryLight") + LightData(b, 300, 0x401)) +
                    b.Record("LIGH", 0x904, b.Text("EDID", "WetLight") + LightData(b, 200, 0))) +
        b.Group(0, CodeOf("CONT"),
                b.Record("CONT", 0x905, b.Text("EDID", "Chest") + b.Sub().Chunk("DATA", std::string("\x02\0\0\0\0", 5)).Get())) +
        b.Group(0, CodeOf("STAT"), b.Record("STAT", 0x906, b.Text("EDID", "Rock"))) +
        b.Group(0, CodeOf("TREE"), b.Record("TREE", 0x907, b.Text("EDID", "Pine"))) +
        b.Group(0, CodeOf("FURN"), b.Record("FURN", 0x908, b.Text("EDID", "Chair"))) +
        b.Group(0, CodeOf("MISC"), b.Record("MISC", 0x909, b.Text("EDID", "Coin"))) +
        b.Group(0, CodeOf("ACTI"), b.Record("ACTI", 0x90A, b.Text("EDID", "Pond"))) +
        b.Group(0, CodeOf("NPC_"), b.Record("NPC_", 0x90B, b.Text("EDID", "Guard") + FreshNPCSubRecords(b))) +
        b.Group(0, CodeOf("LVLN"), b.Record("LVLN", 0x90C, b.Text("EDID", "Merchants"))) +
        b.Group(0, CodeOf("FACT"), b.Record("FACT", 0x90D, b.Text("EDID", "Guild"))) +
        b.Group(0, CodeOf("CELL"), b.Group(2, 1, b.Group(3, 0, InteriorCellRecord(b, 0x801, "Hall"))));
    m_data.WriteFile("Refs.qdp", b.File(objects));
    m_data.Select({}, "Refs.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    // The cast gives null both when 0x801 was not loaded and when it is some other type of form,
    // so the one check that follows covers both.
    m_hall = dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(0x801));
    ASSERT_NE(m_hall, nullptr);
  }
  // Many tests end with dialogs still open. They are closed here because TearDown runs before the
  // fixture's members are destroyed, so the dialogs go while m_data, which loaded the forms they
  // edit, still exists.
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }

  // The reference goes into the interior cell. A test that needs an exterior one calls
  // ReferenceDialogDriving::Place with its own cell.
  QRNObjectREFR* Place(QRNForm* base, uint32_t formID) { return ReferenceDialogDriving::Place(m_hall, base, formID); }
  QRNObjectREFR* Place(uint32_t baseID, uint32_t formID) { return Place(QRNForm::LookupByID(baseID), formID); }
  static HWND Open(QRNObjectREFR* reference) { return ReferenceDialogDriving::Open(reference); }
  // This is the reference the pages write to while the dialog is open. The edited reference gets
  // the values on OK, so tests look at both to tell the two stages apart.
  static QRNObjectREFR* Copy(HWND dialog) { return ReferenceDialogDriving::WorkingCopy(dialog); }
  // Asks CollectTabs directly, without opening a window, so a whole table of base objects can be
  // checked cheaply. The labels keep the order in which the tabs are collected.
  static std::vector<std::string> Labels(const QRNObjectREFR* reference) {
    std::vector<R::Tab> tabs;
    R::CollectTabs(reference, tabs);
    std::vector<std::string> labels;
    for (const R::Tab& tab : tabs) labels.push_back(tab.m_label);
    return labels;
  }
  static void ChoosePage(HWND dialog, int page) { ReferenceDialogDriving::ChoosePage(dialog, page); }
  static void Click(HWND dialog, int id) { ReferenceDialogDriving::Click(dialog, id); }
  // Replaces the whole text of the control at once; no keystrokes are simulated.
  static void Type(HWND dialog, int id, const char* text) { SetDlgItemTextA(dialog, id, text); }
  static void Choose(HWND dialog, int combo, void* data) { ReferenceDialogDriving::Choose(dialog, combo, data); }
  static std::string DialogText(HWND dialog, int id) { return ReferenceDialogDriving::DialogText(dialog, id); }
  static bool Checked(HWND dialog, int id) { return ReferenceDialogDriving::Checked(dialog, id); }
  static bool Enabled(HWND dialog, int id) { return ReferenceDialogDriving::Enabled(dialog, id); }

  // Declared before m_data, so it is constructed first and destroyed last: reports raised while
  // the data is loaded or released still have a recorder.
  YesCapture m_capture;
  DataFolderScope m_data;
  QRNObjectCELL* m_hall = nullptr;
};

using Names = std::vector<std::string>;

// Compares whole label vectors, so a tab that is missing, extra or out of order fails the case.
// Pairs of the same form type, such as the two doors, the two lights and the two NPCs, show that
// the base's data counts as well as its type.
TEST_F(ReferenceDialogTest, TheTabsFollowTheBaseObject) {
  auto* npc = new LeveledNPC(QRNForm::LookupByID(0x90C));
  npc->SetFormID(0x950, true);
  m_data->AddForm(npc);
  // These seven labels stand together in every expected list; what varies is what comes before and
  // after them.
  const Names tail = {"Linked Ref", "Linked From", "Activate Parents", "Enable Parent", "Emittance", "MultiBound",
                       "地点尺寸类型"};
  // Builds an expected list as head, the shared tail, after, then the script tab, which closes
  // every list. Furniture, for example, gives 5 + 7 + 0 + 1 = 13 labels. The head is taken by
  // value, so extending it does not touch the caller's list.
  auto with = [&](Names head, Names after) {
    head.insert(head.end(), tail.begin(), tail.end());
    head.insert(head.end(), after.begin(), after.end());
    head.push_back("脚本");
    return head;
  };
  struct Case {
    const char* m_name;
    QRNForm* m_base;
    Names m_expected;
  };
  const Case cases[] = {
      {"random door", QRNForm::LookupByID(0x901),
       with({"Teleport Ref", "3D Data", "Extra", "Reflected by"}, {"Attach Ref"})},
      {"plain door", QRNForm::LookupByID(0x902),
       with({"Teleport", "3D Data", "所有权", "Lock", "Extra", "Reflected by"}, {"Attach Ref"})},
      {"container", QRNForm::LookupByID(0x905),
       with({"3D Data", "所有权", "Lock", "Extra", "Reflected by"}, {"NavMesh Import Option", "Attach Ref"})},
      {"map marker", QRNBuiltInForms::Get(BuiltInForm::MapMarker),
       with({"3D Data", "Marker Data", "Extra"}, {"NavMesh Import Option", "Attach Ref"})},
      {"multibound marker", QRNBuiltInForms::Get(BuiltInForm::MultiBoundMarker),
       with({"3D Data", "Bound Data", "Extra"}, {"NavMesh Import Option", "Attach Ref"})},
      {"room marker", QRNBuiltInForms::Get(BuiltInForm::RoomMarker),
       with({"3D Data", "Bound Data", "Extra"}, {"NavMesh Import Option", "Attach Ref"})},
      {"tree", QRNForm::LookupByID(0x907), with({"3D Data", "Extra", "Reflected by"}, {"Attach Ref"})},
      {"furniture", QRNForm::LookupByID(0x908),
       with({"3D Data", "Patrol Data", "所有权", "Extra", "Reflected by"}, {})},
      {"NPC with a leveled template", npc, with({"3D Data", "Leveled Actor", "持续地点", "所有权", "Extra"}, {})},
      {"plain NPC", QRNForm::LookupByID(0x90B), with({"3D Data", "持续地点", "所有权", "Extra"}, {})},
      {"light lighting no water", QRNForm::LookupByID(0x903),
       with({"3D Data", "所有权", "Extra", "Spawn Container", "Leveled Item", "Light Data"}, {})},
      {"light lighting water", QRNForm::LookupByID(0x904),
       with({"3D Data", "所有权", "Extra", "Spawn Container", "Leveled Item", "Light Data", "Lit Water"}, {})},
      {"inventory item", QRNForm::LookupByID(0x909),
       with({"3D Data", "所有权", "Extra", "Spawn Container", "Leveled Item"}, {})},
  };
  // The thirteen cases take 0xA00 to 0xA0C, the pond 0xA0D and the door 0xA0E, so no two
  // references share a form ID.
  uint32_t formID = 0xA00;
  for (const Case& c : cases) {
    // The marker bases come from the built-in forms and the others from the plugin or the test
    // itself. A null one ends the test here, with the case's name, before anything is placed on
    // it.
    ASSERT_NE(c.m_base, nullptr) << c.m_name;
    EXPECT_EQ(Labels(Place(c.m_base, formID++)), c.m_expected) << c.m_name;
  }
  // A water activator: its water pages and no "Reflected by".
  auto* pond = new QRNObjectACTI();
  pond->SetFormID(0x951, true);
  m_data->AddForm(pond);
  // Setting a water form is what brings the three water pages; the static 0x906 is enough for that
  // here. It is cleared again once the labels have been compared.
  pond->SetWaterForm(QRNForm::LookupByID(0x906));
  EXPECT_EQ(Labels(Place(pond, formID++)),
            with({"3D Data", "所有权", "Extra", "Reflects", "Water Lights", "Water Current"},
                 {"NavMesh Import Option", "Attach Ref"}));
  pond->SetWaterForm(nullptr);
  // The dialog shows the same tabs, the first page built.
  QRNObjectREFR* door = Place(0x902, formID++);
  HWND dialog = Open(door);
  ASSERT_NE(dialog, nullptr);
  // The message returns a signed LRESULT, so the vector's size is cast to match before the two are
  // compared.
  EXPECT_EQ(SendDlgItemMessageA(dialog, R::kTabs, TCM_GETITEMCOUNT, 0, 0), LRESULT(Labels(door).size()));
  EXPECT_EQ(R::GetCurrentPage(dialog), R::kTeleportPage);
  EXPECT_NE(QRNDialog::GetSubWindow(dialog, 258), nullptr);
}

// Each page change destroys the old page's controls and builds new ones, so a value can come back
// only through the working copy. The test leaves the 3D Data page, edits another page and returns,
// then does the same in the other direction.
TEST_F(ReferenceDialogTest, AValueTypedOnAPageSurvivesLeavingAndReenteringThePage) {
  QRNObjectREFR* rock = Place(0x906, 0xA10);
  HWND dialog = Open(rock);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(R::GetCurrentPage(dialog), R::k3DDataPage);
  Type(dialog, Reference3DDataPage::kPositionX, "125.5");
  ChoosePage(dialog, R::kNavMeshImportPage);
  // The control is gone with its page. The 125.5 read further down therefore comes from a newly
  // built edit box, not from text left in the old one.
  EXPECT_EQ(GetDlgItem(dialog, Reference3DDataPage::kPositionX), nullptr);
  // The inherit box cleared (the reference's own option), then the ground radio.
  CheckDlgButton(dialog, ReferenceNavMeshPage::kInheritBox, BST_UNCHECKED);
  // CheckDlgButton changes the box without telling the dialog; the click delivers the command that
  // makes the dialog act on it. Without the click the radios would stay disabled.
  Click(dialog, ReferenceNavMeshPage::kInheritBox);
  EXPECT_TRUE(Enabled(dialog, ReferenceNavMeshPage::kGroundRadio));
  Click(dialog, ReferenceNavMeshPage::kGroundRadio);
  ChoosePage(dialog, R::k3DDataPage);
  EXPECT_FLOAT_EQ(GetDlgItemFloat(dialog, Reference3DDataPage::kPositionX), 125.5f);
  ChoosePage(dialog, R::kNavMeshImportPage);
  EXPECT_TRUE(Checked(dialog, ReferenceNavMeshPage::kGroundRadio));
  EXPECT_FALSE(Checked(dialog, ReferenceNavMeshPage::kInheritBox));
  // The edited reference is untouched until OK.
  EXPECT_FLOAT_EQ(rock->GetPosition().x, 0.0f);
  // The copy already holds 125.5 while the edited rock is still at 0, which shows that the page
  // writes to the copy.
  EXPECT_FLOAT_EQ(Copy(dialog)->GetPosition().x, 125.5f);
}

// Opens a reference for each stored option, checks what the page shows, then reads the page back
// with nothing edited. The value must come out as it went in.
TEST_F(ReferenceDialogTest, TheNavMeshOptionFillsAndReadsBack) {
  struct Case {
    uint32_t m_stored;
    int m_radio;      // shown
    bool m_inherit;
  };
  // Stored 0 and 4 both show the collision radio. Only the inherit box tells them apart: 0 is
  // inherited, with the radio disabled, and 4 is the reference's own choice. Reading back must
  // look at the box first, or an untouched 0 would turn into 4.
  const Case cases[] = {{0, ReferenceNavMeshPage::kCollisionRadio, true},
                        {1, ReferenceNavMeshPage::kBoundingBoxRadio, false},
                        {2, ReferenceNavMeshPage::kFilterRadio, false},
                        {3, ReferenceNavMeshPage::kGroundRadio, false},
                        {4, ReferenceNavMeshPage::kCollisionRadio, false}};
  uint32_t formID = 0xA20;
  for (const Case& c : cases) {
    QRNObjectREFR* rock = Place(0x906, formID++);
    // Stored before the dialog opens, because the working copy takes its values from the reference
    // at that point.
    rock->SetNavMeshImportOption(c.m_stored);
    HWND dialog = Open(rock);
    ASSERT_NE(dialog, nullptr);
    ChoosePage(dialog, R::kNavMeshImportPage);
    EXPECT_EQ(Checked(dialog, ReferenceNavMeshPage::kInheritBox), c.m_inherit) << c.m_stored;
    EXPECT_TRUE(Checked(dialog, c.m_radio)) << c.m_stored;
    // An inherited option is shown but cannot be changed, so the selected radio is enabled exactly
    // when the inherit box is clear.
    EXPECT_EQ(Enabled(dialog, c.m_radio), !c.m_inherit) << c.m_stored;
    // Runs the read from the controls into the copy directly, without OK or a page change.
    R::GetFormDialog(Copy(dialog), dialog);
    // The reference's own stored option (the effective one falls back on the base).
    EXPECT_EQ(Copy(dialog)->QRNForm::GetNavMeshImportOption(), c.m_stored) << c.m_stored;
    QRNDialog::CloseAllFormDialogs();
  }
}

// The table checks one box per dialog. Below it come the respawn state taken from the base, a
// click that sets a reference flag, and a base flag that disables a box.
TEST_F(ReferenceDialogTest, TheFlagBoxesFollowTheBaseObject) {
  struct Case {
    uint32_t m_base;
    int m_box;
    bool m_enabled;
  };
  // Most boxes appear with a base that enables them and another that does not. The respawn box,
  // for instance, is open for the static 0x906 but disabled for the chest 0x905, whose own base
  // data decides it.
  const Case cases[] = {
      {0x905, R::kRespawnBox, false},          {0x906, R::kRespawnBox, true},
      {0x909, R::kNoAIAcquireBox, true},       {0x906, R::kNoAIAcquireBox, false},
      {0x905, R::kNoAIAcquireBox, true},       {0x902, R::kInaccessibleBox, true},
      {0x906, R::kInaccessibleBox, false},     {0x90B, R::kStartsDeadBox, true},
      {0x906, R::kStartsDeadBox, false},       {0x90B, R::kFullLODBox, false},
      {0x903, R::kFullLODBox, false},          {0x906, R::kFullLODBox, true},
      {0x906, R::kNotOnLocalMapBox, true},     {0x909, R::kNotOnLocalMapBox, false},
      {0x906, R::kAutoReflectedBox, false},    {0x906, R::kInitiallyDisabledBox, true},
      {0x906, R::kNotSupportedBox, false},
  };
  uint32_t formID = 0xA30;
  for (const Case& c : cases) {
    HWND dialog = Open(Place(c.m_base, formID++));
    ASSERT_NE(dialog, nullptr);
    // Stream bases persist, so the message switches to hex for the form ID and back to decimal for
    // the control ID.
    EXPECT_EQ(Enabled(dialog, c.m_box), c.m_enabled) << std::hex << c.m_base << " " << std::dec << c.m_box;
    QRNDialog::CloseAllFormDialogs();
  }
  // A chest shows its base's respawn flag; clicking a box sets its reference flag on the working copy.
  HWND dialog = Open(Place(0x905, formID++));
  // The reference was just placed with no flag set by the test, so the check mark comes from the
  // first DATA byte, 0x02, of the chest's record.
  EXPECT_TRUE(Checked(dialog, R::kRespawnBox));
  CheckDlgButton(dialog, R::kInitiallyDisabledBox, BST_CHECKED);
  Click(dialog, R::kInitiallyDisabledBox);
  // The box maps to bit 0x800 of the reference flags. It is read from the copy because nothing has
  // been confirmed with OK.
  EXPECT_NE(Copy(dialog)->GetFlags() & 0x800, 0u);
  // A static whose base is hidden from the local map cannot be shown on it.
  QRNForm* rock = QRNForm::LookupByID(0x906);
  // Changed before the dialog opens. The table above found this box enabled for the same static,
  // so the base's flag alone accounts for the difference. The base is shared by its references,
  // and the last line sets it back.
  rock->SetShownOnLocalMap(false);
  dialog = Open(Place(rock, formID++));
  EXPECT_FALSE(Enabled(dialog, R::kNotOnLocalMapBox));
  rock->SetShownOnLocalMap(true);
}

// Sends the notification a spin control would send, so the handler is tested without mouse input.
// The field is in degrees and the reference in radians, and both are checked.
TEST_F(ReferenceDialogTest, ARotationSpinWrapsAndMovesTheWorkingCopy) {
  HWND dialog = Open(Place(0x906, 0xA50));
  ASSERT_NE(dialog, nullptr);
  Type(dialog, Reference3DDataPage::kRotationZ, "359");
  NMUPDOWN change{};
  change.hdr = NMHDR{GetDlgItem(dialog, 1118), 1118, UINT(UDN_DELTAPOS)};
  // 359 + 2 = 361 passes a full turn and is shown as 1 degree, about 0.01745 radians in the copy.
  change.iDelta = 2;
  SendMessageA(dialog, WM_NOTIFY, 1118, reinterpret_cast<LPARAM>(&change));
  EXPECT_FLOAT_EQ(GetDlgItemFloat(dialog, Reference3DDataPage::kRotationZ), 1.0f);
  EXPECT_NEAR(Copy(dialog)->GetAngle().z, 1.0f * 3.14159265f / 180.0f, 1e-5f);
  // The position spin moves by its step.
  SetDlgItemTextA(dialog, 1098, "10");
  change.hdr = NMHDR{GetDlgItem(dialog, 1101), 1101, UINT(UDN_DELTAPOS)};
  change.iDelta = -3;
  SendMessageA(dialog, WM_NOTIFY, 1101, reinterpret_cast<LPARAM>(&change));
  EXPECT_FLOAT_EQ(Copy(dialog)->GetPosition().x, -30.0f);
  // The wrapped range starts at 0 and leaves out 360: -1 comes back from the top as 359, and two
  // whole turns give 0.
  EXPECT_FLOAT_EQ(Reference3DDataPage::WrapDegrees(-1.0f), 359.0f);
  EXPECT_FLOAT_EQ(Reference3DDataPage::WrapDegrees(720.0f), 0.0f);
}

// An owner is either an NPC or a faction, and the two use different extra data. The test sets a
// global, chooses an NPC and then a faction, and checks that nothing belonging to the NPC owner
// stays behind.
TEST_F(ReferenceDialogTest, AFactionOwnerAfterAnNPCOwnerLeavesNoNPCGlobalOrRank) {
  QRNObjectREFR* chest = Place(0x905, 0xA60);
  // Set on the reference before opening, so the working copy starts with a global that the later
  // faction choice has to clear. Without it the null check below would prove nothing.
  chest->GetExtraDataList().SetGlobal(QRNForm::LookupByID(0x906));
  HWND dialog = Open(chest);
  ASSERT_NE(dialog, nullptr);
  ChoosePage(dialog, R::kOwnershipPage);
  QRNForm* guard = QRNForm::LookupByID(0x90B);
  QRNForm* guild = QRNForm::LookupByID(0x90D);
  Choose(dialog, ReferenceOwnershipPage::kNPCCombo, guard);
  QRNObjectREFR* copy = Copy(dialog);
  EXPECT_EQ(copy->GetOwnOwner(), guard);
  EXPECT_FALSE(Enabled(dialog, ReferenceOwnershipPage::kFactionCombo));
  // The faction list takes the owner only when it admits the faction; choose it as the list would.
  HWND factions = GetDlgItem(dialog, ReferenceOwnershipPage::kFactionCombo);
  // A negative index means the list does not contain the faction. Adding it only in that case
  // avoids a duplicate entry.
  if (ComboBoxFindData(factions, guild) < 0) ComboBoxAddItem(factions, "Guild", guild, false);
  // The NPC choice disabled this list, as checked above, so it is enabled by hand before the
  // faction is chosen.
  EnableWindow(factions, TRUE);
  Choose(dialog, ReferenceOwnershipPage::kFactionCombo, guild);
  EXPECT_EQ(copy->GetOwnOwner(), guild);
  EXPECT_EQ(copy->GetExtraDataList().GetGlobal(), nullptr);
  // A rank of -1 means that none is set. Choosing the faction does not pick a rank, although it
  // does enable the rank list.
  EXPECT_EQ(copy->GetExtraDataList().GetRank(), -1);
  EXPECT_FALSE(Enabled(dialog, ReferenceOwnershipPage::kNPCCombo));
  EXPECT_TRUE(Enabled(dialog, ReferenceOwnershipPage::kRankCombo));
}

// The lamp has no cap at first, which reads as zero: the box is checked and the disabled field
// shows the base light's radius, 300. A cap of 120 then clears the box and opens the field.
TEST_F(ReferenceDialogTest, AZeroEndDistanceCapShowsTheRadiusDisabled) {
  QRNObjectREFR* lamp = Place(0x903, 0xA70);
  HWND dialog = Open(lamp);
  ASSERT_NE(dialog, nullptr);
  ChoosePage(dialog, R::kLightDataPage);
  EXPECT_TRUE(Checked(dialog, ReferenceLightPage::kSameAsRadiusBox));
  EXPECT_FALSE(Enabled(dialog, ReferenceLightPage::kEndDistanceEdit));
  EXPECT_FLOAT_EQ(GetDlgItemFloat(dialog, ReferenceLightPage::kEndDistanceEdit), 300.0f);
  // Closed before the cap is set, since the working copy is made when the dialog opens; the second
  // Open has to take a new one that carries the 120.
  QRNDialog::CloseAllFormDialogs();
  // With a cap of its own the field is editable.
  lamp->GetExtraDataList().SetLightEndDistanceCap(120.0f);
  dialog = Open(lamp);
  ChoosePage(dialog, R::kLightDataPage);
  EXPECT_FALSE(Checked(dialog, ReferenceLightPage::kSameAsRadiusBox));
  EXPECT_TRUE(Enabled(dialog, ReferenceLightPage::kEndDistanceEdit));
  EXPECT_FLOAT_EQ(GetDlgItemFloat(dialog, ReferenceLightPage::kEndDistanceEdit), 120.0f);
}

// Makes one page's template fail to build and checks three things: a single report, no page window
// left from either the old or the new page, and a dialog that can still build its next page.
TEST_F(ReferenceDialogTest, APageTemplateThatCannotBeBuiltIsReportedAndLeavesNoPage) {
  QRNObjectREFR* rock = Place(0x906, 0xA80);
  HWND dialog = Open(rock);
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(QRNDialog::GetSubWindow(dialog, 254), nullptr);
  // The "Extra" page's template taken away.
  // The "Extra" page's template replaced by one whose control cannot be made.
  const Win32DialogTemplate* registered = Win32FindDialogTemplate(MAKEINTRESOURCEA(260));
  ASSERT_NE(registered, nullptr);
  // Kept by value. The pointer refers to the registered template, and the same ID is about to be
  // registered with other contents.
  const Win32DialogTemplate kept = *registered;
  Win32DialogTemplate broken = kept;
  Win32DialogItem item;
  item.id = 1999;
  // No control class has this name, so creating the item fails and the page cannot be completed.
  item.className = "NoSuchControlClass";
  item.style = WS_VISIBLE;
  broken.items.push_back(item);
  Win32RegisterDialogTemplate(MAKEINTRESOURCEA(260), broken);
  ChoosePage(dialog, R::kExtraPage);
  // Put back straight after the page change, before any check. No ASSERT stands between the two
  // registrations, so an early return cannot leave the broken template in place for later tests.
  Win32RegisterDialogTemplate(MAKEINTRESOURCEA(260), kept);
  int reported = 0;
  for (const CapturedReport& report : m_capture.m_reports) {
    // The whole condition is a bool that adds 0 or 1, so the total counts matching reports and the
    // check can require exactly one.
    reported += report.m_category == int(WarningCategory::Default) &&
                report.m_text.find("Failed to create tab window.") != std::string::npos;
  }
  EXPECT_EQ(reported, 1);
  // The old page was removed before the new one failed, so neither the 254 window nor a half-built
  // 260 window remains.
  EXPECT_EQ(QRNDialog::GetSubWindow(dialog, 254), nullptr);
  EXPECT_EQ(QRNDialog::GetSubWindow(dialog, 260), nullptr);
  // The next tab change builds its page again.
  ChoosePage(dialog, R::k3DDataPage);
  EXPECT_NE(QRNDialog::GetSubWindow(dialog, 254), nullptr);
}

// The first click opens the base's dialog and links it with the reference's dialog; the second
// must find that window and not open another or ask a question.
TEST_F(ReferenceDialogTest, EditingTheBaseObjectTwiceBringsItsDialogForward) {
  // A leveled item list as the base: its dialog template is in this build.
  QRNForm* list = m_data->CreateFormByType(kFormTypeLVLI);
  ASSERT_NE(list, nullptr);
  list->SetFormID(0x952, true);
  list->SetEditorID("LootList");
  m_data->AddForm(list);
  HWND dialog = Open(Place(list, 0xA90));
  ASSERT_NE(dialog, nullptr);
  // The count already includes the reference's own dialog, so two clicks may add just one.
  const uint32_t before = QRNDialog::GetOpenFormDialogs().GetCount();
  Click(dialog, R::kEditBaseButton);
  Click(dialog, R::kEditBaseButton);
  HWND base = QRNDialog::FindFormDialog(list);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(QRNDialog::GetOpenFormDialogs().GetCount(), before + 1);
  EXPECT_TRUE(m_capture.Questions().empty());
  // The link is stored as extra data on both windows, each naming the other. Both directions are
  // checked, and each pointer is tested for null before it is read.
  auto* link = static_cast<DialogExtraNotifyInfo*>(QRNDialog::GetExtraData(dialog, kDialogExtraNotifyInfo));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->m_window, base);
  auto* back = static_cast<DialogExtraNotifyInfo*>(QRNDialog::GetExtraData(base, kDialogExtraNotifyInfo));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_window, dialog);
}

// The reverse of the test above: the base's dialog was opened on its own first. The button then
// warns, opens nothing and links neither window, so the two dialogs stay independent.
TEST_F(ReferenceDialogTest, ABaseObjectOpenInAnotherDialogComesForwardWithAWarning) {
  MessageBoxRecorder boxes;
  QRNForm* list = m_data->CreateFormByType(kFormTypeLVLI);
  ASSERT_NE(list, nullptr);
  list->SetFormID(0x953, true);
  m_data->AddForm(list);
  QRNDialog::OpenFormDialog(list, nullptr, false, 1);
  HWND base = QRNDialog::FindFormDialog(list);
  ASSERT_NE(base, nullptr);
  HWND dialog = Open(Place(list, 0xA92));
  ASSERT_NE(dialog, nullptr);
  // Taken with both dialogs open, so the button must leave the count exactly as it is.
  const uint32_t before = QRNDialog::GetOpenFormDialogs().GetCount();
  Click(dialog, R::kEditBaseButton);
  EXPECT_TRUE(boxes.Shown("The base object is already open for editing; changing its ID and creating a new base "
                          "object will not affect this reference."));
  EXPECT_EQ(QRNDialog::GetOpenFormDialogs().GetCount(), before);
  EXPECT_EQ(QRNDialog::GetExtraData(dialog, kDialogExtraNotifyInfo), nullptr);
  EXPECT_EQ(QRNDialog::GetExtraData(base, kDialogExtraNotifyInfo), nullptr);
}

// The presenter is started before the dialog is opened, and each check waits for drawing to
// settle. The second check follows a page change because the new page's controls did not exist at
// the first one.
TEST_F(ReferenceDialogTest, TheDialogIsDrawnByThePresenter) {
  auto presenter = StartOffscreenPresenter();
  HWND dialog = Open(Place(0x902, 0xAA0));
  ASSERT_NE(dialog, nullptr);
  SettlePresenter(*presenter);
  // A blank window has one colour, and a single foreground on a flat background has two; more than
  // two shows that more was drawn.
  EXPECT_GT(DrawnColourCount(*presenter, dialog), 2u);
  ChoosePage(dialog, R::k3DDataPage);
  SettlePresenter(*presenter);
  EXPECT_GT(DrawnColourCount(*presenter, dialog), 2u);
}

TEST_F(ReferenceDialogTest, TheMarkerPageKeepsPersistenceAndTheLeveledActorPageStoresAtOnce) {
  // The map marker page: 2153 gives the working copy marker data; its third box (1006) is the
  // marker's own and never switches persistence.
  QRNObjectREFR* marker = Place(QRNBuiltInForms::Get(BuiltInForm::MapMarker), 0xAB0);
  HWND dialog = Open(marker);
  ASSERT_NE(dialog, nullptr);
  ChoosePage(dialog, R::kMarkerDataPage);
  // A newly placed marker has no marker data, so the box starts clear and the data found below
  // comes from the click.
  EXPECT_FALSE(Checked(dialog, 2153));
  CheckDlgButton(dialog, 2153, BST_CHECKED);
  Click(dialog, 2153);
  QRNObjectREFR* copy = Copy(dialog);
  EXPECT_NE(copy->GetExtraDataList().GetMapMarker(), nullptr);
  CheckDlgButton(dialog, 1006, BST_CHECKED);
  Click(dialog, 1006);
  // The copy was not persistent before, and clicking 1006 on this page must leave it so.
  EXPECT_FALSE(copy->IsPersistent());
  QRNDialog::CloseAllFormDialogs();
  // The leveled actor page.
  auto* npc = new LeveledNPC(QRNForm::LookupByID(0x90C));
  npc->SetFormID(0x954, true);
  m_data->AddForm(npc);
  dialog = Open(Place(npc, 0xAB1));
  ASSERT_NE(dialog, nullptr);
  ChoosePage(dialog, R::kLeveledActorPage);
  HWND modifiers = GetDlgItem(dialog, 2394);
  ASSERT_EQ(SendMessageA(modifiers, CB_GETCOUNT, 0, 0), 5);
  // The combo keeps small integers in its item data, cast to pointers. A reference with no
  // modifier chosen starts on the entry whose data is 4.
  EXPECT_EQ(ComboBoxGetSelectedData(modifiers), reinterpret_cast<void*>(intptr_t(4)));
  Choose(dialog, 2394, reinterpret_cast<void*>(intptr_t(2)));
  // Read with the page still showing and without OK, which proves that the choice is stored as
  // soon as it is made.
  EXPECT_EQ(Copy(dialog)->GetExtraDataList().GetLevCreaModifier(), 2);
}

// Follows the whole path of an edit: one value from a page and one from the dialog's own combo go
// through the working copy to the rock when OK is pressed.
TEST_F(ReferenceDialogTest, OKCopiesTheWorkingCopyBackWithTheEncounterZone) {
  QRNForm* zone = m_data->CreateFormByType(kFormTypeECZN);
  ASSERT_NE(zone, nullptr);
  zone->SetFormID(0x955, true);
  zone->SetEditorID("CaveZone");
  m_data->AddForm(zone);
  QRNObjectREFR* rock = Place(0x906, 0xAC0);
  HWND dialog = Open(rock);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(DialogText(dialog, R::kFormIDLabel), "(00000AC0)");
  EXPECT_EQ(DialogText(dialog, R::kBaseObjectLabel), "'Rock' (00000906)");
  EXPECT_EQ(DialogText(dialog, R::kCellLabel), "Interior Cell 'Hall' (00000801)");
  Type(dialog, Reference3DDataPage::kPositionY, "-64");
  ComboBoxSelectByData(GetDlgItem(dialog, R::kEncounterZoneCombo), zone);
  // The zero high word of WPARAM is the BN_CLICKED code, so this is the command a real press of
  // the button sends. OK must also close the dialog, which the next line checks.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  EXPECT_EQ(QRNDialog::FindFormDialog(rock), nullptr);
  EXPECT_FLOAT_EQ(rock->GetPosition().y, -64.0f);
  EXPECT_EQ(rock->GetExtraDataList().GetEncounterZone(), zone);
}

// An interior reference has this box disabled, as the flag box test shows, so an exterior cell is
// made for it. The loop turns the flag on and then off again, one dialog for each step.
TEST_F(ReferenceDialogTest, TheAutomaticWaterBoxListsTheCommittedReferenceWithTheWaterSystem) {
  // Remembers whether this test creates the system, so that the last line destroys it only then
  // and a system that already existed survives.
  const bool ownWater = QRNWaterSystem::GetSingletonOrNull() == nullptr;
  QRNWaterSystem* water = QRNWaterSystem::CreateSingleton();
  auto* world = new QRNWorldSpace();
  world->SetFormID(0x960, true);
  m_data->AddForm(world);
  QRNObjectCELL* outside = m_data->GetCellFromCellCoord(0, 0, world, true);
  ASSERT_NE(outside, nullptr);
  QRNObjectREFR* rock = ReferenceDialogDriving::Place(outside, QRNForm::LookupByID(0x906), 0xAC8);
  QXPointerHandle<QRNObjectREFR> handle;
  rock->GetHandle(handle);
  // The list may already hold references, so every count is compared with this starting value and
  // not with zero.
  const uint32_t listed = water->GetAutoReflectedCount();
  for (const bool on : {true, false}) {
    HWND dialog = Open(rock);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Enabled(dialog, R::kAutoReflectedBox));
    // The starting state is the opposite of the wanted one: clear before the pass that sets it,
    // checked before the pass that clears it.
    EXPECT_EQ(Checked(dialog, R::kAutoReflectedBox), !on);
    CheckDlgButton(dialog, R::kAutoReflectedBox, on ? BST_CHECKED : BST_UNCHECKED);
    Click(dialog, R::kAutoReflectedBox);
    // The working copy, drawn in the cell while the dialog is open, is never listed.
    EXPECT_EQ(water->GetAutoReflectedCount(), listed + (on ? 0u : 1u)) << on;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    EXPECT_EQ((rock->GetFlags() & QRNObjectREFR::kFlagAutoWaterReflected) != 0, on);
    // The water system lists references by handle value, so the handle taken before the loop
    // identifies the rock in both passes.
    EXPECT_EQ(water->IsAutoReflected(handle.GetValue()), on);
    EXPECT_EQ(water->GetAutoReflectedCount(), listed + (on ? 1u : 0u)) << on;
  }
  // A reference that already carries the flag joins the list when it is placed in an exterior cell only.
  auto* flagged = new QRNObjectREFR();
  flagged->SetFormID(0xAC9, true);
  flagged->SetBaseObject(QRNForm::LookupByID(0x906));
  flagged->SetFlags(flagged->GetFlags() | QRNObjectREFR::kFlagAutoWaterReflected);
  // The flag is already set when the reference enters the interior cell, and it is still not
  // listed. The same reference is listed once it is added to the exterior cell, so the kind of
  // cell decides.
  m_hall->AddReference(flagged);
  QXPointerHandle<QRNObjectREFR> flaggedHandle;
  flagged->GetHandle(flaggedHandle);
  EXPECT_FALSE(water->IsAutoReflected(flaggedHandle.GetValue()));
  outside->AddReference(flagged);
  EXPECT_TRUE(water->IsAutoReflected(flaggedHandle.GetValue()));
  // Removed by hand, so that a system which outlives this test does not keep the handle of its
  // reference.
  water->RemoveAutoReflectedReference(flaggedHandle.GetValue());
  if (ownWater) QRNWaterSystem::DestroySingleton();
}

// The rock is hidden on opening and shown again on Cancel; the tree is the exception and is not
// hidden at all.
TEST_F(ReferenceDialogTest, TheEditedReferenceIsHiddenWhileItsDialogIsOpen) {
  QRNObjectREFR* rock = Place(0x906, 0xAD0);
  QRNObjectREFR* pine = Place(0x907, 0xAD1);
  // The smart pointers keep both nodes alive for the checks, whatever the references do with their
  // 3D when a dialog opens or closes.
  NiPointer<NiNode> rockNode = new NiNode();
  NiPointer<NiNode> pineNode = new NiNode();
  rock->Store3D(rockNode);
  pine->Store3D(pineNode);
  HWND dialog = Open(rock);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(rockNode->GetAppCulled());
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
  EXPECT_EQ(QRNDialog::FindFormDialog(rock), nullptr);
  EXPECT_FALSE(rockNode->GetAppCulled());
  // Trees stay drawn.
  ASSERT_NE(Open(pine), nullptr);
  EXPECT_FALSE(pineNode->GetAppCulled());
}

// Both lists must hold the coin before the page opens, because the page offers lists that suit the
// reference's base object. That leaves the editor ID filter as the sole reason for a list to
// disappear.
TEST_F(ReferenceDialogTest, TheLeveledItemListFollowsItsFilterAndStoresTheChoice) {
  QRNForm* loot = m_data->CreateFormByType(kFormTypeLVLI);
  QRNForm* gems = m_data->CreateFormByType(kFormTypeLVLI);
  ASSERT_NE(loot, nullptr);
  ASSERT_NE(gems, nullptr);
  loot->SetFormID(0x956, true);
  loot->SetEditorID("LootCommon");
  gems->SetFormID(0x957, true);
  gems->SetEditorID("RareGems");
  m_data->AddForm(loot);
  m_data->AddForm(gems);
  // Both lists can yield the reference's coin.
  for (QRNForm* list : {loot, gems}) ASSERT_NE(GetLeveledListOf(list)->AddEntry(1, 1, QRNForm::LookupByID(0x909), nullptr), nullptr);
  HWND dialog = Open(Place(0x909, 0xAE0));
  ASSERT_NE(dialog, nullptr);
  ChoosePage(dialog, R::kLeveledItemPage);
  HWND lists = GetDlgItem(dialog, 5471);
  EXPECT_GE(ComboBoxFindData(lists, loot), 0);
  EXPECT_GE(ComboBoxFindData(lists, gems), 0);
  // "Gem" occurs inside "RareGems" and not in "LootCommon", so the match is not limited to the
  // start of the ID. The list is refilled by the text change alone, without leaving the page.
  Type(dialog, 2557, "Gem");
  EXPECT_LT(ComboBoxFindData(lists, loot), 0);
  EXPECT_GE(ComboBoxFindData(lists, gems), 0);
  Choose(dialog, 5471, gems);
  EXPECT_EQ(Copy(dialog)->GetExtraDataList().GetLeveledItemBase(), gems);
}

}  // namespace
