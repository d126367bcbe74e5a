// The material object's dialog (3386) on the editor's own resources: it
// reads back its form and OK on an untouched dialog changes nothing; the
// single-pass box swaps the model and colour items; a projection typed as
// (0, 0, -5) is stored as (0, 0, -1) and a falloff above 1 as 1; button 3
// shows the properties in "Property Data", which closes with the dialog.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/QRNForms/Gameplay/VLTMaterialObject_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Platform/Gamebryo/KitMemoryManager.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/VLTMaterialObject.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QXMain/QXStream.h"

#include "Platform/Win32/Win32.h"

namespace {

using Editor = VLTMaterialObjectEditor;

// Serialises one alpha property with the given flags into an in-memory stream and returns the raw
// bytes, so the fixture can put them in a DNAM chunk without a model file on disk.
std::string AlphaStream(uint16_t flags) {
  NiPointer<NiAlphaProperty> alpha(new NiAlphaProperty());
  alpha->SetFlags(flags);
  QXStream stream;
  stream.InsertObject(alpha);
  char* buffer = nullptr;
  uint32_t size = 0;
  EXPECT_TRUE(stream.SaveToBuffer(buffer, size));
  // The bytes are copied by length because the stream is binary and may hold zeros. The copy must
  // come before NiFree, which releases the buffer that SaveToBuffer handed over.
  std::string bytes(buffer, size);
  NiFree(buffer);
  return bytes;
}

// One material object with an alpha property, falloff scale 0.25, material UV scale 128.
class MaterialObjectDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    FixtureBuilder b(false);
    Layout data = b.Sub();
    // Eleven floats in record order. The first eight match the value edits one for one, with
    // entries 4 to 6 as the projection (0, 0, -1), and the last three are the colour (0, 1, 0).
    for (float value : {0.25f, 0.5f, 256.0f, 128.0f, 0.0f, 0.0f, -1.0f, 0.75f, 0.0f, 1.0f, 0.0f}) {
      data.U32(FixtureBuilder::Bits(value));
    }
    data.U32(0);
    m_data.WriteFile("Materials.qdp",
                     b.File(b.Group(0, CodeOf("MATO"),
                                    b.Record("MATO", 0x9A5, b.Text("EDID", "MatoDialogMoss") +
                                                                b.Sub().Chunk("DNAM", AlphaStream(0x00ED)).Get() +
                                                                b.Sub().Chunk("DATA", data.Get()).Get()))));
    m_data.Select({}, "Materials.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    // The cast gives null both when no form has the ID and when the form is of another type, so
    // the one assertion below covers both. A fatal failure here keeps the test body from running.
    m_form = dynamic_cast<VLTMaterialObject*>(QRNForm::LookupByID(0x9A5));
    ASSERT_NE(m_form, nullptr);
  }
  // Runs before the fixture's members are destroyed, so no dialog outlives the data folder its
  // form was loaded from, even when a test stops early.
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }

  HWND Open() {
    QRNDialog::OpenFormDialog(m_form, nullptr, false, 1);
    return QRNDialog::FindFormDialog(m_form);
  }

  DataFolderScope m_data;
  // Found by ID after loading and not owned by the fixture.
  VLTMaterialObject* m_form = nullptr;
};

}  // namespace

TEST_F(MaterialObjectDialog, ReadsBackItsFormAndOKChangesNothing) {
  EXPECT_EQ(QRNDialog::GetDialogTemplateForFormType(m_form->GetFormType()), Editor::kResource);
  // Taken before the dialog opens, so a change made by merely opening it would also fail the
  // comparison at the end.
  const std::string before = world_record_test::SavedSubRecords(*m_form);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  const float shown[Editor::kValueEditCount] = {0.25f, 0.5f, 256.0f, 128.0f, 0.0f, 0.0f, -1.0f, 0.75f};
  for (int i = 0; i < Editor::kValueEditCount; ++i) {
    // The edits have consecutive IDs, so index i is both the control offset and the position in
    // DATA. The tolerance allows for the value having passed through text.
    EXPECT_NEAR(GetDlgItemFloat(dialog, Editor::kFirstValueEdit + i), shown[i], 1e-4f) << i;
  }
  // The stored green of 1.0 appears on a 0 to 255 scale.
  EXPECT_EQ(GetDlgItemInt(dialog, Editor::kGreenEdit, nullptr, FALSE), 255u);
  EXPECT_EQ(IsDlgButtonChecked(dialog, Editor::kSinglePassBox), BST_UNCHECKED);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, Editor::kModelButton)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, Editor::kRedEdit)));
  // SendMessageA returns only once the dialog has handled OK, so the form can be compared straight
  // away.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_EQ(world_record_test::SavedSubRecords(*m_form), before);
}

TEST_F(MaterialObjectDialog, SinglePassSwapsTheItemsAndTypedValuesAreNormalisedAndClamped) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  CheckDlgButton(dialog, Editor::kSinglePassBox, BST_CHECKED);
  // CheckDlgButton changes the box without notifying the dialog, so the click is sent by hand;
  // without it the enabled states would not be updated.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Editor::kSinglePassBox, BN_CLICKED),
               LPARAM(GetDlgItem(dialog, Editor::kSinglePassBox)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, Editor::kModelButton)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, Editor::kMaterialUVScaleEdit)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, Editor::kRedEdit)));
  SetDlgItemTextA(dialog, Editor::kFirstValueEdit, "3");
  // Offsets 5 and 6 are the projection's y and z, and x keeps its loaded 0. The typed vector (0,
  // 0, -5) has length 5, so dividing by it gives (0, 0, -1).
  SetDlgItemTextA(dialog, Editor::kFirstValueEdit + 5, "0");
  SetDlgItemTextA(dialog, Editor::kFirstValueEdit + 6, "-5");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FLOAT_EQ(m_form->m_falloffScale, 1.0f);
  EXPECT_FLOAT_EQ(m_form->m_projectionVector.x, 0.0f);
  EXPECT_FLOAT_EQ(m_form->m_projectionVector.y, 0.0f);
  EXPECT_FLOAT_EQ(m_form->m_projectionVector.z, -1.0f);
  EXPECT_TRUE(m_form->HasShaderData());
  // Green was not edited: it loads as 1.0, shows as 255 and must come back as 1.0.
  EXPECT_FLOAT_EQ(m_form->m_singlePassColor[1], 1.0f);
}

TEST_F(MaterialObjectDialog, ButtonThreeShowsThePropertiesUntilTheDialogCloses) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Editor::kPropertyDataButton, BN_CLICKED),
               LPARAM(GetDlgItem(dialog, Editor::kPropertyDataButton)));
  HWND window = Editor::GetPropertyWindow(dialog);
  ASSERT_NE(window, nullptr);
  char title[64] = "";
  GetWindowTextA(window, title, sizeof title);
  EXPECT_STREQ(title, "Property Data");
  RECT frame = {};
  RECT shown = {};
  GetWindowRect(dialog, &frame);
  GetWindowRect(window, &shown);
  // Both rectangles are in screen coordinates, so the difference of the left edges is the offset
  // from the dialog wherever it opened. Width and height are those of the whole window, frame
  // included.
  EXPECT_EQ(shown.left - frame.left, Editor::kPropertyWindowOffset);
  EXPECT_EQ(shown.right - shown.left, Editor::kPropertyWindowWidth);
  EXPECT_EQ(shown.bottom - shown.top, Editor::kPropertyWindowHeight);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
  // IsWindow tests the handle itself, so a property window that was only hidden would fail here.
  EXPECT_FALSE(IsWindow(window));
}
