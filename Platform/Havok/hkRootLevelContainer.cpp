/*
 * Turns a checked packfile into native objects through two class tables: a fixed one for the kit
 * and one filled by RegisterClass. Build checks the file's classes against both, creates the
 * objects, reads their members and then copies the named variants. Objects are stored at their
 * packfile index, with null where none was made, so an index from the file can be used directly.
 * Registration has to come before Build, which holds pointers into the registered table while it
 * works.
 */
#include "Platform/Havok/hkRootLevelContainer.h"

#include <cstring>

#include "Platform/Havok/hkaAnimationContainer.h"
#include "Platform/Havok/hkaRagdollInstance.h"
#include "Platform/Havok/hkaSkeletonMapper.h"
#include "Platform/Havok/hkbBehaviorReferenceGenerator.h"
#include "Platform/Havok/hkbBlenderGenerator.h"
#include "Platform/Havok/hkbBoneIndexArray.h"
#include "Platform/Havok/hkbBoneWeightArray.h"
#include "Platform/Havok/hkbCharacterData.h"
#include "Platform/Havok/hkbFootIkDriverInfo.h"
#include "Platform/Havok/hkbClipGenerator.h"
#include "Platform/Havok/hkbEventDrivenModifier.h"
#include "Platform/Havok/hkbEvaluateExpressionModifier.h"
#include "Platform/Havok/hkbExpressionCondition.h"
#include "Platform/Havok/hkbManualSelectorGenerator.h"
#include "Platform/Havok/hkbModifierGenerator.h"
#include "Platform/Havok/hkbPoseMatchingGenerator.h"
#include "Platform/Havok/hkbProjectData.h"
#include "Platform/Havok/hkbStateMachine.h"
#include "Platform/Havok/hkbVariableBindingSet.h"
#include "Platform/Havok/hkxMemberReader.h"

