// The machine's objects: creation with initial property values and the
// OnInit event, variables, properties through their getters and setters,
// casts, events to the objects bound to a handle, and calls on temporary
// objects made from a bound script.

#include <cstdio>

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXScript/IStackCallback.h"
#include "QXScript/NoArguments.h"
#include "QXScript/ObjectBindPolicy.h"
#include "QXScript/QXScriptErrorLogger.h"
#include "QXScript/QXScriptInternalVirtualMachine.h"
#include "QXScript/QueuedCallQuery.h"
#include "QXScript/SingleArgument.h"

namespace {

constexpr int kObjectsMachineContext = 20;
constexpr int kMadeObjectContext = 22;
constexpr int kObjectsBindContext = 24;
// Access values are compared as a whole and not bit by bit. A property with neither of these two
// can be both read and written.
constexpr uint32_t kReadOnlyAccess = 1;
constexpr uint32_t kWriteOnlyAccess = 2;
constexpr const char* kObjectsFile = "QXScript\\QXScriptInternalVirtualMachine";

const char* PropertyText(const QXFixedString& text) { return text.c_str() != nullptr ? text.c_str() : ""; }

const char* ObjectTypeText(const QXScriptObject* object) {
  return object != nullptr && object->GetType() != nullptr ? PropertyText(object->GetType()->GetName()) : "";
}

// Drops the reference an out pointer holds.
void ReleaseHeldObject(QXScriptObject*& object) {
  if (object != nullptr && object->Release() == 0) QXScriptObject::Destroy(object);
  // Cleared so that the pointer can be released again or filled anew without giving back a
  // reference twice.
  object = nullptr;
}

// Tells a single object from an array, because the two are cast and filled in different ways.
bool IsSingleObjectKind(QXScriptVariable::TypeWord type) {
  return QXScriptVariable::GetRawType(type) == QXScriptVariable::kObject && !QXScriptVariable::IsArrayType(type);
}

// The object must not be null, as its type is read here. Self carries the object's own type, and
// ProcessCall narrows it for methods to the type that declares the function.
QXScriptVariable SelfValueOf(QXScriptObject* object) {
  QXScriptVariable self;
  self.SetObjectWithType(object, QXScriptVariable::MakeTypeWord(object->GetType(), false));
  return self;
}

}  // namespace

// ---- making objects ----

bool QXScriptInternalVirtualMachine::ConstructObject(const QXFixedString& typeName, uint32_t pendingPropertyCount,
                                                     QXScriptObject*& object) {
  MemoryContextTracker context(kMadeObjectContext, true, __FILE__, __LINE__);
  ReleaseHeldObject(object);
  QXScriptObjectTypeInfo::Pointer type;
  if (!GetOrLoadType(typeName, type)) return false;
  QXScriptObject* made = QXScriptObject::Create(type.Get(), m_handlePolicy, pendingPropertyCount);
  if (made == nullptr) return false;
  // This reference belongs to the caller, who has to release it.
  made->AddRef();
  object = made;
  // Binding goes through the policy if that works on this machine, and straight to the machine
  // otherwise. The new object starts out bound to the empty handle.
  if (m_bindPolicy != nullptr && m_bindPolicy->GetBindInterface() == this) {
    m_bindPolicy->BindScriptObject(made, GetEmptyHandle());
  } else {
    BindObject(made, GetEmptyHandle(), false);
  }
  made->ConstructVariables();
  return true;
}

bool QXScriptInternalVirtualMachine::NewObject(const QXFixedString& typeName, ObjectPointer& object) {
  if (!ConstructObject(typeName, 0, object)) return false;
  // No initial values are pending, so the event can be queued right away.
  QueueOnInit(object);
  return true;
}

bool QXScriptInternalVirtualMachine::NewObjectWithProperties(const QXFixedString& typeName,
                                                             const QXScriptBoundScript::PropertyMap& values,
                                                             ObjectPointer& object) {
  // The pending count starts at the number of values, and ApplyInitialPropertyValues accounts for
  // one per entry. The two have to agree, or OnInit would come too early or not at all.
  if (!ConstructObject(typeName, values.GetCount(), object)) return false;
  return ApplyInitialPropertyValues(object, values, 0);
}

