#pragma once
// The script machine's object policies as the form classes ask them: the
// handle policy gives the object handle of a form, and through the machine's
// bind policy tells whether scripts are bound to a handle. The editor's
// machine installs its policy at start-up; without one no object has scripts.
// UI thread.

#include <cstdint>

namespace QXScript {

// An object handle: the form ID in the low 32 bits (the editor binds scripts
// to forms, never to in-game references, so the upper word stays 0).
using ObjectHandle = uint64_t;

class IObjectHandlePolicy {
 public:
  virtual ~IObjectHandlePolicy() = default;
  // The handle of the form with this ID.
  virtual ObjectHandle GetHandleForFormID(uint32_t formID) const = 0;
  // Whether the bind policy holds scripts bound to handle.
  virtual bool HasBoundObjects(ObjectHandle handle) const = 0;
};

// The machine's policy (not owned; null clears it). Start-up installs the editor's.
void SetObjectHandlePolicy(const IObjectHandlePolicy* policy);
const IObjectHandlePolicy* GetObjectHandlePolicy();

// Whether scripts are bound to the handle of the form with this ID; false for
// ID 0 or without a policy.
bool AreScriptsBoundToForm(uint32_t formID);

}  // namespace QXScript
