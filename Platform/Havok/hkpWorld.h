#pragma once
// The physics kit's world, bodies and shapes as far as the editor uses them,
// over Bullet: a world made from its construction info (a broad-phase cube
// centred on the origin, gravity, collision tolerance, discrete or
// continuous simulation, waking on transform changes), a write lock taken around
// changes, entities added and removed, listeners told of additions and
// removals, and a simulation step. Units are the kit's (metres).

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

class hkpAabbPhantom;
class hkpAllCdBodyPairTempCollector;
class hkpAllCdPointCollector;
class hkpAllRayHitCollector;
class hkpBroadPhase;
class hkpBroadPhaseAabbCache;
class hkpRayHitCollector;
struct hkpWorldRayCastInput;
struct hkAabb;
class hkpCollisionFilter;
class hkpConstraintInstance;
class hkpConstraintListener;
class hkpEntity;
class hkpAction;
class hkpRigidBody;
class hkpShape;
class hkpSimpleShapePhantom;
class hkpWorld;
struct hkTransform;

struct hkVector4 {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
};

// Whether an entity joining a world is woken (the kit's activation choice).
enum hkpEntityActivation : uint32_t {
  HK_ENTITY_ACTIVATION_DO_NOT_ACTIVATE = 0,  // a moving body that rests joins asleep
  HK_ENTITY_ACTIVATION_DO_ACTIVATE = 1,
};

// What a world is made from. Units are the kit's (metres, seconds).
struct hkpWorldCinfo {
  // How the simulation moves bodies: discrete steps only, or continuous
  // collision for moving bodies (multithreaded steps are continuous too).
  enum SimulationType : int32_t {
    SIMULATION_TYPE_INVALID = 0,
    SIMULATION_TYPE_DISCRETE = 1,
    SIMULATION_TYPE_CONTINUOUS = 2,
    SIMULATION_TYPE_MULTITHREADED = 3,
  };
  // What happens to a body whose bounds leave the broad-phase cube. Bullet
  // keeps such a body in the world and clamps its broad-phase bounds; both
  // values leave it there, simulated, and tell nobody.
  enum BroadPhaseBorderBehaviour : int32_t {
    BROADPHASE_BORDER_ASSERT = 0,
    BROADPHASE_BORDER_DO_NOTHING = 3,
  };

  float m_broadPhaseWorldSize = 1000.0f;  // side of the broad-phase cube, centred on the origin
  hkVector4 m_gravity = {0.0f, 0.0f, -9.8f, 0.0f};
  // Bodies closer than this get contact points, and the solver works on them.
  float m_collisionTolerance = 0.1f;
  // Stored and answered; Bullet has no resting-contact speed of its own.
  float m_contactRestingVelocity = 1.0f;
  BroadPhaseBorderBehaviour m_broadPhaseBorderBehaviour = BROADPHASE_BORDER_ASSERT;
  // Stored and answered (border callbacks are never raised, see above).
  bool m_mtPostponeAndSortBroadPhaseBorderCallbacks = true;
  // Whether setting a body's position or transform wakes it.
  bool m_shouldActivateOnRigidBodyTransformChange = true;
  // The shortest step the world expects (seconds); stored and answered.
  float m_expectedMinPsiDeltaTime = 1.0f / 30.0f;
  // A step that leaves a constraint's pivots further apart than this
  // records it as violated.
  float m_maxConstraintViolation = 0.05f;
  SimulationType m_simulationType = SIMULATION_TYPE_DISCRETE;
};

// Two bodies that began or stopped touching: the entities (A added to the
// world before B), a point of the contact (world position, the kit's units)
// and the shape key of B's part that was touched (0xFFFFFFFF: none).
struct hkpContactPointEvent {
  hkpEntity* m_entityA = nullptr;
  hkpEntity* m_entityB = nullptr;
  hkVector4 m_position;
  uint32_t m_shapeKey = 0xFFFFFFFFu;
  // The point's separation (negative: the bodies penetrate), for the
  // contact points of bodies' own listeners.
  float m_distance = 0.0f;
};

