/*
 * Turns the plans of an actor's agents into one movement per update and bends it away from
 * predicted collisions. Update gathers the plans, arbitrates parameters and translation, then has
 * ComputeLimits fill the rates before AvoidCollisions, which reads the deceleration and may
 * replace heading and speed. The movement state must be set before Initialize or Update runs,
 * since both dereference it. Between updates the object keeps its agents and schemes, the flag
 * that forces a hold update after ResetPlanning, and the time spent blocked. Agents and registry
 * are raw pointers, so they have to stay alive until removed or unregistered.
 */
#include "QXPathfinding/MovementPlannerArbiter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "QXCore/FrameTimer.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXMathConstants.h"
#include "QXMain/Setting.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXGeometryConstructor.h"
#include "QXPathfinding/IMovementInterfaceRegistry.h"
#include "QXPathfinding/IMovementPlannerStage.h"
#include "QXPathfinding/IMovementQueryPathFollowing.h"
#include "QXPathfinding/IMovementQueryState.h"
#include "QXPathfinding/IMovementState.h"
#include "QXPathfinding/MovementAgent.h"
#include "QXPathfinding/MovementDirectUpdateData.h"
#include "QXPathfinding/MovementManager.h"
#include "QXPathfinding/MovementPlan.h"
#include "QXPathfinding/MovementPlanDataTracker.h"
#include "QXPathfinding/MovementSpeedRecord.h"
#include "QXPathfinding/MovementTimeOfImpact.h"
#include "QXPathfinding/MovementUpdateData.h"
#include "QXPathfinding/MovementUtils.h"
#include "QXPathfinding/QXPathfindingSettings.h"
#include "QXPathfinding/QXPathingDebugRenderer.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

namespace {

constexpr const char* kPlannerSource = "QXPathfinding\\MovementPlannerArbiter";
// Speeds at or below this count as standing.
constexpr float kPlannerSlowSpeed = 5.0f;

// Registering and unregistering both take the name from here, so the two can't drift apart.
const QXFixedString& PlannerInterfaceName() {
  static const QXFixedString name("IMovementPlannerSetArbitration");
  return name;
}

// One field of every plan, as arbitration items.
template <class Value, class Pick>
class PlannerPlanItems : public IMovementArbitrationItemSource<Value> {
 public:
  // Holds the plans by reference, so they must outlive this source; the pick function is copied.
  PlannerPlanItems(QXTArray<MovementPlan>& plans, Pick pick) : m_plans(plans), m_pick(pick) {}
  // Rewinds, so a scheme can walk the items more than once. With three plans, First yields plan 0,
  // two Next calls yield plans 1 and 2, and a third returns false. With no plans First itself
  // returns false.
  bool First(MovementArbitrationItem<Value>& out) override {
    m_next = 0;
    return Next(out);
  }
  bool Next(MovementArbitrationItem<Value>& out) override {
    if (m_next >= m_plans.GetSize()) return false;
    // Plans of weight 0 are handed out too; what a weight means is left to the scheme.
    m_pick(m_plans.GetData()[m_next++], out);
    return true;
  }

 private:
  QXTArray<MovementPlan>& m_plans;
  Pick m_pick;
  uint32_t m_next = 0;
};

// Lets the caller name Value and leave the lambda's type to be deduced, which the class template
// alone can't do with part of its arguments given.
template <class Value, class Pick>
PlannerPlanItems<Value, Pick> PlannerItems(QXTArray<MovementPlan>& plans, Pick pick) {
  return PlannerPlanItems<Value, Pick>(plans, pick);
}

// Heading 0 points along +Y and grows towards +X: a quarter turn at speed 100 gives (100, 0, 0).
// The result is always level.
NiPoint3 PlannerHeadingVelocity(float heading, float speed) {
  return NiPoint3(std::sin(heading), std::cos(heading), 0.0f) * speed;
}

// FLT_MAX in all three components is the mark for "no facing chosen", which Update replaces with a
// direction of travel. One such component alone doesn't count.
bool PlannerAnglesInvalid(const NiPoint3& angles) {
  return angles.x == FLT_MAX && angles.y == FLT_MAX && angles.z == FLT_MAX;
}

const NiColorA kPlannerArrowColours[5] = {NiColorA(1.0f, 0.0f, 0.0f, 1.0f), NiColorA(0.0f, 1.0f, 1.0f, 1.0f),
                                   NiColorA(1.0f, 1.0f, 0.0f, 1.0f), NiColorA(0.0f, 0.0f, 1.0f, 1.0f),
                                   NiColorA(1.0f, 0.0f, 1.0f, 1.0f)};

}  // namespace

