/*
 * Keeps a list of nearby actors and uses it in two ways: to ask for a new path around them, and to
 * give the planner moving circles. ComputeAction rescans through ComputePushVectors and sets an
 * action when an accepted actor is in the way. SetNewRequest then puts spheres around such actors
 * into the new request, and SetNewPath takes them out again and makes that request current. Scans,
 * queries and saving share m_avoided, m_request and m_token. Initialize has to run before the
 * first scan, because m_ownerID is how the agent leaves its own actor out.
 */
#include "QXPathfinding/MovementAgentActorAvoider.h"

#include <algorithm>

#include "QXCore/QXAssert.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/ActorAvoidanceManager.h"
#include "QXPathfinding/IMovementInterfaceRegistry.h"
#include "QXPathfinding/IMovementPlannerSetArbitration.h"
#include "QXPathfinding/IMovementQueryDeltas.h"
#include "QXPathfinding/IMovementQueryPathFollowing.h"
#include "QXPathfinding/IMovementState.h"
#include "QXPathfinding/MovementParameters.h"
#include "QXPathfinding/MovementPlan.h"
#include "QXPathfinding/MovementUpdateData.h"
#include "QXPathfinding/PathManagerActionRecord.h"
#include "QXPathfinding/QXPathfindingSettings.h"
#include "QXPathfinding/QXPathingDebugRenderer.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"
#include "QXPathfinding/QXTPathingFactory.h"

namespace {

constexpr const char* kAvoiderSource = "QXPathfinding\\MovementAgentActorAvoider";
// Faster than this an actor counts as moving.
constexpr float kAvoiderMovingSpeed = 5.0f;

const QXFixedString& AvoiderQueryName() {
  static const QXFixedString name("IMovementQueryActorAvoidance");
  return name;
}

bool WriteAvoidanceToken(QXPathingStreamWrite& stream, const ActorAvoidanceToken& token) {
  return stream.WriteUInt32(token.first) && stream.WriteUInt32(token.second);
}

bool ReadAvoidanceToken(QXPathingStreamRead& stream, ActorAvoidanceToken& token) {
  return stream.ReadUInt32(&token.first) && stream.ReadUInt32(&token.second);
}

}  // namespace

const QXFixedString& MovementAgentActorAvoider::GetClassName() {
  static const QXFixedString name("Actor Avoider");
  return name;
}

// UnregisterInterfaces does nothing when the registry pointer is already null, so an agent
// unregistered earlier can be destroyed without touching the registry. If still registered, the
// registry must outlive this call.
MovementAgentActorAvoider::~MovementAgentActorAvoider() {
  ReleaseDebugNode();
  UnregisterInterfaces();
}

IMovementInterface* MovementAgentActorAvoider::QueryStageInterface(const QXFixedString& stageName) {
  // The cast selects which stage base is returned, so the caller gets the interface that belongs
  // to the stage it named.
  if (stageName == IMovementPathManagerStage::GetStageName()) return static_cast<IMovementPathManagerStage*>(this);
  if (stageName == IMovementPlannerStage::GetStageName()) return static_cast<IMovementPlannerStage*>(this);
  return nullptr;
}

void MovementAgentActorAvoider::RegisterInterfaces(IMovementInterfaceRegistry& registry) {
  m_registry = &registry;
  registry.RegisterInterface(AvoiderQueryName(), static_cast<IMovementQueryActorAvoidance*>(this));
}

void MovementAgentActorAvoider::UnregisterInterfaces() {
  if (m_registry == nullptr) return;
  m_registry->UnregisterInterface(AvoiderQueryName());
  m_registry = nullptr;
}

// The owner ID is read once, so the real movement state has to be set before this call; a later
// SetMovementState does not refresh it.
void MovementAgentActorAvoider::Initialize() { m_ownerID = m_movementState->GetOwnerID(); }

