// The form-ID list windows, with a listed form type of the test's own (a
// number edited in field 5501): opening, filtering, moving between rows,
// creating, duplicating and deleting forms, OK and Cancel, the context menu,
// renaming a row's label and dragging the shown form out.
#include "Mondrel/DragGroupSupport.h"
#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/misc/DialogFramework/IDListViewDialog.h"
#include "Mondrel/QRNForms/WorldSpaceDialog.h"

#include "ModalDialogScript.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/Search/UseInfoWindow.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNFormIDListView.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Runs the form-ID list windows on a small form class that takes the place of globals while a test
// runs. A test adds forms to the data handler, opens the window on one of them and then sends the
// notifications and commands a user's actions would cause. Results are read on both sides, in the
// window's rows and fields and in the forms, because an edit reaches its form only when the window
// commits it. Menus, message boxes and the string dialog are answered by hooks, which point at a
// test's locals and are removed before those end.
constexpr int kValueField = 5501;
constexpr int kTemplate = 64380;

// A form with a single number is enough to follow each hand-over the window makes: form to
// controls, controls to form, and form to copy.
class ListedValue : public QRNFormIDListView {
 public:
  ListedValue() { SetFormType(kFormTypeGLOB); }
  uint8_t GetFormType() const override { return kFormTypeGLOB; }
  // The base copies the components and this class adds its number. The cast relies on the source
  // being of the same class, which holds while ListedFactory makes the forms of this type.
  void CopyForm(QRNForm* source) override {
    CopyComponents(source);
    m_value = static_cast<ListedValue*>(source)->m_value;
  }
  // Tells a real edit from an untouched form. Components are compared only when the numbers are
  // equal.
  bool IsDifferentForm(QRNForm* other) override {
    return m_value != static_cast<ListedValue*>(other)->m_value || CompareComponents(other);
  }
  // TRUE writes the number as signed, and GetFormDialog reads it as signed too, so a negative
  // value survives the trip through the field's text.
  void SetFormDialog(HWND window) override { SetDlgItemInt(window, kValueField, UINT(m_value), TRUE); }
  // With no success flag asked for, a field that is empty or holds no number reads as 0.
  void GetFormDialog(HWND window) override { m_value = int(GetDlgItemInt(window, kValueField, nullptr, TRUE)); }
  int m_value = 0;
};

// While this factory is registered, creating a form of the globals' type yields a ListedValue; the
// casts in Add and in the form's own methods depend on that.
class ListedFactory : public IFormFactory {
 public:
  ListedFactory() : IFormFactory("Global") {}
  QRNForm* Create() override { return new ListedValue; }
  const char* GetName() const override { return "Global"; }
  uint8_t GetFormType() const override { return kFormTypeGLOB; }
};

// Goes by the form stored with each row, not by the text on screen: a form without an editor ID
// gives an empty string, a row without a form gives "?".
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
    // The factory in place is fetched before it is replaced; TearDown needs it to leave other
    // tests the real one.
    m_previous = IFormFactory::GetFormFactory(kFormTypeGLOB);
    IFormFactory::SetFormFactory(kFormTypeGLOB, &m_factory);
    Win32DialogTemplate t;
    t.caption = "List";
    t.style = WS_POPUP | WS_CAPTION;
    t.cx = 300;
    t.cy = 200;
    // 2557 is the filter field and 2064 the list that the window works with; kValueField belongs
    // to the form. The list allows one selected row and keeps the selection visible when focus is
    // elsewhere.
    t.items = {
        {2557, "Edit", "", WS_VISIBLE | ES_AUTOHSCROLL, 0, 4, 4, 100, 12},
        {2064, "SysListView32", "", WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL, 0, 4, 20, 120, 170},
        {kValueField, "Edit", "", WS_VISIBLE, 0, 140, 20, 60, 12},
        {IDOK, "Button", "OK", WS_VISIBLE, 0, 180, 180, 50, 14},
        {IDCANCEL, "Button", "Cancel", WS_VISIBLE, 0, 240, 180, 50, 14},
    };
    Win32RegisterDialogTemplate(MAKEINTRESOURCEA(kTemplate), t);
  }
  // The order matters: windows refer to forms, so they are closed before the data is cleared. The
  // factory is a member of the fixture and must not stay registered once the fixture is gone.
  void TearDown() override {
    QRNDialog::CloseAllFormDialogs();
    for (HWND window : m_windows) {
      // Tests that end with OK or Cancel have already destroyed their window, so its handle is
      // checked first.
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
    // The altered mark is cleared after adding, so that a form found altered later was altered by
    // the window.
    form->SetAltered(false);
    return form;
  }
  HWND Open(QRNForm* first, bool locked = false) {
    // The parameters are a local: CreateDialogParamA runs WM_INITDIALOG before it returns, and
    // after that the window may no longer use the pointer it was given.
    IDListViewDialogParams params;
    params.m_formType = kFormTypeGLOB;
    params.m_firstForm = first;
    params.m_listLocked = locked ? 1 : 0;
    HWND window = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTemplate), nullptr, &IDListViewDlgProc,
                                     reinterpret_cast<LPARAM>(&params));
    m_windows.push_back(window);
    return window;
  }
  // Delivers a key as the list's own LVN_KEYDOWN. That notification carries no modifiers, so for
  // Ctrl+D the caller has to set the state of Control around the call.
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
  // With no form shown there is nothing to edit or commit, so OK and the form's field are
  // disabled, while Cancel still lets the user leave.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDOK)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, kValueField)));
}

