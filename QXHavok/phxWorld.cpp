/*
 * Wraps one kit world for the game: bodies, phantoms, constraints and actions enter and leave
 * through it, at once or through queues that a batch empties at its end. SetFrameTime first shares
 * out the frame's time; Update then adds a chunk of waiting bodies, runs fixed steps under the
 * write lock, tells the listeners and removes a chunk of waiting bodies. After a step the scene
 * nodes follow their bodies, and changed objects are reported through a callback. Positions given
 * to the kit world are relative to m_center and in physics units, so points pass through
 * ToWorldPosition and FromWorldPosition. The pending lists, batch depths and frame-time statics
 * are the state these paths share.
 */
#include "QXHavok/phxWorld.h"

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXHavok/phxIWorldFrameListener.h"
#include "QXHavok/phxIWorldStepListener.h"
#include "QXHavok/phxWorldConstraintListener.h"
#include "Platform/Havok/hkpConstraintProjector.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Havok/hkpAllRayHitCollector.h"
#include "Platform/Havok/hkpClosestRayHitCollector.h"
#include "Platform/Havok/hkpConstraintInstance.h"
#include "QXHavok/phxBlendCollisionObject.h"
#include "QXHavok/phxAabbPhantom.h"
#include "QXHavok/phxCachingShapePhantom.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "Platform/Havok/hkpSimpleShapePhantom.h"
#include "QXCore/IAssertionHandler.h"
#include "QXHavok/HavokThreadMemoryRouter.h"
#include "QXHavok/HavokThreadMemoryRouterPool.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxCollisionFilter.h"
#include "QXHavok/phxCollisionTree.h"
#include "QXHavok/phxEntityListener.h"
#include "QXHavok/phxPhantomOverlapListener.h"
#include "QXHavok/phxConstraint.h"
#include "QXHavok/phxFixedConstraint.h"
#include "QXHavok/phxMoppBvTreeShape.h"
#include "QXHavok/phxAction.h"
#include "QXHavok/phxConstraintChain.h"
#include "QXHavok/phxCharacterController.h"
#include "QXHavok/phxDefaultCharacterControllerHandler.h"
#include "QXHavok/phxMouseSpringAction.h"
#include "QXHavok/phxMultithreadedSystem.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxSerializable.h"
#include "QXHavok/phxVisualDebugger.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/QXEffectShaderStep.h"
#include "QXMain/SettingT.h"

namespace {

// The frame-time settings of the physics module.
using phxWorldINI = SettingT<INISettingCollection>;
// Length of one fixed step in seconds. With the default 0, SetFrameTime yields a step time of 0
// and Update steps nothing, so a settings file has to supply a value. It is also the reference
// length for the solver's ratio.
phxWorldINI fMaxTime(0.0f, "fMaxTime:HAVOK");
phxWorldINI fMaxTimeComplex(0.0f, "fMaxTimeComplex:HAVOK");
// The cap on physics time per frame is this count times the step length: 3 steps of 0.016 s allow
// 0.048 s. Time beyond the cap is carried to later frames, not lost.
phxWorldINI uMaxNumPhysicsStepsPerUpdate(uint32_t(3), "uMaxNumPhysicsStepsPerUpdate:HAVOK");
phxWorldINI uMaxNumPhysicsStepsPerUpdateComplex(uint32_t(1), "uMaxNumPhysicsStepsPerUpdateComplex:HAVOK");
phxWorldINI iSimType(int32_t(1), "iSimType:HAVOK");
// Read anew at each lock and each unlock. It must not change while a lock is held, or the unlock
// would be skipped, or run without its lock.
phxWorldINI bUseWorldLock(true, "bUseWorldLock:HAVOK");
phxWorldINI bFindContactPointsOnAdd(false, "bFindContactPointsOnAdd:HAVOK");
phxWorldINI bDebugMultithreaded(false, "bDebugMultithreaded:HAVOK");
phxWorldINI bUseConstraintProjector(true, "bUseConstraintProjector:HAVOK");
// Registered for the INI files that set them; the stepping above does not read them.
phxWorldINI iHWThread1(int32_t(4), "iHWThread1:General");
phxWorldINI iHWThread2(int32_t(4), "iHWThread2:General");
phxWorldINI iHWThread3(int32_t(4), "iHWThread3:General");
phxWorldINI iHWThread4(int32_t(5), "iHWThread4:General");
phxWorldINI iHWThread5(int32_t(5), "iHWThread5:General");
phxWorldINI iHWThread6(int32_t(5), "iHWThread6:General");
phxWorldINI fTimePerSubStep(0.008f, "fTimePerSubStep:HAVOK");
phxWorldINI iMinNumSubSteps(int32_t(8), "iMinNumSubSteps:HAVOK");
phxWorldINI fWarmStartMaxTime(4.0f, "fWarmStartMaxTime:HAVOK");
phxWorldINI bAllowDeactivationWhileWarmStarting(false, "bAllowDeactivationWhileWarmStarting:HAVOK");
// The violated constraints a sub-step reports to the constraint listeners at most.
constexpr uint32_t kMaxReportedViolations = 128;

// Whether any component of v exceeds 0.001 in magnitude.
bool phxWorldIsMoving(const hkVector4& v) {
  // Components are tested one by one, not the length: (0.0009, 0.0009, 0.0009) counts as resting
  // although its length is about 0.0016.
  return std::fabs(v.x) > 0.001f || std::fabs(v.y) > 0.001f || std::fabs(v.z) > 0.001f;
}

// The layers whose keyframed bodies are an actor's (their velocities drive them).
bool phxWorldIsBipedLayer(uint32_t filterInfo) {
  // The layer is the low seven bits of the filter info; the higher bits are dropped. A value of
  // 0x00030008 gives layer 8.
  const uint32_t layer = filterInfo & 0x7F;
  return layer == 8 || layer == 32 || layer == 33;
}

}  // namespace

const NiRTTI phxWorld::ms_RTTI("phxWorld", &phxRefObject::ms_RTTI);

// The step cap is written back into the setting itself, so it also holds for later worlds and for
// SetFrameTime. The info is copied because CreateHavokObject takes a plain mutable pointer.
phxWorld::phxWorld(const hkpWorldCinfo& info) : m_constraintListener(std::make_unique<phxWorldConstraintListener>()) {
  MemoryContextTracker memoryContext(45, false, __FILE__, __LINE__);
  ++ms_liveCount;
  // A sub-step never lasts longer than a second.
  if (fMaxTime.GetFloat() > 1.0f) fMaxTime.SetFloat(1.0f);
  hkpWorldCinfo record = info;
  CreateHavokObject(&record);
}

// Returns the cached record, or builds one. The flag tells the caller whether this call made it,
// so that just the maker passes true to FreeCinfo. A record that already exists is returned as it
// is, not refreshed from the world. Null means the allocation failed.
void* phxWorld::GetCinfo(bool& created) {
  created = false;
  if (m_cinfo != nullptr) return m_cinfo;
  MemoryContextTracker memoryContext(45, false, __FILE__, __LINE__);
  // Room for the record's file size too, should a caller copy that much.
  void* memory = AllocateCinfo(std::max<size_t>(sizeof(hkpWorldCinfo), kCinfoSize));
  if (memory == nullptr) return nullptr;
  auto* record = new (memory) hkpWorldCinfo();
  FillWorldCinfo(*record);
  // A live world replaces the defaults as a whole; they remain just where no kit world exists yet.
  if (m_world != nullptr) *record = m_world->getCinfo();
  m_cinfo = record;
  created = true;
  return record;
}

void phxWorld::FreeCinfo(bool free) {
  if (!free || m_cinfo == nullptr) return;
  MemoryContextTracker memoryContext(45, false, __FILE__, __LINE__);
  // The record was built by placement new in raw memory, so its destructor is called by hand
  // before the memory goes back. Clearing the pointer lets GetCinfo build a new one.
  static_cast<hkpWorldCinfo*>(m_cinfo)->~hkpWorldCinfo();
  ReleaseCinfo(m_cinfo);
  m_cinfo = nullptr;
}

// No count changes here: the wrapper's address is stored in the kit world's user data, or cleared.
// AddLinkedConstraints reads it back to reach the wrapper from the kit world, so it has to be set
// before bodies with chains or actions join.
void phxWorld::AdjustReferenceCount(bool add) {
  if (m_world != nullptr) m_world->m_userData = add ? reinterpret_cast<uintptr_t>(this) : 0;
}

// Builds the kit world once; on a later call the existing world stays and PostCreate alone runs. A
// null info means the defaults of FillWorldCinfo. The world must exist before the write lock is
// taken, since locking also marks the kit world.
void phxWorld::CreateHavokObject(void* cinfo) {
  MemoryContextTracker memoryContext(45, false, __FILE__, __LINE__);
  if (m_world == nullptr) {
    hkpWorldCinfo record;
    if (cinfo != nullptr) {
      record = *static_cast<const hkpWorldCinfo*>(cinfo);
    } else {
      FillWorldCinfo(record);
    }
    m_world = std::make_unique<hkpWorld>(record);
    AdjustReferenceCount(true);
    if (bDebugMultithreaded.GetBool()) m_world->setMultithreadedAccessChecking(true);
    {
      phxWorldLock lock(this, phxWorldLock::kWrite);
      if (phxCollisionFilter* filter = phxCollisionFilter::GetSingletonOrNull()) m_world->setCollisionFilter(filter);
    }
    // Job threads may report violations in multithreaded simulation.
    m_constraintListener->SetUsesSpinLock(m_world->getSimulationType() == hkpWorldCinfo::SIMULATION_TYPE_MULTITHREADED);
    if (bUseConstraintProjector.GetBool()) {
      m_world->addConstraintListener(m_constraintListener.get());
      // Remembered apart from the setting, so the destructor undoes just what was done here even
      // if the setting has changed since.
      m_constraintListenerInstalled = true;
    }
    phxVisualDebugger::AddWorld(this);
  }
  PostCreate(cinfo);
}

