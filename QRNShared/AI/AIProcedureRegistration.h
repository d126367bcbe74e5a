#pragma once
// The AI's named types: the package data types by their type names (as a
// package record stores them before each value) and the world-location
// kinds, the procedure tree's item kinds, the 33 procedures and the exec
// states. RegisterAIProcedureTypes runs once from start-up (and from the test
// programs' main); later calls do nothing. UI thread.

#include <cstdint>
#include <span>

#include "QXSystem/QXTCreateFactoryManager.h"

class IPackageData;

using PackageDataFactory = QXTCreateFactoryManager<QXFixedString, IPackageData, 256>;

void RegisterAIProcedureTypes();
// The AI classes made by name: names the type names below (empty until then)
// and registers the world-location kinds, the procedure tree's item kinds,
// the procedures and the exec states under them. Run once by
// RegisterAIProcedureTypes; later calls do nothing.
void RegisterAIClasses();
// The type names: "LocRef", "LocPt", "LocCell", the five item kinds, the 33
// procedures in registry order, then the exec state of each of them in the
// same order (several procedures share one exec state, so texts repeat).
constexpr uint32_t kAIClassNameCount = 74;
std::span<const QXFixedString> GetAIClassNames();
// The package data creators, made on first use and kept until exit.
PackageDataFactory& GetPackageDataFactory();
// A new datum of the type name (caller owns it); null for a name without a creator.
IPackageData* CreatePackageData(const char* typeName);
