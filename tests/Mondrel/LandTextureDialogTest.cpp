// The land texture dialog on the editor's own resource, driven through
// window messages: the fill, the texture set's preview, the grass list's
// drops, moves, deletion by key and by popup menu, and OK writing the form,
// which the next save of the plugin carries.

#include "Mondrel/DragGroupSupport.h"
#include "Mondrel/QRNForms/LandTextureDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/QRNForms/FormComponents/DialogImage.h"
#include "Mondrel/QRNForms/TextureSetPreview.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Platform/DDSTestBuilder.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QXResource/FileFinder.h"

#include "Platform/Win32/Win32.h"

namespace {

using D = LandTextureDialog;

// Loads a small plugin built in memory, opens the dialog on its one land texture and plays the
// user by sending the messages the controls would send. The dialog edits a working copy, and the
// stored form changes only on OK, so the tests look at three things: the rows shown, the copy's
// grasses and the form itself. One grass is flagged deleted, which keeps it in the copy but out of
// the list, so row numbers and positions in the copy differ. The drag group and the popup menu
// hook are shared beyond one dialog and are reset around each test.
std::string U8s(uint8_t a, uint8_t b) { return std::string{char(a), char(b)}; }

// Handles what is already queued and returns as soon as the queue is empty, without waiting. The
// popup tests call it after a right click, before they look at the rows.
void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

// Takes the place of the popup menu and answers with the command found at the context pointer. The
// value is read at each call, so a test can change its variable between two clicks; 0 means the
// menu was dismissed.
UINT ChooseCommand(HMENU, int, int, HWND, void* context) { return *static_cast<UINT*>(context); }

// Holds one loaded plugin for each test, with the land texture 0x810 as the form under test. Its
// grasses are Reed, Withered and Meadow in that order; Fern exists but is not in the form, ready
// to be dropped.
class LandTextureDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LandTextureDialog::Install();
    m_finder.AddSearchFolder("Data");
    FixtureBuilder b(false);
    const std::string sets = b.Group(0, CodeOf("TXST"), b.Record("TXST", 0x801, b.Text("EDID", "DirtSet")) +
                                                            b.Record("TXST", 0x802, b.Text("EDID", "MudSet")));
    // The grasses are listed as 0x831, 0x833, 0x830, which is not the order of their IDs, so a
    // list sorted by ID would be noticed. The one to be deleted stands between the two others.
    // HNAM carries 12 and 150 as single bytes, SNAM carries 77.
    const std::string texture = b.Record("LTEX", 0x810,
                                         b.Text("EDID", "Dirt") + b.Sub()
                                                                      .Chunk("TNAM", b.Sub().U32(0x801).Get())
                                                                      .Chunk("MNAM", b.Sub().U32(0x840).Get())
                                                                      .Chunk("HNAM", U8s(12, 150))
                                                                      .Chunk("SNAM", std::string(1, char(77)))
                                                                      .Chunk("GNAM", b.Sub().U32(0x831).Get())
                                                                      .Chunk("GNAM", b.Sub().U32(0x833).Get())
                                                                      .Chunk("GNAM", b.Sub().U32(0x830).Get())
                                                                      .Get());
    const std::string grasses = b.Group(0, CodeOf("GRAS"),
                                        b.Record("GRAS", 0x830, b.Text("EDID", "Meadow")) +
                                            b.Record("GRAS", 0x831, b.Text("EDID", "Reed")) +
                                            b.Record("GRAS", 0x832, b.Text("EDID", "Fern")) +
                                            b.Record("GRAS", 0x833, b.Text("EDID", "Withered")));
    const std::string materials = b.Group(0, CodeOf("MATT"), b.Record("MATT", 0x840, b.Text("EDID", "Mud")) +
                                                                 b.Record("MATT", 0x841, b.Text("EDID", "Stone")));
    // The grasses and materials stand behind the texture that refers to them, so its IDs can be
    // turned into forms only after the later groups are read.
    m_data.WriteFile("Land.qdp", b.File(sets + b.Group(0, CodeOf("LTEX"), texture) + grasses + materials));
    m_data.Select({}, "Land.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    m_texture = dynamic_cast<QRNLandTexture*>(QRNForm::LookupByID(0x810));
    ASSERT_NE(m_texture, nullptr);
    // A grass deleted in the editor stays in the form but is not listed.
    QRNForm* withered = Form(0x833);
    // Set after loading, so the record itself is read as a normal grass and the texture's link to
    // it is in place.
    withered->SetFlags(withered->GetFlags() | QRNForm::kFlagDeleted);
    ObjectWindow::GetDragGroup().Clear(false);
  }
  void TearDown() override {
    // The hook's context points at a local variable of the test that set it, so it must not stay
    // installed once that test has returned.
    Win32SetPopupMenuHook(nullptr, nullptr);
    ObjectWindow::GetDragGroup().Clear(false);
    // Runs before the fixture's members are destroyed, so no dialog is left open on forms whose
    // data is going away.
    QRNDialog::CloseAllFormDialogs();
  }
  static QRNForm* Form(uint32_t formID) { return QRNForm::LookupByID(formID); }
  HWND Open() {
    // The dialog is opened and found by the stored form, not by the working copy it edits.
    QRNDialog::OpenFormDialog(m_texture, nullptr, false, 1);
    return QRNDialog::FindFormDialog(m_texture);
  }
  static HWND List(HWND dialog) { return GetDlgItem(dialog, D::kGrassList); }
  // The row goes in wParam and the column in the item. The buffer starts empty, so a row that does
  // not exist reads as "". Texts beyond 63 characters would be cut.
  static std::string RowText(HWND list, int row) {
    char text[64] = "";
    LVITEMA item{};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
    return text;
  }
  static std::vector<std::string> Rows(HWND list) {
    std::vector<std::string> rows;
    const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) rows.push_back(RowText(list, row));
    return rows;
  }
  // The editor IDs of the working copy's grasses, deleted ones too.
  static std::vector<std::string> Grasses(HWND dialog) {
    std::vector<std::string> names;
    auto* copy = dynamic_cast<QRNLandTexture*>(QRNDialog::GetLocalCopyForm(dialog));
    // Without a working copy the result is empty, so a comparison fails instead of the test
    // crashing.
    if (copy == nullptr) return names;
    for (QRNForm* grass : copy->GetGrasses()) names.push_back(grass->GetFormEditorID());
    return names;
  }
  // A list view reports events to its parent through WM_NOTIFY. Sending that message directly
  // plays the list's part, so no real mouse input is needed.
  static void Notify(HWND dialog, UINT code) {
    NMHDR header{};
    header.hwndFrom = List(dialog);
    header.idFrom = UINT_PTR(D::kGrassList);
    header.code = code;
    SendMessageA(dialog, WM_NOTIFY, WPARAM(D::kGrassList), reinterpret_cast<LPARAM>(&header));
  }
  static void Key(HWND dialog, WORD key) {
    // NMLVKEYDOWN begins with the common NMHDR, so the receiver can read the code first and then
    // treat the same pointer as the larger structure.
    NMLVKEYDOWN down{};
    down.hdr.hwndFrom = List(dialog);
    down.hdr.idFrom = UINT_PTR(D::kGrassList);
    down.hdr.code = LVN_KEYDOWN;
    down.wVKey = key;
    SendMessageA(dialog, WM_NOTIFY, WPARAM(D::kGrassList), reinterpret_cast<LPARAM>(&down));
  }
  static POINT CentreOf(HWND window) {
    RECT rect{};
    // GetWindowRect gives screen coordinates, and the drop is made at such a point, so the
    // window's place on the screen matters.
    GetWindowRect(window, &rect);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  }

  // Members are destroyed in reverse order, so the capture is created first and outlives the data
  // folder, catching reports from loading until the end.
  ReportCapture m_capture;
  DataFolderScope m_data;
  FileFinder m_finder{false};
  QRNLandTexture* m_texture = nullptr;
};

