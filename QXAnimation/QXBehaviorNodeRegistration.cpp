/*
 * Builds the studio's class records and type infos from the constant reflection data and hands
 * each record to hkRootLevelContainer, with create and read functions where the class has them.
 * Data flows one way: GetClassRecords flattens the hkClass objects, GetTypeInfos joins those
 * records with the Makers table by name, and Register looks up each record's type info and passes
 * both on. The tables are function-local statics, built on first use and then unchanged, so
 * pointers into them stay valid while the program runs. Register does its work once; later calls
 * return at the flag.
 */
#include "QXAnimation/QXBehaviorNodeRegistration.h"

#include <cstring>
#include <string>

#include "Platform/Havok/hkRootLevelContainer.h"
#include "QXAnimation/QXBehaviorNodeClasses.h"
#include "QXCore/IAssertionHandler.h"
#include "QXAnimation/QXBoneSwitchGenerator.h"
#include "QXAnimation/QXTweenerModifier.h"
#include "QXAnimation/QXRagdollContactListenerModifier.h"
#include "QXAnimation/QXPassByTargetTriggerModifier.h"
#include "QXAnimation/QXLookAtModifier.h"
#include "QXAnimation/QXLimbIKModifier.h"
#include "QXAnimation/QXDistTriggerModifier.h"
#include "QXAnimation/QXDirectAtModifier.h"
#include "QXAnimation/QXComputeAddBoneAnimModifier.h"
#include "QXAnimation/QXCyclicBlendTransitionGenerator.h"
#include "QXAnimation/QXDecomposeVectorModifier.h"
#include "QXAnimation/QXEventEveryNEventsModifier.h"
#include "QXAnimation/QXEventOnDeactivateModifier.h"
#include "QXAnimation/QXEventOnFalseToTrueModifier.h"
#include "QXAnimation/QXGetTimeStepModifier.h"
#include "QXAnimation/QXIStateManagerModifier.h"
#include "QXAnimation/QXInterpValueModifier.h"
#include "QXAnimation/QXIsActiveModifier.h"
#include "QXAnimation/QXModifyOnceModifier.h"
#include "QXAnimation/QXOffsetAnimationGenerator.h"
#include "QXAnimation/QXSpeedSamplerModifier.h"
#include "QXAnimation/QXSynchronizedClipGenerator.h"
#include "QXAnimation/QXTimerModifier.h"
#include "QXAnimation/QXiStateTaggingGenerator.h"
#include "QXAnimation/VLTGamebryoSequenceGenerator.h"