TEST_F(IDListViewTest, FilterKeepsFormsWithoutAnEditorIDAndMovingOnCommitsTheEdit) {
  ListedValue* fire = Add("FireDamage", 5);
  ListedValue* frost = Add("FrostDamage", 7);
  ListedValue* nameless = Add("", 9);
  HWND window = Open(frost);
  HWND list = GetDlgItem(window, kIDListViewList);
  // Rows come in order of editor ID, not in the order the forms were added: the nameless form was
  // added last and is listed first.
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"", "FireDamage", "FrostDamage"}));
  EXPECT_EQ(Value(window), 7);  // the first form is shown
  // The filter ignores case, so "fIRe" matches "FireDamage". "FrostDamage" drops out, and the
  // nameless form stays although it has no text to match.
  SetDlgItemTextA(window, kIDListViewFilter, "fIRe");
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(kIDListViewFilter, EN_CHANGE), 0);
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"", "FireDamage"}));
  SetDlgItemTextA(window, kIDListViewFilter, "");
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(kIDListViewFilter, EN_CHANGE), 0);
  // The shown form's edit is kept when another row is chosen.
  ListViewClickItem(list, ListViewFindItemByData(list, frost));
  // Typing changes only the control: frost still holds 7 here and gets 70 when the click on the
  // other row makes the window commit the form it is leaving.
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

// A filter that drops the shown form's row keeps the form's edit.
TEST_F(IDListViewTest, AFilterChangeKeepsTheShownFormsEdit) {
  Add("FireDamage", 5);
  ListedValue* frost = Add("FrostDamage", 7);
  HWND window = Open(frost);
  SetDlgItemInt(window, kValueField, 70, TRUE);
  // This filter takes away the row of the form being shown, so the window has to commit the 70
  // before that form leaves the list.
  SetDlgItemTextA(window, kIDListViewFilter, "fire");
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(kIDListViewFilter, EN_CHANGE), 0);
  EXPECT_EQ(Rows(GetDlgItem(window, kIDListViewList)), (std::vector<std::string>{"FireDamage"}));
  EXPECT_EQ(frost->m_value, 70);
  EXPECT_TRUE(frost->IsAltered());
}

TEST_F(IDListViewTest, CtrlDDuplicatesAndKeepsTheRowDeleteMarksTheFormAndKeepsIt) {
  Add("Alpha", 1);
  ListedValue* beta = Add("Beta", 2);
  HWND window = Open(beta);
  HWND list = GetDlgItem(window, kIDListViewList);
  Win32SetKeyDown(VK_CONTROL, true);
  Key(window, 'D');
  // Control is released at once, so that the Delete below arrives as a plain key.
  Win32SetKeyDown(VK_CONTROL, false);
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
  // The selection stays on the form that was duplicated and does not move to the copy, so the
  // Delete that follows marks beta.
  EXPECT_EQ(ListViewGetSelectedData(list), beta);
  EXPECT_EQ(m_handler->GetFormCount(kFormTypeGLOB), 3u);
  Key(window, VK_DELETE);
  EXPECT_TRUE(beta->IsDeleted());
  // Deleting only sets a mark: the form keeps its row, and the count stays at the two added forms
  // plus the copy.
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
}

