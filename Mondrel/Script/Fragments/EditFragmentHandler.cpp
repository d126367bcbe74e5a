/*
 * Passes the edit window's compile requests to the page's fragment handler and writes saved text
 * into the page's record.
 */
#include "Mondrel/Script/Fragments/EditFragmentHandler.h"

#include "Mondrel/Script/Fragments/FragmentEditDlg.h"

namespace MRScript {

bool EditFragmentHandler::Compile(const std::string& text, std::string& output) {
  IFragmentUIHandler* handler = m_page != nullptr ? m_page->GetHandler() : nullptr;
  if (handler == nullptr) {
    output = kNoCompilerMessage;
    return false;
  }
  return handler->CompileFragment(text, output);
}

bool EditFragmentHandler::Save(const std::string& text) {
  if (m_page == nullptr) return false;
  m_page->StoreText();
  if (text.empty()) {
    // Dropping a record counts as a change; saving empty text without one leaves the flag alone.
    if (m_page->GetFragment()) m_page->SetModified(true);
    m_page->SetFragment(FragmentScriptInfo::Pointer());
    return true;
  }
  if (!m_page->WriteCode(text)) return false;
  m_page->RefreshControls();
  return true;
}

}  // namespace MRScript
