// Form edit dialogs driven by messages: working copy, OK and Cancel, editor-ID
// rules, one dialog per form, and the template table.

#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/MainWindow/OpenWindowsDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QXCore/QXString.h"

namespace {

// The template in FormDialogFixture and the field code in ValueForm share these IDs and must stay
// in step.
constexpr int kEditorIDField = 5500;
constexpr int kValueField = 5501;
constexpr int kList = 5502;

// A global-variable form with one number, edited in fields 5500 and 5501.
class ValueForm : public QRNForm {
 public:
  ValueForm() { SetFormType(kFormTypeGLOB); }
  uint8_t GetFormType() const override { return kFormTypeGLOB; }
  // CopyComponents belongs to the base class and knows nothing of m_value, so the number is copied
  // here. The cast needs a ValueForm source, which holds while the fixture's factory makes the
  // forms of this type.
  void CopyForm(QRNForm* source) override {
    CopyComponents(source);
    m_value = static_cast<ValueForm*>(source)->m_value;
  }
  // strcmp respects case, so "OldName" and "OLDNAME" differ and the change is committed, although
  // the dialog asks no rename question about it.
  bool IsDifferentForm(QRNForm* other) override {
    return std::strcmp(GetFormEditorID(), other->GetFormEditorID()) != 0 ||
           m_value != static_cast<ValueForm*>(other)->m_value;
  }
  void SetFormDialog(HWND window) override {
    // The button press is posted and not sent, so it waits in the queue until the message loop
    // runs; by then the lines below have filled in the typed name.
    if (s_typeOnOpen != nullptr) {
      // A user typing into the fresh dialog and pressing a button (modal tests).
      PostMessageA(window, WM_COMMAND, MAKEWPARAM(s_buttonOnOpen, 0), 0);
    }
    SetDlgItemTextA(window, kEditorIDField, s_typeOnOpen != nullptr ? s_typeOnOpen : GetFormEditorID());
    SetDlgItemFloat(window, kValueField, m_value, 2);
    // The field accepts 0 to 100 with two decimals: 5 is shown as "5.00", and an entered 250 is
    // read back as 100.
    ClampEditControl(GetDlgItem(window, kValueField), 0.0f, 100.0f, false, 2);
  }
  // The reverse of SetFormDialog: both fields go back into the form object, here without any check
  // of the name.
  void GetFormDialog(HWND window) override {
    QXString id;
    GetDlgItemString(window, kEditorIDField, id);
    SetEditorID(id.c_str());
    m_value = GetDlgItemFloat(window, kValueField);
  }
  // OK answered with m_okResult when set; the list's texts: "<editor ID>" and
  // "<value>" of the form in each row.
  bool HandleDialogMessage(HWND, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    // A nonzero m_okResult answers OK on the form's behalf; with 0 the press falls through and the
    // framework does its normal commit.
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK && m_okResult != 0) {
      *result = m_okResult;
      return true;
    }
    // lParam is cast before the message is known, but info is not read until the WM_NOTIFY test
    // has passed: the || stops at the first true condition.
    auto* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
    if (message != WM_NOTIFY || info->hdr.code != LVN_GETDISPINFOA) return false;
    // The rows carry their form as item data, so the text is taken from the form whenever the list
    // asks for it.
    auto* form = reinterpret_cast<ValueForm*>(info->item.lParam);
    if (info->item.iSubItem == 0) {
      std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", form->GetFormEditorID());
    } else {
      // %g drops trailing zeros, so the list shows 5 where the edit field shows "5.00".
      std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%g", double(form->m_value));
    }
    *result = 0;
    return true;
  }
  float m_value = 0.0f;
  // Kept per object, not static: the test sets it on the dialog's working copy, which is the
  // object that receives the messages.
  INT_PTR m_okResult = 0;
  // Static because CreateFormWithDialog makes its form inside the call, before a test could reach
  // the object.
  static inline const char* s_typeOnOpen = nullptr;
  static inline int s_buttonOnOpen = IDOK;
};

