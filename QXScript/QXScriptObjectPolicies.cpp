/*
 * One unowned pointer holds the installed policy; the question about bound scripts passes through
 * it twice, from form ID to handle, then to the answer.
 */
#include "QXScript/QXScriptObjectPolicies.h"

namespace QXScript {

namespace {

const IObjectHandlePolicy* s_policy = nullptr;

}  // namespace

void SetObjectHandlePolicy(const IObjectHandlePolicy* policy) { s_policy = policy; }

const IObjectHandlePolicy* GetObjectHandlePolicy() { return s_policy; }

bool AreScriptsBoundToForm(uint32_t formID) {
  if (formID == 0 || s_policy == nullptr) return false;
  return s_policy->HasBoundObjects(s_policy->GetHandleForFormID(formID));
}

}  // namespace QXScript
