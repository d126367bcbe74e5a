// The script windows' class family driven by messages: binding a window to
// its object, modal results, modeless creation, embedded panes over their
// placeholder, and the list text reader that grows its buffer.

#include "Mondrel/Script/ScriptDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ModalDialogScript.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Win32/Win32.h"

namespace {

// Drives the script dialog classes with window messages and checks how a window and its C++ object
// are tied together and released. The counting subclasses override DialogProc, so a test can tell
// a message that reached the object from one StaticDialogProc dealt with alone. EdgeCases and
// ModalResults run tables of lambdas and compare QRNDialog's shared list of open dialogs around
// them, so a window left registered shows up. The list test replaces the list's window procedure
// to record which buffer sizes the text reader tries.
constexpr uint16_t kPane = 442;  // any dialog resource of the editor serves

// Counts what reaches the object.
struct CountingModal : MRScript::ModalDialog {
  int commands = 0;
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND && HIWORD(wParam) == 0) ++commands;  // clicks, not focus notifications
    // The base class has to see the message as well, because nothing here ends the dialog on OK or
    // Cancel.
    return ModalDialog::DialogProc(message, wParam, lParam);
  }
};

// Does not call the base DialogProc, so it counts whatever arrives and answers TRUE to
// WM_INITDIALOG alone.
struct CountingModeless : MRScript::ModelessDialog {
  int messages = 0;
  int destroys = 0;
  int* onDestroyed = nullptr;  // receives the message count when the object goes
  // The count leaves through a pointer because the object cannot be read after delete. This body
  // runs before the base class destructor.
  ~CountingModeless() override {
    if (onDestroyed != nullptr) *onDestroyed = messages;
  }
  INT_PTR DialogProc(UINT message, WPARAM, LPARAM) override {
    ++messages;
    if (message == WM_DESTROY) ++destroys;
    return message == WM_INITDIALOG;
  }
};

struct Pane : MRScript::EmbeddedChildDialog {};

bool IsOpenDialog(HWND window) { return QRNDialog::GetOpenFormDialogs().Contains(window); }

struct Case {
  const char* name;
  // An ASSERT that fails inside the lambda returns from the lambda only, so the loop still checks
  // the open-dialog count and goes on to the next case.
  std::function<void()> run;
};

}  // namespace