// Starts the last step of an object's making. With an OnInit function the object becomes
// initialized when that stack ends, in ProcessReturn. Without one, or with one that has no code,
// there is nothing to wait for and the flag is set here.
void QXScriptInternalVirtualMachine::QueueOnInit(QXScriptObject* object) {
  if (object == nullptr) return;
  static const QXFixedString kOnInit("OnInit");
  QXScriptObjectTypeInfo::Pointer owningType;
  QXScript::CallablePointer function;
  if (!FindFunction(object->GetType(), object->GetState(), kOnInit, owningType, function) || function->HasNoCode()) {
    object->SetInitialized();
    return;
  }
  MemoryContextTracker context(kObjectsMachineContext, true, __FILE__, __LINE__);
  QXScriptInternalIFuncCallQuery::Pointer query(new QXScript::QueuedCallQuery(
      QXScriptInternalIFuncCallQuery::kMethod, object->GetType(), kOnInit, SelfValueOf(object), QXTArray<QXScriptVariable>()));
  QXScriptStack::Pointer stack;
  // The stack type matters: it lets the event run in an object that is not initialized yet, and it
  // tells ProcessReturn to set the flag at the end.
  if (!CreateStack(QXScriptStack::kInitializationEvent, nullptr, stack) || !QueueCallMessage(stack.Get(), query.Get())) {
    char message[512];
    std::snprintf(message, sizeof(message),
                  "error: Unable to call member function OnInit on object %s due to stack creation failure or queue "
                  "full, call ignored.",
                  ObjectTypeText(object));
    if (m_logger != nullptr) m_logger->PostError(message, QXScript::kSeverityError);
    CleanupStack(stack.Get());
  }
}

// Finds the object of this type on the handle, or makes one if the handle can have it. The object
// comes with a reference that the caller must release. A null type or the empty handle gives false
// and null.
bool QXScriptInternalVirtualMachine::FindOrMakeBoundObject(QXScript::ObjectHandle handle,
                                                           QXScriptObjectTypeInfo* type, QXScriptObject*& object) {
  ReleaseHeldObject(object);
  if (type == nullptr || handle == GetEmptyHandle()) return false;
  if (FindBoundObject(handle, type->GetName(), object)) return true;
  uint32_t typeID = 0;
  // Nothing is made for a handle that the policy doesn't know to be of this type, so a cast to an
  // unrelated type fails here.
  if (!GetTypeID(type->GetName(), typeID) || m_handlePolicy == nullptr || !m_handlePolicy->IsHandleOfType(typeID, handle)) {
    return false;
  }
  if (!NewObject(type->GetName(), object)) return false;
  // NewObject bound the object to the empty handle, and this moves it to the real one.
  if (m_bindPolicy != nullptr && m_bindPolicy->GetBindInterface() == this) {
    m_bindPolicy->BindScriptObject(object, handle);
  } else {
    BindObject(object, handle, false);
  }
  return true;
}

