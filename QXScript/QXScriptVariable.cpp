/*
 * Holds one script value as a type word and a pointer-sized m_value, which is a number's bits, a
 * string's one pointer, or a counted object or array pointer. The kind taken from the type word
 * decides how m_value is read, referenced and released, so an old value has to go while its old
 * type still stands. Copies count through TakeReference, and replaced values leave through
 * ReleaseValue. Save writes a kind byte and then that kind's data, Load reads the same layout
 * back, and GatherStrings adds the texts that Save refers to.
 */
#include "QXScript/QXScriptVariable.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "QXScript/FixedStringReference.h"
#include "QXScript/IVMSaveLoadInterface.h"
#include "QXScript/QXScriptIVirtualMachine.h"
#include "QXScript/ScriptStorageReads.h"
#include "QXScript/ScriptStringTableReader.h"
#include "QXScript/ScriptStringTableWriter.h"
#include "QXSystem/QXStorage.h"
#include "QXScript/QXScriptArray.h"
#include "QXScript/QXScriptObject.h"
#include "QXScript/QXScriptObjectTypeInfo.h"

// ---- type words ----

bool QXScriptVariable::IsArrayType(TypeWord type) {
  const uint32_t raw = GetRawType(type);
  return raw >= kObjectArray && raw <= kBoolArray;
}

// Array kinds lie exactly 10 above their element kinds, so kObjectArray gives kObject; a word that
// is no array gives 0.
uint32_t QXScriptVariable::GetElementRawType(TypeWord type) { return IsArrayType(type) ? GetRawType(type) - 10 : 0; }

QXScriptObjectTypeInfo* QXScriptVariable::GetElementTypeInfo(TypeWord type) {
  // The low bit marks an array of a script type, so a plain object's word gives null here, while
  // GetTypeInfo masks the bit and accepts both forms.
  if (type < kFirstTypeInfo || (type & 1u) == 0) return nullptr;
  return reinterpret_cast<QXScriptObjectTypeInfo*>(type & ~TypeWord(1));
}

QXScriptObjectTypeInfo* QXScriptVariable::GetTypeInfo(TypeWord type) {
  if (type < kFirstTypeInfo) return nullptr;
  return reinterpret_cast<QXScriptObjectTypeInfo*>(type & ~TypeWord(1));
}

// A script type's word gets its low bit set, which changes nothing if it is set already. Kinds
// without an array form, such as None, come back unchanged.
QXScriptVariable::TypeWord QXScriptVariable::GetArrayForm(TypeWord elementType) {
  if (elementType >= kFirstTypeInfo) return elementType | 1u;
  return elementType >= kObject && elementType <= kBool ? elementType + 10 : elementType;
}

QXScriptVariable::TypeWord QXScriptVariable::GetElementForm(TypeWord arrayType) {
  if (arrayType >= kFirstTypeInfo) return arrayType & ~TypeWord(1);
  return arrayType >= kObjectArray && arrayType <= kBoolArray ? arrayType - 10 : arrayType;
}

// Type information at address 0x5000 gives the word 0x5000 for an object and 0x5001 for an array.
// This needs addresses with a clear low bit, and the word is a bare address that keeps nothing
// alive.
QXScriptVariable::TypeWord QXScriptVariable::MakeTypeWord(const QXScriptObjectTypeInfo* type, bool array) {
  if (type == nullptr) return array ? kObjectArray : kObject;
  return reinterpret_cast<TypeWord>(type) | (array ? 1u : 0u);
}

// ---- the value ----

QXFixedString* QXScriptVariable::StringSlot() const {
  static_assert(sizeof(QXFixedString) == sizeof(uintptr_t), "a string value is the fixed string's one pointer");
  return std::launder(reinterpret_cast<QXFixedString*>(const_cast<uintptr_t*>(&m_value)));
}

// Adds the count that this variable's copy of m_value stands for; None, numbers and booleans have
// nothing to count.
void QXScriptVariable::TakeReference() const {
  if (m_value == 0) return;
  switch (GetRawType()) {
    case kObject:
      reinterpret_cast<QXScriptObject*>(m_value)->AddRef();
      break;
    case kString:
      QXScript::TakeFixedStringReference(*StringSlot());
      break;
    case kObjectArray:
    case kStringArray:
    case kIntArray:
    case kFloatArray:
    case kBoolArray:
      reinterpret_cast<QXScriptArray*>(m_value)->AddRef();
      break;
    default:
      break;
  }
}

