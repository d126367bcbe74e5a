// The global variable's dialog (192) on the editor's own resources, driven
// through window messages: the fill by type, a switch of type rounding the
// value, the range of a short, the constant box, and OK writing the global.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/QRNForms/Gameplay/GlobalDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"

#include "Platform/Win32/Win32.h"

namespace {

// Opens the dialog on a float or a short global loaded from a small plugin, changes type, value
// and flag through control messages, and then looks at the global itself. The form is read after
// OK or Cancel has been sent, so the tests show what the dialog writes back and what it drops.
// Each test gets a fresh fixture and loads the plugin again, so changes to a global do not carry
// over.
class GlobalDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GlobalDialog::Install();
    FixtureBuilder b(false);
    // The value is stored as the bits of a float whatever the type letter says, so the short 12 is
    // written as 12.0f.
    const auto global = [&b](uint32_t formID, const char* editorID, char type, float value) {
      return b.Record("GLOB", formID,
                      b.Text("EDID", editorID) + b.Sub()
                                                     .Chunk("FNAM", std::string(1, type))
                                                     .Chunk("FLTV", b.Sub().U32(b.Bits(value)).Get())
                                                     .Get());
    };
    // 2.75 has a fraction to lose when the type changes, and a float holds it exactly, so the
    // tests can compare with EXPECT_EQ.
    m_data.WriteFile("Globals.qdp",
                     b.File(b.Group(0, CodeOf("GLOB"), global(0x860, "RainChance", 'f', 2.75f) +
                                                           global(0x861, "DayCount", 's', 12.0f))));
    m_data.Select({}, "Globals.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    m_float = dynamic_cast<QRNGlobal*>(QRNForm::LookupByID(0x860));
    m_short = dynamic_cast<QRNGlobal*>(QRNForm::LookupByID(0x861));
    ASSERT_NE(m_float, nullptr);
    ASSERT_NE(m_short, nullptr);
  }
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }
  static HWND Open(QRNForm* form) {
    QRNDialog::OpenFormDialog(form, nullptr, false, 1);
    return QRNDialog::FindFormDialog(form);
  }
  static std::string ValueText(HWND dialog) {
    char text[64] = "";
    GetDlgItemTextA(dialog, QRNGlobal::kValueEdit, text, sizeof text);
    return text;
  }
  // CheckDlgButton sets the state but notifies nobody, so the click is sent after it. It does not
  // clear the other radio buttons either; that is left to the dialog.
  static void Click(HWND dialog, int id) {
    CheckDlgButton(dialog, id, BST_CHECKED);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  }
  // Setting the text does not move the focus, so the message that ends an edit is sent by hand.
  static void TypeValue(HWND dialog, const char* text) {
    SetDlgItemTextA(dialog, QRNGlobal::kValueEdit, text);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(QRNGlobal::kValueEdit, EN_KILLFOCUS), 0);
  }

  DataFolderScope m_data;
  QRNGlobal* m_float = nullptr;
  QRNGlobal* m_short = nullptr;
};

}  // namespace

TEST_F(GlobalDialogTest, AFloatSwitchedToShortShowsAndHoldsItsWholePart) {
  HWND dialog = Open(m_float);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dialog, QRNGlobal::kFloatRadio), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, QRNGlobal::kShortRadio), BST_UNCHECKED);
  EXPECT_EQ(ValueText(dialog), "2.7500");
  Click(dialog, QRNGlobal::kShortRadio);
  EXPECT_EQ(IsDlgButtonChecked(dialog, QRNGlobal::kFloatRadio), BST_UNCHECKED);
  // The fraction is cut off, not rounded to the nearest: 2.75 gives 2, not 3.
  EXPECT_EQ(ValueText(dialog), "2");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(m_float->GetValueType(), 's');
  EXPECT_EQ(m_float->GetValue(), 2.0f);
}

TEST_F(GlobalDialogTest, AShortIsClampedToItsRangeAndTheConstantBoxSetsTheFlag) {
  HWND dialog = Open(m_short);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dialog, QRNGlobal::kShortRadio), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, QRNGlobal::kConstantBox), BST_UNCHECKED);
  EXPECT_EQ(ValueText(dialog), "12");
  // One step past the range is enough to show the clamp: 40000 is above 32767, the largest short.
  TypeValue(dialog, "40000");
  Click(dialog, QRNGlobal::kConstantBox);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(m_short->GetValue(), 32767.0f);
  EXPECT_TRUE(m_short->IsConstant());
  // A long takes the larger range, whole numbers only.
  dialog = Open(m_short);
  ASSERT_NE(dialog, nullptr);
  // The second dialog is filled from the global, so the box shows the flag the first OK wrote.
  EXPECT_EQ(IsDlgButtonChecked(dialog, QRNGlobal::kConstantBox), BST_CHECKED);
  // The type is switched before the value is typed, since a short would hold 40000 down to 32767.
  // As a long it fits, and only the .5 is lost.
  Click(dialog, QRNGlobal::kLongRadio);
  TypeValue(dialog, "40000.5");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_EQ(m_short->GetValueType(), 'l');
  EXPECT_EQ(m_short->GetValue(), 40000.0f);
}

// Both the type and the value are changed and notified before Cancel, so neither handler may write
// to the global ahead of OK.
TEST_F(GlobalDialogTest, CancelLeavesTheGlobalAsItWas) {
  HWND dialog = Open(m_float);
  ASSERT_NE(dialog, nullptr);
  Click(dialog, QRNGlobal::kLongRadio);
  TypeValue(dialog, "9");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
  EXPECT_EQ(m_float->GetValueType(), 'f');
  EXPECT_EQ(m_float->GetValue(), 2.75f);
}