void phxWorld::GetViewerStrings(NiViewerStringsArray* strings) {
  if (strings == nullptr) return;
  phxSerializable::GetViewerStrings(strings);
  strings->push_back(std::string(ms_RTTI.GetName()));
  strings->push_back(NiGetViewerString("Enabled", m_enabled));
  strings->push_back(NiGetViewerString("Worlds", ms_liveCount.load()));
  strings->push_back(NiGetViewerString("Actions", phxAction::GetLiveCount()));
  strings->push_back(NiGetViewerString("Contraints", phxConstraint::GetLiveCount()));
  strings->push_back(NiGetViewerString("Entities", phxEntity::GetLiveCount()));
  strings->push_back(NiGetViewerString("RigidBodies", phxRigidBody::GetLiveCount()));
  strings->push_back(NiGetViewerString("Shapes", phxShape::GetLiveCount()));
  strings->push_back(NiGetViewerString("Phantoms", phxPhantom::GetLiveCount()));
  strings->push_back(NiGetViewerString("MoppBVTreeShapes", phxMoppBvTreeShape::GetLiveCount()));
}

hkpRigidBody* phxWorld::GetFixedBody() {
  phxWorldLock lock(this, phxWorldLock::kRead);
  return m_world->getFixedRigidBody();
}

// The wrapper's lock comes first and the kit's mark second; UnlockWrite goes the other way round,
// so the mark stands just while the lock is held. A thread that holds the write lock takes it
// again in many paths, such as PlaceAtNode within StepLocked, so the lock has to allow re-entry by
// its writer.
void phxWorld::LockForWrite() {
  if (!bUseWorldLock.GetBool()) return;
  m_readWriteLock.LockForWrite();
  m_world->markForWrite();
}

void phxWorld::UnlockWrite() {
  if (!bUseWorldLock.GetBool()) return;
  m_world->unmarkForWrite();
  m_readWriteLock.UnlockWrite();
}

void phxWorld::LockForRead() {
  if (bUseWorldLock.GetBool()) m_readWriteLock.LockForRead();
}

void phxWorld::UnlockRead() {
  if (bUseWorldLock.GetBool()) m_readWriteLock.UnlockRead();
}

bool phxWorld::SaveSnapshot(const char* path) {
  if (path == nullptr) return false;
  phxWorldLock lock(this, phxWorldLock::kRead);
  return m_world->writeSnapshot(path);
}

void phxWorld::UpdateCollisionFilterOnObject(phxCollisionObject* object) {
  if (object == nullptr || object->GetRigidBody() == nullptr) return;
  UpdateCollisionFilterOnEntity(object->GetRigidBody()->GetBody());
}

void phxWorld::UpdateCollisionFilterOnEntity(hkpEntity* entity) {
  // An entity of another world, or of none, is passed over, so the caller need not know where the
  // body currently is.
  if (entity == nullptr || entity->getWorld() != m_world.get()) return;
  LockForWrite();
  m_world->updateCollisionFilterOnEntity(entity);
  UnlockWrite();
}

// A null world turns the mode into kReleased, which makes both the constructor and Release do
// nothing. Callers can therefore pass a world pointer that may be null.
phxWorldLock::phxWorldLock(phxWorld* world, Mode mode) : m_world(world), m_mode(world != nullptr ? mode : kReleased) {
  if (m_mode == kRead) m_world->LockForRead();
  if (m_mode == kWrite) m_world->LockForWrite();
}

void phxWorldLock::Release() {
  if (m_mode == kRead) m_world->UnlockRead();
  if (m_mode == kWrite) m_world->UnlockWrite();
  // Once the mode is kReleased, a second Release finds nothing to unlock, so an early release does
  // not unlock twice.
  m_world = nullptr;
  m_mode = kReleased;
}

namespace {
// Made at first use and kept for the process: tasklet workers may give their
// kit memory back while the process ends.
HavokThreadMemoryRouterPool& ThreadMemoryTable() {
  static auto* table = new HavokThreadMemoryRouterPool();
  return *table;
}
}  // namespace

bool phxWorld::RegisterThreadMemory() {
  MemoryContextTracker scope(44, true, __FILE__, __LINE__);
  return ThreadMemoryTable().Register();
}

bool phxWorld::UnregisterThreadMemory() { return ThreadMemoryTable().Unregister(); }

uint32_t phxWorld::GetThreadMemoryCount() { return ThreadMemoryTable().GetTakenCount(); }

// A repeated call returns at once. The results of the three new expressions are not kept here:
// ShutdownPhysics gets the objects back through their singleton getters. The memory router is told
// it is ready last, after these objects exist.
void phxWorld::InitPhysics() {
  if (s_physicsInitialized) return;
  MemoryContextTracker memoryContext(45, true, __FILE__, __LINE__);
  s_physicsInitialized = true;
  RegisterPhysicsStreamClasses();
  new phxMultithreadedSystem();
  new phxDefaultCharacterControllerHandler();
  new phxCollisionFilter();
  phxCharacterController::RegisterCharacterBumperHash();
  HavokThreadMemoryRouter::SetMemorySystemReady(true);
}

// The three singletons go in the reverse of the order InitPhysics made them. Clearing the flag
// first allows a later InitPhysics to set everything up again.
void phxWorld::ShutdownPhysics() {
  if (!s_physicsInitialized) return;
  s_physicsInitialized = false;
  phxPhantomOverlapListener::DeleteSingleton();
  HavokThreadMemoryRouter::SetMemorySystemReady(false);
  phxVisualDebugger::Release();
  delete phxCollisionFilter::GetSingletonOrNull();
  delete phxDefaultCharacterControllerHandler::GetSingletonOrNull();
  delete phxMultithreadedSystem::GetSingletonOrNull();
}

phxWorld::~phxWorld() {
  --ms_liveCount;
  // Nothing waits any more: the world goes with whatever is in it.
  m_addBatchDepth = 0;
  // With a depth above zero RemoveObject would park bodies in m_pendingRemoves rather than take
  // them out, so both depths are zeroed before anything is removed.
  m_removeBatchDepth = 0;
  ReleasePendingActionsAndConstraints();
  if (m_constraintListenerInstalled) m_world->removeConstraintListener(m_constraintListener.get());
  m_constraintListenerInstalled = false;
  phxVisualDebugger::RemoveWorld(this);
  while (!m_actionWrappers.empty()) RemoveAction(m_actionWrappers.back());
  // Waiting phantoms never went in; those waiting to leave go with the rest.
  for (const NiPointer<phxPhantom>& phantom : m_pendingPhantomAdds) phantom->m_pendingFlags = 0, phantom->m_pendingWorld = nullptr;
  m_pendingPhantomAdds.clear();
  for (const NiPointer<phxPhantom>& phantom : m_pendingPhantomRemoves) phantom->m_pendingFlags = 0;
  // These phantoms are still in m_phantoms, because a waiting removal leaves them there. Emptying
  // the queue therefore loses nothing: the loop that follows takes them out.
  m_pendingPhantomRemoves.clear();
  while (!m_phantoms.empty()) RemovePhantomNow(m_phantoms.back());
  // Waiting additions never went in; waiting removals go now.
  m_pendingAdds.clear();
  m_addBatchDepth = 0;
  m_removeBatchDepth = 0;
  // Objects waiting here have already left m_objects while their bodies are still in the kit
  // world. The loop over m_objects would miss them, so the whole queue is flushed first.
  FlushEntityRemovals(false);
  LockForWrite();
  while (!m_objects.empty()) RemoveObject(m_objects.back());
  UnlockWrite();
  // Listeners are detached after the phantoms and bodies have gone, so RemovePhantomNow can still
  // tell them. The frame listeners are then unregistered from the kit world before the clear
  // destroys them.
  ReleaseOwnedListeners();
  LockForWrite();
  for (const auto& listener : m_frameListeners) m_world->removeWorldPostSimulationListener(listener.get());
  UnlockWrite();
  m_frameListeners.clear();
  AdjustReferenceCount(false);
  FreeCinfo(true);
}

// The world takes ownership, and the kit world gets the bare address. That address stays valid
// when the vector grows, because the vector moves the owning pointers and not the listeners.
void phxWorld::AddFrameListener(std::unique_ptr<phxIWorldFrameListener> listener) {
  if (listener == nullptr) return;
  phxWorldLock lock(this, phxWorldLock::kWrite);
  m_world->addWorldPostSimulationListener(listener.get());
  m_frameListeners.push_back(std::move(listener));
}

// Takes the list collected during the substep and corrects it in one go. Each constraint in it
// carries a reference that is given up here, after the projection, so it cannot vanish while being
// worked on.
void phxWorld::ProjectViolatedConstraints() {
  const std::vector<hkpConstraintInstance*> violated = m_constraintListener->TakeViolatedConstraints();
  if (violated.empty()) return;
  hkpConstraintProjector().project(violated);
  for (hkpConstraintInstance* constraint : violated) constraint->removeReference();
}

