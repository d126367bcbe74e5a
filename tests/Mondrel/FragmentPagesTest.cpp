// The code pages of a fragment pane driven through their windows: blank
// codes make no fragment, clearing a code drops the record, a new code gets a
// record of its own (records others hold stay as they were), the variable
// list's " NONE", the locked and disabled states, and the edit window's
// handlers saving back into the pages.

#include "Mondrel/Script/Fragments/FragmentEditDlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/Script/Fragments/AdvancedFragmentDlg.h"
#include "Mondrel/Script/Fragments/EditFragmentHandler.h"
#include "Mondrel/Script/Fragments/EditResultHandler.h"
#include "Mondrel/Script/Fragments/FragmentDlg.h"
#include "Mondrel/Script/Fragments/FragmentScriptMap.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/Fragments/ResultScriptEditDlg.h"
#include "Mondrel/Script/Manager/ScriptRenameDialog.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/AI/QRNPackage.h"

namespace {

using MRScript::EditDialogBase;
using MRScript::FragmentScriptInfo;
using MRScript::Internal::FragmentEditDlg;
using MRScript::Internal::ResultScriptEditDlg;
using Fragment = FragmentScriptInfo::Pointer;

// Pages and the package share this ID, so a page can find its owner form from the number alone. It
// shows up as eight hex digits in script names, for example PF_PageNapper_00007E61.
constexpr uint32_t kPageOwnerID = 0x7E61;

// Stands in for the owner's side of a page: it records what it is asked and gives fixed answers
// the tests can compare. It is reference counted, so the fixture and the pages can hold the same
// one.
class Handler : public MRScript::IFragmentUIHandler {
 public:
  // Keeps the pointer itself, so a test can check that it was given the page's own record and not
  // an equal copy.
  bool EditProperties(const Fragment& fragment) override {
    seen = fragment;
    return true;
  }
  // The output is filled on failure as well as on success, so a test can see that messages of a
  // failed compile still come through. A text containing "error", such as "an error", fails.
  bool CompileFragment(const std::string& text, std::string& output) override {
    compiled.push_back(text);
    output = "fragment out";
    return text.find("error") == std::string::npos;
  }
  // The prefix keeps result scripts apart from fragment codes, since both go into the same list.
  bool CompileResultScript(const std::string& text, std::string& output) override {
    compiled.push_back("result:" + text);
    output = "result out";
    return true;
  }
  void GetVariableName(QXFixedString& name) override { name = "kmyPageVar"; }
  // Clears before adding, so being asked twice does not double the types. With the page's own "
  // NONE" entry the list has three entries, and index 2 is PageTypeTwo.
  void GetVariableTypes(QXTArray<QXFixedString>& types) override {
    types.Clear(false);
    types.Add("PageTypeOne");
    types.Add("PageTypeTwo");
  }
  bool RenameScript(const std::string& name) override {
    renamed.push_back(name);
    return true;
  }
  std::vector<std::string> compiled;
  std::vector<std::string> renamed;
  Fragment seen;
};

// Reads at most 255 characters, and longer text is cut. The buffer starts empty, so a control that
// gives no text yields an empty string.
std::string Text(HWND control) {
  char text[256] = "";
  GetWindowTextA(control, text, sizeof text);
  return text;
}

// A host window with a placeholder, a package owner and an emptied map.
class FragmentPagesTest : public ::testing::Test {
 protected:
  // The map belongs to the script machine's singleton and not to the fixture. An entry left under
  // the same owner ID would carry its fragment numbering on, and the tests expecting Fragment_0
  // would fail, hence the clearing on both sides of a test.
  void SetUp() override {
    MondrelVM::Create();
    map().Clear();
    package.SetFormID(kPageOwnerID, false);
    package.SetEditorID("PageNapper");
    // The host has to be visible: IsWindowVisible is true only when every parent is visible too,
    // so under a hidden host the visibility checks on pages and controls would all read false.
    host = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr, nullptr, nullptr);
    placeholder = CreateWindowExA(0, "Static", "", WS_CHILD, 10, 10, 486, 212, host, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    // Destroying the host also destroys its child windows, the placeholder and any page window a
    // test left open among them.
    DestroyWindow(host);
    map().Clear();
  }
  MRScript::FragmentScriptMap& map() { return MondrelVM::GetSingleton()->GetFragmentScriptMap(); }
  // Options and handler are set before the window is created, so the controls come up in their
  // final state. A failed ASSERT_TRUE here leaves only this helper; the calling test carries on.
  template <class Page>
  void Make(Page& page, uint16_t options) {
    page.SetOptions(options);
    page.SetHandler(handler);
    ASSERT_TRUE(page.Create(EditDialogBase::kResource, host, placeholder));
  }
  // Setting the window text does not move the focus, and leaving the edit is what normally stores
  // the code, so the helper stores it explicitly.
  void Type(EditDialogBase& page, const char* text) {
    SetWindowTextA(page.GetItem(EditDialogBase::kCodeEdit), text);
    page.StoreText();
  }