TEST_F(IDListViewTest, ALockedListShowsTheFirstFormOnly) {
  Add("Alpha", 1);
  ListedValue* beta = Add("Beta", 2);
  HWND window = Open(beta, true);
  // A disabled list keeps the user on the form the window was opened for, whose fields are filled
  // as usual.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, kIDListViewList)));
  EXPECT_EQ(Value(window), 2);
  EXPECT_EQ(QRNDialog::GetDialogForm(window), beta);
}

TEST_F(IDListViewTest, FormsOfListedClassesOpenInTheListWindowThroughTheFramework) {
  ListedValue* alpha = Add("Alpha", 1);
  // Globals use resource 192: the test's list template stands in for it here.
  const Win32DialogTemplate* found = Win32FindDialogTemplate(MAKEINTRESOURCEA(192));
  const bool had = found != nullptr;
  // The template is copied by value, because the next line registers another under the same number
  // and the pointer found above may then show the new one.
  const Win32DialogTemplate previous = had ? *found : Win32DialogTemplate{};
  Win32RegisterDialogTemplate(MAKEINTRESOURCEA(192), *Win32FindDialogTemplate(MAKEINTRESOURCEA(kTemplate)));
  // The form dialog opener sends listed forms to the list window (no template of its own needed).
  EXPECT_EQ(GetIDListViewTemplate(kFormTypeGMST), 170);
  EXPECT_EQ(GetIDListViewTemplate(kFormTypeAVIF), 3281);
  EXPECT_EQ(GetIDListViewTemplate(kFormTypeWRLD), 286);
  QRNDialog::OpenFormDialog(alpha, nullptr, false, 1);
  HWND window = QRNDialog::FindFormDialog(alpha);
  ASSERT_NE(window, nullptr);
  // Opened for a single form through the framework, the list window comes up locked.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, kIDListViewList)));
  SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindow(window));
  if (had) Win32RegisterDialogTemplate(MAKEINTRESOURCEA(192), previous);
}

}  // namespace