class ValueFormFactory : public IFormFactory {
 public:
  ValueFormFactory() : IFormFactory("Global") {}
  QRNForm* Create() override { return new ValueForm; }
  const char* GetName() const override { return "Global"; }
  uint8_t GetFormType() const override { return kFormTypeGLOB; }
};

// Declared ahead because the fixture's constructor installs it, while its body needs the complete
// fixture.
int AnswerBox(HWND, LPCSTR text, LPCSTR caption, UINT, void* context);

// Besides swapping in a factory and template, this one scripts the message boxes: boxes collects
// what was asked and answers supplies the replies. Tests then drive a real dialog by setting field
// texts and sending button commands.
struct FormDialogFixture {
  ReportCapture capture;
  HandlerTestScope handler;
  ValueFormFactory factory;
  IFormFactory* previousFactory = IFormFactory::GetFormFactory(kFormTypeGLOB);
  Win32DialogTemplate previousTemplate;
  bool hadTemplate = false;
  std::vector<std::string> boxes;
  std::vector<int> answers;  // answers of the next boxes, IDOK when none left

  FormDialogFixture() {
    IFormFactory::SetFormFactory(kFormTypeGLOB, &factory);
    // Copied by value, since registering the test's template under the same number replaces the
    // entry.
    if (const Win32DialogTemplate* t = Win32FindDialogTemplate(MAKEINTRESOURCEA(192))) {
      previousTemplate = *t;
      hadTemplate = true;
    }
    Win32DialogTemplate t;
    t.caption = "Global";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.cx = 200;
    t.cy = 60;
    t.items = {
        {kEditorIDField, "Edit", "", WS_VISIBLE | WS_TABSTOP, 0, 7, 7, 100, 14},
        {kValueField, "Edit", "", WS_VISIBLE | WS_TABSTOP, 0, 7, 24, 100, 14},
        {kList, "SysListView32", "", WS_VISIBLE | LVS_REPORT, 0, 110, 7, 80, 30},
        {IDOK, "Button", "OK", WS_VISIBLE | WS_TABSTOP, 0, 89, 39, 50, 14},
        {IDCANCEL, "Button", "Cancel", WS_VISIBLE | WS_TABSTOP, 0, 143, 39, 50, 14},
    };
    Win32RegisterDialogTemplate(MAKEINTRESOURCEA(192), t);
    // The hook keeps this pointer, so the fixture must stay at its address until the destructor
    // removes the hook.
    Win32SetMessageBoxHook(AnswerBox, this);
  }
  ~FormDialogFixture() {
    // Closing comes first because open dialogs still point at forms that ClearData removes at the
    // end.
    QRNDialog::CloseAllFormDialogs();
    Win32SetMessageBoxHook(nullptr, nullptr);
    if (hadTemplate) Win32RegisterDialogTemplate(MAKEINTRESOURCEA(192), previousTemplate);
    IFormFactory::SetFormFactory(kFormTypeGLOB, previousFactory);
    handler->ClearData();
  }
  ValueForm* Add(const char* editorID, float value) {
    auto* form = static_cast<ValueForm*>(handler->CreateFormByType(kFormTypeGLOB));
    form->SetEditorID(editorID);
    form->m_value = value;
    handler->AddForm(form);
    // Setup may mark the form altered; after this, IsAltered speaks only of what the dialog did.
    form->SetAltered(false);
    return form;
  }
  // Found through the form, so a request that opens nothing yields null instead of a handle.
  HWND Open(QRNForm* form) {
    QRNDialog::OpenFormDialog(form, nullptr, false, 1);
    return QRNDialog::FindFormDialog(form);
  }
  static void Press(HWND dialog, int button) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, 0), reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
  }
};

