// The form part in the editor's form dialog: a form without dialog code of
// its own shows its editor ID and flag boxes and gets them back on OK.

#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"

#include <gtest/gtest.h>

#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/IFormFactory.h"

#include "Platform/Win32/Win32.h"

namespace {

// A global that copies and compares only through its components (the form part).
class FormPartOnly : public QRNForm {
 public:
  FormPartOnly() { SetFormType(kFormTypeGLOB); }
  uint8_t GetFormType() const override { return kFormTypeGLOB; }
  // Copying and comparing both go through the components alone, so an edit the form part does not
  // carry over would be lost, and one it does not compare would go unnoticed.
  void CopyForm(QRNForm* source) override { CopyComponents(source); }
  bool IsDifferentForm(QRNForm* other) override { return CompareComponents(other); }
};

class FormPartOnlyFactory : public IFormFactory {
 public:
  FormPartOnlyFactory() : IFormFactory("Global") {}
  // Each call makes a new form, which the factory does not keep.
  QRNForm* Create() override { return new FormPartOnly; }
  const char* GetName() const override { return "Global"; }
  uint8_t GetFormType() const override { return kFormTypeGLOB; }
};

// Swaps in a factory and a dialog template for globals, keeping what was registered before. The
// factory is registered by address, so it must be unregistered before this object goes away.
struct FormPartDialogFixture {
  ReportCapture capture;
  HandlerTestScope handler;
  FormPartOnlyFactory factory;
  // This initializer runs before the constructor body, so it still sees the factory that was
  // registered earlier.
  IFormFactory* previousFactory = IFormFactory::GetFormFactory(kFormTypeGLOB);
  Win32DialogTemplate previousTemplate;
  bool hadTemplate = false;

  FormPartDialogFixture() {
    IFormFactory::SetFormFactory(kFormTypeGLOB, &factory);
    if (const Win32DialogTemplate* t = Win32FindDialogTemplate(MAKEINTRESOURCEA(192))) {
      // Copied by value, because registering under the same ID below replaces the entry that t
      // points to.
      previousTemplate = *t;
      hadTemplate = true;
    }
    Win32DialogTemplate t;
    t.caption = "Global";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.cx = 200;
    t.cy = 80;
    t.items = {
        {5500, "Edit", "", WS_VISIBLE | WS_TABSTOP, 0, 7, 7, 100, 14},
        {1685, "Button", "", WS_VISIBLE | BS_AUTOCHECKBOX, 0, 7, 24, 100, 10},
        {IDOK, "Button", "OK", WS_VISIBLE | WS_TABSTOP, 0, 89, 59, 50, 14},
        {IDCANCEL, "Button", "Cancel", WS_VISIBLE | WS_TABSTOP, 0, 143, 59, 50, 14},
    };
    Win32RegisterDialogTemplate(MAKEINTRESOURCEA(192), t);
  }
  ~FormPartDialogFixture() {
    // Open dialogs are closed while the test's template, factory and forms are all still in place.
    QRNDialog::CloseAllFormDialogs();
    if (hadTemplate) Win32RegisterDialogTemplate(MAKEINTRESOURCEA(192), previousTemplate);
    IFormFactory::SetFormFactory(kFormTypeGLOB, previousFactory);
    handler->ClearData();
  }
};

TEST(FormPartDialog, TheEditorIDAndFlagBoxesAreFilledAndReadBackOnOK) {
  FormPartDialogFixture f;
  QRNForm* stored = f.handler->CreateFormByType(kFormTypeGLOB);
  stored->SetEditorID("Lantern");
  f.handler->AddForm(stored);
  // Clears any mark left by the setup, so that IsAltered at the end can only come from pressing
  // OK.
  stored->SetAltered(false);

  QRNDialog::OpenFormDialog(stored, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(stored);
  ASSERT_NE(dialog, nullptr);
  // Starts empty, so a failed read cannot pass for the expected ID; "Lantern" needs 8 of the 64
  // bytes.
  char text[64] = "";
  GetDlgItemTextA(dialog, 5500, text, sizeof(text));
  EXPECT_STREQ(text, "Lantern");
  EXPECT_EQ(IsDlgButtonChecked(dialog, 1685), UINT(BST_UNCHECKED));

  // CheckDlgButton sends the dialog no click notification, so the new state reaches the form only
  // if OK reads the box itself.
  CheckDlgButton(dialog, 1685, BST_CHECKED);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  EXPECT_FALSE(IsWindow(dialog));
  // Box 1685 stands for bit 29 (0x20000000), which was clear when the box was shown unchecked.
  EXPECT_TRUE(stored->GetFlags() & (1u << 29));
  EXPECT_TRUE(stored->IsAltered());
  // The edit field was not touched, so reading it back must give the same ID.
  EXPECT_STREQ(stored->GetFormEditorID(), "Lantern");
}

}  // namespace