namespace {

using phxObjectList = std::vector<NiPointer<phxCollisionObject>>;

// The constraints linked to a body follow it into the world (only fixed
// ones with flag 0x4, none with 0x40); each simulates once its other body is in too.
void AddLinkedConstraints(hkpWorld* world, phxRigidBody* body) {
  const uint16_t flags = body->GetObjectFlags();
  // A body with this flag brings neither constraints nor actions along.
  if ((flags & phxRigidBody::kStaysOutOfWorlds) != 0) return;
  for (uint32_t i = 0; i < body->GetLinkedCount(); ++i) {
    auto* constraint = NiDynamicCast<phxConstraint>(body->GetLinkedAt(i));
    if (constraint == nullptr || constraint->GetConstraintInstance() == nullptr) continue;
    if ((flags & phxRigidBody::kOnlyFixedConstraintsFollow) != 0 && !constraint->IsKindOf(&phxFixedConstraint::ms_RTTI))
      continue;
    // A chain brings its chained bodies in first.
    if (auto* chain = NiDynamicCast<phxConstraintChain>(constraint)) {
      // The chain moves itself through the wrapper and is not added directly below. Without a
      // wrapper in the user data it is skipped.
      if (auto* wrapper = reinterpret_cast<phxWorld*>(world->m_userData)) chain->MoveToWorld(wrapper);
      continue;
    }
    // A constraint is linked to both its bodies, so this place can be reached once for each of
    // them. The owner test keeps the second visit from adding it twice.
    if (constraint->GetConstraintInstance()->getOwner() == nullptr) world->addConstraint(constraint->GetConstraintInstance());
  }
  // So do the actions that work on it.
  auto* wrapper = reinterpret_cast<phxWorld*>(world->m_userData);
  // The flag that lets just fixed constraints follow also keeps the actions out.
  if (wrapper == nullptr || (flags & phxRigidBody::kOnlyFixedConstraintsFollow) != 0) return;
  for (uint32_t i = 0; i < body->GetLinkedCount(); ++i) {
    if (auto* action = NiDynamicCast<phxAction>(body->GetLinkedAt(i))) action->MoveToWorld(wrapper);
  }
}

phxObjectList::iterator FindObjectIn(phxObjectList& list, const phxCollisionObject* object) {
  return std::find(list.begin(), list.end(), object);
}

}  // namespace

void phxWorld::AddLinkedObjects(phxRigidBody* body) {
  // The body must already be in this world; otherwise nothing happens. This serves links made
  // after the body joined, since AddObject and FlushEntityAdds handle the links that exist at that
  // time.
  if (body == nullptr || body->GetBody() == nullptr || body->GetBody()->getWorld() != m_world.get()) return;
  phxWorldLock lock(this, phxWorldLock::kWrite);
  AddLinkedConstraints(m_world.get(), body);
}

bool phxWorld::ContainsObject(const phxCollisionObject* object) const {
  // Counts objects in the world and those waiting to join. An object waiting in m_pendingRemoves
  // gives false, even though its body has not left the kit world yet.
  return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end() ||
         std::find(m_pendingAdds.begin(), m_pendingAdds.end(), object) != m_pendingAdds.end();
}

// Cancels a waiting removal, drops duplicates, asks the filter, and then queues the object or adds
// it at once. The order matters: an object returning from the removal queue never left the kit
// world, so it is not filtered or added a second time.
void phxWorld::AddObject(phxCollisionObject* object) {
  MemoryContextTracker memoryContext(48, false, __FILE__, __LINE__);
  if (object == nullptr || object->GetRigidBody() == nullptr) return;
  // Added again before its removal went through: it simply stays.
  auto removing = FindObjectIn(m_pendingRemoves, object);
  if (removing != m_pendingRemoves.end()) {
    m_objects.emplace_back(*removing);
    m_pendingRemoves.erase(removing);
    return;
  }
  if (ContainsObject(object)) return;
  if (s_addFilter != nullptr) {
    AddFilterResult result;
    // The filter is asked before queueing, so a refused object takes no place in the queue, and
    // FlushEntityAdds does not ask again.
    s_addFilter(object, result);
    if (!result.m_add) return;
  }
  if (m_addBatchDepth > 0) {
    // A full queue hands a chunk to the kit before it takes the new entry.
    if (m_pendingAdds.size() >= kPendingEntityCapacity) FlushEntityAdds(true, true);
    m_pendingAdds.emplace_back(object);
    return;
  }
  LockForWrite();
  hkpRigidBody* body = object->GetRigidBody()->GetBody();
  // With the sleeping-entity flag a resting body off the actors' layer 8 joins asleep.
  const bool asleep = s_sleepingEntityFlag && phxCollisionFilter::LayerOf(body->getCollisionFilterInfo()) != 8 &&
                      !phxWorldIsMoving(body->getLinearVelocity()) && !phxWorldIsMoving(body->getAngularVelocity());
  // Unless the sleeping flag and the tests above apply, a body added directly joins awake. The
  // batch path differs: bodies join asleep there, and just the moving ones are woken. The body
  // goes in before its constraints, which need it in the world.
  m_world->addEntity(body, asleep ? HK_ENTITY_ACTIVATION_DO_NOT_ACTIVATE : HK_ENTITY_ACTIVATION_DO_ACTIVATE);
  AddLinkedConstraints(m_world.get(), object->GetRigidBody());
  m_objects.emplace_back(object);
  UnlockWrite();
  if (m_debugDisplay) UpdateDebugDisplay(object);
}

// Looks first among the waiting adds, where dropping the entry is enough because the body never
// went in. An object found in neither list is ignored, which includes one already waiting for its
// removal.
void phxWorld::RemoveObject(phxCollisionObject* object) {
  MemoryContextTracker memoryContext(48, false, __FILE__, __LINE__);
  auto waiting = FindObjectIn(m_pendingAdds, object);
  if (waiting != m_pendingAdds.end()) {
    m_pendingAdds.erase(waiting);
    return;
  }
  auto found = FindObjectIn(m_objects, object);
  if (found == m_objects.end()) return;
  // The erase may drop the last reference held by the world. This pointer keeps the object alive
  // until its body has been removed or the removal queue holds it.
  NiPointer<phxCollisionObject> keep = *found;
  m_objects.erase(found);
  // In a batch the object leaves m_objects now, but its body stays in the kit world until
  // FlushEntityRemovals. A full queue first hands over a chunk to make room.
  if (m_removeBatchDepth > 0) {
    if (m_pendingRemoves.size() >= kPendingEntityCapacity) FlushEntityRemovals(true);
    m_pendingRemoves.emplace_back(keep);
    return;
  }
  LockForWrite();
  m_world->removeEntity(object->GetRigidBody()->GetBody());
  UnlockWrite();
}

// Batches nest, and just the end of the outermost one flushes. A partial end hands over one chunk
// and leaves the rest to Update. Bodies go in before phantoms, actions and constraints, which may
// refer to them. Called outside a batch, it flushes the whole queue, or does nothing if partial.
void phxWorld::EndAddBatch(bool partial) {
  if (m_addBatchDepth == 0) {
    if (!partial) FlushEntityAdds(false, false);
    return;
  }
  if (--m_addBatchDepth > 0) return;
  FlushEntityAdds(partial, false);
  FlushPhantomAdds();
  FlushActions(true);
  FlushConstraints(true);
}

// Mirrors EndAddBatch: constraints and actions leave first, then phantoms, and bodies last, so
// that what works on a body is gone before the body is.
void phxWorld::EndRemoveBatch(bool partial) {
  if (m_removeBatchDepth == 0) {
    if (!partial) FlushEntityRemovals(false);
    return;
  }
  if (--m_removeBatchDepth > 0) return;
  FlushConstraints(false);
  FlushActions(false);
  FlushPhantomRemovals();
  FlushEntityRemovals(partial);
}

void phxWorld::FlushEntityAdds(bool chunk, bool forced) {
  if (m_pendingAdds.empty()) return;
  // One chunk per frame: the flag stays set until SetFrameTime or ResetFrameTime clears it. A
  // forced call, made by AddObject when the queue is full, passes this test but still sets the
  // flag, so the normal chunk of that frame is then skipped.
  if (chunk && s_chunkAddedThisFrame && !forced) return;
  // A chunk is the last entries queued.
  const size_t count = chunk ? std::min<size_t>(m_pendingAdds.size(), kEntityAddChunk) : m_pendingAdds.size();
  const auto first = m_pendingAdds.end() - static_cast<std::ptrdiff_t>(count);
  const phxObjectList adds(first, m_pendingAdds.end());
  // The entries leave the queue before they are checked. One that fails a check below is reported
  // and dropped, not tried again next frame.
  m_pendingAdds.erase(first, m_pendingAdds.end());
  if (chunk) s_chunkAddedThisFrame = true;
  MemoryContextTracker memoryContext(48, false, __FILE__, __LINE__);
  LockForWrite();
  // The checks report and go on; what passes joins as one batch, asleep.
  phxObjectList joining;
  std::vector<hkpEntity*> bodies;
  for (const NiPointer<phxCollisionObject>& object : adds) {
    if (object == nullptr || object->GetRigidBody() == nullptr || object->GetRigidBody()->GetBody() == nullptr) {
      ReportAssertionFailure(__FILE__, __LINE__, "NULL entity pointer in batch remove array!");
      continue;
    }
    hkpRigidBody* body = object->GetRigidBody()->GetBody();
    if (body->getWorld() != nullptr && body->getWorld() != m_world.get()) {
      ReportAssertionFailure(__FILE__, __LINE__, "You must remove the entity from the previous world before attempting to add!");
      continue;
    }
    // One already in this world is left out.
    if (body->getWorld() == m_world.get()) continue;
    joining.push_back(object);
    bodies.push_back(body);
  }
  // The whole batch joins before the loop below handles links. A constraint between two bodies of
  // the same batch thus finds both in the world, whichever comes first.
  m_world->addEntityBatch(bodies.data(), int(bodies.size()), HK_ENTITY_ACTIVATION_DO_NOT_ACTIVATE);
  std::vector<hkpEntity*> dynamicBodies;
  for (const NiPointer<phxCollisionObject>& object : joining) {
    hkpRigidBody* body = object->GetRigidBody()->GetBody();
    if (body->getWorld() != m_world.get()) {
      ReportAssertionFailure(__FILE__, __LINE__, "Entity world is not correct after add!");
      continue;
    }
    const hkpMotionType motion = body->getMotionType();
    // The range test relies on the order of the motion enumerators; the thin box type is named
    // apart because the range does not cover it. The list feeds just the optional search for
    // contact points at the end.
    if ((motion >= hkpMotionType::MOTION_DYNAMIC && motion <= hkpMotionType::MOTION_BOX_INERTIA) ||
        motion == hkpMotionType::MOTION_THIN_BOX_INERTIA)
      dynamicBodies.push_back(body);
    // Only a body that moves is woken.
    if (phxWorldIsMoving(body->getLinearVelocity()) || phxWorldIsMoving(body->getAngularVelocity())) body->activate();
    AddLinkedConstraints(m_world.get(), object->GetRigidBody());
    m_objects.emplace_back(object);
    if (m_debugDisplay) UpdateDebugDisplay(object);
  }
  if (bFindContactPointsOnAdd.GetBool() && !dynamicBodies.empty())
    m_world->findInitialContactPoints(dynamicBodies.data(), int(dynamicBodies.size()));
  UnlockWrite();
}

