// The path follower's saved form, its condition table and its debug drawing.

#include "QXCore/QXAssert.h"
#include "QXCore/QXReadWriteLock.h"
#include "QXMain/QXGeometryConstructor.h"
#include "QXPathfinding/IMovementState.h"
#include "QXPathfinding/MovementAgentPathFollowerStandard.h"
#include "QXPathfinding/QXPathingDebugPath.h"
#include "QXPathfinding/QXPathingDebugRenderer.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"
#include "QXPathfinding/QXTPathingFactory.h"


// Turns a pointer to one of the follower's own conditions into a small number that still means
// something after a load, when addresses differ. Null and a condition from elsewhere both give -1.
// The numbers must mirror At: renumbering one alone would swap conditions, renumbering both would
// change the meaning of existing saves.
int32_t MovementAgentPathFollowerStandard::Conditions::IndexOf(const PathFollowerCondition* condition) const {
  if (condition == nullptr) return -1;
  if (condition == &m_follower.m_reachParameter) return 0;
  if (condition == &m_follower.m_reachEnd) return 1;
  if (condition == &m_follower.m_stopped) return 2;
  return -1;
}

// Inverse of IndexOf: 1 gives the address of this follower's m_reachEnd. Any other number, -1
// included, gives null, so a null condition comes back as null. The cast is needed because the
// table refers to its follower as const while callers receive a condition they may change.
PathFollowerCondition* MovementAgentPathFollowerStandard::Conditions::At(int32_t index) const {
  auto& follower = const_cast<MovementAgentPathFollowerStandard&>(m_follower);
  switch (index) {
    case 0:
      return &follower.m_reachParameter;
    case 1:
      return &follower.m_reachEnd;
    case 2:
      return &follower.m_stopped;
    default:
      return nullptr;
  }
}

// Writes under the read lock, in the order Load reads. The && chains stop at the first failed
// write. The path goes out as a flag, followed by its nodes only when there is a path.
void MovementAgentPathFollowerStandard::Save(QXPathingStreamWrite& stream) {
  QXReadLockHold hold(m_lock);
  const Conditions conditions(*this);
  bool ok = stream.WriteUInt32(m_state) && QXTPathingFactory<QXPathingRequest>::SaveSmartPointer(stream, m_request) &&
            stream.WriteBool(bool(m_path)) && (!m_path || m_path->SaveNodes(stream));
  // The positions in this array are the format: Load takes 0 to 2 as the angles, 3 to 5 as the
  // closest point and 6 as the parameter.
  const float values[7] = {m_lastMoveAngles.x, m_lastMoveAngles.y, m_lastMoveAngles.z, m_closestPoint.x,
                           m_closestPoint.y,   m_closestPoint.z,   m_currentParameter};
  for (float value : values) ok = ok && stream.WriteFloat(value);
  if (!ok) return;
  // The listener is a live pointer: the stream may keep it, a load skips it.
  const IMovementIdleListener* listener = this;
  stream.WriteTypedValue3(&listener);
  ok = stream.WriteFloat(m_pointOnRadiusParameter) && stream.WriteFloat(m_stopParameter) &&
       stream.WriteFloat(m_stopSpeed) && stream.WriteInt32(m_nextActionNode) && stream.WriteUInt32(m_idleHold) &&
       m_reachParameter.Save(stream) && m_reachEnd.Save(stream) && m_stopped.Save(stream) &&
       m_playIdle.Save(stream, conditions) && m_followToParameter.Save(stream, conditions) &&
       m_turnToAngle.Save(stream, conditions) && m_holdDirection.Save(stream, conditions);
  (void)ok;
}

