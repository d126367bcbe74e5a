#pragma once
// MRScript::FragmentSystem::TopicInfoFragmentData: a topic info's begin and
// end fragments.

#include "Mondrel/Script/Fragments/BaseObjectFragmentData.h"

namespace MRScript {
namespace FragmentSystem {

class TopicInfoFragmentData : public BaseObjectFragmentData {
 public:
  static constexpr uint32_t kFormType = 76;
  TopicInfoFragmentData() : BaseObjectFragmentData(kFormType) {}

  void Reload(uint32_t formID, FragmentScriptMap& map) override;
  bool Validate() const override;
  void BuildSource(FragmentSourceFile& source) const override;
  // A slot the other object leaves empty keeps its fragment.
  void CopyFrom(const BaseObjectFragmentData& other) override;

  FragmentScriptInfo::Pointer begin;
  FragmentScriptInfo::Pointer end;
};

}  // namespace FragmentSystem
}  // namespace MRScript