void phxWorld::FlushEntityRemovals(bool chunk) {
  if (m_pendingRemoves.empty()) return;
  const int32_t rate = PhysicsGlue::GetSettings().m_entityBatchRemoveRate;
  // A rate of zero or less becomes 1, so that chunked calls still empty the queue in the end. With
  // a rate of 5 and 12 waiting, the last 5 go and 7 stay for later frames.
  const size_t perChunk = rate > 0 ? static_cast<size_t>(rate) : 1;
  const size_t count = chunk ? std::min(m_pendingRemoves.size(), perChunk) : m_pendingRemoves.size();
  const auto first = m_pendingRemoves.end() - static_cast<std::ptrdiff_t>(count);
  // The copy holds a reference to each object until the function returns, which is after the lock
  // is released. Objects whose last reference this is are therefore destroyed outside the lock.
  const phxObjectList removes(first, m_pendingRemoves.end());
  m_pendingRemoves.erase(first, m_pendingRemoves.end());
  LockForWrite();
  for (const NiPointer<phxCollisionObject>& object : removes) {
    if (object == nullptr) {
      ReportAssertionFailure(__FILE__, __LINE__, "NULL entity pointer in batch remove array!");
      continue;
    }
    hkpRigidBody* body = object->GetRigidBody()->GetBody();
    if (body->getWorld() != nullptr && body->getWorld() != m_world.get()) {
      ReportAssertionFailure(__FILE__, __LINE__, "Entity has been added to another physics world, can not remove!");
      continue;
    }
    m_world->removeEntity(body);
  }
  UnlockWrite();
}

namespace {

// Calls visit on the collision object of node and of every node under it.
template <class Visit>
void ForEachCollisionObject(NiAVObject* node, Visit&& visit) {
  // Empty child slots reach this test through the recursion, so null is an ordinary case here. A
  // node's own object is visited before those of its children.
  if (node == nullptr) return;
  if (NiCollisionObject* collision = node->GetCollisionObject()) {
    if (collision->IsKindOf(&phxCollisionObject::ms_RTTI)) visit(static_cast<phxCollisionObject*>(collision));
  }
  if (node->IsKindOf(&NiNode::ms_RTTI)) {
    NiNode* parent = static_cast<NiNode*>(node);
    for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) ForEachCollisionObject(parent->GetAt(i), visit);
  }
}

}  // namespace

void phxWorld::ApplyToNodeCollision(NiAVObject* node, bool add) {
  ForEachCollisionObject(node, [this, add](phxCollisionObject* object) {
    if (add) {
      AddObject(object);
    } else {
      RemoveObject(object);
    }
  });
}

void phxWorld::SetGravity(const hkVector4& gravity) {
  LockForWrite();
  m_world->setGravity(gravity);
  UnlockWrite();
}

// A foreign listener is just passed on to the kit world. One of the phxEntityListener kind also
// hears contacts and phantoms, and gets Step after each simulation step. The world does not own
// it: it must be removed before it is destroyed, unless it came through AddOwnedEntityListener.
void phxWorld::AddEntityListener(hkpEntityListener* listener) {
  if (listener == nullptr) return;
  auto* ours = dynamic_cast<phxEntityListener*>(listener);
  if (ours == nullptr) {
    m_world->addEntityListener(listener);
    return;
  }
  ListenToKitWorld(ours);
  if (std::find(m_stepListeners.begin(), m_stepListeners.end(), ours) == m_stepListeners.end())
    m_stepListeners.push_back(ours);
}

void phxWorld::RemoveEntityListener(hkpEntityListener* listener) {
  auto* ours = dynamic_cast<phxEntityListener*>(listener);
  if (ours == nullptr) {
    m_world->removeEntityListener(listener);
    return;
  }
  StopListeningToKitWorld(ours);
  m_stepListeners.erase(std::remove(m_stepListeners.begin(), m_stepListeners.end(), ours), m_stepListeners.end());
}

// Registers for entity and contact events, and lists the listener for the phantom calls that
// AddPhantomNow and RemovePhantomNow make themselves. It does not touch m_stepListeners, so a
// frame listener hears these events without also getting Step.
void phxWorld::ListenToKitWorld(phxEntityListener* listener) {
  m_world->addEntityListener(listener);
  m_world->addContactListener(listener);
  if (std::find(m_kitListeners.begin(), m_kitListeners.end(), listener) == m_kitListeners.end())
    m_kitListeners.push_back(listener);
}

void phxWorld::StopListeningToKitWorld(phxEntityListener* listener) {
  m_world->removeEntityListener(listener);
  m_world->removeContactListener(listener);
  m_kitListeners.erase(std::remove(m_kitListeners.begin(), m_kitListeners.end(), listener), m_kitListeners.end());
}

// Ownership goes to m_frameListeners, and the returned bare pointer is valid as long as the world
// keeps the listener. The address is read before the move, which empties the owning pointer.
phxEntityListener* phxWorld::AddFrameEntityListener(std::unique_ptr<phxEntityListener> listener) {
  phxEntityListener* taken = listener.get();
  if (taken == nullptr) return nullptr;
  AddFrameListener(std::move(listener));
  phxWorldLock lock(this, phxWorldLock::kWrite);
  ListenToKitWorld(taken);
  return taken;
}

// Makes the new listener the current one. An earlier one stays owned and registered; just the
// pointer to the current listener changes.
phxEntityListener* phxWorld::SetEntityListener(std::unique_ptr<phxEntityListener> listener) {
  phxEntityListener* taken = AddFrameEntityListener(std::move(listener));
  if (taken != nullptr) m_entityListener = taken;
  return taken;
}

void phxWorld::SetDebugDisplay(NiAVObject* scene, bool on) {
  // Kept even when a tree is given: AddObject and FlushEntityAdds use it for objects that join
  // later.
  m_debugDisplay = on;
  // Without a tree, every object of the world follows the switch.
  if (scene == nullptr) {
    for (const NiPointer<phxCollisionObject>& object : m_objects) UpdateDebugDisplay(object);
    for (const NiPointer<phxCollisionObject>& object : m_pendingAdds) UpdateDebugDisplay(object);
    return;
  }
  phxCollisionTreeParams params;
  params.m_operation = phxCollisionTree::kSetDebugDisplay;
  params.m_first = on ? 1 : 0;
  ApplyCollisionOperation(scene, params);
}

NiNode* phxWorld::FindDebugDisplayNode(phxCollisionObject* object) {
  NiNode* owner = object != nullptr && object->GetSceneObject() != nullptr ? object->GetSceneObject()->IsNode() : nullptr;
  if (owner == nullptr) return nullptr;
  // Direct children alone are searched, which fits SetObjectDebugDisplay, where the display node
  // is attached straight to the owner.
  for (uint32_t i = 0; i < owner->GetArrayCount(); ++i) {
    NiAVObject* child = owner->GetAt(i);
    // Unnamed children are skipped.
    const char* name = child != nullptr ? static_cast<const char*>(child->GetName()) : nullptr;
    if (name != nullptr && child->IsNode() != nullptr && std::strcmp(name, kDebugDisplayNodeName) == 0)
      return child->IsNode();
  }
  return nullptr;
}

void phxWorld::UpdateDebugDisplay(phxCollisionObject* object) { SetObjectDebugDisplay(object, m_debugDisplay); }

// The display node is made the first time it is shown. Hiding just culls it, so the next show
// reuses it. Hiding an object that has none does nothing, and bodies on kNoDisplayLayer get none.
void phxWorld::SetObjectDebugDisplay(phxCollisionObject* object, bool show) {
  NiNode* owner = object != nullptr && object->GetSceneObject() != nullptr ? object->GetSceneObject()->IsNode() : nullptr;
  if (owner == nullptr) return;
  NiNode* display = FindDebugDisplayNode(object);
  if (display == nullptr && show) {
    phxRigidBody* body = object->GetRigidBody();
    if (body == nullptr) return;
    if (phxCollisionFilter::LayerOf(body->GetBody()->getCollisionFilterInfo()) == kNoDisplayLayer) return;
    NiPointer<NiNode> node = phxNiCollisionObject::MakeDebugDisplayNode(body, owner);
    if (node == nullptr) return;
    owner->AttachChild(node);
    node->Update(0.0f);
    display = node;
  }
  if (display != nullptr) display->SetAppCulled(!show);
}

// Runs one step of the given length, unlike Update, which divides the frame into fixed steps. If
// the world is off or the time is not positive, the step listeners are still told, with fraction 1
// and time 0, and released; frame listeners hear nothing then.
bool phxWorld::Step(float seconds) {
  if (!m_enabled || !m_simulationActive || seconds <= 0.0f) {
    TellStepListeners(1.0f, 0.0f);
    EndStepListeners();
    return false;
  }
  TellStepListeners(1.0f, seconds);
  StepOnce(seconds, false);
  EndStepListeners();
  TellFrameListeners(seconds);
  return true;
}

