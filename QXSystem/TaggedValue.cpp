/*
 * Creates, copies, compares and frees script values whose two payload slots are raw bytes, read
 * according to the type code. Since the slots have no C++ type, string objects are built in them
 * by placement new and ended by explicit destructor calls. The typed setters and assignment go
 * through ReleaseForNewType first, while the old type code still tells what has to be freed, and
 * only then write the new code and payload. Array copies and SetArray share AllocateArray, which
 * gets element blocks from the memory manager; Clear gives them back. A failed allocation leaves
 * an empty array rather than a count without a block.
 */
#include "QXSystem/TaggedValue.h"

#include "QXCore/Memory/MemoryManager.h"

namespace QXScript {

namespace {

MemoryManager& Memory() { return MemoryManager::GetSingleton(); }

}  // namespace

TaggedValue::TaggedValue(uint16_t type) : m_type(type), m_state(kStateConstructed) {
  // The bytes are zeroed before a string is built in them, so the second slot and the payload of
  // the other codes start as 0.
  ZeroPayload();
  if (type == kString) ::new (static_cast<void*>(m_first)) QXFixedString(GetEmptyFixedString());
}

TaggedValue::TaggedValue(const TaggedValue& source) : m_type(source.m_type), m_state(source.m_state) {
  ZeroPayload();
  CopyPayloadFrom(source);
}

// Self-assignment returns early, because the release below would destroy the payload that is about
// to be copied. The state word is taken from the source too, unlike in the typed setters, which
// leave it as it was.
TaggedValue& TaggedValue::operator=(const TaggedValue& source) {
  if (this == &source) return *this;
  ReleaseForNewType();
  m_type = source.m_type;
  m_state = source.m_state;
  ZeroPayload();
  CopyPayloadFrom(source);
  return *this;
}

// Expects a zero payload of the source's type.
void TaggedValue::CopyPayloadFrom(const TaggedValue& source) {
  if (m_type == kString) {
    ::new (static_cast<void*>(m_first)) QXFixedString(*source.String());
  } else if (IsArrayType(m_type)) {
    const uint32_t count = source.GetArraySize();
    AllocateArray(count);
    // When the allocation failed, AllocateArray has already set the count back to 0, so returning
    // here leaves a consistent empty array.
    if (count == 0 || ElementBlock() == nullptr || source.ElementBlock() == nullptr) return;
    if (m_type == kStringArray) {
      QXFixedString* target = GetStringElements();
      const QXFixedString* from = source.GetStringElements();
      // The elements were already constructed as "" by AllocateArray, so they are assigned;
      // constructing over them would skip the release of their references.
      for (uint32_t i = 0; i < count; ++i) target[i] = from[i];
    } else {
      // Bool elements take a full 32-bit word, as ints and floats do: 3 bools copy 12 bytes, 3
      // object handles 24.
      const size_t elementSize = m_type == kObjectArray ? sizeof(uint64_t) : sizeof(uint32_t);
      std::memcpy(ElementBlock(), source.ElementBlock(), elementSize * count);
    }
  } else {
    std::memcpy(m_first, source.m_first, sizeof(m_first));
    std::memcpy(m_second, source.m_second, sizeof(m_second));
  }
}

void TaggedValue::AllocateArray(uint32_t count) {
  if (!IsArrayType(m_type)) return;
  // A block already held would be lost: release it first.
  if (ElementBlock() != nullptr) Clear();
  // The count and the null block are written before the allocation, so the early returns below
  // leave a valid empty array.
  SetFirstWord(count);
  SetElementBlock(nullptr);
  if (count == 0) return;
  if (m_type == kStringArray) {
    void* block = Memory().Allocate(size_t(count) * sizeof(QXFixedString), 0, false);
    if (block == nullptr) {
      SetFirstWord(0);
      return;
    }
    QXFixedString* elements = static_cast<QXFixedString*>(block);
    // The block is raw memory, so each handle must be constructed before it can be assigned,
    // compared or destroyed.
    for (uint32_t i = 0; i < count; ++i) ::new (static_cast<void*>(elements + i)) QXFixedString("");
    SetElementBlock(block);
    return;
  }
  const size_t elementSize = m_type == kObjectArray ? sizeof(uint64_t) : sizeof(uint32_t);
  void* block = Memory().Allocate(size_t(count) * elementSize, 0, false);
  if (block == nullptr) {
    SetFirstWord(0);
    return;
  }
  std::memset(block, 0, size_t(count) * elementSize);
  SetElementBlock(block);
}

// The string elements are destroyed before their block is freed, and the count is read before
// ZeroPayload wipes it. The type code stays, so a cleared array reads as empty and can be filled
// again by AllocateArray.
void TaggedValue::Clear() {
  if (m_type == kString) {
    String()->~QXFixedString();
  } else if (IsArrayType(m_type)) {
    void* block = ElementBlock();
    if (m_type == kStringArray && block != nullptr) {
      QXFixedString* elements = static_cast<QXFixedString*>(block);
      const uint32_t count = FirstWord();
      for (uint32_t i = 0; i < count; ++i) elements[i].~QXFixedString();
    }
    if (block != nullptr) Memory().Deallocate(block, false);
  }
  ZeroPayload();
  // A cleared string value holds the null handle.
  if (m_type == kString) ::new (static_cast<void*>(m_first)) QXFixedString(static_cast<const char*>(nullptr));
}

bool TaggedValue::operator==(const TaggedValue& other) const {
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
      // A numeric comparison: 0.0 equals -0.0, and a NaN differs even from itself. In a float
      // array the bit comparison below gives the opposite answer in both cases.
      return a == b;
    }
    case kBool:
      // Only the low byte counts, as in GetBool, but the bytes must match exactly: 1 and 2 both
      // read as true and still compare unequal.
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

void TaggedValue::ReleaseForNewType() {
  Clear();
  if (m_type == kString) String()->~QXFixedString();  // the null handle Clear left
  ZeroPayload();
}

void TaggedValue::GetObjectHandle(uint64_t& handle) const {
  // The high word is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // First word 2 and second word 5 give 0x0000000500000002.
  handle = m_type == kObject ? (uint64_t(SecondWord()) << 32) | FirstWord() : 0;
}

void TaggedValue::GetString(QXFixedString& text) const {
  if (m_type == kString) {
    text = *String();
  } else {
    text = GetEmptyFixedString();
  }
}

void TaggedValue::GetInt(int32_t& value) const { value = m_type == kInt ? int32_t(FirstWord()) : 0; }

void TaggedValue::GetFloat(float& value) const {
  value = 0.0f;
  if (m_type == kFloat) std::memcpy(&value, m_first, sizeof(value));
}

void TaggedValue::GetBool(uint8_t& value) const { value = m_type == kBool && (FirstWord() & 0xFF) != 0 ? 1 : 0; }

uint32_t TaggedValue::GetArraySize() const { return IsArrayType(m_type) ? FirstWord() : 0; }

void TaggedValue::SetObjectHandle(uint64_t handle) {
  ReleaseForNewType();
  m_type = kObject;
  SetFirstWord(uint32_t(handle));
  const uint32_t high = uint32_t(handle >> 32);
  // Fills only the first four bytes of the slot; the rest is already zero from ReleaseForNewType.
  std::memcpy(m_second, &high, sizeof(high));
}

void TaggedValue::SetString(const QXFixedString& text) {
  QXFixedString copy(text);  // text may be this value's own string
  ReleaseForNewType();
  m_type = kString;
  ::new (static_cast<void*>(m_first)) QXFixedString(copy);
}

void TaggedValue::SetInt(int32_t value) {
  ReleaseForNewType();
  m_type = kInt;
  SetFirstWord(uint32_t(value));
}

void TaggedValue::SetFloat(float value) {
  ReleaseForNewType();
  m_type = kFloat;
  uint32_t word;
  std::memcpy(&word, &value, sizeof(word));
  SetFirstWord(word);
}

void TaggedValue::SetBool(bool value) {
  ReleaseForNewType();
  m_type = kBool;
  SetFirstWord(value ? 1 : 0);
}

// For a code outside 11-15 AllocateArray does nothing, so the value ends with that code and a zero
// payload.
void TaggedValue::SetArray(uint16_t type, uint32_t count) {
  ReleaseForNewType();
  m_type = type;
  ZeroPayload();
  AllocateArray(count);
}

}  // namespace QXScript
