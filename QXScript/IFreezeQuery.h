#pragma once
// QXScript::IFreezeQuery: asked by the script machine's update whether it
// should freeze now. The machine's owner implements it.

namespace QXScript {

class IFreezeQuery {
 public:
  virtual ~IFreezeQuery() = default;
  virtual bool ShouldFreeze() = 0;
};

}  // namespace QXScript
