#pragma once
// IPackageDataTypeCheck: which package data a procedure parameter accepts,
// and of which type a new value for it is made. The ten checks the
// procedure tables use are shared objects (below), made without dynamic
// initialisation and kept until exit. Any thread (they hold no state).

#include "QXSystem/QXFixedString.h"

class IPackageData;

class IPackageDataTypeCheck {
 public:
  constexpr IPackageDataTypeCheck() = default;
  virtual ~IPackageDataTypeCheck() = default;
  // True when value (null: false) is of the accepted type.
  virtual bool Check(const IPackageData* value) const = 0;
  // The accepted type's name ("目标", "Location", "Bool", ...).
  virtual QXFixedString GetTypeName() const = 0;
  // The package data type name to create for a new value.
  virtual QXFixedString GetCreatedTypeName() const = 0;
};

// The shared checks: accepted type → created type.
extern const IPackageDataTypeCheck& kTargetToRefTypeCheck;
extern const IPackageDataTypeCheck& kTargetToObjectListTypeCheck;
extern const IPackageDataTypeCheck& kLocationToLocationTypeCheck;
extern const IPackageDataTypeCheck& kLocationToRefTypeCheck;
extern const IPackageDataTypeCheck& kBoolTypeCheck;
extern const IPackageDataTypeCheck& kIntTypeCheck;
extern const IPackageDataTypeCheck& kFloatTypeCheck;
extern const IPackageDataTypeCheck& kTopicTypeCheck;
extern const IPackageDataTypeCheck& kTargetSelectorTypeCheck;
extern const IPackageDataTypeCheck& kObjectListTypeCheck;
