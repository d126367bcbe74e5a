/*
 * Compares fragment records and makes the copies through which they are changed. Equals is the
 * strict test, code and autocast type included, while AreDistinct looks only at script and
 * function, so two present records can be unequal and still not distinct. A record that is not
 * present equals nothing, not even itself.
 */
#include "Mondrel/Script/Fragments/FragmentScriptInfo.h"

#include <strings.h>

#include "QXCore/QXAssert.h"

namespace MRScript {

bool SameText(const std::string& a, const std::string& b) {
  // Comparing sizes first keeps strncasecmp, bounded by a.size(), within b as well; "Fragment_1"
  // and "Fragment_10" already part here.
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

FragmentScriptInfo::FragmentScriptInfo(std::string script, std::string function, bool isPresent)
    : scriptName(std::move(script)), functionName(std::move(function)), present(isPresent ? 1 : 0) {}

// The base is default-constructed so that other's count stays out of the copy. Fields are listed
// by hand: one left out here would be lost by Retargeted.
FragmentScriptInfo::FragmentScriptInfo(const FragmentScriptInfo& other)
    : QXIntrusiveRefCounted(),
      scriptName(other.scriptName),
      functionName(other.functionName),
      present(other.present),
      sourceLoaded(other.sourceLoaded),
      code(other.code),
      autoCastType(other.autoCastType) {}

FragmentScriptInfo::~FragmentScriptInfo() {
  if (GetRefCount() != 0) ReportAssertionFailure(__FILE__, __LINE__, "Bad refcount");
}

// Leaves out untouched for a placeholder, so look at the answer before using the text.
bool FragmentScriptInfo::GetCode(std::string& out) const {
  if (present != 0) out = code;
  return present != 0;
}

void FragmentScriptInfo::SetCode(const std::string& text) {
  if (present != 0) code = text;
}

bool FragmentScriptInfo::Equals(const FragmentScriptInfo& other) const {
  return present != 0 && other.present != 0 && SameText(scriptName, other.scriptName) &&
         SameText(functionName, other.functionName) && SameText(code, other.code) &&
         SameText(autoCastType, other.autoCastType);
}

bool FragmentScriptInfo::AreDistinct(const Pointer& a, const Pointer& b) {
  if (!a || !b || a->present == 0 || b->present == 0) return true;
  return !SameText(a->scriptName, b->scriptName) || !SameText(a->functionName, b->functionName);
}

FragmentScriptInfo::Pointer FragmentScriptInfo::Retargeted(const FragmentScriptInfo& fragment,
                                                           const std::string& script) {
  Pointer copy(new FragmentScriptInfo(fragment));
  copy->scriptName = script;
  return copy;
}

bool FragmentScriptInfo::IsHealthy(const Pointer& fragment) {
  return !fragment || fragment->present == 0 || fragment->sourceLoaded != 0;
}

}  // namespace MRScript
