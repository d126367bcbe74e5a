/*
 * Keeps the runtime state of running scripts: their types, arrays, objects bound to handles, and
 * the queues that later passes work off. Types are found by name or ID and linked on demand.
 * Binding files an object in m_attached under its handle; unbinding moves it to m_detached, where
 * CollectDetachedObjects decides whether it stays. The collecting and resetting passes take a time
 * budget, so their work can be spread over several calls. Separate locks guard the types, the
 * arrays, the bound and detached objects, and the reset list; methods whose names end in Locked
 * expect the caller to hold the lock.
 */
#include "QXScript/QXScriptInternalVirtualMachine.h"

#include <atomic>
#include <cstdio>

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXPerformanceCounter.h"
#include "QXCore/QXTaskletManager.h"
#include "QXScript/ObjectBindPolicy.h"
#include "QXSystem/QXStorage.h"

namespace {

constexpr const char* kMachineFile = "QXScript\\QXScriptInternalVirtualMachine";
// Memory contexts of the machine's work.
constexpr int kMachineTaskletContext = 21;
constexpr int kMachineObjectContext = 22;
constexpr int kMachineNativeContext = 23;
constexpr int kMachineBindContext = 24;

// An override for the process-wide tasklet manager; while it is null, the singleton is used.
std::atomic<QXTaskletManager*> g_machineTaskletManager{nullptr};

QXTaskletManager* GetMachineTaskletManager() {
  QXTaskletManager* manager = g_machineTaskletManager.load();
  return manager != nullptr ? manager : QXTaskletManager::GetSingleton();
}

const char* MachineText(const QXFixedString& text) { return text.c_str() != nullptr ? text.c_str() : ""; }

// The element type of an array whose type word is given: the array flag removed.
QXScriptVariable::TypeWord ArrayElementTypeOf(QXScriptVariable::TypeWord type) {
  // From kFirstTypeInfo upwards the array flag is bit 0 of the word, so clearing that bit leaves
  // the element's type word; a word without the flag passes unchanged.
  if (type >= QXScriptVariable::kFirstTypeInfo) return type & ~QXScriptVariable::TypeWord(1);
  // The array kinds from kObjectArray to kBoolArray lie 10 above their element kinds, in the same
  // order, so one subtraction maps the whole range.
  if (type >= QXScriptVariable::kObjectArray && type <= QXScriptVariable::kBoolArray) return type - 10;
  return type;
}

// Ticks of the performance counter a budget in milliseconds allows.
uint64_t MachineBudgetTicks(float budgetMilliseconds) {
  // Multiplies as double before the cast, so fractions of a millisecond count: 0.5 ms at 10,000
  // ticks per millisecond allows 5,000 ticks.
  return uint64_t(double(budgetMilliseconds) * double(GetPerformanceTicksPerMillisecond()));
}

}  // namespace

// ---- bound-object entries ----

QXScriptInternalVirtualMachine::BoundObjectEntry::BoundObjectEntry(QXScriptObject* object, bool conditional)
    : m_entry(object, conditional) {
  // An entry owns one reference to its object. The copy constructor adds another, so copying a
  // list of entries keeps its objects alive for as long as the copy exists.
  if (GetObject() != nullptr) GetObject()->AddRef();
}

QXScriptInternalVirtualMachine::BoundObjectEntry::BoundObjectEntry(const BoundObjectEntry& other)
    : m_entry(other.m_entry) {
  if (GetObject() != nullptr) GetObject()->AddRef();
}

QXScriptInternalVirtualMachine::BoundObjectEntry::~BoundObjectEntry() {
  QXScriptObject* object = GetObject();
  // The entry may be the last holder, in which case dropping it destroys the object. Code that
  // removes an entry and still needs the object must hold a reference of its own.
  if (object != nullptr && object->Release() == 0) QXScriptObject::Destroy(object);
}

// ---- life ----

QXScriptInternalVirtualMachine::QXScriptInternalVirtualMachine(
    QXScript::ErrorLogger* logger, QXScript::IMemoryPagePolicy* pagePolicy, QXScript::IObjectHandlePolicy* handlePolicy,
    QXScript::ObjectBindPolicy* bindPolicy, QXScript::IFreezeQuery* freezeQuery,
    QXScript::IStackCallbackSaveInterface* callbackSave, QXScript::IProfilePolicy* profiler,
    QXScript::ISavePatcherInterface* savePatcher)
    : m_logger(logger),
      m_pagePolicy(pagePolicy),
      m_handlePolicy(handlePolicy),
      m_bindPolicy(bindPolicy),
      m_freezeQuery(freezeQuery),
      m_callbackSave(callbackSave),
      m_profiler(profiler),
      m_savePatcher(savePatcher),
      m_linker(logger, m_types) {
  m_linker.SetOwner(this);
  if (m_bindPolicy != nullptr) m_bindPolicy->AttachMachine(this, this);
}

