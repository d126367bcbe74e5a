// Raising the floating tool windows leaves the shell's permanent windows where they are.

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "Mondrel/misc/DialogFramework/ListViewDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/DataHandlerTestSupport.h"

namespace {

// Reads the item as a C string, so a row added to this dialog must point at terminated text;
// snprintf cuts longer text to fit the buffer.
void RowText(char* buffer, uint32_t size, void* item, int) {
  std::snprintf(buffer, size, "%s", static_cast<const char*>(item));
}

}  // namespace

TEST(BringToolWindowsToTop, AListViewDialogOwnedByTheMainWindowIsNotRaised) {
  ReportCapture capture;
  HandlerTestScope handler;
  HWND mainWindow = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr, nullptr,
                                    nullptr);
  QRNDialog::SetMainWindow(mainWindow);
  auto* dialog = new VLTListViewDialog(&RowText, nullptr);
  dialog->AddColumn("Text", VLTListViewColumn::kText, 100, false);
  HWND listWindow = reinterpret_cast<HWND>(dialog->Show(mainWindow, false));
  // These checks keep the next result from passing for the wrong reason: the dialog must exist, be
  // visible and be owned by the main window, just as a floating tool window would be.
  ASSERT_NE(listWindow, nullptr);
  ASSERT_TRUE(IsListViewDialog(listWindow));
  ASSERT_EQ(GetWindow(listWindow, GW_OWNER), mainWindow);
  ASSERT_TRUE(IsWindowVisible(listWindow));
  EXPECT_TRUE(BringToolWindowsToTop());  // only a permanent window: nothing raised

  HWND tool = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, mainWindow, nullptr, nullptr, nullptr);
  // A plain visible popup with the same owner turns the result to false, which here means that a
  // window was raised.
  EXPECT_FALSE(BringToolWindowsToTop());
  DestroyWindow(tool);
  CloseListViewDialogs();
  QRNDialog::SetMainWindow(nullptr);
  DestroyWindow(mainWindow);
}