namespace {

using CreateFunction = hkReferencedObject* (*)();
using ReadFunction = void (*)(hkReferencedObject*, hkxMemberReader&, const hkx::Packfile&, std::string*);

// One row of the kit's table. A row whose two functions are null takes part in the class check,
// but Build makes no object for it.
struct KitClass {
  hkx::ClassRecord m_record;
  CreateFunction m_create;
  ReadFunction m_read;
};

template <class T>
hkReferencedObject* Create() {
  return new T();
}

template <class T>
void ReadMembers(hkReferencedObject* object, hkxMemberReader& reader, const hkx::Packfile& /*packfile*/,
                 std::string* /*error*/) {
  // The cast is unchecked. It holds because a table row pairs this function with Create of the
  // same T.
  static_cast<T*>(object)->Read(reader);
}

// Project and character data read the string data they point at themselves.
template <class T>
void ReadWithStrings(hkReferencedObject* object, hkxMemberReader& reader, const hkx::Packfile& packfile,
                     std::string* error) {
  // Build looks only at reader.Failed(), so a false result from Read has to be passed on to the
  // reader or the failure would go unnoticed.
  if (!static_cast<T*>(object)->Read(reader, packfile, error)) reader.Fail(error != nullptr ? *error : "");
}

template <class T>
KitClass Plain(const char* name, uint32_t version, uint32_t size) {
  return {{name, version, size}, &Create<T>, &ReadMembers<T>};
}

// The behaviour classes the program builds. The string data classes are read
// by the data that points at them and are only checked.
const std::vector<KitClass>& KitClasses() {
  // Each row gives the name, version and size of a class, then how it is created and read. The
  // table is built on the first call and never changes, so pointers to its rows stay valid.
  static const std::vector<KitClass> classes = {
      {{"hkbProjectData", 2, 32}, &Create<hkbProjectData>, &ReadWithStrings<hkbProjectData>},
      {{"hkbProjectStringData", 1, 64}, nullptr, nullptr},
      {{"hkbCharacterData", 1, 4}, &Create<hkbCharacterData>, &ReadWithStrings<hkbCharacterData>},
      {{"hkbCharacterStringData", 4, 64}, nullptr, nullptr},
      Plain<hkbFootIkDriverInfoLeg>("hkbFootIkDriverInfoLeg", 1, 32),
      Plain<hkbFootIkDriverInfo>("hkbFootIkDriverInfo", 1, 40),
      Plain<hkbBehaviorGraphStringData>("hkbBehaviorGraphStringData", 1, 32),
      Plain<hkbBehaviorGraphData>("hkbBehaviorGraphData", 2, 20),
      Plain<hkbBehaviorGraph>("hkbBehaviorGraph", 1, 28),
      Plain<hkbClipGenerator>("hkbClipGenerator", 2, 48),
      Plain<hkbBlenderGeneratorChild>("hkbBlenderGeneratorChild", 1, 12),
      Plain<hkbBlenderGenerator>("hkbBlenderGenerator", 1, 36),
      Plain<hkbManualSelectorGenerator>("hkbManualSelectorGenerator", 1, 28),
      Plain<hkbPoseMatchingGenerator>("hkbPoseMatchingGenerator", 1, 112),
      Plain<hkbModifier>("hkbModifier", 1, 16),
      Plain<hkbModifierGenerator>("hkbModifierGenerator", 1, 24),
      Plain<hkbEventDrivenModifier>("hkbEventDrivenModifier", 1, 32),
      {{"hkbExpressionData", 1, 20}, nullptr, nullptr},
      Plain<hkbEvaluateExpressionModifier>("hkbEvaluateExpressionModifier", 1, 24),
      Plain<hkbBehaviorReferenceGenerator>("hkbBehaviorReferenceGenerator", 1, 24),
      Plain<hkbBlendingTransitionEffect>("hkbBlendingTransitionEffect", 1, 32),
      Plain<hkbExpressionCondition>("hkbExpressionCondition", 1, 8),
      // Version 3 adds the nested target state; version 2 files still load.
      Plain<hkbStateMachineTransitionInfo>("hkbStateMachineTransitionInfo", 3, 24),
      Plain<hkbStateMachineTransitionInfo>("hkbStateMachineTransitionInfo", 2, 20),
      Plain<hkbStateMachineStateInfo>("hkbStateMachineStateInfo", 1, 32),
      Plain<hkbStateMachine>("hkbStateMachine", 2, 48),
      Plain<hkaSkeleton>("hkaSkeleton", 2, 40),
      Plain<hkaInterleavedUncompressedAnimation>("hkaInterleavedUncompressedAnimation", 1, 28),
      Plain<hkaAnimationBinding>("hkaAnimationBinding", 2, 52),
      Plain<hkaAnimationContainer>("hkaAnimationContainer", 1, 16),
      Plain<hkaRagdollInstance>("hkaRagdollInstance", 1, 28),
      Plain<hkaSkeletonMapper>("hkaSkeletonMapper", 2, 32),
      Plain<hkbBoneWeightArray>("hkbBoneWeightArray", 1, 12),
      Plain<hkbBoneIndexArray>("hkbBoneIndexArray", 0, 8),
      Plain<hkbVariableBindingSet>("hkbVariableBindingSet", 1, 16),
  };
  return classes;
}

// A class registered from start-up, read through its own function.
struct RegisteredClass {
  std::string m_name;
  hkx::ClassRecord m_record;
  hkRootLevelContainer::CreateFunction m_create;
  hkRootLevelContainer::ReadFunction m_read;
  const hkClass* m_reflection;
};

// A function-local static is constructed on first use, so a registration made during static
// initialisation finds the list ready whatever the order of the source files.
std::vector<RegisteredClass>& RegisteredClasses() {
  static std::vector<RegisteredClass> classes;
  return classes;
}

// Returns the first row of that name and ignores the version. hkbStateMachineTransitionInfo has
// two rows, and a version 2 object also gets the version 3 row; this works because both carry the
// same create and read functions.
const KitClass* FindKitClass(const std::string& name) {
  for (const KitClass& kit : KitClasses())
    if (name == kit.m_record.m_name) return &kit;
  return nullptr;
}

const RegisteredClass* FindRegisteredClass(const std::string& name) {
  for (const RegisteredClass& registered : RegisteredClasses())
    if (name == registered.m_name) return &registered;
  return nullptr;
}

}  // namespace

std::vector<hkx::ClassRecord> hkRootLevelContainer::GetClassRecords() {
  std::vector<hkx::ClassRecord> list;
  for (const KitClass& kit : KitClasses()) list.push_back(kit.m_record);
  // These records point at names owned by the registered entries, so the returned list should not
  // be kept across a later RegisterClass.
  for (const RegisteredClass& registered : RegisteredClasses()) list.push_back(registered.m_record);
  return list;
}

void hkRootLevelContainer::RegisterClass(const hkx::ClassRecord& record, CreateFunction create, ReadFunction read,
                                         const hkClass* reflection) {
  std::vector<RegisteredClass>& classes = RegisteredClasses();
  for (RegisteredClass& registered : classes) {
    if (registered.m_name != record.m_name) continue;
    // The name is taken from the entry's own string, so the record does not depend on how long the
    // caller's text lives.
    registered.m_record = {registered.m_name.c_str(), record.m_version, record.m_size};
    registered.m_create = create;
    registered.m_read = read;
    registered.m_reflection = reflection;
    return;
  }
  // The record's name points into the entry's own string, which a growing
  // list moves: the records are re-pointed after each insertion.
  classes.push_back({record.m_name, record, create, read, reflection});
  // All entries are re-pointed, not just the new one: growth may have moved every string, and a
  // short string usually keeps its characters inside the string object itself.
  for (RegisteredClass& registered : classes) registered.m_record.m_name = registered.m_name.c_str();
}

