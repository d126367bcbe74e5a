#pragma once
// QRNValueForm: an item's value in gold. It has no sub-record of its own:
// the owning form's DATA sub-record carries the value after the form's own
// data (QRNDataChunkFields). Edited in control 1029. UI thread only.

#include <cstdint>

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

class QRNValueForm : public BaseFormComponent {
 public:
  static constexpr int kValueControl = 1029;

  QRNValueForm() = default;

  void InitComponent() override;
  void ResetComponent() override {}
  void CopyComponent(BaseFormComponent* source) override;
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm*) override {}
  bool CheckComponentReferences(const QRNFormList*) override { return true; }
  void ReportComponentReferences(const QRNFormList*, QXString&) override {}
  bool HandleComponentDialogMessage(HWND, uint32_t, WPARAM, LPARAM, INT_PTR*) override { return false; }
  bool ValidateComponentDialog(HWND window) override;
  // Shows the value as an unsigned number in control 1029.
  void LoadDialog(HWND window) override;
  // Reads control 1029 as an unsigned whole number (when the control exists).
  void GetComponentDialog(HWND window) override;
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>&) override {}

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<QRNValueForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  int32_t GetValue() const { return m_value; }
  void SetValue(int32_t value) { m_value = value; }
  // The DATA sub-record field (QRNDataChunkFields::m_value).
  int32_t* GetValueField() { return &m_value; }

  // One column of the component export: "Value\t" in the header row, "%i\t"
  // for a form with the component, "\t" for one without (component null).
  static void WriteExportColumn(QXString& out, const QRNValueForm* component, bool header);

 private:
  static inline DialogFunctions s_dialogFunctions;

  int32_t m_value = 0;
};

// The value of form's value component; for a magic item (spell,
// enchantment, scroll, potion, ingredient) without one the item's cost from
// its effects, as the magic-item class installs it; -1 otherwise (and for a
// null form).
int32_t GetFormValue(QRNForm* form);
using MagicItemCostFunction = int32_t (*)(QRNForm* magicItem);
void SetMagicItemCostFunction(MagicItemCostFunction function);
MagicItemCostFunction GetMagicItemCostFunction();
