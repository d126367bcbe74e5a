#pragma once
// VLTNamedPackageData: the part every package datum shares: its name and
// public flag as a legacy record gives them (BNAM, PNAM before the value),
// the ANAM it saves before its value, and comparison by name and class
// before the value. The concrete data read and write their value through
// LoadValue and SaveValue. UI thread.

#include "QRNShared/AI/IPackageData.h"

class VLTNamedPackageData : public IPackageData {
 public:
  // Sub-records longer than this are cut for the name.
  static constexpr uint32_t kMaxNameLength = 260;

  void Save() const override;
  void Load(QRNFile* file) override;
  bool IsDifferent(const IPackageData* other) const override;
  const QXFixedString& GetName() const override { return m_name; }
  void SetName(const char* name) { m_name = name != nullptr ? name : ""; }
  bool IsPublic() const override { return m_public; }
  void SetPublic(bool isPublic) { m_public = isPublic; }

 protected:
  // The value sub-records.
  virtual void SaveValue() const = 0;
  // Reads the value from the sub-record after the current one (the name
  // part is read); moves onto it only when it is of the expected type.
  virtual void LoadValue(QRNFile* file) = 0;
  // other is of the same class.
  virtual bool IsValueDifferent(const IPackageData* other) const = 0;

 private:
  QXFixedString m_name;
  bool m_public = false;
};

// Moves file to its next sub-record when that one has the type code; true
// when it moved.
bool AdvanceToPackageDataChunk(QRNFile* file, uint32_t code);