// Each box is stored as "caption|text". Answers are used from the front, one per box: with {IDNO,
// IDNO} the first two boxes get No and a third would get IDOK.
int AnswerBox(HWND, LPCSTR text, LPCSTR caption, UINT, void* context) {
  auto* fixture = static_cast<FormDialogFixture*>(context);
  fixture->boxes.push_back(std::string(caption) + "|" + text);
  if (fixture->answers.empty()) return IDOK;
  const int answer = fixture->answers.front();
  fixture->answers.erase(fixture->answers.begin());
  return answer;
}

}  // namespace

TEST(QRNFormDialog, EditsAWorkingCopyThatOnlyOKCommits) {
  FormDialogFixture f;
  ValueForm* gold = f.Add("GoldRate", 5.0f);
  HWND dialog = f.Open(gold);
  ASSERT_NE(dialog, nullptr);
  // The dialog carries two forms: the stored one, which GetDialogForm returns, and a temporary
  // copy that takes the edits.
  auto* copy = static_cast<ValueForm*>(QRNDialog::GetLocalCopyForm(dialog));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, gold);
  EXPECT_TRUE(copy->IsTemporary());
  EXPECT_EQ(QRNDialog::GetDialogForm(dialog), gold);
  EXPECT_EQ(QRNDialog::FindFormDialog(copy), dialog);  // found by its working copy too
  char text[64] = "";
  GetDlgItemTextA(dialog, kValueField, text, sizeof(text));
  EXPECT_STREQ(text, "5.00");

  SetDlgItemTextA(dialog, kValueField, "7.5");
  EXPECT_EQ(gold->m_value, 5.0f);  // the stored form does not change while editing
  FormDialogFixture::Press(dialog, IDOK);

  // The press was sent, not posted, so the commit and the closing are both finished by this line.
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(gold->m_value, 7.5f);
  EXPECT_TRUE(gold->IsAltered());
  EXPECT_EQ(QRNDialog::FindFormDialog(gold), nullptr);
  EXPECT_TRUE(QRNDialog::GetOpenFormDialogs().IsEmpty());
}

TEST(QRNFormDialog, CancelAndAnUnchangedOKLeaveTheFormUntouched) {
  FormDialogFixture f;
  ValueForm* gold = f.Add("GoldRate", 5.0f);
  HWND dialog = f.Open(gold);
  SetDlgItemTextA(dialog, kValueField, "9");
  FormDialogFixture::Press(dialog, IDCANCEL);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(gold->m_value, 5.0f);
  EXPECT_FALSE(gold->IsAltered());

  dialog = f.Open(gold);
  // OK with nothing typed reads "5.00" back as 5, which equals the stored number, so
  // IsDifferentForm says no and the form is not marked altered.
  FormDialogFixture::Press(dialog, IDOK);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_FALSE(gold->IsAltered());
  EXPECT_TRUE(f.boxes.empty());
}

TEST(QRNFormDialog, ClampedFieldCommitsItsClampedNumber) {
  FormDialogFixture f;
  ValueForm* gold = f.Add("GoldRate", 5.0f);
  HWND dialog = f.Open(gold);
  // The text is set directly, without the focus leaving the field, so the clamping must still take
  // effect when OK reads the number.
  SetDlgItemTextA(dialog, kValueField, "250");
  FormDialogFixture::Press(dialog, IDOK);
  EXPECT_EQ(gold->m_value, 100.0f);
}