TEST_F(LandTextureDialogTest, TheFillShowsTheFormsChoicesValuesAndListedGrasses) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  HWND sets = GetDlgItem(dialog, D::kTextureSetCombo);
  HWND materials = GetDlgItem(dialog, D::kMaterialTypeCombo);
  char first[16] = "";
  SendMessageA(sets, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
  EXPECT_STREQ(first, " NONE ");
  // Entry 0 is " NONE ", so a real texture set is found at 1 or later. The material 0x840 gives -1
  // in this box because only texture sets are filled in.
  EXPECT_GE(ComboBoxFindData(sets, Form(0x802)), 1);
  EXPECT_EQ(ComboBoxFindData(sets, Form(0x840)), -1);
  EXPECT_EQ(ComboBoxGetSelectedData(sets), Form(0x801));
  EXPECT_EQ(ComboBoxGetSelectedData(materials), Form(0x840));
  EXPECT_EQ(GetDlgItemInt(dialog, D::kFrictionEdit, nullptr, FALSE), 12u);
  EXPECT_EQ(GetDlgItemInt(dialog, D::kSecondPhysicsEdit, nullptr, FALSE), 150u);
  EXPECT_EQ(GetDlgItemInt(dialog, D::kSpecularExponentEdit, nullptr, FALSE), 77u);
  HWND list = List(dialog);
  // The form's own order is kept and Withered, which stands between these two, is left out.
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"Reed", "Meadow"}));
  char title[32] = "";
  LVCOLUMNA column{};
  column.mask = LVCF_TEXT;
  column.pszText = title;
  column.cchTextMax = sizeof(title);
  SendMessageA(list, LVM_GETCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
  EXPECT_STREQ(title, "Grass");
  LVITEMA item{};
  item.mask = LVIF_IMAGE;
  item.iItem = 0;
  SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.iImage, D::kGrassImage);
  EXPECT_NE(QRNDialog::FindPopupMenu(dialog, D::kGrassMenu), nullptr);
  // Cancel leaves the form as it was.
  SetDlgItemTextA(dialog, D::kFrictionEdit, "99");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  // Still the 12 read from HNAM, not the 99 typed before Cancel.
  EXPECT_EQ(m_texture->GetFriction(), 12);
}