namespace {

// Carries the answer into the popup-menu hook and brings back what the menu offered. The shown
// count tells a menu that never opened from one that was empty.
struct MenuChoice {
  std::vector<UINT> offered;
  UINT answer = 0;
  int shown = 0;
};

// Plays the user at a popup menu: it notes the ids in menu order, replacing those of an earlier
// menu, and returns the id to run. An item that opens a submenu is noted as UINT(-1).
UINT ChooseFromMenu(HMENU menu, int, int, HWND, void* context) {
  auto* choice = static_cast<MenuChoice*>(context);
  ++choice->shown;
  choice->offered.clear();
  for (int i = 0; i < GetMenuItemCount(menu); ++i) choice->offered.push_back(GetMenuItemID(menu, i));
  return choice->answer;
}

// Texts and captions grow together, so the same index in both belongs to the same box. The answer
// holds for each box until a test changes it.
struct BoxAnswers {
  std::vector<std::string> texts;
  std::vector<std::string> captions;
  int answer = IDYES;
};

int AnswerBox(HWND, LPCSTR text, LPCSTR caption, UINT, void* context) {
  auto* boxes = static_cast<BoxAnswers*>(context);
  // A null text or caption is kept as an empty string, because a std::string must not be built
  // from a null pointer.
  boxes->texts.emplace_back(text != nullptr ? text : "");
  boxes->captions.emplace_back(caption != nullptr ? caption : "");
  return boxes->answer;
}

// Handles posted messages until the queue is empty, so that a command posted by the menu has run
// before a test looks at its effect.
void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

// Right-clicks the list and chooses answer from menu 3114 (0 dismisses it).
MenuChoice RightClickAndChoose(HWND window, UINT answer) {
  MenuChoice choice;
  choice.answer = answer;
  Win32SetPopupMenuHook(&ChooseFromMenu, &choice);
  NMHDR click = {GetDlgItem(window, kIDListViewList), UINT_PTR(kIDListViewList), UINT(NM_RCLICK)};
  SendMessageA(window, WM_NOTIFY, kIDListViewList, reinterpret_cast<LPARAM>(&click));
  // The hook holds a pointer to the local choice, so it has to be removed before this function
  // returns.
  Win32SetPopupMenuHook(nullptr, nullptr);
  PumpMessages();
  return choice;
}

// Ends a label edit as the list view would and returns the window's verdict: TRUE accepts the new
// text, FALSE keeps the old. A dialog procedure leaves the result of a notification in
// DWLP_MSGRESULT, so it is read from there. A null text is how a list view reports a cancelled
// edit.
LRESULT EndLabelEdit(HWND window, QRNForm* form, const char* text) {
  HWND list = GetDlgItem(window, kIDListViewList);
  NMLVDISPINFOA info{};
  info.hdr = {list, UINT_PTR(kIDListViewList), UINT(LVN_ENDLABELEDITA)};
  info.item.iItem = ListViewFindItemByData(list, form);
  info.item.pszText = const_cast<char*>(text);
  SendMessageA(window, WM_NOTIFY, kIDListViewList, reinterpret_cast<LPARAM>(&info));
  return GetWindowLongPtrA(window, DWLP_MSGRESULT);
}

struct DropSeen {
  int asked = 0;
  WPARAM askedType = 0;
  int taken = 0;
  std::vector<QRNForm*> group;
};
// A window procedure gets no context argument, so the target finds its record here. While this is
// null, the target treats the drag messages like others it does not know.
DropSeen* g_dropSeen = nullptr;

// Plays a window that takes drops. WM_USER + 8 asks whether a form type, passed in wParam, would
// be accepted, and 1 means yes; WM_USER + 7 is the drop itself, when the forms are found in the
// shared drag group.
LRESULT CALLBACK DropTargetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 8 && g_dropSeen != nullptr) {
    ++g_dropSeen->asked;
    g_dropSeen->askedType = wParam;
    return 1;
  }
  if (message == WM_USER + 7 && g_dropSeen != nullptr) {
    ++g_dropSeen->taken;
    // The group is copied at the moment of the drop, because it is shared by the program and can
    // change afterwards.
    g_dropSeen->group = ObjectWindow::GetDragGroup().GetObjects();
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Mouse messages carry client coordinates of the window that receives them, while the drop target
// is placed on the screen. Points left of or above the window become negative, and each is packed
// as a signed 16-bit half.
LPARAM ClientPoint(HWND window, POINT screen) {
  ScreenToClient(window, &screen);
  return MAKELPARAM(int16_t(screen.x), int16_t(screen.y));
}

// The row index stays 0, which is Alpha's row in the drag test, yet that test expects beta: the
// window drags the form it shows, not the row named in the notification.
void BeginDrag(HWND window) {
  NMLISTVIEW drag{};
  drag.hdr = {GetDlgItem(window, kIDListViewList), UINT_PTR(kIDListViewList), UINT(LVN_BEGINDRAG)};
  SendMessageA(window, WM_NOTIFY, kIDListViewList, reinterpret_cast<LPARAM>(&drag));
}

HCURSOR Cursor(int id) { return LoadEditorCursor(id); }

}  // namespace

