#pragma once
// QRNRaceForm: the race of an NPC, an armour or an armour addon. Saved by
// the owner as "RNAM" (u32 form ID) only when set; until InitItem the field
// holds the raw form ID. UI thread only.

#include <cstdint>

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

class QRNFile;

class QRNRaceForm : public BaseFormComponent {
 public:
  static constexpr uint32_t kRaceControl = 1083;

  QRNRaceForm() = default;

  void InitComponent() override { m_race = nullptr; }
  void ResetComponent() override {}
  // The owning form moves from the old race's users to the new one's.
  void CopyComponent(BaseFormComponent* source) override;
  bool CompareComponent(BaseFormComponent* other) override;
  // A deleted race is replaced by the data handler's first other race (null when none).
  void RemoveComponentReferences(QRNForm* deletedForm) override;
  bool CheckComponentReferences(const QRNFormList* list) override;
  void ReportComponentReferences(const QRNFormList* list, QXString& message) override;
  // A selection change of 1083 reads the race back and tells the dialog
  // (WM_USER+24, WM_USER+10); always reported as not handled.
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override;
  // Control 1083 must exist (EDITOR warning).
  bool ValidateComponentDialog(HWND window) override;
  // 1083 lists every race; the race is selected by editor ID (EDITOR warning when not listed).
  void LoadDialog(HWND window) override;
  // The selected race; null without a selection.
  void GetComponentDialog(HWND window) override;
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>&) override {}

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<QRNRaceForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  QRNForm* GetRace() const { return m_race; }
  void SetRace(QRNForm* race) { m_race = race; }
  // The race's editor ID; "" without race.
  const char* GetRaceEditorID() const;

  // The export column: the header in the header row, the value with a component, "\t" without.
  static void WriteExportColumn(QXString& out, const QRNRaceForm* component, bool header);

  // "RNAM" into the raw ID; false for another sub-record.
  bool LoadChunk(QRNFile* file);
  void Save() const;
  // Resolves the raw ID to a race (type 14) and makes owner its user.
  void InitItem(QRNForm* owner);

 private:
  static inline DialogFunctions s_dialogFunctions;

  QRNForm* m_race = nullptr;
};

// The race of a form with the component; null otherwise.
QRNForm* GetFormRace(QRNForm* form);
// Its editor ID; "" without one.
const char* GetFormRaceEditorID(QRNForm* form);
