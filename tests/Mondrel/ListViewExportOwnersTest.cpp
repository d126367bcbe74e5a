// Exporting a list view asks the window that supplies its texts: an Object
// Window's list is exported (its rows are not "No data available.").

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogClassSupport.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindow.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/IFormFactory.h"

namespace {

// Records every box and answers No (the export stops at the question).
int AnswerNo(HWND, LPCSTR text, LPCSTR caption, UINT, void* context) {
  static_cast<std::vector<std::string>*>(context)->push_back(std::string(caption) + "|" + text);
  return IDNO;
}

}  // namespace

TEST(ListViewExportOwners, AnObjectWindowsListIsOfferedForExport) {
  ReportCapture capture;
  HandlerTestScope handler;
  RegisterDialogClassClone("FaceClass");
  std::vector<std::string> boxes;
  Win32SetMessageBoxHook(AnswerNo, &boxes);
  QRNForm* form = handler->CreateFormByType(kFormTypeSTAT);
  form->SetFormID(0x900, false);
  form->SetEditorID("Chair");
  handler->AddForm(form);

  HWND window = CreateObjectWindow();
  ASSERT_NE(window, nullptr);
  SelectObjectWindowCategory(window, IFormFactory::GetFormFactory(kFormTypeSTAT)->GetObjectCategory());
  HWND list = GetDlgItem(window, kObjectWindowList);
  ASSERT_GT(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 0);
  ExportListViewToTextFile(list);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "List Export|Export list view data to text file?");

  CloseObjectWindows();
  ResetObjectWindows();
  Win32SetMessageBoxHook(nullptr, nullptr);
  handler->ClearData();
}