TEST_F(IDListViewTest, TheContextMenuActsOnTheListOnlyWhenOpenedFromIt) {
  ListedValue* alpha = Add("Alpha", 1);
  ListedValue* beta = Add("Beta", 2);
  HWND window = Open(beta);
  HWND list = GetDlgItem(window, kIDListViewList);
  // The menu offers new, duplicate and delete, and the framework's use information.
  MenuChoice duplicate = RightClickAndChoose(window, 248);
  ASSERT_EQ(duplicate.shown, 1);
  // 249 is new, 248 duplicate, 251 delete and 40237 use information.
  for (UINT id : {249u, 248u, 251u, 40237u}) {
    EXPECT_NE(std::find(duplicate.offered.begin(), duplicate.offered.end(), id), duplicate.offered.end()) << id;
  }
  // Duplicate from the menu: as Ctrl+D, the duplicated form stays selected.
  EXPECT_EQ(m_handler->GetFormCount(kFormTypeGLOB), 3u);
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(ListViewGetSelectedData(list), beta);
  // The source note was cleared: the same command again, not from the menu, does nothing.
  SendMessageA(window, WM_COMMAND, 248, 0);
  SendMessageA(window, WM_COMMAND, 251, 0);
  EXPECT_EQ(m_handler->GetFormCount(kFormTypeGLOB), 3u);
  EXPECT_FALSE(beta->IsDeleted());
  // Delete from the menu marks the selected form and keeps it listed.
  RightClickAndChoose(window, 251);
  EXPECT_TRUE(beta->IsDeleted());
  EXPECT_FALSE(alpha->IsDeleted());
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
  // Use information from the menu opens the Use Info window of the selected form.
  ListViewClickItem(list, ListViewFindItemByData(list, alpha));
  // Only the difference is checked, because Use Info windows may be open already.
  const int before = GetUseInfoWindowCount();
  RightClickAndChoose(window, 40237);
  EXPECT_EQ(GetUseInfoWindowCount(), before + 1);
  // Not again without the menu.
  SendMessageA(window, WM_COMMAND, 40237, 0);
  EXPECT_EQ(GetUseInfoWindowCount(), before + 1);
  // These windows are not among the handles the fixture destroys, so the test closes them itself.
  CloseUseInfoWindows();
}

TEST_F(IDListViewTest, NewFromTheMenuAsksForTheEditorIDAndRefusesOneInUse) {
  Add("Alpha", 1);
  ListedValue* beta = Add("Beta", 2);
  HWND window = Open(beta);
  BoxAnswers boxes;
  boxes.answer = IDOK;
  Win32SetMessageBoxHook(&AnswerBox, &boxes);
  // The string dialog is answered like a user: a name in use, then a new one.
  const auto typeName = [](const char* name) {
    return [name](HWND dialog) {
      SetDlgItemTextA(dialog, 1000, name);
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
  };
  {
    // The steps are used in order, one for each dialog opened: the first New is given the name in
    // use, the second the free one.
    ModalDialogScript script({typeName("Alpha"), typeName("Gamma")});
    RightClickAndChoose(window, 249);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Form's ID is not unique!\nPrevious form is type Global.");
    EXPECT_EQ(boxes.captions[0], "Form Editor ID Error");
    // A refused name must leave no half-made form behind, so there are still two.
    EXPECT_EQ(m_handler->GetFormCount(kFormTypeGLOB), 2u);
    RightClickAndChoose(window, 249);
    EXPECT_EQ(script.Opened(), 2);
  }
  Win32SetMessageBoxHook(nullptr, nullptr);
  QRNForm* gamma = QRNForm::LookupByEditorID("Gamma");
  ASSERT_NE(gamma, nullptr);
  EXPECT_TRUE(gamma->IsAltered());
  // Unlike a duplicate, a new form becomes the selected row.
  EXPECT_EQ(ListViewGetSelectedData(GetDlgItem(window, kIDListViewList)), gamma);
}

TEST_F(IDListViewTest, RenamingARowAsksFirstRefusesANameInUseAndRenamesTheShownForm) {
  ListedValue* alpha = Add("Alpha", 1);
  ListedValue* beta = Add("Beta", 2);
  HWND window = Open(beta);
  BoxAnswers boxes;
  Win32SetMessageBoxHook(&AnswerBox, &boxes);
  // No to the question keeps the old name.
  boxes.answer = IDNO;
  EXPECT_EQ(EndLabelEdit(window, beta, "Gamma"), FALSE);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "This will change the name of the current form you are editing rather than creating a new one.");
  EXPECT_EQ(boxes.captions[0], "警告");
  EXPECT_STREQ(beta->GetFormEditorID(), "Beta");
  // Another form's name is refused.
  boxes.answer = IDYES;
  EXPECT_EQ(EndLabelEdit(window, beta, "Alpha"), FALSE);
  // The first attempt showed one box; this one showed the question and then the refusal, which
  // makes three and puts the refusal at index 2.
  ASSERT_EQ(boxes.texts.size(), 3u);
  EXPECT_EQ(boxes.texts[2], "Form ID 'Alpha' is not unique!\nPrevious form is type Global.");
  EXPECT_EQ(boxes.captions[2], "Form Editor ID Error");
  EXPECT_STREQ(beta->GetFormEditorID(), "Beta");
  EXPECT_STREQ(alpha->GetFormEditorID(), "Alpha");
  // A new name goes through the working copy into the shown form, with the controls' edits.
  SetDlgItemInt(window, kValueField, 20, TRUE);
  EXPECT_EQ(EndLabelEdit(window, beta, "Gamma"), TRUE);
  EXPECT_STREQ(beta->GetFormEditorID(), "Gamma");
  EXPECT_EQ(QRNForm::LookupByEditorID("Gamma"), beta);
  // The old name has to be given up along with the change, or it would still count as in use.
  EXPECT_EQ(QRNForm::LookupByEditorID("Beta"), nullptr);
  EXPECT_EQ(beta->m_value, 20);
  EXPECT_TRUE(beta->IsAltered());
  // An edit ended without a text (cancelled) asks nothing.
  EXPECT_EQ(EndLabelEdit(window, beta, nullptr), FALSE);
  // The accepted rename asked the fourth question; the cancelled edit added none.
  EXPECT_EQ(boxes.texts.size(), 4u);
  Win32SetMessageBoxHook(nullptr, nullptr);
}

