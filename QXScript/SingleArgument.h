#pragma once
// QXScript::SingleArgument: the one argument of a call, held until the call
// is queued.

#include "QXScript/IArgumentSource.h"

namespace QXScript {

class SingleArgument : public IArgumentSource {
 public:
  explicit SingleArgument(const QXScriptVariable& value) : m_value(value) {}
  // The array becomes the one value; true.
  bool FillArguments(QXTArray<QXScriptVariable>& arguments) override;

 private:
  QXScriptVariable m_value;
};

}  // namespace QXScript
