#pragma once
// QRNRegionObjectBase: an entry of a region's objects or grass data, naming
// the base form it places.

#include <cstdint>

#include "QXCore/QXTArray.h"

class QRNForm;
using QRNFormList = QXTArray<QRNForm*>;
class QXString;

class QRNRegionObjectBase {
 public:
  static constexpr uint32_t kObjectKind = 0;
  static constexpr uint32_t kGrassKind = 1;

  virtual ~QRNRegionObjectBase() = default;
  virtual uint32_t GetKind() const = 0;
  // The base form placed (an object, a land texture, a grass form); not owned.
  virtual QRNForm* GetObject() const = 0;
  virtual void RemoveForm(QRNForm*) {}
  virtual bool CheckReferences(const QRNFormList* list, QRNForm* user) const = 0;
  virtual void ReportReferences(const QRNFormList* list, QXString& text, QRNForm* user) const = 0;
};