void phxWorld::TellFrameListeners(float physicsTime) {
  phxWorldLock lock(this, phxWorldLock::kWrite);
  // By index: one may register another as it hears.
  for (size_t i = 0; i < m_frameListeners.size(); ++i) m_frameListeners[i]->FrameUpdate(physicsTime);
}

// A registration lasts for one update: EndStepListeners empties the list, so a listener that wants
// the next frame too has to register again.
void phxWorld::AddStepListener(phxIWorldStepListener* listener) {
  if (listener == nullptr) return;
  if (std::find(m_worldStepListeners.begin(), m_worldStepListeners.end(), listener) == m_worldStepListeners.end())
    m_worldStepListeners.push_back(listener);
}

void phxWorld::TellStepListeners(float fraction, float substepTime) {
  // The caller's fraction can pass 1 when a fixed step reaches beyond the frame: a step of 0.016 s
  // in a frame of 0.010 s gives 1.6, and listeners are told 1. The loop runs over a copy, so a
  // listener may register another while it is called.
  const float clamped = fraction < 0.0f ? 0.0f : (fraction > 1.0f ? 1.0f : fraction);
  for (phxIWorldStepListener* listener : std::vector<phxIWorldStepListener*>(m_worldStepListeners))
    listener->Step(clamped, substepTime);
}

void phxWorld::EndStepListeners() {
  // The list is moved away before PostStep is called. A listener that registers again from
  // PostStep thus lands in the fresh list and is kept for the next update.
  const std::vector<phxIWorldStepListener*> listeners = std::move(m_worldStepListeners);
  m_worldStepListeners.clear();
  for (phxIWorldStepListener* listener : listeners) listener->PostStep();
}

// The order carries the data: flagged bodies are put at their nodes, the kit steps, phantom caches
// are renewed, listeners act on the new state, and RunDataUpdates then moves the nodes.
// PlaceAtNode clears the flag, so a body is placed once per request.
void phxWorld::StepOnce(float seconds, bool fixed) {
  // Bodies flagged for a collision update follow their nodes first.
  for (const NiPointer<phxCollisionObject>& object : m_objects) {
    if (object->GetUpdateFlag()) PlaceAtNode(object);
  }
  if (fixed) {
    m_world->stepFixed(seconds);
  } else {
    m_world->stepDeltaTime(seconds);
  }
  phxBlendCollisionObject::SetFrameTimeStep(seconds);
  phxVisualDebugger::Step();
  RefreshPhantomCaches();
  // Our listeners act once a step, on the step's length.
  for (phxEntityListener* listener : std::vector<phxEntityListener*>(m_stepListeners)) listener->Step(seconds);
  ++m_steps;
  RunDataUpdates();
}

// Detaches the listeners but does not destroy them; the owning vectors do that later. The two bare
// pointers are cleared because they refer to listeners that are about to go.
void phxWorld::ReleaseOwnedListeners() {
  // The kit's world may still tell them of entities added directly: they leave it first.
  for (auto& listener : m_ownedEntityListeners) RemoveEntityListener(listener.get());
  for (auto& listener : m_ownedPostListeners) m_world->removeWorldPostSimulationListener(listener.get());
  for (auto& listener : m_frameListeners) {
    if (auto* ours = dynamic_cast<phxEntityListener*>(listener.get())) StopListeningToKitWorld(ours);
  }
  m_acousticListener = nullptr;
  m_entityListener = nullptr;
}

void phxWorld::CenterAt(const NiPoint3& worldPoint) {
  const hkVector4 from = ConvertWorldToPhysicsUnits(m_center);
  const hkVector4 to = ConvertWorldToPhysicsUnits(worldPoint);
  // Moving the centre by this shift moves coordinates the other way. In physics units, going from
  // centre 0 to centre 10 turns a phantom edge at x = 12 into x = 2, which is the same place in
  // the world.
  const hkVector4 shift = {to.x - from.x, to.y - from.y, to.z - from.z, 0.0f};
  LockForWrite();
  m_world->shiftOrigin(shift);
  // Box and caching phantoms live beside the kit world: they move with it here.
  for (phxPhantom* phantom : m_phantoms) {
    if (auto* box = NiDynamicCast<phxAabbPhantom>(phantom); box != nullptr && box->GetAabbPhantom() != nullptr) {
      hkAabb aabb = box->GetAabbPhantom()->getAabb();
      aabb.m_min = {aabb.m_min.x - shift.x, aabb.m_min.y - shift.y, aabb.m_min.z - shift.z, aabb.m_min.w};
      aabb.m_max = {aabb.m_max.x - shift.x, aabb.m_max.y - shift.y, aabb.m_max.z - shift.z, aabb.m_max.w};
      box->GetAabbPhantom()->setAabb(aabb);
    } else if (auto* caching = NiDynamicCast<phxCachingShapePhantom>(phantom);
               caching != nullptr && caching->GetCachingPhantom() != nullptr) {
      hkTransform transform = caching->GetCachingPhantom()->getTransform();
      transform.m_translation = {transform.m_translation.x - shift.x, transform.m_translation.y - shift.y,
                                 transform.m_translation.z - shift.z, transform.m_translation.w};
      caching->GetCachingPhantom()->setTransform(transform);
    }
  }
  // The new centre is set under the same write lock as the shift. A reader that takes the lock
  // thus does not convert with one centre while the bodies are placed by the other. The caches are
  // renewed afterwards from the shifted positions.
  m_center = worldPoint;
  UnlockWrite();
  RefreshPhantomCaches();
}

// The shift comes in physics units and is relative to the present centre. Without a kit world
// there is nothing to move, so just the centre changes.
void phxWorld::ShiftOrigin(const hkVector4& shift) {
  NiPoint3 step;
  ConvertPhysicsToWorldUnits(step, shift);
  if (m_world == nullptr) {
    m_center = m_center + step;
    return;
  }
  CenterAt(m_center + step);
}

void phxWorld::ShiftOriginWorldUnits(const NiPoint3& shift) { ShiftOrigin(ConvertWorldToPhysicsUnits(shift)); }

hkVector4 phxWorld::ToWorldPosition(const NiPoint3& worldPoint) const {
  // The centre is subtracted before the conversion, so points near it become small numbers and
  // keep float precision far from the world's origin. FromWorldPosition undoes the two steps in
  // reverse order.
  return ConvertWorldToPhysicsUnits(worldPoint - m_center);
}

NiPoint3 phxWorld::FromWorldPosition(const hkVector4& position) const {
  NiPoint3 point;
  ConvertPhysicsToWorldUnits(point, position);
  return point + m_center;
}

void phxWorld::RunLockedStep(void* argument) {
  // The argument points at a local variable of Update, so it is valid just while that call waits
  // for the job.
  const LockedStep& step = *static_cast<const LockedStep*>(argument);
  MemoryContextTracker memoryContext(45, false, __FILE__, __LINE__);
  // The data updates move nodes as the stepping thread would have them moved.
  const int32_t syncMode = phxCollisionObject::GetThreadSyncMode();
  phxCollisionObject::SetThreadSyncMode(step.syncMode);
  step.world->StepLocked(step.stepTime, step.physicsTime);
  // The worker gets its own mode back, so the next job on that thread does not inherit this one's.
  phxCollisionObject::SetThreadSyncMode(syncMode);
}

void phxWorld::StepLocked(float stepTime, float physicsTime) {
  LockForWrite();
  // Actions do their per-update work with the frame's physics time.
  StepActions(physicsTime);
  // 2. The solver works harder for steps longer than the usual one.
  const float ratio = fMaxTime.GetFloat() > 0.0f ? stepTime / fMaxTime.GetFloat() : 1.0f;
  // With a step equal to fMaxTime this gives 4 iterations and 0.6; with half of it, 2 and 0.3;
  // with twice, 8 and 1.2.
  m_world->setSolverParameters(GetSolverIterationsFor(stepTime), 0.6f * ratio);
  // 3. Fixed steps until the world's time reaches the frame's.
  const double start = m_world->getCurrentTime();
  const double marker = start + physicsTime;
  // A step that would end within a thousandth of a step of the marker counts as reaching it.
  bool substepped = false;
  // With a frame of 0.048 s and steps of 0.016 s, three steps run. The small tolerance keeps a
  // rounding error after the third from starting a fourth. A frame shorter than one step still
  // gets a whole step.
  while (m_world->getCurrentTime() + stepTime * 0.001 < marker) {
    // The step listeners hear the part of the frame reached after this substep.
    TellStepListeners(float((m_world->getCurrentTime() + stepTime - start) / physicsTime), stepTime);
    // Tells the code after the loop that the listeners were called. If no substep ran, they are
    // called there once with fraction 1 and time 0.
    substepped = true;
    StepOnce(stepTime, true);
    // A multithreaded step reports through the kit's jobs, not here.
    if (s_simulationType != 3) m_world->reportViolatedConstraints(kMaxReportedViolations);
    ProjectViolatedConstraints();
  }
  if (!substepped) TellStepListeners(1.0f, 0.0f);
  // Runs once after the last substep and still under the lock, so velocities that moved keyframed
  // bodies during the steps do not last into the next frame.
  ZeroKeyframedDrift();
  UnlockWrite();
}