  // The page knows only the owner's ID, so the form must exist with its editor ID for a new
  // fragment to get a script name.
  QRNPackage package;
  NiPointer<Handler> handler = new Handler;
  HWND host = nullptr;
  HWND placeholder = nullptr;
};

}  // namespace

// Follows the fragment number through the page's life: blank text uses none, the first code gets
// 0, an edit keeps 0, and a code typed after clearing gets 1.
TEST_F(FragmentPagesTest, BlankCodesMakeNoFragmentAndClearingDropsTheRecord) {
  FragmentEditDlg::Pointer page(new FragmentEditDlg(kPageOwnerID));
  Make(*page, 0);
  // Blanks, tabs and line breaks together still count as no code, and a page that had no record is
  // not marked as changed.
  Type(*page, " \t\r\n  \r\n");
  EXPECT_EQ(page->GetFragment().Get(), nullptr);
  EXPECT_FALSE(page->IsModified());

  Type(*page, "  Debug.Trace(\"page\")\r\n");
  const Fragment first = page->GetFragment();
  ASSERT_TRUE(first.Get() != nullptr);
  // Number 0 also shows that the blank text before it did not use up an index.
  EXPECT_EQ(first->functionName, "Fragment_0");
  EXPECT_EQ(first->code, "  Debug.Trace(\"page\")\r\n");  // untrimmed
  EXPECT_TRUE(page->IsModified());

  // A record the owner holds is never changed: an edit is a copy.
  page->SetModified(false);
  // The flag was just cleared, so this edit alone must set it again. The test still holds the
  // earlier record, which lets it compare old and new code side by side.
  Type(*page, "Debug.Trace(\"again\")");
  EXPECT_EQ(first->code, "  Debug.Trace(\"page\")\r\n");
  EXPECT_EQ(page->GetFragment()->code, "Debug.Trace(\"again\")");
  EXPECT_EQ(page->GetFragment()->functionName, "Fragment_0");
  EXPECT_TRUE(page->IsModified());

  Type(*page, "\r\n");
  EXPECT_EQ(page->GetFragment().Get(), nullptr);
  Type(*page, "Debug.Trace(\"next\")");
  ASSERT_TRUE(page->GetFragment().Get() != nullptr);
  // The index is not given back when a record is dropped: Fragment_0 is gone, yet the next one is
  // Fragment_1.
  EXPECT_EQ(page->GetFragment()->functionName, "Fragment_1");
  page->Destroy();
}

// Starts from a record whose type the handler does not offer, so the list has to fall back to its
// " NONE" entry without altering the record.
TEST_F(FragmentPagesTest, VariableListShowsNoneForAnUnknownTypeAndStoresTheChoice) {
  FragmentEditDlg::Pointer page(new FragmentEditDlg(kPageOwnerID));
  Fragment held(new FragmentScriptInfo("PF_PageNapper_00007E61", "Fragment_4", true));
  held->code = "Debug.Trace(\"typed\")";
  held->sourceLoaded = 1;
  held->autoCastType = "NotAPageType";
  // The record is handed over before the window exists, so creating the page must fill the
  // controls from it.
  page->SetFragment(held);
  Make(*page, EditDialogBase::kShowVariable | EditDialogBase::kShowProperties);
  HWND list = page->GetItem(EditDialogBase::kVariableList);
  EXPECT_EQ(Text(page->GetItem(EditDialogBase::kVariableLabel)), "kmyPageVar");
  ASSERT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 3);
  // CB_GETLBTEXT takes no buffer length, so the buffer has to be larger than any entry in the
  // list.
  char entry[64] = "";
  SendMessageA(list, CB_GETLBTEXT, WPARAM(SendMessageA(list, CB_GETCURSEL, 0, 0)), LPARAM(entry));
  EXPECT_STREQ(entry, " NONE");
  EXPECT_EQ(Text(page->GetItem(EditDialogBase::kCodeEdit)), "Debug.Trace(\"typed\")");

  // The type the list names becomes the record's (in a copy), a change that counts.
  SendMessageA(list, CB_SETCURSEL, 2, 0);
  // CB_SETCURSEL sends no selection notification to the page; the new choice is picked up only
  // when the page stores its text.
  page->StoreText();
  EXPECT_EQ(page->GetFragment()->autoCastType, "PageTypeTwo");
  EXPECT_EQ(held->autoCastType, "NotAPageType");
  EXPECT_TRUE(page->IsModified());

  // Properties store the text first and give the handler the page's record.
  SendMessageA(page->GetWindow(), WM_COMMAND, MAKEWPARAM(EditDialogBase::kPropertiesButton, BN_CLICKED), 0);
  // Compares addresses: the choice above replaced the held record by a copy, and it is that copy
  // the handler must receive.
  EXPECT_EQ(handler->seen.Get(), page->GetFragment().Get());
  page->Destroy();
}