// Turns a stored value into a script value of the stored kind. The property's type is used just to
// choose which type objects and array elements get. Whether the result suits the property is left
// to the CastToType that follows in ApplyInitialPropertyValues: an Int stored for a Float property
// is made into an Int here and skipped there.
bool QXScriptInternalVirtualMachine::MakePropertyVariable(const QXScriptBoundScript::PropertyValue& source,
                                                          QXScriptVariable::TypeWord propertyType,
                                                          QXScriptVariable& value) {
  using PropertyValue = QXScriptBoundScript::PropertyValue;
  const uint16_t kind = source.GetType();
  const auto objectFor = [&](uint64_t handle, QXScriptObjectTypeInfo* type, QXScriptVariable& out) {
    // The type is set before the object is looked for, so a handle without a matching object gives
    // a None that still has the right type.
    out.Initialize(type != nullptr ? QXScriptVariable::MakeTypeWord(type, false)
                                   : QXScriptVariable::TypeWord(QXScriptVariable::kObject));
    QXScriptObject* found = nullptr;
    if (FindOrMakeBoundObject(handle, type, found)) out.SetObject(found);
    ReleaseHeldObject(found);
  };
  switch (kind) {
    case PropertyValue::kNone: value.Initialize(0); return true;
    case PropertyValue::kObject: {
      uint64_t handle = 0;
      source.GetObjectHandle(handle);
      // For a property that isn't a single object no type is passed, so no object is looked up and
      // the value stays an untyped None object. The later cast refuses it.
      objectFor(handle, IsSingleObjectKind(propertyType) ? QXScriptVariable::GetTypeInfo(propertyType) : nullptr, value);
      return true;
    }
    case PropertyValue::kString: {
      QXFixedString text;
      source.GetString(text);
      value.Initialize(QXScriptVariable::kString);
      value.SetString(text);
      return true;
    }
    case PropertyValue::kInt: {
      int32_t number = 0;
      source.GetInt(number);
      value.Initialize(QXScriptVariable::kInt);
      value.SetInt(number);
      return true;
    }
    case PropertyValue::kFloat: {
      float number = 0.0f;
      source.GetFloat(number);
      value.Initialize(QXScriptVariable::kFloat);
      value.SetFloat(number);
      return true;
    }
    case PropertyValue::kBool: {
      uint8_t flag = 0;
      source.GetBool(flag);
      value.Initialize(QXScriptVariable::kBool);
      value.SetBool(flag != 0);
      return true;
    }
    default: break;
  }
  if (!PropertyValue::IsArrayType(kind)) return false;
  // An array takes the property's element type when it is of the same kind.
  QXScriptVariable::TypeWord element = QXScriptVariable::TypeWord(kind - PropertyValue::kArrayOffset);
  // Stored arrays of objects know no script type. Without the property's element type the array
  // would differ from the property in its type word, and CastToType accepts arrays only when they
  // are equal.
  if (QXScriptVariable::IsArrayType(propertyType) &&
      QXScriptVariable::GetElementRawType(propertyType) == QXScriptVariable::GetRawType(element)) {
    element = QXScriptVariable::GetElementForm(propertyType);
  }
  QXTArray<PropertyValue> elements;
  source.GetArrayAsValues(elements);
  QXScriptArray* array = nullptr;
  if (!NewArray(element, elements.GetSize(), array)) return false;
  for (uint32_t i = 0; i < elements.GetSize(); ++i) {
    QXScriptVariable item;
    if (IsSingleObjectKind(element)) {
      uint64_t handle = 0;
      elements[i].GetObjectHandle(handle);
      objectFor(handle, QXScriptVariable::GetTypeInfo(element), item);
    } else {
      MakePropertyVariable(elements[i], element, item);
    }
    // The lock covers just the write to the slot. Making the item may load types and create
    // objects, and that is done before it.
    QXSpinLockGuard guard(&array->GetLock());
    if (QXScriptVariable* slot = array->GetElement(i)) *slot = item;
  }
  value.Initialize(QXScriptVariable::GetArrayForm(element));
  value.SetArray(array);
  // NewArray handed over a reference, which is given back now that the value has the array.
  array->Release();
  return true;
}

