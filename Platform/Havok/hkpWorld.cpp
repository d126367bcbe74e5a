/*
 * Runs a Bullet dynamics world on behalf of the kit's entities, constraints, actions and phantoms,
 * and finds its way back from a Bullet object through the user pointer, which holds the kit body.
 * A step lets Bullet simulate, then limits speeds, notes violated constraints, reports contacts,
 * updates phantoms and calls the step listeners. The kit's filter is asked for broad-phase pairs
 * and again for children of compounds, through a thread-local record of the current pair. The lock
 * is recursive, so callbacks may call the world again on the same thread. Changes to Bullet's
 * contacts must reset m_contactIndexValid.
 */
#include "Platform/Havok/hkpWorld.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <type_traits>
#include <typeinfo>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>

#include "Platform/Havok/hkError.h"
#include "Platform/Havok/hkpEntityListenerTable.h"
#include "Platform/Havok/hkTransform.h"
#include "Platform/Havok/hkpAllCdPointCollector.h"
#include "Platform/Havok/hkpAllRayHitCollector.h"
#include "Platform/Havok/hkpBroadPhase.h"
#include "Platform/Havok/hkpBroadPhaseAabbCache.h"
#include "Platform/Havok/hkpRayHitCollector.h"
#include "Platform/Havok/hkpWorldRayCaster.h"
#include "Platform/Havok/hkpBvTreeShape.h"
#include "Platform/Havok/hkpCollisionFilter.h"
#include "Platform/Havok/hkpConstraintData.h"
#include "Platform/Havok/hkpConstraintListener.h"
#include "Platform/Havok/hkpConstraintProjector.h"
#include "Platform/Havok/hkpConstraintInstance.h"
#include "Platform/Havok/hkpAabbPhantom.h"
#include "Platform/Havok/hkpAllCdBodyPairTempCollector.h"
#include "Platform/Havok/hkpAction.h"
#include "Platform/Havok/hkpConstraintChainInstance.h"
#include "Platform/Havok/hkpListShape.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "Platform/Havok/hkpSampledHeightFieldGridShape.h"
#include "Platform/Havok/hkpSimpleShapePhantom.h"
#include "Platform/Havok/hkpPhantomCallbackShape.h"

// The collision filter info of a Bullet object made for a kit rigid body (0 for others).
static uint32_t hkpWorldFilterInfoOf(const btCollisionObject* object) {
  // The cast is unchecked: the user pointer of a Bullet object that reaches this must be null or
  // an hkpRigidBody.
  const auto* body = object != nullptr ? static_cast<const hkpRigidBody*>(object->getUserPointer()) : nullptr;
  return body != nullptr ? body->getCollisionFilterInfo() : 0;
}

// The rigid body an entity is, or null. Every entity the kit makes is a
// rigid body: its exact type answers without the cast's walk of the class
// tree (asked of every body every step).
template <class Entity>
static auto hkpWorldRigidBody(Entity* entity) {
  using Body = std::conditional_t<std::is_const_v<Entity>, const hkpRigidBody, hkpRigidBody>;
  // A class derived from hkpRigidBody fails this exact comparison and is found by the cast below,
  // which also turns a null entity into null.
  if (entity != nullptr && typeid(*entity) == typeid(hkpRigidBody)) return static_cast<Body*>(entity);
  return dynamic_cast<Body*>(entity);
}

// Bullet's pair test asks the world's kit filter after its own group test.
struct hkpWorldPairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    // An installed filter callback replaces Bullet's own group test, so the test is repeated here.
    // Both sides must accept each other: one mask that lacks the other's group is enough to refuse
    // the pair.
    if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
        (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0)
      return false;
    // Without a kit filter Bullet's groups alone decide.
    if (m_filter == nullptr) return true;
    return m_filter->isCollisionEnabled(hkpWorldFilterInfoOf(static_cast<const btCollisionObject*>(a->m_clientObject)),
                                        hkpWorldFilterInfoOf(static_cast<const btCollisionObject*>(b->m_clientObject)));
  }
  const hkpCollisionFilter* m_filter = nullptr;
};

// The two unnamed numbers are the shape keys handed over by the child test. This answer ignores
// them and goes by the filter infos of the whole bodies.
bool hkpCollisionFilter::isCollisionEnabled(const hkpRigidBody& a, uint32_t, const hkpRigidBody& b, uint32_t) const {
  return isCollisionEnabled(a.getCollisionFilterInfo(), b.getCollisionFilterInfo());
}

// The pair of bodies the narrow phase works on, on this thread, and the
// filter of their world: Bullet asks about a compound's children by their
// shapes alone.
struct hkpWorldNarrowPair {
  const hkpCollisionFilter* m_filter = nullptr;
  const hkpRigidBody* m_a = nullptr;
  const hkpRigidBody* m_b = nullptr;
};
// Bullet's child callbacks are plain functions shared by the whole process and carry no world, so
// the near callback leaves the current pair here. One copy per thread keeps worlds stepped on
// different threads apart. While it is empty, the tests below let everything through.
static thread_local hkpWorldNarrowPair t_narrowPair;

static const hkpRigidBody* hkpWorldBodyOf(const void* clientObject) {
  const auto* object = static_cast<const btCollisionObject*>(clientObject);
  return object != nullptr ? static_cast<const hkpRigidBody*>(object->getUserPointer()) : nullptr;
}

// The shape key of the child of body's list shape that collides through child, or the invalid key.
static uint32_t hkpWorldChildKeyOf(const hkpRigidBody* body, const btCollisionShape* child) {
  const auto* list = body != nullptr ? dynamic_cast<const hkpListShape*>(body->getShape()) : nullptr;
  if (list == nullptr || child == nullptr) return hkpCollisionFilter::kInvalidShapeKey;
  // The search compares Bullet shape pointers and looks at direct children only, so a body without
  // a list shape, or a shape that is not one of its children, yields the invalid key.
  for (int32_t i = 0; i < list->getNumChildShapes(); ++i) {
    if (list->getChildShapeInl(i)->GetBulletShape() == child) return uint32_t(i);
  }
  return hkpCollisionFilter::kInvalidShapeKey;
}

// Bullet's question for each child of a compound (and each pair of children
// of two compounds) the narrow phase meets: the filter answers with the
// children's shape keys.
static bool hkpWorldChildPairEnabled(const btCollisionShape* first, const btCollisionShape* second) {
  const hkpWorldNarrowPair& pair = t_narrowPair;
  if (pair.m_filter == nullptr || pair.m_a == nullptr || pair.m_b == nullptr) return true;
  uint32_t keyA = hkpWorldChildKeyOf(pair.m_a, first);
  uint32_t keyB = hkpWorldChildKeyOf(pair.m_b, second);
  // Bullet may hand over the two shapes in the opposite order to the bodies. If A is a list and
  // its child 2 comes as second, the first try finds nothing on either side, and the swapped try
  // gives keyA 2 while keyB stays invalid. Both keys may remain invalid, in which case the filter
  // is asked with two invalid keys.
  if (keyA == hkpCollisionFilter::kInvalidShapeKey && keyB == hkpCollisionFilter::kInvalidShapeKey) {
    keyA = hkpWorldChildKeyOf(pair.m_a, second);
    keyB = hkpWorldChildKeyOf(pair.m_b, first);
  }
  return pair.m_filter->isCollisionEnabled(*pair.m_a, keyA, *pair.m_b, keyB);
}

// Decides for one triangle of a tree, with the triangle's own filter info, against the body on the
// other side of the current pair. It depends on the near callback having set that pair; with no
// pair or no filter the triangle is kept.
bool hkpWorldNarrowTriangleEnabled(const btCollisionShape* tree, uint32_t filterInfo) {
  const hkpWorldNarrowPair& pair = t_narrowPair;
  if (pair.m_filter == nullptr || pair.m_a == nullptr || pair.m_b == nullptr) return true;
  auto collidesThrough = [tree](const hkpRigidBody* body) {
    return body->getShape() != nullptr && body->getShape()->GetBulletShape() == tree;
  };
  // The body whose outermost Bullet shape is this very tree owns the triangle, and the other one
  // is tested. If neither body collides through the tree directly, there is nothing to compare and
  // the triangle stays enabled.
  const hkpRigidBody* other = collidesThrough(pair.m_a) ? pair.m_b : collidesThrough(pair.m_b) ? pair.m_a : nullptr;
  if (other == nullptr) return true;
  return pair.m_filter->isCollisionEnabled(other->getCollisionFilterInfo(), filterInfo);
}

// Welding: a contact with a triangle of a tree that carries internal-edge
// information has its normal corrected across the triangle's shared edges,
// so bodies slide over the seams of a welded mesh without catching. Bullet
// reads the information only from mesh shapes: a height-field grid's side of
// the contact is handed over with the grid's carrier as its object.
static void hkpWorldWeldSide(btManifoldPoint& point, const btCollisionObjectWrapper* side,
                             const btCollisionObjectWrapper* other, int part, int index) {
  // The outermost shape of the object is looked at, not the wrapper's, which during a mesh contact
  // is the single triangle.
  const btCollisionShape* shape = side->getCollisionObject()->getCollisionShape();
  if (shape->getShapeType() != FAST_CONCAVE_MESH_PROXYTYPE) {
    btAdjustInternalEdgeContacts(point, side, other, part, index);
    return;
  }
  // A shape that reports this type but is no grid, or a grid without a carrier, has no edge
  // information Bullet could read, so the normal stays as it was.
  const auto* grid = dynamic_cast<const hkpSampledHeightFieldGridShape*>(shape);
  if (grid == nullptr || grid->getWeldingCarrier() == nullptr) return;
  // Parent, triangle, transform and indices are those of the real side; only the collision object
  // is exchanged. The wrapper lives on the stack, which is enough because it is used for the one
  // call.
  const btCollisionObjectWrapper carried(side->m_parent, side->getCollisionShape(), grid->getWeldingCarrier(),
                                         side->getWorldTransform(), part, index);
  btAdjustInternalEdgeContacts(point, &carried, other, part, index);
}

static bool hkpWorldWeldContact(btManifoldPoint& point, const btCollisionObjectWrapper* a, int partA, int indexA,
                                const btCollisionObjectWrapper* b, int partB, int indexB) {
  // Either body may be the mesh, so both sides are tried; Bullet's adjustment returns early when
  // the side it is given is not a triangle. Bullet calls this for contacts of objects that carry
  // the custom material flag, which addEntity sets on welded bodies.
  hkpWorldWeldSide(point, b, a, partB, indexB);
  hkpWorldWeldSide(point, a, b, partA, indexA);
  return false;
}