void MovementAgentActorAvoider::LoadSettings(QXPathingStreamRead& stream) {
  uint32_t ignore = 0;
  // A failed read keeps the former value.
  if (stream.ReadUInt32(&ignore)) m_ignoreActors = ignore;
}

// Null before RegisterInterfaces and after UnregisterInterfaces. Callers pass the result to
// dynamic_cast, which turns null into null, so each of them needs just one check. Interfaces are
// looked up at every use and not kept.
IMovementInterface* MovementAgentActorAvoider::Query(const char* name) const {
  return m_registry != nullptr ? m_registry->QueryInterface(name) : nullptr;
}

// The speed comes from the request's extension when that is a MovementParameters; a null request,
// no extension or one of another type leads to the fallback. The fallback is a normalized speed
// too, and 0 gives 0 without asking for speed data.
float MovementAgentActorAvoider::RequestSpeed(const QXPathingRequest* request, float fallback) const {
  const auto* parameters =
      request != nullptr ? dynamic_cast<const MovementParameters*>(request->m_extension.Get()) : nullptr;
  return parameters != nullptr ? m_movementState->NormalizedToSpeed(parameters->GetSpeed())
                               : (fallback != 0.0f ? m_movementState->NormalizedToSpeed(fallback) : 0.0f);
}

// Compares just the masked actor mode bits, so other bits in m_formListParameter have no effect.
// False without a request, which ComputeAction tests for separately.
bool MovementAgentActorAvoider::IsFilteredOut() const {
  return m_request && (m_request->m_formListParameter & QXPathingRequest::kActorModeMask) == QXPathingRequest::kAvoidNobody;
}

// The scan.