// Drops the held value and leaves the type as it is. The switch depends on the old type, so
// callers set a new m_type only after this call.
void QXScriptVariable::ReleaseValue() {
  const uintptr_t value = m_value;
  // Emptied before the release, so code that reaches this variable while the object is being
  // destroyed finds no value and cannot release it twice.
  m_value = 0;
  if (value == 0) return;
  switch (GetRawType()) {
    case kObject: {
      QXScriptObject* object = reinterpret_cast<QXScriptObject*>(value);
      if (object->Release() == 0) QXScriptObject::Destroy(object);
      break;
    }
    case kString:
      QXScript::DropFixedStringReference(reinterpret_cast<const char*>(value));
      break;
    case kObjectArray:
    case kStringArray:
    case kIntArray:
    case kFloatArray:
    case kBoolArray:
      reinterpret_cast<QXScriptArray*>(value)->Release();
      break;
    default:
      break;
  }
}

// Both members are copied first because TakeReference picks the count to raise from them.
QXScriptVariable::QXScriptVariable(const QXScriptVariable& other) : m_type(other.m_type), m_value(other.m_value) {
  TakeReference();
}

void QXScriptVariable::Assign(const QXScriptVariable& source) {
  // Without this test a self-assignment would lose its value: ReleaseValue zeroes m_value, and the
  // copy below would then read that 0.
  if (this == &source) return;
  source.TakeReference();
  ReleaseValue();
  m_value = source.m_value;
  m_type = source.m_type;
}

// Leaves m_value at 0 whatever the new type: no object, no array, an empty string, or a zero
// number.
void QXScriptVariable::Initialize(TypeWord type) {
  ReleaseValue();
  m_type = type;
}

void QXScriptVariable::Clear() { ReleaseValue(); }

// Keeps the type and resets only the value. Each setter refuses other kinds, so the case must
// match the setter it calls.
void QXScriptVariable::SetDefault() {
  switch (GetRawType()) {
    case kNone:
      break;
    case kString:
      SetString(GetEmptyFixedString());
      break;
    case kInt:
      SetInt(0);
      break;
    case kFloat:
      SetFloat(0.0f);
      break;
    case kBool:
      SetBool(false);
      break;
    default:
      // Objects, arrays and unknown kinds hold nothing by default.
      ReleaseValue();
      break;
  }
}

// The pointer is lent without a new reference; any other kind gives null.
QXScriptObject* QXScriptVariable::GetObject() const {
  return GetRawType() == kObject ? reinterpret_cast<QXScriptObject*>(m_value) : nullptr;
}

const QXFixedString& QXScriptVariable::GetString() const {
  // The result refers to this variable's own slot, or to the shared empty string, so it is good
  // only until the value changes.
  return GetRawType() == kString && m_value != 0 ? *StringSlot() : GetEmptyFixedString();
}

float QXScriptVariable::GetFloat() const {
  if (GetRawType() != kFloat) return 0.0f;
  // A float lives as its bit pattern in the low 32 bits, so 1.0f is held as 0x3F800000; memcpy
  // moves the bits without converting the number.
  const uint32_t bits = uint32_t(m_value);
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}

QXScriptArray* QXScriptVariable::GetArray() const {
  return IsArrayType(m_type) ? reinterpret_cast<QXScriptArray*>(m_value) : nullptr;
}

void QXScriptVariable::SetObject(QXScriptObject* object) {
  if (GetRawType() != kObject) return;
  if (object != nullptr) object->AddRef();  // before the old one goes: it may be the same
  ReleaseValue();
  m_value = reinterpret_cast<uintptr_t>(object);
}

void QXScriptVariable::SetString(const QXFixedString& text) {
  if (GetRawType() != kString) return;
  // The text may be this variable's own string, as returned by GetString, so a copy is taken
  // before ReleaseValue empties the slot.
  QXFixedString copy(text);
  ReleaseValue();
  // Built in place without destroying anything, which is right only because the slot was just
  // released. This string's reference is later dropped by ReleaseValue.
  new (&m_value) QXFixedString(copy);
}

void QXScriptVariable::SetFloat(float value) {
  if (GetRawType() != kFloat) return;
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  m_value = bits;
}

void QXScriptVariable::SetArray(QXScriptArray* array) {
  if (!IsArrayType(m_type)) return;
  // Counted before the old array goes, since both may be the same one.
  if (array != nullptr) array->AddRef();
  ReleaseValue();
  m_value = reinterpret_cast<uintptr_t>(array);
}

