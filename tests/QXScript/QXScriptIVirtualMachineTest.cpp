// The machine's factory: until the machine is built it answers false with
// every out pointer null, and lets go of a machine its out pointer held.

#include "QXScript/QXScriptIVirtualMachine.h"

#include <gtest/gtest.h>

#include "QXScript/QXScriptMemoryPagePolicy.h"
#include "ScriptTestSupport.h"

namespace {

// A machine that only tells when it goes.
class TestMachine : public StubMachine {
 public:
  explicit TestMachine(bool& destroyed) : m_destroyed(destroyed) {}
  ~TestMachine() override { m_destroyed = true; }

 private:
  bool& m_destroyed;
};

TEST(QXScriptIVirtualMachine, CreateReleasesTheMachineItsPointerHeldAndAnswersFalse) {
  bool destroyed = false;
  QXScriptIVirtualMachine::Pointer machine(new TestMachine(destroyed));
  EXPECT_EQ(machine->GetRefCount(), 1u);
  auto* saveLoad = reinterpret_cast<QXScript::IVMSaveLoadInterface*>(&destroyed);
  auto* dump = reinterpret_cast<QXScript::IVMDumpInterface*>(&destroyed);
  TestLogger logger;
  QXScriptMemoryPagePolicy pages(60, 512, 204800);
  CountingHandlePolicy handles;
  EXPECT_FALSE(QXScriptIVirtualMachine::Create(machine, saveLoad, dump, &logger, &pages, &handles, nullptr, nullptr,
                                               nullptr, nullptr, nullptr));
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(machine);
  EXPECT_EQ(saveLoad, nullptr);
  EXPECT_EQ(dump, nullptr);
}

}  // namespace
