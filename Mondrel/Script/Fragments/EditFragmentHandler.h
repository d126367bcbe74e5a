#pragma once
// MRScript::EditFragmentHandler and MRScript::EditResultHandler (see
// EditResultHandler.h): what the script edit window asks of a fragment page
// it was opened from: compiling through the page's fragment handler and
// saving the text back into the page. UI thread.

#include <string>

#include "Mondrel/Script/IEditDlgUIHandler.h"

namespace MRScript {

namespace Internal {
class FragmentEditDlg;
}

// The compile output when the page has no fragment handler.
constexpr const char* kNoCompilerMessage = "Unable to access compiler (internal interface is NULL)";

class EditFragmentHandler : public IEditDlgUIHandler {
 public:
  EditFragmentHandler(Internal::FragmentEditDlg* page, bool readOnly) : m_page(page), m_readOnly(readOnly) {}
  bool Compile(const std::string& text, std::string& output) override;
  bool IsReadOnly() override { return m_readOnly; }
  // An empty text drops the page's record; another text becomes its code.
  bool Save(const std::string& text) override;

 private:
  Internal::FragmentEditDlg* m_page;
  bool m_readOnly;
};

}  // namespace MRScript