QXScriptInternalVirtualMachine::~QXScriptInternalVirtualMachine() {
  Shutdown();
  // Shutdown returns early on a machine that was never initialized, so the policy is detached here
  // as well. The comparison leaves a policy alone that has since been attached to another machine.
  if (m_bindPolicy != nullptr && m_bindPolicy->GetMachine() == this) m_bindPolicy->AttachMachine(nullptr, nullptr);
  m_linker.SetOwner(nullptr);
  // The containers of objects and arrays are emptied before m_typeReleaseList and m_types, so the
  // type table still holds its types while the objects go.
  m_loadedObjects.Clear();
  m_loadedArrays.Clear();
  m_queuedUnbinds.Clear(true);
  m_resetList.Clear(true);
  m_arrays.Clear(true);
  m_detached.Clear(true);
  m_attached.Clear();
  m_typeReleaseList.Clear(true);
  m_types.Clear();
  m_idToName.Clear();
  m_nameToID.Clear();
}

QXTaskletManager* QXScriptInternalVirtualMachine::GetTaskletManager() { return GetMachineTaskletManager(); }

// Returns the previous override so that a caller can put it back later; passing null returns to
// the singleton.
QXTaskletManager* QXScriptInternalVirtualMachine::UseTaskletManager(QXTaskletManager* manager) {
  return g_machineTaskletManager.exchange(manager);
}

// Opens the machine's tasklet group once; a repeated call just answers true. If the group can be
// created but not begun, it is destroyed again and the machine stays uninitialized, so a later
// call can try anew.
bool QXScriptInternalVirtualMachine::Initialize() {
  MemoryContextTracker context(kMachineTaskletContext, true, __FILE__, __LINE__);
  if (!m_initialized) {
    QXTaskletManager* manager = GetMachineTaskletManager();
    if (manager != nullptr && manager->CreateTaskletGroup(&m_taskletGroup)) {
      if (manager->BeginTaskletGroup(m_taskletGroup)) {
        // Remembered because UseTaskletManager may change the current manager in the meantime;
        // Shutdown has to end the group on the manager that created it.
        m_groupManager = manager;
        m_initialized = true;
      } else {
        manager->DestroyTaskletGroup(&m_taskletGroup, false);
      }
    }
  }
  return m_initialized;
}

void QXScriptInternalVirtualMachine::Shutdown() {
  if (!m_initialized) return;
  // Runtime state is reset first, while the group, the bind policy and the linker's owner are
  // still in place. The retired tasklets are released last, after the group has been ended and
  // destroyed.
  ResetRuntimeState();
  if (m_bindPolicy != nullptr) m_bindPolicy->AttachMachine(nullptr, nullptr);
  m_linker.SetOwner(nullptr);
  MemoryContextTracker context(kMachineTaskletContext, true, __FILE__, __LINE__);
  QXTaskletManager* manager = m_groupManager;
  if (manager != nullptr) {
    manager->EndTaskletGroup(m_taskletGroup);
    manager->DestroyTaskletGroup(&m_taskletGroup, true);
  }
  m_taskletGroup = nullptr;
  m_groupManager = nullptr;
  m_initialized = false;
  // Every tasklet of the group is retired now.
  QXScriptStack::ReleaseRetiredTasklets();
}

// ---- messages and events ----

void QXScriptInternalVirtualMachine::SetLoader(QXScript::ILoader* loader) {
  QXSpinLockGuard guard(&m_typeLock);
  m_linker.SetLoader(loader);
}

// Without a logger the message is dropped. Otherwise the logger formats the text into a local
// buffer of 1,024 bytes and then posts the result.
void QXScriptInternalVirtualMachine::PostMessage(const char* text, uint32_t severity) {
  if (m_logger == nullptr) return;
  char formatted[1024];
  m_logger->FormatError(text, severity, formatted, sizeof(formatted));
  m_logger->PostError(formatted, severity);
}

void QXScriptInternalVirtualMachine::RegisterForLogEvents(QXTEventSink<QXScript::LogEvent>* sink) {
  if (m_logger != nullptr) m_logger->AddEventSink(sink);
}
void QXScriptInternalVirtualMachine::UnregisterForLogEvents(QXTEventSink<QXScript::LogEvent>* sink) {
  if (m_logger != nullptr) m_logger->UnregisterSink(sink);
}
// Statistics events come from the machine's own source, whereas log events are registered with the
// logger and need one to be present.
void QXScriptInternalVirtualMachine::RegisterForStatsEvents(QXTEventSink<QXScript::StatsEvent>* sink) {
  m_statisticsSource.AddEventSink(sink);
}
void QXScriptInternalVirtualMachine::UnregisterForStatsEvents(QXTEventSink<QXScript::StatsEvent>* sink) {
  m_statisticsSource.UnregisterSink(sink);
}

bool QXScriptInternalVirtualMachine::FindLoadedObject(uint32_t savedID, QXScriptObject*& object) {
  QXSpinLockGuard guard(&m_loadMapLock);
  // Cleared before the lookup so that a miss leaves null and not the caller's old pointer.
  object = nullptr;
  return m_loadedObjects.Lookup(savedID, object);
}

bool QXScriptInternalVirtualMachine::FindLoadedArray(uint32_t savedID, QXScriptArray*& array) {
  QXSpinLockGuard guard(&m_loadMapLock);
  array = nullptr;
  return m_loadedArrays.Lookup(savedID, array);
}

