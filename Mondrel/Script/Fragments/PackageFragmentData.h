#pragma once
// MRScript::FragmentSystem::PackageFragmentData: a package's begin, end and
// change fragments.

#include "Mondrel/Script/Fragments/BaseObjectFragmentData.h"

namespace MRScript {
namespace FragmentSystem {

class PackageFragmentData : public BaseObjectFragmentData {
 public:
  static constexpr uint32_t kFormType = 79;
  PackageFragmentData() : BaseObjectFragmentData(kFormType) {}

  void Reload(uint32_t formID, FragmentScriptMap& map) override;
  bool Validate() const override;
  void BuildSource(FragmentSourceFile& source) const override;
  // A slot the other object leaves empty keeps its fragment.
  void CopyFrom(const BaseObjectFragmentData& other) override;

  FragmentScriptInfo::Pointer begin;
  FragmentScriptInfo::Pointer end;
  FragmentScriptInfo::Pointer change;
};

}  // namespace FragmentSystem
}  // namespace MRScript
