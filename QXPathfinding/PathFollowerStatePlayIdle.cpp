/*
 * Plays one idle and waits for word that it has ended. init asks the IMovementSelectIdle service
 * to play it and enters kPlaying; OnIdleDone, called from outside, moves on to kDone; Update only
 * reads that state and answers the follower. The idle is held while it plays and let go on
 * completion, so kDone goes with an empty m_idle.
 */
#include "QXPathfinding/PathFollowerStatePlayIdle.h"

#include "Platform/Gamebryo/NiMatrix3.h"
#include "QXCore/QXAssert.h"
#include "QXPathfinding/IMovementSelectIdle.h"
#include "QXPathfinding/IMovementState.h"
#include "QXPathfinding/MovementUtils.h"
#include "QXPathfinding/PathFollowerUpdateContext.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

namespace {

const char kPlayIdleSource[] = "QXPathfinding\\PathFollowerStatePlayIdle";

}  // namespace

void PathFollowerStatePlayIdle::init(PathFollowerUpdateContext& context, const QXTSmartPointer<MovementEndIdle>& idle,
                                     const NiPoint3& point, float distance,
                                     const MovementIdleListenerPointer& listener) {
  if (!idle) ReportAssertionFailure(kPlayIdleSource, 61, "NULL Idle Data");
  m_idle = idle;
  IMovementSelectIdle* service = context.Query<IMovementSelectIdle>("IMovementSelectIdle");
  // Without an idle there is nothing to play: done at once, as without the service.
  if (service == nullptr || !m_idle) {
    m_idle.Release();
    // With kDone the next Update answers 1, so the follower is not left waiting for an idle that
    // never started.
    m_playState = kDone;
    return;
  }
  MovementEndIdle& held = *m_idle.Get();
  if (context.GetEndMode() == 1 && distance > 0.0f) {
    NiMatrix3 rotation;
    MovementUtils::AnglesToMatrix(context.angles.z, context.angles.x, context.angles.y, rotation);
    // The place where the idle would leave the actor: its displacement turned by the actor's
    // angles and added to the current position.
    const NiPoint3 end = context.position + rotation * held.info.GetDisplacement();
    const float dx = end.x - point.x;
    const float dy = end.y - point.y;
    // If the idle would end near enough to the wanted point, its own end becomes the target, not
    // the point. With an end at (0, 100), a point at (0, 110) and a distance of 20, 100 is below
    // 400 and the target is (0, 100). Height does not count, and otherwise the placement stays as
    // it was given.
    if (dx * dx + dy * dy < distance * distance) held.placement.SetTargetPosition(end);
  }
  service->PlayIdle(held.info.eventName, held.placement, listener);
  m_playState = kPlaying;
}

void PathFollowerStatePlayIdle::initInPlace(PathFollowerUpdateContext& context,
                                            const QXTSmartPointer<MovementEndIdle>& idle,
                                            const MovementIdleListenerPointer& listener) {
  // The zero distance fails the test in init, so the placement is not changed and the zero point
  // is never compared.
  init(context, idle, NiPoint3(0.0f, 0.0f, 0.0f), 0.0f, listener);
}

void PathFollowerStatePlayIdle::OnIdleDone(const QXFixedString& eventName) {
  // Each of the three mismatches is only reported; the state still finishes, so an unexpected
  // message cannot hold up the follower.
  if (m_playState != kPlaying) ReportAssertionFailure(kPlayIdleSource, 127, "Wrong state");
  if (!m_idle) {
    ReportAssertionFailure(kPlayIdleSource, 128, "NULL Idle, yet we received a message that it was done");
  } else if (!(m_idle.Get()->info.eventName == eventName)) {
    ReportAssertionFailure(kPlayIdleSource, 129, "Wrong idle event name");
  }
  m_playState = kDone;
  m_idle.Release();
}

uint32_t PathFollowerStatePlayIdle::Update(PathFollowerUpdateContext&, MovementPlan&) {
  switch (m_playState) {
    case kNone:
      // Nothing has been started yet, so the state waits; only init, OnIdleDone or Load moves it
      // out of kNone.
      return 0;
    case kPlaying:
      // Nothing can end an idle that is not held: finished.
      if (!m_idle) {
        ReportAssertionFailure(kPlayIdleSource, 102, "NULL Idle data, yet we're playing it");
        return 1;
      }
      return 0;
    case kDone:
      if (m_idle) ReportAssertionFailure(kPlayIdleSource, 105, "Idle still held after it was done");
      return 1;
    default:
      ReportAssertionFailure(kPlayIdleSource, 112, "Wrong state");
      return 0;
  }
}

bool PathFollowerStatePlayIdle::Save(QXPathingStreamWrite& stream, const PathFollowerConditionTable&) const {
  const bool held = bool(m_idle);
  // The flag goes first because it tells Load whether a name follows. Of the idle only the event
  // name is written, not its placement.
  if (!stream.WriteBool(held)) return false;
  if (held && !stream.WriteString(m_idle.Get()->info.eventName)) return false;
  return stream.WriteUInt32(m_playState);
}

bool PathFollowerStatePlayIdle::Load(QXPathingStreamRead& stream, const PathFollowerConditionTable&) {
  bool held = false;
  if (!stream.ReadBool(&held)) return false;
  // Dropped before the new data is read, so a save without an idle leaves none held.
  m_idle.Release();
  if (held) {
    // A fresh object takes the loaded name; its other fields keep their defaults.
    m_idle = new MovementEndIdle();
    if (!stream.ReadString(&m_idle.Get()->info.eventName)) return false;
  }
  // Load does not call PlayIdle. A state saved as kPlaying goes on waiting for OnIdleDone, which
  // compares against the name read above.
  return stream.ReadUInt32(&m_playState);
}
