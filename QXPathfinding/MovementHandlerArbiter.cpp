/*
 * Runs the handler stage over a list of bare stage pointers. LoadSettings puts agents already
 * added into the stored order, so they have to be added first. Update passes the planned movement
 * and the output through them in that order, each agent seeing what earlier ones changed, then
 * keeps a copy of the output and redraws the debug arrows. Initialize and Draw read the movement
 * state, which must be set by then.
 */
#include "QXPathfinding/MovementHandlerArbiter.h"

#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXGeometryConstructor.h"
#include "QXPathfinding/HandlerDataTracker.h"
#include "QXPathfinding/IMovementHandlerStage.h"
#include "QXPathfinding/IMovementState.h"
#include "QXPathfinding/MovementAgent.h"
#include "QXPathfinding/MovementDirectUpdateData.h"
#include "QXPathfinding/MovementUpdateData.h"
#include "QXPathfinding/MovementUtils.h"
#include "QXPathfinding/QXPathingDebugRenderer.h"
#include "QXPathfinding/QXPathingStreamRead.h"

namespace {

constexpr const char* kHandlerSource = "QXPathfinding\\MovementHandlerArbiter";

// The forward axis (0, 1, 0) turned about z by heading, times length.
NiPoint3 HandlerArrow(float heading, float length) {
  NiPoint3 forward;
  MovementUtils::GetForward(NiPoint3(0.0f, 0.0f, heading), forward);
  return forward * length;
}

}  // namespace

const QXFixedString& MovementHandlerArbiter::GetClassName() {
  static const QXFixedString name("Handler Arbiter");
  return name;
}

MovementHandlerArbiter::MovementHandlerArbiter()
    : m_plannedTracker(HandlerDataTracker::GetShared()), m_outputTracker(HandlerDataTracker::GetShared()) {}

MovementHandlerArbiter::~MovementHandlerArbiter() { ReleaseDebugNode(); }

QXFixedString MovementHandlerArbiter::GetStageName() const { return IMovementHandlerStage::GetStageName(); }

// Cached because Draw asks the renderer about this ID on each update.
void MovementHandlerArbiter::Initialize() { m_ownerID = m_movementState->GetOwnerID(); }

int32_t MovementHandlerArbiter::FindAgent(const IMovementHandlerStage* stage) const {
  for (uint32_t i = 0; i < m_agents.GetSize(); ++i) {
    if (m_agents.GetData()[i] == stage) return int32_t(i);
  }
  return -1;
}

// An agent without a handler stage is refused without a report. The list does not own what it
// holds, so an agent has to be removed, or the list cleared, before it is destroyed.
bool MovementHandlerArbiter::AddAgent(MovementAgent* agent) {
  if (agent == nullptr) {
    ReportWarning(WarningCategory::Pathfinding, "MovementHandlerArbiter - Attempting to add a NULL agent");
    return false;
  }
  auto* stage = static_cast<IMovementHandlerStage*>(agent->QueryStageInterface(GetStageName()));
  if (stage == nullptr) return false;
  if (FindAgent(stage) >= 0) {
    ReportAssertionFailure(kHandlerSource, __LINE__, "MovementHandlerArbiter::AddAgent() - Attempting to add the same agent twice");
  }
  m_agents.Add(stage);
  return true;
}

bool MovementHandlerArbiter::RemoveAgent(MovementAgent* agent) {
  if (agent == nullptr) {
    ReportWarning(WarningCategory::Pathfinding, "MovementHandlerArbiter - Attempting to remove a NULL agent");
    return false;
  }
  auto* stage = static_cast<IMovementHandlerStage*>(agent->QueryStageInterface(GetStageName()));
  if (stage == nullptr) return false;
  const int32_t index = FindAgent(stage);
  if (index < 0) {
    ReportAssertionFailure(kHandlerSource, __LINE__,
                           "MovementHandlerArbiter::RemoveAgent() - Attempting to remove an agent that was not in the "
                           "list");
  } else {
    m_agents.RemoveRange(uint32_t(index), 1);
  }
  return true;
}

void MovementHandlerArbiter::LoadSettings(QXPathingStreamRead& stream) {
  uint32_t count = 0;
  if (!stream.ReadUInt32(&count)) return;
  // Each name takes at least one byte.
  if (!CheckStoredCount(stream, "MovementHandlerArbiter", 0, "agent order", count, 1)) return;
  QXTArray<QXFixedString> names;
  for (uint32_t i = 0; i < count; ++i) {
    QXFixedString name;
    // A failed read ends the list early; the names read so far are still applied below.
    if (!stream.ReadString(&name)) break;
    names.Add(name);
  }
  if (names.GetSize() != m_agents.GetSize()) {
    ReportAssertionFailure(kHandlerSource, __LINE__, "Agent order info / actual agent size mismatch");
  }
  const uint32_t agents = m_agents.GetSize();
  // Sorts by swapping: agents A, B, C with stored order C, A, B become C, B, A after the first
  // pass and C, A, B after the second. The bound is the shorter of the two lists, so a size
  // mismatch cannot index past either.
  for (uint32_t i = 0; i < names.GetSize() && i < agents; ++i) {
    uint32_t found = agents;
    // Starting at i leaves the slots already placed alone, and lets a repeated name match a
    // further agent of that name.
    for (uint32_t k = i; k < agents; ++k) {
      if (m_agents.GetData()[k]->GetName() == names.GetData()[i]) {
        found = k;
        break;
      }
    }
    // The agent count serves as "not found". The slot then keeps its present agent, and the next
    // name still goes to its own index.
    if (found == agents) {
      ReportAssertionFailure(kHandlerSource, __LINE__, "Could not find handler agent in current agent array");
      continue;
    }
    IMovementHandlerStage* moved = m_agents.GetData()[found];
    m_agents.GetData()[found] = m_agents.GetData()[i];
    m_agents.GetData()[i] = moved;
  }
}