void QXScriptInternalVirtualMachine::DropLoadMaps() {
  {
    // The inner scope gives up this lock before CollectArrays takes m_arrayLock, so the two are
    // not held together. The maps go first, then the arrays get a sweep without a time limit.
    QXSpinLockGuard guard(&m_loadMapLock);
    m_loadedObjects.Clear();
    m_loadedArrays.Clear();
  }
  CollectArrays(0.0f);
}

// ---- types ----

bool QXScriptInternalVirtualMachine::RegisterTypeID(uint32_t typeID, const QXFixedString& typeName) {
  QXSpinLockGuard guard(&m_typeLock);
  // Keeps names and IDs one to one: if either is already taken, neither map is changed and the
  // answer is false.
  if (m_nameToID.ContainsKey(typeName) || m_idToName.ContainsKey(typeID)) return false;
  m_nameToID.Insert(typeName, typeID);
  m_idToName.Insert(typeID, typeName);
  return true;
}

// Expects m_typeLock to be held. A type already in the table is accepted when it answers IsLinked;
// otherwise the linker runs, and the result counts only if its state is kLinkedValid. On failure
// the caller's pointer is left empty.
bool QXScriptInternalVirtualMachine::GetOrLoadTypeLocked(const QXFixedString& name,
                                                         QXScriptObjectTypeInfo::Pointer& type) {
  type.Release();
  QXScriptObjectTypeInfo::Pointer found;
  if (m_types.GetAt(name, found) && found && found->IsLinked()) {
    type = found;
    return true;
  }
  m_linker.SetRelink(false);
  if (m_linker.Link(name)) {
    // Link reports only success or failure, so the type is read from the table again; the pointer
    // from before the link may be empty or stand for a different object.
    found.Release();
    m_types.GetAt(name, found);
    QX_ASSERT_FILE(kMachineFile, bool(found), "Null pointer");
    if (found && found->GetLinkState() == QXScriptObjectTypeInfo::kLinkedValid) {
      type = found;
      return true;
    }
  }
  type.Release();
  return false;
}

bool QXScriptInternalVirtualMachine::GetOrLoadType(const QXFixedString& name, QXScriptObjectTypeInfo::Pointer& type) {
  QXSpinLockGuard guard(&m_typeLock);
  return GetOrLoadTypeLocked(name, type);
}

bool QXScriptInternalVirtualMachine::GetOrLoadTypeByID(uint32_t typeID, QXScriptObjectTypeInfo::Pointer& type) {
  type.Release();
  QXSpinLockGuard guard(&m_typeLock);
  QXFixedString name;
  if (!m_idToName.Lookup(typeID, name)) return false;
  return GetOrLoadTypeLocked(name, type);
}

// Unlike GetOrLoadTypeLocked this never starts a link, so a type that is absent or not validly
// linked gives false and an empty pointer. It too expects m_typeLock to be held.
bool QXScriptInternalVirtualMachine::GetLinkedTypeLocked(const QXFixedString& name,
                                                         QXScriptObjectTypeInfo::Pointer& type) {
  QXScriptObjectTypeInfo::Pointer found;
  if (m_types.GetAt(name, found) && found && found->GetLinkState() == QXScriptObjectTypeInfo::kLinkedValid) {
    type = found;
    return true;
  }
  type.Release();
  return false;
}

bool QXScriptInternalVirtualMachine::GetLinkedType(const QXFixedString& name, QXScriptObjectTypeInfo::Pointer& type) {
  QXSpinLockGuard guard(&m_typeLock);
  return GetLinkedTypeLocked(name, type);
}

bool QXScriptInternalVirtualMachine::GetLinkedTypeByID(uint32_t typeID, QXScriptObjectTypeInfo::Pointer& type) {
  QXSpinLockGuard guard(&m_typeLock);
  QXFixedString name;
  if (!m_idToName.Lookup(typeID, name)) {
    type.Release();
    return false;
  }
  return GetLinkedTypeLocked(name, type);
}

bool QXScriptInternalVirtualMachine::GetTypeID(const QXFixedString& name, uint32_t& typeID) {
  QXSpinLockGuard guard(&m_typeLock);
  return m_nameToID.Lookup(name, typeID);
}

void QXScriptInternalVirtualMachine::GetRegisteredTypeNames(QXTArray<QXFixedString>& names) {
  QXSpinLockGuard guard(&m_typeLock);
  names.Clear(true);
  names.SetAllocSize(m_nameToID.GetCount());
  for (auto it = m_nameToID.Begin(); !it.IsEnd(); it.Next()) names.Add(*it.GetKey());
}

void QXScriptInternalVirtualMachine::GetLoadedTypeNames(QXTArray<QXFixedString>& names) {
  QXSpinLockGuard guard(&m_typeLock);
  names.Clear(true);
  names.SetAllocSize(m_types.GetCount());
  for (auto it = m_types.Begin(); !it.IsEnd(); it.Next()) names.Add(*it.GetKey());
}

// Finds the nearest ancestor with a registered ID, loading the type if needed. The search starts
// at the parent, so the type's own ID is not considered: if the parent has no ID and the
// grandparent has 7, the answer is 7.
bool QXScriptInternalVirtualMachine::GetAncestorTypeID(const QXFixedString& name, uint32_t& typeID) {
  QXSpinLockGuard guard(&m_typeLock);
  QXScriptObjectTypeInfo::Pointer type;
  if (!GetOrLoadTypeLocked(name, type)) return false;
  for (QXScriptObjectTypeInfo* ancestor = type->GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent()) {
    if (m_nameToID.Lookup(ancestor->GetName(), typeID)) return true;
  }
  return false;
}

