// The machine's save tables: its whole running state written into a save
// and read back. Sections in order: version, strings, types, the object,
// array and stack tables, the objects, arrays and stacks, the call and
// return messages, both suspend queues, the frozen list, the reset list and
// the queued unbinds. A save is untrusted: every count is checked against
// the bytes left before anything is made for it.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXScript/IHandleReaderWriter.h"
#include "QXScript/ObjectBindPolicy.h"
#include "QXScript/QXScriptErrorLogger.h"
#include "QXScript/QXScriptInternalVirtualMachine.h"
#include "QXScript/ScriptStorageReads.h"
#include "QXSystem/QXStorage.h"

namespace {

constexpr int kSaveLoadContext = 22;
// LoadGame tests for this value before its upper version bound, because 0xFFFF would otherwise be
// reported as a version that is too new and saveInvalid would stay unset.
constexpr uint16_t kInvalidSaveVersion = 0xFFFF;
// Saves below version 3 hold neither the array table nor the arrays section, so both reads are
// skipped together. Reading just one of them would put the load out of step.
constexpr uint16_t kFirstVersionWithArrays = 3;
constexpr uint16_t kFirstVersionWithUnbinds = 4;
constexpr uint32_t kSaveWarning = QXScript::kSeverityWarning;
constexpr uint32_t kSaveError = QXScript::kSeverityError;

// The fewest bytes one entry of each section takes: what a count is checked against.
constexpr uint32_t kAttachedEntryBytes = 4 + 2 + 1;  // ID, name, flag (the handle takes more)
// A detached entry has no handle and no flag, which leaves the ID and the name reference.
constexpr uint32_t kDetachedEntryBytes = 4 + 2;
// ID, element kind and element count. An array of objects also stores a class name, so 9 bytes is
// the floor and not the exact size.
constexpr uint32_t kArrayEntryBytes = 4 + 1 + 4;
constexpr uint32_t kStackEntryBytes = 4 + 1;
// Message kind, stack ID and the call data flag. The call data itself, when there is any, comes on
// top.
constexpr uint32_t kMessageBytes = 1 + 4 + 1;
constexpr uint32_t kSuspendedBytes = 4 + 1;
constexpr uint32_t kIDBytes = 4;
constexpr uint32_t kUnbindBytes = 4 + 4;

// The product is taken in 64 bits so that a huge count cannot wrap: 0x40000000 entries of 4 bytes
// make 0x100000000, which would be 0 in 32 bits and pass. The entry sizes are minimums, so a count
// that passes can still run out of data later, and every read after it keeps its own check.
bool FitsBytesLeft(QXStorage& storage, uint32_t count, uint32_t entryBytes) {
  return uint64_t(count) * entryBytes <= QXScript::GetBytesLeft(storage);
}

// Used for error texts only, so it accepts a null object, an object without a type and a type
// without a name, and still returns something printable.
const char* SavedTypeNameOf(const QXScriptObject* object) {
  const QXScriptObjectTypeInfo* type = object != nullptr ? object->GetType() : nullptr;
  return type != nullptr && type->GetName().c_str() != nullptr ? type->GetName().c_str() : "<unknown>";
}

// Reduces an element type word to the one byte the array table stores. The class of an object
// array is lost here, which is why WriteArrayTable writes its name separately.
uint8_t ElementKindOf(QXScriptVariable::TypeWord elementType) {
  return uint8_t(QXScriptVariable::GetRawType(elementType));
}

// The object a call or suspended entry is made on.
QXScriptObject* TargetOf(QXScriptInternalIFuncCallQuery* query) {
  // Returns null for a null query and for one that gives no call information. The pointer is
  // borrowed, as the local variables that carried it go away on return; DropCallsOnRestoredObjects
  // only compares it with other pointers and never calls through it.
  uint32_t kind = 0;
  QXScriptObjectTypeInfo::Pointer type;
  QXFixedString name;
  QXScriptVariable self;
  QXTArray<QXScriptVariable> arguments;
  if (query == nullptr || !query->GetFunctionCallInfo(kind, type, name, self, arguments)) return nullptr;
  return self.GetObject();
}

// Writes one flag byte, then the query only when there is one. LoadMessages and LoadSuspended read
// the same flag and call LoadQuery only when it is not 0, so the two sides have to change
// together.
bool WriteHasCallData(QXStorage& storage, QXScript::IVMSaveLoadInterface& context,
                      QXScriptInternalIFuncCallQuery* query) {
  const uint8_t has = query != nullptr ? 1 : 0;
  if (storage.Write(1, &has) != 0) return false;
  return query == nullptr || QXScriptInternalIFuncCallQuery::SaveQuery(query, storage, context);
}

}  // namespace

// Carries what one load section learns to the sections after it. It lives on LoadGame's stack for
// a single load, and the object pointers in it hold no references.
struct QXScriptInternalVirtualMachine::LoadState {
  uint16_t m_version = 0;
  // The caller's flag. Loading only ever lowers it, so the caller has to set it to true
  // beforehand, and the early returns for an invalid or too new save leave it as it was.
  bool* m_allRestored = nullptr;
  uint32_t m_attachedCount = 0;
  // Attached plus detached entries, including null ones and those that could not be made, because
  // each of them has a record in the objects section. With 3 attached and 2 detached entries
  // LoadObjects reads 5 records.
  uint32_t m_objectCount = 0;
  uint32_t m_arrayCount = 0;
  // Element counts of the array table's entries by saved ID: an array not made still reads its elements.
  std::vector<std::pair<uint32_t, uint32_t>> m_arraySizes;
  uint32_t m_stackCount = 0;
  // Saved IDs in table order: the objects (attached first), arrays and stacks sections follow them.
  std::vector<uint32_t> m_stackIDs;
  // Objects that were bound already and are restored from the save.
  std::vector<QXScriptObject*> m_taken;
  // Stacks still initialising a restored object.
  std::vector<uint32_t> m_notedStacks;
  // Notes that something was lost while the load goes on. A section returns false only when the
  // rest of the save can no longer be read in step.
  void Fail() { *m_allRestored = false; }
};

void QXScriptInternalVirtualMachine::PostFormatted(uint32_t severity, const char* format, ...) {
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  // Text longer than 1023 characters is cut and still terminated, so long script names or handle
  // descriptions cannot run past the buffer.
  std::vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  PostMessage(text, severity);
}

// A null object gets ID 0, and the loader relies on that: LoadObjectTable makes nothing for ID 0,
// and LoadObjects reads its record without looking an object up.
uint32_t QXScriptInternalVirtualMachine::GetObjectSaveID(const QXScriptObject* object) const {
  return object != nullptr ? object->GetSaveID() : 0;
}

uint32_t QXScriptInternalVirtualMachine::GetArraySaveID(const QXScriptArray* array) const {
  return array != nullptr ? array->GetSaveID() : 0;
}

// Only the version word is written. LoadGame stops right at it and sets saveInvalid, so nothing
// needs to follow.
void QXScriptInternalVirtualMachine::WriteInvalidSaveMarker(QXStorage& storage) { storage.WriteU16(kInvalidSaveVersion); }

void QXScriptInternalVirtualMachine::ReleaseSaveTables() {
  // SaveGame takes a zero count or an empty table as the sign to gather again, so clearing them
  // here makes the next save rebuild everything.
  m_savedAttachedCount = 0;
  m_savedArrayCount = 0;
  m_saveStrings.Clear();
  m_saveTypes.Clear();
}

// ---- saving ----