const QXFixedString& MovementPlannerArbiter::GetClassName() {
  static const QXFixedString name("Planner Arbiter");
  return name;
}

MovementPlannerArbiter::MovementPlannerArbiter() : m_dataTracker(MovementPlanDataTracker::GetShared()) {}

MovementPlannerArbiter::~MovementPlannerArbiter() {
  // The registry holds a plain pointer to this object, so the entry has to go before the object
  // does. Nothing happens if it was unregistered earlier, as m_registry is then null.
  UnregisterInterfaces();
  ReleaseDebugNode();
}

QXFixedString MovementPlannerArbiter::GetStageName() const { return IMovementPlannerStage::GetStageName(); }

void MovementPlannerArbiter::RegisterInterfaces(IMovementInterfaceRegistry& registry) {
  m_registry = &registry;
  registry.RegisterInterface(PlannerInterfaceName(), static_cast<IMovementPlannerSetArbitration*>(this));
}

void MovementPlannerArbiter::UnregisterInterfaces() {
  if (m_registry == nullptr) return;
  m_registry->UnregisterInterface(PlannerInterfaceName());
  m_registry = nullptr;
}

void MovementPlannerArbiter::Initialize() {
  m_ownerID = m_movementState->GetOwnerID();
  MovementManager* manager = MovementManager::GetSingleton();
  // Without a manager the schemes stay as they were. Update reports each one that is missing and
  // falls back to speed 0, the state's own parameters and the current facing.
  if (manager == nullptr) return;
  SetTranslationArbitration(TranslationScheme(manager->GetTranslationArbitration().Get()));
  SetAngleArbitration(AngleScheme(manager->GetPointArbitration().Get()));
  SetMovementDirectionArbitration(ParameterScheme(manager->GetPointerArbitration().Get()));
}

void MovementPlannerArbiter::LoadSettings(QXPathingStreamRead&) { m_blockedTime = 0.0f; }

void MovementPlannerArbiter::Save(QXPathingStreamWrite& stream) { stream.WriteUInt8(m_initialized); }

// A failed read leaves the flag as it was. The blocked time isn't part of the save, so it starts
// again from zero.
void MovementPlannerArbiter::Load(QXPathingStreamRead& stream) {
  uint8_t initialized = 1;
  if (stream.ReadUInt8(&initialized)) m_initialized = initialized;
  m_blockedTime = 0.0f;
}

void MovementPlannerArbiter::SetTranslationArbitration(const TranslationScheme& scheme) {
  // A null is reported but stored all the same, which is why Update tests each scheme before using
  // it.
  if (!scheme) ReportAssertionFailure(kPlannerSource, 256, "MovementPlannerArbiter::SetTranslationArbitration - NULL smart pointer");
  m_translationArbitration = scheme;
}

void MovementPlannerArbiter::SetAngleArbitration(const AngleScheme& scheme) {
  if (!scheme) ReportAssertionFailure(kPlannerSource, 269, "MovementPlannerArbiter::SetAngleArbitration - NULL smart pointer");
  m_angleArbitration = scheme;
}

void MovementPlannerArbiter::SetMovementDirectionArbitration(const ParameterScheme& scheme) {
  if (!scheme) {
    ReportAssertionFailure(kPlannerSource, 281, "MovementPlannerArbiter::SetMovementDirectionArbitration() - NULL smart pointer");
  }
  m_parameterArbitration = scheme;
}

