/*
 * Fills the agent and arbiter factory managers, keyed by class name, and the request-extension
 * factory, keyed by type key, so that objects can be made from stored names and keys. Two
 * templates do the work for agents and arbiters, and RegisterMovementFactories runs them for each
 * type. The managers receive plain pointers to function-local statics, so the creators stay alive
 * long after registration returns.
 */
#include "QXPathfinding/MovementFactories.h"

#include "QXPathfinding/MovementAgentActorAvoider.h"
#include "QXPathfinding/MovementAgentActorState.h"
#include "QXPathfinding/MovementAgentPathFollowerStandard.h"
#include "QXPathfinding/MovementArbiter.h"
#include "QXPathfinding/MovementHandlerArbiter.h"
#include "QXPathfinding/MovementParameters.h"
#include "QXPathfinding/MovementPathManagerArbiter.h"
#include "QXPathfinding/MovementPlannerArbiter.h"
#include "QXPathfinding/MovementPostUpdateArbiter.h"
#include "QXPathfinding/QXTPathingFactory.h"
#include "QXPathfinding/StrafingController.h"

namespace {

// Stored parameters are loaded over valid zeros.
class MovementParametersCreator : public IQXTCreator<QXPathingRequestExtension> {
 public:
  QXPathingRequestExtension* Create() const override { return new MovementParameters(0.0f, 0.0f, 0.0f, 0.0f, 0.0f); }
};

template <class Agent>
void RegisterAgent() {
  // Each instantiation gets a creator of its own, static because Register is given only its
  // address.
  static const QXTDerivedCreator<Agent, MovementAgent> creator;
  MovementAgent::GetFactoryManager().Register(Agent::GetClassName(), &creator);
  // The save type leads to the same name the creator was registered under, so both calls must use
  // one GetClassName.
  MovementAgent::RegisterSaveType(Agent::kSaveType, Agent::GetClassName());
}

template <class Arbiter>
void RegisterArbiter() {
  static const QXTDerivedCreator<Arbiter, MovementArbiter> creator;
  MovementArbiter::GetFactoryManager().Register(Arbiter::GetClassName(), &creator);
  MovementArbiter::RegisterSaveType(Arbiter::kSaveType, Arbiter::GetClassName());
}

}  // namespace

void RegisterMovementFactories() {
  RegisterAgent<MovementAgentPathFollowerStandard>();
  RegisterArbiter<MovementPostUpdateArbiter>();
  RegisterArbiter<MovementPlannerArbiter>();
  RegisterArbiter<MovementPathManagerArbiter>();
  RegisterArbiter<MovementHandlerArbiter>();
  RegisterAgent<MovementAgentActorState>();
  RegisterAgent<MovementAgentActorAvoider>();
  RegisterAgent<StrafingController>();
  static const MovementParametersCreator parameters;
  QXTSmartPointerPathingFactoryManager<QXPathingRequestExtension>::GetSingleton().Register(
      MovementParameters::GetClassTypeKey(), &parameters);
}
