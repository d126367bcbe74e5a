#pragma once
// phxWorld: the physics world wrapper, counted. It holds the kit's world and
// the collision objects added to it, and keeps the switches the editor
// reads: enabled (a disabled world skips its steps), collision display and
// simulation active. UI thread; the write lock guards changes because the
// kit may run job threads.

#include <atomic>
#include <memory>
#include <vector>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"
#include "Platform/Havok/hkpWorld.h"
#include "QXCore/QXReadWriteLock.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiTransform.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxCollisionTree.h"
#include "QXHavok/phxPhantom.h"
#include "QXHavok/phxSerializable.h"

class NiAVObject;
class NiNode;
class VLTAcousticSpaceListener;
class phxEntityListener;
class phxIWorldStepListener;
class phxIWorldFrameListener;
class phxWorldConstraintListener;
class hkpClosestRayHitCollector;
class phxMouseSpringAction;
class phxAction;
class hkpAction;
class hkpConstraintInstance;
class hkpRigidBody;

// The record of one pick (positions in physics units, from the world's origin).
struct phxPickData {
  hkVector4 m_from;
  hkVector4 m_to;
  bool m_enableShapeCollectionFilter = false;
  uint32_t m_filterInfo = 0;  // the ray's layer and group
  // The result: the hit's normal, its fraction of the way (1.0: no hit), the
  // kit's extra value (-1), the hit's shape key (-1) and the body hit (null).
  hkVector4 m_normal;
  float m_hitFraction = 1.0f;
  int32_t m_extraInfo = -1;
  int32_t m_shapeKey = -1;
  uint32_t m_shapeKeyIndex = 0;
  const hkpEntity* m_rootCollidable = nullptr;
  // When any component exceeds 0.001, the ray ends at from + m_rayVector.
  hkVector4 m_rayVector;
  // Collectors to cast into instead of the record (null: none).
  hkpAllRayHitCollector* m_allHitsCollector = nullptr;
  hkpAllRayHitCollector* m_secondAllHitsCollector = nullptr;
  // Used when neither all-hits collector is set: the nearest hit only.
  hkpClosestRayHitCollector* m_closestHitCollector = nullptr;
  // Set when the pick was refused for lack of pick time.
  bool m_refused = false;

  // Back to "nothing hit".
  void ResetResult();
};

