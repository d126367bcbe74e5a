#pragma once
// Shapes and rigid bodies of the physics kit, over Bullet. A body keeps its
// shape alive; its motion type decides how the simulation moves it (a
// keyframed body is moved only by its owner). Units are the kit's (metres).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Havok/hkTransform.h"
#include "Platform/Havok/hkpPropertyList.h"
#include "Platform/Havok/hkpWorld.h"

class btCollisionObject;
class btCollisionShape;
class btConvexShape;
class btRigidBody;

// The box (min, max) of a shape under a transform, grown by tolerance on every side.
struct hkAabb {
  hkVector4 m_min;
  hkVector4 m_max;
};

class hkpShape {
 public:
  virtual ~hkpShape();
  hkpShape(const hkpShape&) = delete;
  hkpShape& operator=(const hkpShape&) = delete;
  // The Bullet shape that collides for this shape (a shape may collide
  // through another's, see SetBorrowedBulletShape).
  btCollisionShape* GetBulletShape() const { return m_shape != nullptr ? m_shape.get() : m_borrowed; }
  // The kit's shape type numbers of the shapes built here.
  enum ShapeType : int32_t {
    kUnknown = 0,
    kBox = 2,
    kCapsule = 3,
    kTriangle = 4,
    kSphere = 5,
    kCylinder = 6,
    kMultiSphere = 7,
    kPlane = 8,
    kConvexVertices = 9,
    kConvexTranslate = 11,
    kConvexTransform = 12,
    kList = 13,
    kMoppBvTree = 14,
    kTransform = 15,
    kCompressedMesh = 16,
    kTriangleMesh = 22,
  };
  virtual ShapeType getType() const { return kUnknown; }
  // Whether the shape is a collection of child shapes addressed by shape keys.
  virtual bool isContainer() const { return false; }
  // The shape key of a ray hit on the shape's Bullet shape (Bullet's part
  // and triangle index of the hit); 0xFFFFFFFF when the shape has no keys.
  virtual uint32_t getShapeKeyOfHit(int32_t /*part*/, int32_t /*triangle*/) const { return 0xFFFFFFFFu; }
  // The collision filter info of the child a ray hit met (Bullet's part and
  // triangle index of the hit), when the shape's children carry infos of
  // their own; false when they do not.
  virtual bool getCollisionFilterInfoOfHit(int32_t /*part*/, int32_t /*triangle*/, uint32_t& /*info*/) const {
    return false;
  }
  // The bounding box under transform (its translation in the kit's units), grown by tolerance.
  void getAabb(const hkTransform& transform, float tolerance, hkAabb& out) const;
  // The name of the shape's owner (the character controller names its
  // bumper "CharacterBumper"); empty until set.
  const std::string& getName() const { return m_name; }
  void setName(const char* name) { m_name = name != nullptr ? name : ""; }

 protected:
  explicit hkpShape(btCollisionShape* shape);
  // For shapes whose Bullet shape refers to data of their own: made after
  // that data, and released before it.
  hkpShape() = default;
  void SetBulletShape(btCollisionShape* shape);
  void ReleaseBulletShape();
  // Collides through a Bullet shape owned by another kit shape, which the
  // caller keeps alive for as long as this one.
  void SetBorrowedBulletShape(btCollisionShape* shape) { m_borrowed = shape; }

 private:
  std::unique_ptr<btCollisionShape> m_shape;
  btCollisionShape* m_borrowed = nullptr;
  std::string m_name;
};

class hkpBoxShape : public hkpShape {
 public:
  // A box of the half extents with a convex radius around it.
  hkpBoxShape(const hkVector4& halfExtents, float radius);
  const hkVector4& getHalfExtents() const { return m_halfExtents; }
  float getRadius() const { return m_radius; }
  ShapeType getType() const override { return kBox; }

 private:
  hkVector4 m_halfExtents;
  float m_radius;
};

