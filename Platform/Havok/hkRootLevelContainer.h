#pragma once
// hkRootLevelContainer: the native objects of one .hkx file and its root's
// named variants. Build makes an object of every behaviour class the program
// knows (the class table in the .cpp; a known class of another version or
// size refuses the file), then reads each object's members, resolving
// pointers to the other objects; a member of another type or a pointer at
// the wrong kind of object refuses the file. Objects of classes the program
// does not know are left out (pointers at them read as null only where a
// member takes any class). The container owns its objects: links between
// them are plain pointers, valid while it lives. Read-only once built.

#include <string>
#include <vector>

#include "Platform/Havok/hkReferencedObject.h"
#include "Platform/Havok/hkxPackfile.h"

class hkClass;
class hkxMemberReader;

class hkRootLevelContainer : public hkReferencedObject {
 public:
  struct NamedVariant {
    std::string m_name;
    std::string m_className;     // the class of the object in the file
    hkReferencedObject* m_variant = nullptr;  // null when the program builds no such object
  };

  hkRootLevelContainer() = default;
  ~hkRootLevelContainer() override;
  hkRootLevelContainer(const hkRootLevelContainer&) = delete;
  hkRootLevelContainer& operator=(const hkRootLevelContainer&) = delete;

  // False with the reason in *error; the container is left empty.
  bool Build(const hkx::Packfile& packfile, std::string* error);
  void Clear();

  // The first variant of the class after previous (null: from the start),
  // null when there is no further one.
  hkReferencedObject* FindObjectByType(const char* className, const hkReferencedObject* previous = nullptr) const;
  template <class T>
  T* Find(const char* className, const T* previous = nullptr) const {
    return dynamic_cast<T*>(FindObjectByType(className, previous));
  }
  const std::vector<NamedVariant>& GetNamedVariants() const { return m_variants; }
  // Every native object, by packfile object index (null for unknown classes).
  const std::vector<hkReferencedObject*>& GetObjects() const { return m_objects; }

  // The classes the program builds, with the version and size a file's class
  // of that name must have: the kit's own, then those registered.
  static std::vector<hkx::ClassRecord> GetClassRecords();

  // A class the program adds to the kit's (the studio's behaviour nodes):
  // objects of a file's class of this name are made by create and read by
  // read (members of the file by name; a read that fails refuses the file).
  // create null: the class is only checked (a record type read by its
  // owner). Registered once, from start-up, before the first file is read;
  // a second registration of a name replaces the first. Not thread-safe
  // against a concurrent Build. reflection: the class's reflection record,
  // whose defaults fill members a file lacks and whose SERIALIZE_IGNORED
  // members are not read.
  using CreateFunction = hkReferencedObject* (*)();
  using ReadFunction = void (*)(hkReferencedObject* object, hkxMemberReader& reader);
  static void RegisterClass(const hkx::ClassRecord& record, CreateFunction create, ReadFunction read,
                            const hkClass* reflection = nullptr);
  // Whether a class of the name is registered (not the kit's own).
  static bool IsClassRegistered(const char* name);

 private:
  std::vector<hkReferencedObject*> m_objects;
  std::vector<NamedVariant> m_variants;
};
