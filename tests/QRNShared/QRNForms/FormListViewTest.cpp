// The form part of list views and dialogs: row texts, sorting, columns, the
// editor-ID and flag controls, the type tests, the user list and the in-use dialog.

#include "QRNShared/QRNForms/FormOperationsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/QRNForms/QRNFormInUseDialog.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/QRNFormIDListView.h"
#include "QXCore/QXString.h"

#include "Platform/Win32/Win32.h"

namespace {

// Plays the list view's part: asks the form for one cell and returns what is left in the buffer.
// The buffer starts as "untouched", so that result means the form wrote nothing, which an empty
// start could not tell apart from an empty text. Since the buffer itself is returned, a form that
// only pointed pszText at a string of its own would also read as "untouched".
std::string RowText(QRNForm& form, int column) {
  char buffer[260] = "untouched";
  NMLVDISPINFOA info = {};
  info.item.mask = LVIF_TEXT;
  info.item.iSubItem = column;
  info.item.pszText = buffer;
  info.item.cchTextMax = sizeof(buffer);
  form.GetListViewItemText(&info);
  return buffer;
}

// Differs from PlainForm only in answering yes to IsBoundObject, which opens the path to the check
// boxes that other forms do not read back.
class BoundForm : public PlainForm {
 public:
  BoundForm() : PlainForm(kFormTypeSTAT) {}
  bool IsBoundObject() const override { return true; }
};

// Keeps the bare pointer it is given, so the name must outlive the form; the tests pass string
// literals.
class NamedForm : public PlainForm {
 public:
  explicit NamedForm(const char* name) : m_name(name) {}
  const char* GetFullName() const override { return m_name; }
  const char* m_name;
};

TEST(FormListView, RowTextsShowTheEditorIDMarksAndFormID) {
  struct Case {
    const char* editorID;
    bool altered;
    bool deleted;
    const char* column0;
  };
  // When both marks apply, the altered mark comes before the deleted one. The last row has no
  // editor ID and expects an empty text instead of "untouched", so column 0 is written even when
  // there is nothing to show.
  const Case cases[] = {
      {"IronDagger", false, false, "IronDagger"},
      {"IronDagger", true, false, "IronDagger *"},
      {"IronDagger", false, true, "IronDagger D"},
      {"IronDagger", true, true, "IronDagger * D"},
      {"", false, false, ""},
  };
  for (const Case& c : cases) {
    PlainForm form;
    form.MakeTemporary();
    form.SetEditorID(c.editorID);
    form.SetFormID(0x12AB, false);
    // Both mark bits are cleared first, because the setters above may have touched them; each row
    // then sets exactly the bits it names.
    uint32_t flags = form.GetFlags() & ~(QRNForm::kFlagAltered | QRNForm::kFlagDeleted);
    if (c.altered) flags |= QRNForm::kFlagAltered;
    if (c.deleted) flags |= QRNForm::kFlagDeleted;
    form.SetFlags(flags);
    EXPECT_EQ(RowText(form, 0), c.column0);
    // The ID is padded to eight upper-case hex digits, so 0x12AB reads 000012AB.
    EXPECT_EQ(RowText(form, 1), "000012AB");
    EXPECT_EQ(RowText(form, 3), "untouched");  // other columns: nothing
  }
  NamedForm named("Iron Dagger");
  EXPECT_EQ(RowText(named, 2), "Iron Dagger");
}

// In each setting the first letter of the name agrees with the C++ type of the value (f with
// float, b with bool, i with int32_t, s with text, u with uint32_t), so the test holds whichever
// of the two picks the format.
TEST(FormListView, AGameSettingShowsItsValueByItsKind) {
  GameSetting floating("fTestFormListValue", 0.5f);
  GameSetting boolean("bTestFormListValue", true);
  GameSetting integer("iTestFormListValue", int32_t(-7));
  GameSetting text("sTestFormListValue", "Hello");
  GameSetting other("uTestFormListValue", uint32_t(9));
  // Floats are printed with six decimals, and a true boolean as 1, not as a word.
  EXPECT_EQ(RowText(floating, 2), "0.500000");
  EXPECT_EQ(RowText(boolean, 2), "1");
  EXPECT_EQ(RowText(integer, 2), "-7");
  EXPECT_EQ(RowText(text, 2), "Hello");
  // An unsigned setting has no text of its own here: column 2 is left as it was.
  EXPECT_EQ(RowText(other, 2), "untouched");
}

TEST(FormListView, RowTextsAreOnlyGivenWhenTheTextIsAskedFor) {
  PlainForm form;
  char buffer[16] = "untouched";
  NMLVDISPINFOA info = {};
  // The mask asks for the item parameter and not for the text, so the form must leave pszText
  // alone although it points to a usable buffer.
  info.item.mask = LVIF_PARAM;
  info.item.pszText = buffer;
  info.item.cchTextMax = sizeof(buffer);
  form.GetListViewItemText(&info);
  EXPECT_STREQ(buffer, "untouched");
  // There is nothing to compare here; the step passes if the call returns on a null request.
  form.GetListViewItemText(nullptr);
}

// Sort columns count from 1, one more than the columns of the row texts, and their sign is
// ignored: 1 and -1 give the same answer, so any reversal for a descending sort is left to the
// caller.
TEST(FormListView, SortingComparesByTheColumnWhateverItsSign) {
  NamedForm apple("apple");
  NamedForm pear("Pear");
  apple.MakeTemporary();
  pear.MakeTemporary();
  // The values are picked so that a wrong comparison flips the result. Compared with case, "Zinc"
  // sorts before "amber" and "apple" after "Pear"; without case it is the other way round, as the
  // table expects.
  apple.SetEditorID("Zinc");
  pear.SetEditorID("amber");
  apple.SetFormID(0x900, false);
  // As a signed number 0x80000001 is negative and would sort before 0x900. The expected -1 for
  // column 2 therefore needs an unsigned comparison.
  pear.SetFormID(0x80000001, false);
  struct Case {
    int32_t column;
    int32_t expected;
  };
  // Columns 1, 2 and 3 compare editor ID, form ID and full name. Columns outside that range, here
  // 0 and 4, give 1.
  const Case cases[] = {{1, 1}, {-1, 1}, {2, -1}, {-2, -1}, {3, -1}, {-3, -1}, {0, 1}, {4, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(apple.CompareForSort(&pear, c.column), c.expected) << c.column;
  }
  EXPECT_EQ(apple.CompareForSort(&apple, 2), 0);
  // A missing partner gives 1 as well, so the form that exists counts as the greater one.
  EXPECT_EQ(apple.CompareForSort(nullptr, 1), 1);
}

struct Column {
  std::string text;
  int width;
};

// Reads the header back without asking for a column count: LVM_GETCOLUMNA returns zero for the
// first index past the end, and that ends the loop. Titles longer than 63 characters would be cut
// by the buffer.
std::vector<Column> Columns(HWND list) {
  std::vector<Column> columns;
  for (int i = 0;; ++i) {
    char text[64] = "";
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = text;
    column.cchTextMax = sizeof(text);
    if (SendMessageA(list, LVM_GETCOLUMNA, WPARAM(i), reinterpret_cast<LPARAM>(&column)) == 0) break;
    columns.push_back({text, column.cx});
  }
  return columns;
}

TEST(FormListView, ColumnsAreSetUpForTheKindOfForm) {
  HWND list = CreateWindowExA(0, "SysListView32", "", WS_POPUP | LVS_REPORT, 0, 0, 404, 200, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  RECT client = {};
  GetClientRect(list, &client);
  // The width the columns share: the client area less a vertical scroll bar and 4 pixels, which
  // are the width of the FormID column. With a client width of 404 and a scroll bar of 17, w is
  // 383, and 383 + 4 + 17 fills the 404 again.
  const int w = int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL) - 4;

  PlainForm plain;
  plain.SetupListViewColumns(list);
  // Without that removal the second call would leave four columns, and the size check below would
  // fail.
  plain.SetupListViewColumns(list);  // old columns go first
  std::vector<Column> columns = Columns(list);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0].text, "EditorID");
  EXPECT_EQ(columns[0].width, w);
  EXPECT_EQ(columns[1].text, "FormID");
  EXPECT_EQ(columns[1].width, 4);