// Call SetFrameTime first: it sets the step and physics times used here and allows the frame's
// chunk of adds. Returns whether the world stepped; queued adds and removals are handled in either
// case. Bit 0 of the flags silences the frame listeners.
bool phxWorld::Update(uint32_t flags) {
  MemoryContextTracker memoryContext(45, false, __FILE__, __LINE__);
  // PickObject refuses picks once this reaches its limit, so the reset opens the budget for the
  // new frame.
  s_framePickTime = 0.0f;
  // 1. A chunk of the waiting adds, once per frame, then the constraints
  // and actions that waited for them.
  if (!m_pendingAdds.empty()) {
    FlushEntityAdds(true, false);
    FlushConstraints(true);
    FlushActions(true);
  }
  bool stepped = false;
  const float stepTime = s_stepTime;
  const float physicsTime = s_framePhysicsTime;
  if (m_enabled && m_simulationActive && physicsTime > 0.0f && stepTime > 0.0f) {
    // A multithreaded world builds the kit's workers on its first step, on this thread.
    phxMultithreadedSystem* system = s_simulationType == 3 ? phxMultithreadedSystem::GetSingletonOrNull() : nullptr;
    if (system != nullptr) system->EnsureCreated();
    // Multithreaded, the locked step is a job on a worker: the job takes the
    // write lock there, so the listeners the step tells take it again on
    // their own thread. A thread that holds the lock already steps here.
    LockedStep step{this, stepTime, physicsTime, phxCollisionObject::GetThreadSyncMode()};
    // If this thread already holds the write lock, a worker would wait for it while this thread
    // waits for the worker. Stepping here avoids that.
    const bool holdsLock = GetLockWriter() == uint32_t(QXCurrentThreadId());
    // The local step is also the fallback when there is no multithreaded system or the worker does
    // not take the job.
    if (system == nullptr || holdsLock || !system->RunOnWorker(&RunLockedStep, &step)) StepLocked(stepTime, physicsTime);
    if (system != nullptr) system->RunQueuedJobs();
    stepped = true;
  } else {
    TellStepListeners(1.0f, 0.0f);
  }
  EndStepListeners();
  // Frame listeners hear of a frame that stepped, after the step listeners.
  if (stepped && (flags & 1) == 0) TellFrameListeners(physicsTime);
  // 4. A chunk of the waiting removals.
  FlushEntityRemovals(true);
  return stepped;
}

// Clears velocity left on active keyframed bodies so they do not drift on. Bodies on layers 8, 32
// and 33 keep theirs. Linear and angular parts are judged apart, and values within 0.001 per
// component are left as they are.
void phxWorld::ZeroKeyframedDrift() {
  auto beyond = [](const hkVector4& v) {
    return std::fabs(v.x) > 0.001f || std::fabs(v.y) > 0.001f || std::fabs(v.z) > 0.001f;
  };
  for (const NiPointer<phxCollisionObject>& object : m_objects) {
    hkpRigidBody* body = object->GetRigidBody()->GetBody();
    if (body->getMotionType() != hkpMotionType::MOTION_KEYFRAMED || !body->isActive()) continue;
    if (phxWorldIsBipedLayer(body->getCollisionFilterInfo())) continue;
    if (beyond(body->getLinearVelocity())) body->setLinearVelocity({0.0f, 0.0f, 0.0f, 0.0f});
    if (beyond(body->getAngularVelocity())) body->setAngularVelocity({0.0f, 0.0f, 0.0f, 0.0f});
  }
}

// Divides real time into physics time for this frame and a rest for later. With steps of 0.016 s
// and 3 at most, a frame of 0.1 s yields 0.048 s and carries 0.052 s; a next frame of 0.01 s again
// yields 0.048 s and carries 0.014 s. Negative time counts as 0.
void phxWorld::SetFrameTime(float frameSeconds, bool complex) {
  const float seconds = frameSeconds > 0.0f ? frameSeconds : 0.0f;
  // The global time multiplier is 1.
  s_stepTime = complex ? fMaxTimeComplex.GetFloat() : fMaxTime.GetFloat();
  const uint32_t steps =
      complex ? uMaxNumPhysicsStepsPerUpdateComplex.GetUnsigned() : uMaxNumPhysicsStepsPerUpdate.GetUnsigned();
  const float maximum = static_cast<float>(steps) * s_stepTime;
  s_framePhysicsTime = std::min(s_carriedTime + seconds, maximum);
  s_carriedTime = s_carriedTime + seconds - s_framePhysicsTime;
  s_chunkAddedThisFrame = false;
}

// Drops the carried time too, so a long pause is not caught up afterwards. With a step time of 0,
// Update does not step until SetFrameTime is called again.
void phxWorld::ResetFrameTime() {
  s_stepTime = 0.0f;
  s_framePhysicsTime = 0.0f;
  s_carriedTime = 0.0f;
  s_chunkAddedThisFrame = false;
}

// Translates the setting's numbering into the kit's: 0 becomes 1, 4 becomes 3, and everything else
// becomes 2, including the default 1 and a plain 3. The result 3 is what Update tests for
// multithreading.
int32_t phxWorld::ToSimulationType(int32_t iniValue) {
  switch (iniValue) {
    case 0: return 1;  // discrete
    case 4: return 3;  // multithreaded
    default: return 2;  // continuous
  }
}

void phxWorld::FillWorldCinfo(hkpWorldCinfo& info) {
  info.m_gravity = {0.0f, 0.0f, -9.81f, 0.0f};
  info.m_collisionTolerance = 0.1f;
  // The largest float but a few units in the last place: no contact ever counts as resting.
  info.m_contactRestingVelocity = std::bit_cast<float>(uint32_t(0x7F7FFFEE));
  info.m_broadPhaseBorderBehaviour = hkpWorldCinfo::BROADPHASE_BORDER_DO_NOTHING;
  info.m_mtPostponeAndSortBroadPhaseBorderCallbacks = false;
  info.m_shouldActivateOnRigidBodyTransformChange = false;
  info.m_expectedMinPsiDeltaTime = fMaxTime.GetFloat();
  info.m_maxConstraintViolation = 0.05f;
  // Read when the record is filled, so the simulation type must be settled before a world is built
  // from these defaults.
  info.m_simulationType = static_cast<hkpWorldCinfo::SimulationType>(s_simulationType);
}

int32_t phxWorld::GetSolverIterationsFor(float stepTime) {
  // fMaxTime 0 with a complex step time would divide by zero: the ratio is 1 then.
  const float ratio = fMaxTime.GetFloat() > 0.0f ? stepTime / fMaxTime.GetFloat() : 1.0f;
  // The product is cut, not rounded, and then held at 2 or more: a ratio of 1.3 gives 5.2 and thus
  // 5, while 0.4 gives 1.6, which is cut to 1 and raised to 2.
  return std::max(2, static_cast<int32_t>(4.0f * ratio));
}

// Registers through AddEntityListener before the move empties the pointer. ReleaseOwnedListeners
// takes the listener out of the kit world again before it is destroyed.
void phxWorld::AddOwnedEntityListener(std::unique_ptr<hkpEntityListener> listener) {
  if (listener == nullptr) return;
  AddEntityListener(listener.get());
  m_ownedEntityListeners.push_back(std::move(listener));
}

void phxWorld::AddOwnedPostSimulationListener(std::unique_ptr<hkpWorldPostSimulationListener> listener) {
  if (listener == nullptr) return;
  m_world->addWorldPostSimulationListener(listener.get());
  m_ownedPostListeners.push_back(std::move(listener));
}

void phxWorld::AddNodeCollision(NiAVObject* node, bool asFixed) {
  ForEachCollisionObject(node, [this, asFixed](phxCollisionObject* object) {
    // The motion type changes before the object is added, so the body enters the world as fixed
    // and is not simulated in between.
    if (asFixed && object->GetRigidBody() != nullptr) object->GetRigidBody()->SetMotionType(hkpMotionType::MOTION_FIXED);
    AddObject(object);
  });
}

// Refuses a phantom that is in a world or waiting for one, so it cannot be listed twice. In a
// batch just the flag and the waiting world are set; m_world stays null until the flush.
void phxWorld::AddPhantom(phxPhantom* phantom) {
  if (phantom == nullptr || phantom->m_world != nullptr || phantom->m_pendingFlags != 0) return;
  if (m_addBatchDepth > 0) {
    phantom->m_pendingFlags = phxPhantom::kPendingAdd;
    phantom->m_pendingWorld = this;
    m_pendingPhantomAdds.push_back(phantom);
    return;
  }
  AddPhantomNow(phantom);
  RefreshPhantomCaches();
}

void phxWorld::AddPhantomNow(phxPhantom* phantom) {
  MemoryContextTracker memoryContext(49, false, __FILE__, __LINE__);
  LockForWrite();
  if (hkpSimpleShapePhantom* kit = phantom->GetPhantom()) m_world->addPhantom(kit);
  // Box phantoms keep their overlapping bodies from step to step.
  if (auto* box = NiDynamicCast<phxAabbPhantom>(phantom); box != nullptr && box->GetAabbPhantom() != nullptr)
    m_world->addPhantom(box->GetAabbPhantom());
  phantom->m_world = this;
  m_phantoms.push_back(phantom);
  // Listeners are told under the lock, after the phantom has its world and is listed, so they see
  // it as a full member.
  for (phxEntityListener* listener : m_kitListeners) listener->PhantomAdded(phantom);
  UnlockWrite();
}

void phxWorld::FlushPhantomAdds() {
  if (m_pendingPhantomAdds.empty()) return;
  // The queue is moved aside first, so phantoms queued during the loop go to a fresh list and do
  // not disturb the iteration. The caches are renewed once for the whole batch, not per phantom.
  const std::vector<NiPointer<phxPhantom>> adds = std::move(m_pendingPhantomAdds);
  m_pendingPhantomAdds.clear();
  for (const NiPointer<phxPhantom>& phantom : adds) {
    phantom->m_pendingFlags = 0;
    phantom->m_pendingWorld = nullptr;
    if (phantom->m_world == nullptr) AddPhantomNow(phantom);
  }
  RefreshPhantomCaches();
}

void phxWorld::RefreshPhantomCaches() {
  // Caching phantoms keep the bodies they overlap as the world stands after each step.
  for (phxPhantom* phantom : m_phantoms) {
    auto* caching = NiDynamicCast<phxCachingShapePhantom>(phantom);
    if (caching != nullptr && caching->GetCachingPhantom() != nullptr) caching->GetCachingPhantom()->updateCache(*m_world);
  }
}

