/*
 * Fills the registries through which AI objects are made from a type name.
 * RegisterAIProcedureTypes pairs the package data names with creators, then calls
 * RegisterAIClasses, which fills the class-name list and runs the four registration functions for
 * locations, tree items, procedures and exec states. CreatePackageData later looks names up in the
 * same factory, so registration has to come first. The factory, creators and names are
 * function-local statics; the flags that stop a second run are plain bools without a lock, so
 * registration belongs on one thread.
 */
#include "QRNShared/AI/AIProcedureRegistration.h"

#include "QRNShared/AI/IProcedureTreeItem.h"
#include "QRNShared/AI/VLTAIWorldLocationFactory.h"
#include "QRNShared/AI/VLTPackageDataBool.h"
#include "QRNShared/AI/VLTPackageDataLocation.h"
#include "QRNShared/AI/VLTPackageDataObjectList.h"
#include "QRNShared/AI/VLTPackageDataRef.h"
#include "QRNShared/AI/VLTPackageDataRefOLD.h"
#include "QRNShared/AI/VLTPackageDataTopic.h"
#include "QRNShared/AI/VLTPackageDataSaveableTemplate.h"
#include "QRNShared/AI/VLTPackageDataTargetSelector.h"
#include "QRNShared/AI/VLTProcedureCatalogue.h"
#include "QRNShared/AI/VLTProcedureExecStates.h"
#include "QRNShared/AI/VLTProcedureTreeProcedure.h"
#include "QRNShared/AI/VLTProcedureTreeRandom.h"
#include "QRNShared/AI/VLTProcedureTreeSequence.h"
#include "QRNShared/AI/VLTProcedureTreeSimultaneous.h"
#include "QRNShared/AI/VLTProcedureTreeStacked.h"

#include <array>

namespace {
// Two flags because RegisterAIClasses can also be called on its own: a later
// RegisterAIProcedureTypes still adds the data creators, and its inner call returns at once.
bool s_registered = false;
bool s_classesRegistered = false;

// Every procedure's name, then every procedure's exec-state name, in the
// procedure registry's order.
template <class... Procedure>
constexpr std::array<const char*, 2 * sizeof...(Procedure)> ProcedureClassNames() {
  // Two packs expanded one after the other: for procedures A and B the result is A's name, B's
  // name, A's exec state, B's exec state. An exec state therefore sits exactly one procedure count
  // after its procedure.
  return {Procedure::kName..., Procedure::kExecStateName...};
}

// Position matters here. With the 8 leading names in front, Acquire lands at index 8 of the full
// list, Activate at 9, and Acquire's exec state at 8 + 33 = 41.
constexpr auto kProcedureClassNames = ProcedureClassNames<
    VLTProcedureAcquire, VLTProcedureActivate, VLTProcedureDialogue, VLTProcedureDialogueActivate, VLTProcedureDone,
    VLTProcedureEat, VLTProcedureEscort, VLTProcedureFind, VLTProcedureFlee, VLTProcedureFlightGrab,
    VLTProcedureFollow, VLTProcedureFollowTo, VLTProcedureForceGreet, VLTProcedureGuard, VLTProcedureHoldPosition,
    VLTProcedureHover, VLTProcedureKeepAnEyeOn, VLTProcedureLock, VLTProcedureOrbit, VLTProcedurePatrol,
    VLTProcedurePursue, VLTProcedureSandbox, VLTProcedureSay, VLTProcedureShout, VLTProcedureSit, VLTProcedureSleep,
    VLTProcedureTravel, VLTProcedureUnlock, VLTProcedureUseIdleMarker, VLTProcedureUseMagic, VLTProcedureUseWeapon,
    VLTProcedureWander, VLTProcedureWait>();
// Catches a missing or extra procedure, but not two that have swapped places.
static_assert(kProcedureClassNames.size() == 2 * kProcedureCount);

// The world-location kinds and the procedure tree's item kinds come first.
constexpr const char* kLeadingClassNames[] = {"LocRef",
                                              "LocPt",
                                              "LocCell",
                                              VLTProcedureTreeProcedure::kName,
                                              VLTProcedureTreeSequence::kName,
                                              VLTProcedureTreeStacked::kName,
                                              VLTProcedureTreeSimultaneous::kName,
                                              VLTProcedureTreeRandom::kName};
// 8 leading names plus 2 * 33 procedure names make 74. This also keeps the filling loops in
// RegisterAIClasses inside the array.
static_assert(std::size(kLeadingClassNames) + kProcedureClassNames.size() == kAIClassNameCount);

// Empty until RegisterAIClasses names them.
std::array<QXFixedString, kAIClassNameCount>& ClassNames() {
  static std::array<QXFixedString, kAIClassNameCount> names;
  return names;
}

template <class T>
const IQXTCreator<IPackageData>* PackageDataCreator() {
  // One creator per type T, static because the factory is given its address and may use it until
  // exit.
  static const QXTDerivedCreator<T, IPackageData> creator;
  return &creator;
}
}  // namespace