  GameSetting setting("fTestFormColumns", 1.0f);
  setting.SetupListViewColumns(list);
  columns = Columns(list);
  ASSERT_EQ(columns.size(), 3u);
  // A game setting gives up part of the first column for its value. With w at 383 the widths are
  // 287 (from 287.25) and 478 (from 478.75); the casts cut the fraction off, so expected and
  // actual widths must both be truncated, not rounded.
  EXPECT_EQ(columns[0].width, int(0.75 * w));
  EXPECT_EQ(columns[2].text, "价值");
  EXPECT_EQ(columns[2].width, int(1.25 * w));

  const DWORD extended = DWORD(SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
  // Only the three wanted bits are compared, so further extended styles do not fail the test.
  EXPECT_EQ(extended & (LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES),
            DWORD(LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES));
  // The list was created without LVS_EDITLABELS, so the setup call must have added it to the
  // window style.
  EXPECT_TRUE(GetWindowLongPtrA(list, GWL_STYLE) & LVS_EDITLABELS);
  DestroyWindow(list);
}

// ---- Dialog controls ----------------------------------------------------------------------

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Builds a dialog in memory with the control IDs that the form code looks up. It is created
// without WS_VISIBLE and never shown, so the controls may overlap; the tests use only their text,
// check state and enabled state. The editor-ID box can be left out to test validation.
HWND CreateFormDialog(bool withEditorID) {
  Win32DialogTemplate t;
  t.caption = "Form";
  t.style = WS_POPUP | WS_CAPTION;
  t.cx = 300;
  t.cy = 200;
  if (withEditorID) t.items.push_back({5500, "Edit", "", WS_VISIBLE | WS_TABSTOP, 0, 7, 7, 100, 14});
  for (WORD id : {1685, 5818, 2296, 2294, 2295, 2660, 2297, 2298, 2300}) {
    t.items.push_back({id, "Button", "", WS_VISIBLE | BS_AUTOCHECKBOX, 0, 7, 30, 50, 10});
  }
  for (WORD id : {3000, 3001, 3002, 3003}) {
    t.items.push_back({id, "Button", "", WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 70, 30, 50, 10});
  }
  return CreateDialogIndirectParamA(nullptr, &t, nullptr, &PlainDialogProc, 0);
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

TEST(FormDialogControls, FillingShowsTheEditorIDFlagsAndImportOption) {
  HWND dialog = CreateFormDialog(true);
  ASSERT_NE(dialog, nullptr);
  BoundForm form;
  form.MakeTemporary();
  form.SetEditorID("Boulder");
  form.SetFlags(form.GetFlags() | (1u << 29) | (1u << 25) | (1u << 15) | QRNForm::kFlagNotOnLocalMap);
  // Disabled on purpose, so that the IsWindowEnabled check further down proves that LoadDialog
  // enables the box.
  EnableWindow(GetDlgItem(dialog, 2297), FALSE);
  struct Case {
    uint32_t option;
    int radio;
  };
  // Option 4 (bits 26 and 27) has no button and shows as collision geometry.
  const Case cases[] = {{0, 3000}, {1, 3001}, {2, 3002}, {3, 3003}, {4, 3000}};
  // The options run one after another on the same dialog, so each pass also shows that the
  // previous radio button is cleared. After option 3 has checked 3003, option 4 must clear it and
  // check 3000.
  for (const Case& c : cases) {
    form.SetNavMeshImportOption(c.option);
    form.LoadDialog(dialog);
    for (int radio = 3000; radio <= 3003; ++radio) EXPECT_EQ(Checked(dialog, radio), radio == c.radio) << c.option;
  }
  char text[64] = "";
  GetDlgItemTextA(dialog, 5500, text, sizeof(text));
  EXPECT_STREQ(text, "Boulder");
  EXPECT_TRUE(Checked(dialog, 1685));
  EXPECT_FALSE(Checked(dialog, 5818));
  EXPECT_FALSE(Checked(dialog, 2296));  // the inverse of bit 9
  EXPECT_TRUE(Checked(dialog, 2294));
  EXPECT_TRUE(Checked(dialog, 2297));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 2297)));
  // The template gave this button an empty caption, so the text was put there by LoadDialog.
  GetDlgItemTextA(dialog, 2294, text, sizeof(text));
  EXPECT_STREQ(text, "障碍物");
  DestroyWindow(dialog);
}