// Each row gives the page's state and then the expected read-only edit, compile button and edit
// button. Compiling needs a handler, while the edit button works without one; a disabled page or a
// record without code turns both off.
TEST_F(FragmentPagesTest, ControlsFollowEditabilityEnabledStateAndHandler) {
  struct Case {
    bool enabled;
    bool withHandler;
    bool noCode;
    bool editReadOnly, compileOn, editOn;
  };
  const Case cases[] = {
      {true, true, false, false, true, true},
      {false, true, false, true, false, false},
      {true, false, false, false, false, true},
      {true, true, true, true, false, false},  // a record without code is not editable
  };
  for (const Case& c : cases) {
    FragmentEditDlg::Pointer page(new FragmentEditDlg(kPageOwnerID));
    // The last argument marks the record as having no code, which makes the page show its fixed
    // notice and lock the edit.
    if (c.noCode) page->SetFragment(Fragment(new FragmentScriptInfo("PF_X", "Fragment_0", false)));
    page->SetOptions(0);
    if (c.withHandler) page->SetHandler(handler);
    // All state is set before Create, so this checks how the controls first appear, not how they
    // react to a later change.
    page->SetEnabled(c.enabled);
    ASSERT_TRUE(page->Create(EditDialogBase::kResource, host, placeholder));
    HWND edit = page->GetItem(EditDialogBase::kCodeEdit);
    // The read-only state is kept as a style bit of the edit control, so it is read back from the
    // window style.
    EXPECT_EQ((GetWindowLongA(edit, GWL_STYLE) & ES_READONLY) != 0, c.editReadOnly);
    EXPECT_EQ(IsWindowEnabled(page->GetItem(EditDialogBase::kCompileButton)) != 0, c.compileOn);
    EXPECT_EQ(IsWindowEnabled(page->GetItem(EditDialogBase::kEditButton)) != 0, c.editOn);
    // With options of 0 neither the properties button nor the variable list is asked for, so both
    // stay hidden in every row.
    EXPECT_FALSE(IsWindowVisible(page->GetItem(EditDialogBase::kPropertiesButton)));
    EXPECT_FALSE(IsWindowVisible(page->GetItem(EditDialogBase::kVariableList)));
    if (c.noCode) EXPECT_EQ(Text(edit), FragmentEditDlg::kNoCodeText);
    page->Destroy();
  }
}

