#pragma once
// QXScript::IArgumentSource: what callers hand the script machine as the
// arguments of a call; it fills them in when the call is queued.

#include "QXCore/QXTArray.h"
#include "QXScript/QXScriptVariable.h"

namespace QXScript {

class IArgumentSource {
 public:
  virtual ~IArgumentSource() = default;
  virtual bool FillArguments(QXTArray<QXScriptVariable>& arguments) = 0;
};

}  // namespace QXScript
