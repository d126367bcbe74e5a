// Adds the studio's block types to the kit's main library (in the places the
// library's registration order gives them) and its static data to the
// library's shutdown.

#include "Gamebryo/CoreLibs/NiMain/QXDismemberSkinInstance.h"
#include "Gamebryo/CoreLibs/NiMain/QXLODTriShape.h"
#include "Gamebryo/CoreLibs/NiMain/QXPackedAdditionalGeometryData.h"
#include "Gamebryo/CoreLibs/NiMain/QXSegmentedTriShape.h"
#include "Platform/Gamebryo/NiMainLibrary.h"

namespace {

bool AddStudioBlockTypes() {
  using Place = NiMainLibrary::Place;
  NiMainLibrary::InsertBlockType("QXPackedAdditionalGeometryData", &QXPackedAdditionalGeometryData::CreateObject,
                                 Place::FIRST);
  NiMainLibrary::InsertBlockType("QXDismemberSkinInstance", &QXDismemberSkinInstance::CreateObject, Place::AFTER,
                                 "NiSkinInstance");
  NiMainLibrary::InsertBlockType("QXSegmentedTriShape", &QXSegmentedTriShape::CreateObject, Place::AFTER,
                                 "NiTriShape");
  NiMainLibrary::InsertBlockType("QXLODTriShape", &QXLODTriShape::CreateObject, Place::LAST);
  NiMainLibrary::AddShutdownFunction(&QXPackedAdditionalGeometryData::ReleaseShaderDeclarations);
  return true;
}

const bool g_added = AddStudioBlockTypes();

}  // namespace
