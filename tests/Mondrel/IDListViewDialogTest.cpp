// The form-ID list windows, with a listed form type of the test's own (a
// number edited in field 5501): opening, filtering, moving between rows,
// creating, duplicating and deleting forms, OK and Cancel.
#include "Mondrel/misc/IDListViewDialog.h"

#include "Mondrel/misc/ControlWrappers.h"
#include "Mondrel/misc/QRNDialog.h"
#include "Mondrel/misc/QRNFormDialog.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNFormIDListView.h"

#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kValueField = 5501;
constexpr int kTemplate = 64380;

class ListedValue : public QRNFormIDListView {
 public:
  ListedValue() { SetFormType(kFormTypeGLOB); }
  uint8_t GetFormType() const override { return kFormTypeGLOB; }
  void CopyForm(QRNForm* source) override {
    CopyComponents(source);
    m_value = static_cast<ListedValue*>(source)->m_value;
  }
  bool IsDifferentForm(QRNForm* other) override { return m_value != static_cast<ListedValue*>(other)->m_value; }
  void SetFormDialog(HWND window) override { SetDlgItemInt(window, kValueField, UINT(m_value), TRUE); }
  void GetFormDialog(HWND window) override { m_value = int(GetDlgItemInt(window, kValueField, nullptr, TRUE)); }
  int m_value = 0;
};

class ListedFactory : public IFormFactory {
 public:
  ListedFactory() : IFormFactory("Global") {}
  QRNForm* Create() override { return new ListedValue; }
  const char* GetName() const override { return "Global"; }
  uint8_t GetFormType() const override { return kFormTypeGLOB; }
};

std::vector<std::string> Rows(HWND list) {
  std::vector<std::string> rows;
  for (int row = 0; row < int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); ++row) {
    auto* form = static_cast<QRNForm*>(ListViewGetItemData(list, row));
    rows.emplace_back(form != nullptr ? form->GetFormEditorID() : "?");
  }
  return rows;
}

class IDListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = IFormFactory::GetFormFactory(kFormTypeGLOB);
    IFormFactory::SetFormFactory(kFormTypeGLOB, &m_factory);
    Win32DialogTemplate t;
    t.caption = "List";
    t.style = WS_POPUP | WS_CAPTION;
    t.cx = 300;
    t.cy = 200;
    t.items = {
        {2557, "Edit", "", WS_VISIBLE | ES_AUTOHSCROLL, 0, 4, 4, 100, 12},
        {2064, "SysListView32", "", WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL, 0, 4, 20, 120, 170},
        {kValueField, "Edit", "", WS_VISIBLE, 0, 140, 20, 60, 12},
        {IDOK, "Button", "OK", WS_VISIBLE, 0, 180, 180, 50, 14},
        {IDCANCEL, "Button", "Cancel", WS_VISIBLE, 0, 240, 180, 50, 14},
    };
    Win32RegisterDialogTemplate(MAKEINTRESOURCEA(kTemplate), t);
  }
  void TearDown() override {
    QRNDialog::CloseAllFormDialogs();
    for (HWND window : m_windows) {
      if (IsWindow(window)) DestroyWindow(window);
    }
    m_handler->ClearData();
    IFormFactory::SetFormFactory(kFormTypeGLOB, m_previous);
  }
  ListedValue* Add(const char* editorID, int value) {
    auto* form = static_cast<ListedValue*>(m_handler->CreateFormByType(kFormTypeGLOB));
    form->SetEditorID(editorID);
    form->m_value = value;
    m_handler->AddForm(form);
    form->SetAltered(false);
    return form;
  }
  HWND Open(QRNForm* first, bool locked = false) {
    IDListViewDialogParams params;
    params.m_formType = kFormTypeGLOB;
    params.m_firstForm = first;
    params.m_listLocked = locked ? 1 : 0;
    HWND window = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTemplate), nullptr, &IDListViewDlgProc,
                                     reinterpret_cast<LPARAM>(&params));
    m_windows.push_back(window);
    return window;
  }
  static void Key(HWND window, WORD key) {
    NMLVKEYDOWN down{};
    down.hdr.hwndFrom = GetDlgItem(window, kIDListViewList);
    down.hdr.idFrom = kIDListViewList;
    down.hdr.code = LVN_KEYDOWN;
    down.wVKey = key;
    SendMessageA(window, WM_NOTIFY, kIDListViewList, reinterpret_cast<LPARAM>(&down));
  }
  static int Value(HWND window) { return int(GetDlgItemInt(window, kValueField, nullptr, TRUE)); }

  HandlerTestScope m_handler;
  ListedFactory m_factory;
  IFormFactory* m_previous = nullptr;
  std::vector<HWND> m_windows;
};

