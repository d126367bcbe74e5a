// What committing a form dialog does beyond copying the working copy: a
// reference's multibound users follow it from the working copy to the
// stored reference, and a shown primitive takes its new shape.

#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"

#include <gtest/gtest.h>

#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXMain/QXMultiBoundNode.h"

namespace {

// Both the registration and the CreateDialogParamA calls look the template up by this name, so
// they have to share the one constant.
constexpr const char* kReferenceTemplate = "FormDialogCommitReference";

// Members are destroyed in reverse order, after the destructor body: handler goes before capture,
// so capture is still there while the handler's scope ends. base and hall are plain pointers that
// the fixture never deletes itself.
struct ReferenceDialogFixture {
  ReportCapture capture;
  HandlerTestScope handler;
  QRNObjectSTAT* base = nullptr;
  QRNObjectCELL* hall = nullptr;

  ReferenceDialogFixture() {
    Win32DialogTemplate t;
    t.caption = "Reference";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.cx = 120;
    t.cy = 40;
    t.items = {{5500, "Edit", "", WS_VISIBLE | WS_TABSTOP, 0, 7, 3, 100, 14},  // the editor ID
               {IDOK, "Button", "OK", WS_VISIBLE | WS_TABSTOP, 0, 7, 20, 50, 14},
               {IDCANCEL, "Button", "Cancel", WS_VISIBLE | WS_TABSTOP, 0, 60, 20, 50, 14}};
    Win32RegisterDialogTemplate(kReferenceTemplate, t);
    // The singleton has to exist before SetInteriorCell is called on it below.
    QRN::Create();
    base = new QRNObjectSTAT();
    base->SetEditorID("Pillar");
    handler->AddForm(base);
    hall = handler->NewInteriorCell("Hall");
    QRN::GetSingleton()->SetInteriorCell(hall, nullptr);
  }
  ~ReferenceDialogFixture() {
    // Dialogs are closed first, while the editor singleton and the forms they work on still exist;
    // the forms are cleared last.
    QRNDialog::CloseAllFormDialogs();
    QRN::Destroy();
    handler->ClearData();
  }
  QRNObjectREFR* Place() {
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(base);
    hall->AddReference(reference);
    return reference;
  }
  // Opens the generic form dialog over reference; its working copy.
  QRNObjectREFR* Open(QRNObjectREFR* reference, HWND& dialog) {
    // The request lives on this stack frame. That is enough because CreateDialogParamA delivers
    // WM_INITDIALOG, with the request's address, before it returns.
    FormDialogRequest request;
    request.m_formType = kFormTypeREFR;
    request.m_form = reference;
    request.m_argument = 1;
    dialog = CreateDialogParamA(nullptr, kReferenceTemplate, nullptr, &QRNDialog::FormDialogProc,
                                reinterpret_cast<LPARAM>(&request));
    // dialog is already set to null here, and the null result stops the calling test at its
    // ASSERT_NE.
    if (dialog == nullptr) return nullptr;
    // Any report captured since the fixture was built fails the test, but ADD_FAILURE lets it run
    // on.
    for (const CapturedReport& report : capture.m_reports) ADD_FAILURE() << report.m_text;
    return QRNDialog::GetLocalCopyForm(dialog)->AsReference();
  }
  static void PressOK(HWND dialog) {
    // SendMessageA returns only after the dialog procedure has handled the click, so callers can
    // check the stored form right away. The zero high word is BN_CLICKED, as from a real button
    // press.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    if (IsWindow(dialog)) DestroyWindow(dialog);
  }
};

}  // namespace

// Two links are set up: user points at the working copy, other points at user. After OK the first
// must lead to bound, while the second must be left alone, which shows that only links to the
// working copy are redirected.
TEST(FormDialogCommit, UsersOfTheWorkingCopysMultiboundPointAtTheStoredReferenceAfterOK) {
  ReferenceDialogFixture f;
  QRNObjectREFR* bound = f.Place();
  QRNObjectREFR* user = f.Place();
  QRNObjectREFR* other = f.Place();
  // The generic procedure over a template of the test's own (the reference's own dialog is not used here).
  FormDialogRequest request;
  request.m_formType = kFormTypeREFR;
  request.m_form = bound;
  request.m_argument = 1;
  HWND dialog = CreateDialogParamA(nullptr, kReferenceTemplate, nullptr, &QRNDialog::FormDialogProc,
                                   reinterpret_cast<LPARAM>(&request));
  ASSERT_NE(dialog, nullptr);
  for (const CapturedReport& report : f.capture.m_reports) ADD_FAILURE() << report.m_text;
  // Dialogs are found by the stored form, not the working copy. Finding it here gives the null
  // result after OK its meaning.
  ASSERT_EQ(QRNDialog::FindFormDialog(bound), dialog);
  QRNObjectREFR* working = QRNDialog::GetLocalCopyForm(dialog)->AsReference();
  ASSERT_NE(working, nullptr);
  ASSERT_NE(working, bound);
  working->GetExtraDataList().SetMultiBound(new QXMultiBoundNode());
  // An ordinary copied value: if the scale arrives but the link does not, the copy worked and the
  // redirection failed.
  working->SetScale(2.0f);
  user->GetExtraDataList().SetMultiBoundRef(working);
  other->GetExtraDataList().SetMultiBoundRef(user);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  EXPECT_EQ(QRNDialog::FindFormDialog(bound), nullptr);  // committed and cleaned up
  if (IsWindow(dialog)) DestroyWindow(dialog);
  EXPECT_FLOAT_EQ(bound->GetScale(), 2.0f);
  EXPECT_EQ(user->GetExtraDataList().GetMultiBoundRef(), bound);
  EXPECT_EQ(other->GetExtraDataList().GetMultiBoundRef(), user);
}

TEST(FormDialogCommit, AShownPrimitiveTakesItsNewSizeInPlaceAfterOK) {
  ReferenceDialogFixture f;
  QRNObjectREFR* box = f.Place();
  // The primitive is added before the dialog opens, so that the working copy has one to resize.
  box->GetExtraDataList().AddPrimitive(VLTPrimitive::Create(VLTPrimitive::kBox, NiPoint3(10, 10, 10), {}));
  // Holding a counted pointer keeps the old node alive past OK, so the new node cannot reuse its
  // address and the final inequality is meaningful.
  NiPointer<NiAVObject> shown(box->Load3D());
  ASSERT_NE(shown, nullptr);
  HWND dialog = nullptr;
  QRNObjectREFR* working = f.Open(box, dialog);
  ASSERT_NE(working, nullptr);
  // x grows from 10 to 20 on the working copy only; the stored box must show 20 after OK.
  working->GetExtraDataList().GetPrimitive()->SetBounds(NiPoint3(20, 5, 5));
  ReferenceDialogFixture::PressOK(dialog);
  // Fetched again from the stored reference after OK, since the commit may have put another
  // primitive object there.
  VLTPrimitive* primitive = box->GetExtraDataList().GetPrimitive();
  ASSERT_NE(primitive, nullptr);
  EXPECT_FLOAT_EQ(primitive->GetBounds().x, 20.0f);
  // The new shape's node is the reference's 3D in place of the old one.
  ASSERT_NE(primitive->GetNode(), nullptr);
  EXPECT_EQ(box->Get3D(), primitive->GetNode());
  EXPECT_NE(box->Get3D(), shown);
}
