#pragma once
// MRScript::FragmentSystem::QuestFragmentData: a quest's stage fragments (by
// stage, then log entry) and its aliases' script types by alias property name.

#include <string>

#include "Mondrel/Script/Fragments/BaseObjectFragmentData.h"
#include "Mondrel/Script/Fragments/FragmentKeyTable.h"
#include "Mondrel/Script/Fragments/StageFragments.h"

namespace MRScript {
namespace FragmentSystem {

class QuestFragmentData : public BaseObjectFragmentData {
 public:
  static constexpr uint32_t kFormType = 77;
  QuestFragmentData() : BaseObjectFragmentData(kFormType) {}

  void Reload(uint32_t formID, FragmentScriptMap& map) override;
  bool Validate() const override;
  void BuildSource(FragmentSourceFile& source) const override;
  // Replaces the alias types and stages by (retargeted) copies of the other's.
  void CopyFrom(const BaseObjectFragmentData& other) override;

  FragmentKeyTable<std::string, std::string, SameTextEqual> aliasTypes;
  // Whether aliasTypes were read from the script's source or stored from the
  // quest's aliases; without either they are not known.
  bool aliasTypesKnown = false;
  FragmentKeyTable<uint32_t, StageFragments::Pointer> stages;
};

}  // namespace FragmentSystem
}  // namespace MRScript
