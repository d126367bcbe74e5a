/*
 * Keeps the edited text in m_text: StoreText takes it from the edit control, and Compile and
 * OpenEditWindow use that stored text.
 */
#include "Mondrel/Script/Fragments/ResultScriptEditDlg.h"

#include "Mondrel/Script/EditDlg.h"
#include "Mondrel/Script/Fragments/EditResultHandler.h"

namespace MRScript {
namespace Internal {

void ResultScriptEditDlg::StoreText() {
  if (GetWindow() == nullptr) return;
  const std::string text = ReadEditText(GetItem(kCodeEdit));
  if (text != m_text) m_modified = true;
  m_text = text;
}

bool ResultScriptEditDlg::Compile(std::string& output) {
  // Without a handler the answer is success and output stays as it was.
  return m_handler == nullptr || m_handler->CompileResultScript(m_text, output);
}

void ResultScriptEditDlg::OpenEditWindow(const char* ownerDescription) {
  NiPointer<IEditDlgUIHandler> handler = new EditResultHandler(this);
  EditResultScript(GetWindow(), ownerDescription, m_text, handler);
}

}  // namespace Internal
}  // namespace MRScript
