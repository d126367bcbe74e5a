#pragma once
// QXScript::IFindBoundObjectFunctor: what the script machine and the bind
// policy call for each script bound to an object handle, in binding order,
// until one call reports a match. Called on the thread that asks.

class QXScriptBoundScript;

namespace QXScript {

class IFindBoundObjectFunctor {
 public:
  virtual ~IFindBoundObjectFunctor() = default;
  // One bound script; true reports a match and ends the search.
  virtual bool operator()(const QXScriptBoundScript& script) = 0;
};

}  // namespace QXScript
