/*
 * Keeps an index from script name to the handles of the objects that carry that script as their
 * own, and runs the editor's passes over the bound scripts held in the base class's table. Bind
 * and unbind notifications update the index through ChangeUsers and then tell the listener;
 * GetScriptUsers reads it back as a copy. Copying, remapping and validating work on script lists
 * fetched with GetBoundScripts, and CopyFormScripts, RemapBoundObjects and ValidateBoundScripts
 * hold the table lock while they do so. Object values are 64-bit handles, so the passes resolve or
 * rewrite them through the handle policy or a form ID map, and treat a quest's aliases as objects
 * with handles of their own.
 */
#include "Mondrel/Script/ObjectBindPolicy.h"

#include "Mondrel/Script/Fragments/FragmentScriptMap.h"
#include "Mondrel/Script/HandlePolicy.h"
#include "Mondrel/Script/Manager/IScriptUsersListener.h"
#include "Mondrel/Script/Properties/ScriptPropertyChecks.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"
#include <algorithm>
#include <cstdio>
#include <vector>

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXSystem/QXPointerHandle.h"

#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"
#include "QXScript/QXScriptIVirtualMachine.h"
#include "QXScript/ScriptDataCopier.h"
#include "QXScript/QXScriptObjectTypeInfo.h"
#include "QXScript/QXScriptPropertyTypeInfo.h"
#include "QXScript/QXScriptVariable.h"

