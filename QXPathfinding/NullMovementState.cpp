/*
 * Gives callers a movement state they can call through when no real one has been set, so they need
 * no null test. Each override hands its own number to ReportNullState and then gives a fixed
 * answer. The class adds no fields, so the answers do not depend on earlier calls.
 */
#include "QXPathfinding/NullMovementState.h"

#include "QXCore/QXAssert.h"
#include "QXPathfinding/QXPathingLocation.h"

namespace {

// The message is the same for all callers; the number passed in is what tells which method was
// called.
void ReportNullState(int line) {
  ReportAssertionFailure("QXPathfinding\\IMovementState", line, "Movement Controller is using NULL Movement State");
}

}  // namespace

NullMovementState* NullMovementState::GetInstance() {
  // Built on the first call and kept in static storage, so callers must not delete the pointer
  // they get.
  static NullMovementState state;
  return &state;
}

uint32_t NullMovementState::GetOwnerID() const {
  ReportNullState(381);
  return 0;
}

void NullMovementState::GetLocation(QXPathingLocation& out) const {
  ReportNullState(389);
  // Overwrites whatever the caller had in out, so no stale location survives the call.
  out = QXPathingLocation();
}

NiPoint3& NullMovementState::GetPosition(NiPoint3& out) const {
  ReportNullState(396);
  out = {0.0f, 0.0f, 0.0f};
  return out;
}

NiPoint3& NullMovementState::GetAngles(NiPoint3& out) const {
  ReportNullState(404);
  out = {0.0f, 0.0f, 0.0f};
  return out;
}

float NullMovementState::GetSpeed() const {
  ReportNullState(412);
  // Zero is below PathFollowerConditionStopped::kStoppedSpeed, so the follower's conditions take
  // this state for a stopped actor.
  return 0.0f;
}

float NullMovementState::GetRotationSpeed() const {
  ReportNullState(420);
  return 0.0f;
}

void NullMovementState::GetMovementAngles(NiPoint3& out) const {
  ReportNullState(428);
  out = {0.0f, 0.0f, 0.0f};
}

bool NullMovementState::GetMovementSpeedData(MovementSpeedRecord&) const {
  ReportNullState(436);
  // The record is not written, so the caller must look at the answer before reading it.
  return false;
}

float NullMovementState::GetRadius() const {
  ReportNullState(444);
  // A zero radius makes the reach in ComputeFollowDirection zero, a case handled there without
  // dividing.
  return 0.0f;
}

float NullMovementState::GetWidth() const {
  ReportNullState(452);
  return 0.0f;
}

float NullMovementState::GetLength() const {
  ReportNullState(460);
  return 0.0f;
}

float NullMovementState::GetSpareValue() const {
  ReportNullState(468);
  return 0.0f;
}

float NullMovementState::GetAimHeight() const {
  ReportNullState(476);
  return 0.0f;
}

bool NullMovementState::GetDefaultMovementParameters(QXTSmartPointer<MovementParameters>&) const {
  ReportNullState(485);
  // The caller's pointer keeps what it held; only the false answer says that nothing was supplied.
  return false;
}

MovementParameters* NullMovementState::GetMovementParameters() const {
  ReportNullState(493);
  return MovementParameters::GetShared();
}

bool NullMovementState::SetSpareFlag(uint32_t) {
  ReportNullState(503);
  return false;
}

uint32_t NullMovementState::GetMovementMode() const {
  ReportNullState(510);
  return 0;
}

bool NullMovementState::IsAvoidanceEnabled() const {
  ReportNullState(517);
  return false;
}