namespace QXBehaviorNodeRegistration {

namespace {

bool g_registered = false;

// Gives every class the same plain function signature, so one table can hold creators for
// unrelated types. The caller receives a raw pointer from new and has to arrange its release.
template <class T>
hkReferencedObject* CreateStudioNode() {
  return new T();
}

// Loaded objects keep their file members; each class's Read sets its
// run-time members as its finish step.
template <class T>
void ReadStudioNode(hkReferencedObject* object, hkxMemberReader& reader) {
  // The cast is unchecked, so the object must really be a T. Make keeps this true by pairing the
  // reader with the creator of the same T.
  static_cast<T*>(object)->Read(reader);
}

struct Maker {
  const char* m_name;
  hkRootLevelContainer::CreateFunction m_create;
  hkRootLevelContainer::ReadFunction m_read;
};

// The name is matched by strcmp against the record's name, so it must be spelled exactly as in the
// reflection data; a misspelt entry would compile but never be found.
template <class T>
Maker Make(const char* name) {
  return {name, &CreateStudioNode<T>, &ReadStudioNode<T>};
}

// The classes whose run-time operations the program has, each with its own
// Read; a modifier not listed would load as the kit's plain modifier.
const std::vector<Maker>& Makers() {
  static const std::vector<Maker> makers = {
      Make<VLTGamebryoSequenceGenerator>("VLTGamebryoSequenceGenerator"),
      Make<QXBoneSwitchGenerator>("QXBoneSwitchGenerator"),
      Make<QXBoneSwitchGeneratorBoneData>("QXBoneSwitchGeneratorBoneData"),
      Make<QXComputeAddBoneAnimModifier>("QXComputeAddBoneAnimModifier"),
      Make<QXCyclicBlendTransitionGenerator>("QXCyclicBlendTransitionGenerator"),
      Make<QXDecomposeVectorModifier>("QXDecomposeVectorModifier"),
      Make<QXDirectAtModifier>("QXDirectAtModifier"),
      Make<QXDistTriggerModifier>("QXDistTriggerModifier"),
      Make<QXEventEveryNEventsModifier>("QXEventEveryNEventsModifier"),
      Make<QXEventOnDeactivateModifier>("QXEventOnDeactivateModifier"),
      Make<QXEventOnFalseToTrueModifier>("QXEventOnFalseToTrueModifier"),
      Make<QXGetTimeStepModifier>("QXGetTimeStepModifier"),
      Make<QXIStateManagerModifier>("QXIStateManagerModifier"),
      Make<QXInterpValueModifier>("QXInterpValueModifier"),
      Make<QXIsActiveModifier>("QXIsActiveModifier"),
      Make<QXLimbIKModifier>("QXLimbIKModifier"),
      Make<QXLookAtModifier>("QXLookAtModifier"),
      Make<QXModifyOnceModifier>("QXModifyOnceModifier"),
      Make<QXOffsetAnimationGenerator>("QXOffsetAnimationGenerator"),
      Make<QXPassByTargetTriggerModifier>("QXPassByTargetTriggerModifier"),
      Make<QXRagdollContactListenerModifier>("QXRagdollContactListenerModifier"),
      Make<QXSpeedSamplerModifier>("QXSpeedSamplerModifier"),
      Make<QXSynchronizedClipGenerator>("QXSynchronizedClipGenerator"),
      Make<QXTimerModifier>("QXTimerModifier"),
      Make<QXTweenerModifier>("QXTweenerModifier"),
      Make<QXiStateTaggingGenerator>("QXiStateTaggingGenerator"),
  };
  return makers;
}

// Returns null for a class without an entry, which GetTypeInfos turns into a type info with null
// create and read functions.
const Maker* FindMaker(const char* name) {
  for (const Maker& maker : Makers())
    if (std::strcmp(maker.m_name, name) == 0) return &maker;
  return nullptr;
}

}  // namespace

const std::vector<ClassRecord>& GetClassRecords() {
  static const std::vector<ClassRecord> records = [] {
    std::vector<ClassRecord> list;
    for (size_t i = 0; i < QXBehaviorNodeClasses::GetCount(); ++i) {
      const hkClass& cls = QXBehaviorNodeClasses::Get(i);
      // A class without a parent gets a null parent name and a false m_hasTypeInfo, so
      // GetTypeInfos leaves it out.
      list.push_back({cls.GetName(), cls.GetParent() != nullptr ? cls.GetParent()->GetName() : nullptr,
                      uint32_t(cls.GetObjectSize()), uint32_t(cls.GetDescribedVersion()), cls.GetParent() != nullptr,
                      &cls});
    }
    return list;
  }();
  return records;
}

const std::vector<hkTypeInfo>& GetTypeInfos() {
  // The scoped name joins an enclosing class with two colons: the listener
  // is a class inside its modifier.
  static const std::vector<std::string> scopedNames = [] {
    std::vector<std::string> names;
    for (const ClassRecord& record : GetClassRecords()) {
      // This skip must stay the same as the one in the second loop, because the two lists are
      // matched by position.
      if (!record.m_hasTypeInfo) continue;
      const bool listener = std::strcmp(record.m_name, "QXIStateManagerModifierQXIStateManagerStateListener") == 0;
      names.push_back(listener ? "!QXIStateManagerModifier::QXIStateManagerStateListener" : std::string("!") + record.m_name);
    }
    return names;
  }();
  // Each right after its class record; the listener is made by its modifier,
  // so it has no creation step of its own.
  static const std::vector<hkTypeInfo> infos = [] {
    std::vector<hkTypeInfo> list;
    for (const ClassRecord& record : GetClassRecords()) {
      if (!record.m_hasTypeInfo) continue;
      const Maker* maker = FindMaker(record.m_name);
      // The list's size before the append is the index of the matching scoped name. With records A
      // (no parent), B and C, A is skipped, B takes entry 0, "!B", and C takes entry 1, "!C". The
      // names are completed in their own static first, because growing that vector could move the
      // strings and leave earlier c_str pointers dangling.
      list.emplace_back(record.m_name, scopedNames[list.size()].c_str(), maker != nullptr ? maker->m_create : nullptr,
                        maker != nullptr ? maker->m_read : nullptr, nullptr, record.m_size);
    }
    return list;
  }();
  return infos;
}

// Searches by the plain record name, not the scoped one with the leading "!". Null means no type
// info has that name, as for a record without a parent.
const hkTypeInfo* FindTypeInfo(const char* name) {
  for (const hkTypeInfo& info : GetTypeInfos())
    if (std::strcmp(info.GetTypeName(), name) == 0) return &info;
  return nullptr;
}

bool CheckRecords(std::string* reason) { return QXBehaviorNodeClasses::CheckAll(reason); }

void Register() {
  if (g_registered) return;
  // A record whose defaults block is out of shape is a programming fault:
  // it is reported, and its malformed entries give no default.
  std::string fault;
  // A failed check is reported but does not return, so registration still goes on for all records.
  if (!CheckRecords(&fault)) ReportAssertionFailure(__FILE__, __LINE__, fault.c_str());
  for (const ClassRecord& record : GetClassRecords()) {
    const hkx::ClassRecord file{record.m_name, record.m_version, record.m_size};
    // Null for a record without a parent, even if Makers lists its name, so the test below checks
    // the pointer before asking for its create function. Either way the record is registered with
    // its name, version, size and class; only the two functions differ.
    const hkTypeInfo* info = FindTypeInfo(record.m_name);
    // Records read inside their owner, and the listener made by its modifier,
    // are only checked.
    if (info != nullptr && info->GetCreateFunction() != nullptr)
      hkRootLevelContainer::RegisterClass(file, info->GetCreateFunction(), info->GetFinishFunction(), record.m_class);
    else
      hkRootLevelContainer::RegisterClass(file, nullptr, nullptr, record.m_class);
  }
  // Set only after the loop, so IsRegistered stays false until the last record has been handed
  // over.
  g_registered = true;
}

bool IsRegistered() { return g_registered; }

}  // namespace QXBehaviorNodeRegistration