void QXScriptInternalVirtualMachine::RebuildSaveTables() {
  // The string and type tables stand in the save ahead of the sections that refer to them, so
  // their contents are collected in a separate pass over everything the later writers will visit:
  // objects, stacks, arrays, queued calls and suspended entries.
  m_saveStrings.Clear();
  m_saveTypes.Clear();
  // The table writers refer to the empty string where an entry has no type, so it is entered even
  // if no object uses it.
  m_saveStrings.Add(GetEmptyFixedString());
  m_savedAttachedCount = 0;
  m_savedArrayCount = 0;
  {
    QXSpinLockGuard attachedGuard(&m_attachedLock);
    QXSpinLockGuard stackGuard(&m_stackLock);
    for (auto it = m_attached.Begin(); !it.IsEnd(); it.Next()) {
      const BoundObjects& entries = *it.GetValue();
      for (uint32_t i = 0; i < entries.GetSize(); ++i) {
        // Counts entries and not live objects, in line with the count that WriteObjectTable
        // writes.
        ++m_savedAttachedCount;
        if (QXScriptObject* object = entries[i].GetObject()) object->GatherStrings(m_saveStrings, m_saveTypes);
      }
    }
    for (uint32_t i = 0; i < m_detached.GetSize(); ++i) {
      if (m_detached[i]) m_detached[i]->GatherStrings(m_saveStrings, m_saveTypes);
    }
    for (auto it = m_stacks.Begin(); !it.IsEnd(); it.Next()) {
      if (QXScriptStack* stack = it.GetValue()->Get()) stack->GatherStrings(m_saveStrings);
    }
  }
  {
    QXSpinLockGuard guard(&m_arrayLock);
    m_savedArrayCount = m_arrays.GetSize();
    for (uint32_t i = 0; i < m_arrays.GetSize(); ++i) {
      if (m_arrays[i]) m_arrays[i]->GatherStrings(m_saveStrings);
    }
  }
  {
    QXSpinLockGuard guard(&m_callQueueLock);
    QXTArray<QXScript::CallMessage> queued;
    QXScript::CallMessage message;
    while (m_callQueue.TryPop(message)) queued.Add(message);
    for (uint32_t i = 0; i < queued.GetSize(); ++i) {
      QXScriptInternalIFuncCallQuery::GatherQueryStrings(queued[i].m_query.Get(), m_saveStrings);
      if (!m_callQueue.Push(queued[i])) m_callOverflow.Add(queued[i]);
    }
    // This runs after the refill above, so messages that moved from the queue to the overflow list
    // are covered as well.
    for (uint32_t i = 0; i < m_callOverflow.GetSize(); ++i) {
      QXScriptInternalIFuncCallQuery::GatherQueryStrings(m_callOverflow[i].m_query.Get(), m_saveStrings);
    }
  }
  {
    QXSpinLockGuard guard(&m_suspendLock);
    for (uint32_t pair = 0; pair < 2; ++pair) {
      QXTArray<QXScript::SuspendedStackEntry> ring;
      QXScript::SuspendedStackEntry entry;
      while (m_suspendRings[pair].TryPop(entry)) ring.Add(entry);
      for (uint32_t i = 0; i < ring.GetSize(); ++i) {
        QXScriptInternalIFuncCallQuery::GatherQueryStrings(ring[i].m_query.Get(), m_saveStrings);
        m_suspendRings[pair].Push(ring[i]);
      }
      for (uint32_t i = 0; i < m_suspendOverflow[pair].GetSize(); ++i) {
        QXScriptInternalIFuncCallQuery::GatherQueryStrings(m_suspendOverflow[pair][i].m_query.Get(), m_saveStrings);
      }
    }
  }
}

bool QXScriptInternalVirtualMachine::SaveGame(QXStorage& storage, QXScript::IHandleReaderWriter& handles,
                                              bool forceTableRebuild) {
  if (storage.WriteU16(kSaveVersion) != 0) return false;
  // Tables from an earlier gather are written as they stand when all four values are non-zero, so
  // strings or types that came up since then need forceTableRebuild or an earlier
  // ReleaseSaveTables. A machine without attached objects or without arrays gathers on every save,
  // as its count stays 0.
  if (forceTableRebuild || m_savedAttachedCount == 0 || m_savedArrayCount == 0 || m_saveStrings.GetCount() == 0 ||
      m_saveTypes.GetCount() == 0) {
    RebuildSaveTables();
  }
  if (!m_saveStrings.Write(storage)) {
    PostMessage("Failed to write string table for internal VM save data", kSaveError);
    return false;
  }
  // A machine without typed objects writes an empty type table.
  const bool typesWritten =
      m_saveTypes.GetCount() != 0 ? m_saveTypes.Write(storage, m_saveStrings) : storage.WriteU32(0) == 0;
  if (!typesWritten) {
    PostMessage("Failed to write type table for internal VM save data", kSaveError);
    return false;
  }
  {
    // All three locks are held from the first table to the last record. The loader reads as many
    // records as the tables have entries, so no object, array or stack may come or go in between.
    // LoadGame takes the same locks in the same order, attached, stack, array; a different order
    // in one place could deadlock.
    QXSpinLockGuard attachedGuard(&m_attachedLock);
    QXSpinLockGuard stackGuard(&m_stackLock);
    QXSpinLockGuard arrayGuard(&m_arrayLock);
    // The order of this list is the order in the save and has to match the chain of calls in
    // LoadGame. The tables come before the records, so that on load everything exists under its ID
    // before a record that may refer to it is read. The object table is written apart from the
    // list because it also needs the handle writer.
    const struct {
      bool (QXScriptInternalVirtualMachine::*write)(QXStorage&);
      const char* failure;
    } sections[] = {
        {&QXScriptInternalVirtualMachine::WriteArrayTable, "Unable to write array table to save game"},
        {&QXScriptInternalVirtualMachine::WriteStackTable, "Unable to write stack table to save game"},
        {&QXScriptInternalVirtualMachine::WriteObjects, "Unable to write objects to save game"},
        {&QXScriptInternalVirtualMachine::WriteArrays, "Unable to write arrays to save game"},
        {&QXScriptInternalVirtualMachine::WriteStacks, "Unable to write stacks to save game"},
    };
    if (!WriteObjectTable(storage, handles)) {
      PostMessage("Unable to write object table to save game", kSaveError);
      return false;
    }
    for (const auto& section : sections) {
      if (!(this->*section.write)(storage)) {
        PostMessage(section.failure, kSaveError);
        return false;
      }
    }
  }
  // These sections run after the three table locks are released, and each takes the lock of its
  // own queue or list. The order of the && chain is the order in the save, and the first failure
  // stops it.
  return WriteMessages(storage) && WriteSuspended(storage) && WriteFrozenAndReset(storage) &&
         WriteQueuedUnbinds(storage);
}

// Writes one entry per bound object, so a handle with several scripts is repeated: two handles
// with 2 and 1 scripts give a count of 3. WriteObjects walks the same lists again for the records,
// which keeps the number of records equal to the count written here.
bool QXScriptInternalVirtualMachine::WriteObjectTable(QXStorage& storage, QXScript::IHandleReaderWriter& handles) {
  uint32_t attached = 0;
  for (auto it = m_attached.Begin(); !it.IsEnd(); it.Next()) attached += it.GetValue()->GetSize();
  if (storage.WriteU32(attached) != 0) return false;
  for (auto it = m_attached.Begin(); !it.IsEnd(); it.Next()) {
    const QXScript::ObjectHandle handle = *it.GetKey();
    const BoundObjects& entries = *it.GetValue();
    for (uint32_t i = 0; i < entries.GetSize(); ++i) {
      QXScriptObject* object = entries[i].GetObject();
      const QXScriptObjectTypeInfo* type = object != nullptr ? object->GetType() : nullptr;
      const uint8_t flag = entries[i].IsConditional() ? 1 : 0;
      // A null object still writes all four fields, with ID 0 and the empty name. The loader reads
      // every field before it looks at the ID, so a shorter entry would shift all that follows.
      if (storage.WriteU32(GetObjectSaveID(object)) != 0 ||
          !m_saveStrings.WriteReference(storage, type != nullptr ? type->GetName() : GetEmptyFixedString()) ||
          !handles.WriteHandle(storage, handle) || storage.Write(1, &flag) != 0) {
        QXFixedString text;
        if (m_handlePolicy != nullptr) m_handlePolicy->DescribeHandle(handle, text);
        PostFormatted(kSaveError, "Failed to write object table entry for script %s attached to %s to save game",
                      SavedTypeNameOf(object), text.c_str() != nullptr ? text.c_str() : "");
        return false;
      }
    }
  }
  // Detached objects are bound to no handle, so their entries hold just the ID and the type name.
  if (storage.WriteU32(m_detached.GetSize()) != 0) return false;
  for (uint32_t i = 0; i < m_detached.GetSize(); ++i) {
    QXScriptObject* object = m_detached[i].Get();
    const QXScriptObjectTypeInfo* type = object != nullptr ? object->GetType() : nullptr;
    if (storage.WriteU32(GetObjectSaveID(object)) != 0 ||
        !m_saveStrings.WriteReference(storage, type != nullptr ? type->GetName() : GetEmptyFixedString())) {
      PostFormatted(kSaveError, "Failed to write detached object table entry for script %s to save game",
                    SavedTypeNameOf(object));
      return false;
    }
  }
  return true;
}