// Restores the follower under the write lock, then clears an unusable path once that hold has
// ended. The order of reads must follow Save, as the values carry no names here.
void MovementAgentPathFollowerStandard::Load(QXPathingStreamRead& stream) {
  bool loadedPath = true;
  {
    QXWriteLockHold hold(m_lock);
    const Conditions conditions(*this);
    bool hasPath = false;
    uint32_t state = kIdle;
    bool ok = stream.ReadUInt32(&state) && QXTPathingFactory<QXPathingRequest>::LoadSmartPointer(stream, m_request) &&
              stream.ReadBool(&hasPath);
    // The old path goes whatever the reads gave, so nodes from before the load never mix with the
    // restored state.
    m_path.Release();
    if (ok && hasPath) {
      m_path = QXPathingSolution::Create();
      ok = m_path->LoadNodes(stream);
      // A path that loads correctly but has no nodes counts as not loaded and is cleared at the
      // end, while the remaining values are still read.
      loadedPath = ok && m_path->GetPathNodeCount() != 0;
    }
    float values[7] = {0, 0, 0, 0, 0, 0, 0};
    for (float& value : values) ok = ok && stream.ReadFloat(&value);
    // The angles, closest point and parameter are assigned only after all seven floats have
    // arrived, so a short read leaves these members as they were.
    if (ok) {
      m_lastMoveAngles = {values[0], values[1], values[2]};
      m_closestPoint = {values[3], values[4], values[5]};
      m_currentParameter = values[6];
      ok = stream.ReadFloat(&m_pointOnRadiusParameter) && stream.ReadFloat(&m_stopParameter) &&
           stream.ReadFloat(&m_stopSpeed) && stream.ReadInt32(&m_nextActionNode) && stream.ReadUInt32(&m_idleHold) &&
           m_reachParameter.Load(stream) && m_reachEnd.Load(stream) && m_stopped.Load(stream) &&
           m_playIdle.Load(stream, conditions) && m_followToParameter.Load(stream, conditions) &&
           m_turnToAngle.Load(stream, conditions) && m_holdDirection.Load(stream, conditions);
    }
    // Only the number is stored in a save; the matching state object is looked up again, keeping
    // m_state and m_currentState in step.
    m_state = state;
    m_currentState = StateObjectFor(*this, state);
    // After a failed read a path is distrusted even if its own nodes loaded: with hasPath true
    // this gives false and ClearPath runs, with hasPath false there is nothing to clear.
    if (!ok) loadedPath = !hasPath;
  }
  if (!loadedPath) ClearPath();
}

void MovementAgentPathFollowerStandard::CreateDebugGeometry() {
  QXWriteLockHold hold(m_lock);
  if (!m_request || !m_path) return;
  // The old drawing must be released first, because creating the new one overwrites the pointer
  // needed to queue its removal.
  ReleasePathDebugGeometry();
  CreatePathAndRequestDebugGeometry();
}

void MovementAgentPathFollowerStandard::ClearDebugGeometry() {
  QXWriteLockHold hold(m_lock);
  ReleasePathDebugGeometry();
  m_requestDebugGeometry = nullptr;
}

// Both callers hold the write lock. The pointer is dropped even when the renderer no longer
// exists.
void MovementAgentPathFollowerStandard::ReleasePathDebugGeometry() {
  if (!m_pathDebugGeometry) return;
  if (QXPathingDebugRenderer* renderer = QXPathingDebugRenderer::GetSingletonOrNull()) {
    renderer->QueueRemoval(m_pathDebugGeometry);
  }
  m_pathDebugGeometry = nullptr;
}

void MovementAgentPathFollowerStandard::CreatePathAndRequestDebugGeometry() {
  // Without the path or the request there is nothing to draw from.
  if (!m_path) {
    ReportAssertionFailure(kSource, 1932,
                           "MovementAgentPathFollowerStandard::CreatePathAndRequestDebugGeometry() - Can't create "
                           "debug geometry without a path");
    return;
  }
  if (!m_request) {
    ReportAssertionFailure(kSource, 1933,
                           "MovementAgentPathFollowerStandard::CreatePathAndRequestDebugGeometry() - Can't create "
                           "debug geometry without a request");
    return;
  }
  QXPathingDebugRenderer* renderer = QXPathingDebugRenderer::GetSingletonOrNull();
  // Asked before anything is allocated, so a follower whose owner is not being displayed costs no
  // node and keeps a null m_pathDebugGeometry.
  if (renderer == nullptr || !renderer->IsEnabledFor(m_ownerID)) return;
  NiPointer<NiNode> root = new NiNode;
  {
    // The inner scope ends the builder's life before the root is handed to the renderer.
    QXGeometryConstructor builder(root);
    const auto draw = [&](const QXTArray<QXPathingNode>& nodes, const NiColorA& colour) {
      QXPathingDebugPath strip;
      for (const QXPathingNode& node : nodes) {
        // Locations and tangents are parallel arrays: entry i of both comes from the same node.
        strip.nodes.Add(node.m_location);
        strip.tangents.Add(node.m_tangent);
      }
      strip.colour = colour;
      strip.width = m_request->m_actorRadius;
      renderer->DrawPath(strip, builder);
    };
    draw(m_path->m_pathNodes, NiColorA(0.0f, 1.0f, 0.0f, 0.5f));
    if (m_path->m_secondNodes.GetSize() != 0) draw(m_path->m_secondNodes, NiColorA(0.0f, 0.6f, 0.0f, 0.5f));
    builder.FinishGeometry(false);
  }
  // Keeps the same root that is queued below, so that ReleasePathDebugGeometry can later name it
  // for removal.
  m_pathDebugGeometry = root;
  renderer->QueueGeometry(root, true);
}