TEST(ScriptDialogFramework, EdgeCases) {
  const std::vector<Case> cases = {
      {"creating twice keeps the one window",
       [] {
         CountingModeless dialog;
         ASSERT_TRUE(dialog.Create(kPane, nullptr));
         HWND first = dialog.GetWindow();
         ASSERT_NE(first, nullptr);
         EXPECT_TRUE(IsOpenDialog(first));
         // The second Create reports success although it makes no window; the handle stays the
         // first one.
         EXPECT_TRUE(dialog.Create(kPane, nullptr));
         EXPECT_EQ(dialog.GetWindow(), first);
         EXPECT_NE(dialog.GetItem(5542), nullptr);
         EXPECT_TRUE(dialog.BringToTop());
         dialog.Show(false);
         EXPECT_FALSE(IsWindowVisible(first));
         dialog.Show(true);
         EXPECT_TRUE(IsWindowVisible(first));
         dialog.Destroy();
       }},
      {"calls without a window do nothing",
       [] {
         CountingModeless modeless;
         modeless.Show(true);
         modeless.Destroy();
         EXPECT_FALSE(modeless.BringToTop());
         EXPECT_EQ(modeless.GetItem(IDOK), nullptr);
         CountingModal modal;
         modal.End(true);
         EXPECT_EQ(modal.GetWindow(), nullptr);
         EXPECT_FALSE(modal.DoModal(59999, nullptr));  // no such dialog: nothing was accepted
         EXPECT_EQ(modeless.messages, 0);
       }},
      {"handles are gone after WM_DESTROY and a later create makes a new window",
       [] {
         CountingModeless dialog;
         ASSERT_TRUE(dialog.Create(kPane, nullptr));
         HWND window = dialog.GetWindow();
         // The window is destroyed behind the object's back, not through Destroy(), so the object
         // can learn of it only from WM_DESTROY.
         DestroyWindow(window);
         EXPECT_EQ(dialog.destroys, 1);
         EXPECT_EQ(dialog.GetWindow(), nullptr);
         for (int id : {IDOK, 1019, 5542}) EXPECT_EQ(dialog.GetItem(id), nullptr) << id;
         EXPECT_FALSE(IsOpenDialog(window));
         EXPECT_EQ(QRNDialog::GetExtraList(window), nullptr);
         ASSERT_TRUE(dialog.Create(kPane, nullptr));
         EXPECT_NE(dialog.GetWindow(), nullptr);
         dialog.Destroy();
         // The counter belongs to the object and lives through both windows: one WM_DESTROY for
         // each makes 2.
         EXPECT_EQ(dialog.destroys, 2);
       }},
      {"destroying the object destroys its window, whose WM_DESTROY reaches no object",
       [] {
         int messagesAfter = 0;
         auto* dialog = new CountingModeless;
         ASSERT_TRUE(dialog->Create(kPane, nullptr));
         HWND window = dialog->GetWindow();
         // Taken after Create, because creating the dialog already sends messages to the object.
         const int messagesBefore = dialog->messages;
         dialog->onDestroyed = &messagesAfter;
         delete dialog;
         EXPECT_EQ(messagesAfter, messagesBefore);
         EXPECT_FALSE(IsWindow(window));
         EXPECT_FALSE(IsOpenDialog(window));
       }},
      {"a window that already has an extra-data list is not bound",
       [] {
         CountingModeless dialog;
         HWND window = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
         // Giving the window its extra-data list beforehand is what makes the WM_INITDIALOG below
         // refuse to bind the dialog.
         ASSERT_NE(QRNDialog::CreateExtraList(window), nullptr);
         // The cast to BaseDialog comes before the one to LPARAM, since an integer carries no type
         // and the pointer must already be the base pointer when it is read back.
         EXPECT_EQ(MRScript::BaseDialog::StaticDialogProc(window, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(
                                                                static_cast<MRScript::BaseDialog*>(&dialog))),
                   0);
         EXPECT_EQ(dialog.GetWindow(), nullptr);
         EXPECT_EQ(MRScript::BaseDialog::StaticDialogProc(window, WM_COMMAND, IDOK, 0), 0);
         EXPECT_EQ(dialog.messages, 0);
         // A plain Static window does not route its messages to StaticDialogProc, so WM_DESTROY is
         // passed by hand. Even for an unbound window it removes the extra-data list.
         EXPECT_EQ(MRScript::BaseDialog::StaticDialogProc(window, WM_DESTROY, 0, 0), 0);
         EXPECT_FALSE(IsOpenDialog(window));
         EXPECT_EQ(QRNDialog::GetExtraList(window), nullptr);
         DestroyWindow(window);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list is shared by the process, so each case is held to the count it started with and not
    // to zero.
    const size_t openBefore = QRNDialog::GetOpenFormDialogs().GetCount();
    c.run();
    EXPECT_EQ(QRNDialog::GetOpenFormDialogs().GetCount(), openBefore);
  }
}

TEST(ScriptDialogFramework, ModalResults) {
  struct Row {
    const char* name;
    ModalDialogScript::Step step;
    bool answer;
    int commands;
  };
  // Here only Cancel makes DoModal return false; ending with IDNO still counts as accepted. That
  // row expects 0 commands because EndDialog sends no WM_COMMAND.
  const std::vector<Row> rows = {
      {"OK", [](HWND d) { SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0); }, true, 1},
      {"Cancel", [](HWND d) { SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0); }, false, 1},
      {"another result", [](HWND d) { EndDialog(d, IDNO); }, true, 0},
      {"a nonzero notification code ends nothing",
       [](HWND d) {
         // Called directly to read the procedure's own return value; through SendMessageA the
         // dialog manager would return its message result instead. The double-click code is not 0,
         // so the counter stays put, and the Cancel after it is the one command counted. Without
         // that Cancel, DoModal would not return.
         EXPECT_EQ(MRScript::BaseDialog::StaticDialogProc(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_DOUBLECLICKED), 0), TRUE);
         EXPECT_TRUE(IsWindow(d));
         SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
       },
       false, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CountingModal dialog;
    HWND seen = nullptr;
    // The script has to exist before DoModal, which blocks until the dialog ends; the step runs
    // while the dialog is open, the only time its binding and visibility can be checked.
    ModalDialogScript script({[&](HWND d) {
      seen = d;
      EXPECT_EQ(dialog.GetWindow(), d);
      EXPECT_TRUE(IsWindowVisible(d));
      EXPECT_TRUE(IsOpenDialog(d));
      row.step(d);
    }});
    EXPECT_EQ(dialog.DoModal(kPane, nullptr), row.answer);
    EXPECT_EQ(script.Opened(), 1);
    EXPECT_EQ(dialog.commands, row.commands);
    EXPECT_EQ(dialog.GetWindow(), nullptr);
    EXPECT_FALSE(IsOpenDialog(seen));
  }
}

