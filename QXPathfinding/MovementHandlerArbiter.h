#pragma once
// MovementHandlerArbiter: the handler stage of an actor's movement update.
// Every handler-stage agent, in the configured order, may adjust the
// planned movement and the update's output before the owner applies them;
// the arbiter keeps what came out and draws it for debugging. Runs on its
// controller's thread; no lock.

#include <cstdint>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/IMovementDebugGeometry.h"
#include "QXPathfinding/MovementArbiter.h"
#include "QXPathfinding/MovementUpdateOutput.h"

class HandlerDataTracker;
class IMovementHandlerStage;

class MovementHandlerArbiter : public MovementArbiter, public IMovementDebugGeometry {
 public:
  static constexpr int8_t kSaveType = 0;
  static const QXFixedString& GetClassName();

  MovementHandlerArbiter();
  ~MovementHandlerArbiter() override;

  // MovementArbiter.
  QXFixedString GetStageName() const override;
  QXFixedString GetName() const override { return GetClassName(); }
  int8_t GetSaveType() const override { return kSaveType; }
  void RegisterInterfaces(IMovementInterfaceRegistry& registry) override { m_registry = &registry; }
  void UnregisterInterfaces() override { m_registry = nullptr; }
  IMovementDebugGeometry* GetDebugGeometryInterface() override { return this; }
  void Initialize() override;
  // The agent order: a u32 count and that many names. A count the bytes
  // left cannot hold is reported and nothing is read.
  void LoadSettings(QXPathingStreamRead& stream) override;
  void Update(MovementUpdateData& data) override;
  void UpdateDirect(MovementDirectUpdateData& data) override;
  bool AddAgent(MovementAgent* agent) override;
  bool RemoveAgent(MovementAgent* agent) override;
  void ClearAgents() override { m_agents.Clear(false); }

  // IMovementDebugGeometry: both take the drawing down (each update draws).
  void CreateDebugGeometry() override { ReleaseDebugNode(); }
  void ClearDebugGeometry() override { ReleaseDebugNode(); }

  // For tests and the owner's display.
  uint32_t GetAgentCount() const { return m_agents.GetSize(); }
  IMovementHandlerStage* GetAgent(uint32_t index) const { return m_agents[index]; }
  const MovementUpdateOutput& GetRecordedOutput() const { return m_recordedOutput; }
  NiNode* GetDebugNode() const { return m_debugNode; }

 private:
  void Draw();
  void ReleaseDebugNode();
  int32_t FindAgent(const IMovementHandlerStage* stage) const;

  float m_plannedSpeed = 0.0f;
  float m_plannedHeading = 0.0f;
  float m_plannedFacing = 0.0f;
  float m_updateValue = 0.0f;
  MovementUpdateOutput m_recordedOutput;
  uint32_t m_ownerID = 0;
  QXTArray<IMovementHandlerStage*> m_agents;
  IMovementInterfaceRegistry* m_registry = nullptr;
  NiPointer<NiNode> m_debugNode;
  HandlerDataTracker* m_plannedTracker;
  HandlerDataTracker* m_outputTracker;
};
