// Form edit dialogs: the form's own data check on OK, the read-only title of a
// form another user has checked out, and undoing a check-out from a form list.

#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/LocalizedString.h"
#include "QXCore/QXString.h"

namespace {

constexpr int kNameField = 5500;  // the editor-ID field every form dialog has

// A global with only its editor ID, edited in the editor-ID field.
class CheckedForm : public QRNForm {
 public:
  CheckedForm() { SetFormType(kFormTypeGLOB); }
  uint8_t GetFormType() const override { return kFormTypeGLOB; }
  // Besides copying, this notes whether localized-string tags were being kept at that very moment.
  // The flag is back on when OK returns, so a check made afterwards could not see how it stood
  // during the copy.
  void CopyForm(QRNForm* source) override {
    CopyComponents(source);
    s_copiesKeptTags.push_back(IsKeepingTagsOnCopy());
  }
  // Only the editor ID counts as a difference, so a dialog whose name field is untouched has
  // nothing to commit.
  bool IsDifferentForm(QRNForm* other) override {
    return std::strcmp(GetFormEditorID(), other->GetFormEditorID()) != 0;
  }
  void SetFormDialog(HWND window) override { SetDlgItemTextA(window, kNameField, GetFormEditorID()); }
  void GetFormDialog(HWND window) override {
    QXString id;
    GetDlgItemString(window, kNameField, id);
    SetEditorID(id.c_str());
  }
  // The answer and the counter are static because the dialog may ask a working copy that the test
  // has no pointer to.
  bool ValidateFormData() override {
    ++s_validations;
    return s_valid;
  }
  bool IsBoundObject() const override { return s_bound; }
  // The fixture's constructor resets the first three of these statics. s_copiesKeptTags is not
  // reset there, so a test that reads it must clear it first.
  static inline bool s_valid = true;
  static inline int s_validations = 0;
  static inline bool s_bound = false;
  static inline std::vector<bool> s_copiesKeptTags;
};

// While this is registered for the type, forms created through the handler or by a dialog are
// CheckedForm objects, which is what makes the static_cast in ChecksFixture::Add valid.
class CheckedFormFactory : public IFormFactory {
 public:
  CheckedFormFactory() : IFormFactory("Global") {}
  QRNForm* Create() override { return new CheckedForm; }
  const char* GetName() const override { return "Global"; }
  uint8_t GetFormType() const override { return kFormTypeGLOB; }
};

// Users by slot and one check-out side file.
class UserTable : public QRNVersionControlServices {
 public:
  // The object registers itself as the version-control services for as long as it lives, so a test
  // switches them on by declaring one and off by leaving the scope.
  UserTable() { Install(this); }
  ~UserTable() override { Install(nullptr); }
  uint8_t GetCurrentUser() const override { return m_current; }
  const char* GetUserName(uint32_t slot) const override {
    auto it = m_names.find(slot);
    return it != m_names.end() ? it->second : nullptr;
  }
  uint32_t GetDateStamp() const override { return 0; }
  // The returned pointer is just a non-null token: the entry methods ignore it and go straight to
  // m_checkOut. Each request is logged, so a test can tell which side file was wanted and whether
  // one was opened at all.
  QRNBitArrayFile* OpenSideFile(QRNFile*, QRNSideFile which, bool* opened) override {
    m_opened.push_back(which);
    if (opened != nullptr) *opened = true;
    return reinterpret_cast<QRNBitArrayFile*>(&m_checkOut);
  }
  // Counted so that a test can match closes against opens.
  void CloseSideFile(QRNBitArrayFile*) override { ++m_closes; }
  // Indexing the map creates a missing entry as 0, so a form that was never entered reads as
  // checked out by nobody.
  uint8_t GetCheckOutEntry(QRNBitArrayFile*, uint32_t index) override { return m_checkOut[index]; }
  void SetCheckOutEntry(QRNBitArrayFile*, uint32_t index, uint8_t user) override { m_checkOut[index] = user; }
  uint8_t GetVersionEntry(QRNBitArrayFile*, uint32_t) override { return 0; }
  void SetVersionEntry(QRNBitArrayFile*, uint32_t, uint8_t) override {}
  bool GetIDEntry(QRNBitArrayFile*, uint32_t) override { return false; }
  void SetIDEntry(QRNBitArrayFile*, uint32_t, bool) override {}
  QRNFile* GetPassFile(QRNVersionControl*, uint32_t) override { return nullptr; }
  bool OpenPassFile(QRNVersionControl*, QRNFile*) override { return false; }
  bool WriteFormToMaster(QRNVersionControl*, QRNForm*) override { return false; }
  QRNFile* GetCheckInMasterFile() const override { return nullptr; }

