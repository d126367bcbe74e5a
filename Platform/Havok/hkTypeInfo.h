#pragma once
// hkTypeInfo: what the loader needs to make objects of a class a file
// names: the class's name, its scoped name ("!" and the name with its
// enclosing class), the step that makes a new object, the step that
// finishes one in place from the file's members, the step that cleans one
// up and the object size (the class record's).

#include <cstdint>

class hkReferencedObject;
class hkxMemberReader;

class hkTypeInfo {
 public:
  using CreateFunction = hkReferencedObject* (*)();
  using FinishLoadedObjectFunction = void (*)(hkReferencedObject* object, hkxMemberReader& reader);
  using CleanupLoadedObjectFunction = void (*)(hkReferencedObject* object);

  constexpr hkTypeInfo(const char* name, const char* scopedName, CreateFunction create,
                       FinishLoadedObjectFunction finish, CleanupLoadedObjectFunction cleanup, uint32_t size)
      : m_name(name), m_scopedName(scopedName), m_create(create), m_finish(finish), m_cleanup(cleanup), m_size(size) {}

  const char* GetTypeName() const { return m_name; }
  const char* GetScopedName() const { return m_scopedName; }
  CreateFunction GetCreateFunction() const { return m_create; }
  FinishLoadedObjectFunction GetFinishFunction() const { return m_finish; }
  void CleanupLoadedObject(hkReferencedObject* object) const {
    if (object != nullptr && m_cleanup != nullptr) m_cleanup(object);
  }
  uint32_t GetSize() const { return m_size; }

 private:
  const char* m_name;
  const char* m_scopedName;
  CreateFunction m_create;
  FinishLoadedObjectFunction m_finish;
  CleanupLoadedObjectFunction m_cleanup;
  uint32_t m_size;
};