void MovementHandlerArbiter::Update(MovementUpdateData& data) {
  // Taken before the loop, because agents may change the planned movement in place and the drawing
  // compares the plan with the result.
  m_plannedSpeed = data.planned.translation.m_speed;
  m_plannedHeading = data.planned.translation.m_angles.z;
  m_plannedFacing = data.planned.angles.z;
  m_updateValue = float(data.planned.updateValue);
  // Holds pointers, so the agents edit the caller's data directly.
  IMovementHandlerStage::HandleData handled{&data.planned, &data.output};
  for (uint32_t i = 0; i < m_agents.GetSize(); ++i) {
    IMovementHandlerStage& agent = *m_agents.GetData()[i];
    agent.Handle(&handled);
    // Called after each Handle, so the trackers see the data as that agent left it.
    m_plannedTracker->OnAgentHandled(agent, &data.planned);
    m_outputTracker->OnAgentHandled(agent, &data.output);
  }
  m_recordedOutput = data.output;
  Draw();
}

void MovementHandlerArbiter::UpdateDirect(MovementDirectUpdateData& data) {
  for (uint32_t i = 0; i < m_agents.GetSize(); ++i) {
    // Rebuilt for each agent: directValue is a fresh copy, so changes to it reach neither the next
    // agent nor the caller, while secondValue is shared through its pointer.
    IMovementHandlerStage::HandleDirectData direct{};
    // sizeof counts bytes, which equals the element count only while the elements are one byte
    // wide.
    for (uint32_t k = 0; k < sizeof(direct.directValue); ++k) direct.directValue[k] = data.directValue[k];
    direct.secondValue = &data.secondValue;
    m_agents.GetData()[i]->HandleDirect(&direct);
  }
}

void MovementHandlerArbiter::ReleaseDebugNode() {
  if (!m_debugNode) return;
  // The renderer may not exist, for instance when the arbiter is destroyed late; the arbiter's own
  // reference is dropped either way.
  if (QXPathingDebugRenderer* renderer = QXPathingDebugRenderer::GetSingletonOrNull()) {
    renderer->QueueRemoval(m_debugNode);
  }
  m_debugNode = nullptr;
}

void MovementHandlerArbiter::Draw() {
  // Comes before the enabled test, so switching the display off also takes the last drawing down.
  ReleaseDebugNode();
  QXPathingDebugRenderer* renderer = QXPathingDebugRenderer::GetSingletonOrNull();
  if (renderer == nullptr || !renderer->IsEnabledFor(m_ownerID)) return;
  NiPoint3 position, angles;
  m_movementState->GetPosition(position);
  m_movementState->GetAngles(angles);
  NiPointer<NiNode> root = new NiNode;
  {
    QXGeometryConstructor builder(root);
    const NiMatrix3 identity;
    // Yellow is the planned movement before the agents ran, its length being the speed.
    builder.AddArrow(2.0f, HandlerArrow(m_plannedHeading, m_plannedSpeed), position, NiColorA(1.0f, 1.0f, 0.0f, 1.0f),
                     identity);
    // Green is the movement that came out. Its angle is relative to the actor, so the actor's
    // heading is added.
    builder.AddArrow(2.0f, HandlerArrow(angles.z + m_recordedOutput.movementAngles.z, m_recordedOutput.speed), position,
                     NiColorA(0.0f, 1.0f, 0.0f, 1.0f), identity);
    // White is the planned facing, at a fixed length since a facing has no speed.
    builder.AddArrow(2.0f, HandlerArrow(m_plannedFacing, 50.0f), position, NiColorA(1.0f, 1.0f, 1.0f, 1.0f), identity);
    // Magenta is the facing the output turns to: heading 1.0 with angular speed 0.5 and update
    // value 0.2 points at 1.1.
    builder.AddArrow(2.0f, HandlerArrow(angles.z + m_recordedOutput.angularSpeeds.z * m_updateValue, 50.0f), position,
                     NiColorA(1.0f, 0.0f, 1.0f, 1.0f), identity);
    builder.FinishGeometry(false);
  }
  m_debugNode = root;
  renderer->QueueGeometry(root, false);
}
