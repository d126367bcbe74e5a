// The machine's factory: it lets go of a machine its out pointer held and
// makes the machine with its interfaces (in the script machine's memory
// context), or answers false with every out pointer null when the tasklet
// manager is not running.

#include "QXScript/QXScriptIVirtualMachine.h"

#include <gtest/gtest.h>

#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Win32/QXWin32TaskletManager.h"
#include "QXScript/QXScriptInternalVirtualMachine.h"
#include "QXScript/QXScriptMemoryPagePolicy.h"
#include "ScriptTestSupport.h"
#include "StubMachine.h"

namespace {

TEST(QXScriptIVirtualMachine, CreateReleasesTheMachineItsPointerHeldAndMakesTheMachine) {
  bool destroyed = false;
  QXScriptIVirtualMachine::Pointer machine(new StubMachine(&destroyed));
  EXPECT_EQ(machine->GetRefCount(), 1u);
  auto* saveLoad = reinterpret_cast<QXScript::IVMSaveLoadInterface*>(&destroyed);
  auto* dump = reinterpret_cast<QXScript::IVMDumpInterface*>(&destroyed);
  TestLogger logger;
  QXScriptMemoryPagePolicy pages(60, 512, 204800);
  CountingHandlePolicy handles;
  ASSERT_TRUE(QXScriptIVirtualMachine::Create(machine, saveLoad, dump, &logger, &pages, &handles, nullptr, nullptr,
                                              nullptr, nullptr, nullptr));
  EXPECT_TRUE(destroyed);
  ASSERT_TRUE(machine);
  EXPECT_EQ(machine->GetRefCount(), 1u);
  EXPECT_EQ(machine->GetErrorLogger(), &logger);
  EXPECT_EQ(machine->GetHandlePolicy(), &handles);
  EXPECT_EQ(saveLoad, static_cast<QXScript::IVMSaveLoadInterface*>(
                          static_cast<QXScriptInternalVirtualMachine*>(machine.Get())));
  EXPECT_EQ(dump, static_cast<QXScript::IVMDumpInterface*>(static_cast<QXScriptInternalVirtualMachine*>(machine.Get())));
  // The machine's own block was allocated in context 20.
#if QX_MEMORY_SYSTEM_ALLOCATOR
  EXPECT_EQ(MemoryManager::GetSingleton().GetBlockContext(dynamic_cast<void*>(machine.Get())), 2);
#else
  EXPECT_EQ(MemoryManager::GetSingleton().GetBlockContext(dynamic_cast<void*>(machine.Get())), 20);
#endif

  // A manager that is not running (no worker) opens no group: no machine, every out null.
  QXWin32TaskletManager stopped(0);
  QXTaskletManager* previous = QXScriptInternalVirtualMachine::UseTaskletManager(&stopped);
  EXPECT_FALSE(QXScriptIVirtualMachine::Create(machine, saveLoad, dump, &logger, &pages, &handles, nullptr, nullptr,
                                               nullptr, nullptr, nullptr));
  QXScriptInternalVirtualMachine::UseTaskletManager(previous);
  stopped.Shutdown();
  EXPECT_FALSE(machine);
  EXPECT_EQ(saveLoad, nullptr);
  EXPECT_EQ(dump, nullptr);
}

}  // namespace