TEST_F(LandTextureDialogTest, DroppedGrassesGoFirstOnceAndOnlyGrassesAreTaken) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  HWND list = List(dialog);
  // While dragging: the list takes grasses only; other controls take nothing.
  EXPECT_TRUE(QRNDialog::AcceptsFormDrop(kFormTypeGRAS, list));
  EXPECT_FALSE(QRNDialog::AcceptsFormDrop(kFormTypeTXST, list));
  EXPECT_FALSE(QRNDialog::AcceptsFormDrop(kFormTypeGRAS, GetDlgItem(dialog, D::kFrictionEdit)));

  // Meadow is listed already and the texture set is no grass: only Fern comes in, first.
  SetDragGroup({Form(0x830), Form(0x802), Form(0x832)});
  // The drop counts as taken although two of the three forms are skipped, because the group is led
  // by a grass.
  EXPECT_TRUE(ObjectWindow::DropDragGroup(CentreOf(list)));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"Fern", "Reed", "Meadow"}));
  // The newly added grass is the selected row afterwards.
  EXPECT_EQ(ListViewGetSelectedData(list), Form(0x832));
  // A group led by something else is refused as a whole.
  SetDragGroup({Form(0x841)});
  EXPECT_FALSE(ObjectWindow::DropDragGroup(CentreOf(list)));
  EXPECT_EQ(Rows(list).size(), 3u);
}