bool QXScriptInternalVirtualMachine::WriteArrayTable(QXStorage& storage) {
  if (storage.WriteU32(m_arrays.GetSize()) != 0) return false;
  for (uint32_t i = 0; i < m_arrays.GetSize(); ++i) {
    QXScriptArray* array = m_arrays[i].Get();
    const QXScriptVariable::TypeWord element = array != nullptr ? array->GetElementType() : 0;
    const uint8_t kind = ElementKindOf(element);
    const QXScriptObjectTypeInfo* type = QXScriptVariable::GetTypeInfo(element);
    bool written = storage.WriteU32(GetArraySaveID(array)) == 0 && storage.Write(1, &kind) == 0;
    // The class name exists only for the object kind. LoadArrayTable makes the same test before it
    // reads the name, and the tests have to agree.
    if (written && kind == QXScriptVariable::kObject) {
      written = m_saveStrings.WriteReference(storage, type != nullptr ? type->GetName() : GetEmptyFixedString());
    }
    // The element count is stored in the table so that the loader can make the array at its full
    // size before any record refers to it or fills it.
    if (!written || storage.WriteU32(array != nullptr ? array->GetCount() : 0) != 0) {
      PostFormatted(kSaveError, "Failed to write array table entry for array 0x%08X to save game",
                    GetArraySaveID(array));
      return false;
    }
  }
  return true;
}

bool QXScriptInternalVirtualMachine::WriteStackTable(QXStorage& storage) {
  // The next free stack ID comes first, so a loaded machine carries on numbering where the saved
  // one stopped.
  if (storage.WriteU32(m_nextStackID) != 0 || storage.WriteU32(m_stacks.GetCount()) != 0) return false;
  for (auto it = m_stacks.Begin(); !it.IsEnd(); it.Next()) {
    const uint32_t id = *it.GetKey();
    // Whether a stack is latent is known only from its place in m_latentStacks, so it is stored as
    // a flag and LoadStackTable enters the stack there again.
    const uint8_t latent = m_latentStacks.ContainsKey(id) ? 1 : 0;
    if (storage.WriteU32(id) != 0 || storage.Write(1, &latent) != 0) {
      PostFormatted(kSaveError, "Failed to write stack table entry for stack %u to save game", id);
      return false;
    }
  }
  return true;
}

bool QXScriptInternalVirtualMachine::WriteObjects(QXStorage& storage) {
  const auto write = [&](QXScriptObject* object) {
    if (object == nullptr) {
      // LoadObjects calls QXScriptObject::Load for ID 0 too, so a null object needs a record
      // behind its ID. Null objects count as written, with a warning, and do not fail the save.
      const bool written = storage.WriteU32(0) == 0 && QXScriptObject::SaveNull(storage, *this);
      PostMessage(written ? "Null object written to save game" : "Failed to write Null object to save game",
                  written ? kSaveWarning : kSaveError);
      return written;
    }
    if (storage.WriteU32(GetObjectSaveID(object)) == 0 && object->Save(storage, *this, m_logger)) return true;
    QXFixedString text;
    object->DescribeHandle(text);
    PostFormatted(kSaveError, "Failed to write script %s attached to %s to save game", SavedTypeNameOf(object),
                  text.c_str() != nullptr ? text.c_str() : "");
    return false;
  };
  for (auto it = m_attached.Begin(); !it.IsEnd(); it.Next()) {
    const BoundObjects& entries = *it.GetValue();
    for (uint32_t i = 0; i < entries.GetSize(); ++i) {
      if (!write(entries[i].GetObject())) return false;
    }
  }
  for (uint32_t i = 0; i < m_detached.GetSize(); ++i) {
    if (!write(m_detached[i].Get())) return false;
  }
  return true;
}

bool QXScriptInternalVirtualMachine::WriteArrays(QXStorage& storage) {
  for (uint32_t i = 0; i < m_arrays.GetSize(); ++i) {
    QXScriptArray* array = m_arrays[i].Get();
    if (array == nullptr) {
      // Unlike a null object, a null array writes no record after its ID: LoadArrays goes on to
      // the next array as soon as it reads 0.
      const bool written = storage.WriteU32(0) == 0;
      PostMessage(written ? "Null array written to save game" : "Failed to write Null array to save game",
                  written ? kSaveWarning : kSaveError);
      if (!written) return false;
      continue;
    }
    const uint32_t id = GetArraySaveID(array);
    if (storage.WriteU32(id) != 0 || !array->Save(storage, *this, m_logger, id)) {
      PostFormatted(kSaveError, "Failed to write array 0x%08X to save game", id);
      return false;
    }
  }
  return true;
}

bool QXScriptInternalVirtualMachine::WriteStacks(QXStorage& storage) {
  for (auto it = m_stacks.Begin(); !it.IsEnd(); it.Next()) {
    const uint32_t id = *it.GetKey();
    QXScriptStack* stack = it.GetValue()->Get();
    // The stack table has an entry for this key, and LoadStacks reads one ID and one record per
    // entry. An empty record therefore has to fill the place, or every later stack would be read
    // from the wrong position.
    if (stack == nullptr) {
      const bool written =
          storage.WriteU32(0) == 0 && QXScriptStack::WriteEmptyStackRecord(storage, *this, m_callbackSave);
      PostMessage(written ? "Null stack written to save game" : "Failed to write Null stack to save game",
                  written ? kSaveWarning : kSaveError);
      if (!written) return false;
      continue;
    }
    if (storage.WriteU32(id) != 0 || !stack->Save(storage, *this, *this, m_callbackSave)) {
      PostFormatted(kSaveError, "Failed to write stack %u to save game", id);
      return false;
    }
  }
  return true;
}

bool QXScriptInternalVirtualMachine::WriteMessages(QXStorage& storage) {
  QXSpinLockGuard guard(&m_callQueueLock);
  // The queue is walked by taking its messages out and putting them back in order.
  QXTArray<QXScript::CallMessage> queued;
  QXScript::CallMessage message;
  while (m_callQueue.TryPop(message)) queued.Add(message);
  for (uint32_t i = 0; i < queued.GetSize(); ++i) {
    if (!m_callQueue.Push(queued[i])) m_callOverflow.Add(queued[i]);
  }
  // One message is its kind, its stack's ID (0 without a stack) and the call data flag, followed
  // by the query if there is one. Without a query that makes 1 + 4 + 1 = 6 bytes, the minimum
  // kMessageBytes allows for. LoadMessages reads the fields in this order.
  const auto write = [&](const QXScript::CallMessage& entry) {
    const uint8_t kind = uint8_t(entry.m_kind);
    return storage.Write(1, &kind) == 0 &&
           storage.WriteU32(entry.m_stack ? entry.m_stack->GetStackID() : 0) == 0 &&
           WriteHasCallData(storage, *this, entry.m_query.Get());
  };
  bool written = storage.WriteU32(queued.GetSize() + m_callOverflow.GetSize()) == 0;
  for (uint32_t i = 0; i < queued.GetSize() && written; ++i) written = write(queued[i]);
  for (uint32_t i = 0; i < m_callOverflow.GetSize() && written; ++i) written = write(m_callOverflow[i]);
  if (!written) PostMessage("Failed to write function call/return message to save game", kSaveError);
  return written;
}

