#pragma once
// MRScript::Internal::FragmentEditDlg: the text page of a fragment pane. It
// holds the fragment record only while the fragment has code: an empty code
// drops it, and the next code gets a new record (a new function) from the
// fragment script map. Records others may hold are never changed: a new code
// or type goes into a copy. The modified flag records code or type changes
// since the owner last cleared it. UI thread.

#include <cstdint>
#include <string>

#include "Mondrel/Script/EditDialogBase.h"
#include "Mondrel/Script/Fragments/FragmentScriptInfo.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

namespace MRScript {
namespace Internal {

class FragmentEditDlg : public QXIntrusiveRefCounted, public EditDialogBase {
 public:
  using Pointer = QXTSmartPointer<FragmentEditDlg>;
  static constexpr const char* kNoCodeText = "; <unable to obtain fragment code>";
  // How long an editability answer for one owner is kept.
  static constexpr uint32_t kEditableCacheMs = 5000;

  explicit FragmentEditDlg(uint32_t ownerFormID) : EditDialogBase(ownerFormID) {}

  void StoreText() override;
  bool IsEditable() override;
  void GetText(std::string& text) override;
  void GetVariableType(std::string& type) override;
  bool Compile(std::string& output) override;
  void OpenEditWindow(const char* ownerDescription) override;
  void OnProperties() override;

  const FragmentScriptInfo::Pointer& GetFragment() const { return m_fragment; }
  // Takes fragment (null: none) and refreshes the controls.
  void SetFragment(const FragmentScriptInfo::Pointer& fragment);
  // Writes code into the record (making one from the map when there is none);
  // false when no record can be made. The modified flag is set when the code changed.
  bool WriteCode(const std::string& code);
  bool IsModified() const { return m_modified; }
  void SetModified(bool modified) { m_modified = modified; }

 private:
  FragmentScriptInfo::Pointer m_fragment;
  bool m_modified = false;
  bool m_checked = false;
  uint32_t m_checkedFormID = 0;
  uint32_t m_checkedAtMs = 0;
  bool m_checkedEditable = false;
};

}  // namespace Internal
}  // namespace MRScript
