#pragma once
// MovementPlannerArbiter: the planner stage of an actor's movement update.
// It asks every planner-stage agent for its plan, combines the plans with
// three arbitration schemes into one planned movement (translation, facing,
// movement parameters, predicted goal), derives the acceleration and
// rotation limits the handler stage follows, and steers round predicted
// collisions with moving obstacles. Runs on its controller's thread; no lock.

#include <cstdint>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/IMovementDebugGeometry.h"
#include "QXPathfinding/IMovementPlannerSetArbitration.h"
#include "QXPathfinding/MovementArbiter.h"

class IMovementPlannerStage;
class MovementPlanDataTracker;
struct MovementPlannedMovement;

class MovementPlannerArbiter : public MovementArbiter,
                               public IMovementPlannerSetArbitration,
                               public IMovementDebugGeometry {
 public:
  static constexpr int8_t kSaveType = 2;
  static const QXFixedString& GetClassName();

  MovementPlannerArbiter();
  ~MovementPlannerArbiter() override;

  // MovementArbiter.
  QXFixedString GetStageName() const override;
  QXFixedString GetName() const override { return GetClassName(); }
  int8_t GetSaveType() const override { return kSaveType; }
  void RegisterInterfaces(IMovementInterfaceRegistry& registry) override;
  void UnregisterInterfaces() override;
  IMovementDebugGeometry* GetDebugGeometryInterface() override { return this; }
  // The owner, and the movement manager's default schemes.
  void Initialize() override;
  // The stream is not read.
  void LoadSettings(QXPathingStreamRead& stream) override;
  void Update(MovementUpdateData& data) override;
  void UpdateDirect(MovementDirectUpdateData& data) override;
  // One byte: whether planning is initialized.
  void Save(QXPathingStreamWrite& stream) override;
  void Load(QXPathingStreamRead& stream) override;
  bool AddAgent(MovementAgent* agent) override;
  bool RemoveAgent(MovementAgent* agent) override;
  void ClearAgents() override { m_agents.Clear(false); }

  // IMovementPlannerSetArbitration.
  void SetTranslationArbitration(const TranslationScheme& scheme) override;
  void SetAngleArbitration(const AngleScheme& scheme) override;
  void SetMovementDirectionArbitration(const ParameterScheme& scheme) override;
  void ResetPlanning() override { m_initialized = 0; }
  bool IsPlanningInitialized() const override { return m_initialized != 0; }
  float GetBlockedTime() const override { return m_blockedTime; }

  // IMovementDebugGeometry: both take the drawing down.
  void CreateDebugGeometry() override { ReleaseDebugNode(); }
  void ClearDebugGeometry() override { ReleaseDebugNode(); }

  // For tests and the owner's display.
  uint32_t GetAgentCount() const { return m_agents.GetSize(); }
  const QXTArray<NiPoint3>& GetWeightedVelocities() const { return m_weightedVelocities; }
  NiNode* GetDebugNode() const { return m_debugNode; }

 private:
  // Fills the planned movement's rates from parameters.
  void ComputeLimits(MovementPlannedMovement& planned, const MovementParameters* parameters) const;
  // Steers the planned translation round the moving obstacles.
  void AvoidCollisions(MovementPlannedMovement& planned, const MovementVector& steering);
  void DrawWeightedVelocities();
  void ReleaseDebugNode();
  int32_t FindAgent(const IMovementPlannerStage* stage) const;

  float m_blockedTime = 0.0f;
  uint8_t m_initialized = 1;
  uint32_t m_ownerID = 0;
  QXTArray<IMovementPlannerStage*> m_agents;
  TranslationScheme m_translationArbitration;
  AngleScheme m_angleArbitration;
  ParameterScheme m_parameterArbitration;
  IMovementInterfaceRegistry* m_registry = nullptr;
  QXTArray<NiPoint3> m_weightedVelocities;
  NiPointer<NiNode> m_debugNode;
  MovementPlanDataTracker* m_dataTracker;
};