TEST_F(IDListViewTest, DraggingTheShownFormOntoAnAcceptingWindowHandsItOver) {
  Add("Alpha", 1);
  ListedValue* beta = Add("Beta", 2);
  HWND window = Open(beta);
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = DropTargetProc;
  windowClass.lpszClassName = "IDListViewTestDropTarget";
  RegisterClassA(&windowClass);
  // The target covers 1500 to 1600 across and 800 to 900 down on the screen, so (1550, 850) is its
  // middle and (1900, 20) lies outside it.
  HWND target = CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP | WS_VISIBLE, 1500, 800, 100, 100, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_NE(target, nullptr);
  DropSeen seen;
  g_dropSeen = &seen;

  // Without the primary button down nothing is dragged.
  SetDragGroup({beta});
  BeginDrag(window);
  EXPECT_TRUE(ObjectWindow::GetDragGroup().IsEmpty());
  EXPECT_EQ(GetCapture(), nullptr);

  Win32SetKeyDown(VK_LBUTTON, true);
  BeginDrag(window);
  EXPECT_EQ(ObjectWindow::GetDragGroup().GetObjects(), (std::vector<QRNForm*>{beta}));
  // With the capture, the window goes on receiving mouse messages while the pointer is over other
  // windows, and that is how it can follow the drag.
  EXPECT_EQ(GetCapture(), window);
  EXPECT_EQ(GetCursor(), Cursor(184));
  // Over the target, which accepts the listed type: the drop cursor.
  SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(window, POINT{1550, 850}));
  EXPECT_EQ(seen.asked, 1);
  EXPECT_EQ(seen.askedType, WPARAM(kFormTypeGLOB));
  EXPECT_EQ(GetCursor(), Cursor(186));
  // Over nothing: the no-drop cursor again.
  SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(window, POINT{1900, 20}));
  EXPECT_EQ(GetCursor(), Cursor(184));
  Win32SetKeyDown(VK_LBUTTON, false);
  SendMessageA(window, WM_LBUTTONUP, 0, ClientPoint(window, POINT{1550, 850}));
  EXPECT_EQ(seen.taken, 1);
  EXPECT_EQ(seen.group, (std::vector<QRNForm*>{beta}));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));

  // Released over a window that does not accept: the drag group is cleared.
  Win32SetKeyDown(VK_LBUTTON, true);
  // This drag goes straight to the release without a move, so the window must look for a target at
  // the release point itself.
  BeginDrag(window);
  Win32SetKeyDown(VK_LBUTTON, false);
  SendMessageA(window, WM_LBUTTONUP, 0, ClientPoint(window, POINT{1900, 20}));
  EXPECT_EQ(seen.taken, 1);
  EXPECT_TRUE(ObjectWindow::GetDragGroup().IsEmpty());
  EXPECT_EQ(GetCapture(), nullptr);
  // Mouse messages after the drag are no longer drag moves.
  SendMessageA(window, WM_MOUSEMOVE, 0, ClientPoint(window, POINT{1550, 850}));
  // The first drag accounts for both questions, one for its move and one for its release over the
  // target.
  EXPECT_EQ(seen.asked, 2);  // only the release above asked
  // The target still receives messages while it is being destroyed, and the record is a local, so
  // the pointer is cleared first.
  g_dropSeen = nullptr;
  DestroyWindow(target);
}

