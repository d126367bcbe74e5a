/*
 * Builds the package factory with its display name and keeps one static instance.
 */
#include "QRNShared/AI/PackageCreator.h"

PackageCreator::PackageCreator()
    : ConcreteObjectFormFactory<QRNPackage, kFormTypePACK, 47, 5>(kFormFactoryDescriptions[kFormTypePACK].displayName) {}

void RegisterPackageFactory() { static PackageCreator factory; }