// Whether a body collides through a triangle tree or height-field grid that has welding information.
static bool hkpWorldIsWelded(const btCollisionObject* object) {
  // The grid is asked first because its edge map is reached through its own type, the mesh's
  // through Bullet's. Without a map the answer is false, and the body does not ask for the contact
  // callback.
  if (const auto* grid = dynamic_cast<const hkpSampledHeightFieldGridShape*>(object->getCollisionShape()))
    return grid->getTriangleInfoMap() != nullptr;
  const auto* tree = dynamic_cast<const btBvhTriangleMeshShape*>(object->getCollisionShape());
  return tree != nullptr && tree->getTriangleInfoMap() != nullptr;
}

// Bullet files keyframed bodies with the fixed ones, and the two never
// pair; a keyframed body of the reporting quality pairs with fixed bodies
// too, so that its contacts with the static world are reported.
static void hkpWorldAddBulletBody(btDiscreteDynamicsWorld& world, hkpRigidBody* body) {
  btRigidBody* bullet = body->GetBulletBody();
  if (bullet->isKinematicObject() &&
      body->getQualityType() == hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_KEYFRAMED_REPORTING) {
    // Bullet's default for kinematic bodies is the static group with a mask that leaves that group
    // out. In the kinematic group (4) with a full mask, the body accepts the static group (2), and
    // a fixed body's default mask accepts 4, so the pair passes both ways.
    world.addRigidBody(bullet, int(btBroadphaseProxy::KinematicFilter), int(btBroadphaseProxy::AllFilter));
  } else {
    world.addRigidBody(bullet);
  }
}

// The world's collision tolerance is the distance within which Bullet
// keeps and solves a pair's contact points (Bullet's own is a process-wide
// value): every new manifold of the world takes it.
struct hkpWorldDispatcher : btCollisionDispatcher {
  hkpWorldDispatcher(btCollisionConfiguration* configuration, float tolerance)
      : btCollisionDispatcher(configuration), m_tolerance(tolerance) {}
  // The narrow phase of one pair, with the pair known to the child test.
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    // The previous pair is put back afterwards, so a nested call does not leave the outer one with
    // the wrong bodies, and after the outermost call the record is empty again.
    const hkpWorldNarrowPair outer = t_narrowPair;
    // The downcast holds because this callback is installed on hkpWorldDispatcher objects alone. A
    // Bullet object without a kit body leaves a null here, and the child tests then allow the
    // contact.
    t_narrowPair = {static_cast<hkpWorldDispatcher&>(dispatcher).m_filter, hkpWorldBodyOf(pair.m_pProxy0->m_clientObject),
                    hkpWorldBodyOf(pair.m_pProxy1->m_clientObject)};
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    t_narrowPair = outer;
  }
  const hkpCollisionFilter* m_filter = nullptr;
  btPersistentManifold* getNewManifold(const btCollisionObject* a, const btCollisionObject* b) override {
    btPersistentManifold* manifold = btCollisionDispatcher::getNewManifold(a, b);
    // Bullet may return no manifold when its pool is full and may not grow. A tolerance of zero or
    // less leaves Bullet's own thresholds in force.
    if (manifold != nullptr && m_tolerance > 0.0f) {
      manifold->setContactBreakingThreshold(m_tolerance);
      manifold->setContactProcessingThreshold(m_tolerance);
    }
    return manifold;
  }
  float m_tolerance;
};

// Bullet widens bodies' broad-phase bounds by its own process-wide contact
// distance; a world with a larger tolerance widens them by half of it
// instead, so pairs within the tolerance meet in the narrow phase. Each
// bound is set once a step at its widened size (setting Bullet's own first
// and widening after would shrink and grow every bound each step, breaking
// and remaking every pair and its contact points).
struct hkpWorldDynamics : btDiscreteDynamicsWorld {
  hkpWorldDynamics(btDispatcher* dispatcher, btBroadphaseInterface* broadPhase, btConstraintSolver* solver,
                   btCollisionConfiguration* configuration, float tolerance)
      : btDiscreteDynamicsWorld(dispatcher, broadPhase, solver, configuration), m_tolerance(tolerance) {}
  void updateAabbs() override {
    // Each of the two bodies grows by half, so together they bridge the tolerance: at 0.1 each
    // bound grows by 0.05, and boxes 0.1 apart just meet. With Bullet's default threshold of 0.02,
    // a tolerance up to 0.04 takes the plain path below.
    const btScalar grow = m_tolerance / 2;
    if (grow <= gContactBreakingThreshold) {
      btDiscreteDynamicsWorld::updateAabbs();
      return;
    }
    const btVector3 margin(grow, grow, grow);
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
      btCollisionObject* object = m_collisionObjects[i];
      btBroadphaseProxy* proxy = object->getBroadphaseHandle();
      // Sleeping bodies keep their last bound unless Bullet is told to refresh all, so code that
      // moves a body by hand has to update the bound itself, as shiftOrigin does.
      if (proxy == nullptr || !(m_forceUpdateAllAabbs || object->isActive())) continue;
      btVector3 low, high;
      object->getCollisionShape()->getAabb(object->getWorldTransform(), low, high);
      low -= margin;
      high += margin;
      // A swept body's bound covers where the step takes it too.
      if (getDispatchInfo().m_useContinuous && object->getInternalType() == btCollisionObject::CO_RIGID_BODY &&
          !object->isStaticOrKinematicObject()) {
        btVector3 sweptLow, sweptHigh;
        object->getCollisionShape()->getAabb(object->getInterpolationWorldTransform(), sweptLow, sweptHigh);
        // The bound becomes the union of the start and the predicted end. A small body going from
        // x = 0 to x = 5 covers both places, so the broad phase also pairs it with what lies
        // between.
        low.setMin(sweptLow - margin);
        high.setMax(sweptHigh + margin);
      }
      // A body flung so far that its bound overflows stops taking part, as Bullet does.
      if (object->isStaticObject() || (high - low).length2() < btScalar(1e12)) {
        // The length is squared, so 1e12 stands for a diagonal of 1,000,000 units. Static bodies
        // are exempt because large ground shapes may exceed that.
        m_broadphasePairCache->setAabb(proxy, low, high, m_dispatcher1);
      } else {
        object->setActivationState(DISABLE_SIMULATION);
      }
    }
  }
  float m_tolerance;
};

// Owns the Bullet objects of one world, already wired together, so that the public header needs
// none of Bullet's types.
struct hkpWorld::Bullet {
  explicit Bullet(const hkpWorldCinfo& info)
      : dispatcher(&configuration, info.m_collisionTolerance),
        broadPhase(btVector3(-info.m_broadPhaseWorldSize / 2, -info.m_broadPhaseWorldSize / 2, -info.m_broadPhaseWorldSize / 2),
                   btVector3(info.m_broadPhaseWorldSize / 2, info.m_broadPhaseWorldSize / 2, info.m_broadPhaseWorldSize / 2)),
        world(&dispatcher, &broadPhase, &solver, &configuration, info.m_collisionTolerance) {
    // The pair cache keeps a pointer to pairFilter, which therefore has to be a member living as
    // long as the broad phase.
    broadPhase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
    // Bullet keeps the contact callback in one process-wide slot.
    static std::once_flag weldingInstalled;
    // Worlds may be created on several threads, and call_once lets one of them fill the slots
    // while others wait. Sharing the functions between worlds works because they take bodies and
    // filter from their arguments or from t_narrowPair.
    std::call_once(weldingInstalled, [] {
      gContactAddedCallback = hkpWorldWeldContact;
      gCompoundChildShapePairCallback = hkpWorldChildPairEnabled;
      gCompoundCompoundChildShapePairCallback = hkpWorldChildPairEnabled;
    });
    // Unlike the slots above, the near callback belongs to the dispatcher, so it is set for each
    // world.
    dispatcher.setNearCallback(&hkpWorldDispatcher::NearCallback);
  }
  // The order of these members matters. Each is built after those whose addresses it receives, and
  // the world, declared last, is destroyed first while dispatcher, broad phase and solver still
  // exist.
  hkpWorldPairFilter pairFilter;
  btDefaultCollisionConfiguration configuration;
  hkpWorldDispatcher dispatcher;
  btAxisSweep3 broadPhase;
  btSequentialImpulseConstraintSolver solver;
  hkpWorldDynamics world;
};

hkpWorld::hkpWorld(const hkpWorldCinfo& info)
    : m_bullet(std::make_unique<Bullet>(info)), m_broadPhaseWorldSize(info.m_broadPhaseWorldSize), m_cinfo(info) {
  // Receives this world while it is still being built; the Bullet part already exists because it
  // is set in the initializer list.
  m_broadPhaseQueries = std::make_unique<hkpBroadPhase>(this);
  setGravity(info.m_gravity);
  m_maxConstraintViolation = info.m_maxConstraintViolation;
  // The fixed body has no shape: Bullet never sees it but as a constraint partner.
  hkpRigidBodyCinfo fixed;
  fixed.m_motionType = hkpMotionType::MOTION_FIXED;
  m_fixedBody = std::make_unique<hkpRigidBody>(fixed);
  // Given a world but not entered in m_entities, so hasEntity does not find it, and addEntity
  // turns it away because it already has a world.
  m_fixedBody->m_world = this;
}

hkpWorld::~hkpWorld() {
  // The write mark satisfies the access check in removeEntity and holds the lock throughout. Every
  // loop asks the list anew, because removing one item may take others with it, as an entity takes
  // its constraints and actions. Entities and phantoms are only unlinked here; constraints and
  // actions also lose the reference the world took.
  markForWrite();
  while (!m_constraints.empty()) removeConstraint(m_constraints.back());
  while (!m_entities.empty()) removeEntity(m_entities.back());
  while (!m_phantoms.empty()) removePhantom(m_phantoms.back());
  while (!m_aabbPhantoms.empty()) removePhantom(m_aabbPhantoms.back());
  while (!m_actions.empty()) removeAction(m_actions.back());
  // The fixed body must not look for this world as it goes.
  m_fixedBody->m_world = nullptr;
  unmarkForWrite();
}

