#pragma once
// VLTConstructibleObject: a recipe (form type 49, record COBJ): the items it
// consumes (the container component), the conditions under which it is
// offered, the workbench keyword that says where it is made, the object it
// creates and how many. A plain form, not a bound object.
//
// Record, after EDID and VMAD: COCT, CNTO, COED (the container component's
// entries, an entry whose item is deleted left out); CTDA per condition
// item; CNAM 4 (created object) and BNAM 4 (bench keyword) when set; NAM1 2
// (created count), always. The loader neither checks the record's type nor
// clears the form first: a record read over a form with entries adds its
// entries to them. UI thread.

#include <cstdint>

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class VLTConstructibleObject : public QRNForm, public QRNContainer {
 public:
  VLTConstructibleObject();
  ~VLTConstructibleObject() override;

  // No created object or bench keyword, a count of 1, the container emptied.
  void InitFormData() override;
  // The entries and the conditions are freed.
  void FreeFormData() override;
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // The items and conditions, the created object (a bound object) and the
  // bench keyword (a keyword), each reported (MASTERFILE) when not found; a
  // recipe left without bench keyword is reported again.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  // The editor's dialog code, installed once at start-up; empty slots do the form part only.
  using DialogFunctions = QRNTFormDialogFunctions<VLTConstructibleObject, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  QRNCondition& GetConditions() { return m_conditions; }
  const QRNCondition& GetConditions() const { return m_conditions; }
  // The created object and the bench keyword (not owned; null for none);
  // setting moves the user record.
  QRNForm* GetCreatedObject() const { return m_createdObject; }
  void SetCreatedObject(QRNForm* object);
  QRNForm* GetBenchKeyword() const { return m_benchKeyword; }
  void SetBenchKeyword(QRNForm* keyword);
  uint16_t GetCreatedCount() const { return m_createdCount; }
  void SetCreatedCount(uint16_t count) { m_createdCount = count; }

 private:
  static inline DialogFunctions s_dialogFunctions;

  QRNCondition m_conditions;
  QRNForm* m_createdObject = nullptr;
  uint32_t m_createdObjectID = 0;  // the file's ID until InitItem
  QRNForm* m_benchKeyword = nullptr;
  uint32_t m_benchKeywordID = 0;  // the file's ID until InitItem
  uint16_t m_createdCount = 1;
};