// True means the phantom's add was still waiting and is now cancelled, so RemovePhantom and
// RemovePhantomAtOnce have nothing left to take out.
bool phxWorld::DropPendingPhantomAdd(phxPhantom* phantom) {
  if ((phantom->m_pendingFlags & phxPhantom::kPendingAdd) == 0) return false;
  auto waiting = std::find(m_pendingPhantomAdds.begin(), m_pendingPhantomAdds.end(), phantom);
  phantom->m_pendingFlags = 0;
  phantom->m_pendingWorld = nullptr;
  if (waiting != m_pendingPhantomAdds.end()) m_pendingPhantomAdds.erase(waiting);
  return true;
}

// Bypasses an open batch. A waiting add is cancelled first, or the later flush would find the
// phantom still marked as pending.
void phxWorld::AddPhantomAtOnce(phxPhantom* phantom) {
  if (phantom == nullptr || phantom->m_world != nullptr) return;
  DropPendingPhantomAdd(phantom);
  AddPhantomNow(phantom);
  RefreshPhantomCaches();
}

void phxWorld::RemovePhantomAtOnce(phxPhantom* phantom) {
  if (phantom == nullptr || DropPendingPhantomAdd(phantom)) return;
  // A queued removal is taken out of the queue before the removal is done at once, so it is not
  // carried out a second time at the end of the batch.
  if ((phantom->m_pendingFlags & phxPhantom::kPendingRemove) != 0) {
    auto waiting = std::find(m_pendingPhantomRemoves.begin(), m_pendingPhantomRemoves.end(), phantom);
    phantom->m_pendingFlags = 0;
    if (waiting != m_pendingPhantomRemoves.end()) m_pendingPhantomRemoves.erase(waiting);
  }
  RemovePhantomNow(phantom);
}

void phxWorld::RemovePhantom(phxPhantom* phantom) {
  if (phantom == nullptr) return;
  // A phantom whose add still waits never goes in.
  if (DropPendingPhantomAdd(phantom)) return;
  // Any flag left at this point means the removal is already queued. A phantom that is not in this
  // world is ignored.
  if (phantom->m_pendingFlags != 0 || std::find(m_phantoms.begin(), m_phantoms.end(), phantom) == m_phantoms.end()) return;
  if (m_removeBatchDepth > 0) {
    phantom->m_pendingFlags = phxPhantom::kPendingRemove;
    m_pendingPhantomRemoves.push_back(phantom);
    return;
  }
  RemovePhantomNow(phantom);
}

void phxWorld::RemovePhantomNow(phxPhantom* phantom) {
  MemoryContextTracker memoryContext(49, false, __FILE__, __LINE__);
  auto found = std::find(m_phantoms.begin(), m_phantoms.end(), phantom);
  if (found == m_phantoms.end()) return;
  LockForWrite();
  // Listeners hear of the removal first, while the phantom still has its world and its kit part is
  // still in place.
  for (phxEntityListener* listener : m_kitListeners) listener->PhantomRemoved(phantom);
  if (hkpSimpleShapePhantom* kit = phantom->GetPhantom()) m_world->removePhantom(kit);
  if (auto* box = NiDynamicCast<phxAabbPhantom>(phantom); box != nullptr && box->GetAabbPhantom() != nullptr)
    m_world->removePhantom(box->GetAabbPhantom());
  phantom->m_world = nullptr;
  m_phantoms.erase(found);
  UnlockWrite();
}

void phxWorld::FlushPhantomRemovals() {
  if (m_pendingPhantomRemoves.empty()) return;
  // These pointers keep the phantoms alive through the loop, even if the world's list held the
  // last other use of them.
  const std::vector<NiPointer<phxPhantom>> removals = std::move(m_pendingPhantomRemoves);
  m_pendingPhantomRemoves.clear();
  for (const NiPointer<phxPhantom>& phantom : removals) {
    phantom->m_pendingFlags = 0;
    RemovePhantomNow(phantom);
  }
}

// On a miss both outputs keep their old values. The normal is a direction, so it is copied without
// the unit conversion and centre that the point needs.
bool phxWorld::CastRay(const NiPoint3& from, const NiPoint3& to, NiPoint3& point, NiPoint3* normal) const {
  hkpWorld::RayHit hit;
  if (!m_world->castRay(ToWorldPosition(from), ToWorldPosition(to), hit)) return false;
  point = FromWorldPosition(hit.m_point);
  if (normal != nullptr) *normal = NiPoint3(hit.m_normal.x, hit.m_normal.y, hit.m_normal.z);
  return true;
}

void phxWorld::CastRayInCellWorld(const NiPoint3& from, const NiPoint3& to, uint32_t collisionFilterInfo, bool,
                                  std::vector<phxCollisionObject*>& collidables) const {
  collidables.clear();
  hkpAllRayHitCollector collector;
  m_world->castRay(ToWorldPosition(from), ToWorldPosition(to), collisionFilterInfo, collector);
  // The list gets one entry per hit, and an entry is null when the hit body has no collision
  // object in this world. Callers have to test each one.
  for (const hkpWorld::RayHit& hit : collector.getHits()) collidables.push_back(FindObjectFor(hit.m_entity));
}

// Tries the body's recorded owner first and falls back to a scan of m_objects. An object waiting
// for its removal is not found, because it has already left that list.
phxCollisionObject* phxWorld::FindObjectFor(const hkpEntity* entity) const {
  if (entity == nullptr || entity->getWorld() != m_world.get()) return nullptr;
  phxCollisionObject* owner = FindCollisionOwner(entity);
  if (owner != nullptr && std::find(m_objects.begin(), m_objects.end(), owner) != m_objects.end()) return owner;
  // A body shared by two collision objects is found through the one in this world.
  for (const NiPointer<phxCollisionObject>& object : m_objects) {
    phxRigidBody* body = object->GetRigidBody();
    if (body != nullptr && body->GetBody() == entity) return object;
  }
  return nullptr;
}

phxCollisionObject* phxWorld::FindCollisionOwner(const hkpEntity* entity) {
  // The entity's user data is taken to be its phxRigidBody wrapper, so it must not be used for
  // anything else on entities passed here.
  phxRigidBody* wrapper = entity != nullptr ? reinterpret_cast<phxRigidBody*>(entity->m_userData) : nullptr;
  if (wrapper == nullptr) return nullptr;
  phxCollisionObject* owner = wrapper->GetCollisionOwner();
  // The owner must still hold this very body.
  return owner != nullptr && owner->GetRigidBody() == wrapper ? owner : nullptr;
}

// Sets the values that stand for no hit: fraction 1 is the end of the ray, and both keys are -1.
// The ray, the filter and the collectors are inputs and stay.
void phxPickData::ResetResult() {
  m_normal = {0.0f, 0.0f, 0.0f, 0.0f};
  m_hitFraction = 1.0f;
  m_extraInfo = -1;
  m_shapeKey = -1;
  m_shapeKeyIndex = 0;
  m_rootCollidable = nullptr;
}

bool phxWorld::CastClosestRay(const NiPoint3& from, const NiPoint3& to, uint32_t filterInfo, float& fraction,
                              uint32_t& layer) {
  if (m_world == nullptr) return false;
  phxWorldLock lock(this, phxWorldLock::kRead);
  hkpAllRayHitCollector collector;
  m_world->castRay(ToWorldPosition(from), ToWorldPosition(to), filterInfo, collector);
  if (collector.getHits().empty()) return false;
  // The collector holds its hits nearest first.
  const hkpWorld::RayHit& hit = collector.getHits().front();
  // The fraction runs from 0 at the start to 1 at the end: 0.25 on a ray of 400 units is a hit 100
  // units along. On a miss neither output is written, and a hit that is not a rigid body gives
  // layer 0.
  fraction = hit.m_fraction;
  const auto* body = dynamic_cast<const hkpRigidBody*>(hit.m_entity);
  layer = body != nullptr ? phxCollisionFilter::LayerOf(body->getCollisionFilterInfo()) : 0;
  return true;
}

bool phxWorld::PickObject(phxPickData& pick) {
  if (!s_unlimitedPicking) {
    const PhysicsGlue::Settings& settings = PhysicsGlue::GetSettings();
    const float limit = s_targetingMode ? settings.m_maxPickTimeZELT : settings.m_maxPickTime;
    // The frame's pick time is used up. The caller can tell this from a miss by m_refused. Which
    // limit applies depends on the targeting mode, and unlimited picking skips the test.
    if (limit <= s_framePickTime) {
      pick.m_refused = true;
      pick.ResetResult();
      return false;
    }
  }
  if (m_world == nullptr) return false;
  phxWorldLock lock(this, phxWorldLock::kRead);
  const hkVector4& ray = pick.m_rayVector;
  // A ray vector with a component above 0.001 overrides the given end point; otherwise m_to is
  // used as it stands. Both points must already be in physics units relative to the centre, since
  // they go to the kit unconverted.
  if (std::fabs(ray.x) > 0.001f || std::fabs(ray.y) > 0.001f || std::fabs(ray.z) > 0.001f)
    pick.m_to = {pick.m_from.x + ray.x, pick.m_from.y + ray.y, pick.m_from.z + ray.z, 0.0f};
  pick.ResetResult();
  hkpAllRayHitCollector own;
  const bool allHits = pick.m_allHitsCollector != nullptr || pick.m_secondAllHitsCollector != nullptr;
  hkpAllRayHitCollector* collector = pick.m_allHitsCollector != nullptr ? pick.m_allHitsCollector
                                     : pick.m_secondAllHitsCollector != nullptr ? pick.m_secondAllHitsCollector
                                                                                : &own;
  m_world->castRay(pick.m_from, pick.m_to, pick.m_filterInfo, *collector);
  // The closest-hit collector is filled just when the caller gave no all-hits collector. Of two
  // all-hits collectors, the first is used and the second stays untouched.
  if (!allHits && pick.m_closestHitCollector != nullptr) {
    // The closest-hit collector is reset first and keeps the nearest hit only.
    pick.m_closestHitCollector->reset();
    if (!collector->getHits().empty()) pick.m_closestHitCollector->addHit(collector->getHits().front());
  }
  if (collector->getHits().empty()) return false;
  // The collector holds its hits nearest first.
  const hkpWorld::RayHit& hit = collector->getHits().front();
  pick.m_hitFraction = hit.m_fraction;
  pick.m_normal = hit.m_normal;
  pick.m_rootCollidable = hit.m_entity;
  pick.m_shapeKey = int32_t(hit.m_shapeKey);
  return pick.m_rootCollidable != nullptr;
}