void hkpWorld::CheckWriteAccess(const char* what) const {
  // Silent when the checks are switched off or when this thread holds the write mark. A held lock
  // is not enough: the mark itself is compared, so callers must go through markForWrite.
  if (!m_accessChecks.load() || m_writer.load() == std::this_thread::get_id()) return;
  hkRaiseMessage(hkError::kAssert, 0x7C0D2A61, what, __FILE__, __LINE__);
}

void hkpWorld::addAction(hkpAction* action) {
  if (action == nullptr || action->m_world != nullptr) return;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // The reference keeps the action alive while Bullet holds a raw pointer to its adapter;
  // removeAction gives it back.
  action->addReference();
  m_bullet->world.addAction(action->GetBulletAction());
  action->m_world = this;
  m_actions.push_back(action);
}

bool hkpWorld::removeAction(hkpAction* action) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  auto found = std::find(m_actions.begin(), m_actions.end(), action);
  if (found == m_actions.end()) return false;
  // Bullet has to forget the adapter before the reference is dropped, as the last reference may
  // destroy the action together with it. For the same reason m_world is cleared first.
  m_bullet->world.removeAction(action->GetBulletAction());
  action->m_world = nullptr;
  m_actions.erase(found);
  action->removeReference();
  return true;
}

void hkpWorld::getContacts(const hkpEntity* entity, std::vector<EntityContact>& out) const {
  const auto* body = hkpWorldRigidBody(entity);
  // Only a rigid body of this world has contacts here; for anything else out stays untouched.
  // Results are appended, so the caller clears out if it wants a fresh list.
  if (body == nullptr || entity->m_world != this) return;
  std::lock_guard<std::recursive_mutex> guard(const_cast<std::recursive_mutex&>(m_lock));
  const btCollisionObject* self = body->GetBulletBody();
  btDispatcher& dispatcher = m_bullet->dispatcher;
  const btCollisionObjectArray& objects = m_bullet->world.getCollisionObjectArray();
  const auto indexOf = [&objects](const btCollisionObject* object) {
    const int index = object->getWorldArrayIndex();
    // The stored index is trusted only if that slot really holds the object, since an object that
    // is not in this world may carry an index that means something else here.
    return index >= 0 && index < objects.size() && objects[index] == object ? index : -1;
  };
  // The index serves all bodies until contacts change, so asking for every body costs one pass
  // over the manifolds instead of one for each. It consists of the manifold numbers grouped by
  // object, and a table saying where each object's group starts.
  if (!m_contactIndexValid) {
    // Counted per object, then filled in the manifolds' order.
    m_contactStarts.assign(size_t(objects.size()) + 1, 0);
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
      const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
      const int a = indexOf(manifold->getBody0());
      // Counts go one place to the right, so that summing them gives starts. Take three objects
      // with manifold 0 joining objects 0 and 1 and manifold 1 joining 0 and 2: the counts are 0,
      // 2, 1, 1 and the sums 0, 2, 3, 4.
      if (a >= 0) ++m_contactStarts[size_t(a) + 1];
      const int b = manifold->getBody1() != manifold->getBody0() ? indexOf(manifold->getBody1()) : -1;
      if (b >= 0) ++m_contactStarts[size_t(b) + 1];
    }
    for (size_t i = 1; i < m_contactStarts.size(); ++i) m_contactStarts[i] += m_contactStarts[i - 1];
    m_contactManifolds.resize(m_contactStarts.back());
    // Each object's next free place, the starts moved on by one place as it fills.
    for (int i = 0; i < manifolds; ++i) {
      const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
      const int a = indexOf(manifold->getBody0());
      // In the same example the list becomes 0, 1 for object 0, then 0 for object 1, then 1 for
      // object 2. The starts have moved on to 2, 3, 4, 4, and the shift below brings back 0, 2, 3,
      // 4.
      if (a >= 0) m_contactManifolds[m_contactStarts[size_t(a)]++] = i;
      const int b = manifold->getBody1() != manifold->getBody0() ? indexOf(manifold->getBody1()) : -1;
      if (b >= 0) m_contactManifolds[m_contactStarts[size_t(b)]++] = i;
    }
    // Each start now stands at the next object's start: shifted back by one.
    for (size_t i = m_contactStarts.size() - 1; i > 0; --i) m_contactStarts[i] = m_contactStarts[i - 1];
    m_contactStarts[0] = 0;
    m_contactIndexValid = true;
  }
  const int own = indexOf(self);
  // A body missing from Bullet's array, or beyond the size the table was built for, has no group
  // to read.
  if (own < 0 || size_t(own) + 1 >= m_contactStarts.size()) return;
  for (uint32_t k = m_contactStarts[size_t(own)]; k < m_contactStarts[size_t(own) + 1]; ++k) {
    const int i = m_contactManifolds[k];
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    const bool first = manifold->getBody0() == self;
    const btCollisionObject* other = first ? manifold->getBody1() : manifold->getBody0();
    EntityContact contact;
    // Null when the other object has no kit body behind it.
    contact.m_other = static_cast<const hkpRigidBody*>(other->getUserPointer());
    // A manifold can exist for a pair that is near but has no points. It is still reported, with a
    // count of zero and without a place or normal being filled in.
    contact.m_numPoints = manifold->getNumContacts();
    if (contact.m_numPoints > 0) {
      // The first point stands for the whole manifold; the count says how many there are.
      const btManifoldPoint& point = manifold->getContactPoint(0);
      // Bullet's normal lies on body 1 and points towards body 0.
      const btVector3 normal = first ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
      // Taken on the surface of the other body in both cases, matching the normal, which points
      // from the other body towards the one asked about.
      const btVector3 at = first ? point.getPositionWorldOnB() : point.getPositionWorldOnA();
      contact.m_position = {float(at.x()), float(at.y()), float(at.z()), 0.0f};
      contact.m_normal = {float(normal.x()), float(normal.y()), float(normal.z()), 0.0f};
    }
    out.push_back(contact);
  }
}

// Whether the constraint joins entity (a chain: any of its chained bodies).
static bool hkpWorldConstraintUses(const hkpConstraintInstance* constraint, const hkpEntity* entity) {
  // The two end entities are tested first, which settles ordinary constraints; the search through
  // the bodies in between is for chains.
  if (constraint->getEntityA() == entity || constraint->getEntityB() == entity) return true;
  const auto* chain = dynamic_cast<const hkpConstraintChainInstance*>(constraint);
  if (chain == nullptr) return false;
  const std::vector<hkpEntity*>& bodies = chain->getChainedEntities();
  return std::find(bodies.begin(), bodies.end(), entity) != bodies.end();
}

void hkpWorld::markForWrite() {
  // The lock is kept until the matching unmarkForWrite, so other threads wait at the world's
  // locked methods meanwhile. Marks nest: the depth is protected by the lock, and the first mark
  // alone records the thread.
  m_lock.lock();
  if (m_writeDepth++ == 0) m_writer.store(std::this_thread::get_id());
}

void hkpWorld::unmarkForWrite() {
  // A call without a mark does nothing. Otherwise it must come from the thread that marked, since
  // that thread owns the mutex.
  if (m_writeDepth == 0) return;
  // The writer is cleared before the unlock. Done afterwards, it could wipe out the id that the
  // next thread has just stored.
  if (--m_writeDepth == 0) m_writer.store(std::thread::id());
  m_lock.unlock();
}

bool hkpWorld::hasEntity(const hkpEntity* entity) const {
  return std::find(m_entities.begin(), m_entities.end(), entity) != m_entities.end();
}

// No reference is taken, so the entity must stay alive until it is removed. Adding it a second
// time to the same world does nothing; an entity of another world is refused with a warning.
void hkpWorld::addEntity(hkpEntity* entity, hkpEntityActivation activation) {
  if (entity == nullptr) return;
  if (entity->m_world != nullptr) {
    if (entity->m_world != this) hkRaiseMessage(hkError::kWarning, 0x7DD65995, "Entity is already in another world", __FILE__, __LINE__);
    return;
  }
  CheckWriteAccess("addEntity: the world is not marked for write by this thread");
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (auto* body = dynamic_cast<hkpRigidBody*>(entity)) {
    btRigidBody* bullet = body->GetBulletBody();
    // Bullet calls the welding callback only when one of the two objects carries this flag.
    if (hkpWorldIsWelded(bullet))
      bullet->setCollisionFlags(bullet->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    ApplyContinuousCollision(body);
    hkpWorldAddBulletBody(m_bullet->world, body);
    // Fixed and keyframed bodies keep their states; a frozen body stays frozen.
    const int state = bullet->getActivationState();
    if (!bullet->isStaticOrKinematicObject() && state != DISABLE_SIMULATION && state != DISABLE_DEACTIVATION) {
      if (activation == HK_ENTITY_ACTIVATION_DO_ACTIVATE) {
        bullet->activate(false);
      } else {
        bullet->forceActivationState(ISLAND_SLEEPING);
      }
    }
  }
  // Set before the constraints are built, because BuildConstraint accepts only bodies that already
  // report this world.
  entity->m_world = this;
  m_entities.push_back(entity);
  m_contactIndexValid = false;
  // Constraints may be added before their bodies. Those that name this entity get another chance
  // here; BuildConstraint leaves alone what is already built and what still lacks a partner.
  for (hkpConstraintInstance* constraint : m_constraints)
    if (hkpWorldConstraintUses(constraint, entity)) BuildConstraint(constraint);
  // A listener may leave the list as it hears of the entity.
  for (hkpEntityListener* listener : std::vector<hkpEntityListener*>(m_listeners)) listener->entityAddedCallback(entity);
}

void hkpWorld::addEntityBatch(hkpEntity* const* entities, int count, hkpEntityActivation activation) {
  if (entities == nullptr) return;
  // Held over the whole batch, so no other thread steps the world with half of it added; addEntity
  // locks again on the same recursive mutex. Null entries and entities already in any world are
  // skipped without a warning.
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  for (int i = 0; i < count; ++i)
    if (entities[i] != nullptr && entities[i]->m_world == nullptr) addEntity(entities[i], activation);
}

void hkpWorld::findInitialContactPoints(hkpEntity* const* entities, int count) {
  if (entities == nullptr || count <= 0) return;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // Bullet finds the pairs of the whole world in one pass; the entities'
  // bounds are brought up to date first.
  for (int i = 0; i < count; ++i) {
    auto* body = dynamic_cast<hkpRigidBody*>(entities[i]);
    // Needed for sleeping bodies in particular, whose bounds the detection pass would not refresh.
    // Null entries and bodies of other worlds are passed over.
    if (body != nullptr && body->getWorld() == this) m_bullet->world.updateSingleAabb(body->GetBulletBody());
  }
  // Detection alone: it makes and refreshes contacts without moving a body or advancing time.
  // Contact listeners are not called from here, so they hear of new pairs after the next step.
  m_bullet->world.performDiscreteCollisionDetection();
  m_contactIndexValid = false;
}

bool hkpWorld::removeEntity(hkpEntity* entity) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  auto found = std::find(m_entities.begin(), m_entities.end(), entity);
  if (found == m_entities.end()) return false;
  CheckWriteAccess("removeEntity: the world is not marked for write by this thread");
  // Phantoms and listeners hear of the removal while the entity still has its world, its Bullet
  // body and its constraints, so they can still ask about them. The dismantling starts after the
  // last of them.
  TellPhantomsEntityRemoved(entity);
  for (hkpEntityListener* listener : std::vector<hkpEntityListener*>(m_listeners))
    listener->entityRemovedCallback(entity);
  hkpEntityListenerTable::NotifyRemoved(entity);
  // As in the kit, an entity takes its constraints out of the world with it.
  for (size_t i = m_constraints.size(); i-- > 0;) {
    // Walking down from the end keeps the remaining indices right, since an erase shifts only the
    // entries behind it.
    hkpConstraintInstance* constraint = m_constraints[i];
    if (hkpWorldConstraintUses(constraint, entity)) removeConstraint(constraint);
  }
  // So does every action that works on it.
  for (size_t i = m_actions.size(); i-- > 0;)
    if (m_actions[i]->worksOn(entity)) removeAction(m_actions[i]);
  // The body goes after its constraints and actions, since a Bullet constraint refers to its
  // bodies and must not remain in the world without them.
  if (auto* body = dynamic_cast<hkpRigidBody*>(entity)) m_bullet->world.removeRigidBody(body->GetBulletBody());
  m_contactIndexValid = false;
  // A body that leaves ends no contact: its listeners were told it left.
  for (auto pair = m_touching.begin(); pair != m_touching.end();)
    pair = pair->first == entity || pair->second == entity ? m_touching.erase(pair) : std::next(pair);
  entity->m_world = nullptr;
  m_entities.erase(found);
  return true;
}

