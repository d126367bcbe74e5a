#pragma once
// MRScript::IScriptUsersListener: told by the editor's bind policy when the
// objects using scripts change (the script manager keeps its users columns
// by it). UI thread.

#include "QXCore/QXTArray.h"
#include "QXSystem/QXFixedString.h"

namespace MRScript {

class IScriptUsersListener {
 public:
  virtual ~IScriptUsersListener() = default;
  // Objects started or stopped using the scripts of these names.
  virtual void OnScriptUsersChanged(const QXTArray<QXFixedString>& names) = 0;
  // Every script's users were forgotten.
  virtual void OnScriptUsersCleared() = 0;
};

}  // namespace MRScript