TEST_F(LandTextureDialogTest, LeftAndRightMoveTheSelectedGrassAndItStaysSelected) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  HWND list = List(dialog);
  // Row 0 is Reed, which is also first in the working copy, so moving it up has no effect.
  ListViewSelectItem(list, 0, false);
  Key(dialog, VK_LEFT);  // the first cannot go up
  EXPECT_EQ(Grasses(dialog), (std::vector<std::string>{"Reed", "Withered", "Meadow"}));
  // Reed changes places with Withered, its neighbour in the copy. As Withered is not listed, the
  // rows look the same after this step, which is why the copy is compared here.
  Key(dialog, VK_RIGHT);
  EXPECT_EQ(Grasses(dialog), (std::vector<std::string>{"Withered", "Reed", "Meadow"}));
  EXPECT_EQ(ListViewGetSelectedData(list), Form(0x831));
  // This press moves Reed past Meadow, the first change that the list shows. The next finds Reed
  // last and does nothing.
  Key(dialog, VK_RIGHT);
  Key(dialog, VK_RIGHT);  // the last cannot go down
  EXPECT_EQ(Grasses(dialog), (std::vector<std::string>{"Withered", "Meadow", "Reed"}));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"Meadow", "Reed"}));
  // The selection follows the grass, not the row: Reed went from row 0 to row 1 and is still
  // selected.
  EXPECT_EQ(ListViewGetSelectedData(list), Form(0x831));
}

TEST_F(LandTextureDialogTest, DeleteAndThePopupsDeleteRemoveTheSelectedGrasses) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  HWND list = List(dialog);
  // Row 1 is Meadow, but position 1 in the copy is Withered. The removal must go by the row's
  // form, since going by row number would take the wrong grass.
  ListViewSelectItem(list, 1, false);
  Key(dialog, VK_DELETE);
  EXPECT_EQ(Grasses(dialog), (std::vector<std::string>{"Reed", "Withered"}));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"Reed"}));

  // A right click opens menu 3113; its delete (251) takes the selection.
  UINT chosen = 0;
  Win32SetPopupMenuHook(&ChooseCommand, &chosen);
  ListViewSelectItem(list, 0, false);
  Notify(dialog, NM_RCLICK);  // dismissed: nothing happens
  PumpMessages();
  EXPECT_EQ(Rows(list).size(), 1u);
  chosen = D::kDeleteCommand;
  Notify(dialog, NM_RCLICK);
  PumpMessages();
  EXPECT_TRUE(Rows(list).empty());
  EXPECT_EQ(Grasses(dialog), (std::vector<std::string>{"Withered"}));
  // 251 that was not chosen from the grass list's menu deletes nothing.
  SetDragGroup({Form(0x832)});
  ObjectWindow::DropDragGroup(CentreOf(list));
  ListViewSelectItem(list, 0, false);
  // The command comes straight to the dialog with no right click before it, so Fern stays although
  // it is selected.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(D::kDeleteCommand, 0), 0);
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"Fern"}));
  // The stored form is untouched until OK.
  EXPECT_EQ(m_texture->GetGrasses().size(), 3u);
}

