#pragma once
// MovementMessageActivateDoor: the message of a door node: the door to open.
// It acts on the path follower too: the actor slows before the door by its
// auto-load fade distance, announces itself to the door, and opens it on
// reaching the node.

#include "QXPathfinding/MovementActionHandler.h"
#include "QXPathfinding/MovementMessageDoor.h"

class MovementMessageActivateDoor : public MovementMessageDoor, public MovementActionHandler {
 public:
  explicit MovementMessageActivateDoor(const QXTSmartPointer<QXPathingDoor>& door = QXTSmartPointer<QXPathingDoor>())
      : MovementMessageDoor(door) {}
  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override { return GetClassTypeKey(); }
  MovementActionHandler* GetActionHandler() override { return this; }

  // The half-way target pulled back to the fade distance before the door, never behind the actor.
  bool AdjustHalfwayTarget(PathFollowerUpdateContext& context, float nodeIndex, float& target) override;
  // The request's speed, after telling the owner the actor approaches the door; 0 without a fade distance.
  bool GetStopSpeed(PathFollowerUpdateContext& context, float& speed) override;
  // The actor stays where it is on the path.
  bool GetNewParameter(PathFollowerUpdateContext& context, float& parameter) override;
};
