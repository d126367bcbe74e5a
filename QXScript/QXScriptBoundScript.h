#pragma once
// QXScriptBoundScript: a script bound to an object before (or without) a
// live script object: the script's name, its three-bit status and its
// property values, where objects are named by their 64-bit handle. One
// counted block holds the header and every property. Bound scripts are
// immutable once shared: changes make a new record (rename, clone, merge)
// that replaces the counted pointer. Only the counts change across threads.
//
// QXScriptBoundScript::PropertyValue, the frozen value form: a 16-bit raw
// type (0-5, 11-15), a 16-bit status (1 the object's own value, 2 taken from
// the base object) and a payload of two pointer-sized slots read by type:
// object handle (low word first), string, int, float, bool (low byte), or
// an array's element count and a block of its elements. A value owns its
// payload and survives a byte copy, so tables may relocate it.

#include <cstdint>
#include <cstring>
#include <new>

#include "QXCore/QXTArray.h"
#include "QXCore/QXTScatterTable.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXTSmartPointer.h"

class QXScriptBoundScript {
 public:
  class PropertyValue {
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
    explicit PropertyValue(uint16_t type = kNone);
    // Deep copy: type and state copied; a copy never shares an element block.
    PropertyValue(const PropertyValue& source);
    // Clears this value, then copies as the copy constructor does.
    PropertyValue& operator=(const PropertyValue& source);
    ~PropertyValue() { Clear(); }

    // Gives an array value (codes 11-15) count elements: objects zero, strings
    // the interned "", the rest zero words. Other codes are left unchanged. A
    // count of 2^29 object elements or 2^30 others and up gets no block (count 0).
    void AllocateArray(uint32_t count);
    // Releases the payload; type and state stay, both payload slots become 0.
    void Clear();
    // Same code and same payload by type (state words play no part); floats
    // compare as numbers, array elements as bit patterns.
    bool operator==(const PropertyValue& other) const;
    bool operator!=(const PropertyValue& other) const { return !(*this == other); }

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
    void SetNone();
    void SetObjectHandle(uint64_t handle);
    void SetString(const QXFixedString& text);
    void SetInt(int32_t value);
    void SetFloat(float value);
    void SetBool(bool value);
    // Clears and makes an array of type with count elements.
    void SetArray(uint16_t type, uint32_t count);
    // The array of the first value's type (1-5), element i the i-th value
    // converted to it; none for an empty list or another first type. A value
    // already that array of that count keeps its block.
    void SetArrayFromValues(const QXTArray<PropertyValue>& values);
    // One value of the element type per element.
    void GetArrayAsValues(QXTArray<PropertyValue>& values) const;
    bool Equals(const PropertyValue& other) const { return *this == other; }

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
    void CopyPayloadFrom(const PropertyValue& source);
    // Clear, and end the string object of a string value, before the type changes.
    void ReleaseForNewType();

    uint16_t m_type;
    uint16_t m_state;
    // The payload's two slots, pointer-sized so that a string or a block fits.
    alignas(void*) unsigned char m_first[sizeof(void*)];
    alignas(void*) unsigned char m_second[sizeof(void*)];
  };

  struct Property {
    QXFixedString m_name;
    PropertyValue m_value{PropertyValue::kNone};
  };
  // Name to value, on the calling thread's scrap heap.
  using PropertyMap = QXTScrapScatterTable<QXFixedString, PropertyValue>;
  using Pointer = QXTSmartPointer<QXScriptBoundScript, QXTSmartPointerStructRefCount<QXScriptBoundScript>>;

  static constexpr int32_t kNotFound = -1;
  // Memory context under which bound scripts are made.
  static constexpr int kMemoryContext = 24;

  // Each assigns the new record (or null) to out, releasing what it held.
  // The properties are copied from the list.
  static void Create(Pointer& out, const QXFixedString& name, int32_t status, const QXTArray<Property>& properties);
  // The table's entries in its iteration order; "Error copying result data"
  // when fewer than its count were copied.
  static void CreateFromTable(Pointer& out, const QXFixedString& name, int32_t status, const PropertyMap& table);
  static void CreateEmpty(Pointer& out, const QXFixedString& name, int32_t status);
  // The source's properties under another name and status.
  static void CreateRenamed(Pointer& out, const QXFixedString& name, int32_t status, const QXScriptBoundScript& source);
  static void Clone(Pointer& out, const QXScriptBoundScript& source);
  // Only the properties whose value is the source's own (status not 2).
  static void CloneOwnValues(Pointer& out, const QXScriptBoundScript& source);
  // The own script's name and status with the merged properties.
  static void CreateMerged(Pointer& out, const QXScriptBoundScript* own, const QXScriptBoundScript* base);
  // A record of propertyCount default properties (empty name, none, status 1),
  // reference count 0; null when no block could be had.
  static QXScriptBoundScript* Allocate(const QXFixedString& name, int32_t status, uint32_t propertyCount);

  // The properties an object starts with: by the own script's status, the
  // base's (status 2) and then the own ones over them (status 1), only the
  // own ones (0, 3), or nothing (4-7: the table is left alone).
  static void MergeProperties(const QXScriptBoundScript* own, const QXScriptBoundScript* base, PropertyMap& table);
  // The distinct property names over both.
  static uint32_t CountPropertyNames(const QXScriptBoundScript* own, const QXScriptBoundScript* base);

  // The property at index; past the count reported ("Property index out of
  // range on BoundScript") and null.
  Property* GetProperty(uint32_t index);
  const Property* GetProperty(uint32_t index) const;
  // The index of the first property of that name, or -1.
  int32_t FindProperty(const QXFixedString& name) const;
  // The last property takes the removed one's place; the status. An index
  // past the count changes nothing.
  int32_t RemoveProperty(uint32_t index);
  // Releases every property; count 0, the status stays.
  void ClearProperties();
  // Same script, same count, and each property equal to the other's of its
  // name (order and status play no part).
  bool Equals(const QXScriptBoundScript& other) const;
  // Inserts or replaces one entry per property, after emptying the table when asked.
  void AddPropertiesToTable(PropertyMap& table, bool clearFirst) const;

  const QXFixedString& GetScriptName() const { return m_scriptName; }
  // The status read as a signed 3-bit value.
  int32_t GetStatus() const { return int32_t(m_header << 29) >> 29; }
  // The status's three bits as they are.
  uint32_t GetStatusBits() const { return m_header & 7u; }
  uint32_t GetPropertyCount() const { return m_header >> 3; }

  // Destroys the properties (the block is freed by the counted pointer).
  ~QXScriptBoundScript();

  // Fields in order; the count is taken and dropped by the counted pointer.
  uint32_t m_refCount = 0;
  QXFixedString m_scriptName;
  // Bits 0-2 the status (signed), bits 3-31 the property count.
  uint32_t m_header = 0;

 private:
  QXScriptBoundScript(const QXFixedString& name, int32_t status, uint32_t propertyCount);
  Property* Properties() { return reinterpret_cast<Property*>(this + 1); }
  const Property* Properties() const { return reinterpret_cast<const Property*>(this + 1); }
};

static_assert(sizeof(QXScriptBoundScript) % alignof(QXScriptBoundScript::Property) == 0, "properties follow the header");
static_assert(sizeof(QXFixedString) == sizeof(void*), "a string payload is one interned pointer");