TEST(FormDialogControls, ReadingBackSetsTheBitsOfTheCheckedControls) {
  HWND dialog = CreateFormDialog(true);
  ASSERT_NE(dialog, nullptr);
  BoundForm form;
  form.MakeTemporary();
  // Starting with bits 26 and 27 set makes the test notice if reading back only adds the new
  // option's bit and leaves the old ones behind.
  form.SetNavMeshImportOption(4);  // bits 26 and 27
  SetDlgItemTextA(dialog, 5500, "Rock01");
  // This box is inverted: unchecked means that the form is not on the local map, so the flag gets
  // set.
  CheckDlgButton(dialog, 2296, BST_UNCHECKED);
  CheckDlgButton(dialog, 2300, BST_CHECKED);
  CheckDlgButton(dialog, 3003, BST_CHECKED);
  form.GetComponentDialog(dialog);
  EXPECT_STREQ(form.GetFormEditorID(), "Rock01");
  EXPECT_FALSE(form.IsShownOnLocalMap());
  EXPECT_TRUE(form.GetFlags() & (1u << 28));
  EXPECT_EQ(form.GetFlags() & QRNForm::kNavMeshImportBits, 1u << 30);  // only bit 30 of the three

  // Not a bound object: the bound-object boxes are not read; no radio checked leaves the option.
  PlainForm plain;
  // The dialog still has box 2300 checked from the first half, so a clear bit 28 below shows that
  // the box was not read for this form.
  plain.MakeTemporary();
  plain.SetNavMeshImportOption(2);
  // CheckDlgButton does not clear the other buttons of a radio group, so each one is unchecked by
  // itself.
  for (int radio = 3000; radio <= 3003; ++radio) CheckDlgButton(dialog, radio, BST_UNCHECKED);
  plain.GetComponentDialog(dialog);
  EXPECT_FALSE(plain.GetFlags() & (1u << 28));
  EXPECT_EQ(plain.GetNavMeshImportOption(), 2u);
  DestroyWindow(dialog);
}

