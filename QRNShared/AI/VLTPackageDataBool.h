#pragma once
// VLTPackageDataBool ("Bool"): a true/false package datum, false when new;
// saved as a one-byte CNAM (0 or 1), any non-zero byte reads as true.

#include "QRNShared/AI/VLTNamedPackageData.h"

class VLTPackageDataBool : public VLTNamedPackageData {
 public:
  static constexpr const char* kTypeName = "Bool";
  bool GetValue() const { return m_value; }
  void SetValue(bool value) { m_value = value; }

  void CopyFrom(const IPackageData* other) override;
  bool IsValid() const override { return true; }
  void GetValueText(QXString& text, const QRNForm* owner) const override;
  const QXFixedString& GetTypeName() const override;

 protected:
  void SaveValue() const override;
  void LoadValue(QRNFile* file) override;
  bool IsValueDifferent(const IPackageData* other) const override;

 private:
  bool m_value = false;
};