TEST_F(FragmentPagesTest, EditWindowHandlersSaveIntoThePagesAndReportAMissingCompiler) {
  FragmentEditDlg::Pointer page(new FragmentEditDlg(kPageOwnerID));
  Make(*page, 0);
  // The save handler works on the page itself, so a save must reach the record, the edit control
  // and the changed flag together.
  NiPointer<MRScript::EditFragmentHandler> save = new MRScript::EditFragmentHandler(page.Get(), false);
  EXPECT_TRUE(save->Save("Debug.Trace(\"saved\")"));
  ASSERT_TRUE(page->GetFragment().Get() != nullptr);
  EXPECT_EQ(page->GetFragment()->code, "Debug.Trace(\"saved\")");
  EXPECT_EQ(Text(page->GetItem(EditDialogBase::kCodeEdit)), "Debug.Trace(\"saved\")");
  EXPECT_TRUE(page->IsModified());
  std::string output;
  // The handler's refusal and its output both pass through the save handler unchanged.
  EXPECT_FALSE(save->Compile("an error", output));
  EXPECT_EQ(output, "fragment out");
  // Saving an empty text counts as a successful save, and it drops the record just as typing a
  // blank code does.
  EXPECT_TRUE(save->Save(""));
  EXPECT_EQ(page->GetFragment().Get(), nullptr);

  ResultScriptEditDlg::Pointer result(new ResultScriptEditDlg(kPageOwnerID));
  Make(*result, 0);
  NiPointer<MRScript::EditResultHandler> saveResult = new MRScript::EditResultHandler(result.Get());
  EXPECT_FALSE(saveResult->IsReadOnly());
  EXPECT_TRUE(saveResult->Save("set x to 1"));
  EXPECT_EQ(Text(result->GetItem(EditDialogBase::kCodeEdit)), "set x to 1");
  EXPECT_TRUE(result->IsModified());

  // This page gets neither a handler nor a window. Compiling must then fail with a message of its
  // own instead of calling through a null interface.
  ResultScriptEditDlg::Pointer bare(new ResultScriptEditDlg(kPageOwnerID));
  NiPointer<MRScript::EditResultHandler> noCompiler = new MRScript::EditResultHandler(bare.Get());
  EXPECT_FALSE(noCompiler->Compile("set x to 1", output));
  EXPECT_EQ(output, "Unable to access compiler (internal interface is NULL)");
  result->Destroy();
  page->Destroy();
}

namespace {

using MRScript::Internal::AdvancedFragmentDlg;

// Answers every message box with answer, counting them.
struct AdvancedPageBoxes {
  // The button the next box reports, read at the time of the call, so a test can change it between
  // clicks.
  int answer = IDYES;
  std::vector<std::string> texts;
};

// The context is the recorder passed when the hook was set, and the return value stands for the
// button pressed. Caption and text are joined with a bar, so one comparison covers both.
int AnswerAdvancedPageBox(HWND, LPCSTR text, LPCSTR caption, UINT, void* context) {
  auto* boxes = static_cast<AdvancedPageBoxes*>(context);
  boxes->texts.push_back(std::string(caption) + "|" + text);
  return boxes->answer;
}

}  // namespace

