/*
 * Declares the abstract operations on the script machine, together with the reference count its
 * holders share. A caller gets the machine from Create, then supplies a loader, registers types
 * and functions, makes or finds objects, and queues calls or sends events, with Update called to
 * give the machine its time. Failures come back as a bool with results in out parameters, while
 * results of queued calls are meant for a callback. Order matters when editing: operations are
 * virtual and keep the machine's slot order, so a new one belongs at the end.
 */
#pragma once
// QXScriptIVirtualMachine: how the rest of the program reaches the script
// machine: a counted, abstract interface whose operations are listed in the
// machine's slot order, and the factory that makes the machine. The machine
// itself (set-up, types and binding; calls and stacks; update and freezing;
// objects, properties and events) implements it and the factory makes it.
// Holders keep the machine through QXTSmartPointer; the count is
// interlocked.

#include <cstdint>

#include "QXCore/QXTArray.h"
#include "QXCore/QXTEventSink.h"
#include "QXScript/IObjectHandlePolicy.h"
#include "QXScript/QXScriptBoundScript.h"
#include "QXScript/QXScriptErrorLogger.h"
#include "QXScript/QXScriptObjectTypeInfo.h"
#include "QXScript/QXScriptVariable.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXTSmartPointer.h"

class QXScriptArray;
class QXScriptObject;

namespace QXScript {
// Declarations suffice for these because they appear here just as pointers or references. Types
// whose nested names are used, such as QXScriptBoundScript::PropertyMap, need their headers
// included above.
class ICallable;
class IArgumentSource;
class IFreezeQuery;
class ILoader;
class IMemoryPagePolicy;
class IProfilePolicy;
class ISavePatcherInterface;
class IStackCallback;
class IStackCallbackSaveInterface;
class IVMDumpInterface;
class IVMSaveLoadInterface;
class ObjectBindPolicy;

// Visited by ForEachBoundObject: answers 1 to go on.
class IForEachScriptObjectFunctor {
 public:
  // Virtual so that a functor can be deleted through this interface.
  virtual ~IForEachScriptObjectFunctor() = default;
  virtual uint32_t Visit(QXScriptObject* object, bool conditional) = 0;
};

// The machine's statistics: running and suspended stacks, queued calls, detached objects.
struct StatsEvent {
  // The counts default to zero, so an event that is filled in part still holds defined values.
  uint32_t m_runningStacks = 0;
  uint32_t m_suspendedStacks = 0;
  uint32_t m_queuedCalls = 0;
  uint32_t m_detachedObjects = 0;
};
}  // namespace QXScript

class QXScriptIVirtualMachine {
 public:
  using Pointer = QXTSmartPointer<QXScriptIVirtualMachine>;
  using ObjectPointer = QXScriptObject*;
  using Arguments = QXScript::IArgumentSource;
  using Callback = QXScript::IStackCallback;

  QXScriptIVirtualMachine() = default;
  // Copying is ruled out because the count belongs to one object; a copied count would stand for
  // holders the copy does not have.
  QXScriptIVirtualMachine(const QXScriptIVirtualMachine&) = delete;
  QXScriptIVirtualMachine& operator=(const QXScriptIVirtualMachine&) = delete;
  // Reports "Bad refcount" when references remain.
  virtual ~QXScriptIVirtualMachine();

  // Memory context of the machine's making.
  static constexpr int kMemoryContext = 20;
  // Makes the machine with its services (in memory context 20), releasing what machine held; false
  // (every out null) when its tasklet group cannot be opened.
  static bool Create(Pointer& machine, QXScript::IVMSaveLoadInterface*& saveLoad, QXScript::IVMDumpInterface*& dump,
                     QXScript::ErrorLogger* logger, QXScript::IMemoryPagePolicy* pagePolicy,
                     QXScript::IObjectHandlePolicy* handlePolicy, QXScript::ObjectBindPolicy* bindPolicy,
                     QXScript::IFreezeQuery* freezeQuery, QXScript::IStackCallbackSaveInterface* callbackSave,
                     QXScript::IProfilePolicy* profiler, QXScript::ISavePatcherInterface* savePatcher);

