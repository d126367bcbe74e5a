// The static's (140) and the door's (196) dialogs on the editor's own
// resources, driven through window messages: the fill, OK writing the form,
// the door's destination list taking only interior cells and worldspaces
// not listed yet, its header sort and its Delete key.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/DragGroupSupport.h"
#include "Mondrel/QRNForms/Objects/QRNObjectDOOR_Editor.h"
#include "Mondrel/QRNForms/Objects/QRNObjectSTAT_Editor.h"
#include "Mondrel/QRNForms/Objects/QRNObjectTREE_Editor.h"
#include "Mondrel/QRNForms/Objects/VLTMovableStatic_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNObjectDOOR.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/Objects/QRNObjectTREE.h"
#include "QRNShared/QRNForms/Objects/VLTMovableStatic.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

#include "Platform/Win32/Win32.h"

namespace {

using StaticEditor = QRNObjectSTATEditor;
using DoorEditor = QRNObjectDOOREditor;

class ObjectDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QRNObjectSTATEditor::Install();
    QRNObjectDOOREditor::Install();
    QRNObjectTREEEditor::Install();
    VLTMovableStaticEditor::Install();
    FixtureBuilder b(false);
    const std::string statics = b.Group(
        0, CodeOf("STAT"),
        b.Record("STAT", 0x850,
                 b.Text("EDID", "Barrel") +
                     b.Sub().Chunk("DNAM", b.Sub().U32(b.Bits(45.0f)).U32(0x842).Get()).Get()));
    const std::string doors = b.Group(
        0, CodeOf("DOOR"),
        b.Record("DOOR", 0x851,
                 b.Text("EDID", "Gate") + b.Sub()
                                              .Chunk("SNAM", b.Sub().U32(0x841).Get())
                                              .Chunk("FNAM", std::string(1, char(QRNObjectDOOR::kFlagAutomatic)))
                                              .Chunk("TNAM", b.Sub().U32(0x815).Get())
                                              .Get()));
    const std::string cells = b.Group(
        0, CodeOf("CELL"),
        b.Group(2, 3, b.Group(3, 5, InteriorCellRecord(b, 0x805, "Hall"))) +
            b.Group(2, 9, b.Group(3, 6, InteriorCellRecord(b, 0x815, "Armoury"))) +
            b.Group(2, 5, b.Group(3, 2, InteriorCellRecord(b, 0x807, "Cellar"))));
    const std::string materials = b.Group(0, CodeOf("MATO"), b.Record("MATO", 0x842, b.Text("EDID", "Moss")) +
                                                                 b.Record("MATO", 0x843, b.Text("EDID", "Lichen")));
    const std::string sounds = b.Group(0, CodeOf("SNDR"), b.Record("SNDR", 0x841, b.Text("EDID", "Creak")) +
                                                              b.Record("SNDR", 0x844, b.Text("EDID", "Rattle")));
    const std::string trees = b.Group(0, CodeOf("TREE"), b.Record("TREE", 0x852, b.Text("EDID", "Oak")));
    const std::string movables = b.Group(
        0, CodeOf("MSTT"),
        b.Record("MSTT", 0x853, b.Text("EDID", "Crate") + b.Sub().Chunk("SNAM", b.Sub().U32(0x841).Get()).Get()));
    m_data.WriteFile("Objects.qdp", b.File(doors + statics + movables + trees + cells + materials + sounds));
    m_data.Select({}, "Objects.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    m_static = dynamic_cast<QRNObjectSTAT*>(Form(0x850));
    m_door = dynamic_cast<QRNObjectDOOR*>(Form(0x851));
    ASSERT_NE(m_static, nullptr);
    ASSERT_NE(m_door, nullptr);
    ObjectWindow::GetDragGroup().Clear(false);
  }
  void TearDown() override {
    ObjectWindow::GetDragGroup().Clear(false);
    QRNDialog::CloseAllFormDialogs();
  }
  static QRNForm* Form(uint32_t formID) { return QRNForm::LookupByID(formID); }
  static HWND Open(QRNForm* form) {
    QRNDialog::OpenFormDialog(form, nullptr, false, 1);
    return QRNDialog::FindFormDialog(form);
  }
  static std::string Cell(HWND list, int row, int column) {
    char text[64] = "";
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
    return text;
  }
  // The editor IDs of the list's rows.
  static std::vector<std::string> Rows(HWND list) {
    std::vector<std::string> rows;
    const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) rows.push_back(Cell(list, row, 2));
    return rows;
  }
  static POINT CentreOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  }
  static void ClickHeader(HWND dialog, int column) {
    NMLISTVIEW click{};
    click.hdr = {GetDlgItem(dialog, DoorEditor::kDestinationList), UINT_PTR(DoorEditor::kDestinationList),
                 UINT(LVN_COLUMNCLICK)};
    click.iSubItem = column;
    SendMessageA(dialog, WM_NOTIFY, WPARAM(DoorEditor::kDestinationList), reinterpret_cast<LPARAM>(&click));
  }

  DataFolderScope m_data;
  QRNObjectSTAT* m_static = nullptr;
  QRNObjectDOOR* m_door = nullptr;
};

}  // namespace