bool QXScriptInternalVirtualMachine::IsTypeValid(const QXFixedString& name) {
  // The state is read under the lock too: a relink on another thread changes it.
  QXSpinLockGuard guard(&m_typeLock);
  QXScriptObjectTypeInfo::Pointer type;
  return GetOrLoadTypeLocked(name, type) && type->GetLinkState() == QXScriptObjectTypeInfo::kLinkedValid;
}

bool QXScriptInternalVirtualMachine::RelinkType(const QXFixedString& name) {
  QXSpinLockGuard guard(&m_typeLock);
  // The relink flag belongs to the shared linker, so it is set and cleared under one hold of the
  // lock; left on, it would also apply to links started by others. The answer is taken from the
  // type's state in the table and not from Link's result.
  m_linker.SetRelink(true);
  m_linker.Link(name);
  m_linker.SetRelink(false);
  QXScriptObjectTypeInfo::Pointer type;
  return m_types.GetAt(name, type) && type && type->GetLinkState() == QXScriptObjectTypeInfo::kLinkedValid;
}

bool QXScriptInternalVirtualMachine::BindNativeFunction(QXScript::ICallable* function) {
  // Holds the function for the whole call, which also keeps typeName valid, as that is a reference
  // obtained from it.
  QXScript::CallablePointer held(function);
  if (!held) return false;
  MemoryContextTracker context(kMachineNativeContext, true, __FILE__, __LINE__);
  QXSpinLockGuard guard(&m_typeLock);
  const QXFixedString& typeName = held->GetOwningTypeName();
  QXScriptObjectTypeInfo::Pointer type;
  if (!m_types.GetAt(typeName, type) || !type) {
    // Native functions may arrive before their type has been linked, so a new type under that name
    // is entered in the table to receive them. GetOrLoadTypeLocked finds the same entry later and
    // runs the linker if it is not linked yet.
    type = new QXScriptObjectTypeInfo(typeName);
    m_types.Insert(typeName, type);
  }
  return type->BindNativeFunction(held.Get(), m_logger);
}

// Works only on types already in the table and loads nothing. A missing type or function is
// reported as an error and changes nothing.
void QXScriptInternalVirtualMachine::SetFunctionCallableFromTasklets(const QXFixedString& typeName,
                                                                     const QXFixedString& stateName,
                                                                     const QXFixedString& functionName,
                                                                     bool callable) {
  const bool emptyState = stateName.GetLength() == 0;
  char text[1024];
  QXSpinLockGuard guard(&m_typeLock);
  QXScriptObjectTypeInfo::Pointer type;
  if (!m_types.GetAt(typeName, type) || !type) {
    if (emptyState) {
      snprintf(text, sizeof(text),
               "Type %s does not exist. Function %s in the empty state will not be flagged as callable from tasklets.",
               MachineText(typeName), MachineText(functionName));
    } else {
      snprintf(text, sizeof(text),
               "Type %s does not exist. Function %s in state %s will not be flagged as callable from tasklets.",
               MachineText(typeName), MachineText(functionName), MachineText(stateName));
    }
    PostMessage(text, QXScript::kSeverityError);
    return;
  }
  QXScript::CallablePointer function;
  // Static functions are tried only when no state is named. If none matches, the member functions
  // are searched, in the empty state or in the named one.
  bool found = emptyState && type->GetStaticFunction(functionName, function, false);
  if (!found) found = type->GetMemberFunction(emptyState ? QXFixedString() : stateName, functionName, function, false);
  if (found && function) {
    function->SetCallableFromTasklets(callable);
    return;
  }
  if (emptyState) {
    snprintf(text, sizeof(text),
             "Function %s in the empty state on type %s does not exist. Function will not be flagged as callable from "
             "tasklets.",
             MachineText(functionName), MachineText(typeName));
  } else {
    snprintf(text, sizeof(text),
             "Function %s in state %s on type %s does not exist. Function will not be flagged as callable from "
             "tasklets.",
             MachineText(functionName), MachineText(stateName), MachineText(typeName));
  }
  PostMessage(text, QXScript::kSeverityError);
}

void QXScriptInternalVirtualMachine::SetFunctionCallableFromTasklets(const QXFixedString& typeName,
                                                                     const QXFixedString& functionName,
                                                                     bool callable) {
  SetFunctionCallableFromTasklets(typeName, QXFixedString(), functionName, callable);
}

// ---- arrays ----

bool QXScriptInternalVirtualMachine::NewArray(QXScriptVariable::TypeWord elementType, uint32_t size,
                                              QXScriptArray*& array) {
  // Accepts an element type or the type of an array of it; both give the same element type.
  const QXScriptVariable::TypeWord element = ArrayElementTypeOf(elementType);
  QXSpinLockGuard guard(&m_arrayLock);
  MemoryContextTracker context(kMachineObjectContext, true, __FILE__, __LINE__);
  // The argument goes in and out: an array passed in loses one reference before it is replaced, so
  // it has to be null or a reference the caller owns. If creation fails, the caller is left with
  // null.
  if (array != nullptr) array->Release();
  array = QXScriptArray::Create(element, size);
  if (array == nullptr) return false;
  // The list holds one reference and the AddRef below gives the caller another. CollectArrays
  // relies on this: a count of 1 means that only the list is left.
  m_arrays.Add(QXScriptArrayPointer(array));
  array->AddRef();
  return true;
}

