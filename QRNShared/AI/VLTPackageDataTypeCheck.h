#pragma once
// VLTPackageDataTypeCheck: a type check over an accepted and a created
// package data type, each described by a traits class with Name() and (for
// the accepted side) Accepts(value). One constant object per pair exists
// (IPackageDataTypeCheck.h).

#include "QRNShared/AI/IPackageDataTypeCheck.h"

template <class Accepted, class Created>
class VLTPackageDataTypeCheck final : public IPackageDataTypeCheck {
 public:
  constexpr VLTPackageDataTypeCheck() = default;
  bool Check(const IPackageData* value) const override { return value != nullptr && Accepted::Accepts(*value); }
  QXFixedString GetTypeName() const override { return Accepted::Name(); }
  QXFixedString GetCreatedTypeName() const override { return Created::Name(); }
};
