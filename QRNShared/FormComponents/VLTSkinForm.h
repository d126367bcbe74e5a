#pragma once
// VLTSkinForm: the armour form that serves as an actor's skin. Saved by the
// owner under the sub-record type it names ("WNAM", or "ANAM" for an NPC's
// second skin); until InitItem the field holds the raw form ID. UI thread only.

#include <cstdint>

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

class QRNFile;

class VLTSkinForm : public BaseFormComponent {
 public:
  static constexpr uint32_t kDefaultControl = 1087;

  VLTSkinForm() = default;

  void InitComponent() override;
  void ResetComponent() override {}
  // The owning form moves from the old skin's users to the new one's.
  void CopyComponent(BaseFormComponent* source) override;
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm* deletedForm) override;
  bool CheckComponentReferences(const QRNFormList* list) override;
  void ReportComponentReferences(const QRNFormList* list, QXString& message) override;
  // A selection change of the combo reads the skin back and tells the dialog
  // (WM_USER+24, WM_USER+10 with lParam 0); handled.
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override;
  // The combo must exist (EDITOR warning).
  bool ValidateComponentDialog(HWND window) override;
  // " NONE " and every armour form; the skin selected by editor ID (EDITOR warning when not listed).
  void LoadDialog(HWND window) override;
  // The selected entry's form; none for no selection or " NONE ".
  void GetComponentDialog(HWND window) override;
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>&) override {}

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<VLTSkinForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  QRNForm* GetSkin() const { return m_skin; }
  void SetSkin(QRNForm* skin) { m_skin = skin; }
  uint32_t GetControlId() const { return m_controlId; }

  // The export column: the header in the header row, the value with a component, "\t" without.
  static void WriteExportColumn(QXString& out, const VLTSkinForm* component, bool header);

  // The current sub-record's u32 into the raw ID.
  void LoadChunk(QRNFile* file);
  // The skin's form ID under type; nothing without a skin.
  void SaveAs(uint32_t type) const;
  // Resolves the raw ID to an armour form (type 26) and makes owner its user.
  void InitItem(QRNForm* owner);

 private:
  static inline DialogFunctions s_dialogFunctions;

  QRNForm* m_skin = nullptr;
  uint32_t m_controlId = kDefaultControl;
};