int32_t MovementPlannerArbiter::FindAgent(const IMovementPlannerStage* stage) const {
  for (uint32_t i = 0; i < m_agents.GetSize(); ++i) {
    if (m_agents.GetData()[i] == stage) return int32_t(i);
  }
  return -1;
}

// Returns whether the agent takes part in the planner stage; on false the list is untouched. The
// list keeps the agent's stage pointer without owning it.
bool MovementPlannerArbiter::AddAgent(MovementAgent* agent) {
  if (agent == nullptr) {
    ReportWarning(WarningCategory::Pathfinding, "MovementPlannerArbiter - Attempting to add a NULL agent");
    return false;
  }
  // The cast is unchecked, so the agent must return a pointer made from its IMovementPlannerStage
  // base, as MovementPlannerAgent does.
  auto* stage = static_cast<IMovementPlannerStage*>(agent->QueryStageInterface(GetStageName()));
  if (stage == nullptr) return false;
  if (FindAgent(stage) >= 0) {
    ReportAssertionFailure(kPlannerSource, 857, "MovementPlannerArbiter::AddAgent() - Attempting to add the same agent twice");
  }
  m_agents.Add(stage);
  return true;
}

bool MovementPlannerArbiter::RemoveAgent(MovementAgent* agent) {
  if (agent == nullptr) {
    ReportWarning(WarningCategory::Pathfinding, "MovementPlannerArbiter - Attempting to remove a NULL agent");
    return false;
  }
  auto* stage = static_cast<IMovementPlannerStage*>(agent->QueryStageInterface(GetStageName()));
  if (stage == nullptr) return false;
  const int32_t index = FindAgent(stage);
  if (index < 0) {
    ReportAssertionFailure(kPlannerSource, 889,
                           "MovementPlannerArbiter::RemoveAgent() - Attempting to remove an agent that was not in the "
                           "list");
    // True here as well: the result tells that the agent belongs to this stage, not that an entry
    // was removed.
    return true;
  }
  m_agents.RemoveRange(uint32_t(index), 1);
  return true;
}

// Agents get the update value directly. No arbitration, limits or avoidance follow, and the result
// byte is dropped.
void MovementPlannerArbiter::UpdateDirect(MovementDirectUpdateData& data) {
  for (uint32_t i = 0; i < m_agents.GetSize(); ++i) {
    uint8_t result = 0;
    m_agents.GetData()[i]->PlanDirect(&data.updateValue, &result);
  }
}

