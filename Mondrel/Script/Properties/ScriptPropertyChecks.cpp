/*
 * Decides whether an object handle fits a script type, and uses the answer to remove or empty
 * property values of bound scripts that do not match their declaration. The type checks lead to
 * IsObjectOfScriptType, which asks the machine for a native type ID, its handle policy for the
 * kind of the handle, and its bind policy for the scripts on the object. Cleaning starts at
 * CleanBoundScriptProperties, which loads the script's type into a context; each property is then
 * looked up in the type chain and its value tested. Separate from this, template links between
 * actor bases are followed to tell whether an actor base may carry scripts.
 */
#include "Mondrel/Script/Properties/ScriptPropertyChecks.h"

#include <algorithm>
#include <vector>

#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXScript/IFindBoundObjectFunctor.h"
#include "QXScript/IObjectHandlePolicy.h"
#include "QXScript/ObjectBindPolicy.h"

namespace MRScript {

namespace {

constexpr uint8_t kTypeActorBase = 43;
constexpr uint8_t kTypeLeveledActor = 44;
constexpr uint32_t kTypeReference = 61;
// The actor script type's name as stored.
constexpr const char* kActorTypeName = "角色";
// A value in this state is left as it is.
constexpr uint16_t kStateUnchecked = 3;
// A parent loop (never linked so, but cheap to stop) ends after this many steps.
constexpr uint32_t kMaxTypeDepth = 256;

using PropertyValue = QXScriptBoundScript::PropertyValue;

// Whether a bound script is of the wanted type or of one derived from it.
class BoundScriptOfTypeFunctor : public QXScript::IFindBoundObjectFunctor {
 public:
  // The machine is used without a null test, so the caller has to pass a valid one.
  // IsObjectOfScriptType checks it before it gets this far.
  BoundScriptOfTypeFunctor(const QXFixedString& typeName, QXScriptIVirtualMachine* machine)
      : m_typeName(typeName), m_machine(machine) {}
  bool operator()(const QXScriptBoundScript& script) override {
    // An equal name settles the matter without loading the type. A type that cannot be loaded
    // counts as no match.
    if (script.GetScriptName() == m_typeName) return true;
    QXScriptObjectTypeInfo::Pointer type;
    if (!m_machine->GetOrLoadType(script.GetScriptName(), type)) return false;
    uint32_t depth = 0;
    // The walk goes from the script's type up through its parents, so a script of a derived type
    // passes for the wanted one, but not the other way round.
    for (QXScriptObjectTypeInfo* at = type.Get(); at != nullptr && depth < kMaxTypeDepth; at = at->GetParent(), ++depth) {
      if (at->GetName() == m_typeName) return true;
    }
    return false;
  }