// Works the two pages together: the advanced page owns no fragment of its own but reads, replaces
// and drops the one on the code page.
TEST_F(FragmentPagesTest, TheAdvancedPageShowsTheNamesDeletesAndRegeneratesTheFragment) {
  FragmentEditDlg::Pointer page(new FragmentEditDlg(kPageOwnerID));
  Make(*page, MRScript::EditDialogBase::kShowVariable);
  AdvancedFragmentDlg::Pointer advanced(new AdvancedFragmentDlg(page.Get(), nullptr));
  ASSERT_TRUE(advanced->Create(AdvancedFragmentDlg::kResource, host, placeholder));
  // Reads the controls afresh at each call and joins script name, function name and the delete
  // button's state into one string, such as "<no fragment>/<no fragment>/off".
  auto shown = [&] {
    return Text(advanced->GetItem(AdvancedFragmentDlg::kScriptNameText)) + "/" +
           Text(advanced->GetItem(AdvancedFragmentDlg::kFunctionNameText)) + "/" +
           (IsWindowEnabled(advanced->GetItem(AdvancedFragmentDlg::kDeleteButton)) ? "on" : "off");
  };
  EXPECT_EQ(shown(), "<no fragment>/<no fragment>/off");
  // The page's typed text reaches the advanced page at its refresh.
  SetWindowTextA(page->GetItem(EditDialogBase::kCodeEdit), "Debug.Trace(\"kept\")");
  SendMessageA(page->GetItem(EditDialogBase::kVariableList), CB_SETCURSEL, 2, 0);  // PageTypeTwo
  // The test does not store the text itself, so the record found afterwards exists only because
  // the refresh made the code page store its controls.
  advanced->Refresh();
  const Fragment first = page->GetFragment();
  ASSERT_TRUE(first.Get() != nullptr);
  EXPECT_EQ(shown(), first->scriptName + "/Fragment_0/on");

  // Regenerating keeps code and type under a new function; the map's record stays untouched.
  page->SetModified(true);
  // The flag was set just before, so finding it clear afterwards shows that regenerating resets
  // it. The function goes from Fragment_0 to Fragment_1 while code and type carry over.
  SendMessageA(advanced->GetWindow(), WM_COMMAND, MAKEWPARAM(AdvancedFragmentDlg::kRegenerateButton, BN_CLICKED), 0);
  const Fragment second = page->GetFragment();
  ASSERT_TRUE(second.Get() != nullptr);
  EXPECT_EQ(second->functionName, "Fragment_1");
  EXPECT_EQ(second->code, "Debug.Trace(\"kept\")");
  EXPECT_EQ(second->autoCastType, "PageTypeTwo");
  EXPECT_EQ(second->sourceLoaded, 1);
  EXPECT_FALSE(page->IsModified());
  EXPECT_EQ(first->functionName, "Fragment_0");
  EXPECT_EQ(shown(), second->scriptName + "/Fragment_1/on");
  EXPECT_EQ(Text(page->GetItem(EditDialogBase::kCodeEdit)), "Debug.Trace(\"kept\")");

  // A record without code regenerates with the stand-in line.
  Fragment codeless(new FragmentScriptInfo(second->scriptName, "Fragment_1", false));
  page->SetFragment(codeless);
  // There is no code to carry over here, so the new record gets the fixed text and sourceLoaded
  // stays 0, unlike the regeneration above, where it is 1.
  advanced->RegenerateFragment();
  ASSERT_TRUE(page->GetFragment().Get() != nullptr);
  EXPECT_EQ(page->GetFragment()->functionName, "Fragment_2");
  EXPECT_EQ(page->GetFragment()->code, AdvancedFragmentDlg::kCodeNotCopied);
  EXPECT_EQ(page->GetFragment()->sourceLoaded, 0);

  // Delete asks first; No keeps the fragment, Yes drops it.
  AdvancedPageBoxes boxes;
  // The hook must be in place before the click, because a real modal box would wait for a user and
  // hang the test.
  Win32SetMessageBoxHook(&AnswerAdvancedPageBox, &boxes);
  boxes.answer = IDNO;
  SendMessageA(advanced->GetWindow(), WM_COMMAND, MAKEWPARAM(AdvancedFragmentDlg::kDeleteButton, BN_CLICKED), 0);
  EXPECT_TRUE(page->GetFragment().Get() != nullptr);
  boxes.answer = IDYES;
  page->SetModified(true);
  SendMessageA(advanced->GetWindow(), WM_COMMAND, MAKEWPARAM(AdvancedFragmentDlg::kDeleteButton, BN_CLICKED), 0);
  // The recorder is a local variable, so the hook must be removed before it goes out of scope.
  Win32SetMessageBoxHook(nullptr, nullptr);
  EXPECT_EQ(page->GetFragment().Get(), nullptr);
  EXPECT_FALSE(page->IsModified());
  // Two equal entries, one for the click answered No and one for the click answered Yes.
  EXPECT_EQ(boxes.texts, (std::vector<std::string>(
                             2, "Fragment delete|This will delete the fragment entirely, continue?")));
  EXPECT_EQ(shown(), "<no fragment>/<no fragment>/off");
  EXPECT_EQ(Text(page->GetItem(EditDialogBase::kCodeEdit)), "");
  // A disabled page keeps its buttons off whatever the record.
  Type(*page, "Debug.Trace(\"back\")");
  // Only the advanced page is disabled. The code page has a fragment again, so the buttons are off
  // because of the page's state and not for want of a record.
  advanced->SetEnabled(false);
  advanced->Refresh();
  EXPECT_FALSE(IsWindowEnabled(advanced->GetItem(AdvancedFragmentDlg::kRenameButton)));
  EXPECT_FALSE(IsWindowEnabled(advanced->GetItem(AdvancedFragmentDlg::kRegenerateButton)));
}