void MovementPlannerArbiter::Update(MovementUpdateData& data) {
  const IMovementState& state = *m_movementState;
  MovementPlannedMovement& planned = data.planned;
  NiPoint3 current;
  state.GetAngles(current);
  // With no agents the actor is told to stand. The rates are not computed and m_initialized is not
  // touched, so a pending reset waits for the first update that has agents.
  if (m_agents.GetSize() == 0) {
    planned.updateValue = data.updateValue;
    NiPoint3 forward;
    state.GetForward(forward);
    planned.translation.SetFromDirection(forward);
    planned.translation.SetSpeed(0.0f);
    planned.angles = current;
  } else {
    QXTArray<MovementPlan> plans;
    plans.SetSize(m_agents.GetSize());
    m_weightedVelocities.Clear(false);
    for (uint32_t i = 0; i < m_agents.GetSize(); ++i) {
      MovementPlan& plan = plans.GetData()[i];
      // Agents append to the update's own list, so each can see what earlier agents added, and
      // AvoidCollisions, run after the last plan, works on the complete list.
      plan.movingObstacles = &planned.movingObstacles;
      plan.staticObstacles = &planned.staticObstacles;
      m_agents.GetData()[i]->Plan(&data.updateValue, plan);
      if (m_dataTracker == nullptr) {
        ReportAssertionFailure(kPlannerSource, 528, "NULL pDataTracker! Did you dereference a NULL pointer before setting it?");
      } else {
        m_dataTracker->OnAgentPlanned(*m_agents.GetData()[i], plan);
      }
      // A plan without translation weight gets no arrow, so indexes in m_weightedVelocities need
      // not match those of the agents.
      if (plan.translationWeight != 0.0f) {
        NiPoint3 velocity;
        plan.translation.GetVelocity(velocity);
        m_weightedVelocities.Add(velocity * plan.translationWeight);
      }
    }
    planned.updateValue = data.updateValue;
    // After ResetPlanning the plans just gathered are dropped for one update, predicted goals
    // included. Setting the flag at the end lets the next update arbitrate again.
    if (m_initialized == 0) {
      // A hold update: the current facing at speed 0.
      planned.translation.Set(current.x, current.y, current.z, 0.0f);
      planned.angles = current;
      ComputeLimits(planned, state.GetMovementParameters());
      m_initialized = 1;
    } else {
      QXTSmartPointer<MovementParameters> parameters;
      if (!m_parameterArbitration) {
        ReportAssertionFailure(kPlannerSource, 575, "MovementPlannerArbiter - You need to set the movement parameters arbitration scheme");
      } else {
        auto items = PlannerItems<QXTSmartPointer<MovementParameters>>(
            plans, [](const MovementPlan& plan, MovementArbitrationItem<QXTSmartPointer<MovementParameters>>& out) {
              out.weight = plan.parameterWeight;
              out.value = plan.parameters;
            });
        QXTSmartPointer<MovementParameters> chosen;
        // If the scheme picks nothing, parameters stays null and the limits come from the state's
        // own set.
        if (m_parameterArbitration->Arbitrate(items, chosen)) parameters = chosen;
      }
      MovementVector translation;
      bool arbitrated = false;
      if (!m_translationArbitration) {
        ReportAssertionFailure(kPlannerSource, 599, "MovementPlannerArbiter - You need to set the translation arbitration scheme");
      } else {
        auto items = PlannerItems<MovementVector>(plans, [](const MovementPlan& plan, MovementArbitrationItem<MovementVector>& out) {
          out.weight = plan.translationWeight;
          out.value = plan.translation;
        });
        arbitrated = m_translationArbitration->Arbitrate(items, translation);
      }
      if (arbitrated) {
        // Plans carry normalized speeds so that the scheme compares them on one scale. The
        // conversion must come before ComputeLimits and AvoidCollisions, which both work with real
        // speeds.
        planned.translation.Set(translation.m_angles.x, translation.m_angles.y, translation.m_angles.z,
                                state.NormalizedToSpeed(translation.m_speed));
      } else {
        planned.translation.Set(current.x, current.y, current.z, 0.0f);
      }
      // Needs the translation's speed to tell slow from moving, and must precede AvoidCollisions,
      // which takes its stopping time from the deceleration set here.
      ComputeLimits(planned, parameters ? parameters.Get() : state.GetMovementParameters());
      bool faced = false;
      if (!m_angleArbitration) {
        ReportAssertionFailure(kPlannerSource, 667, "MovementPlannerArbiter - You need to set the angle arbitration scheme");
      } else {
        auto items = PlannerItems<NiPoint3>(plans, [](const MovementPlan& plan, MovementArbitrationItem<NiPoint3>& out) {
          out.weight = plan.angleWeight;
          out.value = plan.angles;
        });
        faced = m_angleArbitration->Arbitrate(items, planned.angles);
      }
      if (!faced) planned.angles = current;
      // Copied because AvoidCollisions may overwrite the translation; the facing fallback below
      // uses the direction wanted before any detour.
      const MovementVector along = planned.translation;
      if (state.IsAvoidanceEnabled()) {
        // Detours are fanned out around the path's direction when a follower can give one,
        // otherwise around the planned heading. AvoidCollisions uses just the z angle of this
        // vector.
        MovementVector steering = planned.translation;
        auto* following = m_registry != nullptr ? dynamic_cast<IMovementQueryPathFollowing*>(m_registry->QueryInterface(
                                                      "IMovementQueryPathFollowing"))
                                                : nullptr;
        NiPoint3 direction;
        if (following != nullptr && following->GetDirectionAlongPath(direction)) steering.SetFromDirection(direction);
        AvoidCollisions(planned, steering);
        // Has to wait until steering is final. The fallback facing keeps x and z and zeroes y:
        // travel angles (0.2, 0.1, 1.5) become (0.2, 0, 1.5).
        if (PlannerAnglesInvalid(planned.angles)) {
          if (QXPathfindingSettings::FacePathVector().GetBool() && state.HasSpeedData()) {
            planned.angles = steering.m_angles;
          } else {
            planned.angles = {along.m_angles.x, 0.0f, along.m_angles.z};
          }
        }
      } else if (PlannerAnglesInvalid(planned.angles)) {
        planned.angles = {along.m_angles.x, 0.0f, along.m_angles.z};
      }
      // One predicted goal per update is expected. If plans 0 and 2 both bring one, the second is
      // reported and plan 2's goal stays.
      for (uint32_t i = 0; i < plans.GetSize(); ++i) {
        const MovementPlan& plan = plans.GetData()[i];
        if (!plan.hasPredictedGoal) continue;
        if (planned.hasPredictedGoal) ReportAssertionFailure(kPlannerSource, 735, "Trying to plan for too many predicted goals.");
        planned.hasPredictedGoal = plan.hasPredictedGoal;
        planned.predictedGoal[0] = plan.predictedGoal[0];
        planned.predictedGoal[1] = plan.predictedGoal[1];
        planned.predictedGoalFlag = plan.predictedGoalFlag;
      }
    }
  }
  DrawWeightedVelocities();
  if (!planned.translation.HasValidAngles()) ReportAssertionFailure(kPlannerSource, 805, "Bad euler angles");
}

