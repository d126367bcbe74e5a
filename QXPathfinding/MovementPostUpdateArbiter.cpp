/*
 * Keeps a snapshot of the applied movement, its time step and the actor's place, and answers
 * queries from it. Update copies the movement the owner applied and UpdateDirect clears it; both
 * then refresh the place through ReadPlace. PredictPosition and Save work on the stored values
 * alone, so they are as fresh as the last update or load.
 */
#include "QXPathfinding/MovementPostUpdateArbiter.h"

#include "QXPathfinding/IMovementInterfaceRegistry.h"
#include "QXPathfinding/IMovementState.h"
#include "QXPathfinding/MovementDirectUpdateData.h"
#include "QXPathfinding/MovementUpdateData.h"
#include "QXPathfinding/MovementUtils.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

namespace {

const QXFixedString& DeltasName() {
  static const QXFixedString name("IMovementQueryDeltas");
  return name;
}

}  // namespace

const QXFixedString& MovementPostUpdateArbiter::GetClassName() {
  static const QXFixedString name("Post Update Arbiter");
  return name;
}

MovementPostUpdateArbiter::~MovementPostUpdateArbiter() { UnregisterInterfaces(); }

void MovementPostUpdateArbiter::RegisterInterfaces(IMovementInterfaceRegistry& registry) {
  m_registry = &registry;
  // With two bases, the IMovementQueryDeltas part can lie at another address than the arbiter, so
  // the cast picks that part.
  registry.RegisterInterface(DeltasName(), static_cast<IMovementQueryDeltas*>(this));
}

void MovementPostUpdateArbiter::UnregisterInterfaces() {
  // Null before registration and after the first call, so the destructor may follow an explicit
  // unregistration.
  if (m_registry == nullptr) return;
  m_registry->UnregisterInterface(DeltasName());
  m_registry = nullptr;
}

void MovementPostUpdateArbiter::LoadSettings(QXPathingStreamRead&) { ReadPlace(); }

void MovementPostUpdateArbiter::ReadPlace() {
  m_movementState->GetPosition(m_position);
  m_movementState->GetAngles(m_angles);
}

void MovementPostUpdateArbiter::Update(MovementUpdateData& data) {
  m_applied = data.applied;
  ReadPlace();
  m_appliedTimeStep = data.appliedTimeStep;
}

void MovementPostUpdateArbiter::UpdateDirect(MovementDirectUpdateData& data) {
  // A cleared movement has speed 0, so PredictPosition then gives the stored position whatever the
  // time step.
  m_applied = MovementUpdateOutput();
  ReadPlace();
  m_appliedTimeStep = data.timeStep;
}

void MovementPostUpdateArbiter::Save(QXPathingStreamWrite& stream) {
  // Load lists the fields in this same order; a change to one needs the other.
  const float values[14] = {m_applied.movementAngles.x, m_applied.movementAngles.y, m_applied.movementAngles.z,
                            m_applied.speed,            m_applied.angularSpeeds.x,  m_applied.angularSpeeds.y,
                            m_applied.angularSpeeds.z,  m_position.x,               m_position.y,
                            m_position.z,               m_angles.x,                 m_angles.y,
                            m_angles.z,                 m_appliedTimeStep};
  for (float value : values) {
    if (!stream.WriteFloat(value)) return;
  }
}

void MovementPostUpdateArbiter::Load(QXPathingStreamRead& stream) {
  float* const fields[14] = {&m_applied.movementAngles.x, &m_applied.movementAngles.y, &m_applied.movementAngles.z,
                             &m_applied.speed,            &m_applied.angularSpeeds.x,  &m_applied.angularSpeeds.y,
                             &m_applied.angularSpeeds.z,  &m_position.x,               &m_position.y,
                             &m_position.z,               &m_angles.x,                 &m_angles.y,
                             &m_angles.z,                 &m_appliedTimeStep};
  for (float* field : fields) {
    // Reading ends at the first failure; the fields after it keep their earlier values.
    if (!stream.ReadFloat(field)) return;
  }
}

void MovementPostUpdateArbiter::PredictPosition(NiPoint3& out) const {
  NiPoint3 forward;
  MovementUtils::GetCombinedForward(m_angles, m_applied.movementAngles, forward);
  // With both sets of angles zero, speed 100 and time step 0.5, this adds 50 along +Y.
  out = m_position + forward * (m_applied.speed * m_appliedTimeStep);
}