void hkpWorld::ApplyContinuousCollision(hkpRigidBody* body) const {
  btRigidBody* bullet = body->GetBulletBody();
  // The largest sphere about the body's centre inside its shape's bounds: a
  // step that moves the body further than that sweeps it, so it cannot pass
  // through anything thinner.
  btScalar radius = 0;
  const btCollisionShape* shape = bullet->getCollisionShape();
  if (isContinuous() && shape != nullptr && !bullet->isStaticOrKinematicObject()) {
    btVector3 low, high;
    shape->getAabb(btTransform::getIdentity(), low, high);
    // The box is taken about the body's own origin, so the low corner is normally negative and its
    // negation is a distance. Half extents 0.5, 0.5 and 2 give 0.5. If the origin lies outside the
    // bounds, the smallest value is negative and becomes zero below.
    radius = std::min({-low.x(), -low.y(), -low.z(), high.x(), high.y(), high.z()});
    if (radius < 0) radius = 0;
  }
  // Zero switches Bullet's sweep off, so a body that became fixed, or a world without continuous
  // collision, clears what an earlier call may have set.
  bullet->setCcdMotionThreshold(radius);
  bullet->setCcdSweptSphereRadius(radius);
}

hkpWorldCinfo hkpWorld::getCinfo() const {
  // Starts from the values given at construction and replaces those the world keeps on its own, so
  // gravity set later is included.
  hkpWorldCinfo info = m_cinfo;
  info.m_broadPhaseWorldSize = m_broadPhaseWorldSize;
  info.m_gravity = getGravity();
  info.m_maxConstraintViolation = m_maxConstraintViolation;
  return info;
}

void hkpWorld::setGravity(const hkVector4& gravity) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // The fourth component is dropped, and getGravity gives it back as zero.
  m_bullet->world.setGravity(btVector3(gravity.x, gravity.y, gravity.z));
}

hkVector4 hkpWorld::getGravity() const {
  const btVector3 g = m_bullet->world.getGravity();
  return {float(g.x()), float(g.y()), float(g.z()), 0.0f};
}

namespace {

// A listener list holds each listener once; null is ignored.
template <class Listener>
void AddOnce(std::vector<Listener*>& listeners, Listener* listener) {
  // The search is linear. Listeners are kept as raw pointers in the order they were added, which
  // is also the order they are called in, and each must stay alive until it is removed.
  if (listener != nullptr && std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
    listeners.push_back(listener);
  }
}

// Removing a listener that is not in the list changes nothing; the others keep their order.
template <class Listener>
void RemoveFrom(std::vector<Listener*>& listeners, Listener* listener) {
  listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

}  // namespace

void hkpWorld::addEntityListener(hkpEntityListener* listener) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  AddOnce(m_listeners, listener);
}

void hkpWorld::removeEntityListener(hkpEntityListener* listener) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  RemoveFrom(m_listeners, listener);
}

void hkpWorld::stepDeltaTime(float seconds) {
  if (seconds <= 0.0f) return;
  CheckWriteAccess("stepDeltaTime: the world is not marked for write by this thread");
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // Bullet cuts the time into steps of 1/60 s, at most four a call, and keeps a remainder for the
  // next. For 0.04 s it makes two steps and carries over about 0.0067 s, while m_currentTime grows
  // by the whole 0.04.
  m_bullet->world.stepSimulation(seconds, 4, 1.0f / 60.0f);
  // Reset before any callback runs, so a listener that calls getContacts gets the contacts of this
  // step and not the index of the one before.
  m_contactIndexValid = false;
  m_currentTime += seconds;
  // Speeds are limited before the reports, so listeners read the final velocities. Contact changes
  // come before the single points, phantoms follow, and the post-simulation listeners run when
  // everything else is up to date.
  ClampSpeeds();
  RecordViolatedConstraints();
  UpdateContacts();
  ReportBodyContactPoints();
  updatePhantomOverlaps();
  hkpEntityListenerTable::NotifyStepped(m_entities);
  // Iterates over a copy, so a listener may take itself off the list while being called.
  for (hkpWorldPostSimulationListener* listener : std::vector<hkpWorldPostSimulationListener*>(m_postListeners))
    listener->postSimulationCallback(this);
}

void hkpWorld::addWorldPostSimulationListener(hkpWorldPostSimulationListener* listener) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  AddOnce(m_postListeners, listener);
}

void hkpWorld::removeWorldPostSimulationListener(hkpWorldPostSimulationListener* listener) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  RemoveFrom(m_postListeners, listener);
}

void hkpWorld::shiftOrigin(const hkVector4& shift) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  const btVector3 delta(shift.x, shift.y, shift.z);
  for (hkpEntity* entity : m_entities) {
    auto* body = dynamic_cast<hkpRigidBody*>(entity);
    if (body == nullptr) continue;
    btRigidBody* bullet = body->GetBulletBody();
    btTransform transform = bullet->getWorldTransform();
    // The shift is the new origin in old coordinates: with a shift of 100 along x, a body at 105
    // ends up at 5.
    transform.setOrigin(transform.getOrigin() - delta);
    bullet->setWorldTransform(transform);
    // If only the world transform moved, the interpolation transform would still be at the old
    // place, and updateAabbs, which joins both places, would stretch the bound across the whole
    // shift.
    bullet->setInterpolationWorldTransform(transform);
    // Done for each body at once, because the step refreshes active bodies only and a sleeping one
    // would keep its old bound.
    m_bullet->world.updateSingleAabb(bullet);
  }
  // Phantoms (trigger boxes and the like) keep their place in the scene too.
  for (hkpSimpleShapePhantom* phantom : m_phantoms) {
    const hkVector4& at = phantom->getTransform().m_translation;
    // Only the place changes; no overlap events are sent here, and the next step compares against
    // the shifted bodies.
    phantom->setPosition({at.x - shift.x, at.y - shift.y, at.z - shift.z, at.w});
  }
}

namespace {

btVector3 WorldToBullet(const hkVector4& v) { return btVector3(v.x, v.y, v.z); }
hkVector4 FromBullet(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z()), 0.0f}; }

// The kit's entity behind a Bullet object of this world, or null.
const hkpEntity* FindEntity(const std::vector<hkpEntity*>& entities, const btCollisionObject* object) {
  // A linear walk that compares pointers, so the result is certain to belong to the given list. An
  // object of no listed body gives null.
  for (const hkpEntity* entity : entities) {
    const auto* body = dynamic_cast<const hkpRigidBody*>(entity);
    if (body != nullptr && body->GetBulletBody() == object) return entity;
  }
  return nullptr;
}

// Keeps every contact of a sweep: the reported fraction is not taken as the
// new limit, so Bullet goes on reporting the contacts behind the first.
struct AllHitsSweep : btCollisionWorld::ConvexResultCallback {
  AllHitsSweep(const std::vector<hkpEntity*>& entities, hkpAllCdPointCollector& collector)
      : m_entities(entities), m_collector(collector) {}
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    hkpRootCdPoint point;
    // In a convex sweep Bullet's hit point is in world space in spite of its name. The normal may
    // be local, as the flag says, and is then turned by the hit object's rotation.
    point.m_contact = FromBullet(result.m_hitPointLocal);
    btVector3 normal = result.m_hitNormalLocal;
    if (!normalInWorldSpace) normal = result.m_hitCollisionObject->getWorldTransform().getBasis() * normal;
    point.m_normal = FromBullet(normal);
    point.m_distance = float(result.m_hitFraction);
    point.m_rootCollidable = FindEntity(m_entities, result.m_hitCollisionObject);
    m_collector.addCdPoint(point);
    return m_closestHitFraction;
  }
  const std::vector<hkpEntity*>& m_entities;
  hkpAllCdPointCollector& m_collector;
};

}  // namespace

