// The attached-scripts pane kept in a window's dialog extra data.

#include "Mondrel/misc/DialogFramework/QRNDialogScriptList.h"

#include <gtest/gtest.h>

#include "Mondrel/Script/ListDlg.h"
#include "Mondrel/misc/DialogFramework/DialogExtraScriptListDlg.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/FormsTestSupport.h"

namespace {

// Every test here gets a bare popup window and a report capture. The destructor body runs before
// the members are destroyed, so the extra list goes while both the window and the capture still
// exist, and the list goes before the window it is reached through. It also runs when the test has
// already destroyed the list or never made one.
struct PaneFixture {
  ReportCapture capture;
  HWND window = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ~PaneFixture() {
    QRNDialog::DestroyExtraList(window);
    DestroyWindow(window);
  }
};

}  // namespace

TEST(QRNDialogScriptList, APaneIsCreatedOncePerWindowAndReleasedWhenRemoved) {
  PaneFixture f;
  ASSERT_NE(QRNDialog::CreateExtraList(f.window), nullptr);
  // Later counts are compared with this number, so panes alive before the test do not matter.
  const uint32_t before = MRScript::ListDlg::GetLiveCount();

  // Without create nothing is made and the pointer keeps what it held.
  NiPointer<MRScript::ListDlg> kept(new MRScript::ListDlg);
  // The raw pointer lets the next check tell "left alone" from "cleared": the call returns null,
  // yet kept must still hold this pane.
  MRScript::ListDlg* held = kept;
  EXPECT_EQ(QRNDialog::GetScriptListDialog(f.window, false, kept), nullptr);
  EXPECT_EQ(kept, held);
  kept = nullptr;
  EXPECT_EQ(MRScript::ListDlg::GetLiveCount(), before);

  NiPointer<MRScript::ListDlg> first;
  MRScript::ListDlg* pane = QRNDialog::GetScriptListDialog(f.window, true, first);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(first, pane);
  NiPointer<MRScript::ListDlg> second;
  // A second request with create set hands back the existing pane, so the live count rises by one
  // and not by two.
  EXPECT_EQ(QRNDialog::GetScriptListDialog(f.window, true, second), pane);
  EXPECT_EQ(QRNDialog::GetScriptListDialog(f.window, false, second), pane);
  EXPECT_EQ(MRScript::ListDlg::GetLiveCount(), before + 1);
  EXPECT_NE(QRNDialog::GetExtraData(f.window, kDialogExtraScriptListDlg), nullptr);
  EXPECT_EQ(pane->GetRefCount(), 3u);  // the element and our two pointers

  QRNDialog::RemoveScriptListDialog(f.window);
  EXPECT_EQ(QRNDialog::GetExtraData(f.window, kDialogExtraScriptListDlg), nullptr);
  // The raw pane pointer is still valid here because first and second each hold a reference; of
  // the three, only the element's has gone.
  EXPECT_EQ(pane->GetRefCount(), 2u);
  first = nullptr;
  second = nullptr;
  EXPECT_EQ(MRScript::ListDlg::GetLiveCount(), before);

  // Destroying the window's list releases a pane it still holds.
  QRNDialog::GetScriptListDialog(f.window, true, first);
  // From here the window's list is the pane's sole owner, so destroying the list has to bring the
  // count back down.
  first = nullptr;
  EXPECT_EQ(MRScript::ListDlg::GetLiveCount(), before + 1);
  QRNDialog::DestroyExtraList(f.window);
  EXPECT_EQ(MRScript::ListDlg::GetLiveCount(), before);
  EXPECT_EQ(f.capture.Count("Trying to create script list dialog"), 0);
}

TEST(QRNDialogScriptList, AWindowWithoutAnExtraListGetsNoPaneAndAnAssertion) {
  PaneFixture f;
  NiPointer<MRScript::ListDlg> pane;
  EXPECT_EQ(QRNDialog::GetScriptListDialog(f.window, true, pane), nullptr);
  EXPECT_EQ(pane, nullptr);
  EXPECT_EQ(f.capture.Count("Trying to create script list dialog on dialog box with no extra list attached."), 1);
  QRNDialog::RemoveScriptListDialog(f.window);  // harmless without a list
}
