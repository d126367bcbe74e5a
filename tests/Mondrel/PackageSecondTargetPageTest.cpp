// The Use Weapon page's second target (template 3314): box 1035 makes and
// removes the use-weapon data's target, the radios choose a specific
// reference (count label "Distance:") or an object ("Count:"), the count edit
// (2721) is read when it loses focus, and the data saves the target as PT2A.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/QRNForms/AI/PackageSecondTargetPage.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/AI/PackageTarget.h"
#include "QRNShared/AI/QRNUseWeaponPackageData.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

namespace second = PackageSecondTargetPage;
// Data object that the page's dialog procedure forwards to. It points at a local of the test, so
// it is set before the page is created and cleared only after the windows are gone.
QRNUseWeaponPackageData* g_secondTargetData = nullptr;

// The extra list lives exactly as long as the page: made on WM_INITDIALOG, freed on WM_DESTROY.
// Those two messages are not forwarded; the others go to the data object, and TRUE tells the
// dialog manager that the message was handled.
INT_PTR CALLBACK SecondTargetHostProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    QRNDialog::CreateExtraList(dialog);
    return TRUE;
  }
  if (message == WM_DESTROY) {
    QRNDialog::DestroyExtraList(dialog);
    return FALSE;
  }
  return g_secondTargetData != nullptr && g_secondTargetData->HandlePageMessage(dialog, message, wParam, lParam) ? TRUE
                                                                                                               : FALSE;
}

std::string SecondTargetText(HWND dialog, int id) {
  char text[64] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// BM_CLICK makes the button change its own state and then notify its parent, as a user's click
// does.
void ClickSecondTarget(HWND dialog, int id) {
  SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

}  // namespace

TEST(PackageSecondTargetPage, TheBoxMakesTheTargetTheRadiosChooseItsKindAndTheDataSavesIt) {
  HandlerTestScope handler;
  QRNUseWeaponPackageData data;
  g_secondTargetData = &data;
  // An invisible window of a system class serves as the page's parent, so no class has to be
  // registered.
  HWND host = CreateWindowExA(0, "STATIC", "Package", WS_POPUP, 0, 0, 800, 500, nullptr, nullptr, nullptr, nullptr);
  HWND page = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(3314), host, SecondTargetHostProc, 0);
  ASSERT_NE(page, nullptr);
  data.LoadDialog(page);
  // No target: the controls are off.
  EXPECT_EQ(IsDlgButtonChecked(page, 1035), BST_UNCHECKED);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, second::kReferenceRadio)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, second::kCountEdit)));

  ClickSecondTarget(page, 1035);
  ASSERT_NE(data.GetTarget(), nullptr);
  EXPECT_EQ(data.GetTarget()->GetKind(), PackageTarget::kSpecificReference);
  EXPECT_EQ(data.GetTarget()->GetOptions(), PackageTarget::kOptionSecondTargetPage);
  EXPECT_EQ(IsDlgButtonChecked(page, second::kReferenceRadio), BST_CHECKED);
  EXPECT_EQ(SecondTargetText(page, second::kCountLabel), "Distance:");
  SetDlgItemTextA(page, second::kCountEdit, "300");
  // The count is taken over on this notification, not when the text is set.
  SendMessageA(page, WM_COMMAND, MAKEWPARAM(second::kCountEdit, EN_KILLFOCUS), 0);
  EXPECT_EQ(data.GetTarget()->GetCount(), 300);

  ClickSecondTarget(page, second::kObjectRadio);
  EXPECT_EQ(data.GetTarget()->GetKind(), PackageTarget::kObjectType);
  EXPECT_EQ(SecondTargetText(page, second::kCountLabel), "Count:");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, second::kObjectList)));
  const std::string saved = record_test::SavedChunks([&] { data.Save(); });
  // The lengths are given because the literals contain zero bytes, which would otherwise end the
  // string. After the tag, 0x0C is the size of 12: four bytes of kind (2), four of object type (0)
  // and four of count, where 2C 01 00 00 is 0x12C, or 300.
  const std::string pt2a = std::string("PT2A\x0C\x00\x02\x00\x00\x00\x00\x00\x00\x00", 14) +
                           std::string("\x2C\x01\x00\x00", 4);  // object type 0, count 300
  EXPECT_NE(saved.find(pt2a), std::string::npos);

  // The same box clicked again drops the target, so GetTarget returns null and pointers taken from
  // it earlier must not be used.
  ClickSecondTarget(page, 1035);
  EXPECT_EQ(data.GetTarget(), nullptr);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, second::kObjectRadio)));
  // Destroying the page still sends messages through the procedure, so the data pointer is cleared
  // last.
  DestroyWindow(page);
  DestroyWindow(host);
  g_secondTargetData = nullptr;
}