bool QXScriptInternalVirtualMachine::WriteSuspended(QXStorage& storage) {
  QXSpinLockGuard guard(&m_suspendLock);
  bool written = true;
  // The two pairs are written one after the other, each with its own count, ring entries before
  // overflow entries. LoadSuspended puts each group back into the pair of the same index.
  for (uint32_t pair = 0; pair < 2 && written; ++pair) {
    QXTArray<QXScript::SuspendedStackEntry> ring;
    QXScript::SuspendedStackEntry entry;
    while (m_suspendRings[pair].TryPop(entry)) ring.Add(entry);
    for (uint32_t i = 0; i < ring.GetSize(); ++i) m_suspendRings[pair].Push(ring[i]);
    const QXTArray<QXScript::SuspendedStackEntry>& overflow = m_suspendOverflow[pair];
    const auto write = [&](const QXScript::SuspendedStackEntry& item) {
      return storage.WriteU32(item.m_stack ? item.m_stack->GetStackID() : 0) == 0 &&
             WriteHasCallData(storage, *this, item.m_query.Get());
    };
    written = storage.WriteU32(ring.GetSize() + overflow.GetSize()) == 0;
    for (uint32_t i = 0; i < ring.GetSize() && written; ++i) written = write(ring[i]);
    for (uint32_t i = 0; i < overflow.GetSize() && written; ++i) written = write(overflow[i]);
  }
  if (!written) PostMessage("Failed to write suspended stack to save game", kSaveError);
  return written;
}

bool QXScriptInternalVirtualMachine::WriteFrozenAndReset(QXStorage& storage) {
  {
    // The inner scope lets go of the freeze lock before the reset lock is taken, so the two are
    // never held together here. LoadFrozenAndReset does the same.
    QXSpinLockGuard guard(&m_freezeLock);
    if (storage.WriteU32(m_frozenCount) != 0) return false;
    // The ID is written only when the count is not 0, and the loader decides by the count whether
    // to read one. Just the stack that m_frozenList points to is stored.
    if (m_frozenCount != 0 && storage.WriteU32(m_frozenList ? m_frozenList->GetStackID() : 0) != 0) return false;
  }
  QXSpinLockGuard guard(&m_resetLock);
  if (storage.WriteU32(m_resetList.GetSize()) != 0) return false;
  for (uint32_t i = 0; i < m_resetList.GetSize(); ++i) {
    if (storage.WriteU32(GetObjectSaveID(m_resetList[i].Get())) != 0) return false;
  }
  return true;
}

bool QXScriptInternalVirtualMachine::WriteQueuedUnbinds(QXStorage& storage) {
  QXSpinLockGuard guard(&m_queuedUnbindLock);
  bool written = storage.WriteU32(m_queuedUnbinds.GetSize()) == 0;
  for (uint32_t i = 0; i < m_queuedUnbinds.GetSize() && written; ++i) {
    // Each record pairs the object's ID with the use count noted when the unbind was queued, so
    // both come back together after a load.
    written = storage.WriteU32(GetObjectSaveID(m_queuedUnbinds[i].m_object.Get())) == 0 &&
              storage.WriteU32(m_queuedUnbinds[i].m_useCount) == 0;
  }
  if (!written) PostMessage("Failed to write queued unbind array to save game", kSaveError);
  return written;
}

// ---- loading ----

bool QXScriptInternalVirtualMachine::LoadGame(QXStorage& storage, QXScript::IHandleReaderWriter& handles,
                                              bool& saveInvalid, bool& allRestored) {
  MemoryContextTracker context(kSaveLoadContext, true, __FILE__, __LINE__);
  uint16_t version = kInvalidSaveVersion;
  const bool versionRead = storage.ReadU16(version) == 0;
  // Stored before the version is judged, so a refused load leaves the version it found here as
  // well.
  m_loadedSaveVersion = version;
  if (!versionRead || version == kInvalidSaveVersion) {
    saveInvalid = true;
    PostMessage("VM tried to load save flagged as invalid. Ignoring load request.", kSaveError);
    return false;
  }
  // Only newer versions are refused. Older ones are read, with the sections they lack left out.
  // This path does not touch saveInvalid, so the caller can tell a save that is too new from one
  // marked invalid.
  if (version > kSaveVersion) {
    PostFormatted(kSaveError, "VM Save file version number is too new. Expected %u or lower, found %u",
                  uint32_t(kSaveVersion), uint32_t(version));
    return false;
  }
  LoadState load;
  load.m_version = version;
  load.m_allRestored = &allRestored;
  bool read = true;
  // The strings have to come first, because the type table and most later sections hold references
  // into them.
  if (!m_loadStrings.Read(storage)) {
    PostMessage("Failed to load string table for internal VM save data", kSaveError);
    read = false;
  } else if (!m_loadTypes.Read(storage, m_loadStrings, this, m_logger)) {
    PostMessage("Failed to load type table for internal VM save data", kSaveError);
    read = false;
  }
  if (read) {
    // The locks cover the tables and records only. The sections after this block take their own
    // locks, and LoadSuspended takes m_stackLock itself when an entry fails.
    QXSpinLockGuard attachedGuard(&m_attachedLock);
    QXSpinLockGuard stackGuard(&m_stackLock);
    QXSpinLockGuard arrayGuard(&m_arrayLock);
    const bool arrays = version >= kFirstVersionWithArrays;
    // The && chain follows the save's section order and stops at the first section that returns
    // false. A section missing from an old version counts as passed, so a version 2 save goes from
    // the object table straight to the stack table.
    read = LoadObjectTable(storage, handles, load) && (!arrays || LoadArrayTable(storage, load)) &&
           LoadStackTable(storage, load) && LoadObjects(storage, load) && (!arrays || LoadArrays(storage, load)) &&
           LoadStacks(storage, load);
  }
  read = read && LoadMessages(storage, load) && LoadSuspended(storage, load) && LoadFrozenAndReset(storage, load);
  if (read && version >= kFirstVersionWithUnbinds) read = LoadQueuedUnbinds(storage, load);
  // A section that could not be read restored nothing after it.
  if (!read) load.Fail();
  // Runs after a failed load too, since LoadObjects may have noted stacks before a later section
  // broke off. It has to wait until LoadSuspended has filled the rings that it sorts through.
  if (!load.m_notedStacks.empty()) ResuspendNotedStacks(load);
  m_loadStrings.Clear();
  m_loadTypes.Clear();
  return read;
}

// On success the caller owns one reference in addition to the one m_detached keeps, and has to
// release it. On failure object is null and nothing was added.
bool QXScriptInternalVirtualMachine::CreateDetachedObject(const QXFixedString& scriptName, QXScriptObject*& object) {
  object = nullptr;
  QXScriptObjectTypeInfo::Pointer type;
  if (!GetOrLoadType(scriptName, type)) return false;
  object = QXScriptObject::Create(type.Get(), m_handlePolicy, 0);
  if (object == nullptr) return false;
  object->AddRef();
  // Its variables take their types; the save's values follow.
  object->ConstructVariables();
  // LoadObjectTable calls this while LoadGame already holds m_attachedLock, so the code depends on
  // the lock letting its own thread in again.
  QXSpinLockGuard guard(&m_attachedLock);
  m_detached.Add(QXScriptObjectPointer(object));
  return true;
}

