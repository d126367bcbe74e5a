// The game-setting window (resource 170) edits the shown setting's value:
// the number field for bool, int and float settings, the text field for
// strings, each clamped to its type.

#include "Mondrel/QRNForms/Gameplay/GameSettingDialog.h"

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/IDListViewDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "Platform/Win32/Win32.h"

namespace {

std::string FieldText(HWND window, int id) {
  char text[256] = "";
  GetDlgItemTextA(window, id, text, sizeof(text));
  return text;
}

std::string RowText(HWND list, int row, int column) {
  char text[256] = "";
  LVITEMA item = {};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof(text);
  SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

class GameSettingDialogTest : public ::testing::Test {
 protected:
  void TearDown() override {
    QRNDialog::CloseAllFormDialogs();
    if (IsWindow(m_window)) DestroyWindow(m_window);
    m_handler->ClearData();
  }
  // Opens the window on setting (its row shown in the controls).
  HWND Open(GameSetting* setting) {
    IDListViewDialogParams params;
    params.m_formType = kFormTypeGMST;
    params.m_firstForm = setting;
    m_window = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(170), nullptr, &IDListViewDlgProc,
                                  reinterpret_cast<LPARAM>(&params));
    return m_window;
  }
  HandlerTestScope m_handler;
  HWND m_window = nullptr;
};

}  // namespace

TEST_F(GameSettingDialogTest, EachTypeShowsItsValueInItsFieldAndOKKeepsTheClampedEdit) {
  GameSetting flag("bTestDialogFlag", false);
  GameSetting integer("iTestDialogInteger", int32_t(-7));
  GameSetting real("fTestDialogReal", 1.25f);
  GameSetting text("sTestDialogText", "first line");
  struct Case {
    GameSetting* setting;
    const char* shown;   // the number field's text, or the text field's for a string
    const char* typed;
    bool numberField;
    const char* column;  // the list's value column before the edit
  };
  const Case cases[] = {
      {&flag, "0", "5", true, "0"},                                 // any non-zero number is 1
      {&integer, "-7", "-2147483648", true, "-7"},                  // the smallest int is taken
      {&integer, "-2147483648", "2147483648", true, "-2147483648"},  // one past the largest stays the largest
      {&real, "1.2500", "-3.5", true, "1.250000"},
      {&text, "first line", "two\r\nlines", false, "first line"},
  };
  for (const Case& c : cases) {
    HWND window = Open(c.setting);
    ASSERT_NE(window, nullptr);
    const int field = c.numberField ? GameSetting::kNumberEdit : GameSetting::kTextEdit;
    const int other = c.numberField ? GameSetting::kTextEdit : GameSetting::kNumberEdit;
    EXPECT_EQ(FieldText(window, field), c.shown) << c.setting->GetName();
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, field))) << c.setting->GetName();
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, other))) << c.setting->GetName();
    EXPECT_EQ(FieldText(window, other), "") << c.setting->GetName();
    HWND list = GetDlgItem(window, kIDListViewList);
    EXPECT_EQ(RowText(list, ListViewFindItemByData(list, static_cast<QRNForm*>(c.setting)), 2), c.column) << c.setting->GetName();
    SetDlgItemTextA(window, field, c.typed);
    SendMessageA(window, WM_COMMAND, IDOK, 0);
    if (IsWindow(window)) DestroyWindow(window);
    EXPECT_TRUE(c.setting->IsAltered()) << c.setting->GetName();
  }
  EXPECT_TRUE(flag.GetBool());
  EXPECT_EQ(integer.GetInt(), 2147483647);
  EXPECT_FLOAT_EQ(real.GetFloat(), -3.5f);
  EXPECT_STREQ(text.GetString(), "two\r\nlines");
}
