/*
 * Holds typed property values and the bound scripts that carry them as named lists. A
 * PropertyValue keeps its payload in raw storage, so its type decides how that storage is built,
 * copied, compared and released. A bound script is one block with its properties behind the
 * header, sized once by Allocate; the Create and Clone functions fill such a block and hand it
 * over through the out pointer. Merging gathers a script's own and its base's properties in a
 * table, marking base values as default, and CreateFromTable turns the table back into a script.
 */
#include "QXScript/QXScriptBoundScript.h"

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/Memory/MemoryManager.h"

#define QX_BOUND_SCRIPT_FILE "QXScript\\QXScriptBoundScript"

namespace {

MemoryManager& BoundScriptMemory() { return MemoryManager::GetSingleton(); }

}  // namespace

// A string type needs a live handle in the payload from the start, because Clear and the string
// operations treat the storage as one. Array types start with no elements.
QXScriptBoundScript::PropertyValue::PropertyValue(uint16_t type) : m_type(type), m_state(kStateConstructed) {
  ZeroPayload();
  if (type == kString) ::new (static_cast<void*>(m_first)) QXFixedString(GetEmptyFixedString());
}

QXScriptBoundScript::PropertyValue::PropertyValue(const PropertyValue& source) : m_type(source.m_type), m_state(source.m_state) {
  ZeroPayload();
  CopyPayloadFrom(source);
}

QXScriptBoundScript::PropertyValue& QXScriptBoundScript::PropertyValue::operator=(const PropertyValue& source) {
  // Without this test, releasing the payload below would destroy the very data about to be copied.
  if (this == &source) return *this;
  // Must run while m_type still names the old type, since that decides what is destroyed or freed.
  ReleaseForNewType();
  m_type = source.m_type;
  m_state = source.m_state;
  ZeroPayload();
  CopyPayloadFrom(source);
  return *this;
}

// Expects a zero payload of the source's type.
void QXScriptBoundScript::PropertyValue::CopyPayloadFrom(const PropertyValue& source) {
  if (m_type == kString) {
    ::new (static_cast<void*>(m_first)) QXFixedString(*source.String());
  } else if (IsArrayType(m_type)) {
    const uint32_t count = source.GetArraySize();
    AllocateArray(count);
    // When the allocation failed, the target has size 0 and no block, so the copy ends up as an
    // empty array.
    if (count == 0 || ElementBlock() == nullptr || source.ElementBlock() == nullptr) return;
    if (m_type == kStringArray) {
      QXFixedString* target = GetStringElements();
      const QXFixedString* from = source.GetStringElements();
      // String handles are assigned one by one through their own operator; the plain words of the
      // other array types can be copied as bytes.
      for (uint32_t i = 0; i < count; ++i) target[i] = from[i];
    } else {
      const size_t elementSize = m_type == kObjectArray ? sizeof(uint64_t) : sizeof(uint32_t);
      std::memcpy(ElementBlock(), source.ElementBlock(), elementSize * count);
    }
  } else {
    std::memcpy(m_first, source.m_first, sizeof(m_first));
    std::memcpy(m_second, source.m_second, sizeof(m_second));
  }
}

