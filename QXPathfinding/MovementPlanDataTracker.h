#pragma once
// MovementPlanDataTracker: a debugging hook that sees every agent's plan of
// a planner update. The shared one does nothing.

class IMovementPlannerStage;
struct MovementPlan;

class MovementPlanDataTracker {
 public:
  virtual ~MovementPlanDataTracker() = default;
  virtual void OnAgentPlanned(IMovementPlannerStage& agent, const MovementPlan& plan);

  // Made on first use, kept until exit.
  static MovementPlanDataTracker* GetShared();
};
