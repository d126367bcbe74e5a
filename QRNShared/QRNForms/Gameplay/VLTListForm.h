#pragma once
// VLTListForm: a form list (form type 91, record FLST), an ordered list of
// other forms that game data names as one thing. The same form may be listed
// more than once. Between Load and InitItem the list holds the file's raw
// IDs; InitItem resolves them to forms (each member records the list as a
// user) and drops, with a warning, those that cannot be found. UI thread.
//
// Record: EDID, VMAD (BeginRecord), then one LNAM (u32 form ID) per member in
// list order; loading also accepts OBND and skips anything else.

#include <cstdint>
#include <vector>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class VLTListForm : public QRNForm {
 public:
  // The controls of its dialog (resource 3274).
  static constexpr int kDialogResource = 3274;
  static constexpr int kMemberList = 2445;
  static constexpr int kMoveUpButton = 4008;
  static constexpr int kMoveDownButton = 4009;
  static constexpr int kPopupMenu = 350;

  VLTListForm();
  // The members may be gone already: no user records are touched.
  ~VLTListForm() override;

  // ---- Form slots ----
  // Empties the list (loading an overriding record appends to an empty one).
  void FreeFormData() override;
  // False when the current record is not an FLST.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  bool BuildsRecordOnAnyThread() const override { return true; }
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  // Removes every occurrence of the deleted form, each by moving the last
  // member into its place.
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTListForm, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }

  // ---- Members ----
  uint32_t GetCount() const { return uint32_t(m_members.size()); }
  // The member at index; null when index is not below the count.
  QRNForm* GetAt(uint32_t index) const { return index < m_members.size() ? m_members[index] : nullptr; }
  // The index of the first occurrence of form; -1 when it is no member.
  int32_t IndexOf(const QRNForm* form) const;
  // True when every member is of formType; an empty list gives true.
  bool ContainsOnlyType(uint8_t formType) const;
  // Moves the first occurrence of form one place toward the end (down) or the
  // start; false when it is absent or already last (down) or first (up).
  bool MoveForm(const QRNForm* form, bool down);
  // Appends form when it is not a member yet; true when added.
  bool AddForm(QRNForm* form);
  // Removes the member at index, keeping the order of the rest.
  void RemoveAt(uint32_t index);

  // The same over any form: 0, null or false for anything but a list form.
  static uint32_t GetCount(const QRNForm* list);
  static QRNForm* GetAt(const QRNForm* list, uint32_t index);
  // The members of a list form in order (the form components' hook); false for anything else.
  static bool GetMembers(const QRNForm* list, std::vector<QRNForm*>& members);

 private:
  static inline DialogFunctions s_dialogFunctions;

  void ClearMembers();
  // The IDs written: the members', then the raw IDs not resolved yet.
  std::vector<uint32_t> GetMemberIDs() const;

  std::vector<QRNForm*> m_members;
  std::vector<uint32_t> m_loadedIDs;  // the file's raw IDs until InitItem
};

// The combo-box filter over list forms: a list form (type 91) that contains
// only forms of formType.
bool IsListOfType(const QRNForm* form, uint8_t formType);