void QXScriptBoundScript::PropertyValue::AllocateArray(uint32_t count) {
  if (!IsArrayType(m_type)) return;
  // A block already held would be lost: release it first.
  if (ElementBlock() != nullptr) Clear();
  SetFirstWord(count);
  SetElementBlock(nullptr);
  // Keeps the byte size below 2^32 for plain elements: 2^29 handles of 8 bytes, or 2^30 words of 4
  // bytes, would reach it. A refused or failed allocation leaves size 0, which is how callers
  // detect it.
  if (count >= (m_type == kObjectArray ? (1u << 29) : (1u << 30))) {
    SetFirstWord(0);
    return;
  }
  if (count == 0) return;
  if (m_type == kStringArray) {
    void* block = BoundScriptMemory().Allocate(size_t(count) * sizeof(QXFixedString), 0, false);
    if (block == nullptr) {
      SetFirstWord(0);
      return;
    }
    QXFixedString* elements = static_cast<QXFixedString*>(block);
    for (uint32_t i = 0; i < count; ++i) ::new (static_cast<void*>(elements + i)) QXFixedString("");
    SetElementBlock(block);
    return;
  }
  // Bool arrays take 4 bytes per element here, like ints and floats.
  const size_t elementSize = m_type == kObjectArray ? sizeof(uint64_t) : sizeof(uint32_t);
  void* block = BoundScriptMemory().Allocate(size_t(count) * elementSize, 0, false);
  if (block == nullptr) {
    SetFirstWord(0);
    return;
  }
  std::memset(block, 0, size_t(count) * elementSize);
  SetElementBlock(block);
}

// Empties the value but keeps its type: an array drops to size 0 and a string stays a live handle.
// ReleaseForNewType goes one step further for callers about to change the type.
void QXScriptBoundScript::PropertyValue::Clear() {
  if (m_type == kString) {
    String()->~QXFixedString();
  } else if (IsArrayType(m_type)) {
    void* block = ElementBlock();
    if (m_type == kStringArray && block != nullptr) {
      QXFixedString* elements = static_cast<QXFixedString*>(block);
      // The first word holds the element count, so it has to be read before ZeroPayload wipes it.
      const uint32_t count = FirstWord();
      for (uint32_t i = 0; i < count; ++i) elements[i].~QXFixedString();
    }
    if (block != nullptr) BoundScriptMemory().Deallocate(block, false);
  }
  ZeroPayload();
  // A cleared string value holds the null handle.
  if (m_type == kString) ::new (static_cast<void*>(m_first)) QXFixedString(static_cast<const char*>(nullptr));
}

// Compares type and payload but not m_state, so a default value can equal one set explicitly.
bool QXScriptBoundScript::PropertyValue::operator==(const PropertyValue& other) const {
  if (m_type != other.m_type) return false;
  switch (m_type) {
    case kObject:
      return FirstWord() == other.FirstWord() && SecondWord() == other.SecondWord();
    case kString:
      return *String() == *other.String();
    case kInt:
      return FirstWord() == other.FirstWord();
    case kFloat: {
      float a;
      float b;
      std::memcpy(&a, m_first, sizeof(a));
      std::memcpy(&b, other.m_first, sizeof(b));
      // Single floats compare by value: 0.0 equals -0.0, and NaN differs from itself. Float arrays
      // compare by bits below, where both results are reversed for identical NaN patterns and for
      // the two zeros.
      return a == b;
    }
    case kBool:
      // Only the low byte counts as the truth value, as in GetBool.
      return (FirstWord() & 0xFF) == (other.FirstWord() & 0xFF);
    case kObjectArray:
    case kStringArray:
    case kIntArray:
    case kFloatArray:
    case kBoolArray: {
      const uint32_t count = GetArraySize();
      if (count != other.GetArraySize()) return false;
      if (count == 0) return true;
      const void* a = ElementBlock();
      const void* b = other.ElementBlock();
      if (a == nullptr || b == nullptr) return a == b;
      // Bit patterns: strings by their interned pointers, floats by their bits.
      const size_t elementSize = m_type == kObjectArray   ? sizeof(uint64_t)
                                 : m_type == kStringArray ? sizeof(QXFixedString)
                                                          : sizeof(uint32_t);
      return std::memcmp(a, b, elementSize * count) == 0;
    }
    default:
      return true;
  }
}

// Leaves zeroed raw storage with no live string, while m_type still holds the old type. The caller
// must set the new type next and, for a string, construct a handle in place.
void QXScriptBoundScript::PropertyValue::ReleaseForNewType() {
  Clear();
  if (m_type == kString) String()->~QXFixedString();  // the null handle Clear left
  ZeroPayload();
}