TEST_F(LandTextureDialogTest, ChoosingATextureSetSwitchesThePreview) {
  // Texture sets the editor reads (those of the files are kept as read).
  auto* dirt = new VLTTextureSet();
  dirt->SetEditorID("ReadDirt");
  m_data->AddForm(dirt);
  auto* mud = new VLTTextureSet();
  mud->SetEditorID("ReadMud");
  m_data->AddForm(mud);
  // Must happen before the dialog opens, since the preview is first filled from the form's set at
  // that time.
  m_texture->SetTextureSet(dirt);
  dirt->SetTexturePath(0, "Landscape\\Dirt.dds");
  mud->SetTexturePath(0, "Landscape\\Mud.dds");  // no such file
  // Width and height differ, 8 by 4, so an exchange of the two would show.
  const std::vector<uint8_t> dds = DDSTest::Build(D3DFMT_A8R8G8B8, 8, 4, 1);
  m_data.WriteFile("Textures/Landscape/Dirt.dds", std::string(dds.begin(), dds.end()));

  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  const DialogImage* shown = TextureSetPreview::GetImage(dialog);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetWidth(), 8u);
  EXPECT_EQ(shown->GetHeight(), 4u);

  HWND sets = GetDlgItem(dialog, D::kTextureSetCombo);
  ComboBoxSelectByData(sets, mud);
  // In Win32 a selection made by message raises no CBN_SELCHANGE, so the test sends the
  // notification that a user's choice would cause.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(D::kTextureSetCombo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(sets));
  // The missing file leaves no image at all: the old Dirt picture is not kept, and one texture
  // warning names the path.
  EXPECT_EQ(TextureSetPreview::GetImage(dialog), nullptr);
  EXPECT_EQ(m_capture.Count("Textures\\Landscape\\Mud.dds", int(WarningCategory::Textures)), 1);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  // Asked again with the handle of the closed dialog, to see that no image stays registered for
  // it.
  EXPECT_EQ(TextureSetPreview::GetImage(dialog), nullptr);
  EXPECT_EQ(m_texture->GetTextureSetForm(), mud);
}

TEST_F(LandTextureDialogTest, OKWritesTheClampedValuesAndGrassesIntoTheFormAndTheSave) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ComboBoxSelectByData(GetDlgItem(dialog, D::kMaterialTypeCombo), Form(0x841));
  // Typed beyond the limits on purpose: 140 is stored as 100 and 250 as 200, while the exponent 64
  // is within range and is kept.
  SetDlgItemTextA(dialog, D::kFrictionEdit, "140");
  SetDlgItemTextA(dialog, D::kSecondPhysicsEdit, "250");
  SetDlgItemTextA(dialog, D::kSpecularExponentEdit, "64");
  SetDragGroup({Form(0x832)});
  ASSERT_TRUE(ObjectWindow::DropDragGroup(CentreOf(List(dialog))));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));

  EXPECT_TRUE(m_texture->IsAltered());
  EXPECT_EQ(m_texture->GetMaterialType(), Form(0x841));
  EXPECT_EQ(m_texture->GetFriction(), 100);
  EXPECT_EQ(m_texture->GetSecondPhysicsValue(), 200);
  EXPECT_EQ(m_texture->GetSpecularExponent(), 64);
  // The three grasses of the form plus Fern, which was dropped and therefore comes first.
  ASSERT_EQ(m_texture->GetGrasses().size(), 4u);
  EXPECT_EQ(m_texture->GetGrasses()[0], Form(0x832));

  ASSERT_TRUE(m_data->Save(nullptr));
  const std::string saved = m_data.ReadFile("Land.qdp");
  FixtureBuilder b(false);
  // The texture set was not touched and keeps 0x801, while the material is now 0x841. Withered
  // (0x833) is written too: being deleted hides a grass from the list but does not take it out of
  // the form.
  const std::string expected = b.Sub()
                                   .Chunk("TNAM", b.Sub().U32(0x801).Get())
                                   .Chunk("MNAM", b.Sub().U32(0x841).Get())
                                   .Chunk("HNAM", U8s(100, 200))
                                   .Chunk("SNAM", std::string(1, char(64)))
                                   .Chunk("GNAM", b.Sub().U32(0x832).Get())
                                   .Chunk("GNAM", b.Sub().U32(0x831).Get())
                                   .Chunk("GNAM", b.Sub().U32(0x833).Get())
                                   .Chunk("GNAM", b.Sub().U32(0x830).Get())
                                   .Get();
  // Searched as one unbroken run of bytes, so the order of the chunks counts and nothing may stand
  // between them.
  EXPECT_NE(saved.find(expected), std::string::npos);
}

}  // namespace
