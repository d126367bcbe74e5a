#pragma once
// VLTMenuDisplayObject: the bound object shown in menus in place of the
// owner. Saved as "MDOB" (u32 form ID) only when set; until InitItem the
// field holds the raw form ID. UI thread only.

#include <cstdint>

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

class QRNFile;

class VLTMenuDisplayObject : public BaseFormComponent {
 public:
  static constexpr uint32_t kObjectControl = 1021;

  VLTMenuDisplayObject() = default;

  void InitComponent() override { m_object = nullptr; }
  void ResetComponent() override {}
  // The owning form moves from the old object's users to the new one's.
  void CopyComponent(BaseFormComponent* source) override;
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm* deletedForm) override;
  bool CheckComponentReferences(const QRNFormList* list) override;
  void ReportComponentReferences(const QRNFormList* list, QXString& message) override;
  bool HandleComponentDialogMessage(HWND, uint32_t, WPARAM, LPARAM, INT_PTR*) override { return false; }
  // Control 1021 must exist (EDITOR warning).
  bool ValidateComponentDialog(HWND window) override;
  // The combo boxes list the forms of their type and show the current ones.
  void LoadDialog(HWND window) override;
  // The selections are stored without user bookkeeping.
  void GetComponentDialog(HWND window) override;
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>&) override {}

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<VLTMenuDisplayObject>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  virtual QRNForm* GetMenuDisplayObject() const { return m_object; }  // 14
  void SetMenuDisplayObject(QRNForm* object) { m_object = object; }

  // "MDOB" into the raw ID; false for another sub-record.
  bool LoadChunk(QRNFile* file);
  void SaveChunk() const;
  // Resolves the raw ID to a bound object and makes owner its user.
  void InitItem(QRNForm* owner);

 private:
  static inline DialogFunctions s_dialogFunctions;

  QRNForm* m_object = nullptr;
};