// A capsule between two end points of any direction (a compound holding
// Bullet's axis-aligned capsule turned onto the segment). Two equal end
// points make a sphere.
class hkpCapsuleShape : public hkpShape {
 public:
  hkpCapsuleShape(const hkVector4& vertexA, const hkVector4& vertexB, float radius);
  ~hkpCapsuleShape() override;
  const hkVector4& getVertexA() const { return m_vertexA; }
  const hkVector4& getVertexB() const { return m_vertexB; }
  float getRadius() const { return m_radius; }
  ShapeType getType() const override { return kCapsule; }

 private:
  hkVector4 m_vertexA;
  hkVector4 m_vertexB;
  float m_radius;
  std::unique_ptr<btConvexShape> m_core;  // the compound's child
};

// A child shape placed at a transform in its parent's space (a compound of
// one child). The child is kept alive while this shape lives.
class hkpTransformShape : public hkpShape {
 public:
  hkpTransformShape(std::shared_ptr<hkpShape> child, const hkTransform& transform);
  ~hkpTransformShape() override;
  const std::shared_ptr<hkpShape>& getChildShape() const { return m_child; }
  const hkTransform& getTransform() const { return m_transform; }
  ShapeType getType() const override { return kTransform; }

 private:
  std::shared_ptr<hkpShape> m_child;
  hkTransform m_transform;
};

// The kit's motion types (the numbers are the kit's).
enum class hkpMotionType : uint8_t {
  MOTION_INVALID = 0,
  MOTION_DYNAMIC = 1,
  MOTION_SPHERE_INERTIA = 2,
  MOTION_BOX_INERTIA = 3,
  MOTION_KEYFRAMED = 4,
  MOTION_FIXED = 5,
  MOTION_THIN_BOX_INERTIA = 6,
  MOTION_CHARACTER = 7,
};

// The kit's collision quality types (how carefully a moving body is kept
// from passing through others); Bullet simulates them all alike.
enum class hkpCollidableQualityType : int8_t {
  HK_COLLIDABLE_QUALITY_INVALID = -1,
  HK_COLLIDABLE_QUALITY_FIXED = 0,
  HK_COLLIDABLE_QUALITY_KEYFRAMED = 1,
  HK_COLLIDABLE_QUALITY_DEBRIS = 2,
  HK_COLLIDABLE_QUALITY_MOVING = 4,
  HK_COLLIDABLE_QUALITY_CRITICAL = 5,
  HK_COLLIDABLE_QUALITY_BULLET = 6,
  HK_COLLIDABLE_QUALITY_USER = 7,
  HK_COLLIDABLE_QUALITY_CHARACTER = 8,
  HK_COLLIDABLE_QUALITY_KEYFRAMED_REPORTING = 9,
};

