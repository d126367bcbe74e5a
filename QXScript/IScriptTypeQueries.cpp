/*
 * Holds the one unlocked pointer through which script questions reach the installed queries, and
 * turns a form ID directly into its handle.
 */
#include "QXScript/IScriptTypeQueries.h"

namespace QXScript {

namespace {

IScriptTypeQueries* s_queries = nullptr;

}  // namespace

void SetScriptTypeQueries(IScriptTypeQueries* queries) { s_queries = queries; }

IScriptTypeQueries* GetScriptTypeQueries() { return s_queries; }

bool AreScriptsBoundToForm(uint32_t formID) {
  if (formID == 0 || s_queries == nullptr) return false;
  return s_queries->HasBoundScripts(ObjectHandle(formID));
}

}  // namespace QXScript