namespace MRScript {

namespace {

// The validation's settings.
SettingT<INISettingCollection> bFixPropertiesOnLoad(false, "bFixPropertiesOnLoad:Ostrel");
// Adds only the warning about script types that fail to load; the property checks run whether it
// is set or not.
SettingT<INISettingCollection> bExtraWarningsEnabled(false, "bExtraWarningsEnabled:Ostrel");

// Memory context of the property-value operations.
constexpr int kPropertyValueContext = 22;

using QXScript::MapObjectHandle;

// Rewrites an object value or object array through the map; true when it changed.
bool RemapValue(QXScriptBoundScript::PropertyValue& value, const QXTHashMap<uint32_t, uint32_t>& formIDMap) {
  using PropertyValue = QXScriptBoundScript::PropertyValue;
  if (value.GetType() == PropertyValue::kObject) {
    uint64_t handle = 0;
    uint64_t mapped = 0;
    value.GetObjectHandle(handle);
    if (!MapObjectHandle(handle, formIDMap, mapped)) return false;
    // The state is read before SetObjectHandle and put back after it, so a remapped value keeps
    // its state whatever the setter does to it.
    const uint16_t state = value.GetState();
    value.SetObjectHandle(mapped);
    value.SetState(state);
    return true;
  }
  if (value.GetType() != PropertyValue::kObjectArray) return false;
  bool changed = false;
  uint64_t* elements = value.GetObjectElements();
  // Elements are rewritten in place and the ones the map doesn't name stay as they are: in an
  // array of three where only the second is mapped, that one is replaced and the result is true.
  for (uint32_t i = 0; elements != nullptr && i < value.GetArraySize(); ++i) {
    uint64_t mapped = 0;
    if (MapObjectHandle(elements[i], formIDMap, mapped)) {
      elements[i] = mapped;
      changed = true;
    }
  }
  return changed;
}

// A placed reference with an enable-state parent whose base object can be
// picked up (an inventory item, or a light that can be carried).
bool IsPickUpWithEnableParent(QRNForm* form) {
  QRNObjectREFR* reference = form != nullptr ? form->AsReference() : nullptr;
  if (reference == nullptr) return false;
  ExtraRefHandle parent;
  reference->GetExtraDataList().GetEnableStateParent(parent);
  // A parent handle that resolves to no reference counts as having no parent, so such an object
  // passes.
  if (!MakeReferencePointerFromConstHandle(parent)) return false;
  return IsInventoryItem(reference);
}

}  // namespace

ObjectBindPolicy::ObjectBindPolicy(FragmentScriptMap& fragments, QXScript::IObjectHandlePolicy& handles)
    : m_fragments(fragments) {
  SetOwnHandlePolicy(&handles);
}

ObjectBindPolicy::~ObjectBindPolicy() {
  // This body runs before the base destructor, and once the base's part runs, virtual calls no
  // longer reach the overrides of this class.
  QXSpinLockGuard guard(&m_usersLock);
  m_users.Clear();
  m_keptFragments.Clear();
}

// The type test comes before the cast, so a handle the policy doesn't count as a form gives null.
// Callers that also accept aliases must look those up themselves, as ValidateBoundScripts does.
QRNForm* ObjectBindPolicy::FindForm(ObjectHandle handle) const {
  QXScript::IObjectHandlePolicy* handles = GetHandlePolicy();
  if (handles == nullptr || !handles->IsHandleOfType(kTypeAnyForm, handle)) return nullptr;
  return static_cast<QRNForm*>(handles->GetObjectForHandle(kTypeAnyForm, handle));
}

// Works from the scripts the base has bound to the handle at the time of the call, so a removal
// must run while they are still bound. The list is fetched before m_usersLock is taken, which
// keeps the base's lookup out of that lock.
void ObjectBindPolicy::ChangeUsers(ObjectHandle handle, bool add, QXTArray<QXFixedString>& names) {
  ScriptList scripts;
  GetBoundScripts(handle, scripts);
  QXSpinLockGuard guard(&m_usersLock);
  for (uint32_t i = 0; i < scripts.GetSize(); ++i) {
    const QXScriptBoundScript* script = scripts[i].Get();
    // Scripts of another status, such as a removed one, don't make the object a user: with a Local
    // A and a removed B, only A is indexed and named.
    if (script == nullptr || script->GetStatus() != kLocal) continue;
    UsersPointer users;
    m_users.Lookup(script->GetScriptName(), users);
    if (add) {
      if (!users) {
        users = new ScriptUsers();
        m_users.Insert(script->GetScriptName(), users);
      }
      users->m_handles.Insert(handle, 0);
    } else {
      // Only scripts that have users count; an emptied set stays.
      if (!users) continue;
      users->m_handles.Remove(handle);
    }
    // The name is passed on without asking whether the set really changed, so binding the same
    // handle twice tells the listener twice.
    names.Add(script->GetScriptName());
  }
}

void ObjectBindPolicy::OnScriptsBound(ObjectHandle handle) {
  QXTArray<QXFixedString> names;
  ChangeUsers(handle, true, names);
  // ChangeUsers has let go of m_usersLock by now, so the listener runs outside it. An object
  // without Local scripts causes no call.
  if (!names.IsEmpty() && m_listener != nullptr) m_listener->OnScriptUsersChanged(names);
}

void ObjectBindPolicy::OnScriptsUnbinding(ObjectHandle handle) {
  QXTArray<QXFixedString> names;
  ChangeUsers(handle, false, names);
  if (!names.IsEmpty() && m_listener != nullptr) m_listener->OnScriptUsersChanged(names);
}

// The users go first because ChangeUsers needs the scripts still bound. The fragments and aliases
// come last because they need the form, which has to be reachable through its handle at this
// point.
void ObjectBindPolicy::OnObjectReleasing(ObjectHandle handle) {
  OnScriptsUnbinding(handle);
  {
    QXSpinLockGuard guard(&m_usersLock);
    m_keptFragments.Remove(handle);
  }
  QRNForm* form = FindForm(handle);
  // Handles that lead to no form, such as those of aliases released below, are finished here: they
  // have neither a fragment entry nor aliases.
  if (form == nullptr) return;
  m_fragments.RemoveFormFragments(form->GetFormID());
  if (form->GetFormType() != kTypeQuest) return;
  const QRNQuest* quest = static_cast<const QRNQuest*>(form);
  QXScript::IObjectHandlePolicy* handles = GetHandlePolicy();
  for (uint32_t i = 0; handles != nullptr && i < quest->GetAliasCount(); ++i) {
    const VLTBaseAlias* alias = quest->GetAliasAt(i);
    // Each alias has its own handle and its own scripts, so releasing the quest's handle alone
    // would leave the alias entries behind.
    if (alias != nullptr) ReleaseObject(handles->GetHandleForObject(kTypeAlias, alias));
  }
}

void ObjectBindPolicy::ResetOwnerData() {
  QXSpinLockGuard guard(&m_usersLock);
  m_users.Clear();
  m_keptFragments.Clear();
  // Here the listener is called with m_usersLock held. The lock is recursive, so a listener that
  // calls GetScriptUsers on this thread gets through and sees the emptied table.
  if (m_listener != nullptr) m_listener->OnScriptUsersCleared();
}

// Fills the caller's set with a copy made under the lock, so it can be walked afterwards without
// the lock and doesn't follow later changes. An unknown script gives an empty set.
void ObjectBindPolicy::GetScriptUsers(const QXFixedString& scriptName, HandleSet& users) {
  users.Clear();
  QXSpinLockGuard guard(&m_usersLock);
  UsersPointer record;
  if (!m_users.Lookup(scriptName, record) || !record) return;
  for (auto it = record->m_handles.Begin(); !it.IsEnd(); it.Next()) users.Insert(*it.GetKey(), 0);
}

// The count and the table differ on purpose: a pair with three property names gives a count of 3
// and an empty table, so the count must not be used to walk the table.
void ObjectBindPolicy::GetPropertyValues(ObjectHandle, const QXScript::BoundScriptPair& pair,
                                         QXScriptBoundScript::PropertyMap& table, uint32_t& count) {
  MemoryContextTracker context(kPropertyValueContext, true, __FILE__, __LINE__);
  table.Clear();
  count = QXScriptBoundScript::CountPropertyNames(pair.m_first.Get(), pair.m_second.Get());
}

void ObjectBindPolicy::GetScriptPropertyValues(ObjectHandle, const QXScriptBoundScript& boundScript,
                                               QXScriptBoundScript::PropertyMap& table, uint32_t& count) {
  MemoryContextTracker context(kPropertyValueContext, true, __FILE__, __LINE__);
  table.Clear();
  count = boundScript.GetPropertyCount();
}

void ObjectBindPolicy::AddPropertyFormUsers(uint32_t formID) { ChangePropertyFormUsers(formID, true); }

void ObjectBindPolicy::RemovePropertyFormUsers(uint32_t formID) { ChangePropertyFormUsers(formID, false); }

// Collects the form's handle and, for a quest, those of its aliases, then walks the merged
// property values of each and passes every object handle to touch. The values must be the same in
// an add and its matching remove, so a caller that edits them has to remove before the edit and
// add after it.
void ObjectBindPolicy::ChangePropertyFormUsers(uint32_t formID, bool add) {
  QRNForm* form = QRNForm::LookupByID(formID);
  QXScript::IObjectHandlePolicy* handles = GetHandlePolicy();
  if (form == nullptr || handles == nullptr) return;
  QXTArray<ObjectHandle> scripted;
  scripted.Add(handles->GetHandleForObject(form->GetFormType(), form));
  if (form->GetFormType() == kTypeQuest) {
    const QRNQuest* quest = static_cast<const QRNQuest*>(form);
    for (uint32_t i = 0; i < quest->GetAliasCount(); ++i) {
      if (const VLTBaseAlias* alias = quest->GetAliasAt(i)) scripted.Add(handles->GetHandleForObject(kTypeAlias, alias));
    }
  }
  const ObjectHandle empty = handles->GetEmptyHandle();
  // The form a value names: a form, or an alias's quest.
  auto touch = [&](uint64_t value) {
    if (value == empty) return;
    QRNForm* used = static_cast<QRNForm*>(handles->GetObjectForHandle(kTypeAnyForm, value));
    if (used == nullptr) {
      if (const VLTBaseAlias* alias = static_cast<const VLTBaseAlias*>(handles->GetObjectForHandle(kTypeAlias, value))) {
        used = alias->GetQuest();
      }
    }
    // A form that names itself, directly or through one of its own aliases, is not made its own
    // user.
    if (used == nullptr || used == form) return;
    // This runs once per value, not once per distinct form: two properties naming the same form
    // give two AddFormUser calls, and later two RemoveFormUser calls.
    if (add) {
      used->AddFormUser(form);
    } else {
      used->RemoveFormUser(form);
    }
  };
  for (uint32_t h = 0; h < scripted.GetSize(); ++h) {
    PairList pairs;
    GetMergedScripts(scripted[h], false, pairs);
    for (uint32_t p = 0; p < pairs.GetSize(); ++p) {
      QXScriptBoundScript::PropertyMap table;
      QXScriptBoundScript::MergeProperties(pairs[p].m_first.Get(), pairs[p].m_second.Get(), table);
      for (auto it = table.Begin(); !it.IsEnd(); it.Next()) {
        const QXScriptBoundScript::PropertyValue& value = *it.GetValue();
        if (value.GetType() == QXScriptBoundScript::PropertyValue::kObject) {
          uint64_t handle = 0;
          value.GetObjectHandle(handle);
          touch(handle);
        } else if (uint64_t* elements = value.GetObjectElements()) {
          for (uint32_t i = 0; i < value.GetArraySize(); ++i) touch(elements[i]);
        }
      }
    }
  }
}

// The target's own scripts are replaced as a whole, not merged, but only if the source has some; a
// source without scripts leaves the target as it was. The same holds for each alias.
void ObjectBindPolicy::CopyFormScripts(uint32_t sourceID, const QXFixedString& sourceScriptName, uint32_t targetID,
                                       const QXFixedString& targetScriptName) {
  if (sourceID == targetID) return;
  QRNForm* source = QRNForm::LookupByID(sourceID);
  QRNForm* target = QRNForm::LookupByID(targetID);
  QXScript::IObjectHandlePolicy* handles = GetHandlePolicy();
  if (source == nullptr || target == nullptr || handles == nullptr) return;
  if (source->GetFormType() != target->GetFormType()) return;
  // Held to the end, so the source's list can't change between being read and being put on the
  // target.
  QXSpinLockGuard guard(&GetTableLock());
  const ObjectHandle sourceHandle = HandlePolicy::MakeFormHandle(sourceID);
  const ObjectHandle targetHandle = HandlePolicy::MakeFormHandle(targetID);
  ScriptList scripts;
  GetBoundScripts(sourceHandle, scripts);
  if (!scripts.IsEmpty()) {
    // Renaming needs both names. With only one given, every script is cloned under its old name.
    const bool renames = !sourceScriptName.IsNull() && sourceScriptName.c_str()[0] != '\0' &&
                         !targetScriptName.IsNull() && targetScriptName.c_str()[0] != '\0';
    ScriptList copies;
    for (uint32_t i = 0; i < scripts.GetSize(); ++i) {
      if (!scripts[i]) continue;
      QXScriptBoundScript::Pointer copy;
      // With source name A and target name B, a source carrying A and C gives the target B and C,
      // each with the status it had.
      if (renames && scripts[i]->GetScriptName() == sourceScriptName) {
        QXScriptBoundScript::CreateRenamed(copy, targetScriptName, scripts[i]->GetStatus(), *scripts[i]);
      } else {
        // A clone gives the target script objects of its own, so a later edit of one form's values
        // doesn't show on the other.
        QXScriptBoundScript::Clone(copy, *scripts[i]);
      }
      if (copy) copies.Add(copy);
    }
    ReplaceBoundScripts(targetHandle, copies);
  }
  if (source->GetFormType() == kTypeQuest) {
    const QRNQuest* quest = static_cast<const QRNQuest*>(source);
    for (uint32_t i = 0; i < quest->GetAliasCount(); ++i) {
      const VLTBaseAlias* alias = quest->GetAliasAt(i);
      if (alias == nullptr) continue;
      ScriptList aliasScripts;
      GetBoundScripts(handles->GetHandleForObject(kTypeAlias, alias), aliasScripts);
      if (aliasScripts.IsEmpty()) continue;
      // The alias ID goes in the upper word and the form ID in the lower: alias 5 on target
      // 0x00012345 gives 0x0000000500012345. The cast to 16 bits comes first, so a negative ID
      // can't spread ones over the whole upper word.
      const ObjectHandle aliasHandle = uint64_t(uint16_t(alias->GetAliasID())) << 32 | targetID;
      // Unbinding first clears what the target's alias had, so the source's scripts take its place
      // instead of joining it.
      UnbindScripts(aliasHandle);
      BindScripts(aliasHandle, aliasScripts);
    }
  }
}

// Changes the bound scripts in place and leaves the handle they are bound to alone; moving objects
// to new handles is the work of RemapBoundObjects.
void ObjectBindPolicy::RemapHandleScripts(ObjectHandle handle, const QXTHashMap<uint32_t, uint32_t>& formIDMap) {
  ScriptList scripts;
  GetBoundScripts(handle, scripts);
  for (uint32_t i = 0; i < scripts.GetSize(); ++i) {
    QXScriptBoundScript* script = scripts[i].Get();
    for (uint32_t p = 0; script != nullptr && p < script->GetPropertyCount(); ++p) {
      RemapValue(script->GetProperty(p)->m_value, formIDMap);
    }
  }
}

void ObjectBindPolicy::RemapPropertyFormIDs(const QXTArray<uint32_t>& formIDs,
                                            const QXTHashMap<uint32_t, uint32_t>& formIDMap) {
  QXScript::IObjectHandlePolicy* handles = GetHandlePolicy();
  if (formIDs.IsEmpty() || handles == nullptr) return;
  for (uint32_t i = 0; i < formIDs.GetSize(); ++i) {
    // The handle is made from the ID alone, so the form's own scripts are remapped even if the
    // lookup below finds no form. Only the aliases need the quest itself.
    RemapHandleScripts(HandlePolicy::MakeFormHandle(formIDs[i]), formIDMap);
    const QRNForm* form = QRNForm::LookupByID(formIDs[i]);
    if (form == nullptr || form->GetFormType() != kTypeQuest) continue;
    const QRNQuest* quest = static_cast<const QRNQuest*>(form);
    for (uint32_t a = 0; a < quest->GetAliasCount(); ++a) {
      if (const VLTBaseAlias* alias = quest->GetAliasAt(a)) {
        RemapHandleScripts(handles->GetHandleForObject(kTypeAlias, alias), formIDMap);
      }
    }
  }
}

void ObjectBindPolicy::RemapBoundObjects(const QXTHashMap<uint32_t, uint32_t>& formIDMap,
                                         const QXTHashMap<QXFixedString, QXFixedString>& scriptNameMap) {
  // The form ID map decides alone: script names are not changed either when it is empty.
  if (formIDMap.GetCount() == 0) return;
  QXSpinLockGuard guard(&GetTableLock());
  QXTArray<ObjectHandle> objects;
  GetBoundHandles(objects);
  // The new entries in table order; a later one of the same handle wins.
  std::vector<std::pair<ObjectHandle, ScriptList>> rebuilt;
  // The first pass only builds copies and leaves the table untouched, so every object is read
  // under its old handle before anything moves.
  for (uint32_t o = 0; o < objects.GetSize(); ++o) {
    ScriptList scripts;
    GetBoundScripts(objects[o], scripts);
    ScriptList copies;
    for (uint32_t i = 0; i < scripts.GetSize(); ++i) {
      if (!scripts[i]) continue;
      QXScriptBoundScript::Pointer copy;
      QXFixedString newName;
      if (scriptNameMap.Lookup(scripts[i]->GetScriptName(), newName) && !newName.IsNull() && newName.c_str()[0] != '\0') {
        QXScriptBoundScript::CreateRenamed(copy, newName, scripts[i]->GetStatus(), *scripts[i]);
      } else {
        QXScriptBoundScript::Clone(copy, *scripts[i]);
      }
      if (!copy) continue;
      for (uint32_t p = 0; p < copy->GetPropertyCount(); ++p) RemapValue(copy->GetProperty(p)->m_value, formIDMap);
      copies.Add(copy);
    }
    // Starts as the object's own handle, so an object the map doesn't name goes back to where it
    // was. This relies on MapObjectHandle leaving the output alone when it finds no entry.
    uint64_t mapped = objects[o];
    MapObjectHandle(objects[o], formIDMap, mapped);
    rebuilt.emplace_back(mapped, copies);
  }
  // All old entries are emptied before any new one is written. If 0x10 becomes 0x20 and 0x20
  // becomes 0x10, moving them one at a time would overwrite the second before it had moved.
  for (uint32_t o = 0; o < objects.GetSize(); ++o) ReplaceBoundScripts(objects[o], ScriptList());
  for (const auto& [handle, scripts] : rebuilt) ReplaceBoundScripts(handle, scripts);
  guard.Release();
  // Data kept as read moves and is remapped with its objects (reported outside the lock).
  RemapUnreadData(formIDMap);
}

QXScript::ObjectHandle ObjectBindPolicy::GetUnreadDataOwner(ObjectHandle handle) const {
  // An alias's data lies inside its quest's.
  const uint32_t word = uint32_t(handle >> 32);
  // For 0x0000000500012345 the upper word is 5, an alias, so the owner is the handle of form
  // 0x00012345. An upper word of 0xFFFF, or one with any of its top 16 bits set, is returned
  // unchanged.
  if (word == 0xFFFF || (word & 0xFFFF0000u) != 0) return handle;
  return HandlePolicy::MakeFormHandle(uint32_t(handle));
}

// Only the text depends on the use; no data is changed. Without a handle policy the warning still
// appears, with no description of the object.
void ObjectBindPolicy::ReportUnwalkedData(ObjectHandle handle, uint32_t bytes, UnwalkedUse use) const {
  QXFixedString description("");
  if (QXScript::IObjectHandlePolicy* handles = GetHandlePolicy()) handles->DescribeHandle(handle, description);
  if (use == UnwalkedUse::kByteOrder) {
    ReportWarning(WarningCategory::Scripts,
                  "Attached-script data of %s could not be read whole: its last %u bytes are saved in the byte "
                  "order they were read in",
                  description.c_str(), bytes);
  } else if (use == UnwalkedUse::kRenumber) {
    ReportWarning(WarningCategory::Scripts,
                  "Attached-script data of %s could not be read whole: object values in its last %u bytes keep "
                  "their old form IDs",
                  description.c_str(), bytes);
  } else {
    ReportWarning(WarningCategory::Scripts,
                  "Attached-script data of %s could not be read whole: object values in its last %u bytes keep the "
                  "form IDs of the file it was read from, whose masters load at other indices; they may name other "
                  "forms once saved",
                  description.c_str(), bytes);
  }
}

Setting& ObjectBindPolicy::GetFixPropertiesOnLoad() { return bFixPropertiesOnLoad; }

Setting& ObjectBindPolicy::GetExtraWarningsEnabled() { return bExtraWarningsEnabled; }

void ObjectBindPolicy::ReportError(const char* message, uint32_t severity) const {
  // Without a machine the machine's messages go to the program-flow log.
  if (GetMachine() != nullptr) {
    // The qualified name calls the base's version; a plain call would come back to this override
    // without end.
    QXScript::ObjectBindPolicy::ReportError(message, severity);
  } else if (message != nullptr) {
    // The message is passed as an argument and not as the format, so a percent sign in it is
    // printed as it is.
    PrintProgramFlow("%s", message);
  }
}

bool ObjectBindPolicy::IsObjectOfScriptType(uint64_t value, QXScriptVariable::TypeWord declaredType) const {
  QXScriptIVirtualMachine* machine = GetMachine();
  QXScript::IObjectHandlePolicy* handles = GetHandlePolicy();
  // Words below kFirstTypeInfo carry no type information to follow, so they must be let through
  // before the word is read as a type.
  if (machine == nullptr || handles == nullptr || declaredType < QXScriptVariable::kFirstTypeInfo) return true;
  const QXScriptObjectTypeInfo* type = QXScriptVariable::IsArrayType(declaredType)
                                           ? QXScriptVariable::GetElementTypeInfo(declaredType)
                                           : QXScriptVariable::GetTypeInfo(declaredType);
  // A parent loop (never linked so, but cheap to stop) ends after this many steps.
  for (uint32_t depth = 0; type != nullptr && depth < 256; type = type->GetParent(), ++depth) {
    uint32_t typeID = 0;
    // The first type with an ID decides, even when the answer is no. If A extends B, B extends C
    // and only C has an ID, the value is tested against C and nothing above it.
    if (machine->GetTypeID(type->GetName(), typeID)) return handles->IsHandleOfType(typeID, value);
  }
  return true;
}

bool ObjectBindPolicy::CheckObjectValue(uint64_t value, QXScriptVariable::TypeWord declaredType,
                                        std::string& reason) const {
  QXScript::IObjectHandlePolicy* handles = GetHandlePolicy();
  // An empty handle is a property set to nothing, which suits any declared type.
  if (handles == nullptr || value == handles->GetEmptyHandle()) return true;
  if (!handles->IsHandleOfType(kTypeAnyForm, value)) {
    // Aliases are not forms, so they are tried before the handle is called invalid, and skip the
    // pick-up test, which needs a form.
    if (handles->GetObjectForHandle(kTypeAlias, value) != nullptr) return IsObjectOfScriptType(value, declaredType);
    reason = "is pointing at an invalid object";
    return false;
  }
  QRNForm* form = static_cast<QRNForm*>(handles->GetObjectForHandle(kTypeAnyForm, value));
  if (form == nullptr) {
    reason = "is pointing at an invalid object";
    return false;
  }
  if (IsPickUpWithEnableParent(form)) {
    reason = "is pointing at an object that can be picked up and has an enable state parent";
    return false;
  }
  // Of another type: the reason stays empty, as for differing value types.
  return IsObjectOfScriptType(value, declaredType);
}

// The reason is written only for some failures, so callers must pass an empty string and go by the
// result, not by the text.
bool ObjectBindPolicy::CheckPropertyValue(const QXScriptBoundScript::PropertyValue& value,
                                          QXScriptVariable::TypeWord declaredType, std::string& reason) const {
  using PropertyValue = QXScriptBoundScript::PropertyValue;
  const uint32_t declared = QXScriptVariable::GetRawType(declaredType);
  // A declared type of 0 means the type isn't known: the comparison is skipped, but object values
  // are still checked for naming something that exists.
  if (declared != 0 && declared != value.GetType()) return false;
  if (value.GetType() == PropertyValue::kObject) {
    uint64_t handle = 0;
    value.GetObjectHandle(handle);
    return CheckObjectValue(handle, declaredType, reason);
  }
  if (value.GetType() == PropertyValue::kObjectArray) {
    const uint64_t* elements = value.GetObjectElements();
    for (uint32_t i = 0; elements != nullptr && i < value.GetArraySize(); ++i) {
      // The first bad element settles the whole array: with elements 4 and 7 bad, the reason tells
      // of 4 alone.
      if (!CheckObjectValue(elements[i], declaredType, reason)) return false;
    }
  }
  return true;
}

void ObjectBindPolicy::ValidateBoundScripts() {
  // Without a machine there are no script types to check against.
  QXScriptIVirtualMachine* machine = GetMachine();
  QXScript::IObjectHandlePolicy* handles = GetHandlePolicy();
  if (machine == nullptr || handles == nullptr) return;
  const bool fixProperties = GetFixPropertiesOnLoad().GetBool();
  const bool extraWarnings = GetExtraWarningsEnabled().GetBool();
  const ObjectHandle empty = handles->GetEmptyHandle();
  QXSpinLockGuard guard(&GetTableLock());
  QXTArray<ObjectHandle> objects;
  GetBoundHandles(objects);
  for (uint32_t o = 0; o < objects.GetSize(); ++o) {
    const ObjectHandle handle = objects[o];
    ScriptList scripts;
    GetBoundScripts(handle, scripts);
    QXFixedString description;
    handles->DescribeHandle(handle, description);
    QRNForm* npc = static_cast<QRNForm*>(handles->GetObjectForHandle(kTypeNPC, handle));
    if (npc != nullptr && !scripts.IsEmpty() && !CanActorBaseBeScripted(npc)) {
      ReportWarning(WarningCategory::Scripts, "%s cannot be scripted, but has scripts attached to it", description.c_str());
    }
    // The base object's scripts by name, for removed scripts.
    QXTArray<QXFixedString> baseNames;
    // A removed script is meant to cancel one of the same name on the base object, so the base's
    // names are gathered to tell whether there is anything to cancel.
    const ObjectHandle baseHandle = handles->GetBaseObjectHandle(handle);
    if (baseHandle != empty) {
      PairList pairs;
      GetMergedScripts(baseHandle, false, pairs);
      for (uint32_t i = 0; i < pairs.GetSize(); ++i) {
        if (pairs[i].m_first || pairs[i].m_second) baseNames.Add(pairs[i].GetScriptName());
      }
    }
    // The form whose values may be removed: the object's own, or an alias's quest.
    QRNForm* owner = nullptr;
    // The owner is looked up only for removing values, since that needs a form to check out.
    if (fixProperties) {
      owner = FindForm(handle);
      if (owner == nullptr) {
        if (const VLTBaseAlias* alias = static_cast<const VLTBaseAlias*>(handles->GetObjectForHandle(kTypeAlias, handle))) {
          owner = alias->GetQuest();
        }
      }
    }
    for (uint32_t s = 0; s < scripts.GetSize(); ++s) {
      QXScriptBoundScript* script = scripts[s].Get();
      if (script == nullptr) continue;
      const char* name = script->GetScriptName().c_str();
      if (script->GetStatus() == kRemoved) {
        bool inBase = false;
        for (uint32_t i = 0; i < baseNames.GetSize() && !inBase; ++i) inBase = baseNames[i] == script->GetScriptName();
        if (!inBase) {
          ReportWarning(WarningCategory::Scripts, "Script %s on %s is marked as deleted, but the parent object doesn't have one",
                        name, description.c_str());
        }
      }
      QXScriptObjectTypeInfo::Pointer type;
      const bool typeKnown = machine->GetOrLoadType(script->GetScriptName(), type) && type;
      if (extraWarnings && !typeKnown) {
        ReportWarning(WarningCategory::Scripts,
                      "Failed to load script %s attached to %s - file may be missing or not compiled", name,
                      description.c_str());
      }
      // The index moves on only when a property stays. Removing index 1 of four puts the former
      // last property there and leaves three, so index 1 has to be checked again.
      for (uint32_t p = 0; p < script->GetPropertyCount();) {
        const QXScriptBoundScript::Property* property = script->GetProperty(p);
        char message[1024] = {};
        // Without a loaded type nothing can be said about which properties exist, so the value
        // check below runs with a declared type of 0.
        if (typeKnown && !type->HasProperty(property->m_name, false)) {
          std::snprintf(message, sizeof(message), "Property %s does not exist on script %s but is given a value on %s",
                        property->m_name.c_str(), name, description.c_str());
        } else {
          QXScriptVariable::TypeWord declared = 0;
          if (typeKnown) {
            QXScriptPropertyTypeInfo info;
            type->GetProperty(info, property->m_name, false);
            declared = info.GetType();
          }
          std::string reason;
          if (!CheckPropertyValue(property->m_value, declared, reason)) {
            std::snprintf(message, sizeof(message), "Property %s on script %s on %s %s", property->m_name.c_str(), name,
                          description.c_str(), reason.c_str());
          }
        }
        // An empty message is the sign of a good value, so each failure above has to write some
        // text. Text beyond the buffer is cut off but still ends in a null.
        if (message[0] == '\0') {
          ++p;
          continue;
        }
        // The check-out is tried last, and only for a bad value, so forms with nothing to remove
        // are not checked out. If it is refused, the value stays and is reported as a warning.
        if (fixProperties && owner != nullptr && owner->TryCheckOut()) {
          // The value goes; the log keeps what it was removed for. The last property takes its index.
          PrintProgramFlow("Removed a property value: %s", message);
          // The message was built beforehand because it uses the property's name, and the property
          // pointer must not be used after this call.
          script->RemoveProperty(p);
          continue;
        }
        ReportWarning(WarningCategory::Scripts, "%s", message);
        ++p;
      }
    }
  }
}

}  // namespace MRScript