// Gives a new object its stored values. Auto properties are written straight to their variables,
// and the others have their setters queued on stacks of their own. One pending count goes with
// each entry, and whoever settles the last one queues OnInit, so the event runs after the values
// are in place. A value that can't be used is skipped with a message and doesn't stop the rest.
bool QXScriptInternalVirtualMachine::ApplyInitialPropertyValues(QXScriptObject* object,
                                                                const QXScriptBoundScript::PropertyMap& values,
                                                                uint32_t extraCount) {
  if (object == nullptr) return false;
  MemoryContextTracker context(kMadeObjectContext, true, __FILE__, __LINE__);
  QXScriptObjectTypeInfo* type = object->GetType();
  const char* typeName = ObjectTypeText(object);
  char message[512];
  // Texts that carry their severity word are posted as they stand.
  const auto post = [&](uint32_t severity) { PostMessage(message, severity); };
  const auto postAsIs = [&](uint32_t severity) {
    if (m_logger != nullptr) m_logger->PostError(message, severity);
  };
  for (auto it = values.Begin(); !it.IsEnd(); it.Next()) {
    const QXFixedString& name = *it.GetKey();
    const char* propertyName = PropertyText(name);
    // Whether this entry is done with now (its setter's stack settles it otherwise).
    bool settled = true;
    QXScriptObjectTypeInfo::Pointer owningType;
    QXScriptPropertyTypeInfo property;
    QXScriptVariable value;
    if (type == nullptr || !FindProperty(type, name, owningType, property)) {
      std::snprintf(message, sizeof(message), "%s does not have a property named %s, property skipped.", typeName,
                    propertyName);
      post(QXScript::kSeverityWarning);
    } else if (property.GetAccess() == kReadOnlyAccess) {
      std::snprintf(message, sizeof(message), "Property %s on object %s is read-only, property skipped.", propertyName,
                    typeName);
      post(QXScript::kSeverityWarning);
    } else if (!MakePropertyVariable(*it.GetValue(), property.GetType(), value) ||
               !CastToType(value, property.GetType())) {
      std::snprintf(message, sizeof(message),
                    "The type of property %s on object %s does not match the passed-in type at creation, property "
                    "skipped.",
                    propertyName, typeName);
      post(QXScript::kSeverityWarning);
    } else if (!property.IsAutoProperty()) {
      QXTArray<QXScriptVariable> arguments;
      arguments.Add(value);
      QXScriptInternalIFuncCallQuery::Pointer query(new QXScript::QueuedCallQuery(
          QXScriptInternalIFuncCallQuery::kPropertySet, type, name, SelfValueOf(object), arguments));
      QXScriptStack::Pointer stack;
      // The stack type lets the setter run before OnInit and makes ProcessReturn take off the
      // pending count when it ends.
      if (CreateStack(QXScriptStack::kPropertyInitialization, nullptr, stack) &&
          QueueCallMessage(stack.Get(), query.Get())) {
        settled = false;
      } else {
        std::snprintf(message, sizeof(message),
                      "error: Unable to call the setter for property %s on object %s due to stack creation failure "
                      "or queue full, property skipped.",
                      propertyName, typeName);
        postAsIs(QXScript::kSeverityError);
        CleanupStack(stack.Get());
      }
    } else if ((object->GetFlags() & QXScriptObject::kFlagChainValid) != 0) {
      if (QXScriptVariable* variable = object->GetVariable(uint32_t(property.GetAutoVariableIndex()))) *variable = value;
    } else {
      std::snprintf(message, sizeof(message),
                    "error: Cannot set property %s on object %s because the object is flagged as invalid, property "
                    "skipped.",
                    propertyName, typeName);
      postAsIs(QXScript::kSeverityError);
    }
    // Skipped entries count as settled too. If they didn't, the pending count would not reach zero
    // and OnInit would not be queued.
    if (settled) object->DecrementPendingCount();
  }
  // Takes off counts for values that were counted when the object was made but are not in this
  // map. With 5 pending, 3 entries and an extraCount of 2, none are left over. The second
  // condition stops at zero, so a larger extraCount does no more.
  for (uint32_t i = 0; i < extraCount && object->GetPendingCount() > 0; ++i) object->DecrementPendingCount();
  // When setters are still to run the count is above zero, and the last of their stacks queues the
  // event.
  if (object->GetPendingCount() == 0) QueueOnInit(object);
  return true;
}

// Succeeds for equal types and between single objects, and refuses everything else, such as Int to
// Float or one array type to another. The value is changed in place.
bool QXScriptInternalVirtualMachine::CastToType(QXScriptVariable& value, QXScriptVariable::TypeWord type) {
  if (value.GetType() == type) return true;
  if (!IsSingleObjectKind(value.GetType()) || !IsSingleObjectKind(type)) return false;
  QXScriptObject* cast = nullptr;
  if (value.GetObject() != nullptr) CastObject(value.GetObject(), QXScriptVariable::GetTypeInfo(type), cast);
  value.Initialize(type);
  // An object that can't be cast is no failure: the value becomes a None of the wanted type and
  // the result is true.
  value.SetObject(cast);
  ReleaseHeldObject(cast);
  return true;
}

// ---- variables and properties ----

bool QXScriptInternalVirtualMachine::GetVariableValue(QXScriptObject* object, uint32_t variableIndex,
                                                      QXScriptVariable& value) {
  value.Initialize(0);
  // The index has to lie within both the variables the type chain declares and those the object
  // really has, since the variable is read below without a check for null. After a refusal the
  // value is None.
  if (object == nullptr || (object->GetFlags() & QXScriptObject::kFlagChainValid) == 0 ||
      object->GetType() == nullptr || variableIndex >= object->GetType()->GetChainVariableCount() ||
      variableIndex >= object->GetVariableCount()) {
    return false;
  }
  value = *object->GetVariable(variableIndex);
  return true;
}

bool QXScriptInternalVirtualMachine::GetVariableValueByHandle(QXScript::ObjectHandle handle,
                                                              const QXFixedString& typeName, uint32_t variableIndex,
                                                              QXScriptVariable& value) {
  value.Initialize(0);
  QXScriptObject* object = nullptr;
  if (!FindBoundObject(handle, typeName, object)) return false;
  const bool found = GetVariableValue(object, variableIndex, value);
  // The lookup gave a reference along with the object. It is held until the value has been copied
  // out.
  ReleaseHeldObject(object);
  return found;
}