// Unlike SetObject, this replaces the type too and so works on a variable of any kind. The type
// must be an object's word, because it later decides how m_value is released.
void QXScriptVariable::SetObjectWithType(QXScriptObject* object, TypeWord type) {
  if (object != nullptr) object->AddRef();
  ReleaseValue();
  m_type = type == 0 ? TypeWord(kObject) : type;
  m_value = reinterpret_cast<uintptr_t>(object);
}

// A missing object or array counts as None; an empty string, a 0 or a false does not.
bool QXScriptVariable::IsNone() const {
  if (m_type == kNone) return true;
  const uint32_t raw = GetRawType();
  return (raw == kObject || IsArrayType(m_type)) && m_value == 0;
}

void QXScriptVariable::ToText(char* buffer, uint32_t length, bool quoteStrings) const {
  if (buffer == nullptr || length == 0) return;
  const auto put = [&](const char* text) { std::snprintf(buffer, length, "%s", text); };
  switch (GetRawType()) {
    case kNone:
      put("None");
      break;
    case kObject: {
      QXScriptObject* object = GetObject();
      if (object == nullptr) {
        put("None");
        break;
      }
      QXFixedString handle;
      object->DescribeHandle(handle);
      const QXScriptObjectTypeInfo* type = object->GetType();
      std::snprintf(buffer, length, "[%s <%s>]", type != nullptr ? type->GetName().c_str() : "",
                    handle.c_str() != nullptr ? handle.c_str() : "");
      break;
    }
    case kString: {
      const char* text = m_value != 0 ? StringSlot()->c_str() : nullptr;
      if (!quoteStrings) {
        put(text != nullptr ? text : "");
      } else if (length < 3) {
        // Two quotes and the terminator need 3 bytes, so a smaller buffer gets an empty text.
        buffer[0] = '\0';
      } else if (text == nullptr) {
        put("\"\"");
      } else if (std::strlen(text) > length - 3) {
        // A quote, as many characters as fit and a quote in the last two usable places.
        buffer[0] = '"';
        // With length 8 and a text of 8 characters, 5 are copied to indexes 1 to 5, the closing
        // quote goes to 6 and 7 is left for the terminator. A text of exactly 5 fits whole and
        // takes the other branch.
        std::memcpy(buffer + 1, text, length - 3);
        buffer[length - 2] = '"';
      } else {
        std::snprintf(buffer, length, "\"%s\"", text);
      }
      break;
    }
    case kInt:
      std::snprintf(buffer, length, "%d", GetInt());
      break;
    case kFloat:
      std::snprintf(buffer, length, "%f", double(GetFloat()));
      break;
    case kBool:
      put(GetBool() ? "True" : "False");
      break;
    case kObjectArray:
    case kStringArray:
    case kIntArray:
    case kFloatArray:
    case kBoolArray:
      if (GetArray() != nullptr) {
        GetArray()->ToText(buffer, length);
      } else {
        put("[]");
      }
      break;
    default:
      put("<unknown type>");
      break;
  }
  // The shortened quoted text above has no terminator until this line.
  buffer[length - 1] = '\0';
}

// ---- save records ----

namespace {

// The oldest save whose array values carry an array ID.
constexpr uint16_t kFirstSaveWithArrays = 3;

}  // namespace

// After the kind byte come a type name reference and an ID for objects and object arrays, an ID
// alone for other arrays, a string reference for strings, and a 32-bit word for the rest. A false
// return can leave part of a record written.
bool QXScriptVariable::Save(QXStorage& storage, QXScript::IVMSaveLoadInterface& context) const {
  QXScript::ScriptStringTableWriter* strings = context.GetSaveStringTable();
  if (strings == nullptr) return false;
  const uint32_t raw = GetRawType();
  const uint8_t kind = uint8_t(raw);
  if (storage.Write(1, &kind) != 0) return false;
  switch (raw) {
    case kObject: {
      const QXScriptObjectTypeInfo* type = GetTypeInfo(m_type);
      // An object variable without type information cannot be saved, even when it holds no object.
      if (type == nullptr || !strings->WriteReference(storage, type->GetName())) return false;
      return storage.WriteU32(m_value != 0 ? context.GetObjectSaveID(GetObject()) : 0) == 0;
    }
    case kObjectArray:
    case kStringArray:
    case kIntArray:
    case kFloatArray:
    case kBoolArray:
      if (raw == kObjectArray) {
        const QXScriptObjectTypeInfo* type = GetElementTypeInfo(m_type);
        if (type == nullptr || !strings->WriteReference(storage, type->GetName())) return false;
      }
      return storage.WriteU32(m_value != 0 ? context.GetArraySaveID(GetArray()) : 0) == 0;
    case kString: return strings->WriteReference(storage, GetString());
    // None writes a word as well, because Load reads one for it; dropping it would shift every
    // later record.
    case kNone:
    case kInt:
    case kFloat:
    case kBool: return storage.WriteU32(uint32_t(m_value)) == 0;
    default: return false;
  }
}