void MovementAgentActorAvoider::ComputePushVectors(float timeStep) {
  if (!QXPathfindingSettings::UseActorAvoidance().GetBool()) {
    ReportAssertionFailure(kAvoiderSource, __LINE__, "ActorAvoidance is turned off, but we called ComputePushVectors()?");
  }
  const IMovementState& state = *m_movementState;
  NiPoint3 position;
  state.GetPosition(position);
  const auto* deltas = dynamic_cast<IMovementQueryDeltas*>(Query("IMovementQueryDeltas"));
  const float speed = deltas != nullptr ? deltas->GetAppliedSpeed() : 0.0f;
  // The search radius is the distance covered in the look-ahead time, clamped to the two settings.
  // With a time of 2, a speed of 100 and limits of 50 and 150, 200 becomes 150; half the actor's
  // length is added after the clamp, so the final radius can exceed the maximum.
  float radius = QXPathfindingSettings::AvoidanceTimeDelta().GetFloat() * speed;
  if (radius > QXPathfindingSettings::MaxAvoidanceRadius().GetFloat()) {
    radius = QXPathfindingSettings::MaxAvoidanceRadius().GetFloat();
  } else if (radius < QXPathfindingSettings::MinAvoidanceRadius().GetFloat()) {
    radius = QXPathfindingSettings::MinAvoidanceRadius().GetFloat();
  }
  radius += state.GetLength() * 0.5f;
  // A negative setting asks for nobody; the table holds 32.
  const int32_t asked = QXPathfindingSettings::MaxActorsToAvoid().GetInt();
  const uint32_t maximum = asked <= 0 ? 0u : std::min<uint32_t>(uint32_t(asked), kMaxScanned);
  ActorAvoidanceManager::NearbyActor entries[kMaxScanned];
  ActorAvoidanceManager* manager = ActorAvoidanceManager::GetSingleton();
  uint32_t count = manager != nullptr ? manager->FindNearbyActors(position, radius, entries, maximum) : 0;
  // Caps the returned count as well, so the loop below cannot read past the entries asked for.
  count = std::min(count, maximum);

  // The old list is copied before it is cleared, because the loop carries elapsed time, avoid flag
  // and node position over by actor ID. Actors not found in this scan drop out and lose that
  // history.
  const QXTArray<AvoidedActor> previous = m_avoided;
  m_avoided.Clear(false);
  const bool avoidanceEnabled = state.IsAvoidanceEnabled();
  for (uint32_t i = 0; i < count; ++i) {
    const ActorAvoidanceManager::NearbyActor& entry = entries[i];
    if (entry.actorID == m_ownerID) continue;
    const AvoidedActor* old = nullptr;
    for (uint32_t k = 0; k < previous.GetSize() && old == nullptr; ++k) {
      if (previous.GetData()[k].actor == entry.actorID) old = &previous.GetData()[k];
    }
    AvoidedActor record;
    // Starting from true makes a newly seen actor that stands still look as if it has just
    // stopped, so it is tested at once. A newly seen moving actor counts as unchanged.
    bool wasMoving = true;
    if (old == nullptr) {
      record.actor = entry.actorID;
      record.radius = entry.radius;
      record.elapsed = 0.0f;
      record.ClearAvoidNode();
    } else {
      // Copies the avoid flag and node position too; the lines after this refresh what the scan
      // reports. The radius stays as it was when the actor was first seen.
      record = *old;
      record.elapsed += timeStep;
      wasMoving = old->speed > kAvoiderMovingSpeed;
    }
    record.position = entry.position;
    record.direction = entry.direction;
    record.token = entry.token;
    record.speed = entry.speed;
    const bool moving = entry.speed > kAvoiderMovingSpeed;
    if (!avoidanceEnabled) {
      // Without avoidance, an actor is tested against the path when it starts or stops moving, or
      // when its time runs out. The timer restarts only if the test succeeds, so once the limit
      // has passed a failed test is repeated at each scan.
      record.avoid = wasMoving != moving || record.elapsed > QXPathfindingSettings::MaxTimeSizeAvoidNode().GetFloat();
      if (record.avoid) record.avoid = ShouldAvoid(record);
      if (record.avoid) record.elapsed = 0.0f;
    } else if (wasMoving && !moving) {
      record.avoid = ShouldAvoid(record);
    } else if (!wasMoving && moving) {
      // Keeps being avoided only when a node was placed for it.
      record.avoid = record.HasAvoidNode();
    }
    m_avoided.Add(record);
  }
  if (manager != nullptr) manager->UpdateActor(m_ownerID, state.GetRadius(), RequestSpeed(m_request.Get(), 0.0f), m_token);
}

bool MovementAgentActorAvoider::ShouldAvoid(const AvoidedActor& actor) const {
  // Starts at the largest float so that without a path follower, or without a nearest point on the
  // path, the answer is false.
  float distanceSquared = FLT_MAX;
  if (const auto* following = dynamic_cast<IMovementQueryPathFollowing*>(Query("IMovementQueryPathFollowing"))) {
    float parameter = 0.0f;
    NiPoint3 point, direction;
    if (following->GetDirectionToPath(actor.position, parameter, point, direction)) {
      distanceSquared = (actor.position - point).SqrLength();
    }
  }
  // Both sides are squared to spare a square root. A width of 60 and an actor radius of 25 give a
  // reach of 55: at distance 50, 2500 is below 3025 and the actor is in the way; at exactly 55 it
  // is not.
  const float reach = m_movementState->GetWidth() * 0.5f + actor.radius;
  return distanceSquared < reach * reach;
}

// Path manager stage.