bool hkRootLevelContainer::IsClassRegistered(const char* name) {
  return name != nullptr && FindRegisteredClass(name) != nullptr;
}

hkRootLevelContainer::~hkRootLevelContainer() { Clear(); }

void hkRootLevelContainer::Clear() {
  // The variants hold uncounted pointers to the objects, so they go before the references are
  // released.
  m_variants.clear();
  // Each object holds its creator's reference; objects another file's
  // objects hold (a linked behaviour graph) live on until those let go.
  for (hkReferencedObject* object : m_objects)
    if (object != nullptr) object->removeReference();
  m_objects.clear();
}

bool hkRootLevelContainer::Build(const hkx::Packfile& packfile, std::string* error) {
  // Releases an earlier build first, so a file refused by the class check also leaves the
  // container empty.
  Clear();
  if (!hkxMemberReader::CheckClassRecords(packfile, GetClassRecords(), error)) return false;
  const std::vector<hkx::Object>& objects = packfile.GetObjects();
  // For each object at most one of kinds and registered is set. Both stay null for a class in
  // neither table.
  std::vector<const KitClass*> kinds(objects.size(), nullptr);
  std::vector<const RegisteredClass*> registered(objects.size(), nullptr);
  m_objects.assign(objects.size(), nullptr);
  // Every object is created before any is read, so a member may point at an object later in the
  // file, or two objects at each other.
  for (size_t i = 0; i < objects.size(); ++i) {
    const std::string& name = packfile.GetClassOf(uint32_t(i)).m_name;
    kinds[i] = FindKitClass(name);
    if (kinds[i] != nullptr && kinds[i]->m_create != nullptr) m_objects[i] = kinds[i]->m_create();
    // Registered classes are searched only when the kit has no row of that name, so a kit class
    // wins over a registered one.
    if (kinds[i] == nullptr) registered[i] = FindRegisteredClass(name);
    if (registered[i] != nullptr && registered[i]->m_create != nullptr) m_objects[i] = registered[i]->m_create();
  }
  for (size_t i = 0; i < objects.size(); ++i) {
    // Skips unknown classes and those that are only checked. Past this point one of the two tables
    // supplied the object, so kinds[i] is not null whenever registered[i] is.
    if (m_objects[i] == nullptr) continue;
    std::string reason;
    // The reader is given the address of m_objects, whose size stays fixed during this loop. The
    // reason is kept locally, so a caller may pass a null error.
    hkxMemberReader reader(packfile, uint32_t(i), &reason, &m_objects);
    if (registered[i] != nullptr) {
      // The reflection record is set before m_read runs, as it affects how members are read.
      reader.SetClassRecord(registered[i]->m_reflection);
      registered[i]->m_read(m_objects[i], reader);
    }
    else kinds[i]->m_read(m_objects[i], reader, packfile, &reason);
    if (reader.Failed()) {
      if (error) *error = "object " + std::to_string(i) + ": " + reason;
      // Objects already read are dropped along with the failed one, so no partly built file
      // remains.
      Clear();
      return false;
    }
  }
  for (const hkx::Packfile::NamedVariant& variant : packfile.GetNamedVariants()) {
    NamedVariant named;
    named.m_name = variant.m_name;
    // The variant's object number is one-based, with 0 for none: 3 means index 2. The class name
    // is filled in even when no native object was built, leaving m_variant null.
    if (variant.m_object != 0) {
      named.m_className = packfile.GetClassOf(variant.m_object - 1).m_name;
      named.m_variant = m_objects[variant.m_object - 1];
    }
    m_variants.push_back(std::move(named));
  }
  return true;
}

hkReferencedObject* hkRootLevelContainer::FindObjectByType(const char* className,
                                                           const hkReferencedObject* previous) const {
  // With no previous object the first match is returned. Otherwise matches are skipped up to and
  // including previous: for variants A1, B1, A2 and previous A1, the search for class A passes A1,
  // ignores B1 and returns A2. A previous that is not among the matches gives null.
  bool passed = previous == nullptr;
  for (const NamedVariant& variant : m_variants) {
    if (variant.m_variant == nullptr || variant.m_className != className) continue;
    if (passed) return variant.m_variant;
    if (variant.m_variant == previous) passed = true;
  }
  return nullptr;
}
