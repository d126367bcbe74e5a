// The effect shader dialog (3253) on the editor's own resources, driven
// through window messages: unsigned fields shown and read as unsigned
// numbers, a Z test outside its list, the inverted shader boxes, and colour
// controls that cannot be built.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/QRNForms/Objects/QRNEffectShader_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNEffectShader.h"
#include "QRNShared/RecordsTestSupport.h"

#include "Platform/Win32/Win32.h"

namespace {

// Sends a shader's values into the dialog's controls and back, and compares the stored words and
// flags with what the controls showed. Each test starts from a shader loaded out of a one-record
// data file, changes it directly, then opens the dialog or calls the editor's set and get
// functions on a window of its own. Controls are changed by messages, and OK writes them to the
// shader. Dialogs are closed in TearDown, before the data scope that holds the form is destroyed.
class EffectShaderDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QRNEffectShaderEditor::Install();
    FixtureBuilder b(false);
    m_data.WriteFile("Shaders.qdp",
                     b.File(b.Group(0, CodeOf("EFSH"), b.Record("EFSH", 0x870, b.Text("EDID", "Glow")))));
    m_data.Select({}, "Shaders.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    // The cast gives null both when the ID is not found and when the form has another type. A
    // failed assertion in SetUp keeps the test body from running.
    m_shader = dynamic_cast<QRNEffectShader*>(QRNForm::LookupByID(0x870));
    ASSERT_NE(m_shader, nullptr);
  }
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }
  HWND Open() {
    QRNDialog::OpenFormDialog(m_shader, nullptr, false, 1);
    return QRNDialog::FindFormDialog(m_shader);
  }
  // The buffer starts empty, so a missing control reads as "". Longer texts are cut to 63
  // characters.
  static std::string Text(HWND dialog, int control) {
    char text[64] = "";
    GetDlgItemTextA(dialog, control, text, sizeof text);
    return text;
  }

  DataFolderScope m_data;
  QRNEffectShader* m_shader = nullptr;
};

}  // namespace

TEST_F(EffectShaderDialogTest, AnUnsignedFieldTypedAsMinusOneIsStoredAndShownAsItsUnsignedValue) {
  m_shader->SetWord(104, 5);  // not a particle Z test the list offers
  m_shader->SetFlags(QRNEffectShader::kFlagNoParticleShader);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  char selected[64] = "";
  ComboBoxGetSelectedText(GetDlgItem(dialog, QRNEffectShaderEditor::kParticleZTestCombo), selected, sizeof selected);
  // The value 5 matches no entry, so the combo falls back to its first one. OK then stores that
  // entry's value, and the 5 is lost.
  EXPECT_STREQ(selected, "Normal");
  EXPECT_EQ(SendDlgItemMessageA(dialog, QRNEffectShaderEditor::kMembraneSourceBlendCombo, CB_GETCOUNT, 0, 0), 11);
  // The boxes show the opposite of the flags: the "no particle shader" flag is set, so its box is
  // clear, while the membrane box is checked because its flag is not set.
  EXPECT_EQ(IsDlgButtonChecked(dialog, QRNEffectShaderEditor::kMembraneShaderBox), UINT(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog, QRNEffectShaderEditor::kParticleShaderBox), UINT(BST_UNCHECKED));
  EXPECT_EQ(Text(dialog, 2357), "10.0000");
  // Read as an unsigned 32-bit number, -1 wraps to 4294967295.
  SetDlgItemTextA(dialog, QRNEffectShaderEditor::kTextureCountUEdit, "-1");
  CheckDlgButton(dialog, QRNEffectShaderEditor::kMembraneShaderBox, BST_UNCHECKED);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(m_shader->GetWord(276), 4294967295u);
  EXPECT_EQ(m_shader->GetWord(104), 4u);  // the list's first entry was selected
  EXPECT_EQ(m_shader->GetFlags(), QRNEffectShader::kFlagNoParticleShader | QRNEffectShader::kFlagNoMembraneShader);
  // Opened again to show that the stored value is also printed as unsigned and does not come back
  // as -1.
  dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Text(dialog, QRNEffectShaderEditor::kTextureCountUEdit), "4294967295");
}

TEST_F(EffectShaderDialogTest, AColourControlThatCannotBeBuiltIsReportedAndKeepsItsColour) {
  ReportCapture capture;
  m_shader->SetWord(16, 0x00123456);
  // A window without the dialog's controls.
  HWND bare = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(bare, nullptr);
  QRNEffectShaderEditor::SetFormDialog(m_shader, bare);
  EXPECT_EQ(capture.Count("Failed to create valid Fill Color Key 1 control in Effect Shader dialog.",
                          int(WarningCategory::Shaders)),
            1);
  // The shared start of the message is counted here, so the seven include the Fill Color Key 1
  // report checked above.
  EXPECT_EQ(capture.Count("Failed to create valid", int(WarningCategory::Shaders)), 7);
  // With no control to read from, the colour set at the start must stay as it was and not be
  // overwritten with a default.
  QRNEffectShaderEditor::GetFormDialog(m_shader, bare);
  EXPECT_EQ(m_shader->GetWord(16), 0x00123456u);
  DestroyWindow(bare);
}

TEST_F(EffectShaderDialogTest, EveryNumberOfTheShaderHasALabelBeforeIt) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  struct Count {
    int labelled = 0;
  } count;
  // The callback must convert to a plain function pointer, so the lambda captures nothing and
  // reaches the counter through the LPARAM.
  EnumChildWindows(
      dialog,
      [](HWND child, LPARAM param) -> BOOL {
        char type[32] = "";
        GetClassNameA(child, type, sizeof type);
        // The previous sibling in Z order, which in a dialog is normally the control listed just
        // before this one in the template.
        HWND previous = GetWindow(child, GW_HWNDPREV);
        char label[128] = "";
        char labelType[32] = "";
        if (previous != nullptr) {
          GetWindowTextA(previous, label, sizeof label);
          GetClassNameA(previous, labelType, sizeof labelType);
        }
        // An edit counts only if a static control with some text stands directly before it. A
        // label that is empty or out of order lowers the total.
        if (std::string(type) == "Edit" && std::string(labelType) == "Static" && label[0] != '\0') {
          ++reinterpret_cast<Count*>(param)->labelled;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  EXPECT_EQ(count.labelled, 79 + 1);  // the 79 numbers and the editor ID; the colour edits have their swatch
}
