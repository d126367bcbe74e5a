#pragma once
// QXScriptVariable: one script value, a type word and a value word, both
// pointer-wide. The type word is 0 none, 1 object, 2 string, 3 int,
// 4 float, 5 bool, 11-15 arrays of those, and from 16 up the address of a
// QXScriptObjectTypeInfo (an object of that script type; bit 0 set: an array
// of them). The value word holds the object, the string or the array with
// one reference, or the number. Values are not locked: the stack or object
// that owns one is its only writer.

#include <cstdint>

#include "QXSystem/QXFixedString.h"

class QXScriptArray;
class QXScriptIVirtualMachine;
class QXScriptObject;
class QXScriptObjectTypeInfo;
class QXStorage;
namespace QXScript {
class IVMSaveLoadInterface;
class ScriptStringTableWriter;
}  // namespace QXScript

class QXScriptVariable {
 public:
  using TypeWord = uintptr_t;
  enum RawType : uint32_t {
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
    kFirstTypeInfo = 16,
  };

  // ---- the forms of a type word ----
  // The word below 16; for a type-information word 11 with bit 0, else 1.
  // This and the Int and Bool accessors are inline: the interpreter uses
  // them on every instruction.
  static uint32_t GetRawType(TypeWord type) {
    if (type < kFirstTypeInfo) return uint32_t(type);
    return (type & 1u) != 0 ? kObjectArray : kObject;
  }
  static bool IsArrayType(TypeWord type);
  // The raw type of an array's elements (1-5); 0 for a non-array.
  static uint32_t GetElementRawType(TypeWord type);
  // The element script type of an array of script objects; null otherwise.
  static QXScriptObjectTypeInfo* GetElementTypeInfo(TypeWord type);
  // The script type of an object word (bit 0 cleared); null for the raw kinds.
  static QXScriptObjectTypeInfo* GetTypeInfo(TypeWord type);
  static TypeWord GetArrayForm(TypeWord elementType);
  static TypeWord GetElementForm(TypeWord arrayType);
  // The word of a script type, or of an array of it; 1 or 11 for null.
  static TypeWord MakeTypeWord(const QXScriptObjectTypeInfo* type, bool array);

  QXScriptVariable() = default;
  QXScriptVariable(const QXScriptVariable& other);
  QXScriptVariable& operator=(const QXScriptVariable& other) {
    Assign(other);
    return *this;
  }
  ~QXScriptVariable() { Clear(); }

  // Releases this value, takes a reference on the source's and copies the
  // value word, then the type word.
  void Assign(const QXScriptVariable& source);
  // Gives the value a type with a zero value word (what it held is released).
  void Initialize(TypeWord type);
  // Releases the value; the value word becomes 0, the type stays.
  void Clear();
  // The type's default: None, the empty string, 0, 0.0 or false; none stays none.
  void SetDefault();

  TypeWord GetType() const { return m_type; }
  uint32_t GetRawType() const { return GetRawType(m_type); }

  // Typed getters: the value, or the neutral one for another raw type.
  QXScriptObject* GetObject() const;
  const QXFixedString& GetString() const;
  int32_t GetInt() const { return GetRawType() == kInt ? int32_t(uint32_t(m_value)) : 0; }
  float GetFloat() const;
  bool GetBool() const { return GetRawType() == kBool && m_value != 0; }
  QXScriptArray* GetArray() const;

  // Typed setters: act only on a value of the matching raw type.
  void SetObject(QXScriptObject* object);
  void SetString(const QXFixedString& text);
  void SetInt(int32_t value) {
    if (GetRawType() == kInt) m_value = uint32_t(value);
  }
  void SetFloat(float value);
  void SetBool(bool value) {
    if (GetRawType() == kBool) m_value = value ? 1u : 0u;
  }
  void SetArray(QXScriptArray* array);
  // Makes the value an object of the given type word (1 for 0) holding object.
  void SetObjectWithType(QXScriptObject* object, TypeWord type);

  // None: type 0, or an object or array whose word is null.
  bool IsNone() const;
  // Writes the value's text into buffer (nothing for null); the last byte
  // of the buffer is always 0. Strings are quoted when quoteStrings is set,
  // cut to fit with their quotes kept.
  void ToText(char* buffer, uint32_t length, bool quoteStrings) const;

  // ---- save records ----
  // The raw type byte (typed objects and arrays as 1 and 11), then: objects
  // the type name and the save's object ID (0 for None); arrays the element
  // type's name for object arrays and the array ID; strings the string's
  // reference; the rest the value word as 32 bits. False when a write fails
  // or an object (array) value has no script type.
  [[nodiscard]] bool Save(QXStorage& storage, QXScript::IVMSaveLoadInterface& context) const;
  // Reads a record. A type byte of 6-10 or 16 and up fails and leaves the
  // value None; a type, object or array the load cannot find clears resolved.
  // A failed read leaves the type's default and answers false.
  [[nodiscard]] bool Load(QXStorage& storage, QXScript::IVMSaveLoadInterface& context,
                          QXScriptIVirtualMachine& machine, bool& resolved);
  // Adds the strings Save will write to the table.
  void GatherStrings(QXScript::ScriptStringTableWriter& strings) const;

 private:
  void ReleaseValue();
  void TakeReference() const;
  QXFixedString* StringSlot() const;

  TypeWord m_type = 0;
  uintptr_t m_value = 0;
};