bool QXScriptInternalVirtualMachine::NewArrayOfClass(uint32_t elementKind, const QXFixedString& className,
                                                     uint32_t size, QXScriptArray*& array) {
  QXScriptVariable::TypeWord element = elementKind;
  // Only object arrays need the class, whose type then becomes the element type; for other kinds
  // the name is ignored. If the class cannot be loaded, the caller's array is left as it was.
  if (elementKind == QXScriptVariable::kObject) {
    QXScriptObjectTypeInfo::Pointer type;
    if (!GetOrLoadType(className, type)) return false;
    element = QXScriptVariable::MakeTypeWord(type.Get(), false);
  }
  return NewArray(element, size, array);
}

// ---- binding ----

QXScript::ObjectHandle QXScriptInternalVirtualMachine::GetEmptyHandle() const {
  return m_handlePolicy != nullptr ? m_handlePolicy->GetEmptyHandle() : 0;
}

QXScript::ObjectHandle QXScriptInternalVirtualMachine::GetObjectHandle(QXScriptObject* object) {
  return object != nullptr ? object->GetHandle() : GetEmptyHandle();
}

// Walks from the type up to its root and skips types without a registered ID. With firstIDDecides
// the first ID found settles the answer; without it one fitting ID anywhere in the chain is
// enough. If a type's ID does not fit but its parent's does, the first way gives false and the
// second true. CanBindToHandle asks the first way, BindObject the second. Without a handle policy
// nothing fits.
bool QXScriptInternalVirtualMachine::ChainFitsHandle(QXScriptObjectTypeInfo* type, QXScript::ObjectHandle handle,
                                                     bool firstIDDecides) {
  for (QXScriptObjectTypeInfo* link = type; link != nullptr; link = link->GetParent()) {
    uint32_t typeID = 0;
    if (!GetTypeID(link->GetName(), typeID)) continue;
    const bool fits = m_handlePolicy != nullptr && m_handlePolicy->IsHandleOfType(typeID, handle);
    if (fits || firstIDDecides) return fits;
  }
  return false;
}

bool QXScriptInternalVirtualMachine::CanBindToHandle(const QXFixedString& typeName, QXScript::ObjectHandle handle) {
  // The empty handle is accepted before the type is even looked up, so an unknown type name passes
  // here too.
  if (handle == GetEmptyHandle()) return true;
  QXScriptObjectTypeInfo::Pointer type;
  if (!GetOrLoadType(typeName, type)) return false;
  return ChainFitsHandle(type.Get(), handle, true);
}

void QXScriptInternalVirtualMachine::BindObject(QXScriptObject* object, QXScript::ObjectHandle handle,
                                                bool conditional) {
  if (object == nullptr) return;
  MemoryContextTracker context(kMachineBindContext, true, __FILE__, __LINE__);
  MoveObject(object, handle, conditional);
  if (!ChainFitsHandle(object->GetType(), handle, false)) object->SetHandle(GetEmptyHandle());
}

// Expects m_attachedLock to be held. Taking out the entry drops its reference, so callers hold one
// of their own: MoveObject through its new entry, UnbindObject through a pointer.
bool QXScriptInternalVirtualMachine::RemoveEntryLocked(QXScriptObject* object, QXScript::ObjectHandle handle) {
  BoundObjects* entries = m_attached.GetValuePointer(handle);
  if (entries == nullptr) return false;
  const uint32_t index =
      entries->FindIf([object](const BoundObjectEntry& entry) { return entry.GetObject() == object; });
  if (index == BoundObjects::kInvalidIndex) return false;
  entries->RemoveAt(index);
  // A handle without entries is taken out of the map, so a handle that is present has at least one
  // entry.
  if (entries->IsEmpty()) m_attached.Remove(handle);
  return true;
}

void QXScriptInternalVirtualMachine::MoveObject(QXScriptObject* object, QXScript::ObjectHandle handle,
                                                bool conditional) {
  if (object == nullptr) return;
  MemoryContextTracker context(kMachineBindContext, true, __FILE__, __LINE__);
  QXSpinLockGuard guard(&m_attachedLock);
  // The entry holds a reference, so the object outlives its removal from the old handle.
  BoundObjectEntry entry(object, conditional);
  RemoveEntryLocked(object, object->GetHandle());
  // Looked up only after the removal, which may have erased the list of this very handle. Binding
  // an object again to its current handle therefore works and takes over the new conditional flag.
  BoundObjects* entries = m_attached.GetValuePointer(handle);
  if (entries != nullptr) {
    entries->Add(entry);
  } else {
    BoundObjects added;
    added.Add(entry);
    m_attached.Insert(handle, added);
  }
  object->SetHandle(handle);
}

