#pragma once
// MRScript::Internal::ResultScriptEditDlg: the result-script page of a
// fragment pane: an old-style result script text, always editable, without a
// variable. UI thread.

#include <string>

#include "Mondrel/Script/EditDialogBase.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

namespace MRScript {
namespace Internal {

class ResultScriptEditDlg : public QXIntrusiveRefCounted, public EditDialogBase {
 public:
  using Pointer = QXTSmartPointer<ResultScriptEditDlg>;

  explicit ResultScriptEditDlg(uint32_t ownerFormID) : EditDialogBase(ownerFormID) {}

  void StoreText() override;
  bool IsEditable() override { return true; }
  void GetText(std::string& text) override { text = m_text; }
  void GetVariableType(std::string& type) override { type.clear(); }
  bool Compile(std::string& output) override;
  void OpenEditWindow(const char* ownerDescription) override;
  void OnProperties() override {}

  void SetText(const std::string& text) { m_text = text; }
  bool IsModified() const { return m_modified; }
  void SetModified(bool modified) { m_modified = modified; }

 private:
  std::string m_text;
  bool m_modified = false;
};

}  // namespace Internal
}  // namespace MRScript