// Rates depend on the planned speed, the actor's present speed and the chosen parameters, so this
// runs again for each update that has agents.
void MovementPlannerArbiter::ComputeLimits(MovementPlannedMovement& planned, const MovementParameters* parameters) const {
  const IMovementState& state = *m_movementState;
  // Covers a null from the caller, so the code below can dereference parameters freely.
  if (parameters == nullptr) parameters = MovementParameters::GetShared();
  MovementSpeedRecord record;
  const bool hasRecord = state.GetMovementSpeedData(record);
  const float speed = state.GetSpeed();
  // Above speed2 the rates grow with the present speed: at speed 400 with speed2 at 300, an
  // acceleration of 1.5 gives 600. Using this product at low speeds would leave a standing actor
  // with an acceleration of 0.
  if (hasRecord && speed > record.speed2) {
    planned.acceleration = speed * parameters->GetAcceleration();
    planned.deceleration = speed * parameters->GetDeceleration();
  } else {
    planned.acceleration = state.ScaleBySpeedAtTwo(parameters->GetAcceleration());
    planned.deceleration = state.ScaleBySpeedAtTwo(parameters->GetDeceleration());
  }
  // Slow: standing, or facing a target of its own while the speeds are known.
  bool slow = planned.translation.m_speed < kPlannerSlowSpeed;
  if (!slow && m_registry != nullptr && state.HasSpeedData()) {
    auto* query = dynamic_cast<IMovementQueryState*>(m_registry->QueryInterface("IMovementQueryState"));
    slow = query != nullptr && !query->ShouldFaceMovementDirection();
  }
  const float base = slow ? state.NormalizedToRotationSpeed(2.0f) : state.ScaleByTurnRate(1.0f);
  // A spin already faster than the base replaces it, whichever way it turns: base 3, rotation
  // speed -4 and a parameter of 2 give 4 * 2 = 8.
  planned.angularAcceleration = std::max(base, std::fabs(state.GetRotationSpeed())) * parameters->GetAngularAcceleration();
  if (slow) {
    planned.rotationSpeed = state.NormalizedToRotationSpeed(parameters->GetMaxRotationSpeed());
    planned.limitedRotationSpeed = std::min(planned.rotationSpeed, state.NormalizedToRotationSpeed(1.0f));
  } else {
    planned.rotationSpeed = state.ScaleByTurnRate(parameters->GetMaxRotationSpeed());
    // The limited rate applies to slow movement only and is zeroed otherwise, so no value from an
    // earlier update lingers.
    planned.limitedRotationSpeed = 0.0f;
  }
}

