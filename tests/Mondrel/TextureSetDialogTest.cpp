// The texture set's dialog (3269) on the editor's own resources: the slot
// rows the FaceGen and model-space boxes show, the edited slot's path, the
// decal box and controls, and what OK keeps.

#include "Mondrel/QRNForms/Gameplay/VLTTextureSet_Editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"

namespace {

using Editor = VLTTextureSetEditor;

// Loads a plugin holding one texture set, form 0x901, with eight slot paths and decal data, then
// works its dialog through window messages. A test changes controls with Click or by setting their
// text, sends IDOK where it needs the result, and reads it from m_set. A failed assertion in SetUp
// keeps the test body from running.
class TextureSetDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Editor::Install();
    FixtureBuilder b(false);
    std::string chunks = b.Text("EDID", "WallSet");
    // Slot n is chunk TX0n with the path wall_n.dds, so a path seen in the dialog names the slot
    // it came from.
    for (int slot = 0; slot < 8; ++slot) {
      const char code[5] = {'T', 'X', '0', char('0' + slot), '\0'};
      chunks += b.Text(reinterpret_cast<const char(&)[5]>(code), "wall_" + std::to_string(slot) + ".dds");
    }
    Layout decal = b.Sub();
    // The floats are stored as their bit patterns. The first, 16, is the minimum width the dialog
    // shows; it differs from the default of 8, so the tests can tell loaded from default values.
    for (float value : {16.0f, 32.0f, 8.0f, 32.0f, 32.0f, 4.0f, 1.0f}) decal.U32(FixtureBuilder::Bits(value));
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    decal.Raw(std::string("\x04\x00\x00\x00", 4)).U32(0xFFFFFFFF);
    // The set's own flags start at 0, so a flag found after OK was put there by the dialog.
    chunks += b.Sub().Chunk("DODT", decal.Get()).Chunk("DNAM", b.Sub().U16(0).Get()).Get();
    m_data.WriteFile("Sets.qdp", b.File(b.Group(0, CodeOf("TXST"), b.Record("TXST", 0x901, chunks))));
    m_data.Select({}, "Sets.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    m_set = dynamic_cast<VLTTextureSet*>(QRNForm::LookupByID(0x901));
    ASSERT_NE(m_set, nullptr);
  }
  // Closes dialogs a test left open while the loaded data they were opened on is still there; the
  // fixture's members are destroyed after this.
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }
  // Null when no dialog window is found for the set, so each test checks the result first.
  HWND Open() const {
    QRNDialog::OpenFormDialog(m_set, nullptr, false, 1);
    return QRNDialog::FindFormDialog(m_set);
  }
  // CheckDlgButton changes the box without notifying the dialog, so the click message is sent by
  // hand. SendMessageA returns after the dialog has handled it, and the caller can check the
  // effect at once.
  static void Click(HWND dialog, int id, bool checked) {
    CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  }
  // Each row's label and path.
  static std::vector<std::string> Rows(HWND dialog) {
    HWND list = GetDlgItem(dialog, Editor::kSlotList);
    std::vector<std::string> rows;
    const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      std::string row;
      for (int column = 0; column < 2; ++column) {
        char text[80] = "";
        // Asks the dialog for the cell's text the way a list view does for callback items: the
        // row's item data goes in lParam and the column in iSubItem. The answer is read from the
        // local buffer, so the handler has to copy its text there.
        NMLVDISPINFOA info{};
        info.hdr.hwndFrom = list;
        info.hdr.idFrom = Editor::kSlotList;
        info.hdr.code = LVN_GETDISPINFOA;
        info.item.mask = LVIF_TEXT;
        info.item.iSubItem = column;
        info.item.lParam = reinterpret_cast<LPARAM>(ListViewGetItemData(list, i));
        info.item.pszText = text;
        info.item.cchTextMax = sizeof text;
        SendMessageA(dialog, WM_NOTIFY, Editor::kSlotList, reinterpret_cast<LPARAM>(&info));
        // Joins label and path into one string, such as "Diffuse=wall_0.dds".
        row += std::string(column == 0 ? "" : "=") + text;
      }
      rows.push_back(row);
    }
    return rows;
  }

  DataFolderScope m_data;
  VLTTextureSet* m_set = nullptr;
};

}  // namespace

