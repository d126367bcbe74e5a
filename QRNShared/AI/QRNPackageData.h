#pragma once
// QRNPackageData: the type-specific data a package holds beside its own
// location and target: the custom data of template packages (types 18, 19).
// The package owns it and saves it at the position of its type data. UI thread.

#include "QXCore/QXTArray.h"

class QRNForm;
class QXString;
using QRNFormList = QXTArray<QRNForm*>;

class QRNPackageData {
 public:
  QRNPackageData() = default;
  QRNPackageData(const QRNPackageData&) = delete;
  QRNPackageData& operator=(const QRNPackageData&) = delete;
  virtual ~QRNPackageData() = default;

  // Copies source (of the same class) for owner.
  virtual void CopyData(const QRNPackageData* source, QRNForm* owner) = 0;
  virtual bool IsDifferent(const QRNPackageData* other) const = 0;
  virtual void InitItem(QRNForm* owner) = 0;
  virtual void Save() const = 0;
  virtual void AddFormUsers(QRNForm* owner) = 0;
  virtual void RemoveFormUsers(QRNForm* owner) = 0;
  virtual void RemoveFormReferences(QRNForm* form) = 0;
  virtual bool CheckFormReferences(QRNForm* owner, const QRNFormList* list) = 0;
  virtual void ReportFormReferences(QRNForm* owner, const QRNFormList* list, QXString& text) = 0;
};