// Keeps the planned translation if it is clear, else takes the first clear detour, else stops the
// actor. Each outcome updates m_blockedTime: zero when a way is found, one frame more when not.
void MovementPlannerArbiter::AvoidCollisions(MovementPlannedMovement& planned, const MovementVector& steering) {
  const IMovementState& state = *m_movementState;
  NiPoint3 position;
  state.GetPosition(position);
  // Saved first, as the trials below write into planned.translation and the final stop must
  // restore the original angles.
  const NiPoint3 startAngles = planned.translation.m_angles;
  const float speed = planned.translation.m_speed;
  const float heading = startAngles.z;
  const NiPoint3 velocity = PlannerHeadingVelocity(heading, speed);
  const float minTime = QXPathfindingSettings::MinCollisionTime().GetFloat();
  const float maxTime = QXPathfindingSettings::MaxCollisionTime().GetFloat();
  float horizon = 0.0f;
  if (planned.deceleration > 0.0f) {
    float distance = 0.0f;
    MovementUtils::ComputeStoppingDistance(speed, planned.deceleration, horizon, distance);
  }
  // The time to stop, held within the two settings. With limits of 1 and 5, a stopping time of 0.4
  // becomes 1 and 8 becomes 5; without deceleration the horizon is the minimum.
  horizon = std::min(std::max(horizon, minTime), maxTime);

  // Another actor standing on the end of the path blocks it.
  bool endBlocked = false;
  auto* following = m_registry != nullptr
                        ? dynamic_cast<IMovementQueryPathFollowing*>(m_registry->QueryInterface("IMovementQueryPathFollowing"))
                        : nullptr;
  NiPoint3 end;
  float endRadius = 0.0f;
  // The speed test guards the division below: 300 units at speed 100 make toEnd 3. An end further
  // off than the maximum collision time is not examined yet.
  if (following != nullptr && following->GetPathEndPoint(end, endRadius) && speed > 0.0f) {
    const float toEnd = (end - position).Length() / speed;
    if (toEnd < maxTime) {
      for (uint32_t i = 0; i < planned.movingObstacles.GetSize() && !endBlocked; ++i) {
        const MovementMovingCircle& obstacle = planned.movingObstacles.GetData()[i];
        if (!(obstacle.radius > endRadius)) continue;
        float entry = FLT_MAX, exit = FLT_MAX;
        if (VelocityObstacle::CircleCollisionTime(obstacle, end, NiPoint3(0.0f, 0.0f, 0.0f), entry, exit)) continue;
        // An obstacle that arrives later blocks only if it gets there before the actor. One
        // already there must cover the whole end circle and be nearer to the end than the actor:
        // radius 60, end radius 20 and centre 30 away give 50 <= 60, so an actor more than 30 away
        // is blocked.
        if (entry != 0.0f) {
          endBlocked = entry < toEnd;
        } else {
          endBlocked = (obstacle.centre - end).Length() + endRadius <= obstacle.radius &&
                       (position - end).Length() > (obstacle.centre - end).Length();
        }
      }
    }
  }

  // With the end blocked no detour is tried, and control drops to the stop below.
  if (!endBlocked) {
    float impact = FLT_MAX;
    if (!MovementTimeOfImpact::AgainstMovingObstacles(planned.movingObstacles, position, velocity, false, impact) ||
        impact >= maxTime) {
      m_blockedTime = 0.0f;
      return;
    }
    struct Candidate {
      float heading, speed;
      bool testStatic;
    };
    const float s = steering.m_angles.z;
    // Order is preference, since the first clear entry wins: straight along the steering heading,
    // then 45 and 90 degrees to the plus side, then the same to the minus side. The last entry,
    // slowing down on the planned heading, counts only if enabled below.
    Candidate candidates[6] = {{s, speed, true},
                               {s + 45.0f * QXMath::kDegreesToRadians, speed, true},
                               {s + 90.0f * QXMath::kDegreesToRadians, speed, true},
                               {s - 45.0f * QXMath::kDegreesToRadians, speed, true},
                               {s - 90.0f * QXMath::kDegreesToRadians, speed, true},
                               {heading, 0.0f, false}};
    uint32_t count = 5;
    const float slower = state.GetSpeedAtOne();
    // Slowing is tried only if it makes a real difference: with a multiplier of 0.5 and speed 300,
    // the slower speed must be under 150. The increment brings the sixth entry into the loop.
    if (slower < QXPathfindingSettings::SlowDownMultiplier().GetFloat() * speed) candidates[count++].speed = slower;
    for (uint32_t i = 0; i < count; ++i) {
      const Candidate& candidate = candidates[i];
      planned.translation.Set(0.0f, 0.0f, candidate.heading, candidate.speed);
      const NiPoint3 trial = PlannerHeadingVelocity(candidate.heading, candidate.speed);
      float time = FLT_MAX;
      const bool met = MovementTimeOfImpact::AgainstMovingObstacles(planned.movingObstacles, position, trial, true, time);
      bool taken = !met || time >= maxTime;
      // Moving obstacles are judged against the maximum collision time, static ones with the
      // shorter or equal horizon. The slow-down entry skips the static test, as it keeps the
      // planned heading.
      if (taken && candidate.testStatic) {
        float entry = FLT_MAX;
        taken = MovementTimeOfImpact::IsClearOfStaticObstacles(planned.staticObstacles, position, trial, horizon, entry);
        if (!taken && !met && entry == FLT_MAX) ReportAssertionFailure(kPlannerSource, 1117, "Collision returned by no TOI?");
      }
      if (taken) {
        m_blockedTime = 0.0f;
        return;
      }
    }
  }
  // Reached when the end is blocked or every trial failed. The actor keeps its angles at speed 0,
  // and the blocked time grows until some later call finds a way.
  planned.translation.Set(startAngles.x, startAngles.y, startAngles.z, 0.0f);
  m_blockedTime += GetFrameTimer().GetFrameTime();
}