// False means the record could not be read. A type, object or array that is not found is no
// failure: the value stays empty and resolved becomes false. It is never set to true here, so the
// caller does that beforehand and can share one flag over many variables.
bool QXScriptVariable::Load(QXStorage& storage, QXScript::IVMSaveLoadInterface& context,
                            QXScriptIVirtualMachine& machine, bool& resolved) {
  Initialize(kNone);
  uint8_t kind = 0;
  if (!QXScript::ReadByte(storage, kind)) return false;
  // A byte at or above kFirstTypeInfo would pass for the address of type information and be
  // followed as a pointer.
  if ((kind > kBool && kind < kObjectArray) || kind >= kFirstTypeInfo) return false;
  Initialize(kind);
  QXScript::ScriptStringTableReader* strings = context.GetLoadStringTable();
  // Keeps the type read so far and gives it that type's default value.
  const auto fail = [this]() {
    SetDefault();
    return false;
  };
  if (kind == kObject || kind == kObjectArray) {
    QXFixedString name;
    if (strings == nullptr || !strings->ReadReference(storage, name)) return fail();
    QXScriptObjectTypeInfo::Pointer type;
    if (machine.GetOrLoadType(name, type)) {
      // Swaps the plain kind for the script type's word. The raw kind stays the same, so SetObject
      // and SetArray below still accept the variable.
      Initialize(MakeTypeWord(type.Get(), kind == kObjectArray));
    } else {
      // Reading goes on with the untyped kind, because the ID that follows must still be consumed
      // to reach the next record.
      resolved = false;
    }
  }
  switch (kind) {
    case kObject: {
      uint32_t id = 0;
      // ID 0 means that no object was held, so it leaves resolved alone.
      if (storage.ReadU32(id) != 0) return fail();
      QXScriptObject* object = nullptr;
      if (id != 0 && context.FindLoadedObject(id, object)) {
        SetObject(object);
      } else if (id != 0) {
        resolved = false;
      }
      return true;
    }
    case kObjectArray:
    case kStringArray:
    case kIntArray:
    case kFloatArray:
    case kBoolArray: {
      uint32_t id = 0;
      // Read before the version test, so older saves also move past the word.
      if (storage.ReadU32(id) != 0) return fail();
      // Older saves carry a word that names no array: the value stays None.
      if (context.GetLoadedSaveVersion() < kFirstSaveWithArrays) return true;
      QXScriptArray* array = nullptr;
      if (id != 0 && context.FindLoadedArray(id, array)) {
        SetArray(array);
      } else if (id != 0) {
        resolved = false;
      }
      return true;
    }
    case kString: {
      QXFixedString text;
      if (strings == nullptr || !strings->ReadReference(storage, text)) return fail();
      SetString(text);
      return true;
    }
    default: {
      uint32_t word = 0;
      if (storage.ReadU32(word) != 0) return fail();
      // Stored directly, as Initialize has left nothing to release. A float returns bit for bit
      // because Save wrote its pattern, not a converted number.
      m_value = word;
      return true;
    }
  }
}

// Mirrors the texts Save writes as references: the type name of an object or object array, and a
// string's own text. A kind that starts to save a text needs a case here too.
void QXScriptVariable::GatherStrings(QXScript::ScriptStringTableWriter& strings) const {
  switch (GetRawType()) {
    case kObject:
      if (const QXScriptObjectTypeInfo* type = GetTypeInfo(m_type)) strings.Add(type->GetName());
      break;
    case kObjectArray:
      if (const QXScriptObjectTypeInfo* type = GetElementTypeInfo(m_type)) strings.Add(type->GetName());
      break;
    case kString: strings.Add(GetString()); break;
    default: break;
  }
}
