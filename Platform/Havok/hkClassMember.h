#pragma once
// hkClassMember: the reflection record of one member of a class: its name,
// the class of what it points at or contains, its enumeration, its type and
// subtype, C-array size, flags, offset in the object's 32-bit file layout and
// its attributes.

#include <cstdint>

class hkClass;
class hkClassEnum;
struct hkClassMemberAttributes;

class hkClassMember {
 public:
  enum Type : uint8_t {
    TYPE_VOID = 0,
    TYPE_BOOL = 1,
    TYPE_CHAR = 2,
    TYPE_INT8 = 3,
    TYPE_UINT8 = 4,
    TYPE_INT16 = 5,
    TYPE_UINT16 = 6,
    TYPE_INT32 = 7,
    TYPE_UINT32 = 8,
    TYPE_INT64 = 9,
    TYPE_UINT64 = 10,
    TYPE_REAL = 11,
    TYPE_VECTOR4 = 12,
    TYPE_QUATERNION = 13,
    TYPE_MATRIX3 = 14,
    TYPE_ROTATION = 15,
    TYPE_QSTRANSFORM = 16,
    TYPE_MATRIX4 = 17,
    TYPE_TRANSFORM = 18,
    TYPE_ZERO = 19,
    TYPE_POINTER = 20,
    TYPE_FUNCTIONPOINTER = 21,
    TYPE_ARRAY = 22,
    TYPE_INPLACEARRAY = 23,
    TYPE_ENUM = 24,
    TYPE_STRUCT = 25,
    TYPE_SIMPLEARRAY = 26,
    TYPE_HOMOGENEOUSARRAY = 27,
    TYPE_VARIANT = 28,
    TYPE_CSTRING = 29,
  };
  enum Flags : uint16_t {
    FLAGS_NONE = 0,
    ALIGN_8 = 128,
    ALIGN_16 = 256,
    NOT_OWNED = 512,
    SERIALIZE_IGNORED = 1024,
  };

  constexpr hkClassMember(const char* name, const hkClass* cls, const hkClassEnum* enm, Type type, Type subtype,
                          int16_t cArraySize, uint16_t flags, uint16_t offset,
                          const hkClassMemberAttributes* attributes)
      : m_name(name),
        m_class(cls),
        m_enum(enm),
        m_type(type),
        m_subtype(subtype),
        m_cArraySize(cArraySize),
        m_flags(flags),
        m_offset(offset),
        m_attributes(attributes) {}

  const char* GetName() const { return m_name; }
  const hkClass* GetClass() const { return m_class; }
  const hkClassEnum* GetEnum() const { return m_enum; }
  Type GetType() const { return m_type; }
  Type GetSubType() const { return m_subtype; }
  int16_t GetCArraySize() const { return m_cArraySize; }
  uint16_t GetFlags() const { return m_flags; }
  uint16_t GetOffset() const { return m_offset; }
  const hkClassMemberAttributes* GetAttributes() const { return m_attributes; }
  bool IsSerialized() const { return (m_flags & SERIALIZE_IGNORED) == 0; }
  // Bytes a default value of the member takes in a defaults block (an enum
  // its storage type's), 0 for types that have no value there.
  size_t GetDefaultSize() const;

 private:
  const char* m_name;
  const hkClass* m_class;
  const hkClassEnum* m_enum;
  Type m_type;
  Type m_subtype;
  int16_t m_cArraySize;
  uint16_t m_flags;
  uint16_t m_offset;
  const hkClassMemberAttributes* m_attributes;
};