// The getters never convert: asking for a type the value does not hold gives 0 or the empty
// string. SetArrayFromValues depends on this for mixed input.
void QXScriptBoundScript::PropertyValue::GetObjectHandle(uint64_t& handle) const {
  handle = m_type == kObject ? (uint64_t(SecondWord()) << 32) | FirstWord() : 0;
}

void QXScriptBoundScript::PropertyValue::GetString(QXFixedString& text) const {
  if (m_type == kString) {
    text = *String();
  } else {
    text = GetEmptyFixedString();
  }
}

void QXScriptBoundScript::PropertyValue::GetInt(int32_t& value) const { value = m_type == kInt ? int32_t(FirstWord()) : 0; }

void QXScriptBoundScript::PropertyValue::GetFloat(float& value) const {
  value = 0.0f;
  if (m_type == kFloat) std::memcpy(&value, m_first, sizeof(value));
}

void QXScriptBoundScript::PropertyValue::GetBool(uint8_t& value) const { value = m_type == kBool && (FirstWord() & 0xFF) != 0 ? 1 : 0; }

uint32_t QXScriptBoundScript::PropertyValue::GetArraySize() const { return IsArrayType(m_type) ? FirstWord() : 0; }

void QXScriptBoundScript::PropertyValue::SetObjectHandle(uint64_t handle) {
  ReleaseForNewType();
  m_type = kObject;
  // The low half goes into the first word and the high half into the second: 0x0000000500000014 is
  // stored as 0x14 and 5. GetObjectHandle joins them again.
  SetFirstWord(uint32_t(handle));
  const uint32_t high = uint32_t(handle >> 32);
  std::memcpy(m_second, &high, sizeof(high));
}

void QXScriptBoundScript::PropertyValue::SetString(const QXFixedString& text) {
  QXFixedString copy(text);  // text may be this value's own string
  ReleaseForNewType();
  m_type = kString;
  ::new (static_cast<void*>(m_first)) QXFixedString(copy);
}

void QXScriptBoundScript::PropertyValue::SetInt(int32_t value) {
  ReleaseForNewType();
  m_type = kInt;
  SetFirstWord(uint32_t(value));
}

void QXScriptBoundScript::PropertyValue::SetFloat(float value) {
  ReleaseForNewType();
  m_type = kFloat;
  uint32_t word;
  std::memcpy(&word, &value, sizeof(word));
  SetFirstWord(word);
}

void QXScriptBoundScript::PropertyValue::SetBool(bool value) {
  ReleaseForNewType();
  m_type = kBool;
  SetFirstWord(value ? 1 : 0);
}

// Expects an array type. The new elements are zero or empty strings; if the memory cannot be had,
// GetArraySize gives 0 rather than count.
void QXScriptBoundScript::PropertyValue::SetArray(uint16_t type, uint32_t count) {
  ReleaseForNewType();
  m_type = type;
  ZeroPayload();
  AllocateArray(count);
}


void QXScriptBoundScript::PropertyValue::SetNone() {
  ReleaseForNewType();
  m_type = kNone;
}

// The first value alone sets the element type, and later values of another type become 0 or empty:
// int 3, a string, int 5 gives the int array 3, 0, 5. An empty list, or a first value that is not
// a single object, string, int, float or bool, gives None.
void QXScriptBoundScript::PropertyValue::SetArrayFromValues(const QXTArray<PropertyValue>& values) {
  const uint16_t first = values.IsEmpty() ? uint16_t(kNone) : values[0].GetType();
  if (first < kObject || first > kBool) {
    SetNone();
    return;
  }
  const uint16_t type = uint16_t(first + kArrayOffset);
  const uint32_t count = values.GetSize();
  // A block of the right type and size is reused, and its elements are overwritten in place.
  if (m_type != type || GetArraySize() != count || ElementBlock() == nullptr) SetArray(type, count);
  // The sizes differ here only if SetArray could not get the block; writing elements would then go
  // through a null pointer.
  if (GetArraySize() != count) return;
  for (uint32_t i = 0; i < count; ++i) {
    const PropertyValue& value = values[i];
    switch (type) {
      case kObjectArray:
        value.GetObjectHandle(GetObjectElements()[i]);
        break;
      case kStringArray:
        value.GetString(GetStringElements()[i]);
        break;
      case kIntArray:
        value.GetInt(GetIntElements()[i]);
        break;
      case kFloatArray:
        value.GetFloat(GetFloatElements()[i]);
        break;
      default: {
        uint8_t truth = 0;
        value.GetBool(truth);
        GetBoolElements()[i] = truth;
        break;
      }
    }
  }
}