TEST(QRNFormDialog, DuplicateEditorIDIsRefusedAndTheDialogStaysOpen) {
  FormDialogFixture f;
  f.Add("Taken", 1.0f);
  ValueForm* gold = f.Add("GoldRate", 5.0f);
  HWND dialog = f.Open(gold);
  SetDlgItemTextA(dialog, kEditorIDField, "Taken");
  FormDialogFixture::Press(dialog, IDOK);
  ASSERT_EQ(f.boxes.size(), 1u);
  EXPECT_EQ(f.boxes[0], "Form Editor ID Error|Form's ID is not unique!\nPrevious form is type Global.");
  // A refusal loses no input: the dialog stays for another try and the stored form keeps its old
  // name.
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_STREQ(gold->GetFormEditorID(), "GoldRate");

  // A new form with a taken ID is refused the same way.
  FormDialogRequest request;
  request.m_formType = kFormTypeGLOB;
  QRNDialog::OpenFormDialog(request, nullptr, false);
  HWND newDialog = nullptr;
  for (HWND window : QRNDialog::GetOpenFormDialogs()) {
    // The first dialog is still open, so the new one has to be told apart: it has no stored form
    // yet and GetDialogForm returns null for it.
    if (QRNDialog::GetDialogForm(window) == nullptr) newDialog = window;
  }
  ASSERT_NE(newDialog, nullptr);
  char row[300];
  OpenWindowsDialog::GetItemText(newDialog, row, sizeof(row));
  char expected[300];
  // The list prints the window handle as eight hexadecimal digits, hence the cut to 32 bits.
  std::snprintf(expected, sizeof(expected), "Dialog box (%08X) \"Global\" editing a new object",
                uint32_t(reinterpret_cast<uintptr_t>(newDialog)));
  EXPECT_STREQ(row, expected);
  SetDlgItemTextA(newDialog, kEditorIDField, "Taken");
  FormDialogFixture::Press(newDialog, IDOK);
  // One box for each refused OK, so the second dialog adds exactly one.
  EXPECT_EQ(f.boxes.size(), 2u);
  EXPECT_TRUE(IsWindow(newDialog));
}

TEST(QRNFormDialog, RenameAsksFirstForANewFormThenForConfirmation) {
  FormDialogFixture f;
  ValueForm* quest = f.Add("OldName", 5.0f);

  // Yes to "Create New Object?": the old form stays, a new one is filed.
  HWND dialog = f.Open(quest);
  SetDlgItemTextA(dialog, kEditorIDField, "NewName");
  // A single answer is enough, because Yes to the first question creates a new form and no rename
  // has to be confirmed.
  f.answers = {IDYES};
  FormDialogFixture::Press(dialog, IDOK);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_STREQ(quest->GetFormEditorID(), "OldName");
  QRNForm* created = QRNForm::LookupByEditorID("NewName");
  ASSERT_NE(created, nullptr);
  // The edits went into a separate form that carries the value over, while quest keeps its old
  // name.
  EXPECT_NE(created, quest);
  EXPECT_EQ(static_cast<ValueForm*>(created)->m_value, 5.0f);

  // No, then No to "Rename Confirmation": the dialog stays open.
  f.boxes.clear();
  dialog = f.Open(quest);
  SetDlgItemTextA(dialog, kEditorIDField, "Renamed");
  // The first No declines a new object and the second declines the rename, so nothing is
  // committed.
  f.answers = {IDNO, IDNO};
  FormDialogFixture::Press(dialog, IDOK);
  ASSERT_EQ(f.boxes.size(), 2u);
  EXPECT_EQ(f.boxes[0].substr(0, f.boxes[0].find('|')), "Create New Object?");
  EXPECT_EQ(f.boxes[1], "Rename Confirmation|Are you sure? This object is currently in use by 0 objects and 0 references.");
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_STREQ(quest->GetFormEditorID(), "OldName");

  // Changing only the case asks nothing.
  SetDlgItemTextA(dialog, kEditorIDField, "OLDNAME");
  f.boxes.clear();
  FormDialogFixture::Press(dialog, IDOK);
  EXPECT_TRUE(f.boxes.empty());
  EXPECT_FALSE(IsWindow(dialog));
}