TEST(ScriptDialogFramework, EmbeddedPaneTakesThePlaceholdersRectangle) {
  HWND host = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  HWND placeholder =
      CreateWindowExA(0, "Static", "", WS_CHILD, 20, 30, 150, 90, host, nullptr, nullptr, nullptr);
  {
    // The inner scope ends the pane before its host is destroyed, so its destructor still deals
    // with a live window.
    Pane pane;
    ASSERT_TRUE(pane.Create(kPane, host, placeholder));
    RECT area{};
    // GetWindowRect answers in screen coordinates, so the corner is converted to the host's client
    // area before it is compared with the placeholder's 20, 30. Width and height are differences
    // and need no conversion.
    GetWindowRect(pane.GetWindow(), &area);
    POINT corner{area.left, area.top};
    ScreenToClient(host, &corner);
    EXPECT_EQ(corner.x, 20);
    EXPECT_EQ(corner.y, 30);
    EXPECT_EQ(area.right - area.left, 150);
    EXPECT_EQ(area.bottom - area.top, 90);
    MoveWindow(placeholder, 5, 6, 70, 40, FALSE);
    pane.FitToPlaceholder();
    GetWindowRect(pane.GetWindow(), &area);
    EXPECT_EQ(area.right - area.left, 70);
    EXPECT_EQ(area.bottom - area.top, 40);
  }
  DestroyWindow(host);
}

namespace {

std::vector<int> g_bufferSizes;
WNDPROC g_listProc = nullptr;

// Notes the buffer size offered in each text query, then passes the message to the original
// procedure. A window procedure gets no context argument, hence the two globals.
LRESULT CALLBACK RecordingListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == LVM_GETITEMTEXTA && lParam != 0) g_bufferSizes.push_back(reinterpret_cast<LVITEMA*>(lParam)->cchTextMax);
  return CallWindowProcA(g_listProc, window, message, wParam, lParam);
}

}  // namespace

TEST(ScriptDialogFramework, ListTextsComeBackWhole) {
  HWND parent = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 400, 400, nullptr, nullptr, nullptr, nullptr);
  HWND list = CreateWindowExA(0, "SysListView32", "", WS_CHILD | LVS_REPORT, 0, 0, 200, 200, parent, nullptr,
                              nullptr, nullptr);
  ListViewInsertColumn(list, 0, "Name", 100, LVCFMT_LEFT);
  g_listProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingListProc)));
  struct Row {
    size_t length;
    std::vector<int> buffers;
  };
  // A text that fills its buffer cannot be told from one that was cut, so the reader doubles the
  // buffer and asks again. 126 characters leave room in 128; 127 plus the terminator fill it and
  // need 256; 300 fill 128 and 256 and fit in 512.
  const std::vector<Row> rows = {{0, {128}}, {126, {128}}, {127, {128, 256}}, {300, {128, 256, 512}}};
  for (size_t i = 0; i < rows.size(); ++i) {
    // Each row uses its own letter, so a text read from the wrong row cannot pass for the right
    // one.
    std::string text(rows[i].length, char('a' + i));
    ListViewInsertTextItem(list, text.c_str(), -1, 0, nullptr);
    // Cleared after the insertion, so only the reader's own queries are compared.
    g_bufferSizes.clear();
    QXFixedString read("stale");
    MRScript::GetListViewItemText(list, int(i), read);
    EXPECT_EQ(std::string(read.c_str() != nullptr ? read.c_str() : ""), text) << rows[i].length;
    EXPECT_EQ(g_bufferSizes, rows[i].buffers) << rows[i].length;
  }
  // Indexes just past the end, far past it and negative must all replace "stale" with an empty
  // string.
  for (int past : {int(rows.size()), 99, -1}) {
    QXFixedString read("stale");
    MRScript::GetListViewItemText(list, past, read);
    EXPECT_STREQ(read.c_str(), "") << past;
  }
  SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_listProc));
  DestroyWindow(parent);
}