void MovementAgentActorAvoider::ComputeAction(MovementUpdateData& data, PathManagerActionRecord& action) {
  // Cleared first, so each early return below means no action.
  action.action = 0;
  if (!QXPathfindingSettings::UseActorAvoidance().GetBool() || m_ignoreActors != 0 || !m_request || IsFilteredOut()) {
    return;
  }
  // Scans before the distance test, so the list and its timers stay up to date even when no action
  // can follow.
  ComputePushVectors(data.timeStep);
  const IMovementState& state = *m_movementState;
  float distance = 0.0f;
  if (const auto* following = dynamic_cast<IMovementQueryPathFollowing*>(Query("IMovementQueryPathFollowing"))) {
    // An unknown distance counts as 0, which makes the next test return: without a path follower
    // no new path is asked for.
    if (!following->GetDistanceToRadius(distance)) distance = 0.0f;
  }
  // About to reach the goal radius: nobody is worth a new path now.
  if (state.GetLength() * 0.5f >= distance) return;
  const auto* planner = dynamic_cast<IMovementPlannerSetArbitration*>(Query("IMovementPlannerSetArbitration"));
  const float maxBlocked = QXPathfindingSettings::MaxTimeBlockedByActors().GetFloat();
  // The first accepted actor that gives a reason decides and ends the loop. An actor flagged avoid
  // gives 3; otherwise 4 needs avoidance enabled and a planner blocked for longer than the
  // setting.
  for (uint32_t i = 0; i < m_avoided.GetSize() && action.action == 0; ++i) {
    const AvoidedActor& actor = m_avoided.GetData()[i];
    if (!m_request->Accepts(m_ownerID, m_token, actor.actor, actor.token)) continue;
    if (actor.avoid) {
      action.action = 3;
    } else if (state.IsAvoidanceEnabled() && planner != nullptr && planner->GetBlockedTime() > maxBlocked) {
      action.action = 4;
    }
  }
}

void MovementAgentActorAvoider::SetNewRequest(const QXTSmartPointer<QXPathingRequest>& request) {
  if (!request) return;
  // The list is empty after PathComplete or ClearPath, so a scan is made here with no time passed.
  // If it is still empty, the request is left untouched.
  if (m_avoided.GetSize() == 0) ComputePushVectors(0.0f);
  if (m_avoided.GetSize() == 0) return;
  if (!request->m_hideAreas) request->m_hideAreas = new QXNavmeshHideAreas;
  const IMovementState& state = *m_movementState;
  // A separate token is used because m_request still holds the previous request; m_token is left
  // as it was.
  ActorAvoidanceToken fresh;
  if (ActorAvoidanceManager* manager = ActorAvoidanceManager::GetSingleton()) {
    // The fallback of 1.0 gives a request without movement parameters the speed at normalized 1,
    // where the regular scan uses 0.
    manager->UpdateActor(m_ownerID, state.GetRadius(), RequestSpeed(request.Get(), 1.0f), fresh);
  }
  const bool avoidanceEnabled = state.IsAvoidanceEnabled();
  const float radiusAdd = QXPathfindingSettings::AvoidNodeRadiusAdd().GetFloat();
  const float cost = QXPathfindingSettings::AvoidNodeCost().GetFloat();
  for (uint32_t i = 0; i < m_avoided.GetSize(); ++i) {
    AvoidedActor& actor = m_avoided.GetData()[i];
    // A moving actor gets no sphere while avoidance is enabled, since Plan hands it over as a
    // moving circle. Without avoidance, moving actors get one too.
    if (request->Accepts(m_ownerID, fresh, actor.actor, actor.token) && !(avoidanceEnabled && actor.speed > kAvoiderMovingSpeed)) {
      QXNavmeshHideAreas::Entry node;
      // Both ends are the same point, so the area is centred on the actor's position at the last
      // scan. It is widened by the setting: radius 25 plus 10 gives 35.
      node.a = actor.position;
      node.b = actor.position;
      node.radius = actor.radius + radiusAdd;
      node.weight = cost;
      node.kind = QXNavmeshHideAreas::kSphereToo;
      request->m_hideAreas->m_entries.Add(node);
      // Remembering the position marks that a node was placed; ComputePushVectors asks for this
      // through HasAvoidNode when the actor starts moving again.
      actor.avoidPosition = actor.position;
    } else {
      actor.ClearAvoidNode();
    }
    // Cleared for accepted and refused actors alike, so the flag that led to this request does not
    // ask for another path at the next update.
    actor.avoid = false;
  }
}

