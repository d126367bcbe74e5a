/*
 * Asks for a script's new name and for a check-in comment, each in a modal dialog that answers
 * through a string the caller passes in. The rename dialog keeps a reference to that string,
 * checks the entered name when OK is pressed and stores it only once it passes. The comment prompt
 * starts from the text kept in a file and, when accepted, replaces both that file and the caller's
 * string. Cancelling either one leaves the caller's string as it was.
 */
#include "Mondrel/Script/Manager/ScriptRenameDialog.h"

#include <vector>

#include "Mondrel/Script/ScriptDialog.h"
#include "Mondrel/Script/ScriptEditProcs.h"
#include "Mondrel/Script/SourceScripts.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QXSystem/QXFile.h"

namespace MRScript {

namespace {

constexpr const char* kRenameCaption = "Script Rename Error";
constexpr uint32_t kCheckInFileBuffer = 10240;

class ScriptRenameDialog : public ModalDialog {
 public:
  explicit ScriptRenameDialog(std::string& name) : m_name(name) {}

  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_INITDIALOG) {
      SetDlgItemTextA(GetWindow(), kRenameScriptName, m_name.c_str());
      SubclassScriptEdit(GetItem(kRenameScriptName), &ScriptNameEditProc);
    } else if (message == WM_COMMAND && LOWORD(wParam) == kRenameScriptName && HIWORD(wParam) == EN_CHANGE) {
      EnableWindow(GetItem(IDOK), GetWindowTextLengthA(GetItem(kRenameScriptName)) > 0);
      return TRUE;
    } else if (message == WM_COMMAND && LOWORD(wParam) == IDOK && HIWORD(wParam) == 0 && !Validate()) {
      // Stopping here keeps a refused name from the base class's handling of OK, so the user can
      // correct it.
      return TRUE;
    }
    return ModalDialog::DialogProc(message, wParam, lParam);
  }

 private:
  bool Validate() {
    const std::string name = GetWindowTextFixed(GetItem(kRenameScriptName));
    if (name.empty()) {
      MessageBoxA(GetWindow(), "You must enter a script name", kRenameCaption, MB_OK | MB_ICONERROR);
      return false;
    }
    // A pasted name passed no key filter.
    const std::string problem = DescribeScriptNameProblem(name, "script name");
    if (!problem.empty()) {
      MessageBoxA(GetWindow(), problem.c_str(), kRenameCaption, MB_OK | MB_ICONERROR);
      return false;
    }
    // The starting name gets no exception: OK on an unchanged name is refused too while its source
    // exists.
    if (SourceScriptExists(name.c_str())) {
      MessageBoxA(GetWindow(), "Script already exists, please choose another name", kRenameCaption, MB_OK | MB_ICONERROR);
      return false;
    }
    m_name = name;
    return true;
  }

  std::string& m_name;
};

}  // namespace

bool ShowRenameScriptDialog(HWND parent, std::string& name) {
  ScriptRenameDialog dialog(name);
  return dialog.DoModal(kRenameScriptDialog, parent);
}

bool GetCheckInComment(HWND parent, std::string& comment) {
  return GetCheckInComment(parent, comment, "Perforce Check-In Comment");
}

bool GetCheckInComment(HWND parent, std::string& comment, const char* title) {
  // At most 4095 of these 4096 zeroed bytes are read into, so the text stays terminated even when
  // the file is longer. Without a readable file the prompt starts empty.
  std::vector<char> buffer(kCheckInCommentSize + 1, '\0');
  {
    QXFile file(kCheckInCommentFile, QXFile::kRead, kCheckInFileBuffer, false);
    if (file.IsGood()) file.Read(buffer.data(), uint32_t(kCheckInCommentSize));
    file.Close();
  }
  QRNDialog::TextEntryParams params;
  params.m_title = title;
  params.m_size = uint32_t(buffer.size());
  params.m_buffer = buffer.data();
  params.m_allowEmpty = 0;
  // Any result but 1, including the -1 of a dialog that could not be created, returns before the
  // kept file or the comment is touched.
  if (DialogBoxParamA(nullptr, MAKEINTRESOURCEA(QRNDialog::kTextEntryDialog), parent, &QRNDialog::TextEntryDialogProc,
                      reinterpret_cast<LPARAM>(&params)) != 1) {
    return false;
  }
  const std::string text(buffer.data());
  // With the old file gone, a short comment cannot keep the tail of a longer one. If the new file
  // cannot be opened, the caller still gets the comment.
  DeleteFileA(kCheckInCommentFile);
  QXFile file(kCheckInCommentFile, QXFile::kWrite, kCheckInFileBuffer, false);
  if (file.IsGood()) file.Write(text.data(), uint32_t(text.size()));
  file.Close();
  comment = text;
  return true;
}

}  // namespace MRScript
