#pragma once
// QRNHealthForm: one 32-bit health value. No form class of the editor
// carries it; it takes part in the component data export. UI thread only.

#include <cstdint>

#include "QRNShared/FormComponents/BaseFormComponent.h"

class QRNHealthForm : public BaseFormComponent {
 public:
  QRNHealthForm() = default;

  void InitComponent() override { m_health = 0; }
  void ResetComponent() override {}
  void CopyComponent(BaseFormComponent* source) override;
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm*) override {}
  bool CheckComponentReferences(const QRNFormList*) override { return true; }
  void ReportComponentReferences(const QRNFormList*, QXString&) override {}
  bool HandleComponentDialogMessage(HWND, uint32_t, WPARAM, LPARAM, INT_PTR*) override { return false; }
  bool ValidateComponentDialog(HWND) override { return true; }
  void LoadDialog(HWND) override {}
  void GetComponentDialog(HWND) override {}
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>&) override {}

  int32_t GetHealth() const { return m_health; }
  void SetHealth(int32_t health) { m_health = health; }
  // The DATA sub-record field (QRNDataChunkFields::m_health).
  int32_t* GetHealthField() { return &m_health; }

  // The export column: "Health" in the header row, the value with a component, "\t" without.
  static void WriteExportColumn(QXString& out, const QRNHealthForm* component, bool header);

 private:
  int32_t m_health = 0;
};