// Told, after each step, of the pairs of bodies that began touching and of
// those that stopped (called under the world's write lock).
class hkpContactListener {
 public:
  virtual ~hkpContactListener() = default;
  virtual void contactBegunCallback(const hkpContactPointEvent& event) = 0;
  virtual void contactEndedCallback(const hkpContactPointEvent& event) = 0;
  // A listener added to a body (hkpEntity::addContactListener) is told of
  // every contact point of the body after each step, A and B the pair's
  // bodies in the world's order.
  virtual void contactPointCallback(const hkpContactPointEvent& /*event*/) {}
};

// Told when entities join or leave a world (called under its write lock).
class hkpEntityListener {
 public:
  virtual ~hkpEntityListener() = default;
  virtual void entityAddedCallback(hkpEntity* entity) = 0;
  virtual void entityRemovedCallback(hkpEntity* entity) = 0;
};

// Told after every simulation step of a world (the kit's second listener
// kind; called under its write lock).
class hkpWorldPostSimulationListener {
 public:
  virtual ~hkpWorldPostSimulationListener() = default;
  virtual void postSimulationCallback(hkpWorld* world) = 0;
};

class hkpWorld {
 public:
  explicit hkpWorld(const hkpWorldCinfo& info);
  // A word for the owner (the physics world wrapper keeps its own address here).
  uintptr_t m_userData = 0;
  ~hkpWorld();
  hkpWorld(const hkpWorld&) = delete;
  hkpWorld& operator=(const hkpWorld&) = delete;

  // The write lock (recursive on one thread); changes are made inside it.
  void markForWrite();
  void unmarkForWrite();
  bool isMarkedForWrite() const { return m_writeDepth > 0; }
  // With the multithreaded access checks on, adding or removing entities and
  // stepping from a thread that has not marked the world for write raises
  // the kit's assertion (and the change goes on). Off at creation.
  void setMultithreadedAccessChecking(bool enabled) { m_accessChecks.store(enabled); }
  bool getMultithreadedAccessChecking() const { return m_accessChecks.load(); }

  // Adds the entity (kept by the caller); a second add does nothing. Not
  // activated, a moving body sleeps until a contact or activate() wakes it.
  void addEntity(hkpEntity* entity, hkpEntityActivation activation = HK_ENTITY_ACTIVATION_DO_ACTIVATE);
  // Adds count entities as one batch (nulls and entities of a world are passed over).
  void addEntityBatch(hkpEntity* const* entities, int count, hkpEntityActivation activation);
  // Runs the narrow phase once for the entities, so their contact points
  // exist before the next step (sleeping pairs find none).
  void findInitialContactPoints(hkpEntity* const* entities, int count);
  // The world's own fixed body: in the world from its making, never
  // simulated, the partner of constraints without entity B. Owned by the world.
  hkpRigidBody* getFixedRigidBody() const { return m_fixedBody.get(); }
  // Removes the entity; false when it is not in this world.
  bool removeEntity(hkpEntity* entity);
  bool hasEntity(const hkpEntity* entity) const;
  uint32_t getNumEntities() const { return static_cast<uint32_t>(m_entities.size()); }
  // The entities in the order they were added.
  const std::vector<hkpEntity*>& getEntities() const { return m_entities; }

  void setGravity(const hkVector4& gravity);
  hkVector4 getGravity() const;
  // The listener is the caller's; it must stay until removed.
  void addEntityListener(hkpEntityListener* listener);
  void removeEntityListener(hkpEntityListener* listener);
  uint32_t getNumEntityListeners() const { return static_cast<uint32_t>(m_listeners.size()); }

  // Advances the simulation by seconds (0 or less does nothing).
  void stepDeltaTime(float seconds);
  float getBroadPhaseWorldSize() const { return m_broadPhaseWorldSize; }

  // The construction info the world was made from, with the broad-phase
  // size, gravity and constraint violation as they stand now.
  hkpWorldCinfo getCinfo() const;
  hkpWorldCinfo::SimulationType getSimulationType() const { return m_cinfo.m_simulationType; }
  // Continuous and multithreaded worlds sweep moving bodies between steps.
  bool isContinuous() const { return m_cinfo.m_simulationType >= hkpWorldCinfo::SIMULATION_TYPE_CONTINUOUS; }
  float getCollisionTolerance() const { return m_cinfo.m_collisionTolerance; }
  bool shouldActivateOnRigidBodyTransformChange() const { return m_cinfo.m_shouldActivateOnRigidBodyTransformChange; }

