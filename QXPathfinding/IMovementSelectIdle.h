#pragma once
// IMovementSelectIdle: the owner's idle selection ("IMovementSelectIdle"):
// picks an idle for a described situation through the caller's filter.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/IMovementInterface.h"
#include "QXPathfinding/IMovementIdleListener.h"
#include "QXPathfinding/MovementIdleInfo.h"

struct MovementIdlePlacement;

class IMovementSelectIdle : public IMovementInterface {
 public:
  // The situation an idle is chosen for, in the actor's frame.
  struct Context {
    uint32_t standing = 0;
    NiPoint3 startVelocity{0.0f, 0.0f, 0.0f};
    NiPoint3 startAngularVelocity{0.0f, 0.0f, 0.0f};
    NiPoint3 displacement{0.0f, 0.0f, 0.0f};
    NiPoint3 rotation{0.0f, 0.0f, 0.0f};
    NiPoint3 endVelocity{0.0f, 0.0f, 0.0f};
    NiPoint3 endAngularVelocity{0.0f, 0.0f, 0.0f};
  };
  class IIdleFilter {
   public:
    virtual ~IIdleFilter() = default;
    // The index of the chosen candidate, -1 for none.
    virtual int32_t ChooseIdle(const QXTArray<MovementIdleInfo>& candidates) = 0;
  };

  virtual bool SelectIdle(const Context& context, IIdleFilter& filter, MovementIdleInfo& out) = 0;
  virtual bool GetIdleRotation(const MovementIdleInfo& idle, NiPoint3& angles) = 0;
  // Plays the idle of this event name where placement says; listener hears when it ends.
  virtual void PlayIdle(const QXFixedString& eventName, const MovementIdlePlacement& placement,
                        const MovementIdleListenerPointer& listener) = 0;
  virtual void CancelIdle() = 0;
};
