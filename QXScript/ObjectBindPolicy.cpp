/*
 * Keeps, per object handle, the list of scripts bound to it, and turns such lists into
 * attached-script records and back. A load parses the record, binds what it could read through the
 * same path as direct binding, and also keeps the bytes when part of them stayed unread; a later
 * save then returns those bytes in place of the list. Both tables sit behind one lock, and several
 * lookups join an object's own list with that of its base object. Sizing comes before saving,
 * since the writer does not report what the storage refuses.
 */
#include "QXScript/ObjectBindPolicy.h"

#include <cstdio>
#include <cstring>

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXScript/IFindBoundObjectFunctor.h"
#include "QXScript/IHandleReaderWriter.h"
#include "QXScript/IVMObjectBindInterface.h"
#include "QXScript/QXScriptErrorLogger.h"
#include "QXScript/QXScriptIVirtualMachine.h"
#include "QXScript/ScriptDataCopier.h"
#include "QXScript/ScriptStorageReads.h"
#include "QXSystem/QXMemStorage.h"
#include "QXSystem/QXStorage.h"

#define QX_BIND_POLICY_FILE "QXScript\\ObjectBindPolicy"

namespace QXScript {

namespace {

using PropertyValue = QXScriptBoundScript::PropertyValue;

// Counted strings hold at most this many bytes; longer texts are cut here.
constexpr uint32_t kMaxTextLength = 0xFFFF;
// Bytes an object value takes in the data (a handle of the data-file layout or a raw u64).
constexpr uint32_t kObjectValueSize = 8;
// Script and property counts are 16-bit: entries past this many are neither measured nor written.
constexpr uint32_t kMaxEntryCount = 0xFFFF;

// The size pass and the save both clamp through here, so the count written in the 16-bit field
// equals the number of entries the loops visit. With 70,000 entries both stop at 65,535; a plain
// cast would store 4,464.
uint32_t StoredCount(uint32_t count) { return count > kMaxEntryCount ? kMaxEntryCount : count; }

uint32_t StoredLength(const QXFixedString& text) {
  const uint32_t length = text.IsNull() ? 0 : uint32_t(std::strlen(text.c_str()));
  return length > kMaxTextLength ? kMaxTextLength : length;
}

// The fewest bytes one value of a plain type (0-5) takes, for checking an array's count.
uint32_t MinimumValueSize(uint32_t type) {
  // These sizes must match what ScriptDataWriter::Value emits for each type. A string counts only
  // its 2-byte length field, because its text may be empty, so for strings this is a lower bound
  // and not the exact size. A value of no known type takes 0 bytes, and the writer emits none for
  // it.
  switch (type) {
    case PropertyValue::kObject:
      return kObjectValueSize;
    case PropertyValue::kString:
      return 2;
    case PropertyValue::kInt:
    case PropertyValue::kFloat:
      return 4;
    case PropertyValue::kBool:
      return 1;
    default:
      return 0;
  }
}

// Gives the exact number of bytes ScriptDataWriter::Value will write. An array starts with a
// 4-byte element count; string elements are measured one by one, the others multiplied. An int
// array of 3 gives 4 + 3 * 4 = 16, and a string array of "ab" and "" gives 4 + (2 + 2) + (2 + 0) =
// 10.
uint32_t ValueSize(const PropertyValue& value) {
  const uint16_t type = value.GetType();
  if (PropertyValue::IsArrayType(type)) {
    const uint32_t count = value.GetArraySize();
    uint32_t size = 4;
    if (type == PropertyValue::kStringArray) {
      const QXFixedString* texts = value.GetStringElements();
      for (uint32_t i = 0; texts != nullptr && i < count; ++i) size += 2 + StoredLength(texts[i]);
    } else {
      size += count * MinimumValueSize(type - PropertyValue::kArrayOffset);
    }
    return size;
  }
  if (type == PropertyValue::kString) {
    QXFixedString text;
    value.GetString(text);
    return 2 + StoredLength(text);
  }
  return MinimumValueSize(type);
}

// Writes field by field; the storage refuses what does not fit and the
// refusals are not reported (the caller sized it).
class ScriptDataWriter {
 public:
  ScriptDataWriter(QXStorage& storage, IHandleReaderWriter& handles) : m_storage(storage), m_handles(handles) {}

  void U8(uint8_t value) { m_storage.Write(1, &value); }
  void U16(uint16_t value) { m_storage.WriteU16(value); }
  void U32(uint32_t value) { m_storage.WriteU32(value); }
  // The float travels as its bit pattern through the u32 path, so the storage's byte-swap setting
  // applies to it as to the other 32-bit fields.
  void Float(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    U32(bits);
  }
  // Texts past the length field's reach are cut to 65,535 bytes.
  void Text(const QXFixedString& text) {
    const uint32_t length = StoredLength(text);
    U16(uint16_t(length));
    if (length != 0) m_storage.Write(length, text.c_str());
  }
  void Handle(ObjectHandle handle) { m_handles.WriteHandle(m_storage, handle); }

  void Value(const PropertyValue& value) {
    switch (value.GetType()) {
      case PropertyValue::kObject: {
        uint64_t handle = 0;
        value.GetObjectHandle(handle);
        Handle(handle);
        break;
      }
      case PropertyValue::kString: {
        QXFixedString text;
        value.GetString(text);
        Text(text);
        break;
      }
      case PropertyValue::kInt: {
        int32_t number = 0;
        value.GetInt(number);
        U32(uint32_t(number));
        break;
      }
      case PropertyValue::kFloat: {
        float number = 0.0f;
        value.GetFloat(number);
        Float(number);
        break;
      }
      case PropertyValue::kBool: {
        uint8_t flag = 0;
        value.GetBool(flag);
        U8(flag);
        break;
      }
      default:
        if (PropertyValue::IsArrayType(value.GetType())) Array(value);
        break;
    }
  }

