#pragma once
// Checks of scripts on forms: whether an object fits a property of a script
// type, the clean-up of property values a script no longer declares or
// whose object no longer fits, and the two actor-base rules for scripts on
// actor bases that take their scripts from a template. Nothing here shows a
// message; the callers report. UI thread; the machine and its policies lock
// internally.

#include <cstdint>

#include "QXScript/QXScriptBoundScript.h"
#include "QXScript/QXScriptIVirtualMachine.h"
#include "QXScript/QXScriptObjectTypeInfo.h"
#include "QXScript/QXScriptVariable.h"

class QRNForm;

namespace MRScript {

// What a property check holds: the script type the values are checked
// against and the machine that answers the type and handle questions.
struct PropertyCheckContext {
  QXScriptObjectTypeInfo::Pointer m_type;
  QXScriptIVirtualMachine::Pointer m_machine;
};

// The script type of a plain object type word; null for every other word
// (the simple kinds and arrays).
QXScriptObjectTypeInfo* GetObjectTypeInfoFromTypeWord(QXScriptVariable::TypeWord type);

// Whether the handle's object may stand for the script type: the type's own
// native type, or its nearest native ancestor, decides through the machine's
// handle policy; a script type derived from a native one also needs a bound
// script of it (or of a type derived from it), except the actor type, which
// any reference to an actor base fits. isNative: the machine knows a native
// type for it; throughParent: found through an ancestor; typeID: that type.
bool IsObjectOfScriptType(QXScript::ObjectHandle handle, QXScriptObjectTypeInfo* type, bool& isNative,
                          bool& throughParent, uint32_t& typeID, QXScriptIVirtualMachine* machine);
// The same for a type the machine knows by name; false when it knows none.
bool IsObjectOfNamedScriptType(QXScript::ObjectHandle handle, const QXFixedString& typeName, bool& isNative,
                               bool& throughParent, uint32_t& typeID, QXScriptIVirtualMachine* machine);
// The two above without the out flags (the property panes' fit test).
bool ObjectFitsScriptType(QXScript::ObjectHandle handle, QXScriptObjectTypeInfo* type,
                          QXScriptIVirtualMachine* machine);
bool ObjectFitsNamedScriptType(QXScript::ObjectHandle handle, const QXFixedString& typeName,
                               QXScriptIVirtualMachine* machine);
// Whether the object may be the value of a property declared with the type
// word: true for a declared kind 0 (none), and for kind 1 (object) when the
// object fits its script type or the word names none; false otherwise.
bool ObjectFitsPropertyType(QXScript::ObjectHandle handle, QXScriptVariable::TypeWord declaredType,
                            QXScriptIVirtualMachine* machine);
// Looks the property up in type, then its parent and so on: true with the
// type that declares it in type and its declared word in declaredType.
bool FindPropertyInTypeChain(const QXFixedString& name, QXScriptObjectTypeInfo::Pointer& type,
                             QXScriptVariable::TypeWord& declaredType);
// One property value against the context's type: remove is set when no type
// of the chain declares the name or the object does not fit. Of an object
// array only the elements that do not fit become the empty handle; the
// entry goes only when none of its objects fits. Values of state 3 and of
// other kinds are kept unchecked. Always 1.
uint32_t CheckPropertyValue(const PropertyCheckContext& context, QXScriptBoundScript::Property& property,
                            bool& remove);
// Checks the script's properties in turn, removing those marked: the last
// property moves into a removed one's place and is checked there. 1 when
// the walk ended normally (0 without a script).
uint32_t RemoveInvalidPropertyValues(QXScriptBoundScript* script, const PropertyCheckContext& context);
// RemoveInvalidPropertyValues against the type the machine has for the
// script's name; nothing when it has none.
void CleanBoundScriptProperties(QXScriptBoundScript::Pointer& script, QXScriptIVirtualMachine* machine);

// False when a levelled character list uses the actor base, directly or
// through actor bases that take their scripts from it as their template
// (template flag 9), and for null. Any user that forbids decides: a later
// template child cannot undo it. Each form is looked at once, so a loop of
// templates ends. A dialog's working copy answers for the stored form of its
// ID, and is false when there is none.
bool CanActorBaseBeScripted(QRNForm* actorBase);
// The actor base whose scripts the actor base really carries: its template,
// the template's template and so on while each takes its scripts from an
// NPC template; the argument itself without that flag; null for null.
QRNForm* GetScriptTemplateActorBase(QRNForm* actorBase);

}  // namespace MRScript