 private:
  struct Bullet;
  std::unique_ptr<Bullet> m_bullet;
  std::recursive_mutex m_lock;
  int m_writeDepth = 0;
  std::atomic<std::thread::id> m_writer{};  // the thread that marked for write, while one did
  std::atomic<bool> m_accessChecks{false};
  std::unique_ptr<hkpRigidBody> m_fixedBody;
  // The access check of a change (see setMultithreadedAccessChecking).
  void CheckWriteAccess(const char* what) const;
  // Continuous collision for a moving body joining a continuous world.
  void ApplyContinuousCollision(hkpRigidBody* body) const;
  float m_broadPhaseWorldSize;
  hkpWorldCinfo m_cinfo;
  std::vector<hkpEntity*> m_entities;
  std::vector<hkpEntityListener*> m_listeners;

 public:
  // The listener is the caller's; it must stay until removed (it may remove
  // itself while it is told). Called after each step that ran.
  void addWorldPostSimulationListener(hkpWorldPostSimulationListener* listener);
  void removeWorldPostSimulationListener(hkpWorldPostSimulationListener* listener);
  uint32_t getNumWorldPostSimulationListeners() const { return static_cast<uint32_t>(m_postListeners.size()); }
  // The listener is the caller's; it must stay until removed.
  void addContactListener(hkpContactListener* listener);
  void removeContactListener(hkpContactListener* listener);
  // Moves the world's origin by shift (the kit's units): every entity and
  // phantom keeps its place in the scene, so its position in the world moves
  // by -shift.
  void shiftOrigin(const hkVector4& shift);

 private:
  // Compares the touching pairs after a step with those before and tells the contact listeners.
  void UpdateContacts();
  // Tells the bodies' own listeners of the step's contact points.
  void ReportBodyContactPoints();
  std::vector<hkpWorldPostSimulationListener*> m_postListeners;
  std::vector<hkpContactListener*> m_contactListeners;
  std::set<std::pair<hkpEntity*, hkpEntity*>> m_touching;

 public:
  // The nearest body a ray from `from` to `to` (world positions) meets.
  struct RayHit {
    float m_fraction = 1.0f;  // of the way from `from` to `to`
    hkVector4 m_point;
    hkVector4 m_normal;
    const hkpEntity* m_entity = nullptr;
    // The key of the triangle of a mesh shape that was hit; -1 for other shapes.
    uint32_t m_shapeKey = 0xFFFFFFFFu;
    // The phantom whose callback shape answered the ray (then no entity), or null.
    const hkpSimpleShapePhantom* m_phantom = nullptr;
  };
  // True with the nearest hit; false (hit unchanged) when the ray meets nothing.
  bool castRay(const hkVector4& from, const hkVector4& to, RayHit& hit) const;
  // Every hit of the ray into collector (added after what it holds), nearest first.
  void castRay(const hkVector4& from, const hkVector4& to, hkpAllRayHitCollector& collector) const;
  // Sweeps a convex shape at transform to the position `to` through the
  // world's bodies; every contact met goes to collector, its distance the
  // fraction of the path. A shape that is not convex is not swept.
  void linearCast(const hkpShape& shape, const hkTransform& transform, const hkVector4& to,
                  hkpAllCdPointCollector& collector) const;
  // The rigid bodies of the world whose collision the shape at transform
  // penetrates or touches, each once, in the world's order, into out (added
  // after what it holds). Only bodies the world's collision filter lets
  // filterInfo meet.
  void getPenetrations(const hkpShape& shape, const hkTransform& transform, uint32_t filterInfo,
                       std::vector<const hkpEntity*>& out) const;
  // The bodies the phantom's shape penetrates where it stands, into collector
  // (nothing for a phantom of another world).
  void getPenetrations(const hkpSimpleShapePhantom& phantom, hkpAllCdBodyPairTempCollector& collector) const;
  // Phantoms are kept by the caller; adding one already in a world does
  // nothing. A phantom takes no part in the simulation.
  void addPhantom(hkpSimpleShapePhantom* phantom);
  // Removing a phantom tells its callback shape that every body inside left.
  bool removePhantom(hkpSimpleShapePhantom* phantom);
  uint32_t getNumPhantoms() const { return static_cast<uint32_t>(m_phantoms.size()); }
  // Box phantoms keep their overlapping bodies while in the world (the
  // caller keeps them); removing one removes every overlapping body from it.
  void addPhantom(hkpAabbPhantom* phantom);
  bool removePhantom(hkpAabbPhantom* phantom);
  uint32_t getNumAabbPhantoms() const { return static_cast<uint32_t>(m_aabbPhantoms.size()); }
  // Compares every phantom's overlaps with the last ones and tells the
  // changes (each step does it after the simulation).
  void updatePhantomOverlaps();