class phxWorld : public phxSerializable {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // Builds its kit world from info (CreateHavokObject).
  explicit phxWorld(const hkpWorldCinfo& info);
  ~phxWorld() override;
  // Worlds alive now.
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }
  // The base lines, then "phxWorld", whether it is enabled and the live
  // counts of worlds, actions, constraints, entities, rigid bodies, shapes,
  // phantoms and MOPP trees.
  void GetViewerStrings(NiViewerStringsArray* strings) override;

  // ---- The record protocol ----
  // The record is a kit world construction info (hkpWorldCinfo) in the
  // calling thread's scrap memory: GetCinfo builds it from the engine's
  // values (FillWorldCinfo) and then from the kit world when there is one,
  // and keeps it until FreeCinfo (true). CreateHavokObject builds the kit
  // world from a record when the wrapper has none yet (a world that holds
  // objects is never replaced) and frees the held record.
  static constexpr uint32_t kCinfoSize = 240;
  uint32_t GetCinfoSize() const override { return kCinfoSize; }
  void* GetCinfo(bool& created) override;
  void FreeCinfo(bool free) override;
  void CreateHavokObject(void* cinfo) override;
  // The kit world's owner word names this wrapper while it holds the world.
  void AdjustReferenceCount(bool add) override;
  hkpWorld* GetHavokWorld() const { return m_world.get(); }

  // The world lock, taken only while bUseWorldLock:HAVOK is set (the kit's
  // own calls lock for themselves): many readers at once or one writer, who
  // also marks the kit world for writing. The writer may take further read
  // and write holds on its thread; a reader must not ask for the write hold.
  void LockForWrite();
  void UnlockWrite();
  void LockForRead();
  void UnlockRead();
  // The thread holding the write lock (0 when none).
  uint32_t GetLockWriter() const { return m_readWriteLock.GetWriter(); }
  // Writes the world's bodies as a snapshot file (Platform/Havok/hkpSnapshot.md);
  // whether the whole file was written.
  [[nodiscard]] bool SaveSnapshot(const char* path);
  // Asks the collision filter again for the object's pairs after its filter info changed.
  void UpdateCollisionFilterOnObject(phxCollisionObject* object);
  // The same for a kit entity of this world (others are left alone).
  void UpdateCollisionFilterOnEntity(hkpEntity* entity);

  // Adds the object's rigid body (the world holds the object while it is in).
  void AddObject(phxCollisionObject* object);
  void RemoveObject(phxCollisionObject* object);
  // Whether the object is in the world or waits in an open deferred-add bracket.
  bool ContainsObject(const phxCollisionObject* object) const;
  // The constraints and actions linked to body, which is in this world,
  // follow it in (as AddObject brings them); those already in stay.
  void AddLinkedObjects(phxRigidBody* body);
  // Batches around a cell's attaches or detaches (they nest): the objects
  // added (removed) inside wait in a queue of at most kPendingEntityCapacity
  // (a full queue hands a chunk to the kit first, so nothing is lost) and
  // reach (leave) the kit's world when the outermost batch closes: all of
  // them, or with partial one chunk (kEntityAddChunk adds, once per frame;
  // iEntityBatchRemoveRate removals), the rest a chunk per Update. An object
  // removed while its add waits never goes in; one added again while its
  // removal waits stays in. Closing a batch that is not open hands over all
  // that waits unless partial.
  void BeginAddBatch() { ++m_addBatchDepth; }
  void EndAddBatch(bool partial = false);
  void BeginRemoveBatch() { ++m_removeBatchDepth; }
  void EndRemoveBatch(bool partial = false);
  bool IsAddBatchOpen() const { return m_addBatchDepth > 0; }
  bool IsRemoveBatchOpen() const { return m_removeBatchDepth > 0; }
  uint32_t GetPendingAddCount() const { return static_cast<uint32_t>(m_pendingAdds.size()); }
  uint32_t GetPendingRemoveCount() const { return static_cast<uint32_t>(m_pendingRemoves.size()); }
  static constexpr uint32_t kEntityAddChunk = 100;
  static constexpr uint32_t kPendingEntityCapacity = 3000;
  uint32_t GetObjectCount() const { return static_cast<uint32_t>(m_objects.size()); }
  // Adds (or removes) the collision of every collision object under node.
  void ApplyToNodeCollision(NiAVObject* node, bool add);

  void SetGravity(const hkVector4& gravity);
  // An entity listener of ours (phxEntityListener) is also stepped after
  // each step and told of contacts and phantoms. The caller keeps it.
  void AddEntityListener(hkpEntityListener* listener);
  void RemoveEntityListener(hkpEntityListener* listener);

  // Registers listener for the coming step (once however often it is added);
  // the world forgets its step listeners once it has told them the step is over.
  void AddStepListener(phxIWorldStepListener* listener);
  uint32_t GetStepListenerCount() const { return static_cast<uint32_t>(m_worldStepListeners.size()); }

  void SetSimulationActive(bool active) { m_simulationActive = active; }
  bool IsSimulationActive() const { return m_simulationActive; }
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  bool IsEnabled() const { return m_enabled; }
  // Sets the world's collision display switch and shows or hides the display
  // of every collision object under scene (without it, of every object of
  // the world): on builds each object's display node (kDebugDisplayNodeName,
  // under its owner node) from its shape once, off culls it. Objects added
  // while the switch is on get theirs at once. Ground (layer 17) gets none.
  // Main thread.
  void SetDebugDisplay(NiAVObject* scene, bool on);
  static constexpr uint32_t kNoDisplayLayer = phxNiCollisionObject::kGroundLayer;
  static constexpr const char* kDebugDisplayNodeName = phxNiCollisionObject::kDebugDisplayNodeName;
  // The colour the display draws in (collision display mode 1).
  static constexpr NiColorA kDebugDisplayColour = NiColorA(0.0f, 1.0f, 0.0f, 1.0f);
  // The node flag that keeps editor-only geometry out of the game's own passes.
  static constexpr uint32_t kEditorGeometryFlag = 0x200000;
  // The display node of an object, or null.
  static NiNode* FindDebugDisplayNode(phxCollisionObject* object);
  bool IsDebugDisplayOn() const { return m_debugDisplay; }
  // Steps the simulation by seconds when enabled and active, a frame of one
  // step: the frame listeners hear it after it; answers whether it stepped.
  bool Step(float seconds);
  uint32_t GetStepCount() const { return m_steps; }

  hkpWorld* GetWorld() const { return m_world.get(); }
  // The kit world's fixed body (owned by the kit world), read under the read lock.
  hkpRigidBody* GetFixedBody();

  // The module's sleeping-entity flag (set as stored; the world manager
  // clears it at start-up): while set, an object added outside a batch
  // whose body is not on layer 8 and rests (no velocity component above
  // 0.001) joins its world asleep. UI thread.
  static void SetSleepingEntityFlag(bool set) { s_sleepingEntityFlag = set; }
  static bool GetSleepingEntityFlag() { return s_sleepingEntityFlag; }

 private:
  std::unique_ptr<hkpWorld> m_world;
  std::vector<NiPointer<phxCollisionObject>> m_objects;
  std::vector<NiPointer<phxCollisionObject>> m_pendingAdds;     // not yet in the kit's world
  std::vector<NiPointer<phxCollisionObject>> m_pendingRemoves;  // still in the kit's world
  uint32_t m_addBatchDepth = 0;
  uint32_t m_removeBatchDepth = 0;
  bool m_enabled = true;
  bool m_simulationActive = true;
  bool m_debugDisplay = false;
  bool m_collisionAdded = false;
  uint32_t m_steps = 0;
  void UpdateDebugDisplay(phxCollisionObject* object);

 public:
  // The world point (world units) at the kit's origin. Centring moves the
  // origin there; bodies already in the world keep their place in the scene.
  void CenterAt(const NiPoint3& worldPoint);
  // Moves the origin by shift (physics units, or world units); bodies keep their place in the scene.
  void ShiftOrigin(const hkVector4& shift);
  void ShiftOriginWorldUnits(const NiPoint3& shift);
  const NiPoint3& GetCenter() const { return m_center; }
  // A world point (world units) as a position in this world (physics units, from its origin), and back.
  hkVector4 ToWorldPosition(const NiPoint3& worldPoint) const;
  NiPoint3 FromWorldPosition(const hkVector4& position) const;

  // The frame of the editor's world update, in seconds.
  static constexpr float kFrameSeconds = 1.0f / 60.0f;
  // The frame's work on the world, once per frame on the UI thread: a chunk
  // of the waiting adds, then, when enabled and active and both the frame's
  // physics time and the step time (SetFrameTime) are above 0, fixed steps of
  // the step time until the world's time reaches the frame's; keyframed
  // bodies keep no drift velocity; the frame listeners hear the frame's
  // physics time unless flag bit 0 is set; a chunk of the waiting removals.
  // A multithreaded world's steps run as a job on a physics worker while
  // this thread waits. True when it stepped.
  bool Update(uint32_t flags);

  // ---- The physics module (process-wide, UI thread) ----
  // Start-up, once per process before any world: the collision filter
  // singleton, made the default filter of new worlds. Shutdown deletes it,
  // and first the phantom overlap listener when one exists.
  static void InitPhysics();
  static void ShutdownPhysics();
  static bool IsPhysicsInitialized() { return s_physicsInitialized; }
  // The module's thread-memory table (HavokThreadMemoryRouterPool, 16
  // entries): the calling thread takes kit memory of its own from it, or
  // gives it back; false when the table is full, the thread has kit memory
  // already (or took none) or the kit's memory system is not up. Tasklet
  // workers do both as they start and end (hooks of the physics start-up).
  static bool RegisterThreadMemory();
  static bool UnregisterThreadMemory();
  static uint32_t GetThreadMemoryCount();

  // ---- The physics module's frame time (process-wide, UI thread) ----
  // Starts a frame of frameSeconds: the step time is fMaxTime:HAVOK
  // (complex: fMaxTimeComplex), the frame's physics time the carried time
  // plus frameSeconds, at most uMaxNumPhysicsStepsPerUpdate(Complex) steps;
  // the rest is carried into the next frame. Allows a new chunk of adds.
  static void SetFrameTime(float frameSeconds, bool complex);
  static float GetStepTime() { return s_stepTime; }
  static float GetFramePhysicsTime() { return s_framePhysicsTime; }
  static float GetCarriedTime() { return s_carriedTime; }
  // Forgets the carried time and the frame's values.
  static void ResetFrameTime();
  // The kit's simulation type of an iSimType:HAVOK value: 0 discrete (1),
  // 4 multithreaded (3), any other value continuous (2).
  static int32_t ToSimulationType(int32_t iniValue);
  // The module's simulation type from an iSimType:HAVOK value (continuous until set).
  static void SetSimulationType(int32_t iniValue) { s_simulationType = ToSimulationType(iniValue); }
  static int32_t GetSimulationType() { return s_simulationType; }
  // The engine's values of a world's construction info over the kit's
  // defaults: gravity (0, 0, -9.81), collision tolerance 0.1, no resting
  // contact speed limit, nothing done at the broad-phase border, no wake
  // on transform changes, fMaxTime:HAVOK as the shortest step, constraint
  // violation 0.05 and the module's simulation type. The creator sets the
  // broad-phase size on top. Every engine world is made from these.
  static void FillWorldCinfo(hkpWorldCinfo& info);
  // The solver's iterations for a step time against fMaxTime:HAVOK:
  // max(2, 4 r) with r the ratio (1 when fMaxTime is 0).
  static int32_t GetSolverIterationsFor(float stepTime);

  // Takes listener (owned from now on, deleted with the world): registered
  // with the kit world as a post-simulation listener (under the write lock)
  // and told once per Update that steps, unless the update's flag bit 0 is set.
  void AddFrameListener(std::unique_ptr<phxIWorldFrameListener> listener);
  uint32_t GetFrameListenerCount() const { return static_cast<uint32_t>(m_frameListeners.size()); }
  // The world's constraint listener (installed on the kit world while
  // bUseConstraintProjector:HAVOK was set at creation); after each
  // single-threaded sub-step of Update the kit's projector moves the bodies
  // of the violated group constraints it collected back together.
  phxWorldConstraintListener* GetConstraintListener() const { return m_constraintListener.get(); }
  bool IsConstraintListenerInstalled() const { return m_constraintListenerInstalled; }

  // Listeners the world owns, kept until it is destroyed (entity listeners
  // and the second kind, told after each step).
  void AddOwnedEntityListener(std::unique_ptr<hkpEntityListener> listener);
  void AddOwnedPostSimulationListener(std::unique_ptr<hkpWorldPostSimulationListener> listener);
  // The world's acoustic listener (one of its owned entity listeners), or null.
  VLTAcousticSpaceListener* GetAcousticListener() const { return m_acousticListener; }
  void SetAcousticListener(VLTAcousticSpaceListener* listener) { m_acousticListener = listener; }
  // The world's entity listener proper (the cell's trap listener), or null.
  phxEntityListener* GetEntityListener() const { return m_entityListener; }
  // Takes listener as a frame listener (AddFrameListener), lets it hear the
  // kit world's entities, contacts and the world's phantoms come and go, and
  // makes it the world's entity listener. Returns it (the world owns it). A
  // later call replaces only the one GetEntityListener answers.
  phxEntityListener* SetEntityListener(std::unique_ptr<phxEntityListener> listener);
  // A frame listener that also hears entities, contacts and phantoms (the
  // exterior world's wind), as SetEntityListener without becoming the
  // world's entity listener. Returns it (the world owns it).
  phxEntityListener* AddFrameEntityListener(std::unique_ptr<phxEntityListener> listener);

  // Adds the collision of every collision object under node, as fixed
  // bodies when asFixed is set; RemoveNodeCollision takes them out again.
  void AddNodeCollision(NiAVObject* node, bool asFixed);
  void RemoveNodeCollision(NiAVObject* node) { ApplyToNodeCollision(node, false); }

 private:
  void ReleaseOwnedListeners();

  NiPoint3 m_center;
  std::vector<std::unique_ptr<hkpEntityListener>> m_ownedEntityListeners;
  std::vector<std::unique_ptr<hkpWorldPostSimulationListener>> m_ownedPostListeners;
  std::vector<phxEntityListener*> m_stepListeners;  // stepped after each step, in the order added
  // Ours that hear the kit world's entities and contacts and the world's phantoms, in the order added.
  std::vector<phxEntityListener*> m_kitListeners;
  void ListenToKitWorld(phxEntityListener* listener);
  void StopListeningToKitWorld(phxEntityListener* listener);
  // The frame listeners' per-frame call on the frame's physics time (seconds).
  void TellFrameListeners(float physicsTime);
  std::vector<phxIWorldStepListener*> m_worldStepListeners;  // told of the coming step's substeps
  VLTAcousticSpaceListener* m_acousticListener = nullptr;
  phxEntityListener* m_entityListener = nullptr;
  std::vector<std::unique_ptr<phxIWorldFrameListener>> m_frameListeners;
  std::unique_ptr<phxWorldConstraintListener> m_constraintListener;
  bool m_constraintListenerInstalled = false;
  // Projects the violated constraints the last sub-step left (see GetConstraintListener).
  void ProjectViolatedConstraints();
 public:
  // Adds the phantom (the world does not hold it; a phantom in another world
  // stays there); RemovePhantom takes it out. The world lets go of its
  // phantoms when it is destroyed. Inside an add (remove) batch the phantom
  // waits, held, and goes in (out) with the others when the outermost batch
  // closes; one removed while its add waits never goes in, one that waits
  // is not queued twice.
  void AddPhantom(phxPhantom* phantom);
  void RemovePhantom(phxPhantom* phantom);
  // At once, open batches or not: probes that sweep at once, and phantoms being destroyed.
  void AddPhantomAtOnce(phxPhantom* phantom);
  void RemovePhantomAtOnce(phxPhantom* phantom);
  uint32_t GetPendingPhantomAddCount() const { return static_cast<uint32_t>(m_pendingPhantomAdds.size()); }
  uint32_t GetPendingPhantomRemoveCount() const { return static_cast<uint32_t>(m_pendingPhantomRemoves.size()); }
  // Caching phantoms in the world take the bodies they overlap now (after each step too).
  void RefreshPhantomCaches();
  uint32_t GetPhantomCount() const { return static_cast<uint32_t>(m_phantoms.size()); }
  // The nearest body a ray between two world points meets: true with the hit
  // point (world point) and the body's normal there.
  bool CastRay(const NiPoint3& from, const NiPoint3& to, NiPoint3& point, NiPoint3* normal = nullptr) const;
  // Every hit of a ray between two world points, nearest first, that the
  // world's collision filter lets the ray's filter info meet: the collision
  // object of each hit's body (null for a body that is no object of this
  // world). The shape-collection filter changes nothing yet.
  void CastRayInCellWorld(const NiPoint3& from, const NiPoint3& to, uint32_t collisionFilterInfo,
                          bool shapeCollectionFilter, std::vector<phxCollisionObject*>& collidables) const;

  // The nearest hit of a ray between two world points that the collision
  // filter lets filterInfo meet, outside the frame's pick budget: its
  // fraction of the way (0 to 1) and the collision layer of the body hit.
  // False, outs untouched, without a hit. Takes the read lock.
  bool CastClosestRay(const NiPoint3& from, const NiPoint3& to, uint32_t filterInfo, float& fraction,
                      uint32_t& layer);
  // Casts the record's ray: true with the nearest hit that the collision
  // filter lets the ray's filter info meet in the record (and the first of
  // an all-hits collector's hits, when one is given). Refused, with the
  // refused flag and no hit, once the frame's pick time reaches the limit
  // (fMaxPickTime:HAVOK, or fMaxPickTimeZELT:HAVOK in targeting mode)
  // unless picking is unlimited. Takes the read lock.
  bool PickObject(phxPickData& pick);
  // The collision object of this world whose body is entity, or null.
  phxCollisionObject* FindObjectFor(const hkpEntity* entity) const;
  // The collision object that owns the kit body, in any world or none:
  // through the body's wrapper (the kit body's owner word) to the collision
  // object holding it; null for a body without either.
  static phxCollisionObject* FindCollisionOwner(const hkpEntity* entity);
  // The module's picking switches (process-wide) and the frame's pick time
  // (seconds; every Update sets it to 0).
  static void SetUnlimitedPicking(bool unlimited) { s_unlimitedPicking = unlimited; }
  static void SetTargetingMode(bool targeting) { s_targetingMode = targeting; }
  static float GetFramePickTime() { return s_framePickTime; }
  // A spring pulling body at point (world units) towards the mouse, in this
  // world; null without a body or for a massless one. The caller holds it.
  NiPointer<phxMouseSpringAction> AddMouseSpring(hkpRigidBody* body, const NiPoint3& point, float springDamping,
                                                 float springElasticity, float objectDamping, float maxRelativeForce);

 private:
  // The kit's part of AddPhantom and RemovePhantom, for one phantom or a flushed batch.
  void AddPhantomNow(phxPhantom* phantom);
  void RemovePhantomNow(phxPhantom* phantom);
  // Drops a waiting add: true when the phantom waited.
  bool DropPendingPhantomAdd(phxPhantom* phantom);
  void FlushPhantomAdds();
  void FlushPhantomRemovals();
  std::vector<phxPhantom*> m_phantoms;
  std::vector<NiPointer<phxPhantom>> m_pendingPhantomAdds;
  std::vector<NiPointer<phxPhantom>> m_pendingPhantomRemoves;

 public:
  // What the add filter decides for an object about to join a world.
  struct AddFilterResult {
    bool m_add = true;  // cleared: the object stays out of the world
  };
  // The filter every world asks before it adds an object (one for the
  // process, installed at start-up; null adds everything as it is).
  using AddFilter = void (*)(phxCollisionObject* object, AddFilterResult& result);
  static void SetAddFilter(AddFilter filter) { s_addFilter = filter; }
  static AddFilter GetAddFilter() { return s_addFilter; }
  // Told after each step, once per object whose moving body the step moved
  // or turned, with the changed bits (phxCollisionObject::kChangedPosition,
  // kChangedRotation); the object's node already stands where the body is.
  // One for the process, installed at start-up. Called on the stepping thread.
  using DataUpdateCallback = void (*)(phxCollisionObject* object, uint32_t changed);
  static void SetDataUpdateCallback(DataUpdateCallback callback) { s_dataUpdate = callback; }
  static DataUpdateCallback GetDataUpdateCallback() { return s_dataUpdate; }

  // Gives every body of the tree under node the motion type, then adds the
  // tree through AddCollisionTree (forced, recursing; keyframed marks the
  // first object for a keyframed motion): each body is placed where its node
  // stands and the tree shares one collision group.
  void AddTree(NiAVObject* node, hkpMotionType motion);
  // Puts the object's body where its node stands (keyframed bodies follow their nodes).
  void PlaceAtNode(phxCollisionObject* object);
  // Sets the motion type of every body in the tree under node.
  static void SetTreeMotionType(NiAVObject* node, hkpMotionType motion);

  // ---- Collision-tree operations (phxCollisionTree.cpp) ----
  // Each answers false without a node or, unless forced, without the node's
  // physics flag. Adds the tree's collision to this world in one collision
  // group (group 0: the first object's, its layer's fixed one or a new one);
  // keyframed marks the first object so.
  bool AddCollisionTree(NiAVObject* node, bool recurse, bool keyframed, uint32_t group, bool force);
  static bool SetCollisionTreeActive(NiAVObject* node, bool active, bool recurse, bool force);
  static bool SetCollisionTreeBodiesActive(NiAVObject* node, bool active, bool recurse, bool force);
  static bool DetachCollisionTree(NiAVObject* node, bool recurse, bool force);
  static bool SetCollisionTreeMotionType(NiAVObject* node, hkpMotionType motion, bool recurse, bool force, bool second);
  // Runs the parameters' operation over the tree when its table entry is set.
  static void ApplyCollisionOperation(NiAVObject* node, phxCollisionTreeParams& params);
  // Carries the moving body of source's collision object over to target
  // (which must carry the physics flag and no collision object of its own):
  // the body becomes one at an offset from target's node (phxRigidBodyT) so
  // it stays where it is, with its linked constraints. Then target's tree is
  // added to this world. True when a body was carried (or source is target).
  bool MoveCollisionToTarget(NiAVObject* source, NiAVObject* target);
  // Set once a tree's collision was added or carried into this world.
  bool WasCollisionAdded() const { return m_collisionAdded; }
  // Builds (show) or hides one object's collision display under its node.
  static void SetObjectDebugDisplay(phxCollisionObject* object, bool show);
  // The node's world transform as the kit's (physics units from this world's origin), and back.
  hkTransform ToPhysicsTransform(const NiTransform& transform) const;
  NiTransform FromPhysicsTransform(const hkTransform& transform, float scale) const;
  // How far (world units, 0 or more) the collision of the tree under node
  // can drop straight down, up to distance, before it rests on the world:
  // the least drop of its bodies that meet something below (their nodes'
  // world transforms must be current); 0 when none does.
  float GetSettleDrop(NiAVObject* node, float distance) const;

 private:
  // The data updates of one step (see SetDataUpdateCallback).
  void RunDataUpdates();
  // One step of seconds: bodies flagged for an update follow their nodes, the kit steps, data updates.
  void StepOnce(float seconds, bool fixed);
  // Update's locked part: the actions, the solver and the fixed steps up to
  // the frame's physics time, under the write lock.
  void StepLocked(float stepTime, float physicsTime);
  // StepLocked as a worker's job; the sync mode is the stepping thread's.
  struct LockedStep {
    phxWorld* world;
    float stepTime;
    float physicsTime;
    int32_t syncMode;
  };
  static void RunLockedStep(void* argument);
  // The step listeners: before a substep, and once the step is over (the list is emptied).
  void TellStepListeners(float fraction, float substepTime);
  void EndStepListeners();
  // Hands a chunk (forced: even when one went in this frame) or all of the waiting adds to the kit.
  void FlushEntityAdds(bool chunk, bool forced);
  // Hands a chunk of iEntityBatchRemoveRate (or all) of the waiting removals to the kit.
  void FlushEntityRemovals(bool chunk);
  // Keyframed bodies lose velocities above 0.001 left over from the step.
  void ZeroKeyframedDrift();

  inline static std::atomic<uint32_t> ms_liveCount{0};
  inline static bool s_physicsInitialized = false;
  inline static int32_t s_simulationType = 2;
  inline static float s_stepTime = 0.0f;
  inline static float s_framePhysicsTime = 0.0f;
  inline static float s_carriedTime = 0.0f;
  inline static bool s_chunkAddedThisFrame = false;
  inline static bool s_sleepingEntityFlag = true;

  inline static AddFilter s_addFilter = nullptr;
  inline static bool s_unlimitedPicking = false;
  inline static bool s_targetingMode = false;
  inline static float s_framePickTime = 0.0f;
  inline static DataUpdateCallback s_dataUpdate = nullptr;

 public:
  // ---- Actions (phxWorldActions.cpp) ----
  // Adds the wrapper's kit action to the kit world and the wrapper to the
  // world's action list (once); RemoveAction takes both out (whether the
  // kit action was in this world). Memory context 46.
  // Inside an add (remove) batch the kit action waits, held, and goes in
  // (out) when the outermost batch closes (a full queue of
  // kPendingActionCapacity is handed over first); a waiting add goes in
  // when every body it works on is in this world.
  void AddAction(phxAction* action);
  bool RemoveAction(phxAction* action);
  // Constraints by themselves: outside a batch the kit adds one that is in
  // no world while each of its bodies is absent or in this world, and
  // removes one that is in this world; inside a batch they wait as the
  // actions do (kPendingConstraintCapacity), and waiting adds go in only
  // once no entity adds wait. True when the world took the request.
  bool AddConstraint(hkpConstraintInstance* constraint);
  bool RemoveConstraint(hkpConstraintInstance* constraint);
  static constexpr uint32_t kPendingActionCapacity = 100;
  static constexpr uint32_t kPendingConstraintCapacity = 200;
  uint32_t GetPendingActionCount() const { return static_cast<uint32_t>(m_pendingActions.size()); }
  uint32_t GetPendingConstraintCount() const { return static_cast<uint32_t>(m_pendingConstraints.size()); }
  // Takes the wrapper off the action list only (its kit action is left alone).
  void ForgetAction(phxAction* action);
  uint32_t GetActionCount() const { return static_cast<uint32_t>(m_actionWrappers.size()); }
  // Each listed wrapper still in a world gets StepAction with the update's
  // physics time (seconds); the others leave the list. Update calls it once
  // before its steps.
  void StepActions(float seconds);

 private:
  // A kit object waiting in a batch queue (one kit reference held), and
  // whether it waits to go in or to come out. A flush of one kind leaves
  // the other kind's entries queued.
  template <class Kit>
  struct Pending {
    Kit* m_object;
    bool m_add;
  };
  void QueueAction(hkpAction* action, bool add);
  void QueueConstraint(hkpConstraintInstance* constraint, bool add);
  void FlushActions(bool adds);
  void FlushConstraints(bool adds);
  bool IsActionWaiting(const hkpAction* action) const;
  void ReleasePendingActionsAndConstraints();
  std::vector<Pending<hkpAction>> m_pendingActions;
  std::vector<Pending<hkpConstraintInstance>> m_pendingConstraints;
  std::vector<phxAction*> m_actionWrappers;
  QXReadWriteLock m_readWriteLock;
};

using phxWorldPtr = NiPointer<phxWorld>;

// A scope holding a world's lock for reading or writing until Release or
// its end; releasing a released holder does nothing more.
class phxWorldLock {
 public:
  enum Mode : uint32_t { kRead = 0, kWrite = 1, kReleased = 2 };
  phxWorldLock(phxWorld* world, Mode mode);
  ~phxWorldLock() { Release(); }
  phxWorldLock(const phxWorldLock&) = delete;
  phxWorldLock& operator=(const phxWorldLock&) = delete;
  void Release();
  Mode GetMode() const { return m_mode; }

 private:
  phxWorld* m_world;
  Mode m_mode;
};
