/*
 * Builds one constant checker for each supported pairing of package data types and exposes it
 * through the IPackageDataTypeCheck interface. A checker is assembled from two traits classes,
 * each supplying a display name and a dynamic_cast test. Some pairs join an interface to a
 * concrete class that may stand for it; the others name the same class twice. The checkers hold no
 * run-time state here: names are created when first asked for.
 */
#include "QRNShared/AI/VLTPackageDataTypeCheck.h"

#include "QRNShared/AI/IAITarget.h"
#include "QRNShared/AI/VLTPackageDataBool.h"
#include "QRNShared/AI/VLTPackageDataLocation.h"
#include "QRNShared/AI/VLTPackageDataObjectList.h"
#include "QRNShared/AI/VLTPackageDataRef.h"
#include "QRNShared/AI/VLTPackageDataSaveableTemplate.h"
#include "QRNShared/AI/VLTPackageDataTargetSelector.h"
#include "QRNShared/AI/VLTPackageDataTopic.h"

namespace {
// Interfaces: any datum implementing them; their names are fixed strings made on first use.
struct TargetTraits {
  static const QXFixedString& Name() {
    static const QXFixedString name("目标");
    return name;
  }
  // Accepts by interface, so VLTPackageDataRef, VLTPackageDataRefOLD and VLTPackageDataObjectList
  // all pass, while VLTPackageDataTargetSelector does not: it holds a PackageTarget but is no
  // IAITarget.
  static bool Accepts(const IPackageData& value) { return dynamic_cast<const IAITarget*>(&value) != nullptr; }
};
struct LocationHandleTraits {
  static const QXFixedString& Name() {
    // The same text as VLTPackageDataLocation's type name, so both sides of s_locationToLocation
    // read "Location".
    static const QXFixedString name("Location");
    return name;
  }
  static bool Accepts(const IPackageData& value) {
    return dynamic_cast<const IPackageDataAIWorldLocationHandle*>(&value) != nullptr;
  }
};
// A concrete class, named by its registered type name.
template <class T>
struct ClassTraits {
  static const QXFixedString& Name() {
    // GetTypeName is a virtual member and needs an object, so a temporary T is built, once, on the
    // first call. The name is copied and outlives it. Any T used here must be default
    // constructible.
    static const QXFixedString name = T().GetTypeName();
    return name;
  }
  // Classes derived from T pass as well, and no names are compared.
  static bool Accepts(const IPackageData& value) { return dynamic_cast<const T*>(&value) != nullptr; }
};
// With constinit the build fails if a checker would need run-time initialization. They are
// therefore ready before any dynamic initializer runs, in whatever order source files start up. A
// new checker must keep its construction constant, which is why the names are made lazily.
constinit const VLTPackageDataTypeCheck<TargetTraits, ClassTraits<VLTPackageDataRef>> s_targetToRef;
constinit const VLTPackageDataTypeCheck<TargetTraits, ClassTraits<VLTPackageDataObjectList>> s_targetToObjectList;
constinit const VLTPackageDataTypeCheck<LocationHandleTraits, ClassTraits<VLTPackageDataLocation>> s_locationToLocation;
constinit const VLTPackageDataTypeCheck<LocationHandleTraits, ClassTraits<VLTPackageDataRef>> s_locationToRef;
// From here on both sides are the same class, so a Bool pairs only with a Bool and an Int never
// with a Float.
constinit const VLTPackageDataTypeCheck<ClassTraits<VLTPackageDataBool>, ClassTraits<VLTPackageDataBool>> s_bool;
constinit const VLTPackageDataTypeCheck<ClassTraits<VLTPackageDataInt>, ClassTraits<VLTPackageDataInt>> s_int;
constinit const VLTPackageDataTypeCheck<ClassTraits<VLTPackageDataFloat>, ClassTraits<VLTPackageDataFloat>> s_float;
constinit const VLTPackageDataTypeCheck<ClassTraits<VLTPackageDataTopic>, ClassTraits<VLTPackageDataTopic>> s_topic;
constinit const VLTPackageDataTypeCheck<ClassTraits<VLTPackageDataTargetSelector>, ClassTraits<VLTPackageDataTargetSelector>>
    s_targetSelector;
// A second checker for object lists: s_targetToObjectList has the target interface on its first
// side, this one the list class itself.
constinit const VLTPackageDataTypeCheck<ClassTraits<VLTPackageDataObjectList>, ClassTraits<VLTPackageDataObjectList>>
    s_objectList;
}  // namespace

// The checkers themselves are local to this source file; other code reaches them through these
// references. Binding to a static object is a constant initialization too, so the references are
// as early as the checkers. A new pairing needs both a checker above and a reference here.
constinit const IPackageDataTypeCheck& kTargetToRefTypeCheck = s_targetToRef;
constinit const IPackageDataTypeCheck& kTargetToObjectListTypeCheck = s_targetToObjectList;
constinit const IPackageDataTypeCheck& kLocationToLocationTypeCheck = s_locationToLocation;
constinit const IPackageDataTypeCheck& kLocationToRefTypeCheck = s_locationToRef;
constinit const IPackageDataTypeCheck& kBoolTypeCheck = s_bool;
constinit const IPackageDataTypeCheck& kIntTypeCheck = s_int;
constinit const IPackageDataTypeCheck& kFloatTypeCheck = s_float;
constinit const IPackageDataTypeCheck& kTopicTypeCheck = s_topic;
constinit const IPackageDataTypeCheck& kTargetSelectorTypeCheck = s_targetSelector;
constinit const IPackageDataTypeCheck& kObjectListTypeCheck = s_objectList;
