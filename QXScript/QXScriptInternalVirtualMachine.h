#pragma once
// QXScriptInternalVirtualMachine: the program's one script machine. It owns
// every known script type (loaded and linked on demand through its linker),
// the registered native type IDs, every script array it made and the script
// objects bound to object handles, and collects what nobody uses any more in
// time-sliced passes.
//
// It runs script code: stacks under growing IDs, calls and returns queued as
// messages (a pool of 1,024 nodes, then an overflow list), suspended stacks
// in two swapped pairs of rings and overflow lists, interpreter tasklets on
// the tasklet workers, and the update that freezes, thaws and works the
// queues and passes within its budget (Calls.cpp and Update.cpp units).
// Objects are made with their initial property values and OnInit, and
// properties, casts and events go through calls (Objects.cpp unit). Its
// whole running state is written to a save and read back (SaveTables.cpp):
// objects and arrays are named there by the 32-bit save ID each took when
// made; a save and a load hold the attached, stack and array locks together,
// in that order, and take the others one at a time.
//
// Threads: any thread may call in. Every table has its own recursive spin
// lock; two are held together as reset then attached, as attached then
// stack then call queue (events to every handle), and as queued-unbind then
// type or attached (a temporary object made and bound).
// A link runs wholly under the type lock. The update holds the freeze lock
// throughout; under it come the stack lock, then the suspend lock, then the
// call queue lock.

#include <cstdint>

#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTEventSource.h"
#include "QXCore/QXTPointerAndFlags.h"
#include "QXCore/QXTScatterTable.h"
#include "QXCore/QXTSmallSharedArray.h"
#include "QXScript/CallMessageQueue.h"
#include "QXScript/ICodeTaskletCalls.h"
#include "QXScript/IVMDumpInterface.h"
#include "QXScript/IVMObjectBindInterface.h"
#include "QXScript/IVMSaveLoadInterface.h"
#include "QXScript/QXScriptArray.h"
#include "QXScript/QXScriptIVirtualMachine.h"
#include "QXScript/QXScriptLinkerProcessor.h"
#include "QXScript/QXScriptObject.h"
#include "QXScript/QXScriptStack.h"
#include "QXScript/ScriptLoadTypeTable.h"
#include "QXScript/ScriptSaveTypeTable.h"
#include "QXScript/ScriptStringTableReader.h"
#include "QXScript/ScriptStringTableWriter.h"
#include "QXScript/SuspendRing.h"

class QXTaskletGroup;
class QXTaskletManager;

// Counted holds on script objects and arrays (their own counts).
struct QXScriptObjectRefCount {
  static void Acquire(QXScriptObject* object) { object->AddRef(); }
  static void Release(QXScriptObject* object) {
    if (object->Release() == 0) QXScriptObject::Destroy(object);
  }
};
struct QXScriptArrayRefCount {
  static void Acquire(QXScriptArray* array) { array->AddRef(); }
  static void Release(QXScriptArray* array) { array->Release(); }
};
using QXScriptObjectPointer = QXTSmartPointer<QXScriptObject, QXScriptObjectRefCount>;
using QXScriptArrayPointer = QXTSmartPointer<QXScriptArray, QXScriptArrayRefCount>;

