#pragma once
// QXScript::IFindBoundObjectFunctor: what the script machine calls for each
// script bound to an object handle, in binding order, until one call reports
// a match. Called on the thread that asks the machine.

namespace QXScript {

class IFindBoundObjectFunctor {
 public:
  virtual ~IFindBoundObjectFunctor() = default;
  // One bound script, by its script type name; true reports a match and ends the search.
  virtual bool operator()(const char* scriptName) = 0;
};

}  // namespace QXScript
