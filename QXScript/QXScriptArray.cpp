/*
 * Builds, shares, prints, searches and saves fixed-length script arrays whose elements sit in the
 * same memory block as the header. Create allocates the block and the constructor fills the
 * elements; the final Release runs the destructor and frees the block. Operations that walk the
 * elements hold the array's spin lock throughout, while the reference count relies on atomic
 * operations instead. Clearing, reference searches and string gathering pass from the elements
 * into nested arrays, objects or values.
 */
#include "QXScript/QXScriptArray.h"

#include <cstring>
#include <new>

#include "Platform/Win32/Win32.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"
#include <cstdio>

#include "QXScript/QXScriptErrorLogger.h"
#include "QXScript/QXScriptObject.h"
#include "QXScript/QXScriptUtilities.h"
#include "QXScript/ScriptStringTableWriter.h"

namespace {

constexpr const char* kArrayFile = "QXScript\\QXScriptArray";
constexpr int kArrayContext = 22;

// Rounds the header up to a multiple of the element alignment, so that the first element behind it
// is aligned. With 8-byte alignment, a 28-byte header would take 32 bytes.
constexpr size_t HeaderSize() {
  return (sizeof(QXScriptArray) + alignof(QXScriptVariable) - 1) / alignof(QXScriptVariable) *
         alignof(QXScriptVariable);
}

}  // namespace

QXScriptArray* QXScriptArray::Create(QXScriptVariable::TypeWord elementType, uint32_t count) {
  MemoryContextTracker context(kArrayContext, true, __FILE__, __LINE__);
  // The nothrow form is what makes the null test below meaningful; plain new would throw instead.
  // Raw operator new also pairs with the operator delete in Release.
  void* block = ::operator new(HeaderSize() + size_t(count) * sizeof(QXScriptVariable), std::nothrow);
  if (block == nullptr) return nullptr;
  return new (block) QXScriptArray(QXScriptVariable::GetElementForm(elementType), count);
}

QXScriptArray::QXScriptArray(QXScriptVariable::TypeWord elementType, uint32_t count)
    : m_count(count), m_elementType(elementType), m_saveID(QXScriptUtilities::TakeSaveID()) {
  QXScriptVariable* elements = GetElements();
  for (uint32_t i = 0; i < count; ++i) (new (&elements[i]) QXScriptVariable())->Initialize(elementType);
}

QXScriptArray::~QXScriptArray() {
  if (m_refCount != 0) ReportAssertionFailure(kArrayFile, __LINE__, "Bad refcount");
  QXScriptVariable* elements = GetElements();
  for (uint32_t i = 0; i < m_count; ++i) elements[i].~QXScriptVariable();
}

QXScriptVariable* QXScriptArray::GetElements() {
  return reinterpret_cast<QXScriptVariable*>(reinterpret_cast<unsigned char*>(this) + HeaderSize());
}

void QXScriptArray::AddRef() { InterlockedIncrement(reinterpret_cast<volatile LONG*>(&m_refCount)); }

void QXScriptArray::Release() {
  // Decrementing a count of 0 would wrap it to 0xFFFFFFFF, so this case is reported and left
  // before the decrement.
  if (__atomic_load_n(&m_refCount, __ATOMIC_SEQ_CST) == 0) {
    ReportAssertionFailure(kArrayFile, __LINE__, "Bad refcount");
    return;
  }
  // The decrement's own result picks the one caller that destroys the array; reading the count
  // again afterwards could let two threads do so.
  if (InterlockedDecrement(reinterpret_cast<volatile LONG*>(&m_refCount)) == 0) {
    this->~QXScriptArray();
    ::operator delete(this);
  }
}

uint32_t QXScriptArray::GetRefCount() const { return __atomic_load_n(&m_refCount, __ATOMIC_SEQ_CST); }

// Takes no lock itself: a caller sharing the array holds GetLock() for as long as it uses the
// returned pointer.
QXScriptVariable* QXScriptArray::GetElement(uint32_t index) {
  if (index >= m_count) {
    ReportAssertionFailure(kArrayFile, __LINE__, "Script array index out of range");
    return nullptr;
  }
  return &GetElements()[index];
}

