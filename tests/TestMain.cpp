// The main function of every test program: registers the block types, the
// form and pathing factories, makes the pathing object, registers the
// program's compiled resources, the editor's dialog code, the audio engine's statics and the physics module through the
// editor's own start-up calls, then runs the tests in a fresh temporary
// working folder of the program's own, so that whatever a test writes by a
// relative name (the editor's preference file, exports) lands there and is
// removed at the end, never in the checkout or the build folder. The per-user
// settings (the registry file with its COM class table) live there too,
// unless the caller named a folder for them.

#include <gtest/gtest.h>

#include <cstdlib>

#include "Mondrel/QRNForms/EditorDialogs.h"
#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/misc/NavMesh/VLTRecastModule.h"
#include "Platform/Win32/Win32Registry.h"
#include "QRNShared/AI/AIProcedureRegistration.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/AI/PackageCreator.h"
#include "QRNShared/Havok/HavokSystem.h"
#include "QRNShared/Pathfinding/Pathing/Pathing.h"
#include "QRNShared/Pathfinding/Pathing/GamePathingFactories.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/QRNForms/Objects/ObjectFormFactories.h"
#include "QRNShared/QRNForms/World/WorldFormFactories.h"
#include "QXAudio/QXAudioStatics.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/QXStream.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshSettings.h"
#include "QXPathfinding/MovementFactories.h"
#include "QXPathfinding/QXPathingFactories.h"
#include "QXSystem/TemporaryWorkingFolder.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QXStream::RegisterBlockTypes();
  RegisterWorldFormFactories();
  RegisterPathingFactories();
  RegisterMovementFactories();
  RegisterGamePathingFactories();
  // The world as the path search sees it, before the world manager and any search.
  Pathing::Create();
  NavMeshSettings::Register();
  RegisterObjectFormFactories();
  RegisterActorValueInfoFactory();
  RegisterPackageFactory();
  RegisterAIProcedureTypes();
  // The actor value table, empty: filled it holds 164 live forms, so the
  // tests that need the values fill it (a data load fills it too).
  ActorValueTable::Create();
  RegisterGameSettingFactory();
  RegisterEditorResources();
  RegisterEditorDialogs();
  VLTRecastModule::InstallRecastServices();
  RegisterAudioStatics();
  InitializeHavokSystem();
  // As the world manager's start-up does: objects added one by one are woken.
  phxWorld::SetSleepingEntityFlag(false);
  TemporaryWorkingFolder folder;
  if (std::getenv("TARNWICK_CONFIG_HOME") == nullptr) {
    setenv("TARNWICK_CONFIG_HOME", (folder.GetPath() / "settings").c_str(), 1);
    Win32ReloadRegistry();
  }
  const int result = RUN_ALL_TESTS();
  ShutdownHavokSystem();
  return result;
}