void QXScriptBoundScript::PropertyValue::GetArrayAsValues(QXTArray<PropertyValue>& values) const {
  const uint32_t count = GetArraySize();
  values.SetSize(0);
  for (uint32_t i = 0; i < count && ElementBlock() != nullptr; ++i) {
    // Subtracting the offset turns the array type into its element type, undoing the addition in
    // SetArrayFromValues. A value that is not an array has size 0 and never gets here.
    PropertyValue element(uint16_t(m_type - kArrayOffset));
    switch (m_type) {
      case kObjectArray: element.SetObjectHandle(GetObjectElements()[i]); break;
      case kStringArray: element.SetString(GetStringElements()[i]); break;
      case kIntArray: element.SetInt(GetIntElements()[i]); break;
      case kFloatArray: element.SetFloat(GetFloatElements()[i]); break;
      default: element.SetBool(GetBoolElements()[i] != 0); break;
    }
    values.Add(element);
  }
}

// ---- the bound script ----

QXScriptBoundScript::QXScriptBoundScript(const QXFixedString& name, int32_t status, uint32_t propertyCount)
    : m_scriptName(name), m_header((uint32_t(status) & 7u) | (propertyCount << 3)) {
  // The properties are constructed now, so the Create functions can assign to them as live
  // objects.
  for (uint32_t i = 0; i < propertyCount; ++i) ::new (static_cast<void*>(Properties() + i)) Property();
}

QXScriptBoundScript::~QXScriptBoundScript() {
  const uint32_t count = GetPropertyCount();
  for (uint32_t i = 0; i < count; ++i) Properties()[i].~Property();
}

QXScriptBoundScript* QXScriptBoundScript::Allocate(const QXFixedString& name, int32_t status, uint32_t propertyCount) {
  // The count field has 29 bits.
  if (propertyCount > (0xFFFFFFFFu >> 3)) return nullptr;
  MemoryContextTracker context(kMemoryContext, false, __FILE__, __LINE__);
  const size_t size = sizeof(QXScriptBoundScript) + size_t(propertyCount) * sizeof(Property);
  void* block = MemoryManager::GetSingleton().Allocate(size, 0, false);
  if (block == nullptr) return nullptr;
  return ::new (block) QXScriptBoundScript(name, status, propertyCount);
}

void QXScriptBoundScript::Create(Pointer& out, const QXFixedString& name, int32_t status,
                                 const QXTArray<Property>& properties) {
  QXScriptBoundScript* script = Allocate(name, status, properties.GetSize());
  for (uint32_t i = 0; script != nullptr && i < properties.GetSize(); ++i) {
    script->Properties()[i].m_name = properties[i].m_name;
    script->Properties()[i].m_value = properties[i].m_value;
  }
  // When Allocate failed, the loop was skipped and out becomes null, so callers have to test it.
  out = script;
}