// Finds or makes an object for every saved ID and enters it in m_loadedObjects, where the later
// sections look IDs up. The objects get their saved values only in LoadObjects. An entry that
// cannot be restored is reported and skipped; false is returned only when the table itself cannot
// be read.
bool QXScriptInternalVirtualMachine::LoadObjectTable(QXStorage& storage, QXScript::IHandleReaderWriter& handles,
                                                     LoadState& load) {
  const QXScript::ObjectHandle empty = GetEmptyHandle();
  uint32_t attached = 0;
  if (storage.ReadU32(attached) != 0 || !FitsBytesLeft(storage, attached, kAttachedEntryBytes)) {
    PostMessage("Unable to load object table entry from save game", kSaveError);
    return false;
  }
  load.m_attachedCount = attached;
  load.m_objectCount = attached;
  // The first object entered under an ID keeps it. A false result means that the ID was taken and
  // the map did not change.
  const auto enter = [&](uint32_t id, QXScriptObject* object) {
    QXSpinLockGuard guard(&m_loadMapLock);
    if (m_loadedObjects.ContainsKey(id)) return false;
    m_loadedObjects.Insert(id, object);
    return true;
  };
  for (uint32_t i = 0; i < attached; ++i) {
    uint32_t id = 0;
    QXFixedString name;
    QXScript::ObjectHandle handle = empty;
    uint8_t flag = 0;
    // All fields are read before any decision, so that entries skipped below still leave the
    // storage at the start of the next one.
    if (storage.ReadU32(id) != 0 || !m_loadStrings.ReadReference(storage, name) ||
        !handles.ReadHandle(storage, handle) || !QXScript::ReadByte(storage, flag)) {
      PostMessage("Unable to load object table entry from save game", kSaveError);
      return false;
    }
    // ID 0 stands for a null object: nothing to make (its record is read and dropped).
    if (id == 0) continue;
    const bool conditional = flag != 0;
    QXScriptObject* object = nullptr;
    // An object of this script that is already bound to the handle is reused, and the save's
    // values will replace its own. Making a second one would bind the same script twice.
    bool taken = FindBoundObject(handle, name, object);
    if (!taken && m_handlePolicy != nullptr) {
      const QXScript::ObjectHandle substitute = m_handlePolicy->GetSubstituteHandle(handle);
      // Second try: the script may be bound to the handle the policy names as a substitute. It is
      // then moved to the saved handle, through the bind policy if there is one and directly
      // otherwise.
      if (substitute != empty && FindBoundObject(substitute, name, object)) {
        taken = true;
        if (m_bindPolicy != nullptr) {
          m_bindPolicy->RebindScriptObject(object, handle, conditional);
        } else {
          MoveObject(object, handle, conditional);
        }
      }
    }
    // Last resort: a new object is made and then bound to the saved handle. It does not go into
    // m_taken, since no call queued before the load can be aimed at it.
    if (!taken && ConstructObject(name, 0, object)) {
      if (m_bindPolicy != nullptr) {
        m_bindPolicy->RebindScriptObject(object, handle, conditional);
      } else {
        MoveObject(object, handle, conditional);
      }
    }
    // Loading goes on without this object. Its record is still in the save, and LoadObjects reads
    // past it with a null object.
    if (object == nullptr) {
      QXFixedString text;
      if (m_handlePolicy != nullptr) m_handlePolicy->DescribeHandle(handle, text);
      PostFormatted(kSaveError, "Unable to re-create the %s object attached to %s from save game", name.c_str(),
                    text.c_str() != nullptr ? text.c_str() : "");
      load.Fail();
      continue;
    }
    // Only objects that existed before the load are noted, as calls queued on them belong to the
    // state that the save replaces.
    if (taken) load.m_taken.push_back(object);
    if (!enter(id, object)) {
      PostFormatted(kSaveError,
                    "Duplicate object handle 0x%08X loaded from object handle table - second object ignored", id);
      load.Fail();
    }
    // The tables keep the object; the found or made reference goes.
    if (object->Release() == 0) QXScriptObject::Destroy(object);
  }
  uint32_t detached = 0;
  if (storage.ReadU32(detached) != 0 || !FitsBytesLeft(storage, detached, kDetachedEntryBytes)) {
    PostMessage("Unable to load object table entry from save game", kSaveError);
    return false;
  }
  load.m_objectCount += detached;
  for (uint32_t i = 0; i < detached; ++i) {
    uint32_t id = 0;
    QXFixedString name;
    if (storage.ReadU32(id) != 0 || !m_loadStrings.ReadReference(storage, name)) {
      PostMessage("Unable to load object table entry from save game", kSaveError);
      return false;
    }
    if (id == 0) continue;
    QXScriptObject* object = nullptr;
    if (!CreateDetachedObject(name, object)) {
      PostFormatted(kSaveError, "Unable to re-create a %s object which is detached", name.c_str());
      load.Fail();
      continue;
    }
    // The smart pointer takes its hold before the reference from CreateDetachedObject is given
    // back, so the count cannot reach zero in between.
    QXScriptObjectPointer held(object);
    object->Release();
    QXScriptObject* earlier = nullptr;
    {
      QXSpinLockGuard guard(&m_loadMapLock);
      if (!m_loadedObjects.Lookup(id, earlier)) {
        m_loadedObjects.Insert(id, object);
        continue;
      }
    }
    // The same ID was listed as attached and as detached, and the detached entry wins. The
    // attached object is taken off its handle and the ID is pointed at the new object, so later
    // references reach the detached one. This is a warning only and leaves allRestored as it is.
    if (earlier != nullptr && earlier->GetHandle() != empty) {
      // The handle's entry may be its last holder.
      QXScriptObjectPointer kept(earlier);
      RemoveEntryLocked(earlier, earlier->GetHandle());
      earlier->SetHandle(empty);
      {
        QXSpinLockGuard guard(&m_loadMapLock);
        m_loadedObjects.Insert(id, object);
      }
      PostFormatted(kSaveWarning,
                    "Object handle 0x%08X is in the detached array but is already attached to a C object. Object has "
                    "been forcibly detached.",
                    id);
    } else {
      PostFormatted(kSaveError,
                    "Duplicate object handle 0x%08X loaded from object handle table (detached section) - second "
                    "object ignored",
                    id);
      load.Fail();
    }
  }
  // Called once the table is complete, since it needs the full list of reused objects.
  DropCallsOnRestoredObjects(load);
  return true;
}

// Clears out calls queued before the load whose target is now being restored, along with calls
// that have no target object. Returns and calls on other objects stay in their order. With a call
// on a reused object, a return and a call on another object queued, the first is dropped and the
// other two are queued again.
void QXScriptInternalVirtualMachine::DropCallsOnRestoredObjects(LoadState& load) {
  QXSpinLockGuard guard(&m_callQueueLock);
  // Every message in the order it was queued: the queue, then its overflow list from the start.
  QXTArray<QXScript::CallMessage> queued;
  QXScript::CallMessage message;
  while (m_callQueue.TryPop(message)) queued.Add(message);
  for (uint32_t i = 0; i < m_callOverflow.GetSize(); ++i) queued.Add(m_callOverflow[i]);
  m_callOverflow.Clear(true);
  // The count is unsigned, so the subtraction is capped: 5 messages against a count of 3 leave 0
  // and do not wrap. Messages that are kept are counted again when they are queued below.
  m_pendingCalls -= queued.GetSize() < m_pendingCalls ? queued.GetSize() : m_pendingCalls;
  QXTArray<QXScript::CallMessage> kept;
  for (uint32_t i = 0; i < queued.GetSize(); ++i) {
    QXScriptObject* target = TargetOf(queued[i].m_query.Get());
    bool restored = target == nullptr;
    for (QXScriptObject* taken : load.m_taken) restored = restored || taken == target;
    if (queued[i].m_kind == QXScript::CallMessage::kCall && restored) {
      // A dropped call will never start its stack, so the stack is cleaned up here.
      CleanupStack(queued[i].m_stack.Get());
    } else {
      kept.Add(queued[i]);
    }
  }
  // Posted again as they were (a return stays a return); the overflow list takes what the pool cannot.
  for (uint32_t i = 0; i < kept.GetSize(); ++i) {
    if (kept[i].m_kind == QXScript::CallMessage::kCall) {
      // Calls go back through QueueCallMessage, while other kinds are pushed directly, with their
      // kind unchanged and the pending count raised by hand.
      QueueCallMessage(kept[i].m_stack.Get(), kept[i].m_query.Get());
      continue;
    }
    if (!m_callQueue.Push(kept[i])) m_callOverflow.Add(kept[i]);
    ++m_pendingCalls;
  }
}

