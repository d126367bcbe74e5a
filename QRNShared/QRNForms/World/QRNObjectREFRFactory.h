#pragma once
// QRNObjectREFRFactory: the form factory of references (form type 61,
// "Reference"); not listed in the Object Window. Create makes a reference
// with its handle. Registered from start-up (RegisterWorldFormFactories);
// its destruction clears the entry.

#include "QRNShared/QRNForms/IFormFactory.h"

class QRNObjectREFRFactory : public IFormFactory {
 public:
  QRNObjectREFRFactory();
  ~QRNObjectREFRFactory() override;

  QRNForm* Create() override;
  const char* GetName() const override { return m_name; }
  uint8_t GetFormType() const override;
  const char* GetObjectName() const override { return nullptr; }
  uint32_t GetObjectCategory() const override { return kObjectCategoryNotListed; }
  uint32_t GetObjectCategoryGroup() const override { return kObjectCategoryGroupNone; }
};