TEST_F(FragmentPagesTest, RenamingTheScriptOnTheAdvancedPageAsksTheOwnersHandlerForADifferentNameOnly) {
  // The pane finds its place by control ID, not by window handle. For a child window the menu
  // argument carries that ID, here 4242.
  CreateWindowExA(0, "Static", "", WS_CHILD, 10, 10, 486, 230, host, HMENU(4242), nullptr, nullptr);
  NiPointer<MRScript::FragmentDlg> pane(new MRScript::FragmentDlg(kPageOwnerID));
  ASSERT_TRUE(pane->Create(host, 4242, 0, handler));
  // Both pages belong to the pane, so these pointers are good only while the pane is held.
  FragmentEditDlg* page = pane->GetTextPage();
  AdvancedFragmentDlg* advanced = pane->GetAdvancedPage();
  Type(*page, "Debug.Trace(\"named\")");
  const std::string old = page->GetFragment()->scriptName;
  std::vector<std::string> offered;
  // The empty answer leaves the offered name in the field, which is the case of an unchanged name;
  // the second pass types a new one.
  for (const char* answer : {"", "PageRenamedScript"}) {
    // The same name changes nothing; another goes to the owner's handler.
    ModalDialogScript script({[&](HWND dialog) {
      // Holds 259 characters and the terminator, the longest name a script may have.
      char text[260] = "";
      GetDlgItemTextA(dialog, MRScript::kRenameScriptName, text, sizeof text);
      offered.emplace_back(text);
      if (answer[0] != '\0') SetDlgItemTextA(dialog, MRScript::kRenameScriptName, answer);
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
      // If OK did not close the dialog, as may happen with an unchanged name, Cancel does;
      // otherwise the modal loop would never end.
      if (IsWindow(dialog) && IsWindowVisible(dialog)) SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }});
    // The click returns only once the modal dialog has closed, so the count and the recorded names
    // can be checked right after it.
    SendMessageA(advanced->GetWindow(), WM_COMMAND, MAKEWPARAM(AdvancedFragmentDlg::kRenameButton, BN_CLICKED), 0);
    EXPECT_EQ(script.Opened(), 1);
  }
  // The old name is offered both times, because the first pass must leave it as it was.
  EXPECT_EQ(offered, (std::vector<std::string>{old, old}));
  EXPECT_EQ(handler->renamed, (std::vector<std::string>{"PageRenamedScript"}));
  EXPECT_EQ(page->GetFragment()->scriptName, "PageRenamedScript");
}

namespace {

// A window procedure gets no context argument, so the host's previous procedure and the counter
// are globals.
WNDPROC g_hostProc = nullptr;
int g_codeStored = 0;

// Counts the stored-code message and passes every message on, that one included, so the host
// otherwise behaves as before.
LRESULT CALLBACK CountingHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == EditDialogBase::kCodeStoredMessage) ++g_codeStored;
  return CallWindowProcA(g_hostProc, window, message, wParam, lParam);
}

// The pane's tabs as "name=data" in order.
std::vector<std::string> Tabs(HWND tabs) {
  std::vector<std::string> shown;
  const LRESULT count = SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0);
  for (LRESULT index = 0; index < count; ++index) {
    char name[64] = "";
    TCITEMA item{};
    // The text is copied only when the mask asks for it and a buffer with its size is given; the
    // other flag asks for the number attached to the tab.
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = name;
    item.cchTextMax = sizeof name;
    SendMessageA(tabs, TCM_GETITEMA, WPARAM(index), LPARAM(&item));
    // That number names the page whatever the tab's position: 0 is the code page, 1 the result
    // page and 2 the advanced page.
    shown.push_back(std::string(name) + "=" + std::to_string(item.lParam));
  }
  return shown;
}

}  // namespace

