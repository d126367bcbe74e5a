/*
 * Gives a test a virtual machine to hand to code that needs one, without running any script. What
 * a test puts in comes back out: types from AddLinkedType through GetLinkedType, the policy from
 * SetHandlePolicy through both policy getters, and posted messages through Messages(). The other
 * operations ignore their arguments and leave output parameters as the caller set them. Only the
 * message list is guarded by a mutex, so types and policy should be set before other threads use
 * the machine.
 */
#pragma once
// A machine whose operations answer false or nothing, but for the linked
// types and the handle policy it is given and the messages posted to it,
// which it keeps; it may tell when it goes.

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "QXScript/QXScriptIVirtualMachine.h"

class StubMachine : public QXScriptIVirtualMachine {
 public:
  // The flag is not cleared here, so the caller sets it to false first and keeps it alive until
  // the machine is gone. A test can then tell whether the last reference was really dropped.
  explicit StubMachine(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
  ~StubMachine() override {
    if (m_destroyed != nullptr) *m_destroyed = true;
  }
  // GetLinkedType answers from here.
  void AddLinkedType(QXScriptObjectTypeInfo* type) { m_types.emplace_back(type); }
  // GetHandlePolicy answers this.
  void SetHandlePolicy(QXScript::IObjectHandlePolicy* handlePolicy) { m_handlePolicy = handlePolicy; }
  // Returns a copy made under the lock, so the caller can walk it while other threads keep
  // posting.
  std::vector<std::pair<std::string, uint32_t>> Messages() {
    std::lock_guard<std::mutex> lock(m_messageMutex);
    return m_messages;
  }
  void SetLoader(QXScript::ILoader*) override {}
  void TraceStackMessage(const char*, uint32_t, uint32_t) override {}
  void PostMessage(const char* text, uint32_t severity) override {
    std::lock_guard<std::mutex> lock(m_messageMutex);
    // Null text is kept as an empty string, so the entry and its severity still show that a
    // message was posted.
    m_messages.emplace_back(text != nullptr ? text : "", severity);
  }
  void Update(float) override {}
  void WaitForTasklets(float) override {}
  void SetDrainSuspended(bool) override {}
  bool IsFrozen() override { return false; }
  bool RegisterTypeID(uint32_t, const QXFixedString&) override { return false; }
  // Answers false even for a type given to AddLinkedType. Only GetLinkedType looks at that list;
  // the lookups by ID and IsTypeValid do not.
  bool GetOrLoadType(const QXFixedString&, QXScriptObjectTypeInfo::Pointer&) override { return false; }
  bool GetOrLoadTypeByID(uint32_t, QXScriptObjectTypeInfo::Pointer&) override { return false; }
  // Searches in the order the types were added, so the first of two types with the same name wins.
  // On a miss the caller's pointer keeps its old value.
  bool GetLinkedType(const QXFixedString& name, QXScriptObjectTypeInfo::Pointer& type) override {
    for (const QXScriptObjectTypeInfo::Pointer& known : m_types) {
      if (known->GetName() == name) {
        type = known;
        return true;
      }
    }
    return false;
  }
  bool GetLinkedTypeByID(uint32_t, QXScriptObjectTypeInfo::Pointer&) override { return false; }
  bool GetTypeID(const QXFixedString&, uint32_t&) override { return false; }
  void GetRegisteredTypeNames(QXTArray<QXFixedString>&) override {}
  void GetLoadedTypeNames(QXTArray<QXFixedString>&) override {}
  bool GetAncestorTypeID(const QXFixedString&, uint32_t&) override { return false; }
  bool IsTypeValid(const QXFixedString&) override { return false; }
  bool RelinkType(const QXFixedString&) override { return false; }
  bool NewObjectWithProperties(const QXFixedString&, const QXScriptBoundScript::PropertyMap&, ObjectPointer&) override {
    return false;
  }
  bool NewObject(const QXFixedString&, ObjectPointer&) override { return false; }
  // The array pointer is not assigned, so a caller has to check the result before it uses the
  // pointer.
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
  // The callback is neither kept nor called, here and in the queueing calls below, so a test must
  // not wait for one.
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
  // There is no logger to be had from the machine; text meant for it arrives through PostMessage
  // or not at all.
  QXScript::ErrorLogger* GetErrorLogger() override { return nullptr; }
  // Null until SetHandlePolicy is called. Both getters give the same pointer, so code may use
  // either one.
  QXScript::IObjectHandlePolicy* GetHandlePolicy() override { return m_handlePolicy; }
  QXScript::IObjectHandlePolicy* GetHandlePolicyAgain() override { return m_handlePolicy; }
  QXScript::ObjectBindPolicy* GetBindPolicy() override { return nullptr; }
  QXScript::ObjectBindPolicy* GetBindPolicyAgain() override { return nullptr; }
  QXScript::ISavePatcherInterface* GetSavePatcher() override { return nullptr; }
  // The sink is not stored, so it receives no events and there is nothing for the unregister call
  // to undo.
  void RegisterForLogEvents(QXTEventSink<QXScript::LogEvent>*) override {}
  void UnregisterForLogEvents(QXTEventSink<QXScript::LogEvent>*) override {}
  void RegisterForStatsEvents(QXTEventSink<QXScript::StatsEvent>*) override {}
  void UnregisterForStatsEvents(QXTEventSink<QXScript::StatsEvent>*) override {}

 private:
  // Belongs to the test; null means that nobody wants to know about the destruction.
  bool* m_destroyed;
  // Holds counted pointers, so a type stays alive as long as the machine even when the test lets
  // go of its own.
  std::vector<QXScriptObjectTypeInfo::Pointer> m_types;
  // Not owned: the policy has to outlive each use made of it through the machine.
  QXScript::IObjectHandlePolicy* m_handlePolicy = nullptr;
  std::mutex m_messageMutex;
  std::vector<std::pair<std::string, uint32_t>> m_messages;
};
