/*
 * Supplies the neutral behaviour a concrete arbiter inherits: the lifecycle, settings and save
 * hooks do nothing, and agents are refused, until a derived class overrides them. Beside that it
 * keeps two process-wide tables, the factory manager and the save type names, which arbiters of
 * all kinds share. Both are created on first use, so registration may run during static
 * initialisation.
 */
#include "QXPathfinding/MovementArbiter.h"

#include "QXCore/QXAssert.h"
#include "QXPathfinding/MovementSaveTypeTable.h"
#include "QXPathfinding/NullMovementState.h"

namespace {

MovementSaveTypeTable<8>& ArbiterSaveTypes() {
  static MovementSaveTypeTable<8> table;
  return table;
}

}  // namespace

// Starting on the shared null state gives GetMovementState an object to return before an owner
// calls SetMovementState. The pointer is plain, so the arbiter does not keep its state alive.
MovementArbiter::MovementArbiter() : m_movementState(NullMovementState::GetInstance()) {}

MovementArbiter::~MovementArbiter() {
  if (GetRefCount() != 0) ReportAssertionFailure("QXSystem\\QXTSmartPointer", 429, "Bad refcount");
}

void MovementArbiter::RegisterInterfaces(IMovementInterfaceRegistry&) {}

IMovementDebugGeometry* MovementArbiter::GetDebugGeometryInterface() { return nullptr; }

void MovementArbiter::Initialize() {}

void MovementArbiter::LoadSettings(QXPathingStreamRead&) {}

void MovementArbiter::Activate() {}

void MovementArbiter::Deactivate() {}

void MovementArbiter::UnregisterInterfaces() {}

void MovementArbiter::Save(QXPathingStreamWrite&) {}

void MovementArbiter::Load(QXPathingStreamRead&) {}

bool MovementArbiter::AddAgent(MovementAgent*) { return false; }

bool MovementArbiter::RemoveAgent(MovementAgent*) { return false; }

void MovementArbiter::ClearAgents() {}

MovementArbiter::FactoryManager& MovementArbiter::GetFactoryManager() {
  static FactoryManager manager;
  return manager;
}

void MovementArbiter::RegisterSaveType(int8_t saveType, const QXFixedString& name) {
  if (saveType > kLastSaveType) {
    ReportAssertionFailure("QXPathfinding\\MovementArbiter", 130, "Invalid movement arbiter save type registered");
  }
  // Must come before the insert, after which the type would be found every time.
  if (ArbiterSaveTypes().Contains(saveType)) {
    ReportAssertionFailure("QXPathfinding\\MovementArbiter", 133, "Movement arbiter save type already registered");
  }
  ArbiterSaveTypes().Insert(saveType, name);
}

QXFixedString MovementArbiter::GetSaveTypeName(int8_t saveType) { return ArbiterSaveTypes().GetName(saveType); }

bool MovementArbiter::UnregisterSaveType(int8_t saveType) { return ArbiterSaveTypes().Remove(saveType); }
