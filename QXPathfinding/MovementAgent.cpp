/*
 * Supplies the do-nothing defaults of an agent, so a derived agent overrides just the steps it
 * needs, and holds the shared factory manager and save type table. A new agent starts with the
 * null movement state, so m_movementState can be used before an owner sets one.
 */
#include "QXPathfinding/MovementAgent.h"

#include "QXCore/QXAssert.h"
#include "QXPathfinding/MovementSaveTypeTable.h"
#include "QXPathfinding/NullMovementState.h"

namespace {

MovementSaveTypeTable<32>& AgentSaveTypes() {
  // Built on first use, so static initialisers in other source files can register save types
  // whatever order they run in.
  static MovementSaveTypeTable<32> table;
  return table;
}

}  // namespace

MovementAgent::MovementAgent() : m_movementState(NullMovementState::GetInstance()) {}

MovementAgent::~MovementAgent() {
  // The count must have dropped to zero by now; an agent deleted directly while a smart pointer
  // holds it is reported here.
  if (GetRefCount() != 0) ReportAssertionFailure("QXSystem\\QXTSmartPointer", 429, "Bad refcount");
}

void MovementAgent::RegisterInterfaces(IMovementInterfaceRegistry&) {}

IMovementDebugGeometry* MovementAgent::GetDebugGeometryInterface() { return nullptr; }

void MovementAgent::Initialize() {}

void MovementAgent::LoadSettings(QXPathingStreamRead&) {}

void MovementAgent::Activate() {}

void MovementAgent::Deactivate() {}

void MovementAgent::UnregisterInterfaces() {}

void MovementAgent::Save(QXPathingStreamWrite&) {}

void MovementAgent::Load(QXPathingStreamRead&) {}

MovementAgent::FactoryManager& MovementAgent::GetFactoryManager() {
  static FactoryManager manager;
  return manager;
}

void MovementAgent::RegisterSaveType(int8_t saveType, const QXFixedString& name) {
  if (saveType >= kSaveTypeLimit) {
    ReportAssertionFailure("QXPathfinding\\MovementAgent", 107, "Invalid movement agent save type registered");
  }
  // Must run before Insert, after which the type would be found every time.
  if (AgentSaveTypes().Contains(saveType)) {
    ReportAssertionFailure("QXPathfinding\\MovementAgent", 110, "Movement agent save type already registered");
  }
  AgentSaveTypes().Insert(saveType, name);
}

QXFixedString MovementAgent::GetSaveTypeName(int8_t saveType) { return AgentSaveTypes().GetName(saveType); }

bool MovementAgent::UnregisterSaveType(int8_t saveType) { return AgentSaveTypes().Remove(saveType); }