  // User slots are compared with the top byte of a form's stamp: 3u << 24 is the current user's
  // check-out, 7u << 24 somebody else's.
  uint8_t m_current = 3;
  std::map<uint32_t, const char*> m_names{{3, "Maren"}, {7, "Ilsa"}};
  std::map<uint32_t, uint8_t> m_checkOut;
  std::vector<QRNSideFile> m_opened;
  int m_closes = 0;
};

// A master that outlives every test (form file lists are pooled for the run).
QRNFile& Master() {
  // The lambda runs on the first call only. The file is never deleted, so pointers to it held in
  // pooled lists stay valid until the process ends.
  static QRNFile* file = [] {
    auto* f = new QRNFile("DialogChecks.qdm", "NoSuchFolder\\");
    f->SetStateFlag0(true);
    return f;
  }();
  return *file;
}

// IDOK is neither IDYES nor IDNO, so a yes/no question counts as not confirmed while the test
// still learns that it was asked.
int CountBox(HWND, LPCSTR, LPCSTR, UINT, void* context) {
  ++*static_cast<int*>(context);
  return IDOK;
}

// Puts the test's form class, dialog template and message-box hook in place of whatever was
// registered and restores it all afterwards. The default initializers run before the constructor
// body, so previousFactory and previousVersionControl hold the values from before any change.
struct ChecksFixture {
  ReportCapture capture;
  HandlerTestScope handler;
  CheckedFormFactory factory;
  IFormFactory* previousFactory = IFormFactory::GetFormFactory(kFormTypeGLOB);
  Win32DialogTemplate previousTemplate;
  bool hadTemplate = false;
  bool previousVersionControl = QRNLoadSettings::bUseVersionControl.GetBool();
  int boxes = 0;

  ChecksFixture() {
    IFormFactory::SetFormFactory(kFormTypeGLOB, &factory);
    // The template is copied by value because registering another one under the same number below
    // replaces the entry this pointer refers to.
    if (const Win32DialogTemplate* t = Win32FindDialogTemplate(MAKEINTRESOURCEA(192))) {
      previousTemplate = *t;
      hadTemplate = true;
    }
    Win32DialogTemplate t;
    t.caption = "Global";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.cx = 200;
    t.cy = 60;
    t.items = {
        {kNameField, "Edit", "", WS_VISIBLE | WS_TABSTOP, 0, 7, 7, 100, 14},
        {IDOK, "Button", "OK", WS_VISIBLE | WS_TABSTOP, 0, 89, 39, 50, 14},
        {IDCANCEL, "Button", "Cancel", WS_VISIBLE | WS_TABSTOP, 0, 143, 39, 50, 14},
    };
    Win32RegisterDialogTemplate(MAKEINTRESOURCEA(192), t);
    // The hook receives the address of boxes, so it has to be removed before the fixture goes.
    Win32SetMessageBoxHook(CountBox, &boxes);
    CheckedForm::s_valid = true;
    CheckedForm::s_validations = 0;
    CheckedForm::s_bound = false;
  }
  ~ChecksFixture() {
    // Dialogs close first, while the factory, the template and the forms they edit still exist.
    // The forms are cleared last for the same reason.
    QRNDialog::CloseAllFormDialogs();
    Win32SetMessageBoxHook(nullptr, nullptr);
    QRNLoadSettings::bUseVersionControl.SetBool(previousVersionControl);
    if (hadTemplate) Win32RegisterDialogTemplate(MAKEINTRESOURCEA(192), previousTemplate);
    IFormFactory::SetFormFactory(kFormTypeGLOB, previousFactory);
    handler->ClearData();
  }
  CheckedForm* Add(const char* editorID) {
    auto* form = static_cast<CheckedForm*>(handler->CreateFormByType(kFormTypeGLOB));
    form->SetEditorID(editorID);
    handler->AddForm(form);
    // Naming and filing the form may mark it altered; clearing the mark here means that a later
    // IsAltered answer tells about the dialog alone.
    form->SetAltered(false);
    return form;
  }
  // The dialog is looked up by its form instead of taken from the open call, so the result is null
  // when no dialog was opened for it.
  static HWND Open(QRNForm* form) {
    QRNDialog::OpenFormDialog(form, nullptr, false, 1);
    return QRNDialog::FindFormDialog(form);
  }
  static void Press(HWND dialog, int button) {
    // SendMessageA returns after the command has been handled, so the dialog may already be
    // destroyed when Press returns.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, 0), reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
  }
};

// File-level state, because a window procedure has no context argument. The test that installs
// RecordNotify clears the list and stores the previous procedure itself.
std::vector<UINT> g_notified;
WNDPROC g_previousProc = nullptr;

// Logs just the commit notification and passes every message on, including that one, so the window
// otherwise behaves as before.
LRESULT CALLBACK RecordNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == QRNDialog::kNotifyBaseObjectCommitted) g_notified.push_back(message);
  return CallWindowProcA(g_previousProc, window, message, wParam, lParam);
}

}  // namespace

