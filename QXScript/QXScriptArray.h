#pragma once
// QXScriptArray: a script array, a counted, fixed-length block of values of
// one element type, the elements in the same allocation after the header.
// Arrays are shared between stacks: the array's lock guards its elements
// (held for every single element access and while the text is built); the
// reference count is interlocked.

#include <cstdint>

#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTBTree.h"
#include "QXScript/QXScriptVariable.h"

// The objects and arrays a reference search has looked into, by address.
struct QXScriptAddressOrder {
  static uintptr_t Value(const void* address) { return reinterpret_cast<uintptr_t>(address); }
};
using QXScriptVisitedSet = QXTBTree<const void*, QXScriptAddressOrder>;

class QXScriptIVirtualMachine;
class QXStorage;
namespace QXScript {
class ErrorLogger;
class IVMSaveLoadInterface;
class ScriptStringTableWriter;
}  // namespace QXScript

class QXScriptArray {
 public:
  // A new array with no reference (the first holder takes one): count
  // elements of the element type (an element form, never an array type),
  // each with a zero value word. Null when the block cannot be had.
  static QXScriptArray* Create(QXScriptVariable::TypeWord elementType, uint32_t count);

  void AddRef();
  // Drops one reference; the last destroys the array. A count already 0 is
  // reported ("Bad refcount") and nothing changes.
  void Release();
  uint32_t GetRefCount() const;

  QXScriptVariable::TypeWord GetElementType() const { return m_elementType; }
  uint32_t GetCount() const { return m_count; }
  QXSpinLock& GetLock() { return m_lock; }
  // The element at index; an index at or beyond the count is reported
  // ("Script array index out of range") and gives null.
  QXScriptVariable* GetElement(uint32_t index);

  // "[a, b, c]" with strings quoted, "..." where the rest does not fit. A
  // buffer below 6 bytes gets the empty text.
  void ToText(char* buffer, uint32_t length);
  // Every object element becomes None; array elements are cleared the same way.
  void ClearObjectReferences();
  // How many object elements are target or, searched to depth, reach it.
  uint32_t CountReferencesTo(const QXScriptObject* target, QXScriptVisitedSet& visited, int32_t depth);

  // The ID a save names the array by: taken when it was made, never 0.
  uint32_t GetSaveID() const { return m_saveID; }
  // The elements' records in index order; the first that fails is posted
  // ("Failed to write element %u on array 0x%08X to save game") and ends it.
  [[nodiscard]] bool Save(QXStorage& storage, QXScript::IVMSaveLoadInterface& context, QXScript::ErrorLogger* logger,
            uint32_t saveID);
  // Reads a record into each element; the first failure is posted ("Failed
  // to read element data for element %u in array 0x%08X from save") and ends it.
  [[nodiscard]] bool Load(QXStorage& storage, QXScript::IVMSaveLoadInterface& context, QXScriptIVirtualMachine& machine,
            QXScript::ErrorLogger* logger, uint32_t saveID, bool& resolved);
  // The element script type's name, then every element's strings.
  void GatherStrings(QXScript::ScriptStringTableWriter& strings);

 private:
  QXScriptArray(QXScriptVariable::TypeWord elementType, uint32_t count);
  ~QXScriptArray();
  QXScriptVariable* GetElements();

  uint32_t m_refCount = 0;
  uint32_t m_count;
  QXScriptVariable::TypeWord m_elementType;
  uint32_t m_saveID;
  QXSpinLock m_lock;
};