void MovementAgentActorAvoider::SetNewPath(const QXTSmartPointer<QXPathingRequest>& request,
                                           const QXTSmartPointer<QXPathingSolution>&) {
  if (!request) {
    // Nothing to keep or clean.
    ReportAssertionFailure(kAvoiderSource, __LINE__, "MovementAgentActorAvoider::SetNewPath() - NULL Pathing Request");
    return;
  }
  m_request = request;
  QXNavmeshHideAreas* areas = request->m_hideAreas.Get();
  if (areas == nullptr) return;
  // The spheres served this one path build and would be stale in a later one. Walking backwards
  // keeps the remaining indexes valid when RemoveRange closes a gap: with sphere, other, sphere,
  // indexes 2 and 0 go and the other stays. Entries are matched by kind alone, and an empty list
  // skips the loop.
  for (uint32_t i = areas->m_entries.GetSize(); i-- > 0;) {
    if (areas->m_entries.GetData()[i].kind == QXNavmeshHideAreas::kSphereToo) areas->m_entries.RemoveRange(i, 1);
  }
  // Drops the area object once nothing is left in it; SetNewRequest makes one again when needed.
  if (areas->m_entries.GetSize() == 0) request->m_hideAreas.Release();
}

void MovementAgentActorAvoider::PathComplete(const QXTSmartPointer<QXPathingRequest>& request) {
  if (request.Get() != m_request.Get()) {
    ReportAssertionFailure(kAvoiderSource, __LINE__, "Actor Avoider received path complete event, but requests do not match");
  }
  // Cleared even when the requests differ. m_request stays set, unlike in ClearPath.
  m_avoided.Clear(false);
}

void MovementAgentActorAvoider::ClearPath() {
  m_request.Release();
  m_avoided.Clear(false);
}

// Planner stage and queries.

void MovementAgentActorAvoider::Plan(const uint32_t*, MovementPlan& plan) {
  // AddMovingObstacles clears the plan's array before filling it, so circles put there earlier are
  // lost.
  if (m_movementState->IsAvoidanceEnabled() && plan.movingObstacles != nullptr) AddMovingObstacles(*plan.movingObstacles);
}

bool MovementAgentActorAvoider::IsActorNear(float extraDistance) const {
  if (!m_request) return false;
  NiPoint3 position;
  m_movementState->GetPosition(position);
  // Measured between centres: an own radius of 20, an extra distance of 10 and an actor radius of
  // 25 make any distance under 55 near. The request's Accepts is not consulted here.
  const float own = m_movementState->GetRadius() + extraDistance;
  for (uint32_t i = 0; i < m_avoided.GetSize(); ++i) {
    const AvoidedActor& actor = m_avoided.GetData()[i];
    if ((actor.position - position).Length() < own + actor.radius) return true;
  }
  return false;
}

bool MovementAgentActorAvoider::AddMovingObstacles(QXTArray<MovementMovingCircle>& obstacles) const {
  // Cleared before the request test, so the caller never keeps old circles when the answer is
  // false.
  obstacles.Clear(false);
  if (!m_request) return false;
  const float own = m_movementState->GetRadius();
  for (uint32_t i = 0; i < m_avoided.GetSize(); ++i) {
    const AvoidedActor& actor = m_avoided.GetData()[i];
    if (!m_request->Accepts(m_ownerID, m_token, actor.actor, actor.token)) continue;
    MovementMovingCircle circle;
    // The velocity is direction times speed. An actor for which no circle can be made is skipped,
    // and the result tells whether any was added.
    if (VelocityObstacle::MakeMovingCircle(own, actor.position, actor.radius, actor.direction * actor.speed, circle)) {
      obstacles.Add(circle);
    }
  }
  return obstacles.GetSize() != 0;
}

// Debug drawing.