TEST_F(ObjectDialogsTest, TheStaticDialogShowsItsMaterialAndAngleAndOKWritesThemBack) {
  HWND dialog = Open(m_static);
  ASSERT_NE(dialog, nullptr);
  HWND materials = GetDlgItem(dialog, StaticEditor::kMaterialCombo);
  EXPECT_EQ(ComboBoxGetSelectedData(materials), Form(0x842));
  EXPECT_GE(ComboBoxFindData(materials, Form(0x843)), 1);
  EXPECT_EQ(ComboBoxFindData(materials, Form(0x841)), -1);  // only material objects
  char angle[32] = "";
  GetDlgItemTextA(dialog, StaticEditor::kMaxAngleEdit, angle, sizeof angle);
  EXPECT_STREQ(angle, "45.0000");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, StaticEditor::kLODTexturesButton)));  // no distant LOD flag
  // Ticking "use distant LOD" enables the LOD textures button.
  CheckDlgButton(dialog, StaticEditor::kDistantLODCheck, BST_CHECKED);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(StaticEditor::kDistantLODCheck, BN_CLICKED), 0);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, StaticEditor::kLODTexturesButton)));
  ComboBoxSelectByData(materials, Form(0x843));
  SetDlgItemTextA(dialog, StaticEditor::kMaxAngleEdit, "60");
  CheckDlgButton(dialog, StaticEditor::kMarkerCheck, BST_CHECKED);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(m_static->GetMaterial(), Form(0x843));
  EXPECT_EQ(m_static->GetMaxAngle(), 60.0f);
  EXPECT_TRUE(m_static->IsMarker());
}

TEST_F(ObjectDialogsTest, TheDoorDialogShowsItsFlagsSoundAndDestinationsAndOKWritesThemBack) {
  HWND dialog = Open(m_door);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dialog, DoorEditor::kAutomaticCheck), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, DoorEditor::kSlidingCheck), BST_UNCHECKED);
  char sound[32] = "";
  GetDlgItemTextA(dialog, DoorEditor::kOpenSoundButton, sound, sizeof sound);
  EXPECT_STREQ(sound, "Creak");
  HWND list = GetDlgItem(dialog, DoorEditor::kDestinationList);
  ASSERT_EQ(Rows(list), (std::vector<std::string>{"Armoury"}));
  EXPECT_EQ(Cell(list, 0, 0), "00000815");
  EXPECT_EQ(Cell(list, 0, 1), "CELL");
  // A static, an exterior cell and a listed cell add nothing; a group led by a static is refused whole.
  QRNObjectCELL exterior;
  SetDragGroup({m_static});
  EXPECT_FALSE(ObjectWindow::DropDragGroup(CentreOf(list)));
  SetDragGroup({&exterior, Form(0x815), m_static});
  ObjectWindow::DropDragGroup(CentreOf(list));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"Armoury"}));
  SetDragGroup({Form(0x807), Form(0x805)});
  EXPECT_TRUE(ObjectWindow::DropDragGroup(CentreOf(list)));
  // Sorted by form ID.
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"Hall", "Cellar", "Armoury"}));
  // The editor ID header once sorts ascending, twice descending.
  ClickHeader(dialog, 2);
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"Armoury", "Cellar", "Hall"}));
  ClickHeader(dialog, 2);
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"Hall", "Cellar", "Armoury"}));
  // The Delete key removes the selected destination.
  ListViewSelectItem(list, 1, false);
  NMLVKEYDOWN down{};
  down.hdr = {list, UINT_PTR(DoorEditor::kDestinationList), UINT(LVN_KEYDOWN)};
  down.wVKey = VK_DELETE;
  SendMessageA(dialog, WM_NOTIFY, WPARAM(DoorEditor::kDestinationList), reinterpret_cast<LPARAM>(&down));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"Hall", "Armoury"}));
  CheckDlgButton(dialog, DoorEditor::kSlidingCheck, BST_CHECKED);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_TRUE(m_door->IsSliding());
  EXPECT_TRUE(m_door->IsAutomatic());
  EXPECT_EQ(m_door->GetSound(QRNObjectDOOR::kOpenSound), Form(0x841));
  ASSERT_EQ(m_door->GetRandomTeleportCount(), 2u);
  EXPECT_EQ(m_door->GetRandomTeleport(0), Form(0x815));
  EXPECT_EQ(m_door->GetRandomTeleport(1), Form(0x805));
}

