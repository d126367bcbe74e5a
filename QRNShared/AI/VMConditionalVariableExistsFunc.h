#pragma once
// VMConditionalVariableExistsFunc: asked for each script bound to a form,
// answers whether that script's compiled type, or one of its parent types,
// declares a variable of the stored name (names compare ignoring case, as
// the machine's fixed strings do). The conditions use it to check a
// VM Variable Name parameter after loading. UI thread.

#include "QXScript/IFindBoundObjectFunctor.h"
#include "QXSystem/QXFixedString.h"

namespace QXScript {
class IScriptTypeQueries;
}

class VMConditionalVariableExistsFunc : public QXScript::IFindBoundObjectFunctor {
 public:
  VMConditionalVariableExistsFunc(QXScript::IScriptTypeQueries& queries, const char* variableName);
  // True when the script's type (linked) or a parent has the variable; the
  // type's reference taken for the check is dropped again.
  bool operator()(const QXScriptBoundScript& script) override;
  // The same for a script type name.
  bool HasVariable(const char* scriptName);

 private:
  QXScript::IScriptTypeQueries& m_queries;
  QXFixedString m_variableName;
};