TEST(FormDialogControls, LeavingTheEditorIDBoxFiltersItsText) {
  HWND dialog = CreateFormDialog(true);
  ASSERT_NE(dialog, nullptr);
  PlainForm form;
  SetDlgItemTextA(dialog, 5500, "Iron Dagger!");
  // Starts with a value other than 0 to show that the handler writes the result itself.
  INT_PTR result = 7;
  // The high word 0x200 is EN_KILLFOCUS, sent when the edit box loses the focus. The 0x100 used
  // further down is EN_SETFOCUS, which the form does not handle.
  EXPECT_TRUE(form.HandleComponentDialogMessage(dialog, WM_COMMAND, MAKEWPARAM(5500, 0x200), 0, &result));
  EXPECT_EQ(result, 0);
  char text[64] = "";
  GetDlgItemTextA(dialog, 5500, text, sizeof(text));
  // The blank and the exclamation mark are dropped, and the letters keep their case.
  EXPECT_STREQ(text, "IronDagger");
  EXPECT_FALSE(form.HandleComponentDialogMessage(dialog, WM_COMMAND, MAKEWPARAM(5500, 0x100), 0, &result));
  DestroyWindow(dialog);
}

TEST(FormDialogControls, ADialogWithoutTheEditorIDBoxFailsValidation) {
  ReportCapture capture;
  HWND dialog = CreateFormDialog(false);
  ASSERT_NE(dialog, nullptr);
  PlainForm form;
  EXPECT_FALSE(form.ValidateComponentDialog(dialog));
  EXPECT_EQ(capture.Count("dialog box missing IDC_ID control for QRNForm form component.",
                          int(WarningCategory::Editor)),
            1);
  form.GetComponentDialog(dialog);  // missing controls are skipped
  DestroyWindow(dialog);
}

// ---- Type tests and small texts -------------------------------------------------------------