TEST_F(IDListViewTest, ControlsAreGreyedOnlyWhileOKIsDisabled) {
  HWND empty = Open(nullptr);
  HDC dc = GetDC(empty);
  // A disabled edit control asks for its colours with WM_CTLCOLORSTATIC, an enabled one with
  // WM_CTLCOLOREDIT, hence the two messages in this test. For these messages a dialog procedure
  // returns the brush directly.
  const INT_PTR greyed = SendMessageA(empty, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                      reinterpret_cast<LPARAM>(GetDlgItem(empty, kValueField)));
  EXPECT_EQ(greyed, reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE)));
  EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_GRAYTEXT));
  ReleaseDC(empty, dc);
  ListedValue* alpha = Add("Alpha", 1);
  HWND editable = Open(alpha);
  ASSERT_TRUE(IsWindowEnabled(GetDlgItem(editable, IDOK)));
  dc = GetDC(editable);
  // A colour that no default would set: if it is still there after the message, the window has not
  // touched the device context.
  SetTextColor(dc, RGB(1, 2, 3));
  SendMessageA(editable, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
               reinterpret_cast<LPARAM>(GetDlgItem(editable, kValueField)));
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));  // left to the defaults
  ReleaseDC(editable, dc);
}

TEST_F(IDListViewTest, WorldspacesImageSpacesAndActorValuesKeptAsReadOpenInTheirListWindows) {
  struct Case {
    uint8_t type;
    const char* editorID;
  };
  const Case cases[] = {
      {kFormTypeIMGS, "Dusk"}, {kFormTypeIMAD, "Blur"}, {kFormTypeAVIF, "Stamina"}, {kFormTypeWRLD, "Vardel"}};
  // The worldspace's own controls fill and read back; its combos list these
  // forms while the worldspace names none of them.
  WorldSpaceDialog::Install();
  // These forms only give the worldspace's combo boxes something to list; the worldspace itself
  // refers to none of them.
  for (uint8_t type : {kFormTypeLGTM, kFormTypeMUSC, kFormTypeCLMT}) {
    QRNForm* form = m_handler->CreateFormByType(type);
    ASSERT_NE(form, nullptr) << int(type);
    form->SetEditorID(type == kFormTypeLGTM ? "Gloom" : type == kFormTypeMUSC ? "Drums" : "Rainy");
    m_handler->AddForm(form);
  }
  for (const Case& c : cases) {
    QRNForm* form = m_handler->CreateFormByType(c.type);
    ASSERT_NE(form, nullptr);
    form->SetEditorID(c.editorID);
    m_handler->AddForm(form);
    OpenIDListViewDialog(c.type, form, nullptr, false, false);
    HWND window = QRNDialog::FindFormDialog(form);
    ASSERT_NE(window, nullptr) << c.editorID;
    HWND list = GetDlgItem(window, kIDListViewList);
    // One form of each type exists when its window opens, so a second row would mean that forms of
    // another type had slipped in.
    EXPECT_EQ(Rows(list), (std::vector<std::string>{c.editorID}));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, IDOK)));
    char title[128] = "";
    GetWindowTextA(window, title, sizeof(title));
    EXPECT_EQ(std::string(title), std::string(form->GetTypeName()) + ": " + c.editorID);
    // Moving off the row commits nothing: the working copy is the same record.
    form->SetAltered(false);
    SendMessageA(window, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(IsWindow(window));
    // The mark was cleared just before OK, so finding it set here would mean that OK had taken an
    // unedited form for a changed one.
    EXPECT_FALSE(form->IsAltered()) << c.editorID;
    if (auto* world = dynamic_cast<QRNWorldSpace*>(form)) {
      // With forms on offer in the combo boxes, reading the controls back must still give none,
      // not the first entry.
      EXPECT_EQ(world->GetLightingTemplate(), nullptr);
      EXPECT_EQ(world->GetMusic(), nullptr);
      EXPECT_EQ(world->GetClimate(), nullptr);
    }
  }
}
