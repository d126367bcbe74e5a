#pragma once
// QXScript::TaggedValue: the value type of the script machine, a 16-bit type
// code, a 16-bit state word and a payload of two slots read by type:
//   0 none, 1 object (64-bit handle: low 32 bits in the first slot, high in
//   the second), 2 string (QXFixedString in the first slot), 3 int, 4 float,
//   5 bool (low byte of the first word), 11-15 arrays of those (element code
//   + 10): count in the first word, element block in the second slot.
// Other codes carry no payload these operations interpret: copied as they
// are and compared by the code alone.
//
// A value owns what its payload refers to (one reference of its string; its
// element block from the memory manager, and one reference per string
// element). It survives a byte copy, so tables and arrays may relocate it.
// No lock: a value belongs to its owner; the string counts are interlocked.

#include <cstdint>
#include <cstring>
#include <new>

#include "QXSystem/QXFixedString.h"

namespace QXScript {

class TaggedValue {
 public:
  enum Type : uint16_t {
    kNone = 0,
    kObject = 1,
    kString = 2,
    kInt = 3,
    kFloat = 4,
    kBool = 5,
    kObjectArray = 11,
    kStringArray = 12,
    kIntArray = 13,
    kFloatArray = 14,
    kBoolArray = 15,
  };
  // An array code is its element code plus this.
  static constexpr uint16_t kArrayOffset = 10;
  // State of a value made by the type constructor.
  static constexpr uint16_t kStateConstructed = 1;
  // State the script machine gives a property value that stands for the default.
  static constexpr uint16_t kStateDefault = 2;

  // type = code, state 1; a string holds the shared empty string, every other
  // code an all-zero payload (an empty array, the object handle 0).
  explicit TaggedValue(uint16_t type);
  // Deep copy: type and state copied; a copy never shares an element block.
  TaggedValue(const TaggedValue& source);
  // Clears this value, then copies as the copy constructor does.
  TaggedValue& operator=(const TaggedValue& source);
  ~TaggedValue() { Clear(); }

  // Gives an array value (codes 11-15) count elements: objects zero, strings
  // the interned "", the rest zero words. Other codes are left unchanged.
  void AllocateArray(uint32_t count);
  // Releases the payload; type and state stay, both payload slots become 0.
  void Clear();
  // Same code and same payload by type (state words play no part); floats
  // compare as numbers, array elements as bit patterns.
  bool operator==(const TaggedValue& other) const;
  bool operator!=(const TaggedValue& other) const { return !(*this == other); }

  // Typed reads: the exact code only, never a conversion.
  void GetObjectHandle(uint64_t& handle) const;
  // The string (reference added); the shared empty string for other codes.
  void GetString(QXFixedString& text) const;
  void GetInt(int32_t& value) const;
  void GetFloat(float& value) const;
  // 1 for a bool value whose low payload byte is non-zero, else 0.
  void GetBool(uint8_t& value) const;
  // Element count for codes 11-15; 0 otherwise.
  uint32_t GetArraySize() const;

  uint16_t GetType() const { return m_type; }
  uint16_t GetState() const { return m_state; }
  void SetState(uint16_t state) { m_state = state; }
  static bool IsArrayType(uint16_t type) { return type >= kObjectArray && type <= kBoolArray; }

  // Give the value a new type and payload (the old payload is released first).
  void SetObjectHandle(uint64_t handle);
  void SetString(const QXFixedString& text);
  void SetInt(int32_t value);
  void SetFloat(float value);
  void SetBool(bool value);
  // Clears and makes an array of type with count elements.
  void SetArray(uint16_t type, uint32_t count);

  // The element block of the matching array type (null otherwise or when empty).
  uint64_t* GetObjectElements() const { return Elements<uint64_t>(kObjectArray); }
  QXFixedString* GetStringElements() const { return Elements<QXFixedString>(kStringArray); }
  int32_t* GetIntElements() const { return Elements<int32_t>(kIntArray); }
  float* GetFloatElements() const { return Elements<float>(kFloatArray); }
  uint32_t* GetBoolElements() const { return Elements<uint32_t>(kBoolArray); }

 private:
  uint32_t FirstWord() const {
    uint32_t word;
    std::memcpy(&word, m_first, sizeof(word));
    return word;
  }
  void SetFirstWord(uint32_t word) {
    std::memset(m_first, 0, sizeof(m_first));
    std::memcpy(m_first, &word, sizeof(word));
  }
  uint32_t SecondWord() const {
    uint32_t word;
    std::memcpy(&word, m_second, sizeof(word));
    return word;
  }
  void* ElementBlock() const {
    void* block;
    std::memcpy(&block, m_second, sizeof(block));
    return block;
  }
  void SetElementBlock(void* block) { std::memcpy(m_second, &block, sizeof(block)); }
  QXFixedString* String() { return std::launder(reinterpret_cast<QXFixedString*>(m_first)); }
  const QXFixedString* String() const { return std::launder(reinterpret_cast<const QXFixedString*>(m_first)); }
  template <class T>
  T* Elements(uint16_t type) const {
    return m_type == type ? static_cast<T*>(ElementBlock()) : nullptr;
  }
  void ZeroPayload() {
    std::memset(m_first, 0, sizeof(m_first));
    std::memset(m_second, 0, sizeof(m_second));
  }
  void CopyPayloadFrom(const TaggedValue& source);
  // Clear, and end the string object of a string value, before the type changes.
  void ReleaseForNewType();

  uint16_t m_type;
  uint16_t m_state;
  // The payload's two slots, pointer-sized so that a string or a block fits.
  alignas(void*) unsigned char m_first[sizeof(void*)];
  alignas(void*) unsigned char m_second[sizeof(void*)];
};

static_assert(sizeof(QXFixedString) == sizeof(void*), "a string payload is one interned pointer");

}  // namespace QXScript