TEST(FormListView, TypeTests) {
  // The counter is a byte like the form type itself, so the loop ends only while kFormTypeCount is
  // at most 255. The casts to int in the messages keep a type from being printed as a character.
  for (uint8_t type = 0; type < kFormTypeCount; ++type) {
    const bool activatorOrStatic = type == 24 || type == 25 || type == 34 || type == 35 || type == 36 || type == 38;
    EXPECT_EQ(IsActivatorOrStaticType(type), activatorOrStatic) << int(type);
    EXPECT_EQ(IsNotGameSettingType(type), type != 3) << int(type);
  }
  PlainForm spell(kFormTypeSPEL);
  PlainForm scroll(kFormTypeSCRL);
  PlainForm other(kFormTypeGLOB);
  EXPECT_TRUE(IsSpellOrScroll(&spell));
  EXPECT_TRUE(IsSpellOrScroll(&scroll));
  EXPECT_FALSE(IsSpellOrScroll(&other));
  EXPECT_FALSE(IsSpellOrScroll(nullptr));
}

TEST(FormListView, DescriptionAndFullName) {
  PlainForm form;
  form.MakeTemporary();
  form.SetFormID(0xABC, false);
  char text[64];
  form.GetDescription(text, sizeof(text));
  EXPECT_STREQ(text, "GLOB Form '' (00000ABC)");
  NamedForm named("Torch");
  EXPECT_STREQ(GetFormFullName(&named), "Torch");
  EXPECT_EQ(GetFormFullNameLength(&named), 5u);
  EXPECT_STREQ(GetFormFullName(nullptr), "");
  EXPECT_EQ(GetFormFullNameLength(&form), 0u);
  // Starts with a text, so an empty result shows that a form without a model clears the path
  // instead of leaving it alone.
  QXString path("old");
  form.GetModelPath(path);
  EXPECT_STREQ(path.c_str(), "");
  EXPECT_STREQ(form.GetObjectTypeName(), "");
}

class ListedForm : public QRNFormIDListView {
 public:
  uint8_t GetFormType() const override { return kFormTypeGLOB; }
};

class ListedFactory : public IFormFactory {
 public:
  ListedFactory() : IFormFactory("Global") {}
  QRNForm* Create() override { return new ListedForm; }
  const char* GetName() const override { return "Global"; }
  uint8_t GetFormType() const override { return kFormTypeGLOB; }
};

TEST(FormListView, FormIDListViewTypesAreFoundByTheirClass) {
  DataHandlerScope handler;
  ListedFactory factory;
  // The factory table is global and is about to point to a local object. The previous entry must
  // be put back before this function returns, or the table would keep a dangling pointer.
  IFormFactory* previous = IFormFactory::GetFormFactory(kFormTypeGLOB);
  IFormFactory::SetFormFactory(kFormTypeGLOB, &factory);
  const uint32_t liveBefore = QRNForm::GetLiveFormCount();
  EXPECT_TRUE(IsFormIDListViewType(kFormTypeGLOB));
  EXPECT_EQ(QRNForm::GetLiveFormCount(), liveBefore);  // the probe is thrown away

  // These casts hold only because the factory registered above creates ListedForm objects for this
  // type.
  ListedForm* first = static_cast<ListedForm*>(handler->CreateFormByType(kFormTypeGLOB));
  ListedForm* second = static_cast<ListedForm*>(handler->CreateFormByType(kFormTypeGLOB));
  handler->AddForm(first);
  handler->AddForm(second);
  HWND list = CreateWindowExA(0, "SysListView32", "", WS_POPUP | LVS_REPORT, 0, 0, 200, 100, nullptr, nullptr,
                              nullptr, nullptr);
  first->FillListView(list, nullptr);
  // Only one of the two forms is asked to fill the list, yet both get a row: it covers the forms
  // of the type, not just the one asked.
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  first->RefreshListView(list);
  // Still two rows after the refresh, so the rows are not added a second time.
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  DestroyWindow(list);
  IFormFactory::SetFormFactory(kFormTypeGLOB, previous);
  handler->ClearData();
  EXPECT_FALSE(IsFormIDListViewType(kFormTypeKYWD));
}

