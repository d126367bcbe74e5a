#pragma once
// ActorAvoidanceManager: the service that knows where actors stand and
// whether one may avoid another. Abstract; whoever provides one constructs
// it, and the request's actor filter asks it first. Reached as an explicit
// singleton (its absence is reported by the accessor).

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTSingleton.h"
#include "QXPathfinding/ActorAvoidanceToken.h"

class ActorAvoidanceManager : public QXTSingletonExplicit<ActorAvoidanceManager> {
 public:
  // One actor found near a point.
  struct NearbyActor {
    uint32_t actorID = 0;
    NiPoint3 position;
    NiPoint3 direction;
    float speed = 0.0f;
    float radius = 0.0f;
    ActorAvoidanceToken token;
  };

  virtual ~ActorAvoidanceManager() = default;
  // Fills at most maximum entries with the actors within radius of position; their count.
  virtual uint32_t FindNearbyActors(const NiPoint3& position, float radius, NearbyActor* entries,
                                    uint32_t maximum) = 0;
  // Records the owner's radius and speed and hands back its token.
  virtual void UpdateActor(uint32_t ownerID, float radius, float speed, ActorAvoidanceToken& token) = 0;
  // Whether owner may avoid other at all.
  virtual bool IsAvoidable(uint32_t ownerID, uint32_t otherID) const = 0;
};
