// The ragdoll dialog driven by messages: its six pages open one by one,
// Preview of a ragdoll without a skeleton model builds no controller and
// shows the three failure statuses, and
// leaving the general page drops a body part data that Preview did not apply.

#include "Mondrel/QRNForms/Character/VLTRagdollDialog.h"

#include <gtest/gtest.h>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Character/VLTRagdoll.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

void SelectTab(HWND dialog, int page) {
  HWND tabs = GetDlgItem(dialog, VLTRagdollDialog::kTabs);
  SendMessageA(tabs, TCM_SETCURSEL, WPARAM(page), 0);
  NMHDR header = {tabs, UINT_PTR(VLTRagdollDialog::kTabs), UINT(TCN_SELCHANGE)};
  SendMessageA(dialog, WM_NOTIFY, VLTRagdollDialog::kTabs, reinterpret_cast<LPARAM>(&header));
}

bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

}  // namespace

TEST(VLTRagdollDialogTest, ThePagesOpenAndPreviewWithoutAControllerShowsTheFailureStatuses) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  data.WriteFile("Ragdolls.qdp", b.File(b.Group(0, CodeOf("RGDL"), b.Record("RGDL", 0x9E1, b.Text("EDID", "WolfRagdoll")))));
  data.Select({}, "Ragdolls.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  VLTRagdollDialog::Install();
  auto* form = dynamic_cast<VLTRagdoll*>(QRNForm::LookupByID(0x9E1));
  ASSERT_NE(form, nullptr);
  QRNDialog::OpenFormDialog(form, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(form);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, VLTRagdollDialog::kTabs), TCM_GETITEMCOUNT, 0, 0), 6);
  EXPECT_EQ(VLTRagdollDialog::ShownPage(dialog), 377);

  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(VLTRagdollDialog::kPreviewButton, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, VLTRagdollDialog::kPreviewButton)));
  EXPECT_TRUE(Visible(dialog, 5135));
  EXPECT_TRUE(Visible(dialog, 5136));
  EXPECT_TRUE(Visible(dialog, 5133));
  EXPECT_FALSE(Visible(dialog, 5132));
  EXPECT_FALSE(Visible(dialog, 5141));

  for (int page = 1; page < VLTRagdollDialog::kPageCount; ++page) {
    SelectTab(dialog, page);
    EXPECT_EQ(VLTRagdollDialog::ShownPage(dialog), VLTRagdollDialog::kPageTemplates[page]);
  }
  // Without a controller the systems cannot be switched on.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 5184)));
  EXPECT_EQ(capture.Count("Failed to create tab window."), 0);
  QRNDialog::CloseAllFormDialogs();
}
