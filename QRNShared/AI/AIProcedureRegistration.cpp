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

namespace {
bool s_registered = false;

template <class T>
const IQXTCreator<IPackageData>* PackageDataCreator() {
  static const QXTDerivedCreator<T, IPackageData> creator;
  return &creator;
}
}  // namespace

PackageDataFactory& GetPackageDataFactory() {
  static PackageDataFactory factory;
  return factory;
}

IPackageData* CreatePackageData(const char* typeName) {
  if (typeName == nullptr) return nullptr;
  return GetPackageDataFactory().Create(QXFixedString(typeName));
}

void RegisterAIProcedureTypes() {
  if (s_registered) return;
  s_registered = true;
  RegisterAIWorldLocationTypes();
  PackageDataFactory& factory = GetPackageDataFactory();
  factory.Register(VLTPackageDataLocation::kTypeName, PackageDataCreator<VLTPackageDataLocation>());
  factory.Register(VLTPackageDataTargetSelector::kTypeName, PackageDataCreator<VLTPackageDataTargetSelector>());
  factory.Register(VLTPackageDataRefOLD::kTypeName, PackageDataCreator<VLTPackageDataRefOLD>());
  factory.Register(kPackageDataFloatTypeName, PackageDataCreator<VLTPackageDataFloat>());
  factory.Register(kPackageDataIntTypeName, PackageDataCreator<VLTPackageDataInt>());
  factory.Register(VLTPackageDataBool::kTypeName, PackageDataCreator<VLTPackageDataBool>());
  factory.Register(VLTPackageDataLocation::kOtherTypeName, PackageDataCreator<VLTPackageDataLocation>());
  factory.Register(VLTPackageDataObjectList::kTypeName, PackageDataCreator<VLTPackageDataObjectList>());
  factory.Register(VLTPackageDataRef::kTypeName, PackageDataCreator<VLTPackageDataRef>());
  // The nine start-up creators end here. The topic datum is the tenth: the
  // package data types include it (a dialogue procedure's topic, offered by
  // the data value dialog), so a package that stores one must create it.
  factory.Register(VLTPackageDataTopic::kTypeName, PackageDataCreator<VLTPackageDataTopic>());
  // Then the procedure tree's item kinds, the procedures and the exec states.
  RegisterProcedureTreeItemTypes();
  RegisterProcedureTypes();
  RegisterExecStateTypes();
}