// Queues a getter or setter as a call of its own. Neither the property nor its access is checked
// here. FindAccessibleProperty does that for both callers, and ProcessCall finds the function by
// name when the call is made.
bool QXScriptInternalVirtualMachine::QueuePropertyCall(bool getter, QXScriptObject* object,
                                                       const QXFixedString& propertyName,
                                                       QXScript::IArgumentSource& arguments, Callback* callback) {
  if (object == nullptr) return false;
  MemoryContextTracker context(kObjectsMachineContext, true, __FILE__, __LINE__);
  QXTArray<QXScriptVariable> values;
  if (!arguments.FillArguments(values)) return false;
  QXScriptInternalIFuncCallQuery::Pointer query(new QXScript::QueuedCallQuery(
      getter ? QXScriptInternalIFuncCallQuery::kPropertyGet : QXScriptInternalIFuncCallQuery::kPropertySet,
      object->GetType(), propertyName, SelfValueOf(object), values));
  QXScriptStack::Pointer stack;
  if (CreateStack(QXScriptStack::kNormal, callback, stack) && QueueCallMessage(stack.Get(), query.Get())) return true;
  char message[512];
  std::snprintf(message, sizeof(message),
                "error: Unable to call %s on property %s on object %s due to stack creation failure or queue full, "
                "call ignored.",
                getter ? "getter" : "setter", PropertyText(propertyName), ObjectTypeText(object));
  if (m_logger != nullptr) m_logger->PostError(message, QXScript::kSeverityError);
  CleanupStack(stack.Get());
  return false;
}

// Looks the property up and refuses what the access forbids, so that the caller gets an error at
// once and not from a stack later. The property may be used only after true.
bool QXScriptInternalVirtualMachine::FindAccessibleProperty(QXScriptObject* object, const QXFixedString& propertyName,
                                                            bool set, QXScriptPropertyTypeInfo& property) {
  char message[512];
  const auto refuse = [&]() {
    PostMessage(message, QXScript::kSeverityError);
    return false;
  };
  if (object == nullptr) {
    std::snprintf(message, sizeof(message), "Cannot %s property \"%s\" on a None object.", set ? "set" : "get",
                  PropertyText(propertyName));
    return refuse();
  }
  QXScriptObjectTypeInfo::Pointer owningType;
  if (object->GetType() == nullptr || !FindProperty(object->GetType(), propertyName, owningType, property)) {
    std::snprintf(message, sizeof(message), "%s does not have a property named %s.", ObjectTypeText(object),
                  PropertyText(propertyName));
    return refuse();
  }
  // Setting is refused for read-only properties and getting for write-only ones, so the value
  // compared is the opposite of what is wanted.
  if (property.GetAccess() == (set ? kReadOnlyAccess : kWriteOnlyAccess)) {
    std::snprintf(message, sizeof(message),
                  set ? "Property %s on object %s is read-only, cannot set a value."
                      : "Property %s on object %s is write-only, cannot obtain a value.",
                  PropertyText(propertyName), ObjectTypeText(object));
    return refuse();
  }
  return true;
}

// True means that the setter was queued, not that it has run. The setter is called for auto
// properties too, unlike with initial values, which go straight to the variable.
bool QXScriptInternalVirtualMachine::SetPropertyValue(QXScriptObject* object, const QXFixedString& propertyName,
                                                      const QXScriptVariable& value) {
  MemoryContextTracker context(kObjectsMachineContext, true, __FILE__, __LINE__);
  QXScriptPropertyTypeInfo property;
  if (!FindAccessibleProperty(object, propertyName, true, property)) return false;
  // The cast works on a copy, as the caller's value is constant.
  QXScriptVariable cast(value);
  if (!CastToType(cast, property.GetType())) {
    char message[512];
    std::snprintf(message, sizeof(message), "The type of property %s on object %s does not match the passed-in type.",
                  PropertyText(propertyName), ObjectTypeText(object));
    PostMessage(message, QXScript::kSeverityError);
    return false;
  }
  QXScript::SingleArgument argument(cast);
  return QueuePropertyCall(false, object, propertyName, argument, nullptr);
}

// The value isn't known when this returns. The callback goes with the getter's stack, and true
// just means that the getter was queued.
bool QXScriptInternalVirtualMachine::GetPropertyValue(QXScriptObject* object, const QXFixedString& propertyName,
                                                      Callback* callback) {
  MemoryContextTracker context(kObjectsMachineContext, true, __FILE__, __LINE__);
  QXScriptPropertyTypeInfo property;
  if (!FindAccessibleProperty(object, propertyName, false, property)) return false;
  QXScript::NoArguments none;
  return QueuePropertyCall(true, object, propertyName, none, callback);
}