void QXScriptBoundScript::CreateFromTable(Pointer& out, const QXFixedString& name, int32_t status,
                                          const PropertyMap& table) {
  const uint32_t count = table.GetCount();
  QXScriptBoundScript* script = Allocate(name, status, count);
  uint32_t copied = 0;
  // The bound on copied keeps the writes inside the block even if the iterator yields more entries
  // than GetCount promised. If it yields fewer, the mismatch is reported and the remaining
  // properties stay as constructed.
  for (auto it = table.Begin(); script != nullptr && !it.IsEnd() && copied < count; it.Next()) {
    script->Properties()[copied].m_name = *it.GetKey();
    script->Properties()[copied].m_value = *it.GetValue();
    ++copied;
  }
  if (script != nullptr && copied != count) {
    ReportAssertionFailure(QX_BOUND_SCRIPT_FILE, __LINE__, "Error copying result data");
  }
  out = script;
}

void QXScriptBoundScript::CreateEmpty(Pointer& out, const QXFixedString& name, int32_t status) {
  out = Allocate(name, status, 0);
}

void QXScriptBoundScript::CreateRenamed(Pointer& out, const QXFixedString& name, int32_t status,
                                        const QXScriptBoundScript& source) {
  const uint32_t count = source.GetPropertyCount();
  QXScriptBoundScript* script = Allocate(name, status, count);
  for (uint32_t i = 0; script != nullptr && i < count; ++i) {
    script->Properties()[i].m_name = source.Properties()[i].m_name;
    script->Properties()[i].m_value = source.Properties()[i].m_value;
  }
  // Assigned last, so source has been read in full even if out was the pointer keeping it alive.
  out = script;
}

void QXScriptBoundScript::Clone(Pointer& out, const QXScriptBoundScript& source) {
  CreateRenamed(out, source.m_scriptName, source.GetStatus(), source);
}

// Leaves out the values marked as default, such as those MergeProperties takes from a base. The
// block cannot grow later, so a first pass counts what will be kept: three properties with one
// default give a block of two.
void QXScriptBoundScript::CloneOwnValues(Pointer& out, const QXScriptBoundScript& source) {
  uint32_t own = 0;
  for (uint32_t i = 0; i < source.GetPropertyCount(); ++i) {
    if (source.Properties()[i].m_value.GetState() != PropertyValue::kStateDefault) ++own;
  }
  QXScriptBoundScript* script = Allocate(source.m_scriptName, source.GetStatus(), own);
  uint32_t next = 0;
  for (uint32_t i = 0; script != nullptr && i < source.GetPropertyCount(); ++i) {
    const Property& property = source.Properties()[i];
    if (property.m_value.GetState() == PropertyValue::kStateDefault) continue;
    script->Properties()[next].m_name = property.m_name;
    script->Properties()[next].m_value = property.m_value;
    ++next;
  }
  out = script;
}

QXScriptBoundScript::Property* QXScriptBoundScript::GetProperty(uint32_t index) {
  if (index >= GetPropertyCount()) {
    ReportAssertionFailure(QX_BOUND_SCRIPT_FILE, __LINE__, "Property index out of range on BoundScript");
    return nullptr;
  }
  return Properties() + index;
}

const QXScriptBoundScript::Property* QXScriptBoundScript::GetProperty(uint32_t index) const {
  // The cast only shares the range check; the other overload changes nothing.
  return const_cast<QXScriptBoundScript*>(this)->GetProperty(index);
}

int32_t QXScriptBoundScript::FindProperty(const QXFixedString& name) const {
  const uint32_t count = GetPropertyCount();
  for (uint32_t i = 0; i < count; ++i) {
    if (Properties()[i].m_name == name) return int32_t(i);
  }
  return kNotFound;
}

// Fills the gap with the last property, so order is not kept and the former last one now sits at
// index. A loop that removes while counting up must look at the same index again. An index out of
// range changes nothing, and the status is returned either way.
int32_t QXScriptBoundScript::RemoveProperty(uint32_t index) {
  const uint32_t count = GetPropertyCount();
  if (index >= count) return GetStatus();
  if (index != count - 1) {
    Properties()[index].m_name = Properties()[count - 1].m_name;
    Properties()[index].m_value = Properties()[count - 1].m_value;
  }
  Properties()[count - 1].~Property();
  // The count starts at bit 3, so subtracting 8 lowers it by one and leaves the status alone: 41
  // (status 1, count 5) becomes 33 (status 1, count 4).
  m_header -= 8;
  return GetStatus();
}

