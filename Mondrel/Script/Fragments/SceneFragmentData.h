#pragma once
// MRScript::FragmentSystem::SceneFragmentData: a scene's begin and end
// fragments, its actions' fragments by action index and its phases'
// fragments by phase index.

#include "Mondrel/Script/Fragments/BaseObjectFragmentData.h"
#include "Mondrel/Script/Fragments/FragmentKeyTable.h"
#include "Mondrel/Script/Fragments/PhaseFragments.h"

namespace MRScript {
namespace FragmentSystem {

class SceneFragmentData : public BaseObjectFragmentData {
 public:
  static constexpr uint32_t kFormType = 122;
  SceneFragmentData() : BaseObjectFragmentData(kFormType) {}

  void Reload(uint32_t formID, FragmentScriptMap& map) override;
  bool Validate() const override;
  void BuildSource(FragmentSourceFile& source) const override;
  // Empty begin and end slots of the other keep ours; actions and phases are replaced.
  void CopyFrom(const BaseObjectFragmentData& other) override;

  FragmentScriptInfo::Pointer begin;
  FragmentScriptInfo::Pointer end;
  FragmentKeyTable<uint32_t, FragmentScriptInfo::Pointer> actions;
  FragmentKeyTable<uint32_t, PhaseFragments::Pointer> phases;
};

}  // namespace FragmentSystem
}  // namespace MRScript
