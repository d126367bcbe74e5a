#pragma once
// MRScript::FragmentSystem::PhaseFragments: a scene phase's begin and end fragments.

#include "Mondrel/Script/Fragments/FragmentScriptInfo.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

namespace MRScript {
namespace FragmentSystem {

class PhaseFragments : public QXIntrusiveRefCounted {
 public:
  using Pointer = QXTSmartPointer<PhaseFragments>;

  FragmentScriptInfo::Pointer begin;
  FragmentScriptInfo::Pointer end;
};

}  // namespace FragmentSystem
}  // namespace MRScript