TEST_F(ObjectDialogsTest, TheTreeDialogShowsItsAnimationValuesClampedAndOKWritesThemBack) {
  auto* tree = dynamic_cast<QRNObjectTREE*>(Form(0x852));
  ASSERT_NE(tree, nullptr);
  HWND dialog = Open(tree);
  ASSERT_NE(dialog, nullptr);
  char text[32] = "";
  GetDlgItemTextA(dialog, QRNObjectTREEEditor::kTrunkFlexibilityEdit, text, sizeof text);
  EXPECT_STREQ(text, "1.0000");
  SetDlgItemTextA(dialog, QRNObjectTREEEditor::kTrunkFlexibilityEdit, "5");
  SetDlgItemTextA(dialog, QRNObjectTREEEditor::kLeafFrequencyEdit, "2.5");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(tree->GetAnimationValue(QRNObjectTREE::kTrunkFlexibility), 5.0f);
  EXPECT_EQ(tree->GetAnimationValue(QRNObjectTREE::kLeafFrequency), 2.5f);
  EXPECT_EQ(tree->GetAnimationValue(QRNObjectTREE::kBranchFlexibility), 1.0f);
  // The committed edit derives the sway values from trunk 5 and branch 1.
  const float derived[7] = {0.2f, 0.03f, 0.04f, 0.034f, 0.5f, 0.5f, 0.4f};
  for (uint32_t i = 0; i < 7; ++i) EXPECT_NEAR(tree->GetAnimationValue(2 + i), derived[i], 1e-6f) << 2 + i;
}

TEST_F(ObjectDialogsTest, TheMovableStaticDialogShowsItsSoundAndFlagAndOKWritesThemBack) {
  auto* crate = dynamic_cast<VLTMovableStatic*>(Form(0x853));
  ASSERT_NE(crate, nullptr);
  HWND dialog = Open(crate);
  ASSERT_NE(dialog, nullptr);
  char text[32] = "";
  GetDlgItemTextA(dialog, VLTMovableStaticEditor::kSoundButton, text, sizeof text);
  EXPECT_STREQ(text, "Creak");
  EXPECT_EQ(IsDlgButtonChecked(dialog, VLTMovableStaticEditor::kUpdateAnimationsCheck), BST_UNCHECKED);
  EXPECT_EQ(GetDlgItem(dialog, StaticEditor::kMaxAngleEdit), nullptr);  // not the static's dialog
  SetDlgItemTextA(dialog, VLTMovableStaticEditor::kSoundButton, "Rattle");
  CheckDlgButton(dialog, VLTMovableStaticEditor::kUpdateAnimationsCheck, BST_CHECKED);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(crate->GetLoopingSound(), Form(0x844));
  EXPECT_NE(crate->GetFlags() & VLTMovableStatic::kFlagUpdateAnimations, 0u);

  // The placeholder text, in any case, stands for no sound; a name of no form gives none too.
  for (const char* none : {"none", "NoSuchSound"}) {
    dialog = Open(crate);
    ASSERT_NE(dialog, nullptr);
    SetDlgItemTextA(dialog, VLTMovableStaticEditor::kSoundButton, none);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    EXPECT_EQ(crate->GetLoopingSound(), nullptr) << none;
    crate->SetLoopingSound(Form(0x844));
  }
  crate->SetLoopingSound(nullptr);
  dialog = Open(crate);
  ASSERT_NE(dialog, nullptr);
  GetDlgItemTextA(dialog, VLTMovableStaticEditor::kSoundButton, text, sizeof text);
  EXPECT_STREQ(text, "NONE");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
}