NiPointer<phxMouseSpringAction> phxWorld::AddMouseSpring(hkpRigidBody* body, const NiPoint3& point,
                                                         float springDamping, float springElasticity,
                                                         float objectDamping, float maxRelativeForce) {
  // A mass of 0 marks a body that forces do not move, so a spring on it would do nothing; the
  // caller gets null.
  if (body == nullptr || body->getMass() == 0.0f) return nullptr;
  phxMouseSpringActionCinfo info;
  info.m_springDamping = springDamping;
  info.m_springElasticity = springElasticity;
  info.m_objectDamping = objectDamping;
  info.m_maxForce = maxRelativeForce;
  info.m_entityA = body;
  const hkVector4 mouse = ToWorldPosition(point);
  info.m_pointInWorld[0] = mouse.x, info.m_pointInWorld[1] = mouse.y, info.m_pointInWorld[2] = mouse.z;
  // The held point in the body's frame: the inverse rotation (the transpose) of the offset.
  const hkTransform at = body->getTransform();
  const hkVector4 offset = {mouse.x - at.m_translation.x, mouse.y - at.m_translation.y, mouse.z - at.m_translation.z, 0.0f};
  const hkRotation& r = at.m_rotation;
  // Each line is the dot product of one rotation column with the offset. For a body turned 90
  // degrees about Z, the columns are (0,1,0), (-1,0,0) and (0,0,1), so an offset of (0,2,0)
  // becomes (2,0,0) on the body.
  info.m_pointOnBody[0] = r.m_col0.x * offset.x + r.m_col0.y * offset.y + r.m_col0.z * offset.z;
  info.m_pointOnBody[1] = r.m_col1.x * offset.x + r.m_col1.y * offset.y + r.m_col1.z * offset.z;
  info.m_pointOnBody[2] = r.m_col2.x * offset.x + r.m_col2.y * offset.y + r.m_col2.z * offset.z;
  NiPointer<phxMouseSpringAction> spring = new phxMouseSpringAction(info);
  spring->SetWorld(this);
  return spring;
}

namespace {

bool IsMoving(hkpMotionType motion) {
  // Judges by motion type, not by speed: a dynamic body at rest passes, while a keyframed one in
  // motion does not. phxWorldIsMoving is the test for speed.
  return motion >= hkpMotionType::MOTION_DYNAMIC && motion <= hkpMotionType::MOTION_BOX_INERTIA;
}

// Exact comparison is meant as a quick test for a body that did not move at all; RunDataUpdates
// applies the tolerance afterwards.
bool SameVector(const hkVector4& a, const hkVector4& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool SameRotation(const hkRotation& a, const hkRotation& b) {
  return SameVector(a.m_col0, b.m_col0) && SameVector(a.m_col1, b.m_col1) && SameVector(a.m_col2, b.m_col2);
}

// The scene-graph rotation of a kit rotation: column i becomes row i.
NiMatrix3 ToSceneRotation(const hkRotation& rotation) {
  NiMatrix3 out;
  ConvertRotationFromPhysics(out, rotation);
  return out;
}


}  // namespace

// The node's scale is lost here because the kit transform has no place for it. That is why
// FromPhysicsTransform asks for the scale as an argument.
hkTransform phxWorld::ToPhysicsTransform(const NiTransform& transform) const {
  hkTransform out;
  ConvertRotationToPhysics(out.m_rotation, transform.m_Rotate);
  out.m_translation = ToWorldPosition(transform.m_Translate);
  return out;
}

NiTransform phxWorld::FromPhysicsTransform(const hkTransform& transform, float scale) const {
  NiTransform out;
  out.m_Rotate = ToSceneRotation(transform.m_rotation);
  out.m_Translate = FromWorldPosition(transform.m_translation);
  out.m_fScale = scale;
  return out;
}

void phxWorld::PlaceAtNode(phxCollisionObject* object) {
  if (object == nullptr || object->GetRigidBody() == nullptr) return;
  NiAVObject* node = object->GetSceneObject();
  if (node == nullptr) return;
  const hkTransform transform = ToPhysicsTransform(node->GetWorldTransform());
  LockForWrite();
  // A body at an offset from its node puts its owner's frame at the node.
  object->GetRigidBody()->SetTransform(transform);
  hkpRigidBody* body = object->GetRigidBody()->GetBody();
  // A body that has just been put somewhere else should not carry on with its old linear speed.
  // The angular velocity is left as it is.
  if (IsMoving(body->getMotionType())) body->setLinearVelocity({0.0f, 0.0f, 0.0f, 0.0f});
  // Recording the new place keeps RunDataUpdates from taking the placement itself for movement.
  // Clearing the flag keeps StepOnce from placing the body again on the next step.
  object->SetLastTransform(transform);
  object->SetUpdateFlag(false);
  UnlockWrite();
}

void phxWorld::AddTree(NiAVObject* node, hkpMotionType motion) {
  // The motion first, then the tree enters through the add operation: its
  // bodies are placed at their nodes and share one collision group, so the
  // layer matrix decides what they meet.
  SetCollisionTreeMotionType(node, motion, true, true, false);
  AddCollisionTree(node, true, motion == hkpMotionType::MOTION_KEYFRAMED, 0, true);
}

void phxWorld::SetTreeMotionType(NiAVObject* node, hkpMotionType motion) {
  SetCollisionTreeMotionType(node, motion, true, true, false);
}

// Works in two passes: nodes are moved and changes collected first, and the callback is called
// afterwards. The list holds references, so an object removed by the callback stays alive until
// the function ends.
void phxWorld::RunDataUpdates() {
  // The callback may take objects out of the world: the step's list is a copy.
  std::vector<NiPointer<phxCollisionObject>> moved;
  std::vector<uint32_t> changes;
  for (const NiPointer<phxCollisionObject>& object : m_objects) {
    // A blended body and its node follow each other by the object's own blend.
    if (object->IsKindOf(&phxBlendCollisionObject::ms_RTTI)) {
      if (!phxCollisionObject::ThreadMovesNodes()) continue;
      auto* blend = static_cast<phxBlendCollisionObject*>(static_cast<phxCollisionObject*>(object));
      blend->SetConversionWorld(this);
      blend->UpdateFromSceneNode(0);
      continue;
    }
    phxRigidBody* body = object->GetRigidBody();
    if (!IsMoving(body->GetMotionType())) continue;
    const hkTransform now = body->GetTransform();
    const hkTransform& last = object->GetLastTransform();
    uint32_t changed = 0;
    if (!SameVector(now.m_translation, last.m_translation)) changed |= phxCollisionObject::kChangedPosition;
    if (!SameRotation(now.m_rotation, last.m_rotation)) changed |= phxCollisionObject::kChangedRotation;
    if (changed == 0) continue;
    // Recorded before the tests below, so a thread that leaves its nodes alone does not report
    // this movement later. Such a thread also skips the callback.
    object->SetLastTransform(now);
    // A thread may keep its nodes where they are.
    if (!phxCollisionObject::ThreadMovesNodes()) continue;
    // The node follows its body: its local transform gives the body's place
    // under its parent. Within 0.01 units and 0.001 of rotation the node
    // stays and nobody is told.
    if (NiAVObject* node = object->GetSceneObject()) {
      const NiTransform world = FromPhysicsTransform(now, node->GetWorldScale());
      // Compares with the node's present place, not with the last body transform, so tiny steps
      // add up: at 0.004 units per step the node stays twice and follows on the third, when it is
      // 0.012 behind. An object without a node is reported without this tolerance.
      changed = phxNiCollisionObject::TransformChange(node->GetWorldTransform(), world);
      if (changed == 0) continue;
      node->SetLocalTransform(phxNiCollisionObject::LocalForWorld(*node, world));
      node->Update(0.0f);
    }
    moved.push_back(object);
    changes.push_back(changed);
  }
  if (s_dataUpdate == nullptr) return;
  for (size_t i = 0; i < moved.size(); ++i) s_dataUpdate(moved[i], changes[i]);
}

// Casts each body's shape straight down from its node and returns the shortest free way; nothing
// is moved. With a distance of 100 and hits at fractions 0.3 and 0.5, the result is 30. If nothing
// is hit, the result is 0 and not the full distance, so a node with no ground in reach stays put.
float phxWorld::GetSettleDrop(NiAVObject* node, float distance) const {
  float drop = distance;
  bool hit = false;
  const hkVector4 motion = {0.0f, 0.0f, -PhysicsGlue::ToPhysics(distance), 0.0f};
  ForEachCollisionObject(node, [&](phxCollisionObject* object) {
    phxRigidBody* body = object->GetRigidBody();
    NiAVObject* at = object->GetSceneObject();
    if (body == nullptr || at == nullptr) return;
    const float fraction = m_world->linearCast(body->GetBody()->getShape(), ToPhysicsTransform(at->GetWorldTransform()),
                                               motion, body->GetBody());
    if (fraction < 1.0f) {
      drop = std::min(drop, fraction * distance);
      hit = true;
    }
  });
  return hit ? drop : 0.0f;
}
