/*
 * Builds, searches and compares script records whose properties lie directly behind the header in
 * the same block. Create sizes and allocates that block, and the constructor then fills the
 * trailing properties in place, so a record has to come from Create. Lookups go through the
 * checked GetProperty, and IsEqual combines them to match properties by name.
 */
#include "QXSystem/BoundScript.h"

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/Memory/MemoryManager.h"

#include <new>

#define QX_BOUND_SCRIPT_FILE "QXScript\\QXScriptBoundScript"

namespace QXScript {

// Packs both values into one word: flags of -1 with two properties give 7 | 16 = 23, which reads
// back as -1 and 2. The placement loop needs memory for propertyCount entries after the header.
BoundScript::BoundScript(const QXFixedString& scriptName, int32_t flags, uint32_t propertyCount)
    : m_scriptName(scriptName), m_flagsAndCount((uint32_t(flags) & 7u) | (propertyCount << 3)) {
  for (uint32_t i = 0; i < propertyCount; ++i) ::new (static_cast<void*>(Properties() + i)) BoundScriptProperty();
}

BoundScript::~BoundScript() {
  const uint32_t count = GetPropertyCount();
  // The compiler does not know of the trailing properties, so they are destroyed by hand.
  for (uint32_t i = 0; i < count; ++i) Properties()[i].~BoundScriptProperty();
}

BoundScript* BoundScript::Create(const QXFixedString& scriptName, int32_t flags, uint32_t propertyCount) {
  // The count field has 29 bits.
  if (propertyCount > (0xFFFFFFFFu >> 3)) return nullptr;
  // The tracker has to be in scope before the allocation for the block to fall under this context.
  MemoryContextTracker context(kMemoryContext, false, __FILE__, __LINE__);
  const size_t size = sizeof(BoundScript) + size_t(propertyCount) * sizeof(BoundScriptProperty);
  void* block = MemoryManager::GetSingleton().Allocate(size, 0, false);
  if (block == nullptr) return nullptr;
  return ::new (block) BoundScript(scriptName, flags, propertyCount);
}

BoundScriptProperty* BoundScript::GetProperty(uint32_t index) {
  if (index >= GetPropertyCount()) {
    ReportAssertionFailure(QX_BOUND_SCRIPT_FILE, __LINE__, "Property index out of range on BoundScript");
    return nullptr;
  }
  return Properties() + index;
}

const BoundScriptProperty* BoundScript::GetProperty(uint32_t index) const {
  return const_cast<BoundScript*>(this)->GetProperty(index);
}

uint32_t BoundScript::FindProperty(const QXFixedString& name) const {
  const uint32_t count = GetPropertyCount();
  for (uint32_t i = 0; i < count; ++i) {
    const BoundScriptProperty* property = GetProperty(i);
    if (property != nullptr && property->m_name == name) return i;
  }
  return kNotFound;
}

bool BoundScript::IsEqual(const BoundScript& other) const {
  if (m_scriptName != other.m_scriptName || GetPropertyCount() != other.GetPropertyCount()) return false;
  const uint32_t count = GetPropertyCount();
  for (uint32_t i = 0; i < count; ++i) {
    const BoundScriptProperty* property = GetProperty(i);
    if (property == nullptr) return false;
    // The position may differ between the scripts, so each name is searched for afresh; the cost
    // grows with the square of the count.
    const uint32_t match = other.FindProperty(property->m_name);
    if (match == kNotFound) return false;
    const BoundScriptProperty* otherProperty = other.GetProperty(match);
    if (otherProperty == nullptr || !(property->m_value == otherProperty->m_value)) return false;
  }
  return true;
}

int32_t BoundScriptPair::GetFlags() const {
  const bool hasFirst = bool(m_first);
  const bool hasSecond = bool(m_second);
  if (hasFirst && hasSecond) return m_first->GetFlags();
  if (hasSecond) return m_second->GetFlagBits() == 3 ? 3 : 2;
  if (hasFirst) return m_first->GetFlagBits() == 3 ? 3 : 0;
  return 3;
}

// The reference points into a script held by the pair, so it must not outlive that script.
const QXFixedString& BoundScriptPair::GetScriptName() const {
  if (m_first) return m_first->GetScriptName();
  if (m_second) return m_second->GetScriptName();
  return GetEmptyFixedString();
}

}  // namespace QXScript