struct hkpRigidBodyCinfo {
  std::shared_ptr<hkpShape> m_shape;
  hkpMotionType m_motionType = hkpMotionType::MOTION_FIXED;
  hkVector4 m_position;
  float m_mass = 0.0f;
  hkRotation m_rotation;
  float m_friction = 0.5f;
  // The collision filter word: layer in the low seven bits, system group above.
  uint32_t m_collisionFilterInfo = 0;
  // The rest of the kit's construction info. The body keeps what it does
  // not simulate (Bullet has no rolling friction or time factor) and gives
  // it back through hkpRigidBody::getCinfo. Velocities in units per second,
  // the inertia tensor three rows of four, the centre of mass in body space.
  hkVector4 m_linearVelocity;
  hkVector4 m_angularVelocity;
  float m_inertiaTensor[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  hkVector4 m_centerOfMass;
  float m_linearDamping = 0.0f;
  float m_angularDamping = 0.05f;
  float m_gravityFactor = 1.0f;
  float m_timeFactor = 1.0f;
  float m_rollingFriction = 0.0f;
  float m_restitution = 0.4f;
  float m_maxLinearVelocity = 200.0f;
  float m_maxAngularVelocity = 31.4159f;
  float m_allowedPenetrationDepth = -1.0f;
  uint8_t m_enableDeactivation = 1;
  uint8_t m_solverDeactivation = 2;
  hkpCollidableQualityType m_qualityType = hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_INVALID;
  uint8_t m_autoRemoveLevel = 0;
  uint8_t m_responseModifierFlags = 0;
  uint8_t m_numShapeKeysInContactPointProperties = 0;
  uint8_t m_forceCollideOntoPpu = 0;
  int8_t m_collisionResponse = 1;
  uint16_t m_contactPointCallbackDelay = 0xFFFF;
  // The rotation as a quaternion (x, y, z, w); when set it wins over m_rotation.
  bool m_hasRotationQuaternion = false;
  float m_rotationQuaternion[4] = {0, 0, 0, 1};
};


class hkpEntity {
 public:
  virtual ~hkpEntity() = default;
  hkpEntity(const hkpEntity&) = delete;
  hkpEntity& operator=(const hkpEntity&) = delete;
  // The world holding the entity, or null.
  hkpWorld* getWorld() const { return m_world; }
  // A word for the owner (the wrappers keep their own address here).
  uintptr_t m_userData = 0;
  // The entity's name (for debug text; empty until set).
  const std::string& getName() const { return m_name; }
  void setName(const char* name) { m_name = name != nullptr ? name : ""; }
  // The entity's kit properties.
  hkpPropertyList& getProperties() { return m_properties; }
  const hkpPropertyList& getProperties() const { return m_properties; }
  // Listeners told of the entity's contact points after each step of its
  // world (the caller's; each must stay until removed). Change them only
  // while the world is not stepping.
  void addContactListener(hkpContactListener* listener);
  void removeContactListener(hkpContactListener* listener);
  const std::vector<hkpContactListener*>& getContactListeners() const { return m_contactListeners; }

 protected:
  hkpEntity() = default;

 private:
  friend class hkpWorld;
  hkpWorld* m_world = nullptr;
  std::string m_name;
  std::vector<hkpContactListener*> m_contactListeners;
  hkpPropertyList m_properties;
};

class hkpRigidBody : public hkpEntity {
 public:
  explicit hkpRigidBody(const hkpRigidBodyCinfo& info);
  ~hkpRigidBody() override;

  hkpMotionType getMotionType() const { return m_motionType; }
  void setMotionType(hkpMotionType type);
  const hkpShape* getShape() const { return m_shape.get(); }
  hkVector4 getPosition() const;
  // Setting the position or transform wakes a moving body when its world
  // activates on transform changes (hkpWorldCinfo).
  void setPosition(const hkVector4& position);
  btRigidBody* GetBulletBody() const { return m_body.get(); }
  // The body's collidable: the Bullet object that carries its shape,
  // transform and filter info into collision detection.
  const btCollisionObject* getCollidable() const;

 private:
  void ApplyMotionType();
  void WakeOnTransformChange();

  std::shared_ptr<hkpShape> m_shape;
  hkpMotionType m_motionType;
  float m_mass;
  std::unique_ptr<btRigidBody> m_body;

 public:
  hkTransform getTransform() const;
  void setTransform(const hkTransform& transform);
  float getFriction() const;
  void setFriction(float friction);
  uint32_t getCollisionFilterInfo() const { return m_collisionFilterInfo; }
  void setCollisionFilterInfo(uint32_t info) { m_collisionFilterInfo = info; }
  hkVector4 getLinearVelocity() const;

 private:
  uint32_t m_collisionFilterInfo = 0;