void hkpWorld::reinsertEntity(hkpEntity* entity) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (entity == nullptr || entity->m_world != this) return;
  auto* body = dynamic_cast<hkpRigidBody*>(entity);
  if (body == nullptr) return;
  // Bullet picks a body's collision group and mask when it is added, so a change between fixed,
  // keyframed and moving takes effect only by adding it again. Listeners are not told, and the
  // entity keeps its place in m_entities and its constraints.
  m_bullet->world.removeRigidBody(body->GetBulletBody());
  // A body that starts or stops moving gains or loses its sweep.
  ApplyContinuousCollision(body);
  hkpWorldAddBulletBody(m_bullet->world, body);
  m_contactIndexValid = false;
}

void hkpWorld::ClampSpeeds() {
  for (hkpEntity* entity : m_entities) {
    auto* body = hkpWorldRigidBody(entity);
    if (body == nullptr) continue;
    btRigidBody* bullet = body->GetBulletBody();
    const btScalar speed = bullet->getLinearVelocity().length();
    const float limit = body->getMaxLinearVelocity();
    // Scaling keeps the direction: at speed 20 with a limit of 10 the velocity is halved. The test
    // for a positive speed guards the division. Spin is not touched here.
    if (speed > limit && speed > 0) bullet->setLinearVelocity(bullet->getLinearVelocity() * (limit / speed));
  }
}

namespace {

btTransform WorldToBullet(const hkTransform& transform) {
  const hkRotation& r = transform.m_rotation;
  btTransform t;
  // The kit stores the rotation by columns, Bullet's constructor reads rows: the first three
  // numbers are the x parts of the three columns.
  t.setBasis(btMatrix3x3(r.m_col0.x, r.m_col1.x, r.m_col2.x, r.m_col0.y, r.m_col1.y, r.m_col2.y, r.m_col0.z, r.m_col1.z,
                         r.m_col2.z));
  t.setOrigin(btVector3(transform.m_translation.x, transform.m_translation.y, transform.m_translation.z));
  return t;
}

// The nearest hit of a sweep, passing over one object.
struct SweepResult : btCollisionWorld::ClosestConvexResultCallback {
  SweepResult(const btVector3& from, const btVector3& to, const btCollisionObject* ignore)
      : ClosestConvexResultCallback(from, to), m_ignore(ignore) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // The ignored object is turned away before its shape is swept. Otherwise a cast that starts
    // inside the mover's own body could stop at once.
    if (static_cast<const btCollisionObject*>(proxy->m_clientObject) == m_ignore) return false;
    return ClosestConvexResultCallback::needsCollision(proxy);
  }
  const btCollisionObject* m_ignore;
};

}  // namespace

bool hkpWorld::castRay(const hkVector4& from, const hkVector4& to, RayHit& hit) const {
  std::lock_guard<std::recursive_mutex> guard(const_cast<std::recursive_mutex&>(m_lock));
  // Finds the nearest hit under Bullet's default groups; the world's kit filter is not consulted
  // in this form. When nothing is met, hit keeps its old contents.
  btCollisionWorld::ClosestRayResultCallback result(WorldToBullet(from), WorldToBullet(to));
  m_bullet->world.rayTest(WorldToBullet(from), WorldToBullet(to), result);
  if (!result.hasHit()) return false;
  hit.m_fraction = float(result.m_closestHitFraction);
  hit.m_point = FromBullet(result.m_hitPointWorld);
  hit.m_normal = FromBullet(result.m_hitNormalWorld);
  // Null when the object hit belongs to no entity of the world, so a hit does not promise an
  // entity.
  hit.m_entity = FindEntity(m_entities, result.m_collisionObject);
  return true;
}

void hkpWorld::castRay(const hkVector4& from, const hkVector4& to, hkpAllRayHitCollector& collector) const {
  std::lock_guard<std::recursive_mutex> guard(const_cast<std::recursive_mutex&>(m_lock));
  btCollisionWorld::AllHitsRayResultCallback result(WorldToBullet(from), WorldToBullet(to));
  m_bullet->world.rayTest(WorldToBullet(from), WorldToBullet(to), result);
  std::vector<RayHit> hits;
  for (int i = 0; i < result.m_collisionObjects.size(); ++i) {
    RayHit hit;
    hit.m_fraction = float(result.m_hitFractions[i]);
    hit.m_point = FromBullet(result.m_hitPointWorld[i]);
    hit.m_normal = FromBullet(result.m_hitNormalWorld[i]);
    hit.m_entity = FindEntity(m_entities, result.m_collisionObjects[i]);
    hits.push_back(hit);
  }
  // Bullet reports hits in the order it visits objects, not along the ray. Sorting puts the
  // nearest first, and the stable sort leaves hits at equal fractions in the order Bullet gave
  // them.
  std::stable_sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) { return a.m_fraction < b.m_fraction; });
  for (const RayHit& hit : hits) collector.addHit(hit);
}

void hkpWorld::linearCast(const hkpShape& shape, const hkTransform& transform, const hkVector4& to,
                          hkpAllCdPointCollector& collector) const {
  // Bullet can sweep convex shapes only; a compound, a mesh or a missing Bullet shape ends the
  // call without a contact.
  const auto* convex = dynamic_cast<const btConvexShape*>(shape.GetBulletShape());
  if (convex == nullptr) return;
  std::lock_guard<std::recursive_mutex> guard(const_cast<std::recursive_mutex&>(m_lock));
  const hkRotation& r = transform.m_rotation;
  const btMatrix3x3 basis(r.m_col0.x, r.m_col1.x, r.m_col2.x, r.m_col0.y, r.m_col1.y, r.m_col2.y, r.m_col0.z,
                          r.m_col1.z, r.m_col2.z);
  // The same basis is used at both ends, so the shape slides without turning. The target is a
  // place in the world, not an offset, unlike in the overload that returns a fraction.
  const btTransform start(basis, WorldToBullet(transform.m_translation));
  const btTransform end(basis, WorldToBullet(to));
  // A sweep that does not move finds nothing in Bullet.
  if ((start.getOrigin() - end.getOrigin()).length2() == 0) return;
  AllHitsSweep sweep(m_entities, collector);
  m_bullet->world.convexSweepTest(convex, start, end, sweep, 0);
}

namespace {

// Collects the bodies a probe object touches, each once.
struct hkpWorldPenetrationCallback : btCollisionWorld::ContactResultCallback {
  hkpWorldPenetrationCallback(const hkpCollisionFilter* filter, uint32_t info) : m_filter(filter), m_info(info) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // Bullet's own group test is not called here, so the kit filter alone decides, and without one
    // every object is tried, fixed ones included.
    if (m_filter == nullptr) return true;
    return m_filter->isCollisionEnabled(m_info, hkpWorldFilterInfoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
  }
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int, const btCollisionObjectWrapper* b,
                           int, int) override {
    // The probe can appear on either side of the pair, so the one that is not the probe is taken.
    // Several points on the same object add it once.
    const btCollisionObject* other = a->getCollisionObject() == m_probe ? b->getCollisionObject() : a->getCollisionObject();
    if (std::find(m_touched.begin(), m_touched.end(), other) == m_touched.end()) m_touched.push_back(other);
    return 0;
  }
  const hkpCollisionFilter* m_filter;
  uint32_t m_info;
  const btCollisionObject* m_probe = nullptr;
  std::vector<const btCollisionObject*> m_touched;
};

}  // namespace

void hkpWorld::getPenetrations(const hkpShape& shape, const hkTransform& transform, uint32_t filterInfo,
                               std::vector<const hkpEntity*>& out) const {
  btCollisionShape* bulletShape = shape.GetBulletShape();
  if (bulletShape == nullptr) return;
  std::lock_guard<std::recursive_mutex> guard(const_cast<std::recursive_mutex&>(m_lock));
  // Never added to the world, so the query leaves no trace in it. The shape is borrowed for the
  // call.
  btCollisionObject probe;
  probe.setCollisionShape(bulletShape);
  probe.setWorldTransform(WorldToBullet(transform));
  hkpWorldPenetrationCallback callback(m_filter, filterInfo);
  callback.m_probe = &probe;
  m_bullet->world.contactTest(&probe, callback);
  // Going through the entities instead of the touched objects gives the results in the world's own
  // order and drops objects without a kit entity.
  for (const hkpEntity* entity : m_entities) {
    const auto* body = dynamic_cast<const hkpRigidBody*>(entity);
    if (body == nullptr) continue;
    if (std::find(callback.m_touched.begin(), callback.m_touched.end(), body->GetBulletBody()) != callback.m_touched.end())
      out.push_back(entity);
  }
}

void hkpWorld::getPenetrations(const hkpSimpleShapePhantom& phantom, hkpAllCdBodyPairTempCollector& collector) const {
  // A phantom that is in no world or in another one gets no answer here.
  if (phantom.getWorld() != this || phantom.getShape() == nullptr) return;
  std::vector<const hkpEntity*> bodies;
  getPenetrations(*phantom.getShape(), phantom.getTransform(), phantom.getCollisionFilterInfo(), bodies);
  for (const hkpEntity* body : bodies) collector.addCdBodyPair(body);
}

void hkpWorld::addPhantom(hkpSimpleShapePhantom* phantom) {
  if (phantom == nullptr || phantom->m_world != nullptr) return;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // No reference is taken; the phantom's destructor removes it from the world. Nothing is compared
  // yet, so the first enter events come with the next overlap update.
  phantom->m_world = this;
  m_phantoms.push_back(phantom);
}

bool hkpWorld::removePhantom(hkpSimpleShapePhantom* phantom) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  auto found = std::find(m_phantoms.begin(), m_phantoms.end(), phantom);
  if (found == m_phantoms.end()) return false;
  // Off the list first, so an update started by a callback no longer meets the phantom. Its world
  // is still set while leaveAll runs, so the callback can ask for it, and is cleared afterwards.
  m_phantoms.erase(found);
  phantom->leaveAll();
  phantom->m_world = nullptr;
  return true;
}

void hkpWorld::addPhantom(hkpAabbPhantom* phantom) {
  if (phantom == nullptr || phantom->m_world != nullptr) return;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  phantom->m_world = this;
  m_aabbPhantoms.push_back(phantom);
}

bool hkpWorld::removePhantom(hkpAabbPhantom* phantom) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  auto found = std::find(m_aabbPhantoms.begin(), m_aabbPhantoms.end(), phantom);
  if (found == m_aabbPhantoms.end()) return false;
  m_aabbPhantoms.erase(found);
  // Takes the overlaps off one by one from the back through the phantom's own method. The loop
  // counts on that method really shortening the list.
  while (!phantom->getOverlappingCollidables().empty())
    phantom->removeOverlappingCollidable(phantom->getOverlappingCollidables().back());
  phantom->m_world = nullptr;
  return true;
}