TEST_F(FragmentPagesTest, ThePaneShowsItsTabsAndOnlyTheSelectedTabsPage) {
  CreateWindowExA(0, "Static", "", WS_CHILD, 10, 10, 486, 230, host, HMENU(4243), nullptr, nullptr);
  struct Case {
    bool resultPage;
    std::vector<std::string> tabs;
  };
  // Without a result page the advanced tab moves up to position 1 but keeps number 2, so a pane
  // that used the position as the page would fail here.
  for (const Case& c : {Case{false, {"Ostrel片段=0", "高级=2"}}, Case{true, {"Ostrel片段=0", "Result Script=1", "高级=2"}}}) {
    NiPointer<MRScript::FragmentDlg> pane(new MRScript::FragmentDlg(kPageOwnerID, c.resultPage));
    ASSERT_TRUE(pane->Create(host, 4243, EditDialogBase::kShowVariable, handler));
    HWND tabs = pane->GetItem(MRScript::FragmentDlg::kTabControl);
    EXPECT_EQ(Tabs(tabs), c.tabs);
    EXPECT_EQ(c.resultPage, pane->GetResultPage() != nullptr);
    EXPECT_FALSE(IsWindowVisible(pane->GetItem(MRScript::FragmentDlg::kPagePlaceholder)));
    // Each tab chosen shows its own page alone.
    for (int index = 0; index < int(c.tabs.size()); ++index) {
      // TCM_SETCURSEL does not notify the parent, so the test sends the TCN_SELCHANGE that a
      // user's click would cause.
      SendMessageA(tabs, TCM_SETCURSEL, WPARAM(index), 0);
      NMHDR header{tabs, UINT_PTR(MRScript::FragmentDlg::kTabControl), TCN_SELCHANGE};
      SendMessageA(pane->GetWindow(), WM_NOTIFY, WPARAM(header.idFrom), LPARAM(&header));
      // Takes the digit after the equals sign, so the entry ending in "=2" gives 2.
      const int data = c.tabs[size_t(index)].back() - '0';
      EXPECT_EQ(pane->GetCurrentTab(), data);
      EXPECT_EQ(IsWindowVisible(pane->GetTextPage()->GetWindow()) != 0, data == 0);
      if (c.resultPage) EXPECT_EQ(IsWindowVisible(pane->GetResultPage()->GetWindow()) != 0, data == 1);
      EXPECT_EQ(IsWindowVisible(pane->GetAdvancedPage()->GetWindow()) != 0, data == 2);
    }
    // Destroying the pane must close its pages' windows too. The page objects outlive their
    // windows and then report a null one.
    pane->Destroy();
    EXPECT_EQ(pane->GetTextPage()->GetWindow(), nullptr);
    EXPECT_EQ(pane->GetAdvancedPage()->GetWindow(), nullptr);
  }
}

TEST_F(FragmentPagesTest, ThePaneForwardsStoredCodeToItsOwnerAndKeepsALockedTextDisabled) {
  CreateWindowExA(0, "Static", "", WS_CHILD, 10, 10, 486, 230, host, HMENU(4244), nullptr, nullptr);
  // Puts the counting procedure in front of the host's own and keeps the old one, which the
  // counter needs for passing messages on.
  g_hostProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingHostProc)));
  g_codeStored = 0;
  for (const uint16_t options : {uint16_t(0), EditDialogBase::kLockText}) {
    NiPointer<MRScript::FragmentDlg> pane(new MRScript::FragmentDlg(kPageOwnerID));
    ASSERT_TRUE(pane->Create(host, 4244, options, handler));
    FragmentEditDlg* page = pane->GetTextPage();
    // Turning the pane off and on again must not lift the lock: with kLockText the edit stays
    // read-only and the compile button off even after enabling.
    pane->SetEnabled(false);
    pane->SetEnabled(true);
    const bool locked = options != 0;
    EXPECT_EQ(IsWindowEnabled(page->GetItem(EditDialogBase::kCompileButton)) == 0, locked);
    EXPECT_EQ((GetWindowLongA(page->GetItem(EditDialogBase::kCodeEdit), GWL_STYLE) & ES_READONLY) != 0, locked);
    if (locked) continue;
    // The code stored on leaving the edit reaches the owner and the advanced page.
    HWND edit = page->GetItem(EditDialogBase::kCodeEdit);
    SetWindowTextA(edit, "Debug.Trace(\"pane\")");
    // Sends the notification the edit gives on losing the focus, the path a user's typing takes,
    // instead of storing the text directly. One such notice must give exactly one message to the
    // owner.
    SendMessageA(page->GetWindow(), WM_COMMAND, MAKEWPARAM(EditDialogBase::kCodeEdit, EN_KILLFOCUS), LPARAM(edit));
    EXPECT_EQ(g_codeStored, 1);
    EXPECT_EQ(Text(pane->GetAdvancedPage()->GetItem(AdvancedFragmentDlg::kFunctionNameText)), "Fragment_0");
    Fragment fragment;
    pane->GetFragmentText(fragment);
    ASSERT_TRUE(fragment.Get() != nullptr);
    EXPECT_EQ(fragment->code, "Debug.Trace(\"pane\")");
    EXPECT_TRUE(pane->IsModified());
    // Handing the pane a record clears the flag; the same record twice changes nothing.
    pane->SetFragmentText(fragment);
    EXPECT_FALSE(pane->IsModified());
    // A null record is valid here: it empties the edit and brings the advanced page back to its
    // text for no fragment.
    pane->SetFragmentText(Fragment());
    EXPECT_EQ(Text(edit), "");
    EXPECT_EQ(Text(pane->GetAdvancedPage()->GetItem(AdvancedFragmentDlg::kScriptNameText)), "<no fragment>");
  }
  // Restores the host's own procedure before the fixture destroys the window.
  SetWindowLongPtrA(host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_hostProc));
}