 public:
  void setLinearVelocity(const hkVector4& velocity);
  // Applies force (newtons) at the centre of mass for deltaTime seconds (a dynamic body's velocity changes at once).
  void applyForce(float deltaTime, const hkVector4& force);
  // Applies force (newtons) at point (a world position) for deltaTime
  // seconds: the impulse force x deltaTime at that point, which also turns
  // the body about its centre of mass. Fixed and keyframed bodies ignore it.
  void applyForce(float deltaTime, const hkVector4& force, const hkVector4& point);
  // Applies torque (newton metres, world axes) for deltaTime seconds as the
  // angular impulse torque x deltaTime. Fixed and keyframed bodies ignore it.
  void applyTorque(float deltaTime, const hkVector4& torque);
  // Adds impulse (mass times velocity, the kit's units) at the centre of mass; fixed and keyframed bodies ignore it.
  void applyLinearImpulse(const hkVector4& impulse);
  // The centre of mass in the world (the body's origin: shapes are centred on it).
  hkVector4 getCenterOfMassInWorld() const { return getPosition(); }
  // The speed limit (the kit's units per second; 200 at creation); the
  // world holds every body within its limit after each step.
  float getMaxLinearVelocity() const { return m_maxLinearVelocity; }
  void setMaxLinearVelocity(float limit) { m_maxLinearVelocity = limit; }
  // Whether the simulation moves the body now (not asleep, not frozen).
  bool isActive() const;
  // Wakes the body, or freezes it until it is woken again.
  void activate();
  void freeze();
  // Puts the body to sleep as the kit's deactivation does (velocities kept);
  // contacts or activate() wake it.
  void requestDeactivation();
  // Whether the kit may put the body to sleep when it comes to rest; off,
  // the body stays awake (until switched on again).
  void enableDeactivation(bool enable);
  bool isDeactivationEnabled() const;
  // The transform the simulation last reported for the body.
  hkTransform getMotionStateTransform() const { return getTransform(); }

 private:
  float m_maxLinearVelocity = 200.0f;
 public:
  // The angular velocity (radians per second about the world axes).
  hkVector4 getAngularVelocity() const;
  void setAngularVelocity(const hkVector4& velocity);
  // The mass (kilograms; a body that does not move counts none in the simulation).
  float getMass() const { return m_mass; }
  // A new mass (kept aside while the body does not move); a moving body's
  // inertia follows it.
  void setMass(float mass);
  // Adds impulse (the kit's units) to the angular motion; fixed and keyframed bodies ignore it.
  void applyAngularImpulse(const hkVector4& impulse);
  // Gives the body another shape (null is ignored); only outside a world,
  // where the caller takes it out and adds it back around the change.
  // Whether the shape was taken.
  bool setShape(std::shared_ptr<hkpShape> shape);
  const std::shared_ptr<hkpShape>& getSharedShape() const { return m_shape; }

  // The construction info the body was made from, with what the simulation
  // changes since (transform, velocities, motion type, friction, filter
  // info, speed limit and quality) read back from the body. The shape is the
  // body's. A transform the simulation has not touched comes back bit for bit.
  void getCinfo(hkpRigidBodyCinfo& out) const;
  hkpCollidableQualityType getQualityType() const { return m_info.m_qualityType; }
  void setQualityType(hkpCollidableQualityType quality) { m_info.m_qualityType = quality; }
  float getRestitution() const;
  void setRestitution(float restitution);
  float getAllowedPenetrationDepth() const { return m_info.m_allowedPenetrationDepth; }
  void setAllowedPenetrationDepth(float depth) { m_info.m_allowedPenetrationDepth = depth; }
  float getMaxAngularVelocity() const { return m_info.m_maxAngularVelocity; }
  void setMaxAngularVelocity(float limit) { m_info.m_maxAngularVelocity = limit; }
  hkVector4 getCenterOfMassLocal() const { return m_info.m_centerOfMass; }
  // The rotation as a quaternion (x, y, z, w) and set with one.
  void getRotation(float quaternion[4]) const;
  void setPositionAndRotation(const hkVector4& position, const float quaternion[4]);

 private:
  hkpRigidBodyCinfo m_info;
  // The Bullet transform the body had when made: while it is unchanged the
  // info's own position and rotation are given back.
  hkTransform m_createdTransform;
};