void MovementPlannerArbiter::ReleaseDebugNode() {
  if (!m_debugNode) return;
  if (QXPathingDebugRenderer* renderer = QXPathingDebugRenderer::GetSingletonOrNull()) {
    // Removal is queued while the node is still referenced; only then is the member cleared.
    // Without a renderer the reference is simply dropped.
    renderer->QueueRemoval(m_debugNode);
  }
  m_debugNode = nullptr;
}

void MovementPlannerArbiter::DrawWeightedVelocities() {
  // Comes before the enabled test, so switching the display off also takes down the last drawing.
  ReleaseDebugNode();
  QXPathingDebugRenderer* renderer = QXPathingDebugRenderer::GetSingletonOrNull();
  if (renderer == nullptr || !renderer->IsEnabledFor(m_ownerID)) return;
  NiPoint3 position;
  m_movementState->GetPosition(position);
  NiPointer<NiNode> root = new NiNode;
  {
    // The inner scope ends the builder's life before the root is stored and queued.
    QXGeometryConstructor builder(root);
    const NiMatrix3 identity;
    for (uint32_t i = 0; i < m_weightedVelocities.GetSize(); ++i) {
      // The fifth and later arrows share the last colour. Each arrow starts one unit higher than
      // the one before, so arrows with equal directions stay distinguishable.
      const NiColorA& colour = kPlannerArrowColours[std::min<uint32_t>(i, 4)];
      builder.AddArrow(2.0f, m_weightedVelocities.GetData()[i], position + NiPoint3(0.0f, 0.0f, float(i)), colour,
                       identity);
    }
    builder.FinishGeometry(false);
  }
  m_debugNode = root;
  renderer->QueueGeometry(root, false);
}
