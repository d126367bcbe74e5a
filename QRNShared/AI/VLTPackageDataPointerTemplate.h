#pragma once
// VLTPackageDataPointerTemplate: a package datum that owns one PackageTarget
// or PackageLocation, made with the datum and deleted with it; form uses,
// references and checks are the owned object's.

#include "QRNShared/AI/VLTNamedPackageData.h"

#include <memory>

template <class T>
class VLTPackageDataPointerTemplate : public VLTNamedPackageData {
 public:
  VLTPackageDataPointerTemplate() : m_value(std::make_unique<T>()) {}
  T* GetValue() const { return m_value.get(); }

  void InitItem(QRNForm* owner) override { m_value->InitItem(owner); }
  bool IsValid() const override { return true; }
  void AddFormUsers(QRNForm* package) override { m_value->AddFormUses(package); }
  void RemoveFormUsers(QRNForm* form) override { m_value->RemoveFormUses(form); }
  void RemoveFormReferences(QRNForm* form) override { m_value->ClearForm(form); }
  bool CheckFormReferences(QRNForm* form, const QRNFormList* list) override { return m_value->CheckFormsValid(form, list); }
  void ReportFormReferences(QRNForm* form, const QRNFormList* list, QXString& text) override {
    m_value->DescribeInvalidForms(form, list, text);
  }
  void GetValueText(QXString& text, const QRNForm* owner) const override { m_value->GetText(text, owner); }

 protected:
  bool IsValueDifferent(const IPackageData* other) const override {
    return m_value->IsDifferent(static_cast<const VLTPackageDataPointerTemplate*>(other)->m_value.get());
  }

  std::unique_ptr<T> m_value;
};