TEST(QRNFormDialogChecks, RefusedDataKeepsTheDialogOpenAndCommitsNothing) {
  ChecksFixture f;
  CheckedForm* form = f.Add("Before");
  HWND dialog = ChecksFixture::Open(form);
  ASSERT_NE(dialog, nullptr);
  SetDlgItemTextA(dialog, kNameField, "After");

  CheckedForm::s_valid = false;
  ChecksFixture::Press(dialog, IDOK);
  EXPECT_EQ(CheckedForm::s_validations, 1);
  EXPECT_TRUE(IsWindow(dialog));
  // The new name was typed but not accepted, so the stored form must show neither the name nor an
  // altered mark.
  EXPECT_STREQ(form->GetFormEditorID(), "Before");
  EXPECT_FALSE(form->IsAltered());
  EXPECT_EQ(f.boxes, 0);  // refused before the editor-ID questions

  CheckedForm::s_valid = true;
  f.boxes = 0;
  ChecksFixture::Press(dialog, IDOK);  // now the rename questions come (OK answers neither Yes)
  // The second press validates again, 1 to 2, so the earlier refusal is not remembered.
  EXPECT_EQ(CheckedForm::s_validations, 2);
  EXPECT_GT(f.boxes, 0);
}

TEST(QRNFormDialogChecks, AFormCheckedOutByAnotherUserOpensReadOnlyNamingTheUser) {
  ChecksFixture f;
  UserTable users;
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  CheckedForm* form = f.Add("Locked");
  // Slot 7 in the stamp's top byte differs from the current user's slot 3. That makes the dialog
  // read-only, and the title takes the name from GetUserName(7).
  form->SetStamp(7u << 24);
  HWND dialog = ChecksFixture::Open(form);
  ASSERT_NE(dialog, nullptr);
  char title[300] = "";
  GetWindowTextA(dialog, title, sizeof(title));
  char expected[300];
  std::snprintf(expected, sizeof(expected), "(%08X) 'Locked' checked out by Ilsa.", form->GetFormID());
  EXPECT_STREQ(title, expected);
  // A disabled OK button leaves Cancel as the way out, which the next line uses before the form is
  // opened again.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
  ChecksFixture::Press(dialog, IDCANCEL);

  // The current user's own check-out edits normally.
  form->SetStamp(3u << 24);
  dialog = ChecksFixture::Open(form);
  GetWindowTextA(dialog, title, sizeof(title));
  EXPECT_STREQ(title, "Global");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
}