 private:
  // Reached only for array types, so the default branch of the switch is the bool array. The
  // element count is written as a full 32 bits and, unlike script and property counts, is not
  // clamped; ValueSize counts the same elements.
  void Array(const PropertyValue& value) {
    const uint32_t count = value.GetArraySize();
    U32(count);
    for (uint32_t i = 0; i < count; ++i) {
      switch (value.GetType()) {
        case PropertyValue::kObjectArray:
          Handle(value.GetObjectElements()[i]);
          break;
        case PropertyValue::kStringArray:
          Text(value.GetStringElements()[i]);
          break;
        case PropertyValue::kIntArray:
          U32(uint32_t(value.GetIntElements()[i]));
          break;
        case PropertyValue::kFloatArray:
          Float(value.GetFloatElements()[i]);
          break;
        default:
          U8(value.GetBoolElements()[i] != 0 ? 1 : 0);
          break;
      }
    }
  }

  QXStorage& m_storage;
  IHandleReaderWriter& m_handles;
};

// Reads field by field. The first read that does not fit marks the data as
// cut: it and every later read give their default (0, false, the empty text
// or handle) and nothing more is taken from the storage, so a cut record
// yields fewer or emptier entries and never a read past its end.
class ScriptDataReader {
 public:
  ScriptDataReader(QXStorage& storage, IHandleReaderWriter& handles, ObjectHandle emptyHandle)
      : m_storage(storage), m_handles(handles), m_emptyHandle(emptyHandle) {}

  bool IsCut() const { return m_cut; }
  uint32_t GetBytesLeft() const { return QXScript::GetBytesLeft(m_storage); }

  uint8_t U8() {
    uint8_t value = 0;
    if (!m_cut && m_storage.Read(1, &value) != 0) Cut(value);
    return value;
  }
  uint16_t U16() {
    uint16_t value = 0;
    if (!m_cut && m_storage.ReadU16(value) != 0) Cut(value);
    return value;
  }
  uint32_t U32() {
    uint32_t value = 0;
    if (!m_cut && m_storage.ReadU32(value) != 0) Cut(value);
    return value;
  }
  float Float() {
    const uint32_t bits = U32();
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
  }
  // The text is assembled in a scrap buffer with its terminator and interned
  // once; a text that is not there whole reads as the empty text.
  QXFixedString Text() {
    // The length is checked against the bytes left before the buffer is sized, so a damaged length
    // costs no allocation. An empty text is not a cut: reading goes on with the next field.
    const uint16_t length = U16();
    if (m_cut || length == 0) return QXFixedString("");
    if (length > GetBytesLeft()) {
      m_cut = true;
      return QXFixedString("");
    }
    QXTArray<char, QXScrapArrayAllocator> buffer;
    if (!buffer.SetSize(uint32_t(length) + 1) || m_storage.Read(length, buffer.GetData()) != 0) {
      m_cut = true;
      return QXFixedString("");
    }
    buffer[length] = '\0';
    return QXFixedString(buffer.GetData());
  }
  // Format 2 and up through the reader-writer, older formats as a raw u64.
  ObjectHandle Handle(uint32_t handleFormat) {
    // The default after a cut depends on the format: the host's empty handle for formats read
    // through the reader-writer, plain 0 for the older raw ones. Raw values are passed on as
    // stored, without any translation by the reader-writer.
    if (m_cut) return handleFormat >= 2 ? m_emptyHandle : 0;
    if (handleFormat >= 2) {
      ObjectHandle handle = m_emptyHandle;
      if (!m_handles.ReadHandle(m_storage, handle)) {
        m_cut = true;
        return m_emptyHandle;
      }
      return handle;
    }
    uint64_t raw = 0;
    if (m_storage.ReadU64(raw) != 0) Cut(raw);
    return raw;
  }

 private:
  template <class T>
  void Cut(T& value) {
    // A failed read may have left some bytes in the value, so it is zeroed again before the caller
    // returns it.
    value = 0;
    m_cut = true;
  }

