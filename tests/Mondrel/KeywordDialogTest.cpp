// The keyword dialog's colour on a location reference type: shown in the
// colour control's fields and read back on OK.

#include "Mondrel/QRNForms/Character/KeywordDialog.h"

#include <gtest/gtest.h>

#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/World/VLTLocationRefType.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// Gives a location reference type a colour, opens its dialog and compares the three number fields
// with the colour's bytes, red being the lowest byte. It then types new red and blue values, sends
// OK and checks that the stored form took them. The form must be in the handler before the dialog
// opens on it.
TEST(KeywordDialog, ALocationRefTypesColourGoesThroughTheColourControlAndBackOnOK) {
  ReportCapture capture;
  HandlerTestScope handler;
  KeywordDialog::Install();
  auto* type = static_cast<VLTLocationRefType*>(handler->CreateFormByType(kFormTypeLCRT));
  ASSERT_NE(type, nullptr);
  type->SetEditorID("BossType");
  handler->AddForm(type);
  type->SetColor(0x00102030);
  // Cleared after the setup calls, so that the altered flag seen at the end can only come from OK.
  type->SetAltered(false);

  QRNDialog::OpenFormDialog(type, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(type);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(GetDlgItemInt(dialog, 1109, nullptr, FALSE), 0x30u);  // red
  EXPECT_EQ(GetDlgItemInt(dialog, 1033, nullptr, FALSE), 0x20u);  // green
  EXPECT_EQ(GetDlgItemInt(dialog, 1110, nullptr, FALSE), 0x10u);  // blue
  EXPECT_EQ(capture.Count("Failed to create valid color control in keyword dialog."), 0);
  SetDlgItemInt(dialog, 1109, 200, FALSE);
  SetDlgItemInt(dialog, 1110, 7, FALSE);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  EXPECT_FALSE(IsWindow(dialog));
  // Red 200 is 0xC8 and blue 7 is 0x07, while green was not touched and keeps 0x20.
  EXPECT_EQ(type->GetColor(), 0x000720C8u);
  EXPECT_TRUE(type->IsAltered());
  QRNDialog::CloseAllFormDialogs();
  handler->ClearData();
}

}  // namespace