void QXScriptInternalVirtualMachine::ClearReferences(const BoundObjects& entries) {
  for (uint32_t i = 0; i < entries.GetSize(); ++i) {
    if (QXScriptObject* object = entries[i].GetObject()) object->ClearObjectReferences();
  }
}

void QXScriptInternalVirtualMachine::DropHandleObjects(QXScript::ObjectHandle handle) {
  MemoryContextTracker context(kMachineBindContext, true, __FILE__, __LINE__);
  QXSpinLockGuard guard(&m_attachedLock);
  BoundObjects removed;
  if (!m_attached.Remove(handle, removed)) return;
  // The handle's entries are already out of the map here. The local list still holds the objects
  // while their references are cleared, and lets go of them on return.
  ClearReferences(removed);
}

void QXScriptInternalVirtualMachine::ReleaseHandleObjects(QXScript::ObjectHandle handle) {
  QXSpinLockGuard guard(&m_attachedLock);
  BoundObjects* entries = m_attached.GetValuePointer(handle);
  if (entries == nullptr) return;
  MemoryContextTracker context(kMachineBindContext, true, __FILE__, __LINE__);
  // Entries that are not conditional are gathered in a new list, so nothing is removed from the
  // one being walked. With a conditional, an unconditional and another conditional entry, one is
  // kept and two objects have their references cleared.
  BoundObjects kept;
  for (uint32_t i = 0; i < entries->GetSize(); ++i) {
    const BoundObjectEntry& entry = (*entries)[i];
    if (!entry.IsConditional()) {
      kept.Add(entry);
    } else if (QXScriptObject* object = entry.GetObject()) {
      object->ClearObjectReferences();
    }
  }
  if (kept.IsEmpty()) {
    m_attached.Remove(handle);
  } else {
    *entries = kept;
  }
}

void QXScriptInternalVirtualMachine::DetachHandleObjects(QXScript::ObjectHandle handle) {
  MemoryContextTracker context(kMachineObjectContext, true, __FILE__, __LINE__);
  QXSpinLockGuard guard(&m_attachedLock);
  BoundObjects removed;
  // An object whose only reference is the removed entry is destroyed together with this list on
  // return; one with further holders moves to m_detached with the empty handle.
  if (!m_attached.Remove(handle, removed)) return;
  for (uint32_t i = 0; i < removed.GetSize(); ++i) {
    QXScriptObject* object = removed[i].GetObject();
    // The removed entry is one holder; anyone else keeps the object detached.
    if (object != nullptr && object->GetRefCount() > 1) {
      object->SetHandle(GetEmptyHandle());
      m_detached.Add(QXScriptObjectPointer(object));
    }
  }
}

// Makes the object need useCount calls of UnbindObject before it is really unbound. A null object
// or a count of 0 records nothing.
void QXScriptInternalVirtualMachine::QueueUnbind(QXScriptObject* object, uint32_t useCount) {
  if (object == nullptr || useCount == 0) return;
  QXSpinLockGuard guard(&m_queuedUnbindLock);
  QueuedUnbind record;
  record.m_object = object;
  record.m_useCount = useCount;
  m_queuedUnbinds.Add(record);
}

void QXScriptInternalVirtualMachine::UnbindObject(QXScriptObject* object) {
  if (object == nullptr) return;
  MemoryContextTracker context(kMachineBindContext, true, __FILE__, __LINE__);
  // Keeps the object alive after its queue record and its bound entry, which may be the last other
  // holders, have been dropped.
  QXScriptObjectPointer held(object);
  {
    QXSpinLockGuard guard(&m_queuedUnbindLock);
    for (uint32_t i = 0; i < m_queuedUnbinds.GetSize(); ++i) {
      QueuedUnbind& record = m_queuedUnbinds[i];
      if (record.m_object.Get() != object) continue;
      // With a recorded count of 3, the first two calls lower it to 2 and then 1 and return; the
      // third removes the record and goes on to unbind. An object without a record is unbound at
      // once.
      if (record.m_useCount > 1) {
        --record.m_useCount;
        return;
      }
      m_queuedUnbinds.RemoveRange(i, 1);
      break;
    }
  }
  if (QXScriptObjectTypeInfo* type = object->GetType()) {
    QXSpinLockGuard guard(&m_typeLock);
    bool listed = false;
    // A type is listed once at most. ReleaseUnusedTypes expects exactly one reference from this
    // list, and a second would make the type look used for good.
    for (uint32_t i = 0; i < m_typeReleaseList.GetSize() && !listed; ++i) listed = m_typeReleaseList[i].Get() == type;
    if (!listed) m_typeReleaseList.Add(QXScriptObjectTypeInfo::Pointer(type));
  }
  const QXScript::ObjectHandle handle = object->GetHandle();
  // An object with the empty handle has no binding to undo, so it is not added to m_detached
  // either.
  if (handle == GetEmptyHandle()) return;
  QXSpinLockGuard guard(&m_attachedLock);
  RemoveEntryLocked(object, handle);
  object->SetHandle(GetEmptyHandle());
  m_detached.Add(held);
}

