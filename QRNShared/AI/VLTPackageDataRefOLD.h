#pragma once
// VLTPackageDataRefOLD ("Ref"): the older single-reference package datum: a
// reference handle (the raw form ID between loading and InitItem), saved as
// a 4-byte CNAM holding the reference's form ID (0 for none).

#include "QRNShared/AI/IAITarget.h"
#include "QRNShared/AI/VLTNamedPackageData.h"

class VLTPackageDataRefOLD : public VLTNamedPackageData, public IAITarget {
 public:
  static constexpr const char* kTypeName = "Ref";

  QRNObjectREFR* GetReference() const;
  void SetReference(QRNObjectREFR* reference);
  uint32_t GetFileValue() const;

  void InitItem(QRNForm* owner) override;
  void CopyFrom(const IPackageData* other) override;
  bool IsValid() const override { return true; }
  void AddFormUsers(QRNForm* package) override;
  void RemoveFormUsers(QRNForm* form) override;
  void RemoveFormReferences(QRNForm* form) override;
  bool CheckFormReferences(QRNForm* form, const QRNFormList* list) override;
  void ReportFormReferences(QRNForm* form, const QRNFormList* list, QXString& text) override;
  void GetValueText(QXString& text, const QRNForm* owner) const override;
  const QXFixedString& GetTypeName() const override;
  // Around the reference; null without one.
  IAIWorldLocation* CreateWorldLocation(const AIWorldLocationContext& context) override;
  void GetTargetReference(QXPointerHandle<QRNObjectREFR>& out, QRNObjectREFR* actor) const override;
  // A single reference has no next target: reported.
  void AdvanceToNextTarget() override;

 protected:
  void SaveValue() const override;
  void LoadValue(QRNFile* file) override;
  bool IsValueDifferent(const IPackageData* other) const override;

 private:
  QXPointerHandle<QRNObjectREFR> m_handle;
  uint32_t m_formID = 0;  // as loaded, until InitItem
};