TEST_F(TextureSetDialogTest, TheFlagBoxesChooseTheSlotRowsAndTheirLabels) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  using Names = std::vector<std::string>;
  // FaceGen leaves out slots 2, 5 and 6 and renames 3 and 4. Slot 7 is "Specular" with model-space
  // normals and "Backlight Mask" without, and with FaceGen it shows only when model-space normals
  // are on.
  const struct {
    bool m_faceGen;
    bool m_modelSpace;
    Names m_rows;
  } cases[] = {
      {false,
       false,
       {"Diffuse=wall_0.dds", "Normal/Gloss=wall_1.dds", "Environment Mask=wall_2.dds", "Glow=wall_3.dds",
        "Height=wall_4.dds", "Environment=wall_5.dds", "Multilayer=wall_6.dds", "Backlight Mask=wall_7.dds"}},
      {true,
       false,
       {"Diffuse=wall_0.dds", "Normal/Gloss=wall_1.dds", "Subsurface Tint=wall_3.dds", "Detail map=wall_4.dds"}},
      {true,
       true,
       {"Diffuse=wall_0.dds", "Normal/Gloss=wall_1.dds", "Subsurface Tint=wall_3.dds", "Detail map=wall_4.dds",
        "Specular=wall_7.dds"}},
      {false,
       true,
       {"Diffuse=wall_0.dds", "Normal/Gloss=wall_1.dds", "Environment Mask=wall_2.dds", "Glow=wall_3.dds",
        "Height=wall_4.dds", "Environment=wall_5.dds", "Multilayer=wall_6.dds", "Specular=wall_7.dds"}},
  };
  // One dialog serves all cases, and from one case to the next a single box changes, so the rows
  // must be rebuilt after a click on either box.
  for (const auto& test : cases) {
    SCOPED_TRACE(std::to_string(test.m_faceGen) + std::to_string(test.m_modelSpace));
    Click(dialog, Editor::kFaceGenBox, test.m_faceGen);
    Click(dialog, Editor::kModelSpaceNormalsBox, test.m_modelSpace);
    EXPECT_EQ(Rows(dialog), test.m_rows);
  }
  // The first row is the edited one: its path is in the texture controls.
  char path[80] = "";
  GetDlgItemTextA(dialog, QRNTexture::kDefaultNameControl, path, sizeof path);
  EXPECT_STREQ(path, "wall_0.dds");
  // Relies on the last case having left FaceGen off: row 3 is then slot 3, while with FaceGen on
  // it would be slot 4.
  ListViewClickItem(GetDlgItem(dialog, Editor::kSlotList), 3);
  GetDlgItemTextA(dialog, QRNTexture::kDefaultNameControl, path, sizeof path);
  EXPECT_STREQ(path, "wall_3.dds");
}

TEST_F(TextureSetDialogTest, ClearingTheDecalBoxDisablesItsControlsAndOKSavesNoDecalData) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dialog, Editor::kDecalBox), BST_CHECKED);
  EXPECT_EQ(GetDlgItemFloat(dialog, Editor::kMinWidthEdit), 16.0f);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, Editor::kMinWidthEdit)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, Editor::kParallaxScaleEdit)));  // no parallax
  // The box is the reverse of the stored flag: ticked while kFlagNoSpecular is clear.
  EXPECT_EQ(IsDlgButtonChecked(dialog, Editor::kSpecularBox), BST_CHECKED);
  Click(dialog, Editor::kDecalBox, false);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, Editor::kMinWidthEdit)));
  EXPECT_EQ(GetDlgItemFloat(dialog, Editor::kMinWidthEdit), 8.0f);  // the defaults stand in
  Click(dialog, Editor::kSpecularBox, false);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  // The controls still show default numbers, but with the box cleared OK must drop the decal data
  // instead of saving them.
  EXPECT_EQ(m_set->GetDecalData(), nullptr);
  EXPECT_EQ(m_set->GetFlags(), VLTTextureSet::kFlagNoSpecular);
  // Slot 7 was never selected for editing, so its path must come through OK unchanged.
  EXPECT_STREQ(m_set->GetTextureComponent(7)->GetPath(), "wall_7.dds");
}

TEST_F(TextureSetDialogTest, TickingTheDecalBoxGivesDefaultsAndOKTakesTheClampedControls) {
  // Removed before the dialog opens, so that it starts with the decal box clear.
  m_set->DeleteDecalData();
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dialog, Editor::kDecalBox), BST_UNCHECKED);
  Click(dialog, Editor::kDecalBox, true);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, Editor::kDepthEdit)));
  // Above the upper limit; OK stores 1000.
  SetDlgItemTextA(dialog, Editor::kDepthEdit, "5000");
  Click(dialog, Editor::kParallaxBox, true);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, Editor::kParallaxPassesEdit)));
  // Below the lower limit; OK stores 0.1.
  SetDlgItemTextA(dialog, Editor::kParallaxScaleEdit, "0.01");
  // Another reversed box: clearing it sets kFlagNoSubTextures.
  Click(dialog, Editor::kSubTexturesBox, false);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  const DecalData* decal = m_set->GetDecalData();
  ASSERT_NE(decal, nullptr);
  EXPECT_FLOAT_EQ(decal->m_depth, 1000.0f);
  EXPECT_FLOAT_EQ(decal->m_parallaxScale, 0.1f);
  // Width, passes and colour were not touched, so they show the defaults that ticking the box
  // supplied.
  EXPECT_FLOAT_EQ(decal->m_minWidth, 8.0f);
  EXPECT_EQ(decal->m_parallaxPasses, 4);
  EXPECT_EQ(decal->m_flags, DecalData::kFlagParallax | DecalData::kFlagNoSubTextures);
  EXPECT_EQ(decal->m_color, 0xFFFFFFFFu);
}
