#pragma once
// MovementAgentPathFollowerStandard: walks an actor along the path the path
// manager hands it. Every planner update it finds where on the path the
// actor is and runs its state machine over the four follower states (play
// an idle, turn, follow to a parameter, hold a direction), choosing idles
// for the start and end through the owner's idle selection, running the
// actions of path nodes (doors) as it reaches them and slowing the actor
// before stops in the handler stage. Other agents ask it about the path.
// One lock guards the follow state: updates and path changes write, the
// queries read (from any thread).

#include <cstdint>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QXCore/QXMathConstants.h"
#include "QXCore/QXReadWriteLock.h"
#include "QXPathfinding/IMovementDebugGeometry.h"
#include "QXPathfinding/IMovementHandlerStage.h"
#include "QXPathfinding/IMovementIdleListener.h"
#include "QXPathfinding/IMovementPathManagerStage.h"
#include "QXPathfinding/IMovementPlannerStage.h"
#include "QXPathfinding/IMovementQueryPathFollowing.h"
#include "QXPathfinding/IMovementSetPathFollowing.h"
#include "QXPathfinding/MovementAgent.h"
#include "QXPathfinding/MovementEndIdle.h"
#include "QXPathfinding/MovementFaceTarget.h"
#include "QXPathfinding/PathFollowerConditionReachEnd.h"
#include "QXPathfinding/PathFollowerConditionReachParameter.h"
#include "QXPathfinding/PathFollowerConditionStopped.h"
#include "QXPathfinding/PathFollowerConditionTable.h"
#include "QXPathfinding/PathFollowerStateFollowToParameter.h"
#include "QXPathfinding/PathFollowerStateHoldDirection.h"
#include "QXPathfinding/PathFollowerStatePlayIdle.h"
#include "QXPathfinding/PathFollowerStateTurnToAngle.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXPathingSolution.h"

class QXNavmeshInfo;