class QXScriptInternalVirtualMachine : public QXScriptIVirtualMachine,
                                       public QXScript::IVMObjectBindInterface,
                                       public QXScript::IVMSaveLoadInterface,
                                       public QXScript::IVMDumpInterface,
                                       public QXScript::ICodeTaskletCalls {
 public:
  // One object bound to a handle: the object (one reference held) and, in
  // bit 0, whether it was bound conditionally.
  class BoundObjectEntry {
   public:
    BoundObjectEntry(QXScriptObject* object, bool conditional);
    BoundObjectEntry(const BoundObjectEntry& other);
    BoundObjectEntry& operator=(const BoundObjectEntry&) = delete;
    ~BoundObjectEntry();
    QXScriptObject* GetObject() const { return m_entry.GetPointer(); }
    bool IsConditional() const { return m_entry.GetFlag(); }

   private:
    QXTPointerAndFlags<QXScriptObject> m_entry;
  };
  using BoundObjects = QXTSmallSharedArray<BoundObjectEntry>;

  // The services are not owned and outlive the machine; the profiler may be null.
  QXScriptInternalVirtualMachine(QXScript::ErrorLogger* logger, QXScript::IMemoryPagePolicy* pagePolicy,
                                 QXScript::IObjectHandlePolicy* handlePolicy, QXScript::ObjectBindPolicy* bindPolicy,
                                 QXScript::IFreezeQuery* freezeQuery,
                                 QXScript::IStackCallbackSaveInterface* callbackSave,
                                 QXScript::IProfilePolicy* profiler, QXScript::ISavePatcherInterface* savePatcher);
  ~QXScriptInternalVirtualMachine() override;

  // Opens the machine's tasklet group; true once it is open (also when it already was).
  bool Initialize();
  bool IsInitialized() const { return m_initialized; }

  // The tasklet manager machines use from now on (null: the process's); the previous one.
  static QXTaskletManager* UseTaskletManager(QXTaskletManager* manager);
  // The manager machines use now.
  static QXTaskletManager* GetTaskletManager();

  // ---- the main interface ----
  void SetLoader(QXScript::ILoader* loader) override;
  void TraceStackMessage(const char* text, uint32_t stackID, uint32_t severity) override;
  void PostMessage(const char* text, uint32_t severity) override;
  void Update(float budgetMilliseconds) override;
  void WaitForTasklets(float milliseconds) override;
  void SetDrainSuspended(bool drain) override;
  bool IsFrozen() override;
  bool RegisterTypeID(uint32_t typeID, const QXFixedString& typeName) override;
  bool GetOrLoadType(const QXFixedString& name, QXScriptObjectTypeInfo::Pointer& type) override;
  bool GetOrLoadTypeByID(uint32_t typeID, QXScriptObjectTypeInfo::Pointer& type) override;
  bool GetLinkedType(const QXFixedString& name, QXScriptObjectTypeInfo::Pointer& type) override;
  bool GetLinkedTypeByID(uint32_t typeID, QXScriptObjectTypeInfo::Pointer& type) override;
  bool GetTypeID(const QXFixedString& name, uint32_t& typeID) override;
  void GetRegisteredTypeNames(QXTArray<QXFixedString>& names) override;
  void GetLoadedTypeNames(QXTArray<QXFixedString>& names) override;
  bool GetAncestorTypeID(const QXFixedString& name, uint32_t& typeID) override;
  bool IsTypeValid(const QXFixedString& name) override;
  bool RelinkType(const QXFixedString& name) override;
  bool NewObjectWithProperties(const QXFixedString& typeName, const QXScriptBoundScript::PropertyMap& values,
                               ObjectPointer& object) override;
  bool NewObject(const QXFixedString& typeName, ObjectPointer& object) override;
  bool NewArray(QXScriptVariable::TypeWord elementType, uint32_t size, QXScriptArray*& array) override;
  bool NewArrayOfClass(uint32_t elementKind, const QXFixedString& className, uint32_t size,
                       QXScriptArray*& array) override;
  bool BindNativeFunction(QXScript::ICallable* function) override;
  void SetFunctionCallableFromTasklets(const QXFixedString& typeName, const QXFixedString& stateName,
                                       const QXFixedString& functionName, bool callable) override;
  void SetFunctionCallableFromTasklets(const QXFixedString& typeName, const QXFixedString& functionName,
                                       bool callable) override;
  bool ForEachBoundObject(QXScript::ObjectHandle handle, QXScript::IForEachScriptObjectFunctor& functor) override;
  bool FindBoundObject(QXScript::ObjectHandle handle, const QXFixedString& typeName, ObjectPointer& object) override;
  void MoveBoundObjects(QXScript::ObjectHandle oldHandle, QXScript::ObjectHandle newHandle) override;
  void ResetBoundObjects(QXScript::ObjectHandle handle) override;
  bool CastObject(QXScriptObject* object, QXScriptObjectTypeInfo* type, ObjectPointer& cast) override;
  bool SetPropertyValue(QXScriptObject* object, const QXFixedString& propertyName,
                        const QXScriptVariable& value) override;
  bool GetPropertyValue(QXScriptObject* object, const QXFixedString& propertyName, Callback* callback) override;
  bool GetVariableValue(QXScriptObject* object, uint32_t variableIndex, QXScriptVariable& value) override;
  bool GetVariableValueByHandle(QXScript::ObjectHandle handle, const QXFixedString& typeName, uint32_t variableIndex,
                                QXScriptVariable& value) override;
  void SendEvent(QXScript::ObjectHandle handle, const QXFixedString& eventName, Arguments* arguments) override;
  void SendEventToAll(const QXFixedString& eventName, Arguments* arguments) override;
  bool QueueStaticCall(const QXFixedString& typeName, const QXFixedString& functionName, Arguments* arguments,
                       Callback* callback) override;
  bool QueueMethodCall(QXScriptObject* object, const QXFixedString& functionName, Arguments* arguments,
                       Callback* callback) override;
  bool QueueMethodCallByHandle(QXScript::ObjectHandle handle, const QXFixedString& typeName,
                               const QXFixedString& functionName, Arguments* arguments, Callback* callback) override;
  bool QueueMethodCallOnTemporary(QXScript::ObjectHandle handle, QXScriptBoundScript* boundScript,
                                  const QXFixedString& functionName, Arguments* arguments,
                                  Callback* callback) override;
  bool IsWaitingOnLatent(uint32_t stackID) override;
  void ReturnLatentResult(uint32_t stackID, const QXScriptVariable& value) override;
  QXScript::ErrorLogger* GetErrorLogger() override { return m_logger; }
  QXScript::IObjectHandlePolicy* GetHandlePolicy() override { return m_handlePolicy; }
  QXScript::IObjectHandlePolicy* GetHandlePolicyAgain() override { return m_handlePolicy; }
  QXScript::ObjectBindPolicy* GetBindPolicy() override { return m_bindPolicy; }
  QXScript::ObjectBindPolicy* GetBindPolicyAgain() override { return m_bindPolicy; }
  QXScript::ISavePatcherInterface* GetSavePatcher() override { return m_savePatcher; }
  void RegisterForLogEvents(QXTEventSink<QXScript::LogEvent>* sink) override;
  void UnregisterForLogEvents(QXTEventSink<QXScript::LogEvent>* sink) override;
  void RegisterForStatsEvents(QXTEventSink<QXScript::StatsEvent>* sink) override;
  void UnregisterForStatsEvents(QXTEventSink<QXScript::StatsEvent>* sink) override;

  // ---- binding objects to handles ----
  QXScript::ObjectHandle GetObjectHandle(QXScriptObject* object) override;
  bool CanBindToHandle(const QXFixedString& typeName, QXScript::ObjectHandle handle) override;
  void BindObject(QXScriptObject* object, QXScript::ObjectHandle handle, bool conditional) override;
  void MoveObject(QXScriptObject* object, QXScript::ObjectHandle handle, bool conditional) override;
  void DropHandleObjects(QXScript::ObjectHandle handle) override;
  void ReleaseHandleObjects(QXScript::ObjectHandle handle) override;
  void DetachHandleObjects(QXScript::ObjectHandle handle) override;
  void UnbindObject(QXScriptObject* object) override;
  bool ConstructObject(const QXFixedString& typeName, uint32_t pendingPropertyCount,
                       QXScriptObject*& object) override;
  bool ApplyInitialPropertyValues(QXScriptObject* object, const QXScriptBoundScript::PropertyMap& values,
                                  uint32_t extraCount) override;

  // ---- save and load ----
  bool SaveGame(QXStorage& storage, QXScript::IHandleReaderWriter& handles, bool forceTableRebuild) override;
  bool LoadGame(QXStorage& storage, QXScript::IHandleReaderWriter& handles, bool& saveInvalid,
                bool& allRestored) override;
  void WriteInvalidSaveMarker(QXStorage& storage) override;
  uint16_t GetLoadedSaveVersion() const override { return m_loadedSaveVersion; }
  void ReleaseSaveTables() override;
  void DropLoadMaps() override;
  // Lets every running tasklet stop at its next instruction and waits for
  // them, then drops every message, suspension, stack (frames unwound, object
  // locks let go), frozen stack, bound and detached object, queued reset,
  // array and queued unbind. Types, type IDs and natives stay; stack IDs
  // start at 0 again; the machine's freeze state stays.
  void ResetRuntimeState() override;
  uint32_t GetObjectSaveID(const QXScriptObject* object) const override;
  void NoOperation1() override {}
  bool FindLoadedObject(uint32_t savedID, QXScriptObject*& object) override;
  uint32_t GetArraySaveID(const QXScriptArray* array) const override;
  void NoOperation2() override {}
  bool FindLoadedArray(uint32_t savedID, QXScriptArray*& array) override;
  bool FindRunningStack(uint32_t stackID, QXScriptStack*& stack) override;
  QXScript::ScriptStringTableWriter* GetSaveStringTable() override { return &m_saveStrings; }
  QXScript::ScriptStringTableWriter* GetSaveStringTableAgain() override { return &m_saveStrings; }
  QXScript::ScriptStringTableReader* GetLoadStringTable() override { return &m_loadStrings; }
  QXScript::ScriptSaveTypeTable* GetSaveTypeTable() override { return &m_saveTypes; }
  QXScript::ScriptSaveTypeTable* GetSaveTypeTableAgain() override { return &m_saveTypes; }
  QXScript::ScriptLoadTypeTable* GetLoadTypeTable() override { return &m_loadTypes; }
  bool CreateCodeTasklet(QXScriptStack* stack, QXScript::CodeTasklet*& tasklet) override;

  // ---- dump ----
  // Only while frozen: the pending call of every queued or suspended stack
  // without frames, then every other stack, to the error logger.
  void DumpPendingStacks() override;

  // ---- the passes the update runs ----
  // Drops arrays only the machine holds, for at most budget milliseconds (0: one whole round).
  void CollectArrays(float budgetMilliseconds);
  // Drops detached objects nobody else holds, likewise.
  void CollectDetachedObjects(float budgetMilliseconds);
  // Gives queued objects their property values again, for at most budget milliseconds.
  void ResetQueuedObjects(float budgetMilliseconds);
  // Drops the types of unbound objects nobody uses any more.
  void ReleaseUnusedTypes();

  // ---- stacks ----
  // A new stack under the next stack ID, entered in the stack table; false
  // (stack empty) when a loaded stack holds that ID. The next ID skips the
  // taken ones, each with "warning: stack id %d already used - checking next one".
  bool CreateStack(uint32_t stackType, QXScript::IStackCallback* callback, QXScriptStack::Pointer& stack);
  // Drops the stack's entry; a second time posts "warning: stack id %d has
  // already been cleaned up - ignoring cleanup request".
  void CleanupStack(QXScriptStack* stack);
  uint32_t GetStackCount();

  // ---- call and return messages, suspended stacks ----
  // Queues a call of the stack for the update; the overflow list takes it
  // when the pool has no node, so it is never refused.
  bool QueueCallMessage(QXScriptStack* stack, QXScriptInternalIFuncCallQuery* query);
  // A queued static or method call of a found function: answered at once
  // without code, else a new stack with the call message; on failure the
  // error names the kind ("static", "member") and the type, and false.
  bool QueueFoundCall(uint32_t queryKind, QXScriptObjectTypeInfo* type, const QXFixedString& functionName,
                      const QXScriptVariable& self, const QXScript::CallablePointer& function, Arguments* arguments,
                      Callback* callback, const char* kindText, const char* typeText);
  // Queues a return of the stack for the update, likewise.
  void QueueReturnMessage(QXScriptStack* stack);
  // The next message: the queue first, then the overflow list from its end.
  bool PopCallMessage(QXScript::CallMessage& message);
  uint32_t GetPendingCallCount();
  // Parks the stack (with the call it waits to make, or none) in the incoming
  // pair: its ring, then its overflow list. Always true.
  bool SuspendStack(QXScriptStack* stack, QXScriptInternalIFuncCallQuery* query);
  // The incoming pair becomes the pair in process and the other way round.
  void SwapSuspendQueues();
  // The next parked stack of the pair in process: its ring, then its
  // overflow list from the end (from the start when fromStart).
  bool PopSuspendedStack(QXScript::SuspendedStackEntry& entry, bool fromStart);
  uint32_t GetIncomingSuspendedCount();

  // ---- calls and returns ----
  // Runs the call the query describes on the stack: 0 a frame was pushed
  // and this tasklet goes on with it, 1 done (the value in the stack's
  // return register), 2 the stack stops here. Every failure returns None
  // to the caller with a message carrying the stack's trace.
  uint32_t ProcessCall(QXScriptStack* stack, QXScriptInternalIFuncCallQuery* query, bool inTasklet);
  // Returns from the top frame (pop) or into it: true when this tasklet
  // may go on with the caller's frame.
  bool ProcessReturn(QXScriptStack* stack, bool pop, bool inTasklet);
  // Runs the stack's top frame on its tasklet (a new one, or its own again).
  bool StartScriptExecution(QXScriptStack* stack);
  // The stack stopped for a freeze: it is Frozen and heads the frozen list.
  void OnStackFrozen(QXScriptStack* stack);
  // A latent native's stack waits (state 3) in the latent table for ReturnLatentResult.
  void RegisterLatentWait(QXScriptStack* stack);
  uint32_t GetFrozenCount();
  // The arguments against the function's parameters; the texts collected
  // in buffer, each ending in a space. A None argument for an object
  // parameter becomes a None object of its type.
  static bool CheckArguments(const QXScript::ICallable& function, QXTArray<QXScriptVariable>& arguments, char* buffer,
                             uint32_t bufferSize);
  // The object lock passes from one object to another for the stack; taken
  // when this call locked or unlocked one. False when another stack (or the
  // reset list) holds the target.
  static bool TransferObjectLock(QXScriptObject* to, QXScriptObject* from, QXScriptStack* stack, bool& taken);
  // The function of the name in the state (then the empty state) on the
  // type or its nearest ancestor that has it.
  static bool FindFunction(QXScriptObjectTypeInfo* type, const QXFixedString& stateName,
                           const QXFixedString& functionName, QXScriptObjectTypeInfo::Pointer& owningType,
                           QXScript::CallablePointer& function);
  static bool FindProperty(QXScriptObjectTypeInfo* type, const QXFixedString& propertyName,
                           QXScriptObjectTypeInfo::Pointer& owningType, QXScriptPropertyTypeInfo& property);
  // The object's property of the name that may be set (or got), posting the
  // refusal when there is no object, no such property or the access forbids it.
  bool FindAccessibleProperty(QXScriptObject* object, const QXFixedString& propertyName, bool set,
                              QXScriptPropertyTypeInfo& property);

  // ---- objects ----
  // Queues the object's OnInit on an "Initialization Event" stack; without
  // code to run the object is initialised at once.
  void QueueOnInit(QXScriptObject* object);

  // ---- the update's phases ----
  // The frozen stack runs again; true when it is done with the frozen list.
  bool RestartFrozenStack(QXScriptStack* stack);
  // Every stack is frozen, suspended, waiting for a latent result or has a message waiting.
  bool AllStacksParked();

  // ---- what the interpreter asks ----
  uint32_t DispatchCall(QXScriptStack* stack, const QXScriptInternalIFuncCallQuery::Pointer& query) override;
  bool ReturnFromFrame(QXScriptStack* stack) override;
  void EndStackExecution(QXScriptStack* stack) override;
  void StackFroze(QXScriptStack* stack) override;

  // ---- what the passes and tests look at ----
  uint32_t GetArrayCount();
  uint32_t GetDetachedCount();
  uint32_t GetResetQueueCount();
  uint32_t GetTypeReleaseCount();
  uint32_t GetArraySweepCursor() const { return m_arraySweepCursor; }
  uint32_t GetObjectSweepCursor() const { return m_objectSweepCursor; }
  // A copy of the entries bound to the handle; false when it has none.
  bool GetBoundObjects(QXScript::ObjectHandle handle, BoundObjects& entries);
  // Keeps the object bound while useCount calls on it run (see UnbindObject).
  void QueueUnbind(QXScriptObject* object, uint32_t useCount);
  // The statistics last reported by the object pass.
  uint32_t GetDetachedStatistic() const { return m_statistics.m_detachedObjects; }

 private:
  struct QueuedUnbind {
    QXScriptObjectPointer m_object;
    uint32_t m_useCount = 0;
  };
  using TypeTable = QXScriptLinkerProcessor::TypeTable;

  QXScript::ObjectHandle GetEmptyHandle() const;
  // The object of the type bound to the handle, or a new one bound to it
  // when the type's ID fits the handle; false for the empty handle.
  bool FindOrMakeBoundObject(QXScript::ObjectHandle handle, QXScriptObjectTypeInfo* type, QXScriptObject*& object);
  // A property value as a script value of the property's type (objects: the
  // handle's object of that type); false for a value of no known kind.
  bool MakePropertyVariable(const QXScriptBoundScript::PropertyValue& source, QXScriptVariable::TypeWord propertyType,
                            QXScriptVariable& value);
  // True when the value has the type or both are objects (the value is then
  // cast to it, None when the cast finds nothing).
  bool CastToType(QXScriptVariable& value, QXScriptVariable::TypeWord type);
  // Queues the getter or setter call on a "Normal" stack; the failure is posted.
  bool QueuePropertyCall(bool getter, QXScriptObject* object, const QXFixedString& propertyName,
                         QXScript::IArgumentSource& arguments, Callback* callback);
  // GetOrLoadType with the type lock held.
  bool GetOrLoadTypeLocked(const QXFixedString& name, QXScriptObjectTypeInfo::Pointer& type);
  bool GetLinkedTypeLocked(const QXFixedString& name, QXScriptObjectTypeInfo::Pointer& type);
  // Whether the first type with an ID in the chain accepts the handle; false when no type has an ID.
  bool ChainFitsHandle(QXScriptObjectTypeInfo* type, QXScript::ObjectHandle handle, bool firstIDDecides);
  // Removes the object's first entry under the handle; the attached lock is held.
  bool RemoveEntryLocked(QXScriptObject* object, QXScript::ObjectHandle handle);
  // Clears the object references of every entry's object.
  static void ClearReferences(const BoundObjects& entries);
  void Shutdown();
  template <class List, class IsDead>
  void SweepList(List& list, uint32_t& cursor, float budgetMilliseconds, IsDead&& isDead);

  QXTEventSource<QXScript::StatsEvent> m_statisticsSource;
  QXScript::ErrorLogger* m_logger;
  QXScript::IMemoryPagePolicy* m_pagePolicy;
  QXScript::IObjectHandlePolicy* m_handlePolicy;
  QXScript::ObjectBindPolicy* m_bindPolicy;
  QXScript::IFreezeQuery* m_freezeQuery;
  QXScript::IStackCallbackSaveInterface* m_callbackSave;
  QXScript::IProfilePolicy* m_profiler;
  QXScript::ISavePatcherInterface* m_savePatcher;

  QXSpinLock m_typeLock;
  TypeTable m_types;
  QXScriptLinkerProcessor m_linker;
  QXTScatterTable<uint32_t, QXFixedString> m_idToName;
  QXTScatterTable<QXFixedString, uint32_t> m_nameToID;
  QXTArray<QXScriptObjectTypeInfo::Pointer> m_typeReleaseList;

  bool m_initialized = false;
  QXTaskletGroup* m_taskletGroup = nullptr;
  // The manager that made the group: its tasklets go there, and it ends the group.
  QXTaskletManager* m_groupManager = nullptr;

  QXSpinLock m_attachedLock;
  QXTScatterTable<QXScript::ObjectHandle, BoundObjects> m_attached;
  uint32_t m_objectSweepCursor = 0;
  QXTArray<QXScriptObjectPointer> m_detached;

  QXSpinLock m_arrayLock;
  uint32_t m_arraySweepCursor = 0;
  QXTArray<QXScriptArrayPointer> m_arrays;

  QXSpinLock m_resetLock;
  QXTArray<QXScriptObjectPointer> m_resetList;

  QXSpinLock m_loadMapLock;
  QXTScatterTable<uint32_t, QXScriptObject*> m_loadedObjects;
  QXTScatterTable<uint32_t, QXScriptArray*> m_loadedArrays;

  QXSpinLock m_queuedUnbindLock;
  QXTArray<QueuedUnbind> m_queuedUnbinds;

  uint16_t m_loadedSaveVersion = 0;
  QXScript::StatsEvent m_statistics;

  QXSpinLock m_stackLock;
  QXTScatterTable<uint32_t, QXScriptStack::Pointer> m_stacks;
  QXTScatterTable<uint32_t, QXScriptStack::Pointer> m_latentStacks;
  uint32_t m_nextStackID = 0;

  QXSpinLock m_callQueueLock;
  QXScript::CallMessageQueue m_callQueue;
  QXTArray<QXScript::CallMessage> m_callOverflow;
  uint32_t m_pendingCalls = 0;

  QXSpinLock m_suspendLock;
  QXScript::SuspendRing m_suspendRings[2];
  QXTArray<QXScript::SuspendedStackEntry> m_suspendOverflow[2];
  uint32_t m_incomingPair = 0;

  QXSpinLock m_freezeLock;
  QXScriptStack::Pointer m_frozenList;
  uint32_t m_frozenCount = 0;
  uint32_t m_freezeState = 0;  // 0 running, 1 freezing, 2 frozen
  bool m_drainSuspended = false;

  // ---- save tables (SaveTables.cpp) ----
  static constexpr uint16_t kSaveVersion = 4;
  void RebuildSaveTables();
  bool WriteObjectTable(QXStorage& storage, QXScript::IHandleReaderWriter& handles);
  bool WriteArrayTable(QXStorage& storage);
  bool WriteStackTable(QXStorage& storage);
  bool WriteObjects(QXStorage& storage);
  bool WriteArrays(QXStorage& storage);
  bool WriteStacks(QXStorage& storage);
  bool WriteMessages(QXStorage& storage);
  bool WriteSuspended(QXStorage& storage);
  bool WriteFrozenAndReset(QXStorage& storage);
  bool WriteQueuedUnbinds(QXStorage& storage);
  // The loads' state: what the object table took from the save, what the
  // objects noted, and the counts the tables gave.
  struct LoadState;
  bool LoadObjectTable(QXStorage& storage, QXScript::IHandleReaderWriter& handles, LoadState& load);
  bool LoadArrayTable(QXStorage& storage, LoadState& load);
  bool LoadStackTable(QXStorage& storage, LoadState& load);
  bool LoadObjects(QXStorage& storage, LoadState& load);
  bool LoadArrays(QXStorage& storage, LoadState& load);
  bool LoadStacks(QXStorage& storage, LoadState& load);
  bool LoadMessages(QXStorage& storage, LoadState& load);
  bool LoadSuspended(QXStorage& storage, LoadState& load);
  bool LoadFrozenAndReset(QXStorage& storage, LoadState& load);
  bool LoadQueuedUnbinds(QXStorage& storage, LoadState& load);
  // Drains the call messages the object table's binding queued: those for no
  // object or for an object the save restores go, with their stacks.
  void DropCallsOnRestoredObjects(LoadState& load);
  // Suspends again the waiting entries of the stacks the objects noted.
  void ResuspendNotedStacks(LoadState& load);
  // A detached object of the script, appended to the detached objects.
  bool CreateDetachedObject(const QXFixedString& scriptName, QXScriptObject*& object);
  // Posts the formatted text with the severity.
  void PostFormatted(uint32_t severity, const char* format, ...) __attribute__((format(printf, 3, 4)));

  QXScript::ScriptStringTableWriter m_saveStrings;
  QXScript::ScriptSaveTypeTable m_saveTypes;
  QXScript::ScriptStringTableReader m_loadStrings;
  QXScript::ScriptLoadTypeTable m_loadTypes;
  uint32_t m_savedAttachedCount = 0;
  uint32_t m_savedArrayCount = 0;

  void ProcessMessages(float budgetMilliseconds);
  void ProcessFrozenAndSuspended(float budgetMilliseconds);
  void SetStacksFreezeState(uint32_t freezeState, bool waitingOnly);
  // Has every tasklet of the machine's group stop at its next instruction and waits until all are retired.
  void StopRunningTasklets();
};
