#pragma once
// PackageCreator: the factory of packages (form type 79, object category 47,
// "组件"), registered once at start-up by RegisterPackageFactory.

#include "QRNShared/AI/QRNPackage.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"

class PackageCreator : public ConcreteObjectFormFactory<QRNPackage, kFormTypePACK, 47, 5> {
 public:
  PackageCreator();
};

// Registers the package factory (beside the actor value factory); a second call does nothing.
void RegisterPackageFactory();