bool QXScriptInternalVirtualMachine::ForEachBoundObject(QXScript::ObjectHandle handle,
                                                        QXScript::IForEachScriptObjectFunctor& functor) {
  QXSpinLockGuard guard(&m_attachedLock);
  const BoundObjects* entries = m_attached.GetValuePointer(handle);
  if (entries == nullptr) return false;
  uint32_t answer = 1;
  // A copy: the functor may bind or unbind.
  const BoundObjects visited(*entries);
  for (uint32_t i = 0; i < visited.GetSize() && answer == 1; ++i) {
    // The functor answers 1 to go on. 0 stops the walk and makes the result false; other values
    // stop it with true. A handle without objects gives false as well.
    answer = functor.Visit(visited[i].GetObject(), visited[i].IsConditional());
  }
  return answer != 0;
}

bool QXScriptInternalVirtualMachine::FindBoundObject(QXScript::ObjectHandle handle, const QXFixedString& typeName,
                                                     ObjectPointer& object) {
  object = nullptr;
  QXSpinLockGuard guard(&m_attachedLock);
  const BoundObjects* entries = m_attached.GetValuePointer(handle);
  if (entries == nullptr) return false;
  for (uint32_t i = 0; i < entries->GetSize(); ++i) {
    QXScriptObject* candidate = (*entries)[i].GetObject();
    if (candidate == nullptr) continue;
    // The name may be that of the object's type or of an ancestor. Entries are tried in list
    // order, and the first match wins.
    for (QXScriptObjectTypeInfo* type = candidate->GetType(); type != nullptr; type = type->GetParent()) {
      if (type->GetName() == typeName) {
        candidate->AddRef();
        object = candidate;
        return true;
      }
    }
  }
  return false;
}

bool QXScriptInternalVirtualMachine::GetBoundObjects(QXScript::ObjectHandle handle, BoundObjects& entries) {
  QXSpinLockGuard guard(&m_attachedLock);
  entries.Clear();
  const BoundObjects* found = m_attached.GetValuePointer(handle);
  if (found == nullptr) return false;
  // Hands out a copy whose entries hold their own references, so the caller can use it after the
  // lock is released.
  entries = *found;
  return true;
}

void QXScriptInternalVirtualMachine::MoveBoundObjects(QXScript::ObjectHandle oldHandle,
                                                      QXScript::ObjectHandle newHandle) {
  if (oldHandle == newHandle) return;
  QXSpinLockGuard guard(&m_attachedLock);
  BoundObjects moved;
  BoundObjects replaced;
  // Both lists are taken out before the insertion, so the moved objects replace those of the new
  // handle and do not join them. With two objects on the old handle and one on the new, the new
  // handle ends up with two, and the third has its references cleared. The latter happens even if
  // the old handle had none.
  const bool hadOld = m_attached.Remove(oldHandle, moved);
  const bool hadNew = m_attached.Remove(newHandle, replaced);
  if (hadOld) {
    for (uint32_t i = 0; i < moved.GetSize(); ++i) {
      if (QXScriptObject* object = moved[i].GetObject()) object->SetHandle(newHandle);
    }
    m_attached.Insert(newHandle, moved);
  }
  if (hadNew) ClearReferences(replaced);
}

void QXScriptInternalVirtualMachine::ResetBoundObjects(QXScript::ObjectHandle handle) {
  if (handle == GetEmptyHandle()) return;
  // Both locks are held together here, the reset lock first; code that needs both has to keep this
  // order, or two threads could block each other.
  QXSpinLockGuard resetGuard(&m_resetLock);
  QXSpinLockGuard attachedGuard(&m_attachedLock);
  const BoundObjects* entries = m_attached.GetValuePointer(handle);
  if (entries == nullptr) return;
  for (uint32_t i = 0; i < entries->GetSize(); ++i) {
    QXScriptObject* object = (*entries)[i].GetObject();
    // The queued mark keeps an object from being listed twice; ResetQueuedObjects clears it once
    // the reset is done.
    if (object == nullptr || object->IsQueued()) continue;
    object->SetQueued();
    m_resetList.Add(QXScriptObjectPointer(object));
  }
}

// ---- the passes ----

template <class List, class IsDead>
void QXScriptInternalVirtualMachine::SweepList(List& list, uint32_t& cursor, float budgetMilliseconds,
                                               IsDead&& isDead) {
  // Walks the list in a circle from the position where the last call stopped. With three elements,
  // cursor 0 and the second one dead, index 0 stays, index 1 is removed, the element now at 1
  // stays, and the index wraps to 0, where the pass ends.
  const uint64_t start = GetPerformanceCounter();
  const uint64_t limit = MachineBudgetTicks(budgetMilliseconds);
  if (cursor >= list.GetSize()) cursor = list.GetSize() - 1;
  uint32_t i = cursor;
  while (!list.IsEmpty()) {
    if (isDead(list[i])) {
      // The index is not advanced after a removal, because another element now occupies this
      // position.
      list.RemoveRange(i, 1);
      if (list.IsEmpty()) break;
      // Keeps the end mark inside the shrunken list, or the index could never meet it: with cursor
      // 4 and five elements, one removal leaves four and moves the mark to 3.
      if (cursor >= list.GetSize()) cursor = list.GetSize() - 1;
    } else {
      ++i;
    }
    if (i >= list.GetSize()) i = 0;
    if (i == cursor) break;
    // The clock is read after an element has been handled, so even a tiny budget gets through at
    // least one. A budget of 0 or less sets no time limit.
    if (budgetMilliseconds > 0.0f && GetPerformanceCounter() - start > limit) break;
  }
  // The next call resumes here, so a list too long for one budget is covered over several calls.
  cursor = i;
}

