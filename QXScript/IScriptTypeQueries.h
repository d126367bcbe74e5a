#pragma once
// QXScript::IScriptTypeQueries: the script machine's answers about bound
// scripts and their compiled types, as the conditions ask them (listing and
// checking a script's variables). The editor's machine installs its queries
// at start-up; without them, or while the machine holds no compiled types,
// no variable can be listed or checked. UI thread.

#include <cstdint>

#include "QXScript/IObjectHandlePolicy.h"
#include "QXSystem/QXTSmartPointer.h"

class QXScriptObjectTypeInfo;

namespace QXScript {

class IFindBoundObjectFunctor;

class IScriptTypeQueries {
 public:
  virtual ~IScriptTypeQueries() = default;
  // Whether scripts are bound to the handle (the conditions pass a form's ID).
  virtual bool HasBoundScripts(ObjectHandle handle) const = 0;
  // Whether the machine holds compiled script types at all.
  virtual bool HasScriptTypes() const = 0;
  // Calls the functor for each script bound to the handle until it answers
  // true; true when one did.
  virtual bool FindBoundObject(ObjectHandle handle, IFindBoundObjectFunctor& functor) const = 0;
  // Reads the compiled type of the script called name again; false when it cannot.
  virtual bool ReloadScriptType(const char* name) = 0;
  // The linked type of the script called name; null when the machine has none of that name.
  virtual QXTSmartPointer<QXScriptObjectTypeInfo> GetScriptObjectType(const char* name) = 0;
};

// The machine's queries (not owned; null clears them). Start-up installs the editor's.
void SetScriptTypeQueries(IScriptTypeQueries* queries);
IScriptTypeQueries* GetScriptTypeQueries();

// Whether scripts are bound to the form of this ID (its handle); false for
// ID 0 or without queries.
bool AreScriptsBoundToForm(uint32_t formID);

}  // namespace QXScript