TEST(QRNFormDialog, ASecondRequestForTheSameFormOpensNoSecondDialog) {
  FormDialogFixture f;
  ValueForm* gold = f.Add("GoldRate", 5.0f);
  HWND first = f.Open(gold);
  // The repeated request leads back to the open dialog. Two dialogs would mean two working copies,
  // and the later OK would overwrite the earlier one.
  QRNDialog::OpenFormDialog(gold, nullptr, false, 1);
  EXPECT_EQ(QRNDialog::GetOpenFormDialogs().GetCount(), 1u);
  EXPECT_EQ(QRNDialog::FindFormDialog(gold), first);

  QRNDialog::CloseAllFormDialogs();
  EXPECT_FALSE(IsWindow(first));
  EXPECT_TRUE(QRNDialog::GetOpenFormDialogs().IsEmpty());
}

TEST(QRNFormDialog, AFormTypeWhoseTemplateIsNotThereYetIsReportedAndOpensNothing) {
  ReportCapture capture;
  QRNPlaceholderForm object(73);  // resource 3350
  ASSERT_EQ(QRNDialog::GetDialogTemplateForFormType(73), 3350);
  // A precondition: the table knows number 3350 for this type, but no such template is registered.
  // If one were added, this test would no longer reach the report.
  ASSERT_EQ(Win32FindDialogTemplate(MAKEINTRESOURCEA(3350)), nullptr);
  EXPECT_EQ(QRNDialog::OpenFormDialog(&object, nullptr, true, 1), 0);
  EXPECT_EQ(capture.Count("No dialog template 3350 for forms of type 73; the form cannot be edited yet."), 1);
  EXPECT_TRUE(QRNDialog::GetOpenFormDialogs().IsEmpty());
}

TEST(QRNFormDialog, TemplateTableCoversEveryEditableTypeAndWarnsForTheOthers) {
  ReportCapture capture;
  // The types for which the table answers 0. There are 29 of them among the 135 types 0 to 134,
  // which leaves the 106 checked after the loop; a type that gains a template must leave this list
  // and raise that number.
  const uint8_t withoutTemplate[] = {0,  1,  2,  3,  17, 58, 59, 60, 62, 63,  64,  65,  66,  67, 68,
                                     69, 70, 72, 74, 75, 78, 86, 95, 97, 107, 112, 113, 117, 122};
  int withTemplate = 0;
  for (int type = 0; type < 135; ++type) {
    const bool expected = std::find(std::begin(withoutTemplate), std::end(withoutTemplate), type) ==
                          std::end(withoutTemplate);
    const int resource = QRNDialog::GetDialogTemplateForFormType(uint8_t(type));
    EXPECT_EQ(resource != 0, expected) << "type " << type;
    // The comparison adds 1 for a type with a template and 0 for one without.
    withTemplate += resource != 0;
  }
  EXPECT_EQ(withTemplate, 106);
  struct Case {
    uint8_t type;
    int resource;
  };
  // Spot checks on actual numbers, since the loop only tells zero from nonzero. Types may share a
  // template: 4 and 6 both use 3353, 32 and 45 both use 138.
  for (const Case& c : {Case{4, 3353}, Case{6, 3353}, Case{32, 138}, Case{45, 138}, Case{9, 192}, Case{61, 141},
                        Case{102, 41512}, Case{134, 5527}}) {
    EXPECT_EQ(QRNDialog::GetDialogTemplateForFormType(c.type), c.resource) << int(c.type);
  }
  EXPECT_EQ(capture.Count("QRNDialog trying to use dialog box template for unknown type 'SKIL'.", 6), 1);
  // 200 lies beyond the types checked above; the answer is 0 again, and the report has an empty
  // type name.
  EXPECT_EQ(QRNDialog::GetDialogTemplateForFormType(200), 0);
  EXPECT_EQ(capture.Count("QRNDialog trying to use dialog box template for unknown type ''."), 1);
}