  // A plain pointer, so the signature transfers no ownership; see the implementation before
  // deciding who frees the loader.
  virtual void SetLoader(QXScript::ILoader* loader) = 0;
  // The stack is named by its number, not by a pointer, so a caller need not hold on to a stack
  // that may end.
  virtual void TraceStackMessage(const char* text, uint32_t stackID, uint32_t severity) = 0;
  virtual void PostMessage(const char* text, uint32_t severity) = 0;
  // Times in this interface are float milliseconds, so 0.5 means half a millisecond and one second
  // is 1000.
  virtual void Update(float budgetMilliseconds) = 0;
  virtual void WaitForTasklets(float milliseconds) = 0;
  virtual void SetDrainSuspended(bool drain) = 0;
  virtual bool IsFrozen() = 0;
  // Pairs a number with a type name; the lookups below come in two forms, one for each key.
  virtual bool RegisterTypeID(uint32_t typeID, const QXFixedString& typeName) = 0;
  // Test the returned bool before using type: the interface promises nothing about the out value
  // on false. The same goes for the other lookups here.
  virtual bool GetOrLoadType(const QXFixedString& name, QXScriptObjectTypeInfo::Pointer& type) = 0;
  virtual bool GetOrLoadTypeByID(uint32_t typeID, QXScriptObjectTypeInfo::Pointer& type) = 0;
  virtual bool GetLinkedType(const QXFixedString& name, QXScriptObjectTypeInfo::Pointer& type) = 0;
  virtual bool GetLinkedTypeByID(uint32_t typeID, QXScriptObjectTypeInfo::Pointer& type) = 0;
  virtual bool GetTypeID(const QXFixedString& name, uint32_t& typeID) = 0;
  virtual void GetRegisteredTypeNames(QXTArray<QXFixedString>& names) = 0;
  virtual bool GetAncestorTypeID(const QXFixedString& name, uint32_t& typeID) = 0;
  virtual bool IsTypeValid(const QXFixedString& name) = 0;
  virtual bool RelinkType(const QXFixedString& name) = 0;
  // The object comes back as a bare QXScriptObject pointer, unlike the machine's own Pointer, so
  // storing it takes no reference by itself.
  virtual bool NewObjectWithProperties(const QXFixedString& typeName, const QXScriptBoundScript::PropertyMap& values,
                                       ObjectPointer& object) = 0;
  virtual bool NewObject(const QXFixedString& typeName, ObjectPointer& object) = 0;
  virtual bool NewArray(QXScriptVariable::TypeWord elementType, uint32_t size, QXScriptArray*& array) = 0;
  // Takes the element's kind and class name apart, where NewArray expects a ready type word.
  virtual bool NewArrayOfClass(uint32_t elementKind, const QXFixedString& className, uint32_t size,
                               QXScriptArray*& array) = 0;
  virtual bool BindNativeFunction(QXScript::ICallable* function) = 0;
  // This overload names a state and the next one does not. A function may refuse the setting:
  // QXScriptInternalAutoPropFunction reports an assertion when asked for false and stays callable.
  virtual void SetFunctionCallableFromTasklets(const QXFixedString& typeName, const QXFixedString& stateName,
                                               const QXFixedString& functionName, bool callable) = 0;
  virtual void SetFunctionCallableFromTasklets(const QXFixedString& typeName, const QXFixedString& functionName,
                                               bool callable) = 0;
  // The functor's answer steers the walk, so it must return 1 from Visit for as long as it wants
  // further objects.
  virtual bool ForEachBoundObject(QXScript::ObjectHandle handle, QXScript::IForEachScriptObjectFunctor& functor) = 0;
  virtual bool FindBoundObject(QXScript::ObjectHandle handle, const QXFixedString& typeName,
                               ObjectPointer& object) = 0;
  // Both handles have the same type, so swapped arguments compile without complaint; the old
  // handle comes first.
  virtual void MoveBoundObjects(QXScript::ObjectHandle oldHandle, QXScript::ObjectHandle newHandle) = 0;
  virtual void ResetBoundObjects(QXScript::ObjectHandle handle) = 0;
  virtual bool CastObject(QXScriptObject* object, QXScriptObjectTypeInfo* type, ObjectPointer& cast) = 0;
  virtual bool SetPropertyValue(QXScriptObject* object, const QXFixedString& propertyName,
                                const QXScriptVariable& value) = 0;
  // There is no out value here, just the callback, so the bool cannot be taken for the property's
  // value. The variable getters below fill value directly instead.
  virtual bool GetPropertyValue(QXScriptObject* object, const QXFixedString& propertyName, Callback* callback) = 0;
  // Addresses a variable by index rather than by name; an auto-property reaches its variable the
  // same way, through its auto variable index.
  virtual bool GetVariableValue(QXScriptObject* object, uint32_t variableIndex, QXScriptVariable& value) = 0;
  virtual bool GetVariableValueByHandle(QXScript::ObjectHandle handle, const QXFixedString& typeName,
                                        uint32_t variableIndex, QXScriptVariable& value) = 0;
  // Returns nothing, so the sender does not learn whether any script handled the event. The queued
  // calls below at least answer with a bool.
  virtual void SendEvent(QXScript::ObjectHandle handle, const QXFixedString& eventName, Arguments* arguments) = 0;
  virtual void SendEventToAll(const QXFixedString& eventName, Arguments* arguments) = 0;
  // The bool tells about the request, not about the function's result, which has no out parameter
  // and can reach the caller only by way of callback.
  virtual bool QueueStaticCall(const QXFixedString& typeName, const QXFixedString& functionName, Arguments* arguments,
                               Callback* callback) = 0;
  virtual bool QueueMethodCall(QXScriptObject* object, const QXFixedString& functionName, Arguments* arguments,
                               Callback* callback) = 0;
  virtual bool QueueMethodCallByHandle(QXScript::ObjectHandle handle, const QXFixedString& typeName,
                                       const QXFixedString& functionName, Arguments* arguments,
                                       Callback* callback) = 0;
  virtual bool QueueMethodCallOnTemporary(QXScript::ObjectHandle handle, QXScriptBoundScript* boundScript,
                                          const QXFixedString& functionName, Arguments* arguments,
                                          Callback* callback) = 0;
  virtual bool IsWaitingOnLatent(uint32_t stackID) = 0;
  // The stack ID ties the value to the waiting call, so the caller must keep the ID until the
  // result is ready.
  virtual void ReturnLatentResult(uint32_t stackID, const QXScriptVariable& value) = 0;
  virtual QXScript::ErrorLogger* GetErrorLogger() = 0;
  virtual QXScript::IObjectHandlePolicy* GetHandlePolicy() = 0;
  // Has the same signature as the slot before it but takes a slot of its own. Removing it would
  // shift the operations that follow; the same holds for GetBindPolicyAgain.
  virtual QXScript::IObjectHandlePolicy* GetHandlePolicyAgain() = 0;
  virtual QXScript::ObjectBindPolicy* GetBindPolicy() = 0;
  virtual QXScript::ObjectBindPolicy* GetBindPolicyAgain() = 0;
  virtual QXScript::ISavePatcherInterface* GetSavePatcher() = 0;
  // PostError builds its LogEvent as a local variable, so a sink that wants to keep the message
  // must copy the text, not the pointer.
  virtual void RegisterForLogEvents(QXTEventSink<QXScript::LogEvent>* sink) = 0;
  virtual void UnregisterForLogEvents(QXTEventSink<QXScript::LogEvent>* sink) = 0;
  virtual void RegisterForStatsEvents(QXTEventSink<QXScript::StatsEvent>* sink) = 0;
  virtual void UnregisterForStatsEvents(QXTEventSink<QXScript::StatsEvent>* sink) = 0;
  // The editor's own operation, after the machine's slots: the names of the
  // types the machine holds (loaded or linked), in its table order.
  virtual void GetLoadedTypeNames(QXTArray<QXFixedString>& names) = 0;

  // Gives out the word itself so that holders can change it in place. Changes must be interlocked,
  // since a plain increment could lose one made by another thread.
  uint32_t* GetRefCountWord() { return &m_refCount; }
  // Another thread may change the count right after the load, so the value suits checks such as
  // the destructor's but not a decision to delete.
  uint32_t GetRefCount() const { return __atomic_load_n(&m_refCount, __ATOMIC_SEQ_CST); }

 private:
  // Starts at zero, so a new machine has no holder until a Pointer takes it, as Create does after
  // a successful Initialize.
  uint32_t m_refCount = 0;
};
