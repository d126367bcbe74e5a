// The script error window driven by messages: its text, the copy button
// (an empty text empties the clipboard), resizing that keeps the margins,
// and the placement kept between openings.

#include "Mondrel/Script/Compile/ScriptErrorDlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/ErrorWindowAnswers.h"
#include "Mondrel/ModalDialogScript.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Clipboard.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Puts the clipboard's text back after the test.
struct ClipboardKeeper {
  // Must stay declared before the flag below: members are initialised in the order of declaration,
  // and the flag's initialiser already writes into this string.
  std::string saved;
  bool had = Win32GetClipboardText(&saved) != FALSE;
  // Runs also when an assertion leaves the test early. If there was no text at the start, the
  // clipboard is emptied, so that the test's own text does not stay behind.
  ~ClipboardKeeper() {
    if (had) {
      Win32SetClipboardText(saved.c_str());
    } else if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
  }
};

// Gives a control's rectangle in the dialog's client coordinates. GetWindowRect answers in screen
// coordinates, which would change with the dialog's position and make the values before and after
// a move incomparable.
RECT ClientRect(HWND dialog, int id) {
  RECT area{};
  GetWindowRect(GetDlgItem(dialog, id), &area);
  POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
  MapWindowPoints(nullptr, dialog, corners, 2);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

}  // namespace

TEST(ScriptErrorWindow, CopyPutsTheTextOrEmptiesTheClipboard) {
  TemporaryWorkingFolder folder;
  ClipboardKeeper keeper;
  struct Row {
    const char* text;
    bool available;
  };
  for (const Row& row : std::vector<Row>{{"Quarry.osc(3,1): error: unknown name", true}, {"", false}}) {
    SCOPED_TRACE(row.text);
    // Set again for each row, so the row with the empty text has something to lose: a copy button
    // that did nothing would leave this text and fail the check.
    Win32SetClipboardText("earlier text");
    std::string shown;
    MRScript::ErrorDlg dialog(row.text);
    // The step has to be registered before DoModal, which returns after the window has ended. What
    // the step learns is therefore kept in variables outside it.
    ModalDialogScript script({[&](HWND window) {
      char text[256] = "";
      GetDlgItemTextA(window, MRScript::ErrorDlg::kText, text, sizeof text);
      shown = text;
      SendMessageA(window, WM_COMMAND, MAKEWPARAM(MRScript::ErrorDlg::kCopy, 0), 0);
      EXPECT_TRUE(IsWindow(window));  // copying does not close
      SendMessageA(window, WM_COMMAND, IDOK, 0);
    }});
    EXPECT_TRUE(dialog.DoModal(MRScript::ErrorDlg::kResource, nullptr));
    EXPECT_EQ(shown, row.text);
    std::string clipboard;
    // An empty clipboard text counts the same as no text at all, so either result satisfies the
    // row with the empty text.
    EXPECT_EQ(Win32GetClipboardText(&clipboard) != FALSE && !clipboard.empty(), row.available);
    if (row.available) {
      EXPECT_EQ(clipboard, row.text);
    }
  }
}

TEST(ScriptErrorWindow, ResizingKeepsTheMarginsAndThePlacementIsKept) {
  TemporaryWorkingFolder folder;
  RECT before{}, after{}, okBefore{}, okAfter{}, copyBefore{}, copyAfter{}, placed{};
  int width = 0, height = 0;
  {
    MRScript::ErrorDlg dialog("Quarry.osc(3,1): error");
    ModalDialogScript script({[&](HWND window) {
      before = ClientRect(window, MRScript::ErrorDlg::kText);
      okBefore = ClientRect(window, IDOK);
      copyBefore = ClientRect(window, MRScript::ErrorDlg::kCopy);
      RECT outer{};
      GetWindowRect(window, &outer);
      // The outer size grows by 100 and 60. The frame stays the same, so the client area grows by
      // the same amounts and the control checks below can use these numbers directly.
      width = outer.right - outer.left + 100;
      height = outer.bottom - outer.top + 60;
      MoveWindow(window, 40, 50, width, height, TRUE);
      after = ClientRect(window, MRScript::ErrorDlg::kText);
      okAfter = ClientRect(window, IDOK);
      copyAfter = ClientRect(window, MRScript::ErrorDlg::kCopy);
      // Ending with Cancel makes DoModal return false, and the placement must be kept on this way
      // out as well.
      SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    }});
    EXPECT_FALSE(dialog.DoModal(MRScript::ErrorDlg::kResource, nullptr));
  }
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right - before.right, 100);
  EXPECT_EQ(after.bottom - before.bottom, 60);
  // OK is tied to the right and bottom edges, so it moves by the full growth and keeps its width,
  // while Copy keeps its left edge and moves down.
  EXPECT_EQ(okAfter.left - okBefore.left, 100);
  EXPECT_EQ(okAfter.top - okBefore.top, 60);
  EXPECT_EQ(okAfter.right - okAfter.left, okBefore.right - okBefore.left);
  EXPECT_EQ(copyAfter.left, copyBefore.left);
  EXPECT_EQ(copyAfter.top - copyBefore.top, 60);
  // Opened again, the window takes the stored place and size.
  std::vector<std::string> texts;
  ModalDialogScript script({[&](HWND window) {
    // The place is read before the shared step is run, as the window has to be ended for
    // ShowErrorDlg to return.
    GetWindowRect(window, &placed);
    ReadErrorWindow(&texts)(window);
  }});
  MRScript::ShowErrorDlg(nullptr, "second");
  EXPECT_EQ(texts, std::vector<std::string>{"second"});
  EXPECT_EQ(placed.left, 40);
  EXPECT_EQ(placed.top, 50);
  EXPECT_EQ(placed.right - placed.left, width);
  EXPECT_EQ(placed.bottom - placed.top, height);
}

TEST(ScriptErrorWindow, AnEmptyOutputOpensNothing) {
  // The step is a safeguard: a window opened by mistake is closed at once and counted, where
  // without it the test would wait for an answer.
  ModalDialogScript script({[](HWND window) { SendMessageA(window, WM_COMMAND, IDOK, 0); }});
  MRScript::ShowErrorDlg(nullptr, "");
  EXPECT_EQ(script.Opened(), 0);
}