bool QXScriptInternalVirtualMachine::LoadArrayTable(QXStorage& storage, LoadState& load) {
  uint32_t count = 0;
  if (storage.ReadU32(count) != 0 || !FitsBytesLeft(storage, count, kArrayEntryBytes)) {
    PostMessage("Unable to load array table entry from save game", kSaveError);
    return false;
  }
  load.m_arrayCount = count;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t id = 0;
    uint8_t kind = 0;
    QXFixedString name;
    uint32_t elements = 0;
    bool read = storage.ReadU32(id) == 0 && QXScript::ReadByte(storage, kind);
    if (read && kind == QXScriptVariable::kObject) read = m_loadStrings.ReadReference(storage, name);
    // Each element takes at least a type byte and a word in the arrays section.
    if (!read || storage.ReadU32(elements) != 0 || !FitsBytesLeft(storage, elements, 5)) {
      PostMessage("Unable to load array table entry from save game", kSaveError);
      return false;
    }
    // Kinds up to kBool and from kObjectArray to just below kFirstTypeInfo are accepted. Any other
    // byte becomes kNone, so an array of the right size still exists and its record can be read in
    // step.
    if ((kind > QXScriptVariable::kBool && kind < QXScriptVariable::kObjectArray) ||
        kind >= QXScriptVariable::kFirstTypeInfo) {
      PostFormatted(kSaveError, "Loaded invalid type %d for array 0x%08X", int(kind), id);
      load.Fail();
      kind = QXScriptVariable::kNone;
    }
    // Noted before the array is made, because LoadArrays needs the size exactly when making it
    // fails.
    load.m_arraySizes.emplace_back(id, elements);
    QXScriptArray* array = nullptr;
    bool made = false;
    // An object array saved without a class name cannot be made by class and falls through to the
    // plain kind.
    if (kind == QXScriptVariable::kObject && name.GetLength() != 0) {
      made = NewArrayOfClass(kind, name, elements, array);
    } else {
      made = NewArray(kind, elements, array);
    }
    if (!made) {
      PostFormatted(kSaveError, "Unable to re-create array 0x%08X", id);
      load.Fail();
      continue;
    }
    bool duplicate = false;
    {
      QXSpinLockGuard guard(&m_loadMapLock);
      duplicate = m_loadedArrays.ContainsKey(id);
      if (!duplicate) m_loadedArrays.Insert(id, array);
    }
    if (duplicate) {
      PostFormatted(kSaveError,
                    "Duplicate array handle 0x%08X loaded from object handle table - second object ignored", id);
      load.Fail();
    }
    // The machine's array table keeps it.
    array->Release();
  }
  return true;
}

bool QXScriptInternalVirtualMachine::LoadStackTable(QXStorage& storage, LoadState& load) {
  // The saved stacks have to get their saved IDs, since messages and suspended entries refer to
  // them by ID. The stacks held so far are set aside, the map is filled from the save, and the old
  // ones are then put back, under a new ID where theirs is now taken.
  QXTArray<QXScriptStack::Pointer> aside;
  for (auto it = m_stacks.Begin(); !it.IsEnd(); it.Next()) aside.Add(*it.GetValue());
  m_stacks.Clear();
  uint32_t count = 0;
  uint32_t nextID = m_nextStackID;
  // The next ID is read into a local variable and stored only when the whole header is good. If it
  // is not, no stack is made, but the loop at the end still puts the old stacks back before false
  // is returned.
  bool read = storage.ReadU32(nextID) == 0 && storage.ReadU32(count) == 0 && FitsBytesLeft(storage, count, kStackEntryBytes);
  if (!read) {
    PostMessage("Unable to load basic stack information from save game", kSaveError);
    count = 0;
  } else {
    m_nextStackID = nextID;
  }
  load.m_stackCount = count;
  for (uint32_t i = 0; i < count && read; ++i) {
    uint32_t id = 0;
    uint8_t latent = 0;
    if (storage.ReadU32(id) != 0 || !QXScript::ReadByte(storage, latent)) {
      PostMessage("Unable to load stack table entry from save game", kSaveError);
      read = false;
      break;
    }
    // Noted for duplicates too, because the stacks section has a record for every table entry and
    // LoadStacks counts its records by this list.
    load.m_stackIDs.push_back(id);
    if (m_stacks.ContainsKey(id)) {
      PostFormatted(kSaveError, "Unable to recreate stack %u from save game", id);
      load.Fail();
      continue;
    }
    // Only an empty stack under the right ID; LoadStacks fills it.
    QXScriptStack::Pointer stack(new QXScriptStack(m_pagePolicy, m_profiler, id, QXScriptStack::kNormal, nullptr));
    m_stacks.Insert(id, stack);
    if (latent != 0) m_latentStacks.Insert(id, stack);
  }
  // The stacks held before keep their IDs where the save left them free.
  for (uint32_t i = 0; i < aside.GetSize(); ++i) {
    QXScriptStack* stack = aside[i].Get();
    if (stack == nullptr) continue;
    // Moves m_nextStackID up to the first free ID. Suppose the save brought stacks 4 and 5 with
    // next ID 6, and an old stack also has ID 5: 6 is free, so the old stack becomes 6 and the
    // next ID 7. If another old stack already sits at 7, the call after the insert moves the next
    // ID on to 8.
    const auto skipTaken = [&]() {
      while (m_stacks.ContainsKey(m_nextStackID)) {
        char message[128];
        std::snprintf(message, sizeof(message), "warning: stack id %d already used - checking next one",
                      int(m_nextStackID));
        if (m_logger != nullptr) m_logger->PostError(message, kSaveWarning);
        ++m_nextStackID;
      }
    };
    if (m_stacks.ContainsKey(stack->GetStackID())) {
      // The next ID itself may be a loaded one.
      skipTaken();
      stack->ChangeStackID(m_nextStackID);
      ++m_nextStackID;
    }
    m_stacks.Insert(stack->GetStackID(), aside[i]);
    // An old stack that kept its own ID may sit just where m_nextStackID points, so the check is
    // repeated after every insert.
    skipTaken();
  }
  return read;
}

bool QXScriptInternalVirtualMachine::LoadObjects(QXStorage& storage, LoadState& load) {
  for (uint32_t i = 0; i < load.m_objectCount; ++i) {
    uint32_t id = 0;
    if (storage.ReadU32(id) != 0) {
      PostMessage("Unable to load object handle from save game", kSaveError);
      return false;
    }
    QXScriptObject* object = nullptr;
    // With ID 0 or an unknown ID object stays null, and the record is still read below to reach
    // the next one. Only the unknown ID counts as a loss.
    if (id != 0 && !FindLoadedObject(id, object)) {
      PostFormatted(kSaveError, "Object 0x%08X not found on load", id);
      load.Fail();
    }
    bool resolved = true;
    uint32_t lockingStack = 0;
    const bool read = QXScriptObject::Load(object, storage, *this, *this, m_logger, resolved, lockingStack);
    // Two kinds of failure: with resolved false the record was read to its end and loading goes
    // on, while with read false the position in the save is lost and the section ends.
    if (!read || !resolved) {
      PostFormatted(kSaveError, "Unable to load object 0x%08X from save game", id);
      load.Fail();
      if (!read) return false;
    }
    QXScriptStack* stack = object != nullptr ? object->GetLockingStack() : nullptr;
    // The object is locked by a stack that is not of the normal kind. The stack's ID is kept so
    // that ResuspendNotedStacks can queue it again once the suspend rings are loaded.
    if (stack != nullptr && stack->GetStackType() != QXScriptStack::kNormal) {
      load.m_notedStacks.push_back(stack->GetStackID());
    }
  }
  return true;
}