  QXStorage& m_storage;
  IHandleReaderWriter& m_handles;
  ObjectHandle m_emptyHandle;
  bool m_cut = false;
};

// Reads one value of a plain type (0-5) into value.
void ReadPlainValue(ScriptDataReader& reader, uint32_t type, uint32_t handleFormat, PropertyValue& value) {
  switch (type) {
    case PropertyValue::kObject:
      value.SetObjectHandle(reader.Handle(handleFormat));
      break;
    case PropertyValue::kString:
      value.SetString(reader.Text());
      break;
    case PropertyValue::kInt:
      value.SetInt(int32_t(reader.U32()));
      break;
    case PropertyValue::kFloat:
      value.SetFloat(reader.Float());
      break;
    case PropertyValue::kBool:
      value.SetBool(reader.U8() != 0);
      break;
    default:
      value.SetNone();
      break;
  }
}

// Reads an array of type's element count and elements; false (nothing
// allocated) when the bytes left cannot hold that many elements.
bool ReadArrayValue(ScriptDataReader& reader, uint32_t type, uint32_t handleFormat, PropertyValue& value) {
  // After a cut the count reads as 0, so the function succeeds with an empty array and the caller
  // notices the cut through IsCut.
  const uint32_t count = reader.U32();
  const uint32_t elementType = type - PropertyValue::kArrayOffset;
  // The product is taken in 64 bits. A count of 0x40000000 ints needs 0x100000000 bytes, which
  // would wrap to 0 in 32 bits and pass the test. For strings the test uses 2 bytes per element,
  // so the texts themselves can still run out while the loop reads them.
  if (uint64_t(count) * MinimumValueSize(elementType) > reader.GetBytesLeft()) return false;
  value.SetArray(uint16_t(type), count);
  // The array must really have the requested size before the loop indexes its elements.
  if (value.GetArraySize() != count) return false;
  for (uint32_t i = 0; i < count; ++i) {
    switch (type) {
      case PropertyValue::kObjectArray:
        value.GetObjectElements()[i] = reader.Handle(handleFormat);
        break;
      case PropertyValue::kStringArray:
        value.GetStringElements()[i] = reader.Text();
        break;
      case PropertyValue::kIntArray:
        value.GetIntElements()[i] = int32_t(reader.U32());
        break;
      case PropertyValue::kFloatArray:
        value.GetFloatElements()[i] = reader.Float();
        break;
      default:
        value.GetBoolElements()[i] = reader.U8() != 0 ? 1u : 0u;
        break;
    }
  }
  return true;
}

// The index of the first script of that name in the list, or -1.
template <class List>
int32_t FindByName(const List& scripts, const QXFixedString& name) {
  // Empty slots are skipped, so an index returned here can be dereferenced without a null test;
  // callers rely on that. It works on both list types of this policy, and of two scripts with one
  // name the earlier wins.
  for (uint32_t i = 0; i < scripts.GetSize(); ++i) {
    if (scripts[i] && scripts[i]->GetScriptName() == name) return int32_t(i);
  }
  return -1;
}

}  // namespace

ObjectBindPolicy::ObjectBindPolicy() = default;

ObjectBindPolicy::~ObjectBindPolicy() {
  QXSpinLockGuard guard(&m_lock);
  m_boundObjects.Clear();
  m_unreadData.Clear();
}

// Both pointers are stored as given and either may be null. Without a machine, errors go nowhere
// and the policy's own handle policy is used; without the bind interface, the steps that touch
// live script objects are skipped while the tables still change.
void ObjectBindPolicy::AttachMachine(QXScriptIVirtualMachine* machine, IVMObjectBindInterface* bindInterface) {
  m_machine = machine;
  m_bindInterface = bindInterface;
}

IObjectHandlePolicy* ObjectBindPolicy::GetHandlePolicy() const {
  // The attached machine's handle policy comes first and m_ownHandles is the fallback. The result
  // can still be null, which callers have to test.
  IObjectHandlePolicy* handles = m_machine != nullptr ? m_machine->GetHandlePolicy() : nullptr;
  return handles != nullptr ? handles : m_ownHandles;
}

// Takes a snapshot of the keys, so the caller can walk the handles without the lock while entries
// come and go. Handles that have only unread data are not listed.
void ObjectBindPolicy::GetBoundHandles(QXTArray<ObjectHandle>& handles) {
  handles.SetSize(0);
  QXSpinLockGuard guard(&m_lock);
  handles.SetAllocSize(m_boundObjects.GetCount());
  for (auto it = m_boundObjects.Begin(); !it.IsEnd(); it.Next()) handles.Add(*it.GetKey());
}

// Stores the list as passed: no copies, no status changes and no call to the machine, unlike
// BindScripts. An empty list removes the entry instead of leaving an empty one in the table.
void ObjectBindPolicy::ReplaceBoundScripts(ObjectHandle handle, const ScriptList& scripts) {
  if (handle == GetEmptyHandle()) return;
  QXSpinLockGuard guard(&m_lock);
  if (scripts.IsEmpty()) {
    RemoveEntry(handle);
    return;
  }
  BoundList list;
  for (uint32_t i = 0; i < scripts.GetSize(); ++i) list.Add(scripts[i]);
  if (BoundList* entry = m_boundObjects.GetValuePointer(handle)) {
    *entry = list;
  } else {
    m_boundObjects.Insert(handle, list);
  }
}

ObjectHandle ObjectBindPolicy::GetEmptyHandle() const {
  const IObjectHandlePolicy* handles = GetHandlePolicy();
  return handles != nullptr ? handles->GetEmptyHandle() : 0;
}

ObjectHandle ObjectBindPolicy::GetBaseHandle(ObjectHandle handle) const {
  const IObjectHandlePolicy* handles = GetHandlePolicy();
  // Answering with the empty handle makes callers skip the base object's list.
  return handles != nullptr ? handles->GetBaseObjectHandle(handle) : GetEmptyHandle();
}

void ObjectBindPolicy::ReportError(const char* message, uint32_t severity) const {
  if (m_machine != nullptr) m_machine->PostMessage(message, severity);
}

void ObjectBindPolicy::BindScriptObject(QXScriptObject* object, ObjectHandle handle) {
  MemoryContextTracker context(kMemoryContext, true, __FILE__, __LINE__);
  if (m_bindInterface != nullptr) m_bindInterface->BindObject(object, handle, false);
}

void ObjectBindPolicy::RebindScriptObject(QXScriptObject* object, ObjectHandle handle, bool conditional) {
  MemoryContextTracker context(kMemoryContext, true, __FILE__, __LINE__);
  if (m_bindInterface != nullptr) m_bindInterface->MoveObject(object, handle, conditional);
}

// The caller gets its own list of pointers, usable after the lock is gone, but the scripts behind
// them are the same ones the table holds. The output is emptied first, so an unknown or empty
// handle gives an empty list.
void ObjectBindPolicy::GetBoundScripts(ObjectHandle handle, ScriptList& scripts) {
  scripts.SetSize(0);
  if (handle == GetEmptyHandle()) return;
  QXSpinLockGuard guard(&m_lock);
  const BoundList* entry = m_boundObjects.GetValuePointer(handle);
  if (entry == nullptr) return;
  scripts.SetAllocSize(entry->GetSize());
  for (uint32_t i = 0; i < entry->GetSize(); ++i) scripts.Add((*entry)[i]);
}

// Looks at the object's own list only. Scripts of the base object do not count, while an entry
// with status kRemoved does.
bool ObjectBindPolicy::HasBoundScripts(ObjectHandle handle) {
  if (handle == GetEmptyHandle()) return false;
  QXSpinLockGuard guard(&m_lock);
  const BoundList* entry = m_boundObjects.GetValuePointer(handle);
  return entry != nullptr && !entry->IsEmpty();
}

// Resolves one name to the object's own script and the base object's script. No own script gives
// only the base half; an own kOverride script gives both where the base has the name; an own
// kLocal script stands alone. An own kRemoved script stops the base lookup and is then cleared
// itself, so the pair comes back empty, as if the name were not bound at all.
BoundScriptPair ObjectBindPolicy::FindBoundScriptPair(ObjectHandle handle, const QXFixedString& scriptName) {
  BoundScriptPair pair;
  const ObjectHandle empty = GetEmptyHandle();
  if (handle == empty) return pair;
  const ObjectHandle base = GetBaseHandle(handle);
  QXSpinLockGuard guard(&m_lock);
  const BoundList* own = m_boundObjects.GetValuePointer(handle);
  const int32_t ownIndex = own != nullptr ? FindByName(*own, scriptName) : -1;
  if (ownIndex >= 0) pair.m_first = (*own)[uint32_t(ownIndex)];
  if ((!pair.m_first || pair.m_first->GetStatus() == kOverride) && base != empty) {
    const BoundList* baseList = m_boundObjects.GetValuePointer(base);
    const int32_t baseIndex = baseList != nullptr ? FindByName(*baseList, scriptName) : -1;
    if (baseIndex >= 0) pair.m_second = (*baseList)[uint32_t(baseIndex)];
  }
  guard.Release();
  if (pair.m_first && pair.m_first->GetStatus() == kRemoved) pair.m_first = nullptr;
  return pair;
}

void ObjectBindPolicy::GetInitialPropertyValues(ObjectHandle handle, const QXFixedString& scriptName,
                                                QXScriptBoundScript::PropertyMap& table, uint32_t& count) {
  table.Clear();
  count = 0;
  const BoundScriptPair pair = FindBoundScriptPair(handle, scriptName);
  if (pair.m_first || pair.m_second) GetPropertyValues(handle, pair, table, count);
}

bool ObjectBindPolicy::FindBoundScript(ObjectHandle handle, IFindBoundObjectFunctor& functor) {
  const ObjectHandle empty = GetEmptyHandle();
  if (handle == empty) return false;
  // The lists are copied (shared) under the lock; the functor runs outside it.
  BoundList own;
  BoundList base;
  {
    const ObjectHandle baseHandle = GetBaseHandle(handle);
    QXSpinLockGuard guard(&m_lock);
    if (const BoundList* entry = m_boundObjects.GetValuePointer(handle)) own = *entry;
    if (baseHandle != empty) {
      if (const BoundList* entry = m_boundObjects.GetValuePointer(baseHandle)) base = *entry;
    }
  }
  // Base scripts are offered before the object's own. Once the functor accepts one, the search is
  // over: the answer is true unless the object's own list marks that name as removed, in which
  // case it is false and the own list is not tried.
  for (uint32_t i = 0; i < base.GetSize(); ++i) {
    if (!base[i] || base[i]->GetStatus() == kRemoved || !functor(*base[i])) continue;
    const int32_t ownIndex = FindByName(own, base[i]->GetScriptName());
    return ownIndex < 0 || own[uint32_t(ownIndex)]->GetStatus() != kRemoved;
  }
  for (uint32_t i = 0; i < own.GetSize(); ++i) {
    if (own[i] && own[i]->GetStatus() != kRemoved && functor(*own[i])) return true;
  }
  return false;
}

// Appends copies of the scripts in the form the table stores, leaving the input untouched. On a
// reference, inherited entries are skipped because the base object supplies them, while removed
// ones stay, since they are what hides a base script. On other objects nothing is hidden, so
// removed entries are skipped and the rest become kLocal. Without a handle policy the object is
// treated as no reference.
void ObjectBindPolicy::FilterForBinding(ObjectHandle handle, const ScriptList& scripts, ScriptList& filtered) const {
  const IObjectHandlePolicy* handles = GetHandlePolicy();
  const bool reference = handles != nullptr && handles->IsReferenceHandle(handle);
  for (uint32_t i = 0; i < scripts.GetSize(); ++i) {
    const QXScriptBoundScript* script = scripts[i].Get();
    if (script == nullptr) {
      ReportAssertionFailure(QX_BIND_POLICY_FILE, __LINE__, "Null bound script");
      continue;
    }
    QXScriptBoundScript::Pointer copy;
    if (reference) {
      if (script->GetStatus() == kInherited) continue;
      QXScriptBoundScript::CloneOwnValues(copy, *script);
    } else {
      if (script->GetStatus() == kRemoved) continue;
      QXScriptBoundScript::CreateRenamed(copy, script->GetScriptName(), kLocal, *script);
    }
    if (copy) filtered.Add(copy);
  }
}

void ObjectBindPolicy::BindScripts(ObjectHandle handle, const ScriptList& scripts) {
  if (handle == GetEmptyHandle()) return;
  MemoryContextTracker context(kMemoryContext, true, __FILE__, __LINE__);
  ScriptList filtered;
  FilterForBinding(handle, scripts, filtered);
  {
    // The bound list changes: data kept as read no longer stands for it.
    QXSpinLockGuard guard(&m_lock);
    // This runs even when the filter left nothing to bind. Otherwise FindUnreadData would go on
    // finding the old bytes, and a save would write them instead of the current list.
    DropUnreadData(handle);
  }
  if (!filtered.IsEmpty()) {
    QXSpinLockGuard guard(&m_lock);
    BoundList* entry = m_boundObjects.GetValuePointer(handle);
    // Without an entry the new list is the entry; otherwise each new script
    // takes the place of the entry's script of its name or joins the end.
    ScriptList working;
    if (entry == nullptr) {
      working = filtered;
    } else {
      // With A and B bound, binding a new B and C gives A, new B, C: replaced scripts keep their
      // position and new names go to the end.
      for (uint32_t i = 0; i < entry->GetSize(); ++i) working.Add((*entry)[i]);
      for (uint32_t i = 0; i < filtered.GetSize(); ++i) {
        const int32_t index = FindByName(working, filtered[i]->GetScriptName());
        if (index >= 0) {
          working[uint32_t(index)] = filtered[i];
        } else {
          working.Add(filtered[i]);
        }
      }
    }
    BoundList merged;
    for (uint32_t i = 0; i < working.GetSize(); ++i) merged.Add(working[i]);
    if (entry != nullptr) {
      *entry = merged;
    } else {
      m_boundObjects.Insert(handle, merged);
    }
  }
  // The hook runs after the lock is released and the table is updated, so it sees the new list. It
  // is called even when the filter removed every script passed in.
  OnScriptsBound(handle);
}

// Answers whether the given scripts, in the form BindScripts would store them, differ from what is
// bound. Filtering first matters: comparing raw statuses would report a difference for a script
// that is merely renamed to kLocal on binding. Position does not count, so A, B against B, A is no
// difference as long as each script equals its namesake.
bool ObjectBindPolicy::DiffersFromBound(ObjectHandle handle, const ScriptList& scripts) {
  ScriptList filtered;
  FilterForBinding(handle, scripts, filtered);
  // Keyed by name: a later script of a name replaces an earlier one.
  ScriptList candidates;
  for (uint32_t i = 0; i < filtered.GetSize(); ++i) {
    const int32_t index = FindByName(candidates, filtered[i]->GetScriptName());
    if (index >= 0) {
      candidates[uint32_t(index)] = filtered[i];
    } else {
      candidates.Add(filtered[i]);
    }
  }
  ScriptList own;
  GetBoundScripts(handle, own);
  if (own.GetSize() != candidates.GetSize()) return true;
  for (uint32_t i = 0; i < own.GetSize(); ++i) {
    if (!own[i]) return true;
    const int32_t index = FindByName(candidates, own[i]->GetScriptName());
    if (index < 0 || !own[i]->Equals(*candidates[uint32_t(index)])) return true;
  }
  return false;
}

void ObjectBindPolicy::RemoveEntry(ObjectHandle handle) { m_boundObjects.Remove(handle); }

// Expects the caller to hold the lock. The bytes may be filed under another handle, the owner of
// the data that contains this object's scripts, and a change to the scripts makes that enclosing
// copy outdated too, so both entries go.
void ObjectBindPolicy::DropUnreadData(ObjectHandle handle) {
  m_unreadData.Remove(handle);
  const ObjectHandle owner = GetUnreadDataOwner(handle);
  if (owner != handle) m_unreadData.Remove(owner);
}

// Copies the entry out under the lock, then asks KeepsUnreadData with the lock released. An entry
// the hook no longer wants is removed here, on lookup. In that case kept has already been filled,
// so callers must go by the return value alone.
bool ObjectBindPolicy::FindUnreadData(ObjectHandle handle, UnreadData& kept) {
  {
    QXSpinLockGuard guard(&m_lock);
    const UnreadData* found = m_unreadData.GetValuePointer(handle);
    if (found == nullptr) return false;
    kept = *found;
  }
  if (KeepsUnreadData(handle)) return true;
  QXSpinLockGuard guard(&m_lock);
  m_unreadData.Remove(handle);
  return false;
}

// Checks the handle and the owner of its data, the same two places DropUnreadData clears. It does
// not ask KeepsUnreadData, so an entry that FindUnreadData would discard still counts.
bool ObjectBindPolicy::HasUnreadScriptData(ObjectHandle handle) {
  if (handle == GetEmptyHandle()) return false;
  const ObjectHandle owner = GetUnreadDataOwner(handle);
  QXSpinLockGuard guard(&m_lock);
  return m_unreadData.GetValuePointer(handle) != nullptr || m_unreadData.GetValuePointer(owner) != nullptr;
}

// This base policy knows no layout for extra data, so it declines, and CopyScriptData then treats
// everything after the scripts as unwalked.
bool ObjectBindPolicy::CopyExtraData(ObjectHandle, uint32_t, ScriptDataCopier&) { return false; }

void ObjectBindPolicy::ReportUnwalkedData(ObjectHandle handle, uint32_t bytes, UnwalkedUse use) const {
  char message[512];
  const char* format =
      use == UnwalkedUse::kByteOrder
          ? "Attached-script data of %016llX could not be read whole: its last %u bytes are written in the byte "
            "order they were read in"
      : use == UnwalkedUse::kRenumber
          ? "Attached-script data of %016llX could not be read whole: object values in its last %u bytes keep "
            "their form IDs"
          : "Attached-script data of %016llX could not be read whole: object values in its last %u bytes keep the "
            "form IDs of the file they were read from";
  std::snprintf(message, sizeof(message), format, static_cast<unsigned long long>(handle), bytes);
  ReportError(message, kSeverityError);
}

uint32_t ObjectBindPolicy::CopyUnreadData(ObjectHandle handle, const UnreadData& kept, QXStorage& target,
                                          const QXTHashMap<uint32_t, uint32_t>* formIDMap) {
  // The cast only satisfies the storage's constructor, as the source is just read from. Giving it
  // the byte order the bytes were kept in lets the copy convert fields when the target uses the
  // other order.
  QXMemStorage source(const_cast<uint8_t*>(kept.m_bytes.GetData()), kept.m_bytes.GetSize());
  source.SetBigEndian(kept.m_bigEndian);
  return CopyScriptData(handle, source, target, formIDMap, nullptr);
}

// Walks the record field by field, so that values can be converted on the way, and returns how
// many bytes at the end were copied without being understood; 0 means the whole record was walked.
// With a version below 3, bytes after the scripts have no known meaning and count as unwalked.
uint32_t ObjectBindPolicy::CopyScriptData(ObjectHandle handle, QXStorage& source, QXStorage& target,
                                          const QXTHashMap<uint32_t, uint32_t>* formIDMap,
                                          IHandleReaderWriter* fileHandles) {
  ScriptDataCopier copier(source, target, formIDMap, fileHandles);
  uint16_t version = 0;
  uint32_t handleFormat = 0;
  // The owner's extra data follows from version 3 on, as the read takes it.
  if (copier.Scripts(version, handleFormat) && copier.GetBytesLeft() != 0 &&
      (version < 3 || !CopyExtraData(handle, handleFormat, copier))) {
    copier.Stop();
  }
  return copier.CopyRest();
}

// Renumbers form IDs both inside the kept bytes and in the handles they are filed under. All
// entries are computed before the table is changed, because one entry's new handle may be
// another's old one: if A becomes B and B becomes C, moving them one at a time could overwrite B's
// data before it was read.
void ObjectBindPolicy::RemapUnreadData(const QXTHashMap<uint32_t, uint32_t>& formIDMap) {
  if (formIDMap.GetCount() == 0) return;
  QXSpinLockGuard guard(&m_lock);
  QXTArray<ObjectHandle> handles;
  for (auto it = m_unreadData.Begin(); !it.IsEnd(); it.Next()) handles.Add(*it.GetKey());
  QXTArray<ObjectHandle> movedTo;
  QXTArray<UnreadData> moved;
  QXTArray<uint32_t> unwalkedBytes;
  for (uint32_t i = 0; i < handles.GetSize(); ++i) {
    const UnreadData kept = *m_unreadData.GetValuePointer(handles[i]);
    UnreadData remapped;
    remapped.m_bigEndian = kept.m_bigEndian;
    if (!remapped.m_bytes.SetSize(kept.m_bytes.GetSize())) continue;
    QXMemStorage target(remapped.m_bytes.GetData(), remapped.m_bytes.GetSize());
    target.SetBigEndian(kept.m_bigEndian);
    const uint32_t unwalked = CopyUnreadData(handles[i], kept, target, &formIDMap);
    // The old handle is the starting value, so an object the map does not mention keeps its entry
    // in place.
    ObjectHandle handle = handles[i];
    MapObjectHandle(handles[i], formIDMap, handle);
    movedTo.Add(handle);
    moved.Add(remapped);
    unwalkedBytes.Add(unwalked);
  }
  for (uint32_t i = 0; i < handles.GetSize(); ++i) m_unreadData.Remove(handles[i]);
  // A later entry of the same handle wins, as the bound scripts' table does.
  for (uint32_t i = 0; i < moved.GetSize(); ++i) {
    if (UnreadData* entry = m_unreadData.GetValuePointer(movedTo[i])) {
      *entry = moved[i];
    } else {
      m_unreadData.Insert(movedTo[i], moved[i]);
    }
  }
  // The hooks and messages come after the release, once the table is complete. The three arrays
  // were filled together, so one index names the same entry in each.
  guard.Release();
  for (uint32_t i = 0; i < movedTo.GetSize(); ++i) {
    OnUnreadDataKept(movedTo[i]);
    if (unwalkedBytes[i] != 0) ReportUnwalkedData(movedTo[i], unwalkedBytes[i], UnwalkedUse::kRenumber);
  }
}

void ObjectBindPolicy::UnbindScripts(ObjectHandle handle) {
  if (handle == GetEmptyHandle()) return;
  // The hook runs first, while the scripts are still in the table and their objects still bound.
  // Afterwards the machine's objects, the bound list and the unread bytes go under one lock, so no
  // other thread sees only some of them gone.
  OnScriptsUnbinding(handle);
  MemoryContextTracker context(kMemoryContext, true, __FILE__, __LINE__);
  QXSpinLockGuard guard(&m_lock);
  if (m_bindInterface != nullptr) m_bindInterface->DropHandleObjects(handle);
  RemoveEntry(handle);
  DropUnreadData(handle);
}

// Like UnbindScripts, but it does nothing while releases are blocked, and it asks the machine to
// release only the conditionally bound objects instead of dropping all of them.
void ObjectBindPolicy::ReleaseObject(ObjectHandle handle) {
  if (IsReleaseBlocked() || handle == GetEmptyHandle()) return;
  MemoryContextTracker context(kMemoryContext, true, __FILE__, __LINE__);
  OnObjectReleasing(handle);
  QXSpinLockGuard guard(&m_lock);
  if (m_bindInterface != nullptr) m_bindInterface->ReleaseHandleObjects(handle);
  RemoveEntry(handle);
  DropUnreadData(handle);
}

void ObjectBindPolicy::ReleaseAllObjects() {
  QXSpinLockGuard guard(&m_lock);
  // The handles are gathered first because ReleaseObject removes entries from the very table being
  // walked. It also takes the lock this function already holds, so the lock has to allow a second
  // acquisition by its holder.
  QXTArray<ObjectHandle> handles;
  handles.SetAllocSize(m_boundObjects.GetCount());
  for (auto it = m_boundObjects.Begin(); !it.IsEnd(); it.Next()) handles.Add(*it.GetKey());
  for (uint32_t i = 0; i < handles.GetSize(); ++i) ReleaseObject(handles[i]);
}

// Lists every script name of an object once, with its own script and the base object's as a pair.
// Take an own list of A (kOverride) and B (kRemoved), and a base list of A, B and C. A gets both
// halves, B keeps only its own because a removed script does not take the base's, and C has only
// the base half. The order is A, B, C.
void ObjectBindPolicy::GetMergedScripts(ObjectHandle handle, bool includeRemoved, PairList& pairs) {
  pairs.SetSize(0);
  const ObjectHandle empty = GetEmptyHandle();
  if (handle == empty) return;
  MemoryContextTracker context(kMemoryContext, true, __FILE__, __LINE__);
  const ObjectHandle baseHandle = GetBaseHandle(handle);
  QXSpinLockGuard guard(&m_lock);
  const BoundList* own = m_boundObjects.GetValuePointer(handle);
  const BoundList* base = baseHandle != empty ? m_boundObjects.GetValuePointer(baseHandle) : nullptr;
  const uint32_t ownCount = own != nullptr ? own->GetSize() : 0;
  const uint32_t baseCount = base != nullptr ? base->GetSize() : 0;
  // Pairs in the order their names first appear (own list, then the base's),
  // found by name through a table sized up front.
  PairList merged;
  merged.SetAllocSize(ownCount + baseCount);
  QXTScrapScatterTable<QXFixedString, uint32_t> pairIndex(ownCount + baseCount);
  for (uint32_t i = 0; i < ownCount; ++i) {
    QXScriptBoundScript* script = (*own)[i].Get();
    if (script == nullptr) continue;
    uint32_t index = 0;
    if (pairIndex.Lookup(script->GetScriptName(), index)) {
      // A second own script of the same name replaces the first one but keeps its place in the
      // order.
      merged[index] = BoundScriptPair(script, nullptr);
    } else {
      pairIndex.Insert(script->GetScriptName(), merged.Add(BoundScriptPair(script, nullptr)));
    }
  }
  for (uint32_t i = 0; i < baseCount; ++i) {
    QXScriptBoundScript* script = (*base)[i].Get();
    if (script == nullptr) continue;
    uint32_t index = 0;
    if (!pairIndex.Lookup(script->GetScriptName(), index)) {
      pairIndex.Insert(script->GetScriptName(), merged.Add(BoundScriptPair(nullptr, script)));
      continue;
    }
    // An own script of the name takes the base's only when it overrides or inherits it.
    BoundScriptPair& pair = merged[index];
    if (!pair.m_first || pair.m_first->GetStatus() == kOverride || pair.m_first->GetStatus() == kInherited) {
      pair.m_second = script;
    }
  }
  pairs.SetAllocSize(merged.GetSize());
  for (uint32_t i = 0; i < merged.GetSize(); ++i) {
    if (includeRemoved || merged[i].GetStatus() != kRemoved) pairs.Add(merged[i]);
  }
}

// Must add up what SaveScriptData writes, since that function depends on a storage of this size.
// Each script costs its name plus 5 (2 name length, 1 status, 2 property count), each property its
// name plus 4 (2 name length, 1 type, 1 state) plus the value. A script "Door" with an int "Count"
// gives 9 + 13 = 22, and the 6-byte header makes 28 when there is no extra data.
uint32_t ObjectBindPolicy::GetScriptDataSize(ObjectHandle handle) {
  if (handle == GetEmptyHandle()) return 0;
  {
    UnreadData kept;
    if (FindUnreadData(handle, kept)) return kept.m_bytes.GetSize();
  }
  ScriptList scripts;
  GetBoundScripts(handle, scripts);
  uint64_t size = 0;
  for (uint32_t i = 0; i < StoredCount(scripts.GetSize()); ++i) {
    const QXScriptBoundScript* script = scripts[i].Get();
    if (script == nullptr) continue;
    size += StoredLength(script->GetScriptName()) + 5;
    for (uint32_t p = 0; p < StoredCount(script->GetPropertyCount()); ++p) {
      const QXScriptBoundScript::Property* property = script->GetProperty(p);
      size += StoredLength(property->m_name) + 4 + ValueSize(property->m_value);
    }
  }
  size += GetExtraDataSize(handle);
  // With neither scripts nor extra data there is no record at all, not even a header, and
  // SaveScriptData returns at once for a storage of size 0.
  if (size == 0) return 0;
  size += 6;
  return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(size);
}

void ObjectBindPolicy::SaveScriptData(ObjectHandle handle, IHandleReaderWriter& readerWriter, QXStorage& storage) {
  if (handle == GetEmptyHandle() || storage.GetSize() == 0) return;
  MemoryContextTracker context(kMemoryContext, true, __FILE__, __LINE__);
  {
    // Data kept as read goes back unchanged; in the other byte order its
    // fields are swapped one by one as far as its layout is known.
    UnreadData kept;
    // Unread bytes take precedence over the bound list, which holds only the part that could be
    // parsed; writing the list would lose the rest. GetScriptDataSize makes the same choice, so
    // the storage has the matching size.
    if (FindUnreadData(handle, kept)) {
      if (kept.m_bigEndian == storage.IsBigEndian()) {
        storage.Write(kept.m_bytes.GetSize(), kept.m_bytes.GetData());
      } else if (const uint32_t unwalked = CopyUnreadData(handle, kept, storage, nullptr)) {
        ReportUnwalkedData(handle, unwalked, UnwalkedUse::kByteOrder);
      }
      return;
    }
  }
  ScriptList scripts;
  GetBoundScripts(handle, scripts);
  ScriptDataWriter writer(storage, readerWriter);
  writer.U16(kDataVersion);
  writer.U16(uint16_t(readerWriter.GetHandleFormat()));
  writer.U16(uint16_t(StoredCount(scripts.GetSize())));
  for (uint32_t i = 0; i < StoredCount(scripts.GetSize()); ++i) {
    const QXScriptBoundScript* script = scripts[i].Get();
    if (script == nullptr) continue;
    writer.Text(script->GetScriptName());
    writer.U8(uint8_t(script->GetStatusBits()));
    writer.U16(uint16_t(StoredCount(script->GetPropertyCount())));
    for (uint32_t p = 0; p < StoredCount(script->GetPropertyCount()); ++p) {
      const QXScriptBoundScript::Property* property = script->GetProperty(p);
      writer.Text(property->m_name);
      writer.U8(uint8_t(property->m_value.GetType()));
      writer.U8(uint8_t(property->m_value.GetState()));
      writer.Value(property->m_value);
    }
  }
  // Extra data is written only when room is left after the scripts. For an object without any, the
  // storage is already full here.
  if (storage.GetPosition() < storage.GetSize()) SaveExtraData(handle, readerWriter, storage);
}

void ObjectBindPolicy::LoadScriptData(ObjectHandle handle, IHandleReaderWriter& readerWriter, QXStorage& storage) {
  if (handle == GetEmptyHandle() || storage.GetSize() == 0) return;
  const uint32_t start = storage.GetPosition();
  // Data nested in the extra data that is not read whole makes this data unread too.
  const bool enclosing = m_extraDataUnread;
  m_extraDataUnread = false;
  bool whole = ReadScriptData(handle, readerWriter, storage) && !m_extraDataUnread;
  m_extraDataUnread = enclosing;
  // Bytes after what the layout accounts for (a version-2 record's, or past
  // the owner's extra data) cannot be told apart: kept with the rest.
  if (storage.GetPosition() < storage.GetSize()) whole = false;
  // Has to follow the read: BindScripts, called from there, drops the unread data of this handle,
  // and bytes kept earlier would be lost again.
  if (!whole) KeepUnreadData(handle, storage, start, readerWriter);
}

// Reports whether the nested record was read whole and leaves the consequence to the caller. It
// keeps no bytes itself and does not test for bytes after the record, since those belong to the
// data around it.
bool ObjectBindPolicy::LoadNestedScriptData(ObjectHandle handle, IHandleReaderWriter& readerWriter,
                                            QXStorage& storage) {
  if (handle == GetEmptyHandle()) return false;
  return ReadScriptData(handle, readerWriter, storage);
}

// Parses one record and binds its scripts. The layout grows with the version: extra data from 3,
// status bytes for scripts and properties from 4, arrays from 5. False means that something stayed
// unread, yet the scripts read up to that point are bound all the same. A version below
// kMinDataVersion binds nothing.
bool ObjectBindPolicy::ReadScriptData(ObjectHandle handle, IHandleReaderWriter& readerWriter, QXStorage& storage) {
  const ObjectHandle empty = GetEmptyHandle();
  ScriptDataReader reader(storage, readerWriter, empty);
  const uint16_t version = reader.U16();
  MemoryContextTracker context(kMemoryContext, true, __FILE__, __LINE__);
  if (reader.IsCut() || version < kMinDataVersion) return false;
  const uint32_t handleFormat = reader.U16();
  const uint16_t scriptCount = reader.U16();
  ScriptList scripts;
  // Set when the rest of the data can no longer be read in step (a property
  // of unknown type, an array the bytes cannot hold): what was read is bound.
  bool stopped = false;
  for (uint32_t s = 0; s < scriptCount && !stopped && !reader.IsCut(); ++s) {
    const QXFixedString scriptName = reader.Text();
    if (reader.IsCut()) break;
    const int32_t status = version >= 4 ? reader.U8() : 0;
    const uint16_t propertyCount = reader.U16();
    // In read order; a later property of a name replaces the earlier one in its place.
    QXTArray<QXScriptBoundScript::Property> properties;
    // Sized for what the bytes left can hold (a property takes at least 3).
    const uint32_t fits = reader.GetBytesLeft() / 3;
    QXTScrapScatterTable<QXFixedString, uint32_t> propertyIndex(propertyCount < fits ? propertyCount : fits);
    for (uint32_t p = 0; p < propertyCount && !reader.IsCut(); ++p) {
      QXScriptBoundScript::Property property;
      property.m_name = reader.Text();
      if (reader.IsCut()) break;
      const uint32_t type = reader.U8();
      const uint16_t propertyStatus = version >= 4 ? reader.U8() : kPropertyOwn;
      if (reader.IsCut()) break;
      if (type <= PropertyValue::kBool) {
        ReadPlainValue(reader, type, handleFormat, property.m_value);
      } else if (version >= 5 && PropertyValue::IsArrayType(uint16_t(type))) {
        if (!ReadArrayValue(reader, type, handleFormat, property.m_value)) {
          char message[512];
          std::snprintf(message, sizeof(message),
                        "Array property %s on script %s counts more elements than its data holds; the rest of "
                        "the script data is not loaded",
                        property.m_name.c_str(), scriptName.c_str());
          ReportError(message, kSeverityError);
          stopped = true;
          break;
        }
      } else {
        // No value bytes can be told apart from the next field: the rest is not read.
        char message[512];
        std::snprintf(message, sizeof(message), "Unknown property type %d loaded from disk for property %s on script %s",
                      int(type), property.m_name.c_str(), scriptName.c_str());
        ReportError(message, kSeverityError);
        stopped = true;
        break;
      }
      property.m_value.SetState(propertyStatus);
      uint32_t index = 0;
      if (propertyIndex.Lookup(property.m_name, index)) {
        properties[index].m_value = property.m_value;
      } else {
        propertyIndex.Insert(property.m_name, properties.Add(property));
      }
    }
    QXScriptBoundScript::Pointer script;
    // Runs after a cut or a stop as well, so a script whose properties broke off is kept with
    // those read before the break.
    QXScriptBoundScript::Create(script, scriptName, status, properties);
    if (script) scripts.Add(script);
  }
  // After a stop the position is somewhere inside a property, and the extra data could not be
  // found from there. The hook also receives the script list, before it is bound.
  if (version >= 3 && !stopped && !reader.IsCut() && storage.GetPosition() < storage.GetSize()) {
    LoadExtraData(handle, handleFormat, readerWriter, storage, scripts);
  }
  const bool whole = !stopped && !reader.IsCut();
  if (!scripts.IsEmpty()) BindScripts(handle, scripts);
  return whole;
}

void ObjectBindPolicy::KeepUnreadData(ObjectHandle handle, QXStorage& storage, uint32_t start,
                                      IHandleReaderWriter& readerWriter) {
  const uint32_t size = storage.GetSize();
  // The read has moved the storage on, so it is taken back to where the record began. Everything
  // from there to the end of the storage is kept.
  if (start >= size || storage.Seek(int32_t(start), QXStorage::kBegin) != 0) return;
  UnreadData kept;
  kept.m_bigEndian = storage.IsBigEndian();
  if (!kept.m_bytes.SetSize(size - start)) return;
  QXMemStorage target(kept.m_bytes.GetData(), kept.m_bytes.GetSize());
  target.SetBigEndian(kept.m_bigEndian);
  // The reader-writer goes along so that object values within the known layout can be converted
  // from the source's numbering while it is still at hand.
  uint32_t unwalked = CopyScriptData(handle, storage, target, nullptr, &readerWriter);
  // Short of the end the copy went wrong: the bytes are kept exactly as read.
  if (target.GetPosition() != kept.m_bytes.GetSize()) {
    // A partly converted copy is useless, so the raw bytes overwrite it and the whole length
    // counts as unwalked. If even this read fails, nothing is stored.
    if (storage.Seek(int32_t(start), QXStorage::kBegin) != 0 ||
        storage.Read(kept.m_bytes.GetSize(), kept.m_bytes.GetData()) != 0) {
      return;
    }
    unwalked = kept.m_bytes.GetSize();
  }
  {
    QXSpinLockGuard guard(&m_lock);
    if (UnreadData* entry = m_unreadData.GetValuePointer(handle)) {
      *entry = kept;
    } else {
      m_unreadData.Insert(handle, kept);
    }
  }
  OnUnreadDataKept(handle);
  // Object values past the walk keep the numbering of what they were read from.
  if (unwalked != 0 && !readerWriter.KeepsStoredIDs()) ReportUnwalkedData(handle, unwalked, UnwalkedUse::kLoadOrder);
}

}  // namespace QXScript
