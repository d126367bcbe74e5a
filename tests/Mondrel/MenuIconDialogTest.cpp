// The menu icon's dialog (3275) on the editor's own resources: it shows the
// loaded icon path and its editor ID, and OK keeps them.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/VLTMenuIcon.h"

#include "Platform/Win32/Win32.h"

namespace {

// Writes a data file holding one MICN record, loads it, opens the form's dialog and compares the
// path control with the stored path. OK is then sent and the form itself is read again, so a path
// lost on the way from control to form would show. The ASSERT lines stop the test before a null
// form or window is used.
TEST(MenuIconDialog, ShowsTheIconPathAndOKKeepsIt) {
  FixtureBuilder b(false);
  DataFolderScope data;
  data.WriteFile("Icons.qdp",
                 b.File(b.Group(0, CodeOf("MICN"),
                                b.Record("MICN", 0x930, b.Text("EDID", "IconQuest") +
                                                            b.Text("ICON", "Interface\\Icons\\Quest.dds")))));
  data.Select({}, "Icons.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* icon = dynamic_cast<VLTMenuIcon*>(QRNForm::LookupByID(0x930));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(QRNDialog::GetDialogTemplateForFormType(icon->GetFormType()), VLTMenuIcon::kDialogResource);
  QRNDialog::OpenFormDialog(icon, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(icon);
  ASSERT_NE(dialog, nullptr);
  char path[300] = "";
  GetDlgItemTextA(dialog, QRNTexture::kDefaultNameControl, path, sizeof path);
  EXPECT_STREQ(path, "Interface\\Icons\\Quest.dds");
  // SendMessageA returns only after the window has handled the command, so the form can be checked
  // straight away.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_STREQ(icon->GetFormEditorID(), "IconQuest");
  EXPECT_EQ(std::string(icon->GetPath()), "Interface\\Icons\\Quest.dds");
  QRNDialog::CloseAllFormDialogs();
}

}  // namespace
