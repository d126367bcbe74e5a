#pragma once
// Helpers of the script library's tests: an assertion handler that records
// the reports while it is installed, and a logger that keeps its messages.

#include <mutex>
#include <string>
#include <vector>

#include "QXCore/IAssertionHandler.h"
#include "QXScript/QXScriptErrorLogger.h"

class RecordingAssertions : public IAssertionHandler {
 public:
  RecordingAssertions() : m_previous(InstallAssertionHandler(this)) {}
  ~RecordingAssertions() override {
    RemoveAssertionHandler(this);
    if (m_previous != nullptr) InstallAssertionHandler(m_previous);
  }
  RecordingAssertions(const RecordingAssertions&) = delete;
  RecordingAssertions& operator=(const RecordingAssertions&) = delete;
  int ReportAssertion(const char*, int, const char* message) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.push_back(message != nullptr ? message : "");
    return 0;
  }
  std::vector<std::string> Messages() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
  }
  bool Saw(const std::string& message) {
    for (const std::string& seen : Messages())
      if (seen == message) return true;
    return false;
  }

 private:
  IAssertionHandler* m_previous;
  std::mutex m_mutex;
  std::vector<std::string> m_messages;
};

class TestLogger : public QXScript::ErrorLogger {
 public:
  std::vector<std::pair<std::string, uint32_t>> Posted() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_posted;
  }

 protected:
  void PostErrorImpl(const char* message, uint32_t severity) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_posted.emplace_back(message, severity);
  }

 private:
  std::mutex m_mutex;
  std::vector<std::pair<std::string, uint32_t>> m_posted;
};

#include <atomic>
#include <cstdio>

#include "QXScript/IObjectHandlePolicy.h"
#include "QXSystem/QXFixedString.h"

// A handle policy that counts its persist and release calls and describes a
// handle as "h:<hex>"; the empty handle is 0.
class CountingHandlePolicy : public QXScript::IObjectHandlePolicy {
 public:
  bool IsHandleOfType(uint32_t, QXScript::ObjectHandle) const override { return true; }
  bool IsHandleLoaded(QXScript::ObjectHandle) const override { return true; }
  QXScript::ObjectHandle GetEmptyHandle() const override { return 0; }
  QXScript::ObjectHandle GetHandleForObject(uint32_t, const void*) const override { return 0; }
  bool IsReferenceHandle(QXScript::ObjectHandle) const override { return false; }
  QXScript::ObjectHandle GetBaseObjectHandle(QXScript::ObjectHandle) const override { return 0; }
  QXScript::ObjectHandle GetSubstituteHandle(QXScript::ObjectHandle) const override { return 0; }
  void* GetObjectForHandle(uint32_t, QXScript::ObjectHandle) const override { return nullptr; }
  void PersistHandle(QXScript::ObjectHandle) override { ++m_persisted; }
  void ReleaseHandle(QXScript::ObjectHandle) override { ++m_released; }
  void DescribeHandle(QXScript::ObjectHandle handle, QXFixedString& text) const override {
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "h:%llx", static_cast<unsigned long long>(handle));
    text = buffer;
  }
  std::atomic<int> m_persisted{0};
  std::atomic<int> m_released{0};
};

#include "QXScript/QXScriptIVirtualMachine.h"

// A machine that does nothing: every query answers false or null, but for
// the handle policy it is given and the messages posted to it, which it keeps.
class StubMachine : public QXScriptIVirtualMachine {
 public:
  explicit StubMachine(QXScript::IObjectHandlePolicy* handlePolicy = nullptr) : m_handlePolicy(handlePolicy) {}
  void SetLoader(QXScript::ILoader*) override {}
  void TraceStackMessage(const char*, uint32_t, uint32_t) override {}
  void PostMessage(const char* text, uint32_t severity) override {
    std::lock_guard<std::mutex> lock(m_messageMutex);
    m_messages.emplace_back(text != nullptr ? text : "", severity);
  }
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
  QXScript::IObjectHandlePolicy* GetHandlePolicy() override { return m_handlePolicy; }
  QXScript::IObjectHandlePolicy* GetHandlePolicyAgain() override { return m_handlePolicy; }
  QXScript::ObjectBindPolicy* GetBindPolicy() override { return nullptr; }
  QXScript::ObjectBindPolicy* GetBindPolicyAgain() override { return nullptr; }
  QXScript::ISavePatcherInterface* GetSavePatcher() override { return nullptr; }
  void RegisterForLogEvents(QXTEventSink<QXScript::LogEvent>*) override {}
  void UnregisterForLogEvents(QXTEventSink<QXScript::LogEvent>*) override {}
  void RegisterForStatsEvents(QXTEventSink<QXScript::StatsEvent>*) override {}
  void UnregisterForStatsEvents(QXTEventSink<QXScript::StatsEvent>*) override {}

  std::vector<std::pair<std::string, uint32_t>> Messages() {
    std::lock_guard<std::mutex> lock(m_messageMutex);
    return m_messages;
  }

 private:
  QXScript::IObjectHandlePolicy* m_handlePolicy;
  std::mutex m_messageMutex;
  std::vector<std::pair<std::string, uint32_t>> m_messages;
};
