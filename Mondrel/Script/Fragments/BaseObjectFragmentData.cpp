/*
 * Keeps the parts shared by all kinds of form fragment data: the next function number, the
 * duplicate check on function names and the copying of fragments to this object's script.
 */
#include "Mondrel/Script/Fragments/BaseObjectFragmentData.h"

#include "QXCore/QXAssert.h"

namespace MRScript {
namespace FragmentSystem {

BaseObjectFragmentData::~BaseObjectFragmentData() {
  if (GetRefCount() != 0) ReportAssertionFailure(__FILE__, __LINE__, "Bad refcount");
}

void BaseObjectFragmentData::CopyFrom(const BaseObjectFragmentData& other) {
  // Another kind's number is ignored, leaving this one as it was.
  if (other.m_formType == m_formType) nextFragmentIndex = other.nextFragmentIndex;
}

bool BaseObjectFragmentData::FunctionNames::Add(const FragmentScriptInfo::Pointer& fragment) {
  // Null and placeholder fragments claim no function name, so several of them can pass.
  if (!fragment || fragment->present == 0) return true;
  for (const std::string& name : m_names) {
    if (SameText(name, fragment->functionName)) return false;
  }
  m_names.push_back(fragment->functionName);
  return true;
}

FragmentScriptInfo::Pointer BaseObjectFragmentData::Copy(const FragmentScriptInfo::Pointer& fragment) const {
  return fragment ? FragmentScriptInfo::Retargeted(*fragment, scriptName) : FragmentScriptInfo::Pointer();
}

}  // namespace FragmentSystem
}  // namespace MRScript