TEST(QRNFormDialog, CtrlF5ExportsAListOfTheDialogSkippingRowsWithoutData) {
  FormDialogFixture f;
  ValueForm* gold = f.Add("GoldRate", 5.0f);
  ValueForm* iron = f.Add("IronRate", 2.5f);
  HWND dialog = f.Open(gold);
  HWND list = GetDlgItem(dialog, kList);
  ListViewInsertColumn(list, 0, "Name", 60, LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "Value", 40, LVCFMT_LEFT);
  // Callback rows hold no text of their own. The list asks its parent dialog for it, and
  // ValueForm::HandleDialogMessage supplies the name and number.
  ListViewInsertCallbackItem(list, iron, false, -1);
  // This row has text but null item data. It sits between the two others so that the export must
  // skip it and still go on to the last row.
  ListViewInsertTextItem(list, "no data", -1, 0, nullptr);
  ListViewInsertCallbackItem(list, gold, false, -1);

  // The process ID in the name keeps test runs that overlap from writing to the same file.
  const std::string path = (std::filesystem::temp_directory_path() / ("tarnwick-list-export-" + std::to_string(GetCurrentProcessId()) + ".txt")).string();
  Win32CommonDialogAnswer answer;
  answer.isAccepted = true;
  answer.paths = {path};
  // Queued beforehand because the export asks for a file name in a common dialog, which would
  // otherwise wait for a user.
  Win32QueueCommonDialogAnswer(answer);
  f.answers = {IDYES};
  // The notification below carries only the F5 key, so Ctrl has to be read from the key state. It
  // is released right after the call so that later tests do not run with Ctrl held.
  Win32SetKeyDown(VK_CONTROL, true);
  NMLVKEYDOWN key{};
  key.hdr.hwndFrom = list;
  key.hdr.idFrom = kList;
  key.hdr.code = LVN_KEYDOWN;
  key.wVKey = VK_F5;
  // Sends the dialog the same notification a list view sends its parent when a key is pressed.
  SendMessageA(dialog, WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&key));
  Win32SetKeyDown(VK_CONTROL, false);
  Win32ClearCommonDialogAnswers();

  ASSERT_EQ(f.boxes.size(), 1u) << f.boxes.back();
  EXPECT_EQ(f.boxes[0], "List Export|Export list view data to text file?");
  // Binary mode keeps the \r\n line ends as written, so the comparison below sees them.
  std::ifstream stream(path, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  // Each cell is followed by a tab, the last one included, and each row by \r\n. The header comes
  // from the column titles, and the "no data" row is absent.
  EXPECT_EQ(written, "Name\tValue\t\r\nIronRate\t2.5\t\r\nGoldRate\t5\t\r\n");
  std::filesystem::remove(path);

  // A list without rows exports nothing.
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  // Called directly, without the key; an empty list is answered with a box saying so.
  ExportListViewToTextFile(list);
  EXPECT_EQ(f.boxes.back(), "List Export|No data available.");
}

TEST(QRNFormDialog, RightDoubleClickOnAFormComboOpensThatFormsDialog) {
  FormDialogFixture f;
  ValueForm* gold = f.Add("GoldRate", 5.0f);
  HWND parent = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100, parent, nullptr,
                               nullptr, nullptr);
  ComboBoxAddItem(combo, "GoldRate", gold, false);
  EnableComboBoxFormEditing(combo);
  EnableComboBoxFormEditing(combo);  // twice is harmless
  EXPECT_EQ(SendMessageA(combo, WM_RBUTTONDBLCLK, 0, 0), 0);  // nothing selected: the combo's own answer
  EXPECT_EQ(QRNDialog::FindFormDialog(gold), nullptr);
  // With a row selected, its item data names the form to open; the answer 1 tells this case from
  // the 0 returned without a selection.
  ComboBoxSetCurSel(combo, 0);
  EXPECT_EQ(SendMessageA(combo, WM_RBUTTONDBLCLK, 0, 0), 1);
  EXPECT_NE(QRNDialog::FindFormDialog(gold), nullptr);
  // Destroying the parent destroys the child combo box too, and the check below expects no report
  // from that.
  DestroyWindow(parent);  // the combo's record goes with it
  EXPECT_EQ(f.capture.m_reports.size(), 0u);
}

