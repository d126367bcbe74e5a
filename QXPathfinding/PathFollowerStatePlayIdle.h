#pragma once
// PathFollowerStatePlayIdle: has the owner's idle selection play an idle and
// waits for it to end. Play state 0 none, 1 playing, 2 done; without the
// service it is done at once.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXPathfinding/IMovementIdleListener.h"
#include "QXPathfinding/MovementEndIdle.h"
#include "QXPathfinding/PathFollowerState.h"
#include "QXSystem/QXTSmartPointer.h"

class PathFollowerStatePlayIdle : public PathFollowerState {
 public:
  enum PlayState : uint32_t { kNone = 0, kPlaying = 1, kDone = 2 };

  // point and distance: the path's end point and radius; in end mode 1 an
  // idle that ends within distance of point is placed at its own end.
  void init(PathFollowerUpdateContext& context, const QXTSmartPointer<MovementEndIdle>& idle, const NiPoint3& point,
            float distance, const MovementIdleListenerPointer& listener);
  void initInPlace(PathFollowerUpdateContext& context, const QXTSmartPointer<MovementEndIdle>& idle,
                   const MovementIdleListenerPointer& listener);
  // The end of the idle playing; reported when it is not the one, finished all the same.
  void OnIdleDone(const QXFixedString& eventName);

  uint32_t Update(PathFollowerUpdateContext& context, MovementPlan& plan) override;
  // A held byte, the idle's event name when held, the play state.
  bool Save(QXPathingStreamWrite& stream, const PathFollowerConditionTable& conditions) const override;
  bool Load(QXPathingStreamRead& stream, const PathFollowerConditionTable& conditions) override;

  QXTSmartPointer<MovementEndIdle> m_idle;
  uint32_t m_playState = kNone;
};
