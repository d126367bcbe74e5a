#pragma once
// QRNQualityForm: the quality grade (0 "Novice" to 4 "Master") of an
// apparatus. Saved by the owner as "QUAL" (u32). UI thread only.

#include <cstdint>

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

class QRNFile;

class QRNQualityForm : public BaseFormComponent {
 public:
  static constexpr uint32_t kQualityControl = 1227;
  static constexpr uint32_t kGradeCount = 5;

  QRNQualityForm() = default;

  void InitComponent() override { m_quality = 0; }
  void ResetComponent() override {}
  void CopyComponent(BaseFormComponent* source) override;
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm*) override {}
  bool CheckComponentReferences(const QRNFormList*) override { return true; }
  void ReportComponentReferences(const QRNFormList*, QXString&) override {}
  bool HandleComponentDialogMessage(HWND, uint32_t, WPARAM, LPARAM, INT_PTR*) override { return false; }
  bool ValidateComponentDialog(HWND) override { return true; }
  // 1227 lists the five grade names (item data = grade) with the grade selected.
  void LoadDialog(HWND window) override;
  // The selected grade; 0 without a selection (a grade above 4 that could not
  // be shown is kept).
  void GetComponentDialog(HWND window) override;
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>&) override {}

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<QRNQualityForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  uint32_t GetQuality() const { return m_quality; }
  void SetQuality(uint32_t quality) { m_quality = quality; }
  // "Novice" to "Master"; null for a grade above 4.
  static const char* GetGradeName(uint32_t grade);

  // The export column: the header in the header row, the value with a component, "\t" without.
  static void WriteExportColumn(QXString& out, const QRNQualityForm* component, bool header);

  // "QUAL" into the grade; false for another sub-record.
  bool LoadChunk(QRNFile* file);
  void Save() const;

 private:
  static inline DialogFunctions s_dialogFunctions;

  uint32_t m_quality = 0;
};

// The quality component of an apparatus (type 33); null for every other form.
QRNQualityForm* GetFormAsQualityForm(QRNForm* form);
