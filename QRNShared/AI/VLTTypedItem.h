#pragma once
// VLTTypedItem: gives a registered class (a procedure tree item or an exec
// state) its GetName from Self::kName, a fixed string made on first use.

#include "QXSystem/QXFixedString.h"

template <class Self, class Base>
class VLTTypedItem : public Base {
 public:
  static const QXFixedString& GetStaticName() {
    static const QXFixedString name(Self::kName);
    return name;
  }
  const QXFixedString& GetName() const override { return GetStaticName(); }
};