void MovementAgentActorAvoider::ReleaseDebugNode() {
  if (!m_debugNode) return;
  if (QXPathingDebugRenderer* renderer = QXPathingDebugRenderer::GetSingletonOrNull()) {
    // The node is handed to the renderer's queue before the pointer is dropped. Without a renderer
    // just the pointer is cleared.
    renderer->QueueRemoval(m_debugNode);
  }
  m_debugNode = nullptr;
}

void MovementAgentActorAvoider::CreateDebugGeometry() {
  // The old node goes first, so turning drawing off for this actor also removes what was shown
  // before.
  ReleaseDebugNode();
  QXPathingDebugRenderer* renderer = QXPathingDebugRenderer::GetSingletonOrNull();
  if (renderer == nullptr || !renderer->IsEnabledFor(m_ownerID)) return;
  m_debugNode = new NiNode;
  renderer->QueueGeometry(m_debugNode, false);
}

void MovementAgentActorAvoider::ClearDebugGeometry() { ReleaseDebugNode(); }

// Save and load.

void MovementAgentActorAvoider::Save(QXPathingStreamWrite& stream) {
  // The order of fields is the stored format, and Load must read it in the same order. After the
  // first failed write, ok stops the loop and the writes that follow.
  bool ok = QXTPathingFactory<QXPathingRequest>::SaveSmartPointer(stream, m_request) &&
            stream.WriteUInt32(m_avoided.GetSize());
  for (uint32_t i = 0; i < m_avoided.GetSize() && ok; ++i) {
    const AvoidedActor& actor = m_avoided.GetData()[i];
    ok = stream.WriteFormRef(actor.actor) && WritePathingPoint(stream, actor.position) &&
         WritePathingPoint(stream, actor.avoidPosition) && stream.WriteFloat(actor.radius) &&
         stream.WriteFloat(actor.elapsed) && WritePathingPoint(stream, actor.direction) &&
         stream.WriteFloat(actor.speed) && WriteAvoidanceToken(stream, actor.token) && stream.WriteUInt8(actor.avoid ? 1 : 0);
  }
  (void)(ok && WriteAvoidanceToken(stream, m_token) && stream.WriteUInt32(m_ignoreActors));
}

void MovementAgentActorAvoider::Load(QXPathingStreamRead& stream) {
  uint32_t count = 0;
  if (!QXTPathingFactory<QXPathingRequest>::LoadSmartPointer(stream, m_request) || !stream.ReadUInt32(&count)) return;
  // The count is checked before the list is cleared, so a refused count leaves m_avoided
  // unchanged, though m_request has been loaded by then.
  if (!CheckStoredCount(stream, "MovementAgentActorAvoider", m_ownerID, "avoided actor", count,
                        AvoidedActor::kStoredBytes)) {
    return;
  }
  m_avoided.Clear(false);
  for (uint32_t i = 0; i < count; ++i) {
    AvoidedActor actor;
    uint8_t avoid = 0;
    if (!(stream.ReadFormRef(&actor.actor) && ReadPathingPoint(stream, actor.position) &&
          ReadPathingPoint(stream, actor.avoidPosition) && stream.ReadFloat(&actor.radius) &&
          stream.ReadFloat(&actor.elapsed) && ReadPathingPoint(stream, actor.direction) &&
          stream.ReadFloat(&actor.speed) && ReadAvoidanceToken(stream, actor.token) && stream.ReadUInt8(&avoid))) {
      // Records read before the failure stay in the list, and m_token and m_ignoreActors keep
      // their former values.
      return;
    }
    actor.avoid = avoid != 0;
    m_avoided.Add(actor);
  }
  // Both values are read into locals first, so the members change together or not at all.
  ActorAvoidanceToken token;
  uint32_t ignore = 0;
  if (ReadAvoidanceToken(stream, token) && stream.ReadUInt32(&ignore)) {
    m_token = token;
    m_ignoreActors = ignore;
  }
}
