#pragma once
// VLTFootstep: binds a tag (an animation's foot event) to an impact data set
// (form type 110, record FSTP). UI thread.
//
// Record: EDID, VMAD (BeginRecord), DATA (the set's form ID, when there is
// one), ANAM (the tag, zero-terminated; an empty tag as one zero byte).

#include <cstdint>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QXSystem/QXFixedString.h"

class VLTFootstep : public QRNForm {
 public:
  static constexpr int kDialogResource = 395;
  // The longest tag the dialog takes.
  static constexpr uint32_t kMaxEditorTagLength = 64;

  VLTFootstep();

  // False when the current record is not an FSTP.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  bool BuildsRecordOnAnyThread() const override { return true; }
  // Resolves the impact data set (type 101); a MASTERFILE warning when none fits.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTFootstep, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }

  const QXFixedString& GetTag() const { return m_tag; }
  void SetTag(const char* tag) { m_tag.AssignCaseSensitive(tag != nullptr ? tag : ""); }
  QRNForm* GetImpactDataSet() const { return m_impactDataSet; }
  // The raw DATA as read, until InitItem.
  uint32_t GetImpactDataSetID() const { return m_impactDataSetID; }
  // The set, moving the footstep's user record along.
  void SetImpactDataSet(QRNForm* set);

 private:
  static inline DialogFunctions s_dialogFunctions;

  QXFixedString m_tag;
  QRNForm* m_impactDataSet = nullptr;
  uint32_t m_impactDataSetID = 0;  // DATA as read, until InitItem
};