PackageDataFactory& GetPackageDataFactory() {
  static PackageDataFactory factory;
  return factory;
}

IPackageData* CreatePackageData(const char* typeName) {
  // Stops null before a QXFixedString is made from it.
  if (typeName == nullptr) return nullptr;
  return GetPackageDataFactory().Create(QXFixedString(typeName));
}

void RegisterAIProcedureTypes() {
  if (s_registered) return;
  // Set before the work, so a nested call would return instead of registering everything again.
  s_registered = true;
  PackageDataFactory& factory = GetPackageDataFactory();
  factory.Register(VLTPackageDataLocation::kTypeName, PackageDataCreator<VLTPackageDataLocation>());
  factory.Register(VLTPackageDataTargetSelector::kTypeName, PackageDataCreator<VLTPackageDataTargetSelector>());
  factory.Register(VLTPackageDataRefOLD::kTypeName, PackageDataCreator<VLTPackageDataRefOLD>());
  factory.Register(kPackageDataFloatTypeName, PackageDataCreator<VLTPackageDataFloat>());
  factory.Register(kPackageDataIntTypeName, PackageDataCreator<VLTPackageDataInt>());
  factory.Register(VLTPackageDataBool::kTypeName, PackageDataCreator<VLTPackageDataBool>());
  // A second name for the same class: it passes the same creator object as kTypeName above, so
  // either name makes a VLTPackageDataLocation.
  factory.Register(VLTPackageDataLocation::kOtherTypeName, PackageDataCreator<VLTPackageDataLocation>());
  factory.Register(VLTPackageDataObjectList::kTypeName, PackageDataCreator<VLTPackageDataObjectList>());
  factory.Register(VLTPackageDataRef::kTypeName, PackageDataCreator<VLTPackageDataRef>());
  // The nine start-up creators end here. The topic datum is the tenth: the
  // package data types include it (a dialogue procedure's topic, offered by
  // the data value dialog), so a package that stores one must create it.
  factory.Register(VLTPackageDataTopic::kTypeName, PackageDataCreator<VLTPackageDataTopic>());
  // Then the named AI classes.
  RegisterAIClasses();
}

void RegisterAIClasses() {
  if (s_classesRegistered) return;
  s_classesRegistered = true;
  std::array<QXFixedString, kAIClassNameCount>& names = ClassNames();
  // Runs on through both loops: the leading names take 0 to 7 and the procedure names 8 to 73.
  uint32_t next = 0;
  for (const char* text : kLeadingClassNames) names[next++] = text;
  for (const char* text : kProcedureClassNames) names[next++] = text;
  // The names are complete before these four calls, so code they run can already read
  // GetAIClassNames.
  RegisterAIWorldLocationTypes();
  RegisterProcedureTreeItemTypes();
  RegisterProcedureTypes();
  RegisterExecStateTypes();
}

// The span has all 74 elements even before registration, when they are still empty. It views the
// static array itself, so a span taken early shows the names once they are filled in.
std::span<const QXFixedString> GetAIClassNames() { return ClassNames(); }