TEST(QRNFormDialogChecks, UndoCheckOutFromAFormListClearsTheMastersEntry) {
  ChecksFixture f;
  UserTable users;
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  CheckedForm* form = f.Add("Mine");
  form->AddFile(&Master());
  // The side file is indexed by the low 24 bits of the form ID, without the top byte: an ID of
  // 0x01000800 would give index 0x000800.
  const uint32_t index = form->GetFormID() & 0xFFFFFF;

  // Nobody has it: nothing is opened.
  form->SetStamp(0);
  QRNDialog::HandleFormListMenuCommand(form, 247);
  EXPECT_TRUE(users.m_opened.empty());

  // Both records of the check-out have to name the current user: the stamp on the form and the
  // entry in the master's side file. The undo is expected to clear both.
  form->SetStamp(3u << 24);
  form->SetAltered(false);
  users.m_checkOut[index] = 3;
  QRNDialog::HandleFormListMenuCommand(form, 247);
  ASSERT_EQ(users.m_opened.size(), 1u);
  EXPECT_EQ(users.m_opened[0], QRNSideFile::kCheckOut);
  EXPECT_EQ(users.m_checkOut[index], 0);
  // One open is matched by one close.
  EXPECT_EQ(users.m_closes, 1);
  EXPECT_EQ(form->GetStamp() >> 24, 0u);
}

TEST(QRNFormDialogChecks, ANewBaseObjectFromAReferenceDialogBecomesTheReferencesBase) {
  ChecksFixture f;
  // Makes the global pass as a bound object, which the commit requires before it gives the form to
  // a reference as its base.
  CheckedForm::s_bound = true;
  CheckedForm* oldBase = f.Add("OldBase");
  QRNObjectREFR reference;
  reference.SetBaseObject(oldBase);
  HWND referenceDialog = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  g_notified.clear();
  // The window procedure is replaced so that the notification can be observed. The call returns
  // the old procedure, which RecordNotify needs for forwarding.
  g_previousProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(referenceDialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordNotify)));

  // A request with a form type and no form opens a dialog for a new object.
  FormDialogRequest request;
  request.m_formType = kFormTypeGLOB;
  QRNDialog::OpenFormDialog(request, nullptr, false);
  ASSERT_EQ(QRNDialog::GetOpenFormDialogs().GetCount(), 1u);
  HWND dialog = *QRNDialog::GetOpenFormDialogs().begin();
  // This element links the dialog to the reference and to the window that is told about the
  // commit. It has to be in the list before OK is pressed, because OK acts on it.
  QRNDialog::GetExtraList(dialog)->AddExtra(new DialogExtraNotifyInfo(referenceDialog, &reference));
  SetDlgItemTextA(dialog, kNameField, "NewBase");
  // Cleared just before OK, so copies made while the dialog opened are not counted and the single
  // expected entry belongs to the commit.
  CheckedForm::s_copiesKeptTags.clear();
  ChecksFixture::Press(dialog, IDOK);
  // The new form is copied without the localized-string ID tags; they are kept again afterwards.
  EXPECT_EQ(CheckedForm::s_copiesKeptTags, std::vector<bool>{false});
  EXPECT_TRUE(IsKeepingTagsOnCopy());

  QRNForm* created = QRNForm::LookupByEditorID("NewBase");
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(reference.GetBaseObject(), created);
  EXPECT_EQ(g_notified.size(), 1u);

  // A base that is not a bound object leaves the reference alone; the window is still told.
  CheckedForm::s_bound = false;
  QRNDialog::OpenFormDialog(request, nullptr, false);
  dialog = *QRNDialog::GetOpenFormDialogs().begin();
  QRNDialog::GetExtraList(dialog)->AddExtra(new DialogExtraNotifyInfo(referenceDialog, &reference));
  SetDlgItemTextA(dialog, kNameField, "NotABase");
  ChecksFixture::Press(dialog, IDOK);
  // The reference keeps the base from the first round, while the notification count still goes
  // from 1 to 2.
  EXPECT_EQ(reference.GetBaseObject(), created);
  EXPECT_EQ(g_notified.size(), 2u);
  DestroyWindow(referenceDialog);
}