// ---- casts ----

bool QXScriptInternalVirtualMachine::CastObject(QXScriptObject* object, QXScriptObjectTypeInfo* type,
                                                ObjectPointer& cast) {
  ReleaseHeldObject(cast);
  if (object == nullptr || type == nullptr) return false;
  for (QXScriptObjectTypeInfo* link = object->GetType(); link != nullptr; link = link->GetParent()) {
    if (link == type) {
      object->AddRef();
      cast = object;
      return true;
    }
  }
  return FindOrMakeBoundObject(object->GetHandle(), type, cast);
}

// ---- events ----

void QXScriptInternalVirtualMachine::SendEvent(QXScript::ObjectHandle handle, const QXFixedString& eventName,
                                               Arguments* arguments) {
  MemoryContextTracker context(kObjectsMachineContext, true, __FILE__, __LINE__);
  BoundObjects entries;
  if (!GetBoundObjects(handle, entries)) return;
  for (uint32_t i = 0; i < entries.GetSize(); ++i) {
    // Objects that lack the event are passed over, as QueueMethodCall gives false without a
    // message. The arguments are filled again for each object that has code to run.
    if (QXScriptObject* object = entries[i].GetObject()) QueueMethodCall(object, eventName, arguments, nullptr);
  }
}

void QXScriptInternalVirtualMachine::SendEventToAll(const QXFixedString& eventName, Arguments* arguments) {
  QXSpinLockGuard guard(&m_attachedLock);
  QXTArray<QXScript::ObjectHandle> handles;
  handles.SetAllocSize(m_attached.GetCount());
  // The handles are copied out first, so the sending loop doesn't walk the table itself while
  // events are being queued.
  for (auto it = m_attached.Begin(); !it.IsEnd(); it.Next()) handles.Add(*it.GetKey());
  for (uint32_t i = 0; i < handles.GetSize(); ++i) SendEvent(handles[i], eventName, arguments);
}

// ---- temporary objects ----

bool QXScriptInternalVirtualMachine::QueueMethodCallOnTemporary(QXScript::ObjectHandle handle,
                                                                QXScriptBoundScript* boundScript,
                                                                const QXFixedString& functionName,
                                                                Arguments* arguments, Callback* callback) {
  if (callback == nullptr) {
    // Nobody could unbind the temporary object again: nothing is made.
    ReportAssertionFailure(kObjectsFile, __LINE__, "Must provide a callback capable of deleting the temp object");
    return false;
  }
  if (boundScript == nullptr) return false;
  const QXFixedString& typeName = boundScript->GetScriptName();
  if (!CanBindToHandle(typeName, handle)) return false;
  QXScriptObjectPointer object;
  {
    // Held from the search to the adding of the new record. Otherwise two threads could both find
    // nothing and each make an object.
    QXSpinLockGuard guard(&m_queuedUnbindLock);
    for (uint32_t i = 0; i < m_queuedUnbinds.GetSize() && !object; ++i) {
      QueuedUnbind& record = m_queuedUnbinds[i];
      QXScriptObject* candidate = record.m_object.Get();
      if (candidate != nullptr && candidate->GetHandle() == handle && candidate->GetType() != nullptr &&
          candidate->GetType()->GetName() == typeName) {
        ++record.m_useCount;
        object = candidate;
      }
    }
    if (!object) {
      QXScriptObject* made = nullptr;
      // The stored values are counted as pending from the start, and the policy below receives the
      // bound script that holds them.
      if (ConstructObject(typeName, boundScript->GetPropertyCount(), made)) {
        BindObject(made, handle, true);
        if (m_bindPolicy != nullptr) m_bindPolicy->OnObjectCreated(handle, made, boundScript);
        MemoryContextTracker context(kObjectsBindContext, true, __FILE__, __LINE__);
        QueuedUnbind record;
        record.m_object = made;
        record.m_useCount = 1;
        m_queuedUnbinds.Add(record);
        object = made;
      }
      // The record and the local pointer have the object by now, so the reference from
      // ConstructObject can go.
      ReleaseHeldObject(made);
    }
  }
  if (!object) return false;
  // Has to come before the call is queued, because a function without code finishes the callback
  // while it is being queued.
  callback->SetTemporaryObject(object.Get());
  const bool queued = QueueMethodCallByHandle(handle, typeName, functionName, arguments, callback);
  // No call will end and lead to the unbinding, so the use taken above is given back here.
  if (!queued) UnbindObject(object.Get());
  return queued;
}
