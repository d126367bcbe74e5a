#pragma once
// QRNWeightForm: an item's weight. Carried in the owning form's DATA
// sub-record after the value (QRNDataChunkFields). Edited in control 1478;
// losing the focus there tells the dialog (WM_USER+24) to recompute what
// depends on the weight. UI thread only.

#include <cstdint>

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

class QRNWeightForm : public BaseFormComponent {
 public:
  static constexpr int kWeightControl = 1478;
  static constexpr uint32_t kWeightChangedMessage = 0x0400 + 24;  // WM_USER+24

  QRNWeightForm() = default;

  void InitComponent() override;
  void ResetComponent() override {}
  void CopyComponent(BaseFormComponent* source) override;
  // Different for another class or unequal weights (a NaN never equals).
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm*) override {}
  bool CheckComponentReferences(const QRNFormList*) override { return true; }
  void ReportComponentReferences(const QRNFormList*, QXString&) override {}
  // EN_KILLFOCUS from 1478 sends the dialog WM_USER+24; never reported as handled.
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override;
  bool ValidateComponentDialog(HWND window) override;
  // Shows the weight with four decimals in control 1478.
  void LoadDialog(HWND window) override;
  // Reads control 1478 (at most 260 characters) as a floating-point number.
  void GetComponentDialog(HWND window) override;
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>&) override {}

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<QRNWeightForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  float GetWeight() const { return m_weight; }
  void SetWeight(float weight) { m_weight = weight; }
  // The DATA sub-record field (QRNDataChunkFields::m_weight).
  float* GetWeightField() { return &m_weight; }

  // "Weight\t" in the header row, "%.2f\t" for a form with the component, "\t" without.
  static void WriteExportColumn(QXString& out, const QRNWeightForm* component, bool header);

 private:
  static inline DialogFunctions s_dialogFunctions;

  float m_weight = 0.0f;
};

// By form type: the weight component's weight for SCRL, ARMO, BOOK, CONT,
// INGR, LIGH, MISC, APPA, WEAP, KEYM, ALCH and SLGM; -1.0 for a null form and
// every other type. (NPC weights belong to the NPC class, which answers
// through GetNPCWeightFunction when one is installed.)
float GetFormWeight(QRNForm* form);
using NPCWeightFunction = float (*)(QRNForm* npc);
void SetNPCWeightFunction(NPCWeightFunction function);
NPCWeightFunction GetNPCWeightFunction();
