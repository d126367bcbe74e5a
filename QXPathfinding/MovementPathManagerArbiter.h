#pragma once
// MovementPathManagerArbiter: the arbiter that owns an actor's current
// pathing request and the path built for it. It submits the goal to the
// background path manager, polls for the result once per update, hands the
// path to the path-manager-stage agents (the path follower, the actor
// avoider), runs the action they ask for (stop, reset planning, repath,
// give up) and tells the controller of the request's life through movement
// messages. One re-entrant read-write lock guards it: changes write,
// queries read (from any thread).

#include <cstdint>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QXCore/QXReadWriteLock.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/IMovementDebugGeometry.h"
#include "QXPathfinding/IMovementQueryPathingState.h"
#include "QXPathfinding/IMovementSetGoal.h"
#include "QXPathfinding/MovementArbiter.h"
#include "QXPathfinding/QXPathManagerMailbox.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXPathingSolution.h"

class IMovementPathManagerStage;
class PathManagerDataTracker;
struct PathManagerActionRecord;

class MovementPathManagerArbiter : public MovementArbiter,
                                   public IMovementSetGoal,
                                   public IMovementQueryPathingState,
                                   public IMovementDebugGeometry {
 public:
  static constexpr int8_t kSaveType = 1;
  // Request search flags.
  static constexpr uint32_t kStaticPath = 0x100;
  static constexpr uint32_t kStartNotAnnounced = 0x200;
  // Agent actions, the highest of an update wins.
  enum Action : uint32_t { kNoAction = 0, kStopIfArrived = 1, kResetPlanning = 2, kRepath = 3, kGiveUp = 4 };

  static const QXFixedString& GetClassName();

  MovementPathManagerArbiter();
  ~MovementPathManagerArbiter() override;

  // MovementArbiter.
  QXFixedString GetStageName() const override;
  QXFixedString GetName() const override { return GetClassName(); }
  int8_t GetSaveType() const override { return kSaveType; }
  void RegisterInterfaces(IMovementInterfaceRegistry& registry) override;
  void UnregisterInterfaces() override;
  IMovementDebugGeometry* GetDebugGeometryInterface() override { return this; }
  void Initialize() override;
  void Update(MovementUpdateData& data) override;
  void UpdateDirect(MovementDirectUpdateData& data) override;
  // State, request, path.
  void Save(QXPathingStreamWrite& stream) override;
  // A state outside 0-3 is reported and loads as idle; a build under way is
  // submitted again.
  void Load(QXPathingStreamRead& stream) override;
  bool AddAgent(MovementAgent* agent) override;
  bool RemoveAgent(MovementAgent* agent) override;
  void ClearAgents() override;

  // IMovementSetGoal.
  bool SetGoal(const QXTSmartPointer<QXPathingRequest>& request) override;
  void SetGoalWithPath(const QXTSmartPointer<QXPathingSolution>& path,
                       const QXTSmartPointer<QXPathingRequest>& request) override;
  void ClearGoal() override;
  // Changes nothing while idle or complete.
  void Repath() override;

  // IMovementQueryPathingState.
  bool GetRequest(QXTSmartPointer<QXPathingRequest>& out) const override;
  bool GetPath(QXTSmartPointer<QXPathingSolution>& out) const override;
  uint8_t DidRequestComplete(const QXTSmartPointer<QXPathingRequest>* request) const override;
  uint8_t DidRequestFail(const QXTSmartPointer<QXPathingRequest>* request) const override;
  bool IsRequestProcessing(const QXTSmartPointer<QXPathingRequest>* request) const override;
  bool IsRequestBuilding(const QXTSmartPointer<QXPathingRequest>* request) const override;
  uint32_t GetState() const override;
  int32_t GetRequestState(const QXTSmartPointer<QXPathingRequest>* request) const override;
  bool HasFailed() const override;
  bool IsComplete() const override;
  bool IsProcessing() const override;
  bool IsFollowingPath() const override;
  bool IsBuilding() const override;

  // IMovementDebugGeometry.
  void CreateDebugGeometry() override;
  void ClearDebugGeometry() override;

  // For tests and the owner's display.
  const QXTSmartPointer<QXPathManagerMailbox>& GetTicket() const { return m_ticket; }
  NiNode* GetDebugNode() const { return m_debugNode; }
  uint32_t GetAgentCount() const { return m_agents.GetSize(); }

 private:
  void Step(MovementUpdateData* data);
  // Reports a broken invariant of the state; whether the state is known.
  bool CheckState() const;
  bool IsCurrent(const QXTSmartPointer<QXPathingRequest>* request, const char* nullMessage, int line) const;
  void NewTicket() { m_ticket = new QXPathManagerMailbox; }
  bool Submit();
  void RestartFromCurrentPosition(bool announceAlways);
  void SetCurrentPath(const QXTSmartPointer<QXPathingSolution>& path);
  void CompletePath();
  void ResetPath();
  void RunAction(uint32_t action, bool& handled);
  void SendMessage(MovementMessage* message);
  void SendSetStaticPath(bool staticPath);
  bool IsStaticRequest() const { return m_request && (m_request->m_searchFlags & kStaticPath) != 0; }
  void CreatePathAndRequestDebugGeometry();
  void ReleaseDebugNode();
  IMovementPathManagerStage* StageOf(MovementAgent* agent) const;
  int32_t FindAgent(const IMovementPathManagerStage* stage) const;
  IMovementInterface* Query(const char* name) const;

  QXTArray<IMovementPathManagerStage*> m_agents;
  IMovementInterfaceRegistry* m_registry = nullptr;
  uint32_t m_state = kIdle;
  QXTSmartPointer<QXPathingRequest> m_request;
  QXTSmartPointer<QXPathingSolution> m_path;
  QXTSmartPointer<QXPathManagerMailbox> m_ticket;
  mutable QXReadWriteLock m_lock;
  uint32_t m_ownerID = 0;
  NiPointer<NiNode> m_debugNode;
  PathManagerDataTracker* m_dataTracker;
};
