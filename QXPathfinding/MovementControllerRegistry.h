#pragma once
// MovementControllerRegistry: the movement code's registry of the actors'
// movement controllers, as the path search sees it. An explicit singleton
// that exists only once the movement code makes one.

#include <cstdint>

#include "QXCore/QXTSingleton.h"

class IMovementState;

class MovementControllerRegistry : public QXTSingletonExplicit<MovementControllerRegistry> {
 public:
  class IController {
   public:
    virtual ~IController() = default;
    // Whether the controller queues its path for the debug display.
    virtual void SetDebugDisplay(bool on) = 0;
  };
  class IVisitor {
   public:
    virtual ~IVisitor() = default;
    // True to go on to the next controller.
    virtual bool Visit(IController& controller) = 0;
  };

  MovementControllerRegistry() = default;
  virtual ~MovementControllerRegistry() = default;

  // The controller of one actor, when it has one.
  virtual void VisitController(uint32_t actorID, IVisitor& visitor) = 0;
  virtual void VisitAllControllers(IVisitor& visitor) = 0;
  // The movement state of the actor's controller, null without one.
  virtual IMovementState* GetMovementState(uint32_t actorID) = 0;
};