void hkpWorld::updatePhantomOverlaps() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // Copies: a phantom may leave the world as it hears.
  for (hkpAabbPhantom* phantom : std::vector<hkpAabbPhantom*>(m_aabbPhantoms)) {
    // A phantom taken out by an earlier callback is still in the copy; its cleared world pointer
    // keeps it from being updated.
    if (phantom->m_world == this) phantom->updateOverlaps();
  }
  for (hkpSimpleShapePhantom* phantom : std::vector<hkpSimpleShapePhantom*>(m_phantoms)) {
    if (phantom->m_world == this) phantom->updateOverlaps();
  }
}

void hkpWorld::TellPhantomsEntityRemoved(const hkpEntity* entity) {
  for (hkpAabbPhantom* phantom : std::vector<hkpAabbPhantom*>(m_aabbPhantoms)) {
    // Box phantoms are asked first whether they hold the entity; shape phantoms make the same test
    // inside entityRemoved.
    if (phantom->isOverlappingCollidableAdded(entity)) phantom->removeOverlappingCollidable(entity);
  }
  for (hkpSimpleShapePhantom* phantom : std::vector<hkpSimpleShapePhantom*>(m_phantoms)) phantom->entityRemoved(entity);
}

float hkpWorld::linearCast(const hkpShape* shape, const hkTransform& from, const hkVector4& motion,
                           const hkpEntity* ignore) const {
  const auto* convex = shape != nullptr ? dynamic_cast<const btConvexShape*>(shape->GetBulletShape()) : nullptr;
  // 1 means the whole way is free. A null shape or one that is not convex gives the same answer,
  // so a caller cannot tell it from a clear path.
  if (convex == nullptr) return 1.0f;
  const btTransform start = WorldToBullet(from);
  btTransform end = start;
  // motion is an offset from the start. With a motion of 10 units and a result of 0.3, the shape
  // meets something after 3 units.
  end.setOrigin(start.getOrigin() + btVector3(motion.x, motion.y, motion.z));
  const auto* body = dynamic_cast<const hkpRigidBody*>(ignore);
  // The ignored body is usually the one being moved; an entity that is no rigid body, or null,
  // ignores nothing.
  SweepResult result(start.getOrigin(), end.getOrigin(), body != nullptr ? body->GetBulletBody() : nullptr);
  std::lock_guard<std::recursive_mutex> guard(const_cast<std::recursive_mutex&>(m_lock));
  m_bullet->world.convexSweepTest(convex, start, end, result);
  return result.hasHit() ? float(result.m_closestHitFraction) : 1.0f;
}

void hkpWorld::setCollisionFilter(const hkpCollisionFilter* filter) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // The filter is kept in three places, for queries, for the broad phase and for the narrow phase,
  // and they must change together. Only the pointer is stored, so the filter must outlive its use
  // here. Null lets Bullet's groups decide alone.
  m_filter = filter;
  m_bullet->pairFilter.m_filter = filter;
  m_bullet->dispatcher.m_filter = filter;
  // Pairs found under the old filter are asked again.
  for (hkpEntity* entity : m_entities) updateCollisionFilterOnEntity(entity);
}

void hkpWorld::updateCollisionFilterOnEntity(hkpEntity* entity) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  auto* body = dynamic_cast<hkpRigidBody*>(entity);
  if (body == nullptr || entity->m_world != this) return;
  btBroadphaseProxy* proxy = body->GetBulletBody()->getBroadphaseHandle();
  if (proxy == nullptr) return;
  // Drops the cached pairs of the body and the contacts that hang on them. Without this, a pair
  // allowed under the old answer would go on colliding.
  m_bullet->broadPhase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &m_bullet->dispatcher);
  // Re-filing the proxy lets the broad phase find its pairs again through the filter.
  m_bullet->world.removeRigidBody(body->GetBulletBody());
  hkpWorldAddBulletBody(m_bullet->world, body);
  // The manifolds of this body are gone, so an index built before would point at the wrong ones.
  m_contactIndexValid = false;
}

namespace {

// Every hit the filter lets through.
struct hkpWorldFilteredRay : btCollisionWorld::AllHitsRayResultCallback {
  hkpWorldFilteredRay(const btVector3& from, const btVector3& to, const hkpCollisionFilter* filter, uint32_t info)
      : AllHitsRayResultCallback(from, to), m_filter(filter), m_info(info) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // Two gates for a whole body: Bullet's groups, then the kit filter with the body's own info.
    // Children are asked separately when a hit is found.
    if (!AllHitsRayResultCallback::needsCollision(proxy)) return false;
    if (m_filter == nullptr) return true;
    return m_filter->isCollisionEnabled(m_info, hkpWorldFilterInfoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
  }
  // Keeps, beside each hit, the key of the mesh triangle it met.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    // All bits set means no key, which remains when the object has no kit shape or Bullet names no
    // part and triangle.
    uint32_t key = 0xFFFFFFFFu;
    const auto* body = static_cast<const hkpRigidBody*>(result.m_collisionObject->getUserPointer());
    const hkpShape* shape = body != nullptr ? body->getShape() : nullptr;
    if (shape != nullptr && result.m_localShapeInfo != nullptr)
      key = shape->getShapeKeyOfHit(result.m_localShapeInfo->m_shapePart, result.m_localShapeInfo->m_triangleIndex);
    // A child with a filter info of its own (a list's child, a mesh's
    // subpart) is asked with that info.
    uint32_t childInfo = 0;
    // getCollisionFilterInfoOfHit says whether the child has an info of its own; if not, the
    // answer for the body stands. A refused child returns the unchanged limit, so the ray goes on
    // to what lies behind it.
    if (m_filter != nullptr && shape != nullptr && result.m_localShapeInfo != nullptr &&
        shape->getCollisionFilterInfoOfHit(result.m_localShapeInfo->m_shapePart,
                                           result.m_localShapeInfo->m_triangleIndex, childInfo) &&
        !m_filter->isCollisionEnabled(m_info, childInfo))
      return m_closestHitFraction;
    // The base class stores exactly one hit in the call below, so one key goes with it. A refused
    // hit has already returned and adds to neither list, which keeps the two at the same indices.
    m_keys.push_back(key);
    return AllHitsRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }
  const hkpCollisionFilter* m_filter;
  uint32_t m_info;
  std::vector<uint32_t> m_keys;
};

}  // namespace

void hkpWorld::castRay(const hkVector4& from, const hkVector4& to, uint32_t filterInfo,
                       hkpAllRayHitCollector& collector) const {
  std::lock_guard<std::recursive_mutex> guard(const_cast<std::recursive_mutex&>(m_lock));
  hkpWorldFilteredRay result(WorldToBullet(from), WorldToBullet(to), m_filter, filterInfo);
  m_bullet->world.rayTest(WorldToBullet(from), WorldToBullet(to), result);
  std::vector<RayHit> hits;
  for (int i = 0; i < result.m_collisionObjects.size(); ++i) {
    RayHit hit;
    hit.m_fraction = float(result.m_hitFractions[i]);
    hit.m_point = FromBullet(result.m_hitPointWorld[i]);
    hit.m_normal = FromBullet(result.m_hitNormalWorld[i]);
    // Read straight from the user pointer, without the search through the entities that the
    // unfiltered casts make.
    hit.m_entity = static_cast<const hkpRigidBody*>(result.m_collisionObjects[i]->getUserPointer());
    // The key is joined to its hit here, before sorting; afterwards the indices of the two lists
    // would no longer match.
    hit.m_shapeKey = size_t(i) < result.m_keys.size() ? result.m_keys[size_t(i)] : 0xFFFFFFFFu;
    hits.push_back(hit);
  }
  std::stable_sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) { return a.m_fraction < b.m_fraction; });
  for (const RayHit& hit : hits) collector.addHit(hit);
}

void hkpWorld::castRayWithPhantoms(const hkVector4& from, const hkVector4& to, uint32_t filterInfo,
                                   hkpAllRayHitCollector& collector) const {
  std::lock_guard<std::recursive_mutex> guard(const_cast<std::recursive_mutex&>(m_lock));
  // A local collector gathers the hits of bodies and phantoms, so the caller's collector receives
  // one sequence ordered along the whole ray.
  hkpAllRayHitCollector all;
  castRay(from, to, filterInfo, all);
  for (const hkpSimpleShapePhantom* phantom : m_phantoms) {
    const hkpPhantomCallbackShape* shape = phantom->getPhantomCallbackShape();
    // A phantom without a callback shape cannot be hit by a ray. The others answer through that
    // shape, after the filter has compared the ray's info with the phantom's.
    if (shape == nullptr) continue;
    if (m_filter != nullptr && !m_filter->isCollisionEnabled(filterInfo, phantom->getCollisionFilterInfo())) continue;
    shape->castRay(*phantom, from, to, all);
  }
  std::vector<RayHit> hits = all.getHits();
  // The bodies' hits came sorted, but the phantoms' were added behind them, so the whole list is
  // sorted again.
  std::stable_sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) { return a.m_fraction < b.m_fraction; });
  for (const RayHit& hit : hits) collector.addHit(hit);
}