TEST(QRNFormDialog, OpenWindowsListShowsEveryFormDialogAndClosesThemAll) {
  FormDialogFixture f;
  ValueForm* gold = f.Add("GoldRate", 5.0f);
  ValueForm* iron = f.Add("IronRate", 1.0f);
  HWND goldDialog = f.Open(gold);
  HWND ironDialog = f.Open(iron);
  HWND windows = OpenWindowsDialog::Open(nullptr);
  ASSERT_NE(windows, nullptr);
  EXPECT_EQ(OpenWindowsDialog::GetWindow(), windows);
  // A second open returns null and not the existing handle, so callers who need the window ask
  // GetWindow.
  EXPECT_EQ(OpenWindowsDialog::Open(nullptr), nullptr);  // a single instance
  EXPECT_EQ(OpenWindowsDialog::GetWindow(), windows);
  HWND list = GetDlgItem(windows, OpenWindowsDialog::kList);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  // The gold dialog was opened first and the iron one second, so the iron one is in row 0. The
  // row's item data is the dialog's window handle.
  EXPECT_EQ(ListViewGetItemData(list, 0), ironDialog);  // newest first
  char row[300];
  OpenWindowsDialog::GetItemText(goldDialog, row, sizeof(row));
  EXPECT_NE(std::string(row).find("editing 'GoldRate' ("), std::string::npos);
  OpenWindowsDialog::GetItemText(nullptr, row, sizeof(row));
  EXPECT_STREQ(row, "UNKNOWN");

  // One press must close both dialogs, empty the list and disable the button that needs a row to
  // act on, while the list window itself stays open.
  FormDialogFixture::Press(windows, OpenWindowsDialog::kCloseAllButton);
  EXPECT_TRUE(QRNDialog::GetOpenFormDialogs().IsEmpty());
  EXPECT_FALSE(IsWindow(goldDialog));
  EXPECT_FALSE(IsWindow(ironDialog));
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(windows, OpenWindowsDialog::kGoToButton)));
  FormDialogFixture::Press(windows, IDCANCEL);
  EXPECT_EQ(OpenWindowsDialog::GetWindow(), nullptr);
}

TEST(QRNFormDialog, HandlerAnswersToOKKeepTheDialogOrReopenIt) {
  FormDialogFixture f;
  ValueForm* gold = f.Add("GoldRate", 5.0f);
  HWND dialog = f.Open(gold);
  auto* copy = static_cast<ValueForm*>(QRNDialog::GetLocalCopyForm(dialog));
  copy->m_okResult = 5;  // the form handled OK itself
  SetDlgItemTextA(dialog, kValueField, "6");
  FormDialogFixture::Press(dialog, IDOK);
  // The field says 6, but a result of 5 from the form stops the normal commit: the dialog stays
  // and the stored number is still 5.
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_EQ(gold->m_value, 5.0f);

  // This result commits first and then replaces the dialog. The 6 typed earlier is still in the
  // field and is now stored; copy must not be used after the press, because its dialog is gone.
  copy->m_okResult = QRNDialog::kReopenDialogResult;
  FormDialogFixture::Press(dialog, IDOK);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(gold->m_value, 6.0f);
  HWND reopened = QRNDialog::FindFormDialog(gold);
  ASSERT_NE(reopened, nullptr);
  // The reopened dialog has a working copy of its own, and with the old one closed the count stays
  // at one.
  EXPECT_NE(QRNDialog::GetLocalCopyForm(reopened), nullptr);
  EXPECT_EQ(QRNDialog::GetOpenFormDialogs().GetCount(), 1u);
}

