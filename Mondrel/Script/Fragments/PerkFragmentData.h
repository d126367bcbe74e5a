#pragma once
// MRScript::FragmentSystem::PerkFragmentData: a perk's fragments by entry-point key.

#include "Mondrel/Script/Fragments/BaseObjectFragmentData.h"
#include "Mondrel/Script/Fragments/FragmentKeyTable.h"

namespace MRScript {
namespace FragmentSystem {

class PerkFragmentData : public BaseObjectFragmentData {
 public:
  static constexpr uint32_t kFormType = 92;
  PerkFragmentData() : BaseObjectFragmentData(kFormType) {}

  void Reload(uint32_t formID, FragmentScriptMap& map) override;
  bool Validate() const override;
  void BuildSource(FragmentSourceFile& source) const override;
  // Replaces the entry points by retargeted copies of the other's.
  void CopyFrom(const BaseObjectFragmentData& other) override;

  FragmentKeyTable<uint32_t, FragmentScriptInfo::Pointer> entryPoints;
};

}  // namespace FragmentSystem
}  // namespace MRScript