void QXScriptArray::ToText(char* buffer, uint32_t length) {
  if (buffer == nullptr) return;
  if (length < 6) {
    // Too small for "[...]": the empty text rather than none at all.
    if (length != 0) buffer[0] = '\0';
    return;
  }
  QXSpinLockGuard guard(&m_lock);
  ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  // Each element is written here first, since its length must be known before deciding whether it
  // fits. Without scratch memory the loop is skipped and the text is "[]".
  char* scratch = static_cast<char*>(heap != nullptr ? heap->Allocate(length, 4) : nullptr);
  uint32_t used = 0;
  buffer[used++] = '[';
  // The room left; "[", "...", "]" and the terminator are kept aside.
  int64_t room = int64_t(length) - 6;
  QXScriptVariable* elements = GetElements();
  for (uint32_t i = 0; i < m_count && scratch != nullptr; ++i) {
    elements[i].ToText(scratch, length, true);
    const int64_t textLength = int64_t(std::strlen(scratch));
    const int64_t before = room;
    if (i > 0) {
      buffer[used++] = ',';
      buffer[used++] = ' ';
      room -= 2;
    }
    const bool last = i + 1 == m_count;
    // The last element needs room for a separator; earlier ones must also leave room for another
    // separator and "...". With length 10, room is 4: a lone "1" passes (1 < 2) and gives "[1]",
    // but the first of two elements fails (1 >= -3) and gives "[...]".
    if ((last && textLength >= before - 2) || (!last && textLength >= before - 7)) {
      std::memcpy(buffer + used, "...", 3);
      used += 3;
      break;
    }
    std::memcpy(buffer + used, scratch, size_t(textLength));
    used += uint32_t(textLength);
    room -= textLength;
  }
  buffer[used++] = ']';
  buffer[used] = '\0';
  if (scratch != nullptr) heap->Deallocate(scratch);
}

void QXScriptArray::ClearObjectReferences() {
  QXSpinLockGuard guard(&m_lock);
  QXScriptVariable* elements = GetElements();
  for (uint32_t i = 0; i < m_count; ++i) {
    QXScriptVariable& element = elements[i];
    if (element.GetRawType() == QXScriptVariable::kObject) {
      element.SetObject(nullptr);
    } else if (QXScriptArray* inner = element.GetArray()) {
      // The outer lock stays held while the inner array takes its own.
      inner->ClearObjectReferences();
    }
  }
}

uint32_t QXScriptArray::CountReferencesTo(const QXScriptObject* target, QXScriptVisitedSet& visited, int32_t depth) {
  QXSpinLockGuard guard(&m_lock);
  uint32_t count = 0;
  QXScriptVariable* elements = GetElements();
  for (uint32_t i = 0; i < m_count; ++i) {
    QXScriptObject* object = elements[i].GetObject();
    if (object == nullptr) continue;
    if (object == target) {
      ++count;
    } else if (depth != 0 && !visited.Contains(object)) {
      // Marked before the search goes deeper, so a cycle of objects ends and an object reached
      // twice is searched once. Direct hits are not filtered this way: a target held by two
      // elements counts twice.
      visited.Insert(object, false);
      count += object->CountReferencesTo(target, visited, depth);
    }
  }
  return count;
}

namespace {

void PostArrayError(QXScript::ErrorLogger* logger, const char* text) {
  if (logger == nullptr) return;
  char formatted[1024];
  logger->FormatError(text, QXScript::kSeverityError, formatted, sizeof(formatted));
  logger->PostError(formatted, QXScript::kSeverityError);
}

}  // namespace

bool QXScriptArray::Save(QXStorage& storage, QXScript::IVMSaveLoadInterface& context, QXScript::ErrorLogger* logger,
                         uint32_t saveID) {
  QXSpinLockGuard guard(&m_lock);
  QXScriptVariable* elements = GetElements();
  for (uint32_t i = 0; i < m_count; ++i) {
    // Neither the count nor the element type is written here, so Load needs an array already
    // created with the same count.
    if (elements[i].Save(storage, context)) continue;
    char text[160];
    std::snprintf(text, sizeof(text), "Failed to write element %u on array 0x%08X to save game", i, saveID);
    PostArrayError(logger, text);
    return false;
  }
  return true;
}

bool QXScriptArray::Load(QXStorage& storage, QXScript::IVMSaveLoadInterface& context, QXScriptIVirtualMachine& machine,
                         QXScript::ErrorLogger* logger, uint32_t saveID, bool& resolved) {
  QXSpinLockGuard guard(&m_lock);
  QXScriptVariable* elements = GetElements();
  for (uint32_t i = 0; i < m_count; ++i) {
    // Reading into a local leaves element i unchanged when its record fails; elements before it
    // keep their loaded values.
    QXScriptVariable value;
    if (value.Load(storage, context, machine, resolved)) {
      elements[i] = value;
      continue;
    }
    char text[160];
    std::snprintf(text, sizeof(text), "Failed to read element data for element %u in array 0x%08X from save", i,
                  saveID);
    PostArrayError(logger, text);
    return false;
  }
  return true;
}

void QXScriptArray::GatherStrings(QXScript::ScriptStringTableWriter& strings) {
  QXSpinLockGuard guard(&m_lock);
  if (const QXScriptObjectTypeInfo* type = QXScriptVariable::GetTypeInfo(m_elementType)) strings.Add(type->GetName());
  QXScriptVariable* elements = GetElements();
  for (uint32_t i = 0; i < m_count; ++i) elements[i].GatherStrings(strings);
}