bool QXScriptInternalVirtualMachine::LoadArrays(QXStorage& storage, LoadState& load) {
  for (uint32_t i = 0; i < load.m_arrayCount; ++i) {
    uint32_t id = 0;
    if (storage.ReadU32(id) != 0) {
      PostMessage("Unable to load array handle from save game", kSaveError);
      return false;
    }
    if (id == 0) continue;  // a null array wrote its ID only
    QXScriptArray* array = nullptr;
    QXScriptArray* standIn = nullptr;
    if (!FindLoadedArray(id, array)) {
      PostFormatted(kSaveError, "Array 0x%08X not found on load", id);
      load.Fail();
      // The record is read into a stand-in of the table's size, so the save stays in step.
      const auto size = std::find_if(load.m_arraySizes.begin(), load.m_arraySizes.end(),
                                     [id](const std::pair<uint32_t, uint32_t>& entry) { return entry.first == id; });
      // Without a size from the array table there is no way to tell how long the record is, so the
      // rest of the save cannot be read.
      if (size == load.m_arraySizes.end()) return false;
      standIn = QXScriptArray::Create(QXScriptVariable::kNone, size->second);
      if (standIn == nullptr) return false;
      standIn->AddRef();
      array = standIn;
    }
    bool resolved = true;
    const bool read = array->Load(storage, *this, *this, m_logger, id, resolved);
    if (standIn != nullptr) standIn->Release();
    if (!read || !resolved) {
      PostFormatted(kSaveError, "Unable to load array 0x%08X from save game", id);
      load.Fail();
      if (!read) return false;
    }
  }
  return true;
}

bool QXScriptInternalVirtualMachine::LoadStacks(QXStorage& storage, LoadState& load) {
  // Failed stacks are collected and removed after the loop, so the map still holds every table
  // entry while records are being read.
  std::vector<uint32_t> failed;
  bool read = true;
  for (uint32_t i = 0; i < load.m_stackIDs.size(); ++i) {
    uint32_t id = 0;
    if (storage.ReadU32(id) != 0) {
      PostMessage("Unable to load stack ID from save game", kSaveError);
      read = false;
      break;
    }
    QXScriptStack::Pointer stack;
    if (!m_stacks.Lookup(id, stack) || !stack) {
      PostFormatted(kSaveError, "Stack %u not found on load", id);
      load.Fail();
      // The record is read into a stand-in so the save stays in step.
      stack = new QXScriptStack(m_pagePolicy, m_profiler, id, QXScriptStack::kNormal, nullptr);
    }
    bool resumable = true;
    const bool loaded = stack->Load(storage, *this, *this, m_callbackSave, resumable);
    // A stack that was read but cannot resume is dropped and the next one is read. Only a record
    // that could not be read ends the section.
    if (!loaded || !resumable) {
      PostFormatted(kSaveError, "Unable to load stack %u from save game", id);
      load.Fail();
      failed.push_back(id);
    }
    if (!loaded) {
      read = false;
      break;
    }
  }
  if (!failed.empty()) {
    for (uint32_t id : failed) {
      m_stacks.Remove(id);
      m_latentStacks.Remove(id);
    }
    // Once any stack has failed, stacks that have frames but no owning tasklet are removed as
    // well; without a failure this sweep does not run. The IDs are gathered first so that the map
    // is not changed while it is being walked.
    QXTArray<uint32_t> orphans;
    for (auto it = m_stacks.Begin(); !it.IsEnd(); it.Next()) {
      const QXScriptStack* stack = it.GetValue()->Get();
      if (stack != nullptr && stack->GetFrameCount() != 0 && stack->GetOwningTasklet() == nullptr) {
        orphans.Add(*it.GetKey());
      }
    }
    for (uint32_t i = 0; i < orphans.GetSize(); ++i) {
      m_stacks.Remove(orphans[i]);
      m_latentStacks.Remove(orphans[i]);
    }
  }
  return read;
}

bool QXScriptInternalVirtualMachine::LoadMessages(QXStorage& storage, LoadState& load) {
  uint32_t count = 0;
  if (storage.ReadU32(count) != 0 || !FitsBytesLeft(storage, count, kMessageBytes)) {
    PostMessage("Failed to read function call/return message from save game", kSaveError);
    return false;
  }
  // Read and resolved first: stacks are looked up before the queue's lock is taken.
  QXTArray<QXScript::CallMessage> messages;
  bool read = true;
  for (uint32_t i = 0; i < count && read; ++i) {
    uint8_t kind = 0;
    uint32_t id = 0;
    uint8_t has = 0;
    QXScriptInternalIFuncCallQuery::Pointer query;
    bool resolved = true;
    // A kind of 3 or more is treated like a failed read and ends the section, as nothing after it
    // could be relied on.
    read = QXScript::ReadByte(storage, kind) && kind < 3 && storage.ReadU32(id) == 0 && QXScript::ReadByte(storage, has);
    if (read && has != 0) read = QXScriptInternalIFuncCallQuery::LoadQuery(storage, *this, *this, resolved, query);
    if (!read) {
      PostMessage("Failed to read function call/return message from save game", kSaveError);
      break;
    }
    if (!resolved) load.Fail();
    QXScriptStack* stack = nullptr;
    // The stack may have been dropped by LoadStacks. The message is left out, but its call data
    // has already been read, so the next message starts at the right place.
    if (!FindRunningStack(id, stack) || stack == nullptr) {
      load.Fail();
      continue;
    }
    QXScript::CallMessage message;
    message.m_kind = kind;
    message.m_stack = stack;
    message.m_query = query;
    messages.Add(message);
  }
  QXSpinLockGuard guard(&m_callQueueLock);
  // Messages read before a failure are still queued, even though false is returned. Whatever the
  // queue cannot take goes to the overflow list and counts as pending just the same.
  for (uint32_t i = 0; i < messages.GetSize(); ++i) {
    if (!m_callQueue.Push(messages[i])) m_callOverflow.Add(messages[i]);
    ++m_pendingCalls;
  }
  return read;
}

bool QXScriptInternalVirtualMachine::LoadSuspended(QXStorage& storage, LoadState& load) {
  for (uint32_t pair = 0; pair < 2; ++pair) {
    uint32_t count = 0;
    if (storage.ReadU32(count) != 0 || !FitsBytesLeft(storage, count, kSuspendedBytes)) {
      PostMessage("Failed to read suspended stack from save game", kSaveError);
      return false;
    }
    QXTArray<QXScript::SuspendedStackEntry> entries;
    bool read = true;
    uint32_t failedID = 0;
    for (uint32_t i = 0; i < count && read; ++i) {
      uint32_t id = 0;
      uint8_t has = 0;
      QXScriptInternalIFuncCallQuery::Pointer query;
      bool resolved = true;
      read = storage.ReadU32(id) == 0;
      // Kept right after the ID is read, so that a failure in the flag or the call data can still
      // be traced to its stack below.
      failedID = id;
      read = read && QXScript::ReadByte(storage, has);
      if (read && has != 0) read = QXScriptInternalIFuncCallQuery::LoadQuery(storage, *this, *this, resolved, query);
      if (!read) break;
      if (!resolved) load.Fail();
      QXScriptStack* stack = nullptr;
      if (!FindRunningStack(id, stack) || stack == nullptr) {
        load.Fail();
        continue;
      }
      QXScript::SuspendedStackEntry entry;
      entry.m_stack = stack;
      entry.m_query = query;
      entries.Add(entry);
    }
    if (!read) {
      // The stack of the entry that failed cannot resume: it leaves the stack table.
      PostMessage("Failed to read suspended stack from save game", kSaveError);
      load.Fail();
      QXSpinLockGuard guard(&m_stackLock);
      m_stacks.Remove(failedID);
      m_latentStacks.Remove(failedID);
    }
    // The stack lock taken for a failed entry is released by now, so the two locks are not held
    // together. Entries read before the failure are queued, and only then does the load stop.
    QXSpinLockGuard guard(&m_suspendLock);
    for (uint32_t i = 0; i < entries.GetSize(); ++i) {
      if (!m_suspendRings[pair].Push(entries[i])) m_suspendOverflow[pair].Add(entries[i]);
    }
    if (!read) return false;
  }
  return true;
}

