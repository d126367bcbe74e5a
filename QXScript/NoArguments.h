#pragma once
// QXScript::NoArguments: the arguments of a call that takes none.

#include "QXScript/IArgumentSource.h"

namespace QXScript {

class NoArguments : public IArgumentSource {
 public:
  // Empties the array; true.
  bool FillArguments(QXTArray<QXScriptVariable>& arguments) override;
};

}  // namespace QXScript
