#pragma once
// hkxMemberReader: reads the members of one decoded packfile object into a
// native object, checking each member's type against what the native class
// expects. A member the file's class does not have takes the default of the
// class's reflection record (when one is given and has a default for it),
// else leaves the native value as it is; a member of another type fails the
// read with its name. Members the record marks SERIALIZE_IGNORED are not
// read from the file.

#include <string>
#include <vector>

#include "Platform/Havok/hkQsTransform.h"
#include "Platform/Havok/hkReferencedObject.h"
#include "Platform/Havok/hkxPackfile.h"

class hkClass;

class hkxMemberReader {
 public:
  hkxMemberReader(const hkx::Packfile& packfile, uint32_t object, std::string* error)
      : m_packfile(packfile), m_object(object), m_error(error) {}
  // objects: the native object of each packfile object (null for classes
  // the program does not build), for Link and Links.
  hkxMemberReader(const hkx::Packfile& packfile, uint32_t object, std::string* error,
                  const std::vector<hkReferencedObject*>* objects)
      : m_packfile(packfile), m_object(object), m_error(error), m_objects(objects) {}

  // False with the reason in *error when a class of the packfile named by a
  // record has another version or size.
  static bool CheckClassRecords(const hkx::Packfile& packfile, const std::vector<hkx::ClassRecord>& records,
                                std::string* error);

  // The reflection record whose defaults fill missing members and whose
  // SERIALIZE_IGNORED members are skipped (null: none).
  void SetClassRecord(const hkClass* record) { m_record = record; }

  // The member's value when it has the type, else its record default, else
  // null (a wrong type fails).
  const hkx::Value* Get(const char* name, uint8_t type, uint8_t elementType = 0);
  // A field of a struct value (one element of a struct array) by name, when
  // it has the type; a field the file's struct lacks takes the default of
  // the struct's record (null record: none); a wrong type fails.
  const hkx::Value* Field(const hkx::Value& entry, const hkClass* record, const char* name, uint8_t type,
                          uint8_t elementType = 0);
  void String(const char* name, std::string& out);
  void Strings(const char* name, std::vector<std::string>& out);
  // The object a pointer member points at (index + 1), 0 for none; a pointer
  // at another class than className fails.
  uint32_t Pointer(const char* name, const char* className);
  // Typed values: the member must have exactly the type given.
  void Bool(const char* name, bool& out);
  void Int8(const char* name, int8_t& out);
  void UInt8(const char* name, uint8_t& out);
  void Int16(const char* name, int16_t& out);
  void Int32(const char* name, int32_t& out);
  void UInt32(const char* name, uint32_t& out);
  void UInt16(const char* name, uint16_t& out);
  void Real(const char* name, float& out);
  // A vector4 member's four reals.
  void Vector4(const char* name, float out[4]);
  void QsTransform(const char* name, hkQsTransform& out);
  void Reals(const char* name, std::vector<float>& out);
  void Int16s(const char* name, std::vector<int16_t>& out);
  // An array of qstransform values.
  void QsTransforms(const char* name, std::vector<hkQsTransform>& out);

  // The native object a pointer member points at, null for none. A target
  // the program builds no object of, or one of another kind than T, fails.
  template <class T>
  T* Link(const char* name) {
    const hkx::Value* value = Get(name, hkx::kPointer);
    if (value == nullptr || value->m_object == 0) return nullptr;
    return Resolve<T>(name, value->m_object);
  }
  // The native objects of a pointer array member (null elements kept).
  template <class T>
  void Links(const char* name, std::vector<T*>& out) {
    const hkx::Value* value = Get(name, hkx::kArray, hkx::kPointer);
    if (value == nullptr) return;
    out.clear();
    for (const hkx::Value& element : value->m_elements) {
      out.push_back(element.m_object == 0 ? nullptr : Resolve<T>(name, element.m_object));
      if (m_failed) return;
    }
  }

  // The native object of a pointer value found inside a record (object
  // index + 1), null for 0; failing as Link does.
  template <class T>
  T* LinkTo(const char* name, uint32_t link) {
    return link == 0 ? nullptr : Resolve<T>(name, link);
  }

  // Whether Link and its kin can resolve targets (objects were given).
  bool CanLink() const { return m_objects != nullptr; }
  bool Failed() const { return m_failed; }
  void Fail(const std::string& reason);

 private:
  template <class T>
  T* Resolve(const char* name, uint32_t link) {
    hkReferencedObject* object = m_objects != nullptr && link - 1 < m_objects->size() ? (*m_objects)[link - 1] : nullptr;
    T* typed = dynamic_cast<T*>(object);
    if (typed == nullptr) FailLink(name, link);
    return typed;
  }
  void FailLink(const char* name, uint32_t link);
  // The record's default of a member the file lacks, null for none.
  const hkx::Value* Default(const hkClass* record, const char* name, uint8_t type);

  const hkx::Packfile& m_packfile;
  uint32_t m_object;
  std::string* m_error;
  const std::vector<hkReferencedObject*>* m_objects = nullptr;
  bool m_failed = false;
  const hkClass* m_record = nullptr;
  hkx::Value m_default;
};
