#pragma once
// QRNPlaceholderForm: the form of every type whose own class is not built
// yet. It keeps the record's sub-records exactly as read and writes them
// back unchanged, so that loading and saving a data file never drops or
// changes a record of such a type. The editor ID is taken from EDID (and
// written back from the form's editor ID by the record code).
//
// QRNPlaceholderFormFactory stands in for the type's own factory with the
// display name and Object Window numbers of the form-type table; when a form
// class is built, its factory replaces the placeholder's in
// QRNPlaceholderForm.cpp.

#include <cstdint>

#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXTArray.h"

class QRNPlaceholderForm : public QRNForm {
 public:
  explicit QRNPlaceholderForm(uint8_t formType);

  void FreeFormData() override;
  bool Load(QRNFile* file) override;
  void SaveData() override;

  // The kept sub-records other than EDID.
  uint32_t GetSubRecordCount() const { return m_subRecordCount; }

 private:
  // Each kept sub-record: u32 code, u32 size, then the data (native order).
  QXTArray<uint8_t> m_subRecords;
  uint32_t m_subRecordCount = 0;
};

class QRNPlaceholderFormFactory : public IFormFactory {
 public:
  // Registers the factory for formType, described by kFormFactoryDescriptions.
  explicit QRNPlaceholderFormFactory(uint8_t formType);
  ~QRNPlaceholderFormFactory() override;

  QRNForm* Create() override;
  const char* GetName() const override { return m_name; }
  uint8_t GetFormType() const override { return m_formType; }
  const char* GetObjectName() const override;
  uint32_t GetObjectCategory() const override;
  uint32_t GetObjectCategoryGroup() const override;

 private:
  bool IsListed() const;

  uint8_t m_formType;
};