 private:
  QXFixedString m_typeName;
  QXScriptIVirtualMachine* m_machine;
};

// Whether the handle is a reference whose base object is an actor base.
bool IsActorReference(QXScript::ObjectHandle handle, QXScript::IObjectHandlePolicy* handles) {
  QRNForm* form = static_cast<QRNForm*>(handles->GetObjectForHandle(kTypeReference, handle));
  QRNObjectREFR* reference = form != nullptr ? form->AsReference() : nullptr;
  QRNForm* base = reference != nullptr ? reference->GetBaseObject() : nullptr;
  // Only the actor base type itself counts here; a reference whose base object is a leveled actor
  // is refused.
  return base != nullptr && base->GetFormType() == kTypeActorBase;
}

}  // namespace

// Plain codes hold no type info, and array words do not name a single object type, so both give
// null. The check that receives it then answers false.
QXScriptObjectTypeInfo* GetObjectTypeInfoFromTypeWord(QXScriptVariable::TypeWord type) {
  if (type < QXScriptVariable::kFirstTypeInfo || QXScriptVariable::IsArrayType(type)) return nullptr;
  return QXScriptVariable::GetTypeInfo(type);
}

// The outputs describe the type and not the answer: they can be set although the result is false,
// for example when the handle is of another kind. isNative is also true if only an ancestor is
// native; throughParent tells the two cases apart.
bool IsObjectOfScriptType(QXScript::ObjectHandle handle, QXScriptObjectTypeInfo* type, bool& isNative,
                          bool& throughParent, uint32_t& typeID, QXScriptIVirtualMachine* machine) {
  isNative = false;
  throughParent = false;
  typeID = 0;
  if (type == nullptr || machine == nullptr) return false;
  // 1. The native type: the type's own, or its nearest native ancestor's.
  isNative = machine->GetTypeID(type->GetName(), typeID);
  if (!isNative) {
    // For a script type without an ID of its own whose parent is native, GetTypeID fails and this
    // call supplies the parent's ID, so throughParent and isNative both become true.
    throughParent = machine->GetAncestorTypeID(type->GetName(), typeID);
    isNative = throughParent;
  }
  if (!isNative) return false;
  // 2. The handle must be of that native kind.
  QXScript::IObjectHandlePolicy* handles = machine->GetHandlePolicy();
  if (handles == nullptr || !handles->IsHandleOfType(typeID, handle)) return false;
  // For a type that is native itself, the kind of the handle is the whole test. With an inherited
  // ID it only shows that the object is of the ancestor's kind, so more has to be checked below.
  if (!throughParent) return true;
  // 3. A script type over a native one: any reference to an actor base is an actor.
  if (type->GetName() == QXFixedString(kActorTypeName)) return IsActorReference(handle, handles);
  // 4. Otherwise one of the object's bound scripts must be of the type or derive from it.
  QXScript::ObjectBindPolicy* binds = machine->GetBindPolicy();
  if (binds == nullptr) return false;
  BoundScriptOfTypeFunctor functor(type->GetName(), machine);
  return binds->FindBoundScript(handle, functor);
}

bool IsObjectOfNamedScriptType(QXScript::ObjectHandle handle, const QXFixedString& typeName, bool& isNative,
                               bool& throughParent, uint32_t& typeID, QXScriptIVirtualMachine* machine) {
  // The outputs are reset here too, because the return below can leave before IsObjectOfScriptType
  // does it. A type name that is null or cannot be loaded fits no object.
  isNative = false;
  throughParent = false;
  typeID = 0;
  QXScriptObjectTypeInfo::Pointer type;
  if (machine == nullptr || typeName.IsNull() || !machine->GetOrLoadType(typeName, type) || !type) return false;
  return IsObjectOfScriptType(handle, type.Get(), isNative, throughParent, typeID, machine);
}

// For callers that need just the answer; the details about the native type are thrown away.
bool ObjectFitsScriptType(QXScript::ObjectHandle handle, QXScriptObjectTypeInfo* type,
                          QXScriptIVirtualMachine* machine) {
  bool isNative = false;
  bool throughParent = false;
  uint32_t typeID = 0;
  return IsObjectOfScriptType(handle, type, isNative, throughParent, typeID, machine);
}

bool ObjectFitsNamedScriptType(QXScript::ObjectHandle handle, const QXFixedString& typeName,
                               QXScriptIVirtualMachine* machine) {
  bool isNative = false;
  bool throughParent = false;
  uint32_t typeID = 0;
  return IsObjectOfNamedScriptType(handle, typeName, isNative, throughParent, typeID, machine);
}

bool ObjectFitsPropertyType(QXScript::ObjectHandle handle, QXScriptVariable::TypeWord declaredType,
                            QXScriptIVirtualMachine* machine) {
  // A declaration without a type accepts any handle. Simple values and arrays end in the default
  // case, so a handle never fits them; arrays have to be tested element by element with their
  // element type.
  switch (QXScriptVariable::GetRawType(declaredType)) {
    case QXScriptVariable::kNone:
      return true;
    case QXScriptVariable::kObject:
      // A plain object word names no script type: any object may stand there,
      // so a value is not thrown away for want of a type to test it against.
      if (declaredType < QXScriptVariable::kFirstTypeInfo) return true;
      return ObjectFitsScriptType(handle, GetObjectTypeInfoFromTypeWord(declaredType), machine);
    default:
      return false;
  }
}

// Searches from the given type upwards, so the declaration nearest to it wins. On success, type is
// replaced by the type that declares the property; on failure neither argument is changed.
bool FindPropertyInTypeChain(const QXFixedString& name, QXScriptObjectTypeInfo::Pointer& type,
                             QXScriptVariable::TypeWord& declaredType) {
  uint32_t depth = 0;
  for (QXScriptObjectTypeInfo::Pointer at = type; at && depth < kMaxTypeDepth; at = at->GetParent(), ++depth) {
    QXScriptPropertyTypeInfo property;
    at->GetProperty(property, name, false);
    // The description is new for each type, so a null name after the call means that this type
    // does not have the property and the search goes on with its parent.
    if (!property.GetName().IsNull() && property.GetName() == name) {
      declaredType = property.GetType();
      type = at;
      return true;
    }
  }
  return false;
}

// The verdict is in remove; the result is 1 on each path and means the check was carried out.
// Values that are neither objects nor object arrays are only tested for having a declaration.
uint32_t CheckPropertyValue(const PropertyCheckContext& context, QXScriptBoundScript::Property& property,
                            bool& remove) {
  remove = false;
  PropertyValue& value = property.m_value;
  if (value.GetState() == kStateUnchecked) return 1;
  // A copy, because the search overwrites the pointer it is given and the context is used again
  // for the next property.
  QXScriptObjectTypeInfo::Pointer type = context.m_type;
  QXScriptVariable::TypeWord declared = 0;
  if (!FindPropertyInTypeChain(property.m_name, type, declared)) {
    remove = true;
    return 1;
  }
  QXScriptIVirtualMachine* machine = context.m_machine.Get();
  if (value.GetType() == PropertyValue::kObject) {
    uint64_t handle = 0;
    value.GetObjectHandle(handle);
    remove = !ObjectFitsPropertyType(handle, declared, machine);
  } else if (value.GetType() == PropertyValue::kObjectArray) {
    // The elements are checked against the array's element type.
    if (QXScriptVariable::GetRawType(declared) != QXScriptVariable::kObjectArray) {
      remove = true;
      return 1;
    }
    const QXScriptVariable::TypeWord element = QXScriptVariable::GetElementForm(declared);
    QXScript::IObjectHandlePolicy* handles = machine != nullptr ? machine->GetHandlePolicy() : nullptr;
    const QXScript::ObjectHandle empty = handles != nullptr ? handles->GetEmptyHandle() : 0;
    uint64_t* elements = value.GetObjectElements();
    const uint32_t count = value.GetArraySize();
    bool anyFits = false;
    bool anyCleared = false;
    // Elements that do not fit are emptied in place, so the others keep their index. Entries that
    // are already empty count neither way: one fitting and one unfitting element leave the array
    // with the second emptied, a single unfitting element beside an empty one has the property
    // removed, and an array of empty entries stays.
    for (uint32_t i = 0; elements != nullptr && i < count; ++i) {
      if (elements[i] == empty) continue;
      if (ObjectFitsPropertyType(elements[i], element, machine)) {
        anyFits = true;
      } else {
        elements[i] = empty;
        anyCleared = true;
      }
    }
    remove = anyCleared && !anyFits;
  }
  return 1;
}

uint32_t RemoveInvalidPropertyValues(QXScriptBoundScript* script, const PropertyCheckContext& context) {
  if (script == nullptr) return 0;
  uint32_t index = 0;
  while (index < script->GetPropertyCount()) {
    QXScriptBoundScript::Property* property = script->GetProperty(index);
    bool remove = false;
    // A missing property or a failed check ends the walk with 0. Properties removed up to then
    // stay removed.
    if (property == nullptr || CheckPropertyValue(context, *property, remove) != 1) return 0;
    if (remove) {
      script->RemoveProperty(index);  // the last entry moves here and is checked next
    } else {
      ++index;
    }
  }
  return 1;
}

void CleanBoundScriptProperties(QXScriptBoundScript::Pointer& script, QXScriptIVirtualMachine* machine) {
  if (!script || machine == nullptr) return;
  PropertyCheckContext context;
  // If the type cannot be loaded, the properties are left alone. Without it no declaration could
  // be found, and each checked value would look undeclared.
  if (!machine->GetOrLoadType(script->GetScriptName(), context.m_type) || !context.m_type) return;
  context.m_machine = machine;
  RemoveInvalidPropertyValues(script.Get(), context);
}

// Answers false if the actor base, or one that takes its script from it directly or through
// further templates, is used by a leveled actor. If B takes its script from A and a leveled actor
// uses B, then A is refused as well.
bool CanActorBaseBeScripted(QRNForm* actorBase) {
  if (actorBase == nullptr) return false;
  if (actorBase->IsTemporary()) {
    // The search needs the users of the registered form, so a temporary one is replaced by the
    // form found under its ID. If there is none, the answer is false.
    actorBase = QRNForm::LookupByID(actorBase->GetFormID());
    if (actorBase == nullptr) return false;
  }
  std::vector<QRNForm*> visited;
  std::vector<QRNForm*> pending{actorBase};
  while (!pending.empty()) {
    QRNForm* form = pending.back();
    pending.pop_back();
    // A form can be reached along several template links, or again through a loop. Skipping the
    // visited ones is what makes the search end.
    if (std::find(visited.begin(), visited.end(), form) != visited.end()) continue;
    visited.push_back(form);
    const QRNFormList* users = form->GetUsers();
    if (users == nullptr) continue;
    for (QRNForm* user : *users) {
      if (user == nullptr) continue;
      if (user->GetFormType() == kTypeLeveledActor) return false;
      if (user->GetFormType() != kTypeActorBase) continue;
      const QRNActorBaseData* data = dynamic_cast<const QRNActorBaseData*>(user);
      // Being a user is not enough: the other actor base must take its script from a template, and
      // that template must be this form. Links for other reasons are not followed.
      if (data != nullptr && data->UsesTemplateData(QRNActorBaseData::kUseScript) && data->GetTemplate() == form) {
        pending.push_back(user);
      }
    }
  }
  return true;
}

QRNForm* GetScriptTemplateActorBase(QRNForm* actorBase) { return QRNActorBaseData::GetScriptSourceNPC(actorBase); }

}  // namespace MRScript
