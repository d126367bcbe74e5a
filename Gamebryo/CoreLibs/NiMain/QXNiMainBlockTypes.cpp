/*
 * Registers the create functions of four block types with the kit's main library, each at a set
 * place in its list, and ties the release of the shader declaration table to the library's
 * shutdown.
 */
#include "Gamebryo/CoreLibs/NiMain/QXNiMainBlockTypes.h"

#include "Gamebryo/CoreLibs/NiMain/QXDismemberSkinInstance.h"
#include "Gamebryo/CoreLibs/NiMain/QXLODTriShape.h"
#include "Gamebryo/CoreLibs/NiMain/QXPackedAdditionalGeometryData.h"
#include "Gamebryo/CoreLibs/NiMain/QXSegmentedTriShape.h"
#include "Platform/Gamebryo/NiMainLibrary.h"

void QXNiMainBlockTypes::AddToMainLibrary() {
  using Place = NiMainLibrary::Place;
  NiMainLibrary::InsertBlockType("QXPackedAdditionalGeometryData", &QXPackedAdditionalGeometryData::CreateObject,
                                 Place::FIRST);
  NiMainLibrary::InsertBlockType("QXDismemberSkinInstance", &QXDismemberSkinInstance::CreateObject, Place::AFTER,
                                 "NiSkinInstance");
  NiMainLibrary::InsertBlockType("QXSegmentedTriShape", &QXSegmentedTriShape::CreateObject, Place::AFTER,
                                 "NiTriShape");
  NiMainLibrary::InsertBlockType("QXLODTriShape", &QXLODTriShape::CreateObject, Place::LAST);
  // The table is never destroyed by itself, so this call is what drops the references it holds.
  NiMainLibrary::AddShutdownFunction(&QXPackedAdditionalGeometryData::ReleaseShaderDeclarations);
}