 private:
  // The phantoms hear that the entity leaves, while it still exists.
  void TellPhantomsEntityRemoved(const hkpEntity* entity);
  std::vector<hkpSimpleShapePhantom*> m_phantoms;
  std::vector<hkpAabbPhantom*> m_aabbPhantoms;

 public:
  // Files an entity of this world again after its motion type changed
  // (listeners are not told); nothing for an entity of another world.
  void reinsertEntity(hkpEntity* entity);
  // Sweeps the convex shape from the transform along the motion and answers
  // the fraction (0 to 1) of the motion it travels before it first touches
  // a body of the world other than ignore; 1 when it touches nothing. Only
  // box shapes sweep; other shapes answer 1.
  float linearCast(const hkpShape* shape, const hkTransform& from, const hkVector4& motion,
                   const hkpEntity* ignore) const;

 private:
  // Holds every rigid body within its speed limit (after a step).
  void ClampSpeeds();

 public:
  // The filter asked for every pair the broad phase finds and for filtered
  // rays (null: everything collides). Not owned; it must outlive its use.
  void setCollisionFilter(const hkpCollisionFilter* filter);
  const hkpCollisionFilter* getCollisionFilter() const { return m_filter; }
  // Asks the filter again for the entity's pairs after its filter info changed.
  void updateCollisionFilterOnEntity(hkpEntity* entity);
  // Every hit of a ray whose filter info the filter lets meet the body,
  // into collector (added after what it holds), nearest first.
  void castRay(const hkVector4& from, const hkVector4& to, uint32_t filterInfo, hkpAllRayHitCollector& collector) const;
  // The same ray, asked as well of the world's phantoms whose callback shape
  // answers rays (hkpPhantomCallbackShape::castRay) and whose filter info
  // the filter lets the ray's meet; all hits nearest first.
  void castRayWithPhantoms(const hkVector4& from, const hkVector4& to, uint32_t filterInfo,
                           hkpAllRayHitCollector& collector) const;
  // Advances the simulation by exactly one step of seconds (0 or less does nothing).
  void stepFixed(float seconds);
  // Seconds simulated since the world was made.
  double getCurrentTime() const { return m_currentTime; }
  // The solver's iterations per step (at least 1) and its stiffness tau.
  void setSolverParameters(int iterations, float tau);
  int getSolverIterations() const;

 private:
  const hkpCollisionFilter* m_filter = nullptr;
  double m_currentTime = 0.0;
 public:
  // Writes the world's rigid bodies as a snapshot file (hkpSnapshot.md);
  // false when the file could not be written whole.
  bool writeSnapshot(const char* path) const;

  // Actions act on their bodies before every sub-step while they are in the
  // world, which holds a reference on each; an action in another world
  // stays there. Removing an entity takes out the actions that work on it.
  void addAction(hkpAction* action);
  bool removeAction(hkpAction* action);
  uint32_t getNumActions() const { return static_cast<uint32_t>(m_actions.size()); }
  const std::vector<hkpAction*>& getActions() const { return m_actions; }

  // A contact of an entity with another body after the last step: the first
  // contact point (world position) and its normal, pointing from the other
  // body towards the entity; the number of points the contact holds.
  struct EntityContact {
    const hkpEntity* m_other = nullptr;
    hkVector4 m_position;
    hkVector4 m_normal;
    int32_t m_numPoints = 0;
  };
  // The entity's contacts (the kit's contact constraints, type 11), in the
  // world's order, into out (added after what it holds).
  void getContacts(const hkpEntity* entity, std::vector<EntityContact>& out) const;