TEST(QRNFormDialog, CreateFormWithDialogFilesTheFormOnOKAndDropsItOnCancel) {
  FormDialogFixture f;
  // Both statics are set before the call, because it does not return until the dialog has closed;
  // the typing and the button press happen inside it.
  ValueForm::s_typeOnOpen = "NewGlobal";
  ValueForm::s_buttonOnOpen = IDOK;
  QRNForm* created = QRNDialog::CreateFormWithDialog(nullptr, kFormTypeGLOB);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(QRNForm::LookupByEditorID("NewGlobal"), created);
  // The form has been filed, so it is no longer temporary and can be found by its editor ID.
  EXPECT_FALSE(created->IsTemporary());

  ValueForm::s_typeOnOpen = "Dropped";
  ValueForm::s_buttonOnOpen = IDCANCEL;
  EXPECT_EQ(QRNDialog::CreateFormWithDialog(nullptr, kFormTypeGLOB), nullptr);
  EXPECT_EQ(QRNForm::LookupByEditorID("Dropped"), nullptr);
  // Without this reset, dialogs opened by later tests would be filled with this name and closed by
  // a posted button.
  ValueForm::s_typeOnOpen = nullptr;
  EXPECT_TRUE(QRNDialog::GetOpenFormDialogs().IsEmpty());
}

namespace {

struct MenuSeen {
  std::vector<std::string> items;
};

// Runs in place of showing the menu and records each item as "ID:text", so a separator appears as
// "0:". Returning 0 means that nothing was chosen, so no command follows.
UINT RecordMenu(HMENU menu, int, int, HWND, void* context) {
  auto* seen = static_cast<MenuSeen*>(context);
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char text[64] = "";
    // Read by position because separators share the ID 0 and could not be told apart by command.
    GetMenuStringA(menu, UINT(i), text, sizeof(text), MF_BYPOSITION);
    seen->items.push_back(std::to_string(GetMenuItemID(menu, i)) + ":" + text);
  }
  return 0;
}

}  // namespace

TEST(QRNFormDialog, FormContextMenuGetsTheFrameworkCommandsOnlyWhileTracked) {
  FormDialogFixture f;
  ValueForm* gold = f.Add("GoldRate", 5.0f);
  MenuSeen seen;
  Win32SetPopupMenuHook(RecordMenu, &seen);
  HWND owner = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 249, "新建");
  AppendMenuA(menu, MF_STRING, 250, "编辑");
  AppendMenuA(menu, MF_STRING, 251, "删除");
  // The setting is shared by the whole test program, so its value is kept here and put back at the
  // end.
  const bool versionControl = QRNLoadSettings::bUseVersionControl.GetBool();

  QRNLoadSettings::bUseVersionControl.SetBool(false);
  QRNDialog::TrackFormPopupMenu(menu, POINT{10, 10}, owner, gold);
  EXPECT_EQ(seen.items, (std::vector<std::string>{"249:新建", "250:编辑", "251:删除", "0:", "40237:使用信息"}));
  // The hook saw five items, yet the menu has its own three again: the separator and the added
  // command are taken out after tracking, so repeated use does not pile them up.
  EXPECT_EQ(GetMenuItemCount(menu), 3);

  seen.items.clear();
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  QRNDialog::TrackFormPopupMenu(menu, POINT{10, 10}, owner, gold);
  // With version control on, a second separator and two commands join the list, making eight
  // items: three own, two for usage information and three for version control.
  EXPECT_EQ(seen.items, (std::vector<std::string>{"249:新建", "250:编辑", "251:删除", "0:", "40237:使用信息", "0:",
                                                  "247:Undo Check Out", "253:Check Out"}));
  EXPECT_EQ(GetMenuItemCount(menu), 3);

  QRNLoadSettings::bUseVersionControl.SetBool(versionControl);
  Win32SetPopupMenuHook(nullptr, nullptr);
  DestroyMenu(menu);
  DestroyWindow(owner);
  // 40237 is one of the commands the framework adds, while 249 came with the caller's menu and is
  // left for the caller to handle.
  EXPECT_TRUE(QRNDialog::IsFormListMenuCommand(40237));
  EXPECT_FALSE(QRNDialog::IsFormListMenuCommand(249));
}
