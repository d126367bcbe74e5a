#pragma once
// MRScript::FragmentSystem::StageFragments: a quest stage's fragments by log-entry key.

#include <cstdint>

#include "Mondrel/Script/Fragments/FragmentKeyTable.h"
#include "Mondrel/Script/Fragments/FragmentScriptInfo.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

namespace MRScript {
namespace FragmentSystem {

class StageFragments : public QXIntrusiveRefCounted {
 public:
  using Pointer = QXTSmartPointer<StageFragments>;

  FragmentKeyTable<uint32_t, FragmentScriptInfo::Pointer> logEntries;
};

}  // namespace FragmentSystem
}  // namespace MRScript