void QXScriptBoundScript::ClearProperties() {
  const uint32_t count = GetPropertyCount();
  for (uint32_t i = 0; i < count; ++i) Properties()[i].~Property();
  // Keeps the status bits and sets the count to 0, so the destructor will not destroy these
  // properties a second time. The block keeps its size.
  m_header &= 7u;
}

// Properties are matched by name, so their order does not matter. The status is not compared.
bool QXScriptBoundScript::Equals(const QXScriptBoundScript& other) const {
  if (m_scriptName != other.m_scriptName || GetPropertyCount() != other.GetPropertyCount()) return false;
  const uint32_t count = GetPropertyCount();
  for (uint32_t i = 0; i < count; ++i) {
    const Property& property = Properties()[i];
    const int32_t match = other.FindProperty(property.m_name);
    if (match == kNotFound || !(property.m_value == other.Properties()[match].m_value)) return false;
  }
  return true;
}

void QXScriptBoundScript::AddPropertiesToTable(PropertyMap& table, bool clearFirst) const {
  if (clearFirst) table.Clear();
  for (uint32_t i = 0; i < GetPropertyCount(); ++i) table.Insert(Properties()[i].m_name, Properties()[i].m_value);
}

// The status of own picks the sources: 0 or 3 takes only own, 1 takes base and then own, 2 takes
// only base. Without own, a base is treated as status 2, and with neither the table is just
// emptied.
void QXScriptBoundScript::MergeProperties(const QXScriptBoundScript* own, const QXScriptBoundScript* base,
                                          PropertyMap& table) {
  uint32_t status = 2;
  if (own != nullptr) {
    status = own->GetStatusBits();
    // Returns before the table is cleared, so the caller's entries stay. CreateMerged passes a
    // fresh table, and so gets a script with no properties in this case.
    if ((status & 4u) != 0) return;
  } else if (base == nullptr) {
    table.Clear();
    return;
  }
  table.Clear();
  if (status == 0 || status == 3) {
    // own cannot be null here, since a missing own leaves status at 2.
    own->AddPropertiesToTable(table, false);
    return;
  }
  if (base != nullptr) {
    for (uint32_t i = 0; i < base->GetPropertyCount(); ++i) {
      PropertyValue value(base->Properties()[i].m_value);
      // Set after the copy, because copying brings along the state of the source. The base script
      // itself keeps its state.
      value.SetState(PropertyValue::kStateDefault);
      table.Insert(base->Properties()[i].m_name, value);
    }
  }
  if (status == 1 && own != nullptr) own->AddPropertiesToTable(table, false);
}

void QXScriptBoundScript::CreateMerged(Pointer& out, const QXScriptBoundScript* own, const QXScriptBoundScript* base) {
  PropertyMap table;
  MergeProperties(own, base, table);
  if (own != nullptr) {
    CreateFromTable(out, own->m_scriptName, own->GetStatus(), table);
  } else if (base != nullptr) {
    // A script made from the base alone gets status 2 and holds only default values, so
    // CloneOwnValues would reduce it to no properties.
    CreateFromTable(out, base->m_scriptName, 2, table);
  } else {
    out = nullptr;
  }
}

// Counts own's properties plus the base names that own lacks: own with a and b, base with b and c,
// gives 3. Status plays no part, so the result can differ from the number of entries
// MergeProperties produces.
uint32_t QXScriptBoundScript::CountPropertyNames(const QXScriptBoundScript* own, const QXScriptBoundScript* base) {
  uint32_t count = own != nullptr ? own->GetPropertyCount() : 0;
  for (uint32_t i = 0; base != nullptr && i < base->GetPropertyCount(); ++i) {
    if (own == nullptr || own->FindProperty(base->Properties()[i].m_name) == kNotFound) ++count;
  }
  return count;
}
