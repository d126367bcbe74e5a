#pragma once
// QRNImageSpaceModifiableForm: the imagespace modifier (type 90) of a camera
// shot, explosion or hazard. Saved by the owner as "MNAM" (u32 form ID) only
// when set; until InitItem the field holds the raw form ID. UI thread only.

#include <cstdint>

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

class QRNFile;

class QRNImageSpaceModifiableForm : public BaseFormComponent {
 public:
  static constexpr uint32_t kModifierControl = 3295;

  QRNImageSpaceModifiableForm() = default;

  void InitComponent() override { m_modifier = nullptr; }
  void ResetComponent() override {}
  // The owning form moves from the old modifier's users to the new one's.
  void CopyComponent(BaseFormComponent* source) override;
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm* deletedForm) override;
  bool CheckComponentReferences(const QRNFormList* list) override;
  void ReportComponentReferences(const QRNFormList* list, QXString& message) override;
  bool HandleComponentDialogMessage(HWND, uint32_t, WPARAM, LPARAM, INT_PTR*) override { return false; }
  // Control 3295 must exist (EDITOR warning).
  bool ValidateComponentDialog(HWND window) override;
  // 3295 lists " NONE " and every imagespace modifier; the modifier is
  // selected by editor ID (EDITOR warning when not listed).
  void LoadDialog(HWND window) override;
  // The selected modifier; " NONE " gives none.
  void GetComponentDialog(HWND window) override;
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>&) override {}

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<QRNImageSpaceModifiableForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  QRNForm* GetModifier() const { return m_modifier; }
  void SetModifier(QRNForm* modifier) { m_modifier = modifier; }

  // The export column: the header in the header row, the value with a component, "\t" without.
  static void WriteExportColumn(QXString& out, const QRNImageSpaceModifiableForm* component, bool header);

  // "MNAM" into the raw ID; false for another sub-record.
  bool LoadChunk(QRNFile* file);
  void Save() const;
  // Resolves the raw ID to an imagespace modifier and makes owner its user.
  void InitItem(QRNForm* owner);

 private:
  static inline DialogFunctions s_dialogFunctions;

  QRNForm* m_modifier = nullptr;
};