void QXScriptInternalVirtualMachine::CollectArrays(float budgetMilliseconds) {
  QXSpinLockGuard guard(&m_arrayLock);
  MemoryContextTracker context(kMachineObjectContext, true, __FILE__, __LINE__);
  SweepList(m_arrays, m_arraySweepCursor, budgetMilliseconds,
            [](const QXScriptArrayPointer& array) { return !array || array->GetRefCount() == 1; });
}

void QXScriptInternalVirtualMachine::CollectDetachedObjects(float budgetMilliseconds) {
  QXSpinLockGuard guard(&m_attachedLock);
  MemoryContextTracker context(kMachineObjectContext, true, __FILE__, __LINE__);
  // Counted before the sweep, so the figure includes objects that this pass is about to drop.
  m_statistics.m_detachedObjects = m_detached.GetSize();
  SweepList(m_detached, m_objectSweepCursor, budgetMilliseconds, [](const QXScriptObjectPointer& object) {
    if (!object) return true;
    // An object whose variables refer to itself would hold itself alive, so these references are
    // broken before IsPersisted is asked. While a stack has the object locked, its variables are
    // left alone.
    if (object->GetLockingStack() == nullptr) object->BreakReferencesToSelf();
    return !object->IsPersisted();
  });
}

void QXScriptInternalVirtualMachine::ResetQueuedObjects(float budgetMilliseconds) {
  const uint64_t start = GetPerformanceCounter();
  const uint64_t limit = MachineBudgetTicks(budgetMilliseconds);
  QXSpinLockGuard guard(&m_resetLock);
  uint32_t i = 0;
  while (i < m_resetList.GetSize()) {
    // Here a budget of 0 does not mean unlimited, unlike in SweepList: the limit is then 0 ticks,
    // and the pass stops as soon as the counter has moved.
    if (GetPerformanceCounter() - start > limit) break;
    // A counted copy, so the object survives the removal of its list element below.
    QXScriptObjectPointer object = m_resetList[i];
    // An object a stack holds waits for a later pass.
    if (!object || object->GetLockingStack() != nullptr) {
      // Objects in use are stepped over and stay at the front of the list, so i counts those
      // skipped so far.
      if (object) {
        ++i;
        continue;
      }
      m_resetList.RemoveRange(i, 1);
      continue;
    }
    QXScriptBoundScript::PropertyMap values;
    uint32_t count = 0;
    if (m_bindPolicy != nullptr && object->GetType() != nullptr) {
      // The initial values are fetched before the reset, since Reset takes their count; they are
      // applied afterwards so that the reset does not wipe them. Without a policy or a type the
      // count stays 0.
      m_bindPolicy->GetInitialPropertyValues(object->GetHandle(), object->GetType()->GetName(), values, count);
    }
    object->Reset(count);
    ApplyInitialPropertyValues(object.Get(), values, 0);
    // Only now can ResetBoundObjects queue the object again.
    object->ClearQueued();
    m_resetList.RemoveRange(i, 1);
  }
}

void QXScriptInternalVirtualMachine::ReleaseUnusedTypes() {
  QXSpinLockGuard guard(&m_typeLock);
  uint32_t i = 0;
  while (i < m_typeReleaseList.GetSize()) {
    QXScriptObjectTypeInfo* type = m_typeReleaseList[i].Get();
    // The table and the release list hold one reference each, so a count above 2 means that
    // something else still uses the type, and it stays listed for a later pass.
    if (type != nullptr && type->GetRefCount() > 2) {
      ++i;
      continue;
    }
    if (type != nullptr) {
      QXScriptObjectTypeInfo::Pointer listed;
      // The table may hold a different type under this name by now; only the listed one is removed
      // from it.
      if (m_types.GetAt(type->GetName(), listed) && listed.Get() == type) {
        listed.Release();
        m_types.Remove(type->GetName());
      }
    }
    // The list's reference goes last, because the type's name is still needed for the removal from
    // the table above.
    m_typeReleaseList.RemoveRange(i, 1);
  }
  if (m_typeReleaseList.IsEmpty()) m_typeReleaseList.Clear(true);
}

// This and the three counts below are read under the lock of their list and may be out of date as
// soon as they are returned.
uint32_t QXScriptInternalVirtualMachine::GetArrayCount() {
  QXSpinLockGuard guard(&m_arrayLock);
  return m_arrays.GetSize();
}
uint32_t QXScriptInternalVirtualMachine::GetDetachedCount() {
  QXSpinLockGuard guard(&m_attachedLock);
  return m_detached.GetSize();
}
uint32_t QXScriptInternalVirtualMachine::GetResetQueueCount() {
  QXSpinLockGuard guard(&m_resetLock);
  return m_resetList.GetSize();
}
uint32_t QXScriptInternalVirtualMachine::GetTypeReleaseCount() {
  QXSpinLockGuard guard(&m_typeLock);
  return m_typeReleaseList.GetSize();
}
