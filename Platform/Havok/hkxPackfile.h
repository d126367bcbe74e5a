#pragma once
// hkxPackfile: our .hkx packfile (HkxFormat.md) read into classes and
// decoded objects. Every count, offset, size and index is checked against
// the bytes left in the file or its data area before anything is sized from
// it, every pointer against the object count and its member's class; a
// damaged file is refused with "offset N: reason" and nothing half-read is
// kept. Callers build their native objects from the decoded values member by
// member. One reader per thread; a read packfile is immutable.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hkx {

constexpr char kMagic[4] = {'T', 'W', 'H', 'X'};
constexpr uint32_t kVersion = 1;
constexpr const char* kRegistryVersion = "hk_2010.2.0-r1";
constexpr size_t kRegistryVersionSize = 16;
constexpr size_t kHeaderSize = 36;
constexpr const char* kRootClassName = "hkRootLevelContainer";

// Member types (one byte in the class table).
enum Type : uint8_t {
  kBool = 1,
  kInt8,
  kUInt8,
  kInt16,
  kUInt16,
  kInt32,
  kUInt32,
  kInt64,
  kUInt64,
  kReal,
  kVector4,      // 4 reals
  kQsTransform,  // translation, rotation, scale: 4 reals each
  kString,       // {u32 offset, u32 length} in the data area
  kPointer,      // u32 object index + 1, 0 null
  kArray,        // {u32 offset, u32 count} in the data area
  kStruct,       // array elements only: a record of the member's class
};

// Bytes a value of the type takes in an object or an array, 0 for kStruct
// (its class's size) and unknown types.
size_t TypeSize(uint8_t type);
const char* TypeName(uint8_t type);

struct Member {
  std::string m_name;
  uint8_t m_type = 0;
  uint8_t m_elementType = 0;  // arrays only
  uint32_t m_offset = 0;
  int32_t m_class = -1;  // pointers (-1 any class) and struct elements
};

struct Class {
  std::string m_name;
  uint32_t m_version = 0;
  uint32_t m_size = 0;
  std::vector<Member> m_members;
  int FindMember(const std::string& name) const;
};

// A decoded value; which fields hold it follows m_type.
struct Value {
  uint8_t m_type = 0;
  int64_t m_int = 0;     // bool and integer types (unsigned 64-bit as bits)
  float m_real[12] = {};  // kReal [0], kVector4 [0..3], kQsTransform [0..11]
  std::string m_string;
  uint32_t m_object = 0;     // kPointer: object index + 1, 0 null
  int32_t m_class = -1;      // kStruct: its class
  std::vector<Value> m_elements;  // kArray elements, kStruct fields in member order
};

struct Object {
  uint32_t m_class = 0;
  std::vector<Value> m_members;  // in the class's member order
};

// A class the program knows: a file's class of this name with another
// version or size is refused.
struct ClassRecord {
  const char* m_name;
  uint32_t m_version;
  uint32_t m_size;
};

class Packfile {
 public:
  // False with the reason in *error (when given); the packfile is left empty.
  bool Read(const uint8_t* data, size_t size, std::string* error,
            const std::vector<ClassRecord>* knownClasses = nullptr);

  const std::vector<Class>& GetClasses() const { return m_classes; }
  const std::vector<Object>& GetObjects() const { return m_objects; }
  int FindClass(const std::string& name) const;
  const Class& GetClassOf(uint32_t object) const { return m_classes[m_objects[object].m_class]; }
  // The member of an object by name, null when its class has none.
  const Value* GetMember(uint32_t object, const char* name) const;
  // The root container's variants: {name, class name, object index + 1}.
  struct NamedVariant {
    std::string m_name;
    std::string m_className;
    uint32_t m_object = 0;
  };
  std::vector<NamedVariant> GetNamedVariants() const;
  // The object index + 1 of the root's first variant of the class, 0 none.
  uint32_t FindVariant(const std::string& className) const;

 private:
  std::vector<Class> m_classes;
  std::vector<Object> m_objects;
};

}  // namespace hkx
