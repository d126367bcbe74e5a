#pragma once
// MovementAgentActorState: holds where the actor should face (its face
// target), which gameplay code sets through IMovementSetState and reads
// through IMovementQueryState, and proposes the facing and the turn
// parameters to the planner stage. While the actor stands it holds its
// heading until the target strays beyond the tolerance, then turns until it
// is within a degree. A read-write lock guards the target, the mode and the
// turn parameters: planning reads, SetState writes.

#include <cstdint>

#include "QXCore/QXReadWriteLock.h"
#include "QXPathfinding/IMovementQueryState.h"
#include "QXPathfinding/IMovementSetState.h"
#include "QXPathfinding/MovementFaceTarget.h"
#include "QXPathfinding/MovementParameters.h"
#include "QXPathfinding/MovementPlannerAgent.h"
#include "QXSystem/QXTSmartPointer.h"

class MovementAgentActorState : public MovementPlannerAgent, public IMovementSetState, public IMovementQueryState {
 public:
  static constexpr int8_t kSaveType = 10;
  enum FacingMode : uint32_t { kTurning = 0, kHolding = 1, kDisabled = 2 };
  // Streams of a later dynamic version store the angular acceleration too.
  static constexpr uint32_t kLastVersionWithoutAcceleration = 26;

  static const QXFixedString& GetClassName();

  MovementAgentActorState();
  ~MovementAgentActorState() override;

  // MovementAgent.
  QXFixedString GetName() const override { return GetClassName(); }
  int8_t GetSaveType() const override { return kSaveType; }
  void RegisterInterfaces(IMovementInterfaceRegistry& registry) override;
  void UnregisterInterfaces() override;
  void Initialize() override;
  // A u32 always-face flag, then a byte: 0 disables the facing for good.
  void LoadSettings(QXPathingStreamRead& stream) override;
  // Face target, turn rates, mode and always-face flag.
  void Save(QXPathingStreamWrite& stream) override;
  void Load(QXPathingStreamRead& stream) override;

  // Planner stage.
  void Plan(const uint32_t* updateValue, MovementPlan& plan) override;
  void PlanDirect(const uint32_t*, uint8_t*) override {}

  // IMovementSetState.
  void SetState(const MovementFaceTarget& target, float maxRotationSpeed, float angularAcceleration) override;
  void SetStateDefault(const MovementFaceTarget& target) override { SetState(target, 1.0f, 1.0f); }

  // IMovementQueryState.
  const MovementFaceTarget* GetFaceTarget() const override;
  bool ShouldFaceMovementDirection() const override;

  // For tests and the owner's display.
  uint32_t GetFacingMode() const { return m_facingMode; }
  uint32_t GetAlwaysFaceTarget() const { return m_alwaysFaceTarget; }
  const MovementParameters* GetTurnParameters() const { return m_turnParameters.Get(); }

 private:
  void SetTurnRates(float maxRotationSpeed, float angularAcceleration);

  MovementFaceTarget m_faceTarget;
  uint32_t m_ownerID = 0;
  IMovementInterfaceRegistry* m_registry = nullptr;
  // Planning under the read lock moves between turning and holding.
  mutable uint32_t m_facingMode = kHolding;
  QXTSmartPointer<MovementParameters> m_turnParameters;
  mutable QXReadWriteLock m_lock;
  uint32_t m_alwaysFaceTarget = 0;
};
