// The machine's factory: until the machine is built it answers false with
// every out pointer null, and lets go of a machine its out pointer held.

#include "QXScript/QXScriptIVirtualMachine.h"

#include <gtest/gtest.h>

#include "QXScript/QXScriptMemoryPagePolicy.h"
#include "ScriptTestSupport.h"

namespace {

// A machine that only tells when it goes.
class TestMachine : public QXScriptIVirtualMachine {
 public:
  explicit TestMachine(bool& destroyed) : m_destroyed(destroyed) {}
  ~TestMachine() override { m_destroyed = true; }
  void SetLoader(QXScript::ILoader*) override {}
  void TraceStackMessage(const char*, uint32_t, uint32_t) override {}
  void PostMessage(const char*, uint32_t) override {}
  void Update(float) override {}
  void WaitForTasklets(float) override {}
  void SetDrainSuspended(bool) override {}
  bool IsFrozen() override { return false; }
  bool RegisterTypeID(uint32_t, const QXFixedString&) override { return false; }
  bool GetOrLoadType(const QXFixedString&, QXScriptObjectTypeInfo::Pointer&) override { return false; }
  bool GetOrLoadTypeByID(uint32_t, QXScriptObjectTypeInfo::Pointer&) override { return false; }
  bool GetLinkedType(const QXFixedString&, QXScriptObjectTypeInfo::Pointer&) override { return false; }
  bool GetLinkedTypeByID(uint32_t, QXScriptObjectTypeInfo::Pointer&) override { return false; }
  bool GetTypeID(const QXFixedString&, uint32_t&) override { return false; }
  void GetRegisteredTypeNames(QXTArray<QXFixedString>&) override {}
  bool GetAncestorTypeID(const QXFixedString&, uint32_t&) override { return false; }
  bool IsTypeValid(const QXFixedString&) override { return false; }
  bool RelinkType(const QXFixedString&) override { return false; }
  bool NewObjectWithProperties(const QXFixedString&, const QXScriptBoundScript::PropertyMap&, ObjectPointer&) override {
    return false;
  }
  bool NewObject(const QXFixedString&, ObjectPointer&) override { return false; }
  bool NewArray(QXScriptVariable::TypeWord, uint32_t, QXScriptArray*&) override { return false; }
  bool NewArrayOfClass(uint32_t, const QXFixedString&, uint32_t, QXScriptArray*&) override { return false; }
  bool BindNativeFunction(QXScript::ICallable*) override { return false; }
  void SetFunctionCallableFromTasklets(const QXFixedString&, const QXFixedString&, const QXFixedString&,
                                       bool) override {}
  void SetFunctionCallableFromTasklets(const QXFixedString&, const QXFixedString&, bool) override {}
  bool ForEachBoundObject(QXScript::ObjectHandle, QXScript::IForEachScriptObjectFunctor&) override { return false; }
  bool FindBoundObject(QXScript::ObjectHandle, const QXFixedString&, ObjectPointer&) override { return false; }
  void MoveBoundObjects(QXScript::ObjectHandle, QXScript::ObjectHandle) override {}
  void ResetBoundObjects(QXScript::ObjectHandle) override {}
  bool CastObject(QXScriptObject*, QXScriptObjectTypeInfo*, ObjectPointer&) override { return false; }
  bool SetPropertyValue(QXScriptObject*, const QXFixedString&, const QXScriptVariable&) override { return false; }
  bool GetPropertyValue(QXScriptObject*, const QXFixedString&, Callback*) override { return false; }
  bool GetVariableValue(QXScriptObject*, uint32_t, QXScriptVariable&) override { return false; }
  bool GetVariableValueByHandle(QXScript::ObjectHandle, const QXFixedString&, uint32_t, QXScriptVariable&) override {
    return false;
  }
  void SendEvent(QXScript::ObjectHandle, const QXFixedString&, Arguments*) override {}
  void SendEventToAll(const QXFixedString&, Arguments*) override {}
  bool QueueStaticCall(const QXFixedString&, const QXFixedString&, Arguments*, Callback*) override { return false; }
  bool QueueMethodCall(QXScriptObject*, const QXFixedString&, Arguments*, Callback*) override { return false; }
  bool QueueMethodCallByHandle(QXScript::ObjectHandle, const QXFixedString&, const QXFixedString&, Arguments*,
                               Callback*) override {
    return false;
  }
  bool QueueMethodCallOnTemporary(QXScript::ObjectHandle, QXScriptBoundScript*, const QXFixedString&, Arguments*,
                                  Callback*) override {
    return false;
  }
  bool IsWaitingOnLatent(uint32_t) override { return false; }
  void ReturnLatentResult(uint32_t, const QXScriptVariable&) override {}
  QXScript::ErrorLogger* GetErrorLogger() override { return nullptr; }
  QXScript::IObjectHandlePolicy* GetHandlePolicy() override { return nullptr; }
  QXScript::IObjectHandlePolicy* GetHandlePolicyAgain() override { return nullptr; }
  QXScript::ObjectBindPolicy* GetBindPolicy() override { return nullptr; }
  QXScript::ObjectBindPolicy* GetBindPolicyAgain() override { return nullptr; }
  QXScript::ISavePatcherInterface* GetSavePatcher() override { return nullptr; }
  void RegisterForLogEvents(QXTEventSink<QXScript::LogEvent>*) override {}
  void UnregisterForLogEvents(QXTEventSink<QXScript::LogEvent>*) override {}
  void RegisterForStatsEvents(QXTEventSink<QXScript::StatsEvent>*) override {}
  void UnregisterForStatsEvents(QXTEventSink<QXScript::StatsEvent>*) override {}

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
