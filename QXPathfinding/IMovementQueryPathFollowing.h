#pragma once
// IMovementQueryPathFollowing: what the path follower tells about the path it
// follows ("IMovementQueryPathFollowing"). Answers false where a path is
// needed and none is being followed.

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXPathfinding/IMovementInterface.h"
#include "QXSystem/QXTSmartPointer.h"

class MovementMessage;
class QXPathingNode;

class IMovementQueryPathFollowing : public IMovementInterface {
 public:
  // Offered the path nodes ahead; false stops the walk.
  class INodeVisitor {
   public:
    virtual ~INodeVisitor() = default;
    virtual bool VisitNode(const QXPathingNode& node, float nodeIndex, float distance) = 0;
  };

  virtual bool IsFinished() const = 0;
  virtual bool IsComplete() const = 0;
  virtual bool IsActive() const = 0;
  virtual bool IsMovingOnPath() const = 0;
  virtual bool GetPathEndPoint(NiPoint3& point, float& radius) const = 0;
  virtual bool GetDistanceToEnd(float& distance) const = 0;
  virtual bool GetEndTurnTarget(NiPoint3& angles) const = 0;
  virtual bool HasEndFacing() const = 0;
  virtual bool GetPointAhead(float time, NiPoint3& point) const = 0;
  virtual bool GetPointAheadWithTangent(float time, NiPoint3& point, NiPoint3& tangent) const = 0;
  virtual bool GetSlowdownSpeed(float time, float a, float deceleration, float b, float& speed) const = 0;
  virtual bool GetPointAtDistanceWithTangent(float distance, NiPoint3& point, NiPoint3& tangent) const = 0;
  virtual bool GetPointAtDistance(float distance, NiPoint3& point) const = 0;
  // The closest path point to position, its parameter and the path direction there.
  virtual bool GetDirectionToPath(const NiPoint3& position, float& parameter, NiPoint3& point,
                                  NiPoint3& direction) const = 0;
  virtual bool GetDistanceToParameter(float parameter, float& distance) const = 0;
  virtual bool GetDistanceToRadius(float& distance) const = 0;
  virtual bool GetRadiusPoint(NiPoint3& point, float& distance) const = 0;
  virtual bool GetNextAction(float& nodeIndex, QXTSmartPointer<MovementMessage>& action) const = 0;
  virtual bool VisitNodesAhead(INodeVisitor& visitor) const = 0;
  virtual bool GetDirectionAlongPath(NiPoint3& direction) const = 0;
};