void hkpWorld::stepFixed(float seconds) {
  if (seconds <= 0.0f) return;
  CheckWriteAccess("stepDeltaTime: the world is not marked for write by this thread");
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // Keyframed bodies move by their own velocities, as the kit's do; Bullet
  // would derive them from the last move and forget them.
  struct Keyframed {
    btRigidBody* body;
    btVector3 linear, angular;
  };
  std::vector<Keyframed> keyframed;
  for (hkpEntity* entity : m_entities) {
    auto* body = hkpWorldRigidBody(entity);
    if (body == nullptr || body->getMotionType() != hkpMotionType::MOTION_KEYFRAMED) continue;
    btRigidBody* bullet = body->GetBulletBody();
    // Saved before the step, since Bullet overwrites the velocities of kinematic bodies during it.
    keyframed.push_back({bullet, bullet->getLinearVelocity(), bullet->getAngularVelocity()});
  }
  // No sub-steps of Bullet's own: the caller cuts the frame into fixed steps.
  m_bullet->world.stepSimulation(seconds, 0, seconds);
  // As in stepDeltaTime, the index is dropped before callbacks can use it, and the reports below
  // follow the same order.
  m_contactIndexValid = false;
  for (const Keyframed& k : keyframed) {
    btTransform moved;
    // Moves and turns the body by its saved velocities for exactly this step: 3 units a second
    // over 1/60 s is 0.05 units.
    btTransformUtil::integrateTransform(k.body->getWorldTransform(), k.linear, k.angular, seconds, moved);
    k.body->setWorldTransform(moved);
    // Bullet derives a kinematic body's velocity from the difference between this transform and
    // the world transform, so the two are set alike and the saved velocities are put back after
    // them.
    k.body->setInterpolationWorldTransform(moved);
    k.body->setLinearVelocity(k.linear);
    k.body->setAngularVelocity(k.angular);
  }
  m_currentTime += seconds;
  ClampSpeeds();
  RecordViolatedConstraints();
  UpdateContacts();
  ReportBodyContactPoints();
  updatePhantomOverlaps();
  hkpEntityListenerTable::NotifyStepped(m_entities);
  for (hkpWorldPostSimulationListener* listener : std::vector<hkpWorldPostSimulationListener*>(m_postListeners))
    listener->postSimulationCallback(this);
}

void hkpWorld::addContactListener(hkpContactListener* listener) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  AddOnce(m_contactListeners, listener);
}

void hkpWorld::removeContactListener(hkpContactListener* listener) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  RemoveFrom(m_contactListeners, listener);
}

void hkpWorld::UpdateContacts() {
  if (m_contactListeners.empty()) {
    // With nobody listening the pairs are forgotten. A listener added later therefore hears a
    // begin for bodies that have been touching for a while.
    m_touching.clear();
    return;
  }
  // Bullet may hold a pair either way round, and may change that between steps. Ordering by place
  // in m_entities gives one key per pair, so the comparison with the last step works; the entity
  // added earlier comes first.
  auto order = [this](hkpEntity* a, hkpEntity* b) {
    const auto first = std::find(m_entities.begin(), m_entities.end(), a);
    const auto second = std::find(m_entities.begin(), m_entities.end(), b);
    return first <= second ? std::make_pair(a, b) : std::make_pair(b, a);
  };
  struct Touch {
    hkVector4 position;
    uint32_t shapeKey;
  };
  std::map<std::pair<hkpEntity*, hkpEntity*>, Touch> now;
  btDispatcher& dispatcher = m_bullet->dispatcher;
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    // A manifold without points means the bodies are near but not in contact, so it does not count
    // as touching.
    if (manifold->getNumContacts() == 0) continue;
    auto* a = static_cast<hkpRigidBody*>(manifold->getBody0()->getUserPointer());
    auto* b = static_cast<hkpRigidBody*>(manifold->getBody1()->getUserPointer());
    if (a == nullptr || b == nullptr) continue;
    const std::pair<hkpEntity*, hkpEntity*> pair = order(a, b);
    const btManifoldPoint& point = manifold->getContactPoint(0);
    const btVector3 at = point.getPositionWorldOnB();
    const bool bIsSecond = pair.second == b;
    // Bullet's m_index0 belongs to its body 0 and m_index1 to its body 1. The key is wanted for
    // the second entity of the ordered pair, so when the order was swapped, index 0 is the right
    // one.
    const int index = bIsSecond ? point.m_index1 : point.m_index0;
    const hkpShape* shape = static_cast<hkpRigidBody*>(pair.second)->getShape();
    // The index names a child only for a container shape; for a single shape, or a negative index,
    // the key stays at all bits set.
    const uint32_t key = shape != nullptr && shape->isContainer() && index >= 0 ? uint32_t(index) : 0xFFFFFFFFu;
    // emplace keeps the first entry, so a pair with several manifolds is reported once, with the
    // first point of the first manifold.
    now.emplace(pair, Touch{{at.x(), at.y(), at.z(), 0.0f}, key});
  }
  // Ended first, then begun, each in a stable order.
  std::vector<hkpContactListener*> listeners = m_contactListeners;
  // A copy, because a callback that removes an entity erases that entity's pairs from m_touching
  // during the loop.
  for (const auto& pair : std::set<std::pair<hkpEntity*, hkpEntity*>>(m_touching)) {
    if (now.count(pair) != 0) continue;
    hkpContactPointEvent event;
    event.m_entityA = pair.first, event.m_entityB = pair.second;
    for (hkpContactListener* listener : listeners) listener->contactEndedCallback(event);
  }
  std::set<std::pair<hkpEntity*, hkpEntity*>> touching;
  for (const auto& [pair, touch] : now) {
    touching.insert(pair);
    // Pairs that touched after the last step already had their begin. With the old set {AB, BC}
    // and the new {BC, CD}, AB ends, CD begins and BC is silent.
    if (m_touching.count(pair) != 0) continue;
    hkpContactPointEvent event;
    event.m_entityA = pair.first, event.m_entityB = pair.second;
    event.m_position = touch.position;
    event.m_shapeKey = touch.shapeKey;
    for (hkpContactListener* listener : listeners) listener->contactBegunCallback(event);
  }
  m_touching = std::move(touching);
}

void hkpWorld::setSolverParameters(int iterations, float tau) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  btContactSolverInfo& info = m_bullet->world.getSolverInfo();
  // Fewer than one iteration would leave constraints and contacts unsolved, so the count is raised
  // to one; tau is passed on unchecked.
  info.m_numIterations = iterations < 1 ? 1 : iterations;
  info.m_tau = tau;
}

int hkpWorld::getSolverIterations() const { return m_bullet->world.getSolverInfo().m_numIterations; }

bool hkpWorld::addConstraint(hkpConstraintInstance* constraint) {
  if (constraint == nullptr || constraint->m_world != nullptr) return false;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // Held until removeConstraint, so the caller may drop its own reference. Success means the world
  // took the constraint, not that it already works: if a body is still missing, the joint is built
  // when addEntity brings it.
  constraint->addReference();
  constraint->m_world = this;
  m_constraints.push_back(constraint);
  BuildConstraint(constraint);
  return true;
}

bool hkpWorld::removeConstraint(hkpConstraintInstance* constraint) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  auto found = std::find(m_constraints.begin(), m_constraints.end(), constraint);
  if (found == m_constraints.end()) return false;
  // m_violated holds raw pointers until the next step, so the constraint must leave it too, or a
  // later report would hand out a dead one.
  RemoveFrom(m_violated, constraint);
  // The Bullet joint is taken down while the constraint still exists; the reference comes last
  // because it may destroy the object.
  DropConstraint(constraint);
  m_constraints.erase(found);
  constraint->m_world = nullptr;
  constraint->removeReference();
  return true;
}

void hkpWorld::BuildConstraint(hkpConstraintInstance* constraint) {
  if (auto* chain = dynamic_cast<hkpConstraintChainInstance*>(constraint)) {
    BuildChain(chain);
    return;
  }
  // An existing Bullet joint means the work is done, which allows repeated calls for the same
  // constraint. Without data there is nothing to build from.
  if (constraint->m_bullet != nullptr || constraint->getData() == nullptr) return;
  auto* bodyA = dynamic_cast<hkpRigidBody*>(constraint->getEntityA());
  auto* bodyB = dynamic_cast<hkpRigidBody*>(constraint->getEntityB());
  // Body A must be a rigid body of this world; only B may be left out. Otherwise the joint waits,
  // with no error raised.
  if (bodyA == nullptr || bodyA->getWorld() != this) return;
  // The world's fixed body holds the joint to the world itself.
  const bool toFixed = constraint->getEntityB() == nullptr || bodyB == m_fixedBody.get();
  if (toFixed) bodyB = nullptr;
  if (!toFixed && (bodyB == nullptr || bodyB->getWorld() != this)) return;
  // Bullet's own static body stands in for the world, since the kit's fixed body is not in the
  // Bullet world.
  btRigidBody& bulletB = bodyB != nullptr ? *bodyB->GetBulletBody() : btTypedConstraint::getFixedBody();
  btTypedConstraint* built = constraint->getData()->createBulletConstraint(*bodyA->GetBulletBody(), bulletB);
  if (built == nullptr) return;
  // Carries over the setting made while no Bullet joint existed; DropConstraint reads it back when
  // the joint goes.
  built->setEnabled(constraint->m_enabled);
  constraint->m_bullet.reset(built);
  // Joined bodies do not collide with each other.
  m_bullet->world.addConstraint(built, true);
  // A sleeping body would not react to the new joint until something else woke it.
  bodyA->GetBulletBody()->activate(true);
  if (bodyB != nullptr) bodyB->GetBulletBody()->activate(true);
}

void hkpWorld::BuildChain(hkpConstraintChainInstance* chain) {
  const auto* data = dynamic_cast<const hkpBallSocketChainData*>(chain->getData());
  // Links already there mean the chain is built. Data of another kind cannot be turned into links
  // and is left alone.
  if (!chain->m_links.empty() || data == nullptr) return;
  const std::vector<hkpEntity*>& bodies = chain->getChainedEntities();
  // Every chained body must be here before any link holds.
  for (const hkpEntity* entity : bodies) {
    const auto* body = dynamic_cast<const hkpRigidBody*>(entity);
    // A null entry is allowed and stands for a point fixed in the world; any other entry must be a
    // rigid body already in this world, or the chain waits for a later call.
    if (entity != nullptr && (body == nullptr || body->getWorld() != this)) return;
  }
  auto bulletOf = [](hkpEntity* entity) -> btRigidBody& {
    auto* body = dynamic_cast<hkpRigidBody*>(entity);
    return body != nullptr ? *body->GetBulletBody() : btTypedConstraint::getFixedBody();
  };
  // Each link joins two neighbours, so four bodies take at most three links even if five infos are
  // given. An empty list is handled apart, because size minus one would wrap round to a huge
  // number.
  const size_t links = std::min(data->m_infos.size(), bodies.size() > 0 ? bodies.size() - 1 : size_t{0});
  for (size_t i = 0; i < links; ++i) {
    const hkpBallSocketChainData::ConstraintInfo& info = data->m_infos[i];
    auto link = std::make_unique<btPoint2PointConstraint>(bulletOf(bodies[i]), bulletOf(bodies[i + 1]),
                                                          btVector3(info.m_pivotInA.x, info.m_pivotInA.y, info.m_pivotInA.z),
                                                          btVector3(info.m_pivotInB.x, info.m_pivotInB.y, info.m_pivotInB.z));
    link->m_setting.m_tau = data->m_tau;
    link->m_setting.m_damping = data->m_damping;
    link->setEnabled(chain->m_enabled);
    // Bullet keeps the raw pointer while the chain owns the link, so the links must leave the
    // world before the chain lets go of them. True stops neighbours in the chain from colliding.
    m_bullet->world.addConstraint(link.get(), true);
    chain->m_links.push_back(std::move(link));
  }
  for (hkpEntity* entity : bodies)
    if (auto* body = dynamic_cast<hkpRigidBody*>(entity)) body->GetBulletBody()->activate(true);
}