TEST_F(IDListViewTest, AnEmptyListLeavesOnlyCancelAndTheList) {
  HWND window = Open(nullptr);
  EXPECT_EQ(SendMessageA(GetDlgItem(window, kIDListViewList), LVM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, IDCANCEL)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, kIDListViewList)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDOK)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, kValueField)));
}

TEST_F(IDListViewTest, FilterKeepsFormsWithoutAnEditorIDAndMovingOnCommitsTheEdit) {
  ListedValue* fire = Add("FireDamage", 5);
  ListedValue* frost = Add("FrostDamage", 7);
  ListedValue* nameless = Add("", 9);
  HWND window = Open(frost);
  HWND list = GetDlgItem(window, kIDListViewList);
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"", "FireDamage", "FrostDamage"}));
  EXPECT_EQ(Value(window), 7);  // the first form is shown
  SetDlgItemTextA(window, kIDListViewFilter, "fIRe");
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(kIDListViewFilter, EN_CHANGE), 0);
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"", "FireDamage"}));
  SetDlgItemTextA(window, kIDListViewFilter, "");
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(kIDListViewFilter, EN_CHANGE), 0);
  // The shown form's edit is kept when another row is chosen.
  ListViewClickItem(list, ListViewFindItemByData(list, frost));
  SetDlgItemInt(window, kValueField, 70, TRUE);
  ListViewClickItem(list, ListViewFindItemByData(list, fire));
  EXPECT_EQ(frost->m_value, 70);
  EXPECT_TRUE(frost->IsAltered());
  EXPECT_EQ(Value(window), 5);
  EXPECT_EQ(nameless->m_value, 9);
  // OK commits the shown form too.
  SetDlgItemInt(window, kValueField, 50, TRUE);
  SendMessageA(window, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(fire->m_value, 50);
}

TEST_F(IDListViewTest, CtrlDDuplicatesAndKeepsTheRowDeleteMarksTheFormAndKeepsIt) {
  Add("Alpha", 1);
  ListedValue* beta = Add("Beta", 2);
  HWND window = Open(beta);
  HWND list = GetDlgItem(window, kIDListViewList);
  Win32SetKeyDown(VK_CONTROL, true);
  Key(window, 'D');
  Win32SetKeyDown(VK_CONTROL, false);
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(ListViewGetSelectedData(list), beta);
  EXPECT_EQ(m_handler->GetFormCount(kFormTypeGLOB), 3u);
  Key(window, VK_DELETE);
  EXPECT_TRUE(beta->IsDeleted());
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
}

TEST_F(IDListViewTest, ALockedListShowsTheFirstFormOnly) {
  Add("Alpha", 1);
  ListedValue* beta = Add("Beta", 2);
  HWND window = Open(beta, true);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, kIDListViewList)));
  EXPECT_EQ(Value(window), 2);
  EXPECT_EQ(QRNDialog::GetDialogForm(window), beta);
}

TEST_F(IDListViewTest, FormsOfListedClassesOpenInTheListWindowThroughTheFramework) {
  ListedValue* alpha = Add("Alpha", 1);
  // Globals use resource 192: the test's list template stands in for it here.
  const Win32DialogTemplate* found = Win32FindDialogTemplate(MAKEINTRESOURCEA(192));
  const bool had = found != nullptr;
  const Win32DialogTemplate previous = had ? *found : Win32DialogTemplate{};
  Win32RegisterDialogTemplate(MAKEINTRESOURCEA(192), *Win32FindDialogTemplate(MAKEINTRESOURCEA(kTemplate)));
  // The form dialog opener sends listed forms to the list window (no template of its own needed).
  EXPECT_EQ(GetIDListViewTemplate(kFormTypeGMST), 170);
  EXPECT_EQ(GetIDListViewTemplate(kFormTypeAVIF), 3281);
  EXPECT_EQ(GetIDListViewTemplate(kFormTypeWRLD), 286);
  QRNDialog::OpenFormDialog(alpha, nullptr, false, 1);
  HWND window = QRNDialog::FindFormDialog(alpha);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, kIDListViewList)));
  SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindow(window));
  if (had) Win32RegisterDialogTemplate(MAKEINTRESOURCEA(192), previous);
}

}  // namespace
