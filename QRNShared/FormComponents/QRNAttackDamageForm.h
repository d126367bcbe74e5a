#pragma once
// QRNAttackDamageForm: a weapon's or water type's attack damage. It has no
// sub-record of its own: the owner's "DATA" carries it (QRNDataChunkFields).

#include <cstdint>

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

class QRNAttackDamageForm : public BaseFormComponent {
 public:
  static constexpr uint32_t kDamageControl = 1015;

  QRNAttackDamageForm() = default;

  void InitComponent() override { m_damage = 0; }
  void ResetComponent() override {}
  void CopyComponent(BaseFormComponent* source) override;
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm*) override {}
  bool CheckComponentReferences(const QRNFormList*) override { return true; }
  void ReportComponentReferences(const QRNFormList*, QXString&) override {}
  bool HandleComponentDialogMessage(HWND, uint32_t, WPARAM, LPARAM, INT_PTR*) override { return false; }
  // Edit 1015 must exist (EDITOR warning).
  bool ValidateComponentDialog(HWND window) override;
  // Edit 1015 shows the damage, whole numbers 0 to 65535.
  void LoadDialog(HWND window) override;
  // Reads 1015 when the dialog has it.
  void GetComponentDialog(HWND window) override;
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>&) override {}

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<QRNAttackDamageForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  virtual uint16_t GetAttackDamage() const { return m_damage; }  // 14
  void SetAttackDamage(uint16_t damage) { m_damage = damage; }
  // The export column: the header in the header row, the value with a component, "\t" without.
  static void WriteExportColumn(QXString& out, const QRNAttackDamageForm* component, bool header);

  // The field that the owner's DATA sub-record reads and writes.
  uint16_t* GetAttackDamageField() { return &m_damage; }
  // The damage of a form with the component, 0 otherwise.
  static uint16_t GetAttackDamageOf(QRNForm* form);

 private:
  static inline DialogFunctions s_dialogFunctions;

  uint16_t m_damage = 0;
};