void hkpWorld::DropConstraint(hkpConstraintInstance* constraint) {
  if (auto* chain = dynamic_cast<hkpConstraintChainInstance*>(constraint)) {
    // Every link leaves the Bullet world before the clear below destroys it. The empty list also
    // lets BuildChain build the chain again.
    for (const std::unique_ptr<btTypedConstraint>& link : chain->m_links) m_bullet->world.removeConstraint(link.get());
    chain->m_links.clear();
    return;
  }
  if (constraint->m_bullet == nullptr) return;
  // The switch may have been changed on the Bullet joint itself, so its state is saved for the
  // next build before the joint is destroyed.
  constraint->m_enabled = constraint->m_bullet->isEnabled();
  m_bullet->world.removeConstraint(constraint->m_bullet.get());
  constraint->m_bullet.reset();
}

void hkpEntity::addContactListener(hkpContactListener* listener) {
  // Null and listeners already present are ignored. No world lock is taken here, and the list
  // belongs to this one entity, apart from the world's own contact listeners.
  if (listener != nullptr && std::find(m_contactListeners.begin(), m_contactListeners.end(), listener) == m_contactListeners.end())
    m_contactListeners.push_back(listener);
}

void hkpEntity::removeContactListener(hkpContactListener* listener) {
  m_contactListeners.erase(std::remove(m_contactListeners.begin(), m_contactListeners.end(), listener),
                           m_contactListeners.end());
}

void hkpWorld::ReportBodyContactPoints() {
  btDispatcher& dispatcher = m_bullet->dispatcher;
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    auto* a = static_cast<hkpRigidBody*>(manifold->getBody0()->getUserPointer());
    auto* b = static_cast<hkpRigidBody*>(manifold->getBody1()->getUserPointer());
    // Pairs in which neither body has a listener are skipped early, so the work below is limited
    // to bodies somebody watches. Unlike UpdateContacts, this reports every point after every
    // step, not just changes.
    if (a == nullptr || b == nullptr || (a->getContactListeners().empty() && b->getContactListeners().empty())) continue;
    // The same order as in UpdateContacts: the entity added to the world first is m_entityA.
    if (std::find(m_entities.begin(), m_entities.end(), b) < std::find(m_entities.begin(), m_entities.end(), a))
      std::swap(a, b);
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      hkpContactPointEvent event;
      event.m_entityA = a, event.m_entityB = b;
      // The place is on the surface of Bullet's body 1, which after a swap may be either a or b.
      // The distance is negative where the bodies overlap.
      const btVector3 at = point.getPositionWorldOnB();
      event.m_position = {float(at.x()), float(at.y()), float(at.z()), 0.0f};
      event.m_distance = float(point.getDistance());
      // A listener on both bodies hears the point once; the lists are copied
      // in case a callback changes them.
      std::vector<hkpContactListener*> listeners = a->getContactListeners();
      for (hkpContactListener* listener : b->getContactListeners())
        if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) listeners.push_back(listener);
      for (hkpContactListener* listener : listeners) listener->contactPointCallback(event);
    }
  }
}

void hkpWorld::addConstraintListener(hkpConstraintListener* listener) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  AddOnce(m_constraintListeners, listener);
}

void hkpWorld::removeConstraintListener(hkpConstraintListener* listener) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  RemoveFrom(m_constraintListeners, listener);
}

void hkpWorld::RecordViolatedConstraints() {
  // Rebuilt from nothing after every step, so the list describes the latest step only. A violation
  // equal to the limit is still accepted, and disabled constraints are not measured.
  m_violated.clear();
  for (hkpConstraintInstance* constraint : m_constraints)
    if (constraint->isEnabled() && hkpConstraintProjector::getViolation(*constraint) > m_maxConstraintViolation)
      m_violated.push_back(constraint);
}

void hkpWorld::reportViolatedConstraints(uint32_t maxCount) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // At most maxCount constraints are reported, in the order they were added to the world. The list
  // is not emptied, so a second call before the next step reports the same ones again.
  const size_t count = std::min<size_t>(m_violated.size(), maxCount);
  // A listener may add or remove constraints as it hears: both lists are copies.
  const std::vector<hkpConstraintInstance*> violated(m_violated.begin(), m_violated.begin() + std::ptrdiff_t(count));
  const std::vector<hkpConstraintListener*> listeners = m_constraintListeners;
  for (hkpConstraintInstance* constraint : violated)
    for (hkpConstraintListener* listener : listeners) listener->constraintViolatedCallback(constraint);
}

namespace {

// Lists the client objects of the proxies a box query meets.
struct hkpWorldAabbCollect : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* proxy) override {
    // Broad-phase bounds alone are compared here, so an object may be listed whose shape does not
    // reach into the box.
    if (proxy->m_clientObject != nullptr) objects->push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
  std::vector<btCollisionObject*>* objects = nullptr;
};

// Hands each hit of a cast to a kit collector and takes its early-out
// fraction as the limit of what comes after.
struct hkpWorldCollectorRay : btCollisionWorld::RayResultCallback {
  hkpWorldCollectorRay(const btVector3& from, const btVector3& to, const hkpCollisionFilter* filter, uint32_t info,
                       hkpRayHitCollector& collector)
      : m_from(from), m_to(to), m_filter(filter), m_info(info), m_collector(collector) {
    // Begins with the collector's own limit, so a collector that is already satisfied up to some
    // fraction does not get farther hits.
    m_closestHitFraction = collector.m_earlyOutHitFraction;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!RayResultCallback::needsCollision(proxy)) return false;
    if (m_filter == nullptr) return true;
    return m_filter->isCollisionEnabled(m_info, hkpWorldFilterInfoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    hkpWorld::RayHit hit;
    hit.m_fraction = float(result.m_hitFraction);
    // Bullet gives a fraction only, so the point is worked out on the ray: from x = 0 to x = 10, a
    // fraction of 0.25 is x = 2.5.
    hit.m_point = FromBullet(m_from.lerp(m_to, result.m_hitFraction));
    const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                                : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    hit.m_normal = FromBullet(normal);
    const auto* body = static_cast<const hkpRigidBody*>(result.m_collisionObject->getUserPointer());
    hit.m_entity = body;
    const hkpShape* shape = body != nullptr ? body->getShape() : nullptr;
    if (shape != nullptr && result.m_localShapeInfo != nullptr)
      hit.m_shapeKey = shape->getShapeKeyOfHit(result.m_localShapeInfo->m_shapePart, result.m_localShapeInfo->m_triangleIndex);
    m_collisionObject = result.m_collisionObject;
    m_collector.addRayHit(hit);
    // Read again after each hit because the collector may have lowered it. One that sets it to the
    // fraction just received ends up with the nearest hit; one that leaves it alone goes on
    // receiving all of them.
    m_closestHitFraction = m_collector.m_earlyOutHitFraction;
    return m_closestHitFraction;
  }
  btVector3 m_from;
  btVector3 m_to;
  const hkpCollisionFilter* m_filter;
  uint32_t m_info;
  hkpRayHitCollector& m_collector;
};

}  // namespace

int32_t hkpWorld::getBroadPhaseObjectCount() const {
  std::lock_guard<std::recursive_mutex> guard(const_cast<std::recursive_mutex&>(m_lock));
  // The world's fixed body is not counted, since it is not added to Bullet.
  return int32_t(m_bullet->world.getNumCollisionObjects());
}

void hkpWorld::fillAabbCache(const hkAabb& box, hkpBroadPhaseAabbCache& cache) const {
  std::lock_guard<std::recursive_mutex> guard(const_cast<std::recursive_mutex&>(m_lock));
  // Replaces whatever an earlier query left. The cache holds raw object pointers, so it must be
  // filled again after bodies have left the world, before it is used for another cast.
  cache.m_objects.clear();
  hkpWorldAabbCollect collect;
  collect.objects = &cache.m_objects;
  m_bullet->broadPhase.aabbTest(WorldToBullet(box.m_min), WorldToBullet(box.m_max), collect);
}

void hkpWorld::castRayThroughCache(const hkpWorldRayCastInput& input, const hkpCollisionFilter* filter,
                                   const hkpBroadPhaseAabbCache* cache, hkpRayHitCollector& collector) const {
  std::lock_guard<std::recursive_mutex> guard(const_cast<std::recursive_mutex&>(m_lock));
  const btVector3 from = WorldToBullet(input.m_from), to = WorldToBullet(input.m_to);
  // Uses the filter passed in, which need not be the world's own, and null for none. The collector
  // is held by reference and filled during the cast.
  hkpWorldCollectorRay result(from, to, filter, input.m_filterInfo, collector);
  // Without a cache the whole broad phase is searched; with one, only the objects it lists are
  // tried, so the ray should stay inside the box the cache was filled for.
  if (cache == nullptr) {
    m_bullet->world.rayTest(from, to, result);
    return;
  }
  btTransform fromTransform, toTransform;
  fromTransform.setIdentity();
  fromTransform.setOrigin(from);
  toTransform.setIdentity();
  toTransform.setOrigin(to);
  for (btCollisionObject* object : cache->getObjects()) {
    // At a limit of zero no later hit could be nearer, so the remaining objects are skipped.
    if (result.m_closestHitFraction <= 0) break;
    btBroadphaseProxy* proxy = object->getBroadphaseHandle();
    // rayTestSingle does no filtering of its own, so the test that rayTest would make is made
    // here. An object without a broad-phase proxy is not taking part and is passed over.
    if (proxy == nullptr || !result.needsCollision(proxy)) continue;
    btCollisionWorld::rayTestSingle(fromTransform, toTransform, object, object->getCollisionShape(),
                                    object->getWorldTransform(), result);
  }
}