// Resized, the code page keeps its buttons at the bottom (compile left, edit
// right, properties beside edit), the variable list and the code stretch to
// the right margin and the code fills down to the buttons; without the
// variable row the code starts at the row's top.
TEST_F(FragmentPagesTest, TheCodePageLaysItsControlsOutWhenResized) {
  for (const bool variableRow : {true, false}) {
    SCOPED_TRACE(variableRow ? "with the variable row" : "without the variable row");
    FragmentEditDlg::Pointer page(new FragmentEditDlg(kPageOwnerID));
    // The bitwise operator widens its operands to int, so the result is cast back to the width of
    // the options.
    Make(*page, uint16_t(EditDialogBase::kShowProperties | (variableRow ? EditDialogBase::kShowVariable : 0)));
    HWND window = page->GetWindow();
    // Positions are taken relative to the page's client area, so moving the page itself does not
    // change them and only the layout does.
    const auto placed = [&](int id) { return ControlRectInClient(window, page->GetItem(id)); };
    RECT before{};
    GetClientRect(window, &before);
    const RECT compile = placed(EditDialogBase::kCompileButton);
    const RECT properties = placed(EditDialogBase::kPropertiesButton);
    const RECT edit = placed(EditDialogBase::kEditButton);
    const RECT list = placed(EditDialogBase::kVariableList);
    const RECT code = placed(EditDialogBase::kCodeEdit);
    const RECT label = placed(EditDialogBase::kVariableLabel);

    RECT frame{};
    GetWindowRect(window, &frame);
    // Grows the outer window by 100 across and 60 down. MoveWindow sends the size message before
    // it returns, so the controls can be measured straight away.
    MoveWindow(window, 0, 0, frame.right - frame.left + 100, frame.bottom - frame.top + 60, TRUE);
    RECT after{};
    GetClientRect(window, &after);
    // Every number below rests on the client area growing by the same 100 and 60 as the frame, so
    // the test stops here if it did not.
    ASSERT_EQ(after.right - before.right, 100);
    ASSERT_EQ(after.bottom - before.bottom, 60);
    const RECT compileNow = placed(EditDialogBase::kCompileButton);
    const RECT propertiesNow = placed(EditDialogBase::kPropertiesButton);
    const RECT editNow = placed(EditDialogBase::kEditButton);
    const RECT listNow = placed(EditDialogBase::kVariableList);
    const RECT codeNow = placed(EditDialogBase::kCodeEdit);
    EXPECT_EQ(compileNow.left, compile.left);
    EXPECT_EQ(compileNow.top, compile.top + 60);
    EXPECT_EQ(compileNow.right - compileNow.left, compile.right - compile.left);
    EXPECT_EQ(compileNow.bottom - compileNow.top, compile.bottom - compile.top);
    EXPECT_EQ(editNow.right, edit.right + 100);
    EXPECT_EQ(editNow.top, edit.top + 60);
    // Properties is held to its distance from the edit button, not to the margin; both move right
    // by the same 100.
    EXPECT_EQ(editNow.left - propertiesNow.right, edit.left - properties.right);
    EXPECT_EQ(propertiesNow.top, properties.top + 60);
    EXPECT_EQ(codeNow.left, code.left);
    EXPECT_EQ(codeNow.right, code.right + 100);
    // The gap above the buttons stays the same, and since they went down by 60 the code's lower
    // edge must have done so too.
    EXPECT_EQ(compileNow.top - codeNow.bottom, compile.top - code.bottom);
    if (variableRow) {
      EXPECT_EQ(listNow.left, list.left);
      EXPECT_EQ(listNow.right, list.right + 100);
      EXPECT_EQ(listNow.top, list.top);
      EXPECT_EQ(codeNow.top, code.top);
    } else {
      // Y grows downwards, so the smaller of the two tops is where the hidden row begins,
      // whichever of label and list sits higher.
      EXPECT_EQ(codeNow.top, std::min(label.top, list.top));
    }
    page->Destroy();
  }
}
