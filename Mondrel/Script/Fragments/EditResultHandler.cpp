/*
 * Compiles a result script through the page's fragment handler and puts saved text back into the
 * page.
 */
#include "Mondrel/Script/Fragments/EditResultHandler.h"

#include "Mondrel/Script/Fragments/EditFragmentHandler.h"
#include "Mondrel/Script/Fragments/ResultScriptEditDlg.h"

namespace MRScript {

bool EditResultHandler::Compile(const std::string& text, std::string& output) {
  IFragmentUIHandler* handler = m_page != nullptr ? m_page->GetHandler() : nullptr;
  if (handler == nullptr) {
    output = kNoCompilerMessage;
    return false;
  }
  return handler->CompileResultScript(text, output);
}

bool EditResultHandler::Save(const std::string& text) {
  if (m_page == nullptr) return true;
  m_page->StoreText();
  // Compared after the page has stored its own text, so saving identical text doesn't mark the
  // page modified.
  std::string held;
  m_page->GetText(held);
  if (held != text) {
    m_page->SetText(text);
    m_page->SetModified(true);
    m_page->RefreshControls();
  }
  return true;
}

}  // namespace MRScript
