#pragma once
// QXScript::IObjectHandlePolicy: how the script machine names game objects.
// A 64-bit object handle stands for a form, a reference, an inventory item
// or a quest alias; only the policy makes handles and reads them back. The
// editor's policy implements it; the machine and its objects call it from
// any thread, so a policy keeps no state it would have to lock.

#include <cstdint>

class QXFixedString;

namespace QXScript {

using ObjectHandle = uint64_t;

class IObjectHandlePolicy {
 public:
  virtual ~IObjectHandlePolicy() = default;
  // Whether the handle names an object of the script type with this object type ID.
  virtual bool IsHandleOfType(uint32_t typeID, ObjectHandle handle) const = 0;
  // Whether the handle's object is available to scripts.
  virtual bool IsHandleLoaded(ObjectHandle handle) const = 0;
  virtual ObjectHandle GetEmptyHandle() const = 0;
  // The handle of a game object of the given object type ID.
  virtual ObjectHandle GetHandleForObject(uint32_t typeID, const void* object) const = 0;
  virtual bool IsReferenceHandle(ObjectHandle handle) const = 0;
  // The handle of the base object whose own scripts go with the handle's object.
  virtual ObjectHandle GetBaseObjectHandle(ObjectHandle handle) const = 0;
  // The handle a script object may move to when its own object cannot take it back.
  virtual ObjectHandle GetSubstituteHandle(ObjectHandle handle) const = 0;
  // The game object of the handle, when it is of the given object type ID; null otherwise.
  virtual void* GetObjectForHandle(uint32_t typeID, ObjectHandle handle) const = 0;
  // A script object bound to the handle gained, respectively lost, its first holder besides its owner.
  virtual void PersistHandle(ObjectHandle handle) = 0;
  virtual void ReleaseHandle(ObjectHandle handle) = 0;
  // A readable description of the handle for messages.
  virtual void DescribeHandle(ObjectHandle handle, QXFixedString& text) const = 0;
};

}  // namespace QXScript
