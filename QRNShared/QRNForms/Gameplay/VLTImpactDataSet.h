#pragma once
// VLTImpactDataSet: which impact data applies to a hit on each material type
// (form type 101, record IPDS): at most one impact data per material type,
// kept in the order the pairs were read or entered (a replaced pair keeps its
// place), so a load and save gives the same bytes. UI thread.
//
// Record: EDID, VMAD (BeginRecord), then one PNAM {u32 material type, u32
// impact data} per pair. Load keeps the raw IDs; InitItem rewrites both to the
// load order of the set's file and resolves them, dropping a pair with a side
// that names nothing fitting.

#include <cstdint>
#include <vector>

#include "QRNShared/FormComponents/VLTPreloadable.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class QRNDataHandler;

class VLTImpactDataSet : public QRNForm, public VLTPreloadable {
 public:
  static constexpr int kDialogResource = 3289;
  static constexpr uint32_t kDefaultSetFormID = 0x276;
  static constexpr const char* kDefaultSetEditorID = "DefaultImpactDataSet";

  // One pair: the forms once resolved, the raw file IDs until then.
  struct Entry {
    QRNForm* m_materialType = nullptr;
    QRNForm* m_impactData = nullptr;
    uint32_t m_materialTypeID = 0;
    uint32_t m_impactDataID = 0;
  };

  VLTImpactDataSet();
  ~VLTImpactDataSet() override;
  VLTImpactDataSet(const VLTImpactDataSet&) = delete;
  VLTImpactDataSet& operator=(const VLTImpactDataSet&) = delete;

  // Empties the map.
  void FreeFormData() override;
  // False when the current record is not an IPDS. A PNAM for a material type
  // already read replaces that pair's impact data in its place.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  bool BuildsRecordOnAnyThread() const override { return true; }
  // Resolves the raw pairs (MASTERFILE warnings for a side not found; the
  // pair is dropped) and becomes the user of both forms of each pair.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  // A deleted material type loses its pair; a deleted impact data every pair it is in.
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTImpactDataSet, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  // The dialog edits the map in place: only the base's read-back.
  void GetFormDialog(HWND window) override { QRNForm::GetFormDialog(window); }

  const std::vector<Entry>& GetEntries() const { return m_entries; }
  // The impact data of a material type, or null.
  QRNForm* GetImpactData(const QRNForm* materialType) const;
  // Maps the material type to impact data (null: removes its pair), moving the user records.
  void SetImpactData(QRNForm* materialType, QRNForm* impactData);
  // Removes every pair (dropping the user records).
  void Clear();

  // Makes the built-in set (form ID 0x276, "DefaultImpactDataSet") in handler
  // when no impact data set has that ID; called while the built-in forms are
  // made, before the data files are read.
  static void EnsureDefaultSet(QRNDataHandler* handler);
  // The built-in set until the data handler frees its forms; null before.
  static VLTImpactDataSet* GetDefaultSet() { return s_defaultSet; }

 private:
  static inline DialogFunctions s_dialogFunctions;
  static inline VLTImpactDataSet* s_defaultSet = nullptr;

  // The pair of a material type (by form once resolved, else by raw ID), or null.
  Entry* FindEntry(const QRNForm* materialType, uint32_t materialTypeID);
  // Whether a pair names the form; the set stays its user only while one does.
  bool Uses(const QRNForm* form) const;
  void ReleaseIfUnused(QRNForm* form);

  std::vector<Entry> m_entries;
};