bool QXScriptInternalVirtualMachine::LoadFrozenAndReset(QXStorage& storage, LoadState& load) {
  {
    QXSpinLockGuard guard(&m_freezeLock);
    uint32_t count = 0;
    if (storage.ReadU32(count) != 0) return false;
    m_frozenCount = count;
    if (count != 0) {
      uint32_t id = 0;
      if (storage.ReadU32(id) != 0) return false;
      QXScriptStack* stack = nullptr;
      if (FindRunningStack(id, stack) && stack != nullptr) {
        m_frozenList = stack;
      } else {
        load.Fail();
      }
    }
  }
  QXSpinLockGuard guard(&m_resetLock);
  uint32_t count = 0;
  if (storage.ReadU32(count) != 0 || !FitsBytesLeft(storage, count, kIDBytes)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t id = 0;
    if (storage.ReadU32(id) != 0) return false;
    QXScriptObject* object = nullptr;
    // An ID without a loaded object is skipped and noted as a loss. The IDs have a fixed size, so
    // the next one can still be read.
    if (FindLoadedObject(id, object) && object != nullptr) {
      m_resetList.Add(QXScriptObjectPointer(object));
    } else {
      load.Fail();
    }
  }
  return true;
}

// Called only for saves of version 4 and later. Unbinds whose object was not loaded are dropped,
// as there is nothing left to unbind, while the others are added behind any already queued.
bool QXScriptInternalVirtualMachine::LoadQueuedUnbinds(QXStorage& storage, LoadState& load) {
  QXSpinLockGuard guard(&m_queuedUnbindLock);
  uint32_t count = 0;
  if (storage.ReadU32(count) != 0 || !FitsBytesLeft(storage, count, kUnbindBytes)) {
    PostMessage("Failed to read queued unbind array from save game", kSaveError);
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t id = 0;
    uint32_t value = 0;
    if (storage.ReadU32(id) != 0 || storage.ReadU32(value) != 0) {
      PostMessage("Failed to read queued unbind array from save game", kSaveError);
      return false;
    }
    QXScriptObject* object = nullptr;
    if (!FindLoadedObject(id, object) || object == nullptr) {
      load.Fail();
      continue;
    }
    QueuedUnbind record;
    record.m_object = object;
    record.m_useCount = value;
    m_queuedUnbinds.Add(record);
  }
  return true;
}

// Sorts the entries of both pairs: those of noted stacks that are not running are taken out and
// handed to SuspendStack again, and all others return to the pair they came from in their old
// order, ring before overflow.
void QXScriptInternalVirtualMachine::ResuspendNotedStacks(LoadState& load) {
  QXSpinLockGuard guard(&m_suspendLock);
  QXTArray<QXScript::SuspendedStackEntry> taken;
  for (uint32_t pair = 0; pair < 2; ++pair) {
    QXTArray<QXScript::SuspendedStackEntry> kept;
    QXScript::SuspendedStackEntry entry;
    while (m_suspendRings[pair].TryPop(entry)) kept.Add(entry);
    for (uint32_t i = 0; i < m_suspendOverflow[pair].GetSize(); ++i) kept.Add(m_suspendOverflow[pair][i]);
    m_suspendOverflow[pair].Clear(true);
    for (uint32_t i = 0; i < kept.GetSize(); ++i) {
      QXScriptStack* stack = kept[i].m_stack.Get();
      bool noted = false;
      for (uint32_t id : load.m_notedStacks) noted = noted || (stack != nullptr && stack->GetStackID() == id);
      // noted can be true only for a stack that is not null, so GetState is never called through a
      // null pointer here.
      if (noted && stack->GetState() != QXScriptStack::kRunning) {
        taken.Add(kept[i]);
      } else if (!m_suspendRings[pair].Push(kept[i])) {
        m_suspendOverflow[pair].Add(kept[i]);
      }
    }
  }
  // Done after both pairs have been emptied and refilled, so that entries which SuspendStack
  // queues are not picked up again by the loop above.
  for (uint32_t i = 0; i < taken.GetSize(); ++i) SuspendStack(taken[i].m_stack.Get(), taken[i].m_query.Get());
}

// ---- the dump of a frozen machine ----

void QXScriptInternalVirtualMachine::DumpPendingStacks() {
  // The dump reads stacks owned by other parts of the machine, so it is refused with an assertion
  // unless the machine is frozen.
  if (!IsFrozen()) {
    ReportAssertionFailure("QXScript\\QXScriptInternalVirtualMachine", __LINE__,
                           "Attempted to dump stacks while the VM was not frozen");
    return;
  }
  if (m_logger == nullptr) return;
  // Stacks that wait for their first call are dumped once, with that call.
  std::vector<const QXScriptStack*> dumped;
  // A stack without frames has not started, and its request is the only thing to show. Stacks with
  // frames are left for the walk over m_stacks at the end.
  const auto dumpWaiting = [&](QXScriptStack* stack, QXScriptInternalIFuncCallQuery* query) {
    if (stack == nullptr || stack->GetFrameCount() != 0) return;
    for (const QXScriptStack* seen : dumped) {
      if (seen == stack) return;
    }
    dumped.push_back(stack);
    stack->DumpWithRequestedCall(query, *m_logger);
  };
  {
    QXSpinLockGuard guard(&m_callQueueLock);
    QXTArray<QXScript::CallMessage> queued;
    QXScript::CallMessage message;
    while (m_callQueue.TryPop(message)) queued.Add(message);
    for (uint32_t i = 0; i < queued.GetSize(); ++i) {
      dumpWaiting(queued[i].m_stack.Get(), queued[i].m_query.Get());
      // A message that the queue will not take back moves to the overflow list and is met again in
      // the next loop, where the dumped list keeps its stack from being printed twice.
      if (!m_callQueue.Push(queued[i])) m_callOverflow.Add(queued[i]);
    }
    for (uint32_t i = 0; i < m_callOverflow.GetSize(); ++i) {
      dumpWaiting(m_callOverflow[i].m_stack.Get(), m_callOverflow[i].m_query.Get());
    }
  }
  {
    QXSpinLockGuard guard(&m_suspendLock);
    for (uint32_t pair = 0; pair < 2; ++pair) {
      QXTArray<QXScript::SuspendedStackEntry> ring;
      QXScript::SuspendedStackEntry entry;
      while (m_suspendRings[pair].TryPop(entry)) ring.Add(entry);
      for (uint32_t i = 0; i < ring.GetSize(); ++i) {
        dumpWaiting(ring[i].m_stack.Get(), ring[i].m_query.Get());
        m_suspendRings[pair].Push(ring[i]);
      }
      for (uint32_t i = 0; i < m_suspendOverflow[pair].GetSize(); ++i) {
        dumpWaiting(m_suspendOverflow[pair][i].m_stack.Get(), m_suspendOverflow[pair][i].m_query.Get());
      }
    }
  }
  QXSpinLockGuard guard(&m_stackLock);
  for (auto it = m_stacks.Begin(); !it.IsEnd(); it.Next()) {
    const QXScriptStack* stack = it.GetValue()->Get();
    // Starting from the null test lets one flag skip both empty entries and stacks already dumped
    // with their call. What remains are stacks with frames and those that no queue refers to.
    bool seen = stack == nullptr;
    for (const QXScriptStack* done : dumped) seen = seen || done == stack;
    if (!seen) stack->Dump(*m_logger);
  }
}
