#include "QRNShared/Havok/HavokSystem.h"

#include <unistd.h>

#include <cstdio>

#include "QRNShared/Havok/HavokError.h"
#include "QRNShared/QRNForms/Gameplay/VLTMaterialType.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXHavok/CellMopp.h"
#include "QXHavok/DecalCaster.h"
#include "QXHavok/phxRagdollSettings.h"
#include "QXHavok/phxUtilFunctions.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"

void ApplyEditorPhysicsSettings() {
  const Setting* type = INISettingCollection::GetSingleton()->Find("iSimType:HAVOK");
  phxWorld::SetSimulationType(type != nullptr ? type->GetInt() : 1);
  // The ragdoll settings exist from here; the editor runs no foot, grab or
  // pose-matching pass.
  phxRagdollSettings::SwitchOffEditorPasses();
}

void InitializeHavokSystem() {
  MemoryContextTracker scope(44, true, __FILE__, __LINE__);
  phxWorld::InitPhysics();
  auto* sink = new HavokError();
  // Assertion paths are shown under the folder above the project root.
  char folder[260];
  if (getcwd(folder, sizeof(folder)) != nullptr) sink->SetPathPrefixFromFolder(folder);
  hkError::replaceInstance(sink);
  // Stairs come from the material types' flag.
  phxUtilFunctions::SetMaterialIsStairsCallback([](uint32_t material) {
    const VLTMaterialType* type = VLTMaterialType::Find(material);
    return type != nullptr && type->IsStairs();
  });
}

void ShutdownHavokSystem() {
  char text[260];
  std::snprintf(text, sizeof(text), "Remaining CellMopps at Havok System Shutdown = %i",
                static_cast<int>(CellMopp::GetLiveCount()));
  LogMessage("%s\r\n", text);
  DecalCaster::DestroyAll();
  hkError::replaceInstance(nullptr);
  phxWorld::ShutdownPhysics();
}
