#pragma once
// MovementPostUpdateArbiter: the last stage of a movement update: keeps the
// movement the owner applied and the actor's place and orientation, and
// predicts the next position from them. It has no agents.

#include "QXPathfinding/IMovementQueryDeltas.h"
#include "QXPathfinding/MovementArbiter.h"
#include "QXPathfinding/MovementUpdateOutput.h"

class MovementPostUpdateArbiter : public MovementArbiter, public IMovementQueryDeltas {
 public:
  static constexpr int8_t kSaveType = 3;
  static const QXFixedString& GetClassName();

  ~MovementPostUpdateArbiter() override;

  QXFixedString GetStageName() const override { return GetClassName(); }
  QXFixedString GetName() const override { return GetClassName(); }
  int8_t GetSaveType() const override { return kSaveType; }
  // Offers its deltas as "IMovementQueryDeltas".
  void RegisterInterfaces(IMovementInterfaceRegistry& registry) override;
  void UnregisterInterfaces() override;
  // Reads the actor's place and orientation; the stream is not read.
  void LoadSettings(QXPathingStreamRead& stream) override;
  void Update(MovementUpdateData& data) override;
  // The owner moved the actor: no applied movement.
  void UpdateDirect(MovementDirectUpdateData& data) override;
  // Fourteen floats in member order.
  void Save(QXPathingStreamWrite& stream) override;
  void Load(QXPathingStreamRead& stream) override;

  float GetAppliedSpeed() const override { return m_applied.speed; }
  const NiPoint3* GetAppliedMovementAngles() const override { return &m_applied.movementAngles; }
  const NiPoint3* GetAppliedAngularSpeeds() const override { return &m_applied.angularSpeeds; }
  // The position moved by the applied movement for the applied time step.
  void PredictPosition(NiPoint3& out) const override;

 private:
  void ReadPlace();

  MovementUpdateOutput m_applied;
  NiPoint3 m_position{0.0f, 0.0f, 0.0f};
  NiPoint3 m_angles{0.0f, 0.0f, 0.0f};
  float m_appliedTimeStep = 0.0f;
  IMovementInterfaceRegistry* m_registry = nullptr;
};
