#pragma once
// QXScript::IVMObjectBindInterface: how the object bind policy ties script
// objects to object handles inside the machine: bind, move, drop, release,
// detach and unbind them, and make a script object with its property values.
// The machine implements it; any thread (the machine locks its tables).

#include <cstdint>

#include "QXScript/IObjectHandlePolicy.h"
#include "QXScript/QXScriptBoundScript.h"

class QXFixedString;
class QXScriptObject;

namespace QXScript {

class IVMObjectBindInterface {
 public:
  virtual ~IVMObjectBindInterface() = default;
  // The object's handle; the empty handle for a null object.
  virtual ObjectHandle GetObjectHandle(QXScriptObject* object) = 0;
  // Whether an object of the type may be bound to the handle (the empty handle always).
  virtual bool CanBindToHandle(const QXFixedString& typeName, ObjectHandle handle) = 0;
  // Files the object under the handle; a type that does not fit the handle
  // leaves it filed there with its own handle empty.
  virtual void BindObject(QXScriptObject* object, ObjectHandle handle, bool conditional) = 0;
  // Moves the object's entry from its handle to the handle, last, with the flag.
  virtual void MoveObject(QXScriptObject* object, ObjectHandle handle, bool conditional) = 0;
  // Takes every object off the handle, clearing their object references.
  virtual void DropHandleObjects(ObjectHandle handle) = 0;
  // Takes the conditionally bound objects off the handle, clearing their object references.
  virtual void ReleaseHandleObjects(ObjectHandle handle) = 0;
  // Takes every object off the handle; those still held elsewhere are kept as detached.
  virtual void DetachHandleObjects(ObjectHandle handle) = 0;
  // A temporary object's call ended: unbinds it when no other call uses it.
  virtual void UnbindObject(QXScriptObject* object) = 0;
  // A new object of the type awaiting that many property values; object gets a reference.
  virtual bool ConstructObject(const QXFixedString& typeName, uint32_t pendingPropertyCount,
                               QXScriptObject*& object) = 0;
  // Applies property values to a new object; extraCount more values are still to come.
  virtual bool ApplyInitialPropertyValues(QXScriptObject* object, const QXScriptBoundScript::PropertyMap& values,
                                          uint32_t extraCount) = 0;
};

}  // namespace QXScript
