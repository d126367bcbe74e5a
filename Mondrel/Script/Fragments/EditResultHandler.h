#pragma once
// MRScript::EditResultHandler: the script edit window's handler for a
// result-script page; never read-only. UI thread.

#include <string>

#include "Mondrel/Script/IEditDlgUIHandler.h"

namespace MRScript {

namespace Internal {
class ResultScriptEditDlg;
}

class EditResultHandler : public IEditDlgUIHandler {
 public:
  explicit EditResultHandler(Internal::ResultScriptEditDlg* page) : m_page(page) {}
  bool Compile(const std::string& text, std::string& output) override;
  bool IsReadOnly() override { return false; }
  bool Save(const std::string& text) override;

 private:
  Internal::ResultScriptEditDlg* m_page;
};

}  // namespace MRScript
