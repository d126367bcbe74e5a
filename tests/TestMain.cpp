// The main function of every test program: makes the program's start-up
// registrations through the editor's own call (RegisterStaticData: block
// types, form factories, pathing and movement creators, game settings, the
// setting groups, the editor's dialog code), makes the pathing object,
// registers the program's compiled resources and the physics module, then
// runs the tests in a fresh temporary working folder of the program's own,
// so that whatever a test writes by a relative name (the editor's preference
// file, exports) lands there and is removed at the end, never in the
// checkout or the build folder. At exit, once the registered factories are
// destroyed, the form-factory table must be empty again. The per-user
// settings (the registry file with its COM class table) live in the working
// folder too, unless the caller named a folder for them.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/misc/NavMesh/VLTRecastModule.h"
#include "Mondrel/misc/Startup/StaticData.h"
#include "Platform/Win32/Win32Registry.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/Havok/HavokSystem.h"
#include "QRNShared/Pathfinding/Pathing/Pathing.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/misc/VLTGrassManager.h"
#include "QXHavok/phxWorld.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "QXSystem/QXUIThreadQueue.h"

namespace {

// Registered before the factories are made, so it runs after their
// destructors: a slot still set names a factory that did not unregister.
void CheckFormFactoryTableIsEmptyAtExit() {
  for (uint32_t type = 0; type < 256; ++type) {
    if (IFormFactory::GetFormFactory(type) != nullptr) {
      std::fprintf(stderr, "The form-factory entry of type %u is still set at exit.\n", type);
      std::fflush(stderr);
      _exit(3);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The main thread is the UI thread: workers hand it their device calls.
  QXUIThreadQueue::SetUIThread();
  std::atexit(&CheckFormFactoryTableIsEmptyAtExit);
  RegisterStaticData();
  // As the editor's start-up does once its INI files are read: the grass's
  // start fade distance takes the INI's default.
  VLTGrassManager::TakeDefaultStartFadeDistance();
  // The world as the path search sees it, before the world manager and any search.
  Pathing::Create();
  // The actor value table, empty: filled it holds 164 live forms, so the
  // tests that need the values fill it (a data load fills it too).
  ActorValueTable::Create();
  RegisterEditorResources();
  VLTRecastModule::InstallRecastServices();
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
