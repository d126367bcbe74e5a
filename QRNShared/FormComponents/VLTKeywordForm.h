#pragma once
// VLTKeywordForm: a form's set of keywords (forms of type 4, KYWD), stored
// as KSIZ (u32 count) and KWDA (count u32 form IDs). A form class may name
// one default keyword that counts as one of the form's keywords but is never
// stored, loaded or saved. The block holds exactly the stored keywords (no
// spare room); entries are never null. UI thread only.
//
// Keywords are held as forms: the keyword form class checks its type (4)
// when keywords are added from a file.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

class QRNFile;
class QXString;

class VLTKeywordForm : public BaseFormComponent {
 public:
  static constexpr int kKeywordListControl = 5320;

  VLTKeywordForm() = default;

  void InitComponent() override {}
  void ResetComponent() override { ClearKeywords(); }
  // From another keyword component: the owning form stops using the old
  // keywords and uses the copied ones.
  void CopyComponent(BaseFormComponent* source) override;
  // Different for another class or count, or when a keyword of other is not
  // one of this component's (HasKeyword); order does not matter.
  bool CompareComponent(BaseFormComponent* other) override;
  // A deleted keyword is removed.
  void RemoveComponentReferences(QRNForm* deletedForm) override;
  // Stored keywords, then the default one; false at the first that fails.
  bool CheckComponentReferences(const QRNFormList* list) override;
  // "keyword (%08X) '%s', " for each keyword that fails the check-in test.
  void ReportComponentReferences(const QRNFormList* list, QXString& message) override;
  // The keyword list's text requests (LVN_GETDISPINFO), the Insert and
  // Delete keys, its menu (new, add, delete, copy to and paste from the
  // selection group), the drop query and drops (added, left unhandled);
  // other messages are left to the dialog.
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override;
  bool ValidateComponentDialog(HWND) override { return true; }
  // Sets up and fills the list view 5320.
  void LoadDialog(HWND window) override;
  void GetComponentDialog(HWND) override {}
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>&) override {}

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<VLTKeywordForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  // The non-null default keyword or a stored one.
  virtual bool HasKeyword(const QRNForm* keyword) const;
  // Null; form classes with a fixed keyword return it.
  virtual QRNForm* GetDefaultKeyword() const { return nullptr; }

  // Ignores null and a keyword already stored; otherwise appends it.
  void AddKeyword(QRNForm* keyword);
  // The last entry moves into the removed one's place; nothing for a keyword not stored.
  void RemoveKeyword(QRNForm* keyword);
  void ClearKeywords();
  // The visitor on each stored keyword while it returns 1, then once on the
  // default keyword; the last call's answer (0 without a default keyword).
  int32_t ForEachKeyword(const std::function<int32_t(QRNForm*)>& visitor) const;
  // form becomes (stops being) a user of every stored keyword and the default one.
  void AddFormUses(QRNForm* form) const;
  void RemoveFormUses(QRNForm* form) const;

  // Reads KSIZ (current) and the KWDA after it; the loaded keywords replace the old ones.
  void LoadKeywords(QRNFile* file);
  // LoadKeywords, then one summary warning naming the owning form when
  // reading the keywords warned (FORMS).
  void LoadKeywordsReportingWarnings(QRNFile* file);
  // KSIZ and KWDA; nothing without stored keywords.
  void SaveKeywords() const;

  uint32_t GetKeywordCount() const { return m_count; }
  QRNForm* GetKeyword(uint32_t index) const { return index < m_count ? m_keywords[index] : nullptr; }

 private:
  static inline DialogFunctions s_dialogFunctions;

  QRNForm* GetOwningForm();

  std::unique_ptr<QRNForm*[]> m_keywords;
  uint32_t m_count = 0;
};

// The keyword component of form by its form type; null for a null form and
// other types. A mismatch with the form's class is reported (FORMS).
VLTKeywordForm* GetFormAsKeywordForm(QRNForm* form);