// ---- Users in list views and the in-use dialog --------------------------------------------------

TEST(FormListView, TheUserListHasOneCallbackRowPerUser) {
  ReportCapture capture;
  DataHandlerScope handler;
  PlainForm used;
  PlainForm first;
  PlainForm second;
  used.AddFormUser(&first);
  used.AddFormUser(&second);
  HWND list = CreateWindowExA(0, "SysListView32", "", WS_POPUP | LVS_REPORT, 0, 0, 200, 100, nullptr, nullptr,
                              nullptr, nullptr);
  // A row from an earlier filling. If FillUserListView did not empty the list first, the count
  // below would be 3.
  LVITEMA stale = {};
  stale.mask = LVIF_TEXT;
  stale.pszText = const_cast<char*>("stale");
  SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&stale));
  used.FillUserListView(list);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  LVITEMA item = {};
  item.mask = LVIF_PARAM;
  item.iItem = 1;
  SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  // Each row carries the user's address as its parameter, in the order in which the users were
  // added.
  EXPECT_EQ(item.lParam, reinterpret_cast<LPARAM>(&second));
  DestroyWindow(list);
}

// The hook is a plain function pointer and cannot carry state, so the call is noted in a global.
bool g_cellListAsked = false;
bool NoCellList(HWND, QRNForm*) {
  g_cellListAsked = true;
  return false;
}

TEST(FormInUseDialog, TheDialogListsTheUsersAndEndsWithTheButtons) {
  ReportCapture capture;
  DataHandlerScope handler;
  // The hooks are shared by the whole program, so the full set is copied here and put back at the
  // end.
  QRNFormEditorHooks saved = QRNFormEditorHooks::Get();
  QRNFormEditorHooks::Get().m_fillInUseCellList = &NoCellList;
  PlainForm used;
  used.SetEditorID("Torch");
  PlainForm user;
  user.SetEditorID("Sconce");
  QRNFormList users;
  users.Add(&user);
  // The dialog receives the address of this local through the creation parameter, so it and the
  // list it points to are kept until the dialog is gone.
  QRNFormInUseDialog::Parameter parameter;
  parameter.m_form = &used;
  parameter.m_users = &users;
  parameter.m_count = 1;
  // The dialog is created modeless so that the test keeps control and can look into it.
  // WM_INITDIALOG is handled inside this call, so the controls are already filled when it returns.
  HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(QRNFormInUseDialog::kResource), nullptr,
                                   &QRNFormInUseDialog::DialogProc, reinterpret_cast<LPARAM>(&parameter));
  ASSERT_NE(dialog, nullptr);

  char text[600] = "";
  GetDlgItemTextA(dialog, QRNFormInUseDialog::kTextControl, text, sizeof(text));
  char expected[600];
  std::snprintf(expected, sizeof(expected),
                "GLOB Form 'Torch' (%08X) is in use by the following forms. If you delete this form, they will be "
                "checked out and their use of it will be removed.",
                used.GetFormID());
  EXPECT_STREQ(text, expected);
  HWND list = GetDlgItem(dialog, QRNFormInUseDialog::kUserList);
  std::vector<Column> columns = Columns(list);
  ASSERT_EQ(columns.size(), 1u);
  EXPECT_EQ(columns[0].text, "User Form");
  RECT client = {};
  GetClientRect(list, &client);
  EXPECT_EQ(columns[0].width, int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL));
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  char row[512] = "";
  LVITEMA item = {};
  item.pszText = row;
  item.cchTextMax = sizeof(row);
  SendMessageA(list, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_NE(std::string(row).find("GLOB Form 'Sconce'"), std::string::npos);
  EXPECT_TRUE(g_cellListAsked);
  // The hook answered false, meaning there is no cell list to show, and the control is disabled as
  // a result.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, QRNFormInUseDialog::kCellList)));

  EXPECT_EQ(QRNFormInUseDialog::DialogProc(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0), TRUE);
  // A modeless window has no dialog loop that would remove it, so the test destroys it.
  DestroyWindow(dialog);
  QRNFormEditorHooks::Get() = saved;
}

}  // namespace
