#pragma once
// MovementAgentActorAvoider: keeps an actor from walking into other actors.
// Each update it asks the actor avoidance manager for the actors near it
// and keeps one record per actor, deciding which must be avoided. In the
// path manager stage it asks for a new path round an avoided actor, gives
// the path up when blocked too long, and puts avoid nodes on a request
// about to be built; in the planner stage it hands the nearby actors to the
// planner as moving obstacles. Runs inside its controller's update; no lock.

#include <cstdint>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/ActorAvoidanceToken.h"
#include "QXPathfinding/AvoidedActor.h"
#include "QXPathfinding/IMovementDebugGeometry.h"
#include "QXPathfinding/IMovementPathManagerStage.h"
#include "QXPathfinding/IMovementPlannerStage.h"
#include "QXPathfinding/IMovementQueryActorAvoidance.h"
#include "QXPathfinding/MovementAgent.h"
#include "QXPathfinding/QXPathingRequest.h"

class MovementAgentActorAvoider : public MovementAgent,
                                  public IMovementPlannerStage,
                                  public IMovementPathManagerStage,
                                  public IMovementQueryActorAvoidance,
                                  public IMovementDebugGeometry {
 public:
  static constexpr int8_t kSaveType = 11;
  // The most actors one scan asks for.
  static constexpr uint32_t kMaxScanned = 32;

  static const QXFixedString& GetClassName();

  ~MovementAgentActorAvoider() override;

  // MovementAgent.
  QXFixedString GetName() const override { return GetClassName(); }
  int8_t GetSaveType() const override { return kSaveType; }
  IMovementInterface* QueryStageInterface(const QXFixedString& stageName) override;
  void RegisterInterfaces(IMovementInterfaceRegistry& registry) override;
  void UnregisterInterfaces() override;
  IMovementDebugGeometry* GetDebugGeometryInterface() override { return this; }
  void Initialize() override;
  // A u32: non-zero ignores other actors in the path manager stage.
  void LoadSettings(QXPathingStreamRead& stream) override;
  // The request, the records, the own token and the ignore flag. A record
  // count the bytes left cannot hold is reported and nothing more is read.
  void Save(QXPathingStreamWrite& stream) override;
  void Load(QXPathingStreamRead& stream) override;

  // Planner stage.
  void Plan(const uint32_t* updateValue, MovementPlan& plan) override;
  void PlanDirect(const uint32_t*, uint8_t*) override {}

  // Path manager stage.
  void SetNewPath(const QXTSmartPointer<QXPathingRequest>& request,
                  const QXTSmartPointer<QXPathingSolution>& path) override;
  // 3 to build round an avoided actor, 4 to give up when blocked too long.
  void ComputeAction(MovementUpdateData& data, PathManagerActionRecord& action) override;
  // Puts an avoid node on request for every standing actor it may avoid.
  void SetNewRequest(const QXTSmartPointer<QXPathingRequest>& request) override;
  void PathComplete(const QXTSmartPointer<QXPathingRequest>& request) override;
  void ClearPath() override;

  // IMovementQueryActorAvoidance.
  bool IsActorNear(float extraDistance) const override;
  bool AddMovingObstacles(QXTArray<MovementMovingCircle>& obstacles) const override;

  // IMovementDebugGeometry.
  void CreateDebugGeometry() override;
  void ClearDebugGeometry() override;

  // Asks for the actors near the actor and renews the records; timeStep
  // ages the records kept.
  void ComputePushVectors(float timeStep);

  // For tests and the owner's display.
  const QXTArray<AvoidedActor>& GetAvoidedActors() const { return m_avoided; }
  const QXTSmartPointer<QXPathingRequest>& GetRequest() const { return m_request; }
  const ActorAvoidanceToken& GetToken() const { return m_token; }
  uint32_t GetIgnoreActors() const { return m_ignoreActors; }
  NiNode* GetDebugNode() const { return m_debugNode; }

 private:
  bool ShouldAvoid(const AvoidedActor& actor) const;
  bool IsFilteredOut() const;
  float RequestSpeed(const QXPathingRequest* request, float fallback) const;
  IMovementInterface* Query(const char* name) const;
  void ReleaseDebugNode();

  uint32_t m_ownerID = 0;
  IMovementInterfaceRegistry* m_registry = nullptr;
  QXTSmartPointer<QXPathingRequest> m_request;
  QXTArray<AvoidedActor> m_avoided;
  ActorAvoidanceToken m_token;
  uint32_t m_ignoreActors = 0;
  NiPointer<NiNode> m_debugNode;
};
