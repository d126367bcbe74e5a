#pragma once
// MRScript::FragmentSystem::BaseObjectFragmentData: all script fragments of
// one form, in the form's fragment script (scriptName), with the number the
// next new fragment's function name takes. One kind per owning form type
// (topic info, quest, package, perk, scene), fixed by the kind; code that
// needs a kind narrows a pointer with NarrowTo, which answers null for
// another kind. Kept by the fragment script map, one per form.

#include <cstdint>
#include <string>
#include <vector>

#include "Mondrel/Script/Fragments/FragmentScriptInfo.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

namespace MRScript {
class FragmentScriptMap;
namespace FragmentSystem {

class FragmentSourceFile;

class BaseObjectFragmentData : public QXIntrusiveRefCounted {
 public:
  using Pointer = QXTSmartPointer<BaseObjectFragmentData>;

  // Reports "Bad refcount" when still held.
  ~BaseObjectFragmentData() override;

  // Hands the current fragments (copies of the tables, taken first) to the
  // map's set-and-reload of the kind under scriptName, which re-reads the
  // source and replaces every fragment by a fresh copy.
  virtual void Reload(uint32_t formID, FragmentScriptMap& map) = 0;
  // Whether the fragments can be written back to their source without
  // losing code: every fragment's code was read, and no two present
  // fragments share a function.
  virtual bool Validate() const = 0;
  // Replaces the source's fragment entries by one per fragment of this
  // object, with the kind's function signature and autocast text.
  virtual void BuildSource(FragmentSourceFile& source) const = 0;
  // Takes the other object's next fragment index when it is of the same
  // kind; the kinds then take retargeted copies of its fragments.
  virtual void CopyFrom(const BaseObjectFragmentData& other);

  uint32_t GetFormType() const { return m_formType; }

  std::string scriptName;
  uint32_t nextFragmentIndex = 0;

 protected:
  explicit BaseObjectFragmentData(uint32_t formType) : m_formType(formType) {}

  // The function names of a validation walk: adding a null or placeholder
  // fragment succeeds, a name already added fails.
  class FunctionNames {
   public:
    bool Add(const FragmentScriptInfo::Pointer& fragment);

   private:
    std::vector<std::string> m_names;
  };
  // Healthy and added to names.
  static bool Check(const FragmentScriptInfo::Pointer& fragment, FunctionNames& names) {
    return FragmentScriptInfo::IsHealthy(fragment) && names.Add(fragment);
  }
  // A retargeted copy of fragment under scriptName (null stays null).
  FragmentScriptInfo::Pointer Copy(const FragmentScriptInfo::Pointer& fragment) const;

 private:
  uint32_t m_formType;
};

// data as Kind when its form type is Kind's (a new reference in out), else null.
template <class Kind>
void NarrowTo(const QXTSmartPointer<BaseObjectFragmentData>& data, QXTSmartPointer<Kind>& out) {
  out = data && data->GetFormType() == Kind::kFormType ? static_cast<Kind*>(data.Get()) : nullptr;
}

template <class Kind>
const Kind* NarrowTo(const BaseObjectFragmentData& data) {
  return data.GetFormType() == Kind::kFormType ? static_cast<const Kind*>(&data) : nullptr;
}

}  // namespace FragmentSystem
}  // namespace MRScript
