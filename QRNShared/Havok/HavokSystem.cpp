#include "QRNShared/Havok/HavokSystem.h"

#include <unistd.h>

#include <cstdio>

#include "Platform/Havok/hkFileSystem.h"
#include "QRNShared/Havok/HavokError.h"
#include "QRNShared/Havok/HavokStreambufFactory.h"
#include "QRNShared/Havok/HavokThreadMemorySink.h"
#include "QRNShared/QRNForms/Gameplay/VLTMaterialType.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXTaskletManager.h"
#include "QXHavok/CellMopp.h"
#include "QXHavok/DecalCaster.h"
#include "QXHavok/phxCollisionDisplay.h"
#include "QXHavok/phxRagdollSettings.h"
#include "QXHavok/phxUtilFunctions.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"

namespace {

// Gives each tasklet worker kit memory of its own as it starts, and takes it back as it ends.
class HavokTaskletMemoryHook : public QXTaskletThreadHook {
 public:
  explicit HavokTaskletMemoryHook(bool exitHook) : QXTaskletThreadHook(exitHook), m_exit(exitHook) {}
  void OnThread() override {
    if (m_exit) {
      phxWorld::UnregisterThreadMemory();
    } else {
      phxWorld::RegisterThreadMemory();
    }
  }

 private:
  bool m_exit;
};

// The hooks take only before the first tasklet manager starts (the editor
// starts its after this). They stay for the process: workers run the exit
// hooks while the process ends.
void InstallTaskletMemoryHooks() {
  static bool installed = false;
  if (installed || QXTaskletManager::HasAnyManagerStarted()) return;
  installed = true;
  new HavokTaskletMemoryHook(false);
  new HavokTaskletMemoryHook(true);
}

}  // namespace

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
  // Engine threads started from now on get kit memory of their own.
  HavokSystem::HavokThreadMemorySink::Create();
  InstallTaskletMemoryHooks();
  auto* sink = new HavokError();
  // Assertion paths are shown under the folder above the project root.
  char folder[260];
  if (getcwd(folder, sizeof(folder)) != nullptr) sink->SetPathPrefixFromFolder(folder);
  hkError::replaceInstance(sink);
  // The kit's files (snapshots) are written through the engine's.
  hkFileSystem::replaceInstance(new HavokStreambufFactory());
  // The collision display's colours, the materials' names and the stairs
  // flag come from the material types.
  SetMaterialColorCallback([](uint32_t material, NiColorA& colour) {
    const NiColor& rgb = VLTMaterialType::LookupColour(material);
    colour = NiColorA(rgb.r, rgb.g, rgb.b, colour.a);
  });
  SetMaterialNameCallback(&VLTMaterialType::LookupName);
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
  HavokSystem::HavokThreadMemorySink::Destroy();
  hkError::replaceInstance(nullptr);
  hkFileSystem::replaceInstance(nullptr);
  phxWorld::ShutdownPhysics();
}