class MovementAgentPathFollowerStandard : public MovementAgent,
                                          public IMovementPlannerStage,
                                          public IMovementPathManagerStage,
                                          public IMovementQueryPathFollowing,
                                          public IMovementSetPathFollowing,
                                          public IMovementDebugGeometry,
                                          public IMovementIdleListener,
                                          public IMovementHandlerStage {
 public:
  static constexpr int8_t kSaveType = 13;
  // Radius of an end at a path node rather than the goal.
  static constexpr float kNodeEndRadius = 10.0f;

  enum State : uint32_t {
    kIdle = 0,
    kNewPath = 1,
    kPlayingStartIdle = 2,
    kTurningToPath = 3,
    kFollowingPath = 4,
    kUnused = 5,
    kPlayingEndIdle = 6,
    kTurningToEndFacing = 7,
    kSettling = 8,
    kComplete = 9,
    kHoldingEndSpeed = 10,
    kSectionDone = 11,
    kPathEndReached = 12,
    kFollowingToStop = 13,
    kWaitingForStartIdle = 14,
    kWaitingForEndIdle = 15,
  };

  static const QXFixedString& GetClassName();

  MovementAgentPathFollowerStandard();
  ~MovementAgentPathFollowerStandard() override;

  // MovementAgent.
  QXFixedString GetName() const override { return GetClassName(); }
  int8_t GetSaveType() const override { return kSaveType; }
  IMovementInterface* QueryStageInterface(const QXFixedString& stageName) override;
  void RegisterInterfaces(IMovementInterfaceRegistry& registry) override;
  void UnregisterInterfaces() override;
  IMovementDebugGeometry* GetDebugGeometryInterface() override { return this; }
  void Initialize() override;
  // The last movement angles from the actor; one 32-bit idle hold from the stream.
  void LoadSettings(QXPathingStreamRead& stream) override;
  void Save(QXPathingStreamWrite& stream) override;
  void Load(QXPathingStreamRead& stream) override;

  // Path manager stage.
  void SetNewPath(const QXTSmartPointer<QXPathingRequest>& request,
                  const QXTSmartPointer<QXPathingSolution>& path) override;
  // 3 while following and too far from the path, else 0.
  void ComputeAction(MovementUpdateData& data, PathManagerActionRecord& action) override;
  // A goal the actor cannot reach by turning drops the request's start heading.
  void SetNewRequest(const QXTSmartPointer<QXPathingRequest>& request) override;
  void PathComplete(const QXTSmartPointer<QXPathingRequest>&) override {}
  void ClearPath() override;

  // Planner stage.
  void Plan(const uint32_t* updateValue, MovementPlan& plan) override;
  void PlanDirect(const uint32_t*, uint8_t*) override {}

  // Handler stage: limits the speed before stops and bends.
  void Handle(HandleData* data) override;
  void HandleDirect(HandleDirectData*) override {}

  // Stopping.
  uint32_t StopPathFollowing(bool onlyIfArrived) override;

  // Queries.
  bool IsFinished() const override;
  bool IsComplete() const override;
  bool IsActive() const override;
  bool IsMovingOnPath() const override;
  bool GetPathEndPoint(NiPoint3& point, float& radius) const override;
  bool GetDistanceToEnd(float& distance) const override;
  bool GetEndTurnTarget(NiPoint3& angles) const override;
  bool HasEndFacing() const override;
  bool GetPointAhead(float time, NiPoint3& point) const override;
  bool GetPointAheadWithTangent(float time, NiPoint3& point, NiPoint3& tangent) const override;
  bool GetSlowdownSpeed(float rotationSpeed, float angularAcceleration, float deceleration, float maxRotationSpeed,
                        float& speed) const override;
  bool GetPointAtDistanceWithTangent(float distance, NiPoint3& point, NiPoint3& tangent) const override;
  bool GetPointAtDistance(float distance, NiPoint3& point) const override;
  bool GetDirectionToPath(const NiPoint3& position, float& parameter, NiPoint3& point,
                          NiPoint3& direction) const override;
  bool GetDistanceToParameter(float parameter, float& distance) const override;
  bool GetDistanceToRadius(float& distance) const override;
  bool GetRadiusPoint(NiPoint3& point, float& distance) const override;
  bool GetNextAction(float& nodeIndex, QXTSmartPointer<MovementMessage>& action) const override;
  bool VisitNodesAhead(INodeVisitor& visitor) const override;
  bool GetDirectionAlongPath(NiPoint3& direction) const override;

  // Debug geometry.
  void CreateDebugGeometry() override;
  void ClearDebugGeometry() override;

  // The idle listener, counted with the agent.
  void OnIdleDone(const QXFixedString& eventName) override;
  void IncRefCount() override;
  void DecRefCount() override;

  // Whether the chosen end idle may play now: not while held, nor before the
  // actor stops when it must; without an idle (reported) false.
  bool ReadyToPlayEndIdle() const;

  // For tests and the owner's display.
  uint32_t GetState() const;
  float GetCurrentParameter() const;
  const QXTSmartPointer<QXPathingRequest>& GetRequest() const { return m_request; }
  const QXTSmartPointer<QXPathingSolution>& GetPath() const { return m_path; }
  NiNode* GetPathDebugGeometry() const { return m_pathDebugGeometry; }

  // The table the states refer to their conditions through.
  class Conditions : public PathFollowerConditionTable {
   public:
    explicit Conditions(const MovementAgentPathFollowerStandard& follower) : m_follower(follower) {}
    int32_t IndexOf(const PathFollowerCondition* condition) const override;
    PathFollowerCondition* At(int32_t index) const override;

   private:
    const MovementAgentPathFollowerStandard& m_follower;
  };

  PathFollowerStatePlayIdle m_playIdle;
  PathFollowerStateTurnToAngle m_turnToAngle;
  PathFollowerStateFollowToParameter m_followToParameter;
  PathFollowerStateHoldDirection m_holdDirection;
  PathFollowerConditionReachParameter m_reachParameter;
  PathFollowerConditionReachEnd m_reachEnd;
  PathFollowerConditionStopped m_stopped;
  NiPoint3 m_lastMoveAngles{0.0f, 0.0f, 0.0f};
  NiPoint3 m_closestPoint;
  float m_currentParameter;
  uint32_t m_ownerID = 0;
  IMovementInterfaceRegistry* m_registry = nullptr;
  mutable QXReadWriteLock m_lock;
  uint32_t m_state = kIdle;
  QXTSmartPointer<QXPathingRequest> m_request;
  QXTSmartPointer<QXPathingSolution> m_path;
  QXTSmartPointer<MovementEndIdle> m_endIdle;
  NiPointer<NiNode> m_pathDebugGeometry;
  NiPointer<NiNode> m_requestDebugGeometry;
  PathFollowerState* m_currentState = nullptr;
  float m_pointOnRadiusParameter = 0.0f;
  float m_stopParameter;
  float m_stopSpeed = 0.0f;
  int32_t m_nextActionNode = -1;
  // Entered Complete at the end of a path that reaches the goal.
  bool m_reachedGoal = false;
  uint32_t m_idleHold = 0;

 private:
  static constexpr const char* kSource = "QXPathfinding\\MovementAgentPathFollowerStandard";
  static constexpr float kDegrees = QXMath::kDegreesToRadians;

  // Acts on the state after its follower state finished; false ends the update.
  bool Transition(PathFollowerUpdateContext& context);
  // Sets the state and its follower state, starting that as the state wants.
  void Enter(uint32_t state, PathFollowerUpdateContext* context);
  void EnterHalfwayFollow(PathFollowerUpdateContext& context);
  void EnterFollowToStop(PathFollowerUpdateContext& context, bool toEnd);
  // Where the state machine goes once the end radius is reached with an end facing.
  void EnterEndFacingOrIdle(PathFollowerUpdateContext& context);
  static PathFollowerState* StateObjectFor(MovementAgentPathFollowerStandard& follower, uint32_t state);

  bool IsFollowing() const;
  float GetEndSpeed() const;
  float ToSpeed(float normalized) const;
  float GetRequestSpeed() const;
  bool ActionNodeBeforeLast() const;
  void AdvanceNextActionNode();
  void ComputeStopSpeed(PathFollowerUpdateContext& context);
  void RunNodeAction(PathFollowerUpdateContext& context, uint32_t nodeIndex);
  void ComputePointOnRadiusParameter();
  bool BuildEndFacing(MovementFaceTarget& out) const;
  bool NeedsEndFacing() const;
  bool ShouldTurnFirst(PathFollowerUpdateContext& context) const;
  bool SelectIdleInPlace();
  bool SelectStartIdle();
  bool PickEndIdle(PathFollowerUpdateContext& context);
  void CancelPendingIdle();
  void DropPath();
  // The actor's distance to its closest path point as the movement mode measures it.
  float DistanceFromPath() const;
  bool CanReachGoal(const QXPathingRequest& request) const;
  // The reach check's navmesh connection test: the same navmesh, or one the
  // first's info links to.
  static bool AreNavmeshesConnected(const QXNavmeshInfo& from, const QXNavmeshInfo& to);

  void CreatePathAndRequestDebugGeometry();
  void ReleasePathDebugGeometry();
  MovementIdleListenerPointer GetListener() { return MovementIdleListenerPointer(this); }
};