 private:
  std::vector<hkpAction*> m_actions;
  // Each body's manifolds after the last step (Bullet keeps one list for
  // the world), taken on the first contact query of a step; any change of
  // the entities drops it. Bullet's object at world index i has the
  // manifold indices m_contactManifolds from m_contactStarts[i] to
  // m_contactStarts[i + 1], in the world's order (counted out, no sort);
  // the room is kept from step to step.
  mutable std::vector<uint32_t> m_contactStarts;
  mutable std::vector<int> m_contactManifolds;
  mutable bool m_contactIndexValid = false;

 public:
  // Constraints: the world takes a reference on each; a constraint in
  // another world stays there (false). Its Bullet constraint is built once
  // entity A and entity B (null: the world's fixed body) are both in this
  // world; removing either entity removes the constraint from the world.
  bool addConstraint(hkpConstraintInstance* constraint);
  bool removeConstraint(hkpConstraintInstance* constraint);
  uint32_t getNumConstraints() const { return static_cast<uint32_t>(m_constraints.size()); }
  const std::vector<hkpConstraintInstance*>& getConstraints() const { return m_constraints; }

 private:
  void BuildConstraint(hkpConstraintInstance* constraint);
  void BuildChain(class hkpConstraintChainInstance* chain);
  void DropConstraint(hkpConstraintInstance* constraint);
  std::vector<hkpConstraintInstance*> m_constraints;

 public:
  // Constraint listeners are the caller's; each must stay until removed.
  void addConstraintListener(hkpConstraintListener* listener);
  void removeConstraintListener(hkpConstraintListener* listener);
  uint32_t getNumConstraintListeners() const { return static_cast<uint32_t>(m_constraintListeners.size()); }
  // The constraints the last step left violated, in the world's order.
  const std::vector<hkpConstraintInstance*>& getViolatedConstraints() const { return m_violated; }
  // Tells the constraint listeners of at most maxCount of the violated constraints.
  void reportViolatedConstraints(uint32_t maxCount);
  float getMaxConstraintViolation() const { return m_maxConstraintViolation; }

 private:
  // Records the constraints whose pivots the step left too far apart.
  void RecordViolatedConstraints();
  std::vector<hkpConstraintListener*> m_constraintListeners;
  std::vector<hkpConstraintInstance*> m_violated;  // no references: emptied by every step and removal
  float m_maxConstraintViolation = 0.05f;

 public:
  // The world's broad phase (owned by the world; box queries and cached rays).
  hkpBroadPhase* getBroadPhase() const { return m_broadPhaseQueries.get(); }

 private:
  friend class hkpBroadPhase;
  friend class hkpWorldRayCaster;
  // The number of collision objects in the broad phase.
  int32_t getBroadPhaseObjectCount() const;
  // Empties cache, then lists the objects whose broad-phase boxes overlap box.
  void fillAabbCache(const hkAabb& box, hkpBroadPhaseAabbCache& cache) const;
  // The ray against the cache's objects (all objects without a cache), each
  // hit to the collector; a body the filter keeps from filterInfo is skipped.
  void castRayThroughCache(const hkpWorldRayCastInput& input, const hkpCollisionFilter* filter,
                           const hkpBroadPhaseAabbCache* cache, hkpRayHitCollector& collector) const;
  std::unique_ptr<hkpBroadPhase> m_broadPhaseQueries;
};

// A body of a snapshot file as read back.
struct hkpSnapshotBody {
  uint32_t m_collisionFilterInfo = 0;
  uint8_t m_motionType = 0;
  float m_mass = 0.0f;
  float m_friction = 0.0f;
  hkVector4 m_position;
  float m_rotation[9] = {};
  hkVector4 m_linearVelocity;
  hkVector4 m_angularVelocity;
  uint32_t m_shapeKind = 0;  // 1 box
  hkVector4 m_halfExtents;
  float m_radius = 0.0f;
};

// Reads a snapshot's bytes; false with error set to what was wrong.
bool hkpReadSnapshot(const std::vector<uint8_t>& bytes, hkVector4& gravity, std::vector<hkpSnapshotBody>& bodies,
                     std::string& error);
