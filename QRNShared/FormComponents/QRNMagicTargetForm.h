#pragma once
// QRNMagicTargetForm: marks a form that spells can be cast on (activators, doors, containers and furniture). A component without data: every
// component operation does nothing, and it has no place in the component
// table. UI thread only.

#include "QRNShared/FormComponents/BaseFormComponent.h"

class QRNMagicTargetForm : public BaseFormComponent {
 public:
  QRNMagicTargetForm() = default;

  void InitComponent() override {}
  void ResetComponent() override {}
  void CopyComponent(BaseFormComponent*) override {}
  bool CompareComponent(BaseFormComponent*) override { return false; }
  void RemoveComponentReferences(QRNForm*) override {}
  bool CheckComponentReferences(const QRNFormList*) override { return true; }
  void ReportComponentReferences(const QRNFormList*, QXString&) override {}
  bool HandleComponentDialogMessage(HWND, uint32_t, WPARAM, LPARAM, INT_PTR*) override { return false; }
  bool ValidateComponentDialog(HWND) override { return true; }
  void LoadDialog(HWND) override {}
  void GetComponentDialog(HWND) override {}
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>&) override {}
};
